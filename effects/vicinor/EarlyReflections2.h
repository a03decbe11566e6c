#pragma once

#include "ERDelayLine.h"
#include "Filter1.h"

// Floor bounce: one reflection path off a surface 1.7 m from source and listener, band
// limited to 200 Hz .. 15 kHz, with its output fed back into its input. Its shelf air
// model carries an extra loss of air_fix (-3 dB). Processing thread only.
class EarlyReflections2 {
public:
  static const double air_fix;

  EarlyReflections2();

  void setDistance(double x, double reference);
  void setModel(int air, int width, int closeness) { path_.setModel(air, width, closeness); }
  void setSampleRate(double fs);
  void setFeedback(bool state) { feedback_ = state; }

  inline void processSampleStereo(double xL, double xR, double& outL, double& outR) {
    if (feedback_) {
      xL += fbL_;
      xR += fbR_;
    }
    double pL = 0.0;
    double pR = 0.0;
    path_.processSampleStereo(xL, xR, pL, pR);
    const double yL = highL_.processSample(lowL_.processSample(0.125 * pL));
    const double yR = highR_.processSample(lowR_.processSample(0.125 * pR));
    fbL_ = yL;
    fbR_ = yR;
    outL = yL;
    outR = yR;
  }

  inline double processSampleMono(double x) {
    if (feedback_) x += fbL_;
    const double y = highL_.processSample(lowL_.processSample(0.125 * path_.processSampleMono(x)));
    fbL_ = y;
    return y;
  }

  void reset();

  const ERDelayLine& getPath() const { return path_; }

private:
  ERDelayLine path_;
  bool feedback_ = true;
  double fbL_ = 0.0;
  double fbR_ = 0.0;
  Filter1 highL_;
  Filter1 highR_;
  Filter1 lowL_;
  Filter1 lowR_;
};

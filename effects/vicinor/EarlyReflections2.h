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
  void setModel(int air, int width, int closeness) { path.setModel(air, width, closeness); }
  void setSampleRate(double fs);
  void setFeedback(bool state) { feedback = state; }

  inline void processSampleStereo(double xL, double xR, double& outL, double& outR) {
    if (feedback) {
      xL += fbL;
      xR += fbR;
    }
    double pL = 0.0;
    double pR = 0.0;
    path.processSampleStereo(xL, xR, pL, pR);
    const double yL = highL.processSample(lowL.processSample(0.125 * pL));
    const double yR = highR.processSample(lowR.processSample(0.125 * pR));
    fbL = yL;
    fbR = yR;
    outL = yL;
    outR = yR;
  }

  inline double processSampleMono(double x) {
    if (feedback) x += fbL;
    const double y = highL.processSample(lowL.processSample(0.125 * path.processSampleMono(x)));
    fbL = y;
    return y;
  }

  void reset();

  const ERDelayLine& getPath() const { return path; }

private:
  ERDelayLine path;
  bool feedback = true;
  double fbL = 0.0;
  double fbR = 0.0;
  Filter1 highL;
  Filter1 highR;
  Filter1 lowL;
  Filter1 lowR;
};

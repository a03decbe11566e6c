#pragma once

#include "AirAbsorption1.h"
#include "AirAbsorption2.h"
#include "HistoryBuffer.h"
#include "StereoWidth1.h"
#include "VicinorModel1.h"
#include "VicinorModel2.h"

// One early-reflection path (stereo or mono): a delay of the extra length E (metres, at
// 340 m/s), a gain g = +-R/P, and its own copies of the air, width and closeness models
// (numbers 0 off, 1, 2) for the path length P. Its model blocks keep the 44100 Hz design
// they were built with; only the delay follows the path's sample rate. The histories grow
// only when a longer path than ever before is set. Processing thread only.
class ERDelayLine {
public:
  ERDelayLine();

  void setDistance(double pathLength, double extraLength, double reference, bool negate);
  void setModel(int newAir, int newWidth, int newCloseness);
  void setSampleRate(double rate);
  void setAirLossFix(double factor);
  void refreshModel();

  inline void processSampleStereo(double xL, double xR, double& outL, double& outR) {
    historyL_.pushSample(g_ * xL);
    historyR_.pushSample(g_ * xR);
    double dL = historyL_.at(n_ - 1);
    double dR = historyR_.at(n_ - 1);
    if (air_ == 1) {
      dL = shelfL_.processSample(dL);
      dR = shelfR_.processSample(dR);
    } else if (air_ == 2) {
      dL = rcL_.processSample(dL);
      dR = rcR_.processSample(dR);
    }
    if (width_ == 1) {
      const double side = 0.5 * kS_ * (dL - dR);
      const double mid = (dL + dR) / 2.0;
      dL = mid + side;
      dR = mid - side;
    } else if (width_ == 2) {
      stereoWidth_.processSample(dL, dR, dL, dR);
    }
    if (closeness_ == 1) {
      dL = pairL_.processSample(dL);
      dR = pairR_.processSample(dR);
    } else if (closeness_ == 2) {
      dL = singleL_.processSample(dL);
      dR = singleR_.processSample(dR);
    }
    outL = dL;
    outR = dR;
  }

  inline double processSampleMono(double x) {
    historyL_.pushSample(g_ * x);
    double y = historyL_.at(n_ - 1);
    if (air_ == 1)
      y = shelfL_.processSample(y);
    else if (air_ == 2)
      y = rcL_.processSample(y);
    if (closeness_ == 1)
      y = pairL_.processSample(y);
    else if (closeness_ == 2)
      y = singleL_.processSample(y);
    return y;
  }

  void reset();

  double getGain() const { return g_; }
  unsigned getDelaySamples() const { return n_ - 1; }

private:
  double fs_ = 44100.0;
  double P_ = 1.0;
  double E_ = 1.0;
  double R_ = 1.0;
  double g_ = 1.0;
  unsigned n_ = 1;
  HistoryBuffer historyL_;
  HistoryBuffer historyR_;
  AirAbsorption2 shelfL_;
  AirAbsorption2 shelfR_;
  AirAbsorption1 rcL_;
  AirAbsorption1 rcR_;
  double kS_ = 1.0;
  StereoWidth1 stereoWidth_;
  VicinorModel2 pairL_;
  VicinorModel2 pairR_;
  VicinorModel1 singleL_;
  VicinorModel1 singleR_;
  int air_ = 0;
  int width_ = 0;
  int closeness_ = 0;
};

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
    historyL.pushSample(g * xL);
    historyR.pushSample(g * xR);
    double dL = historyL.at(n - 1);
    double dR = historyR.at(n - 1);
    if (air == 1) {
      dL = shelfL.processSample(dL);
      dR = shelfR.processSample(dR);
    } else if (air == 2) {
      dL = rcL.processSample(dL);
      dR = rcR.processSample(dR);
    }
    if (width == 1) {
      const double side = 0.5 * kS * (dL - dR);
      const double mid = (dL + dR) / 2.0;
      dL = mid + side;
      dR = mid - side;
    } else if (width == 2) {
      stereoWidth.processSample(dL, dR, dL, dR);
    }
    if (closeness == 1) {
      dL = pairL.processSample(dL);
      dR = pairR.processSample(dR);
    } else if (closeness == 2) {
      dL = singleL.processSample(dL);
      dR = singleR.processSample(dR);
    }
    outL = dL;
    outR = dR;
  }

  inline double processSampleMono(double x) {
    historyL.pushSample(g * x);
    double y = historyL.at(n - 1);
    if (air == 1)
      y = shelfL.processSample(y);
    else if (air == 2)
      y = rcL.processSample(y);
    if (closeness == 1)
      y = pairL.processSample(y);
    else if (closeness == 2)
      y = singleL.processSample(y);
    return y;
  }

  void reset();

  double getGain() const { return g; }
  unsigned getDelaySamples() const { return n - 1; }

private:
  double fs = 44100.0;
  double P = 1.0;
  double E = 1.0;
  double R = 1.0;
  double g = 1.0;
  unsigned n = 1;
  HistoryBuffer historyL;
  HistoryBuffer historyR;
  AirAbsorption2 shelfL;
  AirAbsorption2 shelfR;
  AirAbsorption1 rcL;
  AirAbsorption1 rcR;
  double kS = 1.0;
  StereoWidth1 stereoWidth;
  VicinorModel2 pairL;
  VicinorModel2 pairR;
  VicinorModel1 singleL;
  VicinorModel1 singleR;
  int air = 0;
  int width = 0;
  int closeness = 0;
};

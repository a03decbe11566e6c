#pragma once

#include "PeakLimiterChannel.h"
#include "SignalGuard.h"

// The stereo peak limiter: input gain, two detector channels, one gain shared by both
// channels (the smallest of the mean average gain and the two peak gains) and the
// optional brickwall stage (0 off, 1 soft clip towards T, 2 hard clip at the clip level).
// No latency. Processing never allocates. Not thread-safe: the plug-in serialises.
class PeakLimiterEngine {
public:
  enum Brickwall { Off = 0, SoftClip = 1, HardClip = 2 };

  void setSampleRate(double fs);
  void setThreshold(double thresholdGain);
  void clear();
  // Between blocks: flushes tiny states, clears the channels if a state went bad.
  void settle();

  inline void processSample(double inL, double inR, double& outL, double& outR);

  // p(r) = 2r^4 - 11r^3 + 21r^2 - 16r + 5 for 1 <= r <= 2, flat at T beyond.
  static inline double softClip(double y, double t);

  double inputGain = 1.0;
  double clipLevel = 1.0;
  int brickwall = Off;

  PeakLimiterChannel left;
  PeakLimiterChannel right;
};

inline double PeakLimiterEngine::softClip(double y, double t) {
  const double a = y < 0 ? -y : y;
  if (t > a) return y;
  const double r = a / t;
  double v = t;
  if (!(r > 2.0)) v = t * ((((2.0 * r - 11.0) * r + 21.0) * r - 16.0) * r + 5.0);
  return y > 0 ? v : -v;
}

inline void PeakLimiterEngine::processSample(double inL, double inR, double& outL, double& outR) {
  const double xL = signalguard::clean(inputGain * inL);
  const double xR = signalguard::clean(inputGain * inR);
  double peakL, averageL, peakR, averageR;
  left.processSample(xL, peakL, averageL);
  right.processSample(xR, peakR, averageR);
  double g = (averageL + averageR) * 0.5;
  g = peakL < g ? peakL : g;
  g = peakR < g ? peakR : g;
  double yL = g * xL;
  double yR = g * xR;
  if (brickwall == SoftClip) {
    yL = softClip(yL, left.threshold);
    yR = softClip(yR, right.threshold);
  } else if (brickwall == HardClip) {
    if ((yL < 0 ? -yL : yL) > clipLevel) yL = yL > 0 ? clipLevel : -clipLevel;
    if ((yR < 0 ? -yR : yR) > clipLevel) yR = yR > 0 ? clipLevel : -clipLevel;
  }
  outL = yL;
  outR = yR;
}

#pragma once

#include "Decimator.h"
#include "DelayRing.h"
#include "PolyphaseInterpolator.h"
#include "SoftKnee.h"

// One channel of the four-times soft clipper. "Signal" mode (0) bends every oversampled
// sample through the knee and decimates the result; "GR" mode (1) oversamples only to
// measure: the knee's gain at the four points is decimated and applied to the gained
// input delayed by the same 256 samples. Only the filters of the current mode run and are
// reset. Built once; processing allocates nothing. One processing thread.
class OversamplingClipChannel {
public:
  enum Mode { kSignal = 0, kGainReduction = 1 };

  OversamplingClipChannel();
  OversamplingClipChannel(const OversamplingClipChannel&) = delete;
  OversamplingClipChannel& operator=(const OversamplingClipChannel&) = delete;

  double processSample(double x);
  // Resets the filters of the current mode.
  void reset();
  // Answers true when the mode changed (the channel is then reset).
  bool setMode(int m);
  int getMode() const { return mode; }

  void setGain(double g) { gain = g; }
  void setCeiling(double c) { knee.setCeiling(c); }
  void setRatio(double r) { knee.setRatio(r); }
  const SoftKnee& getKnee() const { return knee; }

  // Latency in host samples: (decimator taps / 2 + interpolator taps / 2) / 4.
  static int latencyOf(int mode);

private:
  PolyphaseInterpolator signalUp;
  Decimator signalDown;
  PolyphaseInterpolator gainUp;
  Decimator gainDown;
  double gain = 1.0;
  SoftKnee knee;
  DelayRing delay;
  unsigned belowKneeCount = 0;
  int mode = kGainReduction;
};

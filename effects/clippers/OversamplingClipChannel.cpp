#include "OversamplingClipChannel.h"

#include "QuarterBandPrototype.h"
#include "SignalPrototypes.h"

#include <cmath>

int OversamplingClipChannel::latencyOf(int m) {
  if (m == kSignal) return static_cast<int>((kSignalDownTaps / 2 + kSignalUpTaps / 2) / 4);
  return static_cast<int>((kQuarterBandTaps / 2 + kQuarterBandTaps / 2) / 4);
}

OversamplingClipChannel::OversamplingClipChannel()
    : signalUp_(signalUpPrototype().data(), kSignalUpTaps),
      signalDown_(signalDownPrototype().data(), kSignalDownTaps),
      gainUp_(quarterBandPrototype().data(), kQuarterBandTaps),
      gainDown_(quarterBandPrototype().data(), kQuarterBandTaps) {
  if (!delay_.resizeClearing(static_cast<unsigned>(latencyOf(kGainReduction)))) delay_.release();
  // Start in the reset state of the mode, so that processing before the first resume
  // sees unit gains rather than an empty gain filter.
  reset();
}

void OversamplingClipChannel::reset() {
  if (mode_ == kSignal) {
    signalUp_.reset();
    signalDown_.reset(false);
  } else {
    gainUp_.reset();
    gainDown_.reset(true);
    delay_.fill();
    belowKneeCount_ = static_cast<unsigned>(gainDown_.getTapCount());
  }
}

bool OversamplingClipChannel::setMode(int m) {
  if (m == mode_) return false;
  mode_ = m;
  reset();
  return true;
}

double OversamplingClipChannel::processSample(double x) {
  double v[4];
  if (mode_ == kSignal) {
    signalUp_.process(x, gain_, v);
    double y[4];
    for (int i = 0; i < 4; ++i) y[i] = knee_.shape(v[i]);
    return signalDown_.process(y);
  }
  gainUp_.process(x, gain_, v);
  double g[4];
  for (int i = 0; i < 4; ++i) {
    if (knee_.getStart() > std::fabs(v[i])) {
      g[i] = 1.0;
      ++belowKneeCount_;
    } else {
      belowKneeCount_ = 0;
      g[i] = knee_.gain(v[i]);
    }
  }
  const unsigned taps = static_cast<unsigned>(gainDown_.getTapCount());
  double reduction = 1.0;
  if (belowKneeCount_ > taps)
    belowKneeCount_ = taps + 1; // stays bypassed; held so the count cannot wrap around
  else
    reduction = gainDown_.process(g);
  // The gain goes into the delay with the sample, so that each sample leaves with the
  // gain its reduction was measured at, also while "Gain" moves.
  const double delayed = delay_.push(x * gain_);
  return delayed * reduction;
}

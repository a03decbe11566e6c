#include "OversamplingClipChannel.h"

#include "QuarterBandPrototype.h"
#include "SignalPrototypes.h"

#include <cmath>

int OversamplingClipChannel::latencyOf(int m) {
  if (m == kSignal) return static_cast<int>((kSignalDownTaps / 2 + kSignalUpTaps / 2) / 4);
  return static_cast<int>((kQuarterBandTaps / 2 + kQuarterBandTaps / 2) / 4);
}

OversamplingClipChannel::OversamplingClipChannel()
    : signalUp(signalUpPrototype().data(), kSignalUpTaps),
      signalDown(signalDownPrototype().data(), kSignalDownTaps),
      gainUp(quarterBandPrototype().data(), kQuarterBandTaps),
      gainDown(quarterBandPrototype().data(), kQuarterBandTaps) {
  if (!delay.resizeClearing(static_cast<unsigned>(latencyOf(kGainReduction)))) delay.release();
  // Start in the reset state of the mode, so that processing before the first resume
  // sees unit gains rather than an empty gain filter.
  reset();
}

void OversamplingClipChannel::reset() {
  if (mode == kSignal) {
    signalUp.reset();
    signalDown.reset(false);
  } else {
    gainUp.reset();
    gainDown.reset(true);
    delay.fill();
    belowKneeCount = static_cast<unsigned>(gainDown.getTapCount());
  }
}

bool OversamplingClipChannel::setMode(int m) {
  if (m == mode) return false;
  mode = m;
  reset();
  return true;
}

double OversamplingClipChannel::processSample(double x) {
  double v[4];
  if (mode == kSignal) {
    signalUp.process(x, gain, v);
    double y[4];
    for (int i = 0; i < 4; ++i) y[i] = knee.shape(v[i]);
    return signalDown.process(y);
  }
  gainUp.process(x, gain, v);
  double g[4];
  for (int i = 0; i < 4; ++i) {
    if (knee.getStart() > std::fabs(v[i])) {
      g[i] = 1.0;
      ++belowKneeCount;
    } else {
      belowKneeCount = 0;
      g[i] = knee.gain(v[i]);
    }
  }
  const unsigned taps = static_cast<unsigned>(gainDown.getTapCount());
  double reduction = 1.0;
  if (belowKneeCount > taps)
    belowKneeCount = taps + 1; // stays bypassed; held so the count cannot wrap around
  else
    reduction = gainDown.process(g);
  // The gain goes into the delay with the sample, so that each sample leaves with the
  // gain its reduction was measured at, also while "Gain" moves.
  const double delayed = delay.push(x * gain);
  return delayed * reduction;
}

/*
 * Designs, clears and checks the filter and envelope states that the inline per-sample code in the
 * header advances.
 */
#include "PeakLimiterChannel.h"

#include "GainComputer.h"
#include "LimiterDesign.h"
#include "SignalGuard.h"

PeakLimiterChannel::PeakLimiterChannel() {
  limiterdesign::designSmoother(peakSmoother, 0.1);
  limiterdesign::designSmoother(releaseSmoother, 0.1);
  limiterdesign::designSmoother(averageSmoother, 0.1);
}

void PeakLimiterChannel::setSampleRate(double fs) {
  window.resizeKeeping(GainComputer::slotsFor(fs, kPeakWindowSeconds));
  limiterdesign::designSmoother(peakSmoother, kPeakCornerHz / fs);
  limiterdesign::designSmoother(releaseSmoother, kReleaseCornerHz / fs);
  limiterdesign::designSmoother(averageSmoother, kAverageCornerHz / fs);
}

void PeakLimiterChannel::clear() {
  peakSmoother.reset(false);
  releaseSmoother.reset(false);
  averageSmoother.reset(false);
  // The envelope mirrors the release smoother's last output, so both go to 0 together.
  envelope = 0.0;
}

bool PeakLimiterChannel::settle() {
  // Each result is taken before they are combined; chaining the calls with && would leave later
  // smoothers unsettled after a first failure.
  const bool a = signalguard::settle(peakSmoother);
  const bool b = signalguard::settle(releaseSmoother);
  const bool c = signalguard::settle(averageSmoother);
  signalguard::flushTiny(envelope);
  return a && b && c && signalguard::finite(envelope);
}

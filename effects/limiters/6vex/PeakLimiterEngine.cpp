#include "PeakLimiterEngine.h"

#include "GainComputer.h"
#include "LimiterDesign.h"

namespace {

// Flushes tiny lanes; false when a lane is not finite.
bool settlePair(doublepair::Pair& p) {
  double l = doublepair::left(p), r = doublepair::right(p);
  signalguard::flushTiny(l);
  signalguard::flushTiny(r);
  p = doublepair::make(l, r);
  return signalguard::finite(l) && signalguard::finite(r);
}

bool settleSection(doublepair::Section& s) {
  const bool a = settlePair(s.x1);
  const bool b = settlePair(s.x2);
  const bool c = settlePair(s.y1);
  const bool d = settlePair(s.y2);
  return a && b && c && d;
}

void design(doublepair::Section& s, double x) {
  s.setCoefficients(limiterdesign::smoother(x));
  s.rest(0.0);
}

} // namespace

PeakLimiterEngine::PeakLimiterEngine() {
  design(peakSmoother_, 0.1);
  design(releaseSmoother_, 0.1);
  design(averageSmoother_, 0.1);
}

void PeakLimiterEngine::setSampleRate(double fs) {
  const unsigned slots = GainComputer::slotsFor(fs, kPeakWindowSeconds);
  windowL_.resizeKeeping(slots);
  windowR_.resizeKeeping(slots);
  design(peakSmoother_, kPeakCornerHz / fs);
  design(releaseSmoother_, kReleaseCornerHz / fs);
  design(averageSmoother_, kAverageCornerHz / fs);
}

void PeakLimiterEngine::setThreshold(double thresholdGain) {
  static const double kDetectorOffset = 0.7943282347242815; // 10^-0.1, 2 dB under
  threshold_ = thresholdGain * kDetectorOffset;
  clipLevel = thresholdGain;
}

void PeakLimiterEngine::clear() {
  peakSmoother_.rest(0.0);
  releaseSmoother_.rest(0.0);
  averageSmoother_.rest(0.0);
  envelope_ = doublepair::both(0.0);
}

void PeakLimiterEngine::settle() {
  const bool a = settleSection(peakSmoother_);
  const bool b = settleSection(releaseSmoother_);
  const bool c = settleSection(averageSmoother_);
  const bool d = settlePair(envelope_);
  if (!(a && b && c && d)) clear();
}

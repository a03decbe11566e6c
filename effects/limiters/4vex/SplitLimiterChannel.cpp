/*
 * Runs the gain computer on the whole signal or, with hf_ set, only on the band above a
 * first-order crossover, while the low band waits in a delay of the computer's latency. Calls that
 * may change that latency resize the delay right after, since the bands line up only while both
 * lengths agree.
 */
#include "SplitLimiterChannel.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

namespace {
constexpr double kQuarterPi = 0.7853981633974483; // the corner fs/4
}

SplitLimiterChannel::SplitLimiterChannel() {
  limiterdesign::designLowPass1(lowSplit_, kQuarterPi);
  limiterdesign::designHighPass1(highSplit_, kQuarterPi);
}

void SplitLimiterChannel::setThreshold(double t) {
  threshold_ = t;
  // threshold_ keeps the unscaled value, so switching hf_ back and forth does not compound the
  // offset: 0.5 gives a ceiling of about 0.0315 with it and 0.5 without.
  computer_.setCeiling(hf_ ? t * kHfOffset : t);
}

void SplitLimiterChannel::setHf(bool on) {
  if (on == hf_) return;
  hf_ = on;
  if (hf_) {
    // The low delay was not played (or holds an earlier period's audio): the split
    // starts from silence, the delayed audio goes on as high band.
    lowDelay_.fill();
    lowSplit_.reset(false);
    highSplit_.reset(false);
  }
  setThreshold(threshold_);
}

void SplitLimiterChannel::scaleAudio(double k) {
  computer_.scaleAudio(k);
  lowDelay_.scale(k);
  // The splitters are linear, so scaling their histories leaves them as if the past input had been
  // k times as large.
  lowSplit_.x1 *= k;
  lowSplit_.y1 *= k;
  highSplit_.x1 *= k;
  highSplit_.y1 *= k;
}

void SplitLimiterChannel::setSampleRate(double fs) {
  computer_.setSampleRate(fs);
  if (!lowDelay_.resizeClearing(computer_.latency())) lowDelay_.release();
  const double t = limiterdesign::firstOrderT(kCrossoverHz, fs);
  limiterdesign::designLowPass1(lowSplit_, t);
  limiterdesign::designHighPass1(highSplit_, t);
}

void SplitLimiterChannel::setReleaseMode(int mode, double fs) {
  computer_.setReleaseMode(mode, fs);
  if (!lowDelay_.resizeClearing(computer_.latency())) lowDelay_.release();
}

void SplitLimiterChannel::reset() {
  computer_.reset();
  lowDelay_.fill();
  lowSplit_.reset(false);
  highSplit_.reset(false);
}

bool SplitLimiterChannel::settle() {
  const bool c = computer_.settle();
  const bool l = signalguard::settle(lowSplit_);
  const bool h = signalguard::settle(highSplit_);
  return c && l && h;
}

void SplitLimiterChannel::processBlock(const double* x, double* gain, double* out, double* low,
                                       unsigned n) {
  if (!hf_) {
    computer_.processBlock(x, gain, out, n);
    return;
  }
  double h[GainComputer::kBlockLimit] = {};
  for (unsigned i = 0; i < n; ++i) h[i] = highSplit_.processSample(x[i]);
  computer_.processBlock(h, gain, out, n);
  // h is free again once the computer has read the high band. x is read a second time after out is
  // written, which is why the two must not overlap.
  for (unsigned i = 0; i < n; ++i) h[i] = lowSplit_.processSample(x[i]);
  lowDelay_.pushBlock(h, n, low);
}

void SplitLimiterChannel::processPair(SplitLimiterChannel& a, SplitLimiterChannel& b,
                                      const double* xa, const double* xb, double* gainA,
                                      double* gainB, double* outA, double* outB, double* lowA,
                                      double* lowB, unsigned n) {
  // The paired call has no band split, so a single channel with hf_ sends both down the separate
  // path.
  if (a.hf_ || b.hf_) {
    a.processBlock(xa, gainA, outA, lowA, n);
    b.processBlock(xb, gainB, outB, lowB, n);
    return;
  }
  GainComputer::processPair(a.computer_, b.computer_, xa, xb, gainA, gainB, outA, outB, n);
}

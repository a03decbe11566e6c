#include "SplitLimiterChannel.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

namespace {
constexpr double kQuarterPi = 0.7853981633974483; // the corner fs/4
}

SplitLimiterChannel::SplitLimiterChannel() {
  limiterdesign::designLowPass1(lowSplit, kQuarterPi);
  limiterdesign::designHighPass1(highSplit, kQuarterPi);
}

void SplitLimiterChannel::setThreshold(double t) {
  threshold = t;
  computer.setCeiling(hf ? t * kHfOffset : t);
}

void SplitLimiterChannel::setHf(bool on) {
  if (on == hf) return;
  hf = on;
  if (hf) {
    // The low delay was not played (or holds an earlier period's audio): the split
    // starts from silence, the delayed audio goes on as high band.
    lowDelay.fill();
    lowSplit.reset(false);
    highSplit.reset(false);
  }
  setThreshold(threshold);
}

void SplitLimiterChannel::scaleAudio(double k) {
  computer.scaleAudio(k);
  lowDelay.scale(k);
  lowSplit.x1 *= k;
  lowSplit.y1 *= k;
  highSplit.x1 *= k;
  highSplit.y1 *= k;
}

void SplitLimiterChannel::setSampleRate(double fs) {
  computer.setSampleRate(fs);
  if (!lowDelay.resizeClearing(computer.latency())) lowDelay.release();
  const double t = limiterdesign::firstOrderT(kCrossoverHz, fs);
  limiterdesign::designLowPass1(lowSplit, t);
  limiterdesign::designHighPass1(highSplit, t);
}

void SplitLimiterChannel::setReleaseMode(int mode, double fs) {
  computer.setReleaseMode(mode, fs);
  if (!lowDelay.resizeClearing(computer.latency())) lowDelay.release();
}

void SplitLimiterChannel::reset() {
  computer.reset();
  lowDelay.fill();
  lowSplit.reset(false);
  highSplit.reset(false);
}

bool SplitLimiterChannel::settle() {
  const bool c = computer.settle();
  const bool l = signalguard::settle(lowSplit);
  const bool h = signalguard::settle(highSplit);
  return c && l && h;
}

void SplitLimiterChannel::processBlock(const double* x, double* gain, double* out, unsigned n) {
  if (!hf) {
    computer.processBlock(x, gain, out, n);
    return;
  }
  double h[GainComputer::kBlockLimit] = {}, low[GainComputer::kBlockLimit];
  for (unsigned i = 0; i < n; ++i) h[i] = highSplit.processSample(x[i]);
  computer.processBlock(h, gain, out, n);
  for (unsigned i = 0; i < n; ++i) h[i] = lowSplit.processSample(x[i]);
  lowDelay.pushBlock(h, n, low);
  for (unsigned i = 0; i < n; ++i) {
    const double g = gain[i];
    out[i] = g != 0 ? low[i] / g + out[i] : 0.0;
  }
}

void SplitLimiterChannel::processPair(SplitLimiterChannel& a, SplitLimiterChannel& b,
                                      const double* xa, const double* xb, double* gainA,
                                      double* gainB, double* outA, double* outB, unsigned n) {
  if (a.hf || b.hf) {
    a.processBlock(xa, gainA, outA, n);
    b.processBlock(xb, gainB, outB, n);
    return;
  }
  GainComputer::processPair(a.computer, b.computer, xa, xb, gainA, gainB, outA, outB, n);
}

#include "OversampledClipper.h"

#include "DoublePair.h"

#include <cmath>

double OversampledClipper::processSample(double x) {
  const double u = kFactor * (gain_ * x + noiseIn_.next());
  downsampler_.processSample(clip(upsampler_.processSample(u), innerThreshold_));
  double out = 0.0;
  for (int i = 1; i < kFactor; ++i) {
    const double w =
        downsampler_.processSample(clip(upsampler_.processSample(0.0), innerThreshold_));
    if (i == 8) out = w;
  }
  // A non-finite input would stay in the recursive filters for good; start them afresh.
  if (!std::isfinite(out)) reset();
  return clip(out, outputThreshold_) + noiseOut_.next();
}

void OversampledClipper::processPair(OversampledClipper& a, double xa, OversampledClipper& b,
                                     double xb, double& ya, double& yb) {
  using namespace doublepair;
  const double ua = kFactor * (a.gain_ * xa + a.noiseIn_.next());
  const double ub = kFactor * (b.gain_ * xb + b.noiseIn_.next());
  // Both clippers' filters (one design) step in one lane pair, a in lane 0: every lane
  // does the scalar step's operations in its order, so each result is its processSample.
  // Sections 0-3 upsample, 4-7 downsample.
  Section sections[8];
  for (int j = 0; j < 4; ++j) {
    sections[j].take(a.upsampler_.section(j), b.upsampler_.section(j));
    sections[4 + j].take(a.downsampler_.section(j), b.downsampler_.section(j));
  }
  const Pair inner = make(a.innerThreshold_, b.innerThreshold_);
  const Pair negativeInner = make(-a.innerThreshold_, -b.innerThreshold_);
  // clip per lane: above the limit the limit, below its negative the negative, else v.
  auto clipPair = [&](Pair v) {
    return selectGreater(v, inner, inner, selectGreater(negativeInner, v, negativeInner, v));
  };
  // The sixteen sub-samples through the eight sections, skewed: in round t section j
  // takes sub-sample t - j, which section j - 1 gave in round t - 1. A round's steps
  // depend only on the round before, so the processor overlaps all eight; in sub-sample
  // order the chain of one sub-sample through all the sections would leave it idle. The
  // rounds are unrolled, so the sections' states stay in registers. Each section still
  // takes its sub-samples in order, so every result is the same.
  // values[j][i]: the input of section j for sub-sample i (row 8: the last output).
  Pair values[9][kFactor];
  values[0][0] = make(ua, ub);
  for (int i = 1; i < kFactor; ++i) values[0][i] = both(0.0);
#pragma GCC unroll 32
  for (int t = 0; t < kFactor + 7; ++t) {
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
      const int i = t - j;
      if (i < 0 || i >= kFactor) continue;
      const Pair y = sections[j].step(values[j][i]);
      values[j + 1][i] = j == 3 ? clipPair(y) : y;
    }
  }
  const Pair out = values[8][8];
  for (int j = 0; j < 4; ++j) {
    sections[j].give(a.upsampler_.section(j), b.upsampler_.section(j));
    sections[4 + j].give(a.downsampler_.section(j), b.downsampler_.section(j));
  }
  const double outA = left(out);
  const double outB = right(out);
  if (!std::isfinite(outA)) a.reset();
  if (!std::isfinite(outB)) b.reset();
  ya = clip(outA, a.outputThreshold_) + a.noiseOut_.next();
  yb = clip(outB, b.outputThreshold_) + b.noiseOut_.next();
}

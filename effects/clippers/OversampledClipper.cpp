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
  Section up[4], down[4];
  for (int j = 0; j < 4; ++j) {
    up[j].take(a.upsampler_.section(j), b.upsampler_.section(j));
    down[j].take(a.downsampler_.section(j), b.downsampler_.section(j));
  }
  const Pair inner = make(a.innerThreshold_, b.innerThreshold_);
  const Pair negativeInner = make(-a.innerThreshold_, -b.innerThreshold_);
  // clip per lane: above the limit the limit, below its negative the negative, else v.
  auto clipPair = [&](Pair v) {
    return selectGreater(v, inner, inner, selectGreater(negativeInner, v, negativeInner, v));
  };
  auto filter = [](Section* sections, Pair x) {
    for (int j = 0; j < 4; ++j) x = sections[j].step(x);
    return x;
  };
  filter(down, clipPair(filter(up, make(ua, ub))));
  const Pair zero = both(0.0);
  Pair out = zero;
  for (int i = 1; i < kFactor; ++i) {
    const Pair w = filter(down, clipPair(filter(up, zero)));
    if (i == 8) out = w;
  }
  for (int j = 0; j < 4; ++j) {
    up[j].give(a.upsampler_.section(j), b.upsampler_.section(j));
    down[j].give(a.downsampler_.section(j), b.downsampler_.section(j));
  }
  const double outA = left(out);
  const double outB = right(out);
  if (!std::isfinite(outA)) a.reset();
  if (!std::isfinite(outB)) b.reset();
  ya = clip(outA, a.outputThreshold_) + a.noiseOut_.next();
  yb = clip(outB, b.outputThreshold_) + b.noiseOut_.next();
}

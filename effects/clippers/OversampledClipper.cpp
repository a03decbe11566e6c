#include "OversampledClipper.h"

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
  const double ua = kFactor * (a.gain_ * xa + a.noiseIn_.next());
  const double ub = kFactor * (b.gain_ * xb + b.noiseIn_.next());
  a.downsampler_.processSample(clip(a.upsampler_.processSample(ua), a.innerThreshold_));
  b.downsampler_.processSample(clip(b.upsampler_.processSample(ub), b.innerThreshold_));
  double outA = 0.0;
  double outB = 0.0;
  for (int i = 1; i < kFactor; ++i) {
    const double wa =
        a.downsampler_.processSample(clip(a.upsampler_.processSample(0.0), a.innerThreshold_));
    const double wb =
        b.downsampler_.processSample(clip(b.upsampler_.processSample(0.0), b.innerThreshold_));
    if (i == 8) {
      outA = wa;
      outB = wb;
    }
  }
  if (!std::isfinite(outA)) a.reset();
  if (!std::isfinite(outB)) b.reset();
  ya = clip(outA, a.outputThreshold_) + a.noiseOut_.next();
  yb = clip(outB, b.outputThreshold_) + b.noiseOut_.next();
}

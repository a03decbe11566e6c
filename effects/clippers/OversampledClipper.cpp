#include "OversampledClipper.h"

#include <cmath>

double OversampledClipper::processSample(double x) {
  const double u = kFactor * (gain * x + noiseIn.next());
  downsampler.processSample(clip(upsampler.processSample(u), innerThreshold));
  double out = 0.0;
  for (int i = 1; i < kFactor; ++i) {
    const double w = downsampler.processSample(clip(upsampler.processSample(0.0), innerThreshold));
    if (i == 8) out = w;
  }
  // A non-finite input would stay in the recursive filters for good; start them afresh.
  if (!std::isfinite(out)) reset();
  return clip(out, outputThreshold) + noiseOut.next();
}

void OversampledClipper::processPair(OversampledClipper& a, double xa, OversampledClipper& b,
                                     double xb, double& ya, double& yb) {
  const double ua = kFactor * (a.gain * xa + a.noiseIn.next());
  const double ub = kFactor * (b.gain * xb + b.noiseIn.next());
  a.downsampler.processSample(clip(a.upsampler.processSample(ua), a.innerThreshold));
  b.downsampler.processSample(clip(b.upsampler.processSample(ub), b.innerThreshold));
  double outA = 0.0;
  double outB = 0.0;
  for (int i = 1; i < kFactor; ++i) {
    const double wa =
        a.downsampler.processSample(clip(a.upsampler.processSample(0.0), a.innerThreshold));
    const double wb =
        b.downsampler.processSample(clip(b.upsampler.processSample(0.0), b.innerThreshold));
    if (i == 8) {
      outA = wa;
      outB = wb;
    }
  }
  if (!std::isfinite(outA)) a.reset();
  if (!std::isfinite(outB)) b.reset();
  ya = clip(outA, a.outputThreshold) + a.noiseOut.next();
  yb = clip(outB, b.outputThreshold) + b.noiseOut.next();
}

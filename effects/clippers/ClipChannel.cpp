#include "ClipChannel.h"

#include "Zindle2Coefficients.h"
#include "cubicPeak.h"

#include <cmath>

ClipChannel::ClipChannel()
    : upsampler_(zindle2::coefficients().data() + zindle2::kInterpolatorOffset,
                 zindle2::kInterpolatorTaps),
      decimator_(zindle2::coefficients().data() + zindle2::kDecimatorOffset,
                 zindle2::kDecimatorTaps) {
  setShape(0);
}

void ClipChannel::reset() {
  upsampler_.reset();
  decimator_.reset();
  ownCurve_.fill(1.0);
  delay_.fill(0.0);
}

bool ClipChannel::setOversampling(bool on) {
  if (on == oversampling_) return false;
  oversampling_ = on;
  reset();
  return true;
}

void ClipChannel::setShape(int shape) {
  shapeIndex_ = shape < 0 ? 0 : (shape > 2 ? 2 : shape);
  halfLength_ = zindle2::windowHalfLength(shapeIndex_);
  window_ = zindle2::reductionWindow(shapeIndex_);
}

void ClipChannel::readGains(double g[4]) const {
  const double* oldest = curve_->oldest();
  for (int i = 0; i < 4; ++i) g[i] = oldest[i];
}

double ClipChannel::run(double x, const double g[4], double u[4]) {
  double out;
  if (oversampling_) {
    const double* d = delay_.oldest();
    const double d0 = d[0] * g[0], d1 = d[1] * g[1], d2 = d[2] * g[2], d3 = d[3] * g[3];
    decimator_.push(d0);
    const double y = decimator_.output();
    decimator_.push(d1);
    decimator_.push(d2);
    decimator_.push(d3);
    out = y + decimator_.noiseSample();
  } else {
    // The scaled input of 257 samples ago, still in the upsampler's history.
    out = 0.25 * g[0] * static_cast<double>(upsampler_.newest()[256]);
  }
  upsampler_.process(4.0 * gain_ * x + upNoise_.next(), u);
  if (oversampling_)
    for (int i = 0; i < 4; ++i) delay_.push(u[i]);
  return out;
}

void ClipChannel::runPair(ClipChannel& a, ClipChannel& b, double xa, double xb, const double ga[4],
                          const double gb[4], double ua[4], double ub[4], double& ya, double& yb) {
  const FirFilter& fa = a.decimator_.fir();
  const FirFilter& fb = b.decimator_.fir();
  if (!a.oversampling_ || !b.oversampling_ || fa.getPaddedCount() != fb.getPaddedCount()) {
    ya = a.run(xa, ga, ua);
    yb = b.run(xb, gb, ub);
    return;
  }
  const double* da = a.delay_.oldest();
  const double* db = b.delay_.oldest();
  double pa[4], pb[4];
  for (int i = 0; i < 4; ++i) {
    pa[i] = da[i] * ga[i];
    pb[i] = db[i] * gb[i];
  }
  a.decimator_.push(pa[0]);
  b.decimator_.push(pb[0]);
  const float* const taps[2] = {fa.getTaps(), fb.getTaps()};
  const float* const windows[2] = {fa.getHistory().newest(), fb.getHistory().newest()};
  double y[2];
  FirFilter::dot2(taps, windows, fa.getPaddedCount(), y);
  for (int i = 1; i < 4; ++i) {
    a.decimator_.push(pa[i]);
    b.decimator_.push(pb[i]);
  }
  ya = y[0] + a.decimator_.noiseSample();
  yb = y[1] + b.decimator_.noiseSample();
  const double va = 4.0 * a.gain_ * xa + a.upNoise_.next();
  const double vb = 4.0 * b.gain_ * xb + b.upNoise_.next();
  Upsampler4::processPair(a.upsampler_, va, b.upsampler_, vb, ua, ub);
  for (int i = 0; i < 4; ++i) {
    a.delay_.push(ua[i]);
    b.delay_.push(ub[i]);
  }
}

double ClipChannel::reductionDepth(size_t r, double peak, double limit) const {
  const float* history = upsampler_.newest();
  double k;
  if (r == 0) {
    k = static_cast<double>(upsampler_.phase(0).getTaps()[128]) * static_cast<double>(history[128]);
  } else {
    const float* taps = upsampler_.phase(r).getTaps();
    const size_t d = halfLength_;
    k = 0.0;
    for (size_t j = 0; j < 2 * d; ++j)
      k += static_cast<double>(taps[128 - d + j]) * static_cast<double>(history[128 - d + j]) *
           window_[4 * j];
  }
  return k != 0.0 ? (peak - limit) / k : 1.0 - std::fabs(limit / peak);
}

void ClipChannel::detect(const double u[4]) {
  if (ownsCurve())
    for (int i = 0; i < 4; ++i) curve_->push(1.0);

  double p = std::fabs(u[0]);
  if (std::isnan(p)) p = 0.0;
  size_t r = 0;
  for (size_t i = 1; i < 4; ++i)
    if (std::fabs(u[i]) > p) {
      p = std::fabs(u[i]);
      r = i;
    }
  if (!(p > threshold_)) return;

  const double q = cubicPeak(u[0], u[1], u[2], u[3]);
  const double s = u[r] >= 0.0 ? 1.0 : -1.0;
  const double depth = reductionDepth(r, s * q, s * threshold_);
  double* entries = curve_->oldest() + 4 * (128 - halfLength_);
  const size_t count = 8 * halfLength_;
  const size_t step = oversampling_ ? 1 : 4;
  for (size_t k = 0; k < count; k += step) {
    const double candidate = std::fabs(1.0 - depth * window_[k]);
    if (candidate < entries[k]) entries[k] = candidate;
  }
}

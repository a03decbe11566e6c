#pragma once

#include "DitherNoise.h"
#include "Upsampler4.h"

#include <cstddef>

// Four-times interpolator of the oversampling clippers: adds its own noise to the input,
// applies the zero-stuffing gain 4.0 and a caller's scale, then interpolates with the
// polyphase filter of its prototype. One processing thread.
class PolyphaseInterpolator {
public:
  PolyphaseInterpolator(const double* prototype, size_t count) : upsampler_(prototype, count) {}

  // out[0..3] are the oversampled samples of input x, in time order.
  inline void process(double x, double scale, double out[4]) {
    upsampler_.process((x + noise_.next()) * gain_ * scale, out);
  }

  // process of two interpolators (a stereo pair) at once, with process's results.
  static inline void processPair(PolyphaseInterpolator& a, double xa, double scaleA,
                                 PolyphaseInterpolator& b, double xb, double scaleB, double outA[4],
                                 double outB[4]) {
    const double va = (xa + a.noise_.next()) * a.gain_ * scaleA;
    const double vb = (xb + b.noise_.next()) * b.gain_ * scaleB;
    Upsampler4::processPair(a.upsampler_, va, b.upsampler_, vb, outA, outB);
  }

  // processPair for two inputs in a row of each (xa[0] then xa[1]), with its results; false,
  // nothing done, where the interpolators cannot run twice in one pass.
  [[nodiscard]] static inline bool processPairTwice(PolyphaseInterpolator& a, const double xa[2],
                                                    double scaleA, PolyphaseInterpolator& b,
                                                    const double xb[2], double scaleB,
                                                    double outA[2][4], double outB[2][4]) {
    // The noise is drawn only once the interpolators take both inputs.
    DitherNoise na = a.noise_, nb = b.noise_;
    double va[2], vb[2];
    for (int f = 0; f < 2; ++f) {
      va[f] = (xa[f] + na.next()) * a.gain_ * scaleA;
      vb[f] = (xb[f] + nb.next()) * b.gain_ * scaleB;
    }
    const float* historyA[2];
    const float* historyB[2];
    if (!Upsampler4::processPairTwice(a.upsampler_, va, b.upsampler_, vb, outA, outB, historyA,
                                      historyB))
      return false;
    a.noise_ = na;
    b.noise_ = nb;
    return true;
  }

  void reset() { upsampler_.reset(); }

  const Upsampler4& getUpsampler() const { return upsampler_; }
  size_t getPrototypeCount() const { return upsampler_.getPrototypeCount(); }
  bool isCentreOnly() const { return upsampler_.isCentreOnly(); }

private:
  Upsampler4 upsampler_;
  DitherNoise noise_;
  double gain_ = 4.0;
};

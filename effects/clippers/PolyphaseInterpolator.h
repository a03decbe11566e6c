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

  void reset() { upsampler_.reset(); }

  const Upsampler4& getUpsampler() const { return upsampler_; }
  size_t getPrototypeCount() const { return upsampler_.getPrototypeCount(); }
  bool isCentreOnly() const { return upsampler_.isCentreOnly(); }

private:
  Upsampler4 upsampler_;
  DitherNoise noise_;
  double gain_ = 4.0;
};

/*
 * Deals the prototype's taps out to four phase filters, then works out which shortcuts the
 * per-sample code may take: a single multiplication for phase 0, and one joint pass for the other
 * three.
 */
#include "Upsampler4.h"

#include <vector>

Upsampler4::Upsampler4(const double* prototype, size_t count) : prototypeCount_(count) {
  length_ = (count + 3) / 4;
  std::vector<double> phaseTaps(length_);
  for (size_t p = 0; p < 4; ++p) {
    // With 1025 taps, phase 0 gets 257 and the others 256, while length_ is 257.
    const size_t phaseCount = count / 4 + (p < count % 4 ? 1 : 0);
    for (size_t k = 0; k < length_; ++k) phaseTaps[k] = k < phaseCount ? prototype[p + 4 * k] : 0.0;
    phases_[p].setTaps(phaseTaps.data(), phaseCount, false);
  }
  history_.setLength(length_);

  // Phase 0 is "centre only" when every tap but its middle one is zero.
  const float* taps0 = phases_[0].getTaps();
  const size_t count0 = phases_[0].getTapCount();
  centreOnly_ = count0 > 0;
  // Checks pairs from both ends inward; with 257 taps only index 128 is left out.
  for (size_t i = 0; i < count0 / 2; ++i)
    if (taps0[i] != 0.0f || taps0[count0 - 1 - i] != 0.0f) centreOnly_ = false;
  centreTap_ = count0 > 0 ? taps0[count0 / 2] : 0.0f;

  sharedLength_ = phases_[1].getPaddedCount() == phases_[2].getPaddedCount() &&
                  phases_[2].getPaddedCount() == phases_[3].getPaddedCount();
  for (size_t p = 0; p < 3; ++p) odd_[p] = phases_[p + 1].getTaps();
}

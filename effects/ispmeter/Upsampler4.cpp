#include "Upsampler4.h"

#include <vector>

Upsampler4::Upsampler4(const double* prototype, size_t count) : prototypeCount(count) {
  length = (count + 3) / 4;
  std::vector<double> phaseTaps(length);
  for (size_t p = 0; p < 4; ++p) {
    const size_t phaseCount = count / 4 + (p < count % 4 ? 1 : 0);
    for (size_t k = 0; k < length; ++k) phaseTaps[k] = k < phaseCount ? prototype[p + 4 * k] : 0.0;
    phases[p].setTaps(phaseTaps.data(), phaseCount, false);
  }
  history.setLength(length);

  // Phase 0 is "centre only" when every tap but its middle one is zero.
  const float* taps0 = phases[0].getTaps();
  const size_t count0 = phases[0].getTapCount();
  centreOnly = count0 > 0;
  for (size_t i = 0; i < count0 / 2; ++i)
    if (taps0[i] != 0.0f || taps0[count0 - 1 - i] != 0.0f) centreOnly = false;
  centreTap = count0 > 0 ? taps0[count0 / 2] : 0.0f;

  sharedLength = phases[1].getPaddedCount() == phases[2].getPaddedCount() &&
                 phases[2].getPaddedCount() == phases[3].getPaddedCount();
  for (size_t p = 0; p < 3; ++p) odd[p] = phases[p + 1].getTaps();
}

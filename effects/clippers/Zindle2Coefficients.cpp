/*
 * Builds the shared coefficient table on first use from two filter prototypes and three computed
 * windows, then hands out pointers into it.
 */
#include "Zindle2Coefficients.h"

#include "QuarterBandPrototype.h"
#include "SignalPrototypes.h"

#include <cmath>

namespace zindle2 {

namespace {

void fillWindow(double* w, size_t d) {
  constexpr double pi = 3.14159265358979323846;
  // For d = 32, entries 0 to 127 are computed, peaking at 127, 128 to 254 mirror them, and 255 is
  // 0.
  const size_t count = 8 * d;
  // Rising half computed, falling half mirrored, so the symmetry is exact.
  for (size_t k = 0; k < 4 * d; ++k) {
    const double c = std::cos(pi * static_cast<double>(k + 1) / static_cast<double>(8 * d));
    const double c2 = c * c;
    w[k] = 1.0 - c2 * c2 * c2;
  }
  for (size_t k = 4 * d; k + 1 < count; ++k) w[k] = w[count - 2 - k];
  w[count - 1] = 0.0;
}

std::array<double, kTableSize> makeTable() {
  // The zero fill supplies the single 0 after each filter, at 1025 and 2167.
  std::array<double, kTableSize> t{};
  const auto& up = quarterBandPrototype();
  for (size_t i = 0; i < kInterpolatorTaps; ++i) t[kInterpolatorOffset + i] = up[i];
  const auto& down = signalDownPrototype();
  for (size_t i = 0; i < kDecimatorTaps; ++i) t[kDecimatorOffset + i] = down[i];
  fillWindow(&t[kWindowAOffset], 32);
  fillWindow(&t[kWindowBOffset], 64);
  fillWindow(&t[kWindowCOffset], 128);
  return t;
}

} // namespace

const std::array<double, kTableSize>& coefficients() {
  static const std::array<double, kTableSize> table = makeTable();
  return table;
}

// Out-of-range shapes fall to A or C; reductionWindow must choose alike, or length and window
// would disagree.
size_t windowHalfLength(int shape) { return shape <= 0 ? 32 : (shape == 1 ? 64 : 128); }

const double* reductionWindow(int shape) {
  const size_t offset =
      shape <= 0 ? kWindowAOffset : (shape == 1 ? kWindowBOffset : kWindowCOffset);
  return coefficients().data() + offset;
}

} // namespace zindle2

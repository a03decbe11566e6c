#pragma once

#include <array>
#include <cstddef>

// The constant coefficient table of the gain-window clipper (3960 doubles):
//   0..1024     the quarter-band interpolation prototype (1025 taps), then one 0;
//   1026..2166  the decimation low-pass (1141 taps), then one 0;
//   2168..3959  the reduction windows A (256 entries), B (512) and C (1024).
// A window of 8d entries (d = 32, 64, 128) is the bell W[k] = 1 - cos^6(pi (k+1) / (8d)):
// 1.0 exactly at entry 4d - 1, symmetric (W[k] = W[8d - 2 - k]), 0 at its last entry;
// the three are one curve at three resolutions. Computed once on first use.
namespace zindle2 {

constexpr size_t kTableSize = 3960;
constexpr size_t kInterpolatorOffset = 0;
constexpr size_t kInterpolatorTaps = 1025;
constexpr size_t kDecimatorOffset = 1026;
constexpr size_t kDecimatorTaps = 1141;
constexpr size_t kWindowAOffset = 2168;
constexpr size_t kWindowBOffset = 2424;
constexpr size_t kWindowCOffset = 2936;

const std::array<double, kTableSize>& coefficients();

// Half-length d of window A, B or C (shape 0, 1, 2) and the window itself (8d entries).
size_t windowHalfLength(int shape);
const double* reductionWindow(int shape);

} // namespace zindle2

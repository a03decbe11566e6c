#pragma once

#include <array>
#include <cstddef>

// The 1025-tap quarter-band low-pass prototype of the four-times interpolators:
// h[k] = s * sinc((k - 512) / 4) / 4, no window, with s chosen so the taps sum to 1.
// Every fourth tap counted from the centre is exactly 0. Computed once on first use
// (thread-safe), then read only.
constexpr size_t kQuarterBandTaps = 1025;

const std::array<double, kQuarterBandTaps>& quarterBandPrototype();

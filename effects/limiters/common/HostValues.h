#pragma once

#include <cmath>

// Checks of the numbers a host hands to the limiters.
namespace hostvalues {

constexpr double kDefaultRate = 44100.0;
constexpr double kLowestRate = 1000.0;
constexpr double kHighestRate = 1536000.0;

// Sample rates: a rate that is not a positive finite number is refused (false; the
// previous rate stays); others are held inside 1 kHz .. 1.536 MHz, where every window
// keeps a slot and no ring grows without bound.
inline bool acceptRate(double requested, double& rate) {
  if (!(requested > 0.0) || !std::isfinite(requested)) return false;
  rate =
      requested < kLowestRate ? kLowestRate : (requested > kHighestRate ? kHighestRate : requested);
  return true;
}

// Normalised parameter values are held inside 0..1; NaN becomes 0.
inline float clampNormalised(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

} // namespace hostvalues

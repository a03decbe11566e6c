#pragma once

// Mathematical constants of the signal code, in double precision.
namespace mathconstants {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 2.0 * kPi;

} // namespace mathconstants

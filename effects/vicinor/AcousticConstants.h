#pragma once

#include <cmath>

// Figures shared by the distance blocks: speed of sound, the air-absorption corner and a
// guard that keeps filter corners below the Nyquist frequency at low sample rates.
namespace vicinor {

constexpr double kSpeedOfSound = 340.0;                    // m/s
constexpr double kInvSpeedOfSound = 0.0029411764705882353; // 1/340

// Corner frequency in Hz of the air absorption for a source d metres away; infinite at
// d = 0, falling towards 0 for very distant sources.
inline double airCornerHz(double d) {
  return std::sqrt(3516003614.498298 / std::abs(d) + 439386.9288929406) - 662.8626772514356;
}

// Time constant in samples of an RC low-pass with that corner (0 at d = 0).
inline double airTauSamples(double fs, double d) {
  return 0.15915494309189535 * fs / airCornerHz(d);
}

// hz / fs, held below Nyquist: a corner at or above half the rate would make the
// bilinear designs unstable (11025 Hz or 15000 Hz at 22050 Hz, 5000 Hz at 8000 Hz).
inline double normalisedCorner(double hz, double fs) {
  const double f = hz / fs;
  return f < 0.49 ? f : 0.49;
}

} // namespace vicinor

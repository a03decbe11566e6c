#pragma once

#include <cmath>

// Keeps host samples the engine cannot use out of its filter states: NaN and infinities
// are no level and become 0; finite values beyond +-1e6 (120 dB over full scale) are held
// there. One bad block thus never leaves the filters stuck on NaN or infinity, nor
// charged with the saturator's square of a held infinity (1e8 in its 3 Hz high-pass,
// which took most of a second to drain).
inline double guardedSample(double x) {
  if (std::fabs(x) <= 1e6) return x;
  if (!std::isfinite(x)) return 0.0;
  return x > 0.0 ? 1e6 : -1e6;
}

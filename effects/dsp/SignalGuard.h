#pragma once

#include "Filter1.h"
#include "Filter2.h"

#include <cmath>

// Keeps bad numbers out of the engines. The limiters' input samples that are not finite
// become silence, finite ones beyond 1e6 are held there and samples below about -600 dBFS
// become exact zeros, so neither NaN nor denormal arithmetic enters a filter; the channel
// strips and the distance effect have their own input rules below. Between blocks, the
// limiters' filter states that decayed below that level are set to zero (a slow smoother
// would otherwise spend many blocks in denormals on silence), and a state that is no
// longer finite is reported so the owner can reset it.
namespace signalguard {

constexpr double kTiny = 1e-30;
// Largest magnitude let in (+120 dBFS): squares and sums of it stay finite, and detectors
// recover from it in reasonable time.
constexpr double kHuge = 1e6;

// Host samples of the channel strips: NaN and infinities are no level and become 0;
// finite values beyond kHuge are held there; tiny values pass unchanged. One bad block
// thus never leaves the filters stuck on NaN or infinity, nor charged with the
// saturator's square of a held infinity (1e8 in its 3 Hz high-pass, which took most of a
// second to drain).
inline double guard(double x) {
  if (std::abs(x) <= kHuge) return x;
  if (!std::isfinite(x)) return 0.0;
  return x > 0.0 ? kHuge : -kHuge;
}

// Input samples of the limiter engines: as guard, and values below kTiny become exact
// zeros.
inline double clean(double x) {
  const double g = guard(x);
  return std::abs(g) < kTiny ? 0.0 : g;
}

// Beyond this magnitude an input sample is no signal at all (the distance effect's rule).
constexpr double kAbsurd = 1e30;

// Input samples of the distance effect: NaN, infinities and magnitudes beyond kAbsurd
// become silence, everything else passes unchanged.
inline double dropAbsurd(double x) { return std::abs(x) <= kAbsurd ? x : 0.0; }

// Input samples of the clippers and of the meter's detector: NaN is silence, infinities
// and magnitudes beyond kAbsurd are full scale of their sign, everything else passes
// unchanged. A clipper's output then never passes its ceiling, and no filter state holds a
// value that is not finite.
inline double asFullScale(double x) {
  if (std::abs(x) <= kAbsurd) return x;
  return std::isnan(x) ? 0.0 : std::copysign(1.0, x);
}

inline void flushTiny(double& v) {
  if (std::abs(v) < kTiny) v = 0.0;
}

inline bool finite(double v) {
  return std::abs(v) <= 1e300; // false for NaN and infinities
}

// Flushes tiny states; false when a state is not finite.
[[nodiscard]] inline bool settle(Filter1& f) {
  flushTiny(f.x1);
  flushTiny(f.y1);
  return finite(f.x1) && finite(f.y1);
}

[[nodiscard]] inline bool settle(Filter2& f) {
  flushTiny(f.x1);
  flushTiny(f.x2);
  flushTiny(f.y1);
  flushTiny(f.y2);
  return finite(f.x1) && finite(f.x2) && finite(f.y1) && finite(f.y2);
}

} // namespace signalguard

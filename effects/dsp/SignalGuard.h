#pragma once

#include "Filter1.h"
#include "Filter2.h"

#include <cmath>
#include <limits>

// Keeps bad numbers out of the limiter engines. Input samples that are not finite become
// silence, finite ones beyond 1e6 are held there and samples below about -600 dBFS
// become exact zeros, so neither NaN nor denormal arithmetic enters a filter. Between blocks, filter states that decayed below
// that level are set to zero (a slow smoother would otherwise spend many blocks in
// denormals on silence), and a state that is no longer finite is reported so the owner
// can reset it.
namespace signalguard {

constexpr double kTiny = 1e-30;
// Largest magnitude let in (+120 dBFS): squares and sums of it stay finite, and detectors
// recover from it in reasonable time.
constexpr double kHuge = 1e6;

inline double clean(double x) {
  const double a = std::fabs(x);
  if (a >= kTiny && a <= kHuge) return x;
  if (a < kTiny) return 0.0;
  if (a <= std::numeric_limits<double>::max()) return x > 0 ? kHuge : -kHuge;
  return 0.0; // NaN and infinities
}

inline void flushTiny(double& v) {
  if (std::fabs(v) < kTiny) v = 0.0;
}

inline bool finite(double v) {
  return std::fabs(v) <= 1e300; // false for NaN and infinities
}

// Flushes tiny states; false when a state is not finite.
inline bool settle(Filter1& f) {
  flushTiny(f.x1);
  flushTiny(f.y1);
  return finite(f.x1) && finite(f.y1);
}

inline bool settle(Filter2& f) {
  flushTiny(f.x1);
  flushTiny(f.x2);
  flushTiny(f.y1);
  flushTiny(f.y2);
  return finite(f.x1) && finite(f.x2) && finite(f.y1) && finite(f.y2);
}

} // namespace signalguard

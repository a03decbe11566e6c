#pragma once

#include <cmath>

// Checks of the numbers a host hands to the clippers.
namespace clipvalues {

// A host's normalised parameter value held to 0..1; NaN gives false (ignored).
inline bool sanitiseNormalised(float& value) {
  if (std::isnan(value)) return false;
  value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
  return true;
}

} // namespace clipvalues

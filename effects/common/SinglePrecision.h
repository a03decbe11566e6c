#pragma once

// An engine's double-precision result rounded to single precision and handed over in the
// host's sample type, for plug-ins whose 64-bit form gives the same values as the 32-bit.
template <typename Sample>
inline Sample singlePrecision(double v) {
  return static_cast<Sample>(static_cast<float>(v));
}

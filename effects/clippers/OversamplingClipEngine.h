#pragma once

#include "OversamplingClipChannel.h"

#include <cmath>

// The stereo engine of the four-times soft clipper: two channels and the final hard
// clip level (10.0, i.e. off, until set). One processing thread; the owner serialises.
struct OversamplingClipEngine {
  OversamplingClipChannel channels[2];
  double clipLevel = 10.0;

  inline double clip(double v) const {
    if (std::abs(v) > clipLevel) return v > 0.0 ? clipLevel : -clipLevel;
    return v;
  }
};

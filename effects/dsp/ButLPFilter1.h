#pragma once

#include "Filter1.h"

// First-order Butterworth low-pass by the bilinear transform; f is the corner frequency
// in cycles per sample (0 < f < 0.5). Construct it and copy it into a running Filter1
// with Filter1::setCoefficients, or use it directly as a fresh section.
class ButLPFilter1 : public Filter1 {
public:
  explicit ButLPFilter1(double f);
};

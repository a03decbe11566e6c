#pragma once

#include "Filter1.h"

// First-order Butterworth high-pass, the complement of ButLPFilter1 of the same corner:
// a0 = 1/(1+K), a1 = -1/(1+K), b1 = (1-K)/(1+K) with K = tan(pi*f).
class ButHPFilter1 : public Filter1 {
public:
  explicit ButHPFilter1(double f);
};

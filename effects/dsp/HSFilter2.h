#pragma once

#include "Filter2.h"

// High shelf (bilinear, peaking-EQ style form) with corner f in cycles per sample,
// quality q and linear shelf gain g (g = 1 is an identity section).
class HSFilter2 : public Filter2 {
public:
  HSFilter2(double f, double q, double g);
};

#pragma once

#include "Filter2.h"

// Second-order low-pass of Bessel-like shape, unity gain at DC; f in cycles per sample.
class LPBessel2 : public Filter2 {
public:
  explicit LPBessel2(double f);
};

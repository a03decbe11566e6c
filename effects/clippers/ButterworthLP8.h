#pragma once

#include "Filter2.h"

// Eighth-order Butterworth low-pass as four second-order sections, fixed design with its
// corner at 0.03271875 of the rate it runs at (the 16-times rate of the oversampled
// clipper: 0.5235 of the base rate). Plain value; one processing thread.
class ButterworthLP8 {
public:
  ButterworthLP8();

  inline double processSample(double x) {
    for (Filter2& s : sections_) x = s.processSample(x);
    return x;
  }
  void reset() {
    for (Filter2& s : sections_) s.reset(false);
  }
  const Filter2& section(int j) const { return sections_[j]; }
  Filter2& section(int j) { return sections_[j]; }

  static constexpr double kCornerFraction = 0.03271875;

private:
  Filter2 sections_[4];
};

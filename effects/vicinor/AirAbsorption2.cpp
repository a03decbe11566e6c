/*
 * Turns the distance into the shelf's gain and redesigns the shelf whenever a setting changes.
 */
#include "AirAbsorption2.h"

#include "AcousticConstants.h"
#include "HSFilter2.h"

#include <cmath>

void AirAbsorption2::refreshFilter() {
  gain_ = std::pow(10.0, -0.0054162618323839 * d_) * airLossFix_;
  shelf_.setCoefficients(HSFilter2(vicinor::normalisedCorner(5000.0, fs_), 0.4, gain_));
  bypass_ = gain_ > 1.0 && lossOnly_;
}

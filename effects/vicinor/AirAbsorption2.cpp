#include "AirAbsorption2.h"

#include "AcousticConstants.h"
#include "HSFilter2.h"

#include <cmath>

void AirAbsorption2::refreshFilter() {
  gain = std::pow(10.0, -0.0054162618323839 * d) * airLossFix;
  shelf.setCoefficients(HSFilter2(vicinor::normalisedCorner(5000.0, fs), 0.4, gain));
  bypass = gain > 1.0 && lossOnly;
}

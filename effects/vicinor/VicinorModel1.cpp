#include "VicinorModel1.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"
#include "MathConstants.h"

#include <algorithm>
#include <cmath>

const double VicinorModel1::corr_fix = std::pow(10.0, 0.025);

VicinorModel1::VicinorModel1() {
  // One tenth of the rate until setSampleRate designs the 160 Hz corner.
  highPass.setCoefficients(ButHPFilter1(0.1));
  refreshValues();
}

void VicinorModel1::setRefDistance(double reference) {
  refScale = reference / getZeroDistance();
  refreshValues();
}

void VicinorModel1::setSampleRate(double rate) {
  fs = rate;
  refreshValues();
  highPass.setCoefficients(ButHPFilter1(vicinor::normalisedCorner(hpFreq, fs)));
}

void VicinorModel1::refreshValues() {
  r = 1.0 / (a * refScale / d + 1.0);
  const double b = vicinor::kSpeedOfSound / (mathconstants::kPi * a);
  F = std::sqrt((b * b + 1e6) * (hpFreq * hpFreq + 1e6)) / (2000.0 * hpFreq) * corr_fix;
  m = (r - 1.0) * F + 1.0;
  mAnti = std::min(1.0, -m);
}

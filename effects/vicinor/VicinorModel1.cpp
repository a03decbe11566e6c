/*
 * Computes the weights with which the closeness model mixes a signal and its high-pass. Every
 * setter ends in refreshed weights, so processing can follow at once.
 */
#include "VicinorModel1.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"
#include "MathConstants.h"

#include <algorithm>
#include <cmath>

const double VicinorModel1::corr_fix = std::pow(10.0, 0.025);

VicinorModel1::VicinorModel1() {
  // One tenth of the rate until setSampleRate designs the 160 Hz corner.
  highPass_.setCoefficients(ButHPFilter1(0.1));
  refreshValues();
}

void VicinorModel1::setRefDistance(double reference) {
  refScale_ = reference / getZeroDistance();
  refreshValues();
}

void VicinorModel1::setSampleRate(double rate) {
  fs_ = rate;
  refreshValues();
  highPass_.setCoefficients(ButHPFilter1(vicinor::normalisedCorner(hpFreq_, fs_)));
}

// At d equal to the reference, r_ is (F_ - 1) / F_ and m_ is 0. The cap on mAnti_ keeps the dry
// weight from going negative.
void VicinorModel1::refreshValues() {
  r_ = 1.0 / (a_ * refScale_ / d_ + 1.0);
  const double b = vicinor::kSpeedOfSound / (mathconstants::kPi * a_);
  F_ = std::sqrt((b * b + 1e6) * (hpFreq_ * hpFreq_ + 1e6)) / (2000.0 * hpFreq_) * corr_fix;
  m_ = (r_ - 1.0) * F_ + 1.0;
  mAnti_ = std::min(1.0, -m_);
}

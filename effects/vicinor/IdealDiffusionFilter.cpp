/*
 * Designs the high-pass for the sample rate and clears the state; the one-pole coefficients are
 * fixed, so their corners in Hz move with the rate.
 */
#include "IdealDiffusionFilter.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"

#include <cmath>

const double IdealDiffusionFilter::k = std::pow(10.0, -1.625);

void IdealDiffusionFilter::setSampleRate(double rate) {
  fs_ = rate;
  highPass_.setCoefficients(ButHPFilter1(vicinor::normalisedCorner(6.0, fs_)));
}

void IdealDiffusionFilter::reset() {
  s1_ = s2_ = s3_ = s4_ = s5_ = s6_ = tap_ = 0.0;
  highPass_.reset(false);
}

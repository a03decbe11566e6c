#include "IdealDiffusionFilter.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"

#include <cmath>

const double IdealDiffusionFilter::k = std::pow(10.0, -1.625);

void IdealDiffusionFilter::setSampleRate(double rate) {
  fs = rate;
  highPass.setCoefficients(ButHPFilter1(vicinor::normalisedCorner(6.0, fs)));
}

void IdealDiffusionFilter::reset() {
  s1 = s2 = s3 = s4 = s5 = s6 = tap = 0.0;
  highPass.reset(false);
}

#include "Crosstalk.h"

#include "CornerFrequency.h"

Crosstalk::Crosstalk() {
  const ButLPFilter1 lp(0.1);
  const ButHPFilter1 hp(0.1);
  lowPassL.setCoefficients(lp);
  lowPassR.setCoefficients(lp);
  highPassL.setCoefficients(hp);
  highPassR.setCoefficients(hp);
}

void Crosstalk::setSampleRate(double rate) {
  const ButLPFilter1 lp(normalisedCorner(kSplitHz, rate));
  const ButHPFilter1 hp(normalisedCorner(kSplitHz, rate));
  lowPassL.setCoefficients(lp);
  lowPassR.setCoefficients(lp);
  highPassL.setCoefficients(hp);
  highPassR.setCoefficients(hp);
}

void Crosstalk::reset() {
  lowPassL.reset();
  lowPassR.reset();
  highPassL.reset();
  highPassR.reset();
}

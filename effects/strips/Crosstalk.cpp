/*
 * Gives the two channels identical band-split sections and clears their states on request.
 */
#include "Crosstalk.h"

#include "CornerFrequency.h"

Crosstalk::Crosstalk() {
  const ButLPFilter1 lp(0.1);
  const ButHPFilter1 hp(0.1);
  lowPassL_.setCoefficients(lp);
  lowPassR_.setCoefficients(lp);
  highPassL_.setCoefficients(hp);
  highPassR_.setCoefficients(hp);
}

void Crosstalk::setSampleRate(double rate) {
  // Both filters need the same corner, or low + high would no longer equal the input. At 44100 Hz
  // it is about 0.227; at 16000 Hz, 0.625 is held to 0.49.
  const ButLPFilter1 lp(normalisedCorner(kSplitHz, rate));
  const ButHPFilter1 hp(normalisedCorner(kSplitHz, rate));
  lowPassL_.setCoefficients(lp);
  lowPassR_.setCoefficients(lp);
  highPassL_.setCoefficients(hp);
  highPassR_.setCoefficients(hp);
}

void Crosstalk::reset() {
  lowPassL_.reset();
  lowPassR_.reset();
  highPassL_.reset();
  highPassR_.reset();
}

#include "Saturator.h"

#include "CornerFrequency.h"

Saturator::Saturator(Curve curve) : drive(curve == Curve::Subtract ? -kDrive : kDrive) {
  lowPass.setCoefficients(ButLPFilter1(0.1));
  highPass.setCoefficients(ButHPFilter1(0.1));
}

void Saturator::setSampleRate(double rate) {
  lowPass.setCoefficients(ButLPFilter1(normalisedCorner(kLowPassHz, rate)));
  highPass.setCoefficients(ButHPFilter1(normalisedCorner(kHighPassHz, rate)));
}

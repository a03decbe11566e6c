/*
 * Designs the two sections around the squaring stage, first at a placeholder corner, then for the
 * real rate.
 */
#include "Saturator.h"

#include "CornerFrequency.h"

// The curve is stored as the sign of drive_, so processSample needs no branch.
Saturator::Saturator(Curve curve) : drive_(curve == Curve::Subtract ? -kDrive : kDrive) {
  lowPass_.setCoefficients(ButLPFilter1(0.1));
  highPass_.setCoefficients(ButHPFilter1(0.1));
}

void Saturator::setSampleRate(double rate) {
  lowPass_.setCoefficients(ButLPFilter1(normalisedCorner(kLowPassHz, rate)));
  highPass_.setCoefficients(ButHPFilter1(normalisedCorner(kHighPassHz, rate)));
}

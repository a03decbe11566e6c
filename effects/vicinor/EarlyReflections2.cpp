/*
 * Configures a single reflection path with band-limiting filters and clears its feedback loop. The
 * air loss factor is set once, in the constructor, and survives later changes of distance, model
 * and rate.
 */
#include "EarlyReflections2.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"
#include "ButLPFilter1.h"

#include <initializer_list>

#include <cmath>

// About 0.708, multiplied into the shelf gain at whatever distance; the RC air model does not use
// it.
const double EarlyReflections2::air_fix = std::pow(10.0, -0.15);

EarlyReflections2::EarlyReflections2() {
  path_.setAirLossFix(air_fix);
  setSampleRate(44100.0);
}

void EarlyReflections2::setSampleRate(double fs) {
  path_.setSampleRate(fs);
  const double high = vicinor::normalisedCorner(200.0, fs);
  const double low = vicinor::normalisedCorner(15000.0, fs);
  highL_.setCoefficients(ButHPFilter1(high));
  highR_.setCoefficients(ButHPFilter1(high));
  lowL_.setCoefficients(ButLPFilter1(low));
  lowR_.setCoefficients(ButLPFilter1(low));
}

void EarlyReflections2::setDistance(double x, double reference) {
  const double half = x / 2.0;
  const double f = 2.0 * std::sqrt(half * half + 1.7 * 1.7);
  path_.setDistance(x + f, f, reference, false);
}

void EarlyReflections2::reset() {
  path_.reset();
  // The last output must go too, or it would re-enter the emptied path with the next sample.
  fbL_ = fbR_ = 0.0;
  for (Filter1* filter : {&highL_, &highR_, &lowL_, &lowR_}) filter->reset(false);
}

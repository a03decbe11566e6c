/*
 * Designs the two cascaded band splits for the sample rate and clears their histories. Both
 * filters of a pair share one corner, which lets their outputs add up to the input.
 */
#include "StereoWidth1.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"
#include "ButLPFilter1.h"

#include <initializer_list>

void StereoWidth1::setSampleRate(double fs) {
  const double top = vicinor::normalisedCorner(11025.0, fs);
  const double bass = vicinor::normalisedCorner(500.0, fs);
  highL_.setCoefficients(ButHPFilter1(top));
  highR_.setCoefficients(ButHPFilter1(top));
  lowL_.setCoefficients(ButLPFilter1(top));
  lowR_.setCoefficients(ButLPFilter1(top));
  // This split is fed by the low output of the first, so its high-pass yields the middle band.
  midL_.setCoefficients(ButHPFilter1(bass));
  midR_.setCoefficients(ButHPFilter1(bass));
  bassL_.setCoefficients(ButLPFilter1(bass));
  bassR_.setCoefficients(ButLPFilter1(bass));
}

void StereoWidth1::reset() {
  for (Filter1* f : {&highL_, &highR_, &lowL_, &lowR_, &midL_, &midR_, &bassL_, &bassR_})
    f->reset(false);
}

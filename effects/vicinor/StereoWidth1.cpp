#include "StereoWidth1.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"
#include "ButLPFilter1.h"

#include <initializer_list>

void StereoWidth1::setSampleRate(double fs) {
  const double top = vicinor::normalisedCorner(11025.0, fs);
  const double bass = vicinor::normalisedCorner(500.0, fs);
  highL.setCoefficients(ButHPFilter1(top));
  highR.setCoefficients(ButHPFilter1(top));
  lowL.setCoefficients(ButLPFilter1(top));
  lowR.setCoefficients(ButLPFilter1(top));
  midL.setCoefficients(ButHPFilter1(bass));
  midR.setCoefficients(ButHPFilter1(bass));
  bassL.setCoefficients(ButLPFilter1(bass));
  bassR.setCoefficients(ButLPFilter1(bass));
}

void StereoWidth1::reset() {
  for (Filter1* f : {&highL, &highR, &lowL, &lowR, &midL, &midR, &bassL, &bassR}) f->reset(false);
}

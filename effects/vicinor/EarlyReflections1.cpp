/*
 * Spreads distance, model and sample rate over five parallel reflection paths and designs the
 * filters that follow their sum. The paths differ only in extra length and sign.
 */
#include "EarlyReflections1.h"

#include "AcousticConstants.h"
#include "ButHPFilter1.h"

const double EarlyReflections1::kExtraLengths[kPaths] = {1.7, 3.4, 6.8, 8.5, 11.9};

EarlyReflections1::EarlyReflections1() { setSampleRate(44100.0); }

void EarlyReflections1::setDistance(double x, double reference) {
  for (int k = 0; k < kPaths; ++k) {
    const double e = kExtraLengths[k];
    // The gain follows the whole path and the delay only the extra part: with x = 1 and reference
    // = 1 the first path has gain -1/2.7, about -0.37, and a delay of 1.7 m.
    paths_[k].setDistance(x + e, e, reference, k != 2); // only the 6.8 m path keeps its sign
  }
}

void EarlyReflections1::setModel(int air, int width, int closeness) {
  for (ERDelayLine& path : paths_) path.setModel(air, width, closeness);
}

void EarlyReflections1::setSampleRate(double fs) {
  for (ERDelayLine& path : paths_) path.setSampleRate(fs);
  const double corner = vicinor::normalisedCorner(highPassHz_, fs);
  highL_.setCoefficients(ButHPFilter1(corner));
  highR_.setCoefficients(ButHPFilter1(corner));
  diffusionL_.setSampleRate(fs);
  diffusionR_.setSampleRate(fs);
}

void EarlyReflections1::reset() {
  for (ERDelayLine& path : paths_) path.reset();
  diffusionL_.reset();
  diffusionR_.reset();
  highL_.reset(false);
  highR_.reset(false);
}

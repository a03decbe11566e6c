/*
 * Draws random bands and turns them into filter sections and mix weights, which a rate change
 * recomputes without a new draw.
 */
#include "RandomEQ.h"

#include "BandPass2.h"
#include "Random.h"

#include <cmath>

void RandomEQ::init() {
  for (int k = 0; k < kBands; ++k) {
    const double u1 = sharedUniform();
    const double u2 = sharedUniform();
    const double u3 = sharedUniform();
    // Even spread over three decades: u1 = 0.5 gives about 316 Hz.
    params_[3 * k] = std::pow(10.0, 1.0 + 3.0 * u1);
    params_[3 * k + 1] = 0.25 + 1.25 * u2;
    // With a span of 0.24, u3 = 1 gives +0.12 dB, a gain of about 1.0139.
    params_[3 * k + 2] = std::pow(10.0, (gainSpanDb_ * u3 - gainSpanDb_ / 2.0) / 20.0);
  }
  refreshFilters();
}

void RandomEQ::refreshFilters() {
  for (int k = 0; k < kBands; ++k) {
    // A band at or above half the rate becomes silent here.
    filters_[k].setCoefficients(BandPass2(params_[3 * k] / sampleRate_, params_[3 * k + 1]));
    weights_[k] = params_[3 * k + 2] - 1.0;
  }
}

void RandomEQ::setSampleRate(double rate) {
  sampleRate_ = rate;
  refreshFilters();
}

void RandomEQ::reset() {
  for (Filter2& f : filters_) f.reset();
}

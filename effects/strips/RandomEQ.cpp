#include "RandomEQ.h"

#include "BandPass2.h"
#include "Random.h"

#include <cmath>

void RandomEQ::init() {
  for (int k = 0; k < kBands; ++k) {
    const double u1 = sharedUniform();
    const double u2 = sharedUniform();
    const double u3 = sharedUniform();
    params[3 * k] = std::pow(10.0, 1.0 + 3.0 * u1);
    params[3 * k + 1] = 0.25 + 1.25 * u2;
    params[3 * k + 2] = std::pow(10.0, (gainSpanDb * u3 - gainSpanDb / 2.0) / 20.0);
  }
  refreshFilters();
}

void RandomEQ::refreshFilters() {
  for (int k = 0; k < kBands; ++k) {
    filters[k].setCoefficients(BandPass2(params[3 * k] / sampleRate, params[3 * k + 1]));
    weights[k] = params[3 * k + 2] - 1.0;
  }
}

void RandomEQ::setSampleRate(double rate) {
  sampleRate = rate;
  refreshFilters();
}

void RandomEQ::reset() {
  for (Filter2& f : filters) f.reset();
}

#include "ERDelayLine.h"

#include "AcousticConstants.h"

#include <cmath>

#include <initializer_list>

namespace {
// Longest path delay kept, in samples (about 40 s at 384 kHz).
constexpr double kMaxDelaySamples = 16777216.0;
} // namespace

ERDelayLine::ERDelayLine() {
  shelfL.setLossOnly(true);
  shelfR.setLossOnly(true);
  rcL.setLossOnly(true);
  rcR.setLossOnly(true);
  refreshModel();
}

void ERDelayLine::setDistance(double pathLength, double extraLength, double reference,
                              bool negate) {
  P = pathLength;
  E = extraLength;
  R = reference;
  g = negate ? -R / P : R / P;
  refreshModel();
}

void ERDelayLine::setModel(int newAir, int newWidth, int newCloseness) {
  air = newAir;
  width = newWidth;
  closeness = newCloseness;
  refreshModel();
}

void ERDelayLine::setSampleRate(double rate) {
  fs = rate;
  refreshModel();
}

void ERDelayLine::setAirLossFix(double factor) {
  shelfL.setAirLossFix(factor);
  shelfR.setAirLossFix(factor);
}

void ERDelayLine::refreshModel() {
  double delay = std::floor(E * fs * vicinor::kInvSpeedOfSound + 0.5);
  if (!(delay > 0.0)) // negative or NaN
    delay = 0.0;
  if (delay > kMaxDelaySamples) delay = kMaxDelaySamples;
  n = static_cast<unsigned>(delay) + 1;
  historyL.setSize(n);
  historyR.setSize(n);
  if (air == 1) {
    shelfL.setDistance(P);
    shelfR.setDistance(P);
  } else if (air == 2) {
    rcL.setDistance(P);
    rcR.setDistance(P);
  }
  if (width == 1)
    kS = R / P;
  else if (width == 2)
    stereoWidth.setDistance(P, R);
  if (closeness == 1) {
    pairL.setDistance(P, R);
    pairR.setDistance(P, R);
  } else if (closeness == 2) {
    for (VicinorModel1* model : {&singleL, &singleR}) {
      model->setRefDistance(R);
      model->setDistance(P);
    }
  }
}

void ERDelayLine::reset() {
  historyL.reset();
  historyR.reset();
  shelfL.reset();
  shelfR.reset();
  rcL.reset();
  rcR.reset();
  stereoWidth.reset();
  pairL.reset();
  pairR.reset();
  singleL.reset();
  singleR.reset();
}

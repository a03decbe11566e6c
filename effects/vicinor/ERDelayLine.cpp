/*
 * Prepares one reflection path for the sample loops. Distance, model and rate changes are stored
 * and then passed through refreshModel, which derives the delay length from E and tunes the chosen
 * air, width and closeness models from P and R. The air loss factor bypasses that step, as the
 * shelves redesign themselves.
 */
#include "ERDelayLine.h"

#include "AcousticConstants.h"

#include <cmath>

#include <initializer_list>

namespace {
// Longest path delay kept, in samples (about 40 s at 384 kHz).
constexpr double kMaxDelaySamples = 16777216.0;
} // namespace

ERDelayLine::ERDelayLine() {
  shelfL_.setLossOnly(true);
  shelfR_.setLossOnly(true);
  rcL_.setLossOnly(true);
  rcR_.setLossOnly(true);
  refreshModel();
}

void ERDelayLine::setDistance(double pathLength, double extraLength, double reference,
                              bool negate) {
  P_ = pathLength;
  E_ = extraLength;
  R_ = reference;
  // P is a divisor and must not be zero. With R = 1 and P = 4 the gain is 0.25, or -0.25 when
  // negated.
  g_ = negate ? -R_ / P_ : R_ / P_;
  refreshModel();
}

void ERDelayLine::setModel(int newAir, int newWidth, int newCloseness) {
  air_ = newAir;
  width_ = newWidth;
  closeness_ = newCloseness;
  refreshModel();
}

void ERDelayLine::setSampleRate(double rate) {
  fs_ = rate;
  refreshModel();
}

void ERDelayLine::setAirLossFix(double factor) {
  shelfL_.setAirLossFix(factor);
  shelfR_.setAirLossFix(factor);
}

void ERDelayLine::refreshModel() {
  double delay = std::floor(E_ * fs_ * vicinor::kInvSpeedOfSound + 0.5);
  if (!(delay > 0.0)) // negative or NaN
    delay = 0.0;
  if (delay > kMaxDelaySamples) delay = kMaxDelaySamples;
  // One more than the delay, since the newest sample takes a place too: E = 3.4 at 44100 Hz gives
  // a delay of 441 and n_ = 442.
  n_ = static_cast<unsigned>(delay) + 1;
  historyL_.setSize(n_);
  historyR_.setSize(n_);
  // Only the selected models are tuned here; setModel refreshes, so a newly chosen one catches up
  // with P and R.
  if (air_ == 1) {
    shelfL_.setDistance(P_);
    shelfR_.setDistance(P_);
  } else if (air_ == 2) {
    rcL_.setDistance(P_);
    rcR_.setDistance(P_);
  }
  if (width_ == 1)
    kS_ = R_ / P_;
  else if (width_ == 2)
    stereoWidth_.setDistance(P_, R_);
  if (closeness_ == 1) {
    pairL_.setDistance(P_, R_);
    pairR_.setDistance(P_, R_);
  } else if (closeness_ == 2) {
    for (VicinorModel1* model : {&singleL_, &singleR_}) {
      model->setRefDistance(R_);
      model->setDistance(P_);
    }
  }
}

void ERDelayLine::reset() {
  historyL_.reset();
  historyR_.reset();
  shelfL_.reset();
  shelfR_.reset();
  rcL_.reset();
  rcR_.reset();
  stereoWidth_.reset();
  pairL_.reset();
  pairR_.reset();
  singleL_.reset();
  singleR_.reset();
}

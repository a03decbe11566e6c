/*
 * Prepares both channels' stages and forwards rate changes and resets to them, while the dither's
 * sequence simply runs on.
 */
#include "Ambrel.h"

Ambrel::Ambrel() {
  eqLeft_.init();
  eqRight_.init();
  gainSmoother_.setSmoothing(kGainSmoothingSeconds);
}

void Ambrel::setSampleRate(double rate) {
  eqLeft_.setSampleRate(rate);
  eqRight_.setSampleRate(rate);
  saturatorLeft_.setSampleRate(rate);
  saturatorRight_.setSampleRate(rate);
  crosstalk_.setSampleRate(rate);
  gainSmoother_.setSampleRate(rate);
}

void Ambrel::reset() {
  // Drawing bands leaves old section states in place, so the EQ resets below are still needed.
  eqLeft_.init();
  eqRight_.init();
  eqLeft_.reset();
  eqRight_.reset();
  saturatorLeft_.reset();
  saturatorRight_.reset();
  crosstalk_.reset();
  gainSmoother_.reset();
}

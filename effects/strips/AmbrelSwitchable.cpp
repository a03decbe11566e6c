/*
 * Draws the EQ bands once and forwards rate changes and resets to the stages even while they are
 * switched off, so each is ready when enabled.
 */
#include "AmbrelSwitchable.h"

AmbrelSwitchable::AmbrelSwitchable() {
  eqLeft_.init();
  eqRight_.init();
}

void AmbrelSwitchable::setSampleRate(double rate) {
  eqLeft_.setSampleRate(rate);
  eqRight_.setSampleRate(rate);
  saturatorLeft_.setSampleRate(rate);
  saturatorRight_.setSampleRate(rate);
  crosstalk_.setSampleRate(rate);
}

void AmbrelSwitchable::reset() {
  eqLeft_.reset();
  eqRight_.reset();
  saturatorLeft_.reset();
  saturatorRight_.reset();
  crosstalk_.reset();
}

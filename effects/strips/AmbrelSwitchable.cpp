#include "AmbrelSwitchable.h"

AmbrelSwitchable::AmbrelSwitchable() {
  eqLeft.init();
  eqRight.init();
}

void AmbrelSwitchable::setSampleRate(double rate) {
  eqLeft.setSampleRate(rate);
  eqRight.setSampleRate(rate);
  saturatorLeft.setSampleRate(rate);
  saturatorRight.setSampleRate(rate);
  crosstalk.setSampleRate(rate);
}

void AmbrelSwitchable::reset() {
  eqLeft.reset();
  eqRight.reset();
  saturatorLeft.reset();
  saturatorRight.reset();
  crosstalk.reset();
}

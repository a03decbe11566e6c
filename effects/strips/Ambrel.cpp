#include "Ambrel.h"

Ambrel::Ambrel() {
  eqLeft.init();
  eqRight.init();
  gainSmoother.setSmoothing(kGainSmoothingSeconds);
}

void Ambrel::setSampleRate(double rate) {
  eqLeft.setSampleRate(rate);
  eqRight.setSampleRate(rate);
  saturatorLeft.setSampleRate(rate);
  saturatorRight.setSampleRate(rate);
  crosstalk.setSampleRate(rate);
  gainSmoother.setSampleRate(rate);
}

void Ambrel::reset() {
  eqLeft.init();
  eqRight.init();
  eqLeft.reset();
  eqRight.reset();
  saturatorLeft.reset();
  saturatorRight.reset();
  crosstalk.reset();
  gainSmoother.reset();
}

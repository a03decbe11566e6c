/*
 * Handles the limiter's setup, gain ramp steps, reset and between-block state check. While a ramp
 * is pending, processSample calls stepGain before it scales the input, so a sample already uses
 * the new gain.
 */
#include "LinkedLimiterEngine.h"

#include "LimiterDesign.h"

LinkedLimiterEngine::LinkedLimiterEngine() {
  limiterdesign::designSmoother(linkLeft, 0.1);
  limiterdesign::designSmoother(linkRight, 0.1);
  limiterdesign::designSmoother(outLeft, 0.1);
  limiterdesign::designSmoother(outRight, 0.1);
  // The link smoothers hold gains: they rest at 1, also before the first reset.
  linkLeft.reset(true);
  linkRight.reset(true);
  channel[0].setThreshold(kThreshold);
  channel[1].setThreshold(kThreshold);
}

void LinkedLimiterEngine::stepGain() {
  --rampLeft_;
  // The last step assigns the target itself, so rounding from the repeated multiplications does
  // not remain.
  const double next = rampLeft_ > 0 ? gain_ * rampFactor_ : target_;
  if (!makeup) {
    channel[0].scaleAudio(next / gain_);
    channel[1].scaleAudio(next / gain_);
  }
  gain_ = next;
  inverseGain_ = 1.0 / gain_;
}

void LinkedLimiterEngine::reset() {
  // A pending ramp is dropped and the gain jumps to its target.
  gain_ = target_;
  inverseGain_ = 1.0 / gain_;
  rampLeft_ = 0;
  channel[0].reset();
  channel[1].reset();
  linkLeft.reset(true);
  linkRight.reset(true);
}

void LinkedLimiterEngine::settle() {
  bool ok = channel[0].settle();
  // settle stands before the && so that it runs even when an earlier check failed.
  ok = channel[1].settle() && ok;
  ok = signalguard::settle(linkLeft) && ok;
  ok = signalguard::settle(linkRight) && ok;
  const bool outOk = signalguard::settle(outLeft) && signalguard::settle(outRight);
  // Reset here as a pair, since reset() leaves the output smoothers untouched.
  if (!outOk) {
    outLeft.reset(false);
    outRight.reset(false);
  }
  if (!ok) reset();
}

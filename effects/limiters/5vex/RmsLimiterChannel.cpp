#include "RmsLimiterChannel.h"

#include "GainComputer.h"
#include "HPFilter2.h"
#include "LimiterDesign.h"
#include "SignalGuard.h"

RmsLimiterChannel::RmsLimiterChannel() {
  knee.setRatio(0.5);
  limiterdesign::designLowPass1(attack_, 3.141592653589793 / 10.0);
  limiterdesign::designLowPass1(release_, 3.141592653589793 / 100.0);
  // The release filter holds a gain: it rests at 1 with the smoothed gain.
  release_.reset(true);
  setSideChain(100.0, 44100.0);
}

void RmsLimiterChannel::setTimes(double attackSeconds, double releaseSeconds, bool releaseIsOff,
                                 double fs) {
  const double twoPi = 6.283185307179586;
  limiterdesign::designLowPass1(attack_,
                                limiterdesign::firstOrderT(1.0 / (twoPi * attackSeconds), fs));
  limiterdesign::designLowPass1(release_,
                                limiterdesign::firstOrderT(1.0 / (twoPi * releaseSeconds), fs));
  releaseOff_ = releaseIsOff;
  // A delay that cannot grow is released: the lookahead then delays nothing, and the
  // latency reported (the delay's size) says so.
  if (!delay_.resizeClearing(GainComputer::slotsFor(fs, kDelaySeconds))) delay_.release();
}

void RmsLimiterChannel::setSideChain(double fcHz, double fs) {
  const HPFilter2 design(HPFilter2::kDesignHz / fs, HPFilter2::cascadeQuality(fcHz));
  sideChain_[0].setCoefficients(design);
  sideChain_[1].setCoefficients(design);
}

void RmsLimiterChannel::reset() {
  attack_.reset(false);
  release_.reset(true);
  sideChain_[0].reset(false);
  sideChain_[1].reset(false);
  smoothedGain_ = 1.0;
  delay_.fill();
}

bool RmsLimiterChannel::settle() {
  bool ok = signalguard::settle(attack_);
  ok = signalguard::settle(release_) && ok;
  ok = signalguard::settle(sideChain_[0]) && ok;
  ok = signalguard::settle(sideChain_[1]) && ok;
  return ok && signalguard::finite(smoothedGain_);
}

#include "RmsLimiterChannel.h"

#include "GainComputer.h"
#include "HPFilter2.h"
#include "LimiterDesign.h"
#include "SignalGuard.h"

RmsLimiterChannel::RmsLimiterChannel() {
  knee.setRatio(0.5);
  limiterdesign::designLowPass1(attack, 3.141592653589793 / 10.0);
  limiterdesign::designLowPass1(release, 3.141592653589793 / 100.0);
  // The release filter holds a gain: it rests at 1 with the smoothed gain.
  release.reset(true);
  setSideChain(100.0, 44100.0);
}

void RmsLimiterChannel::setTimes(double attackSeconds, double releaseSeconds, bool releaseIsOff,
                                 double fs) {
  const double twoPi = 6.283185307179586;
  limiterdesign::designLowPass1(attack,
                                limiterdesign::firstOrderT(1.0 / (twoPi * attackSeconds), fs));
  limiterdesign::designLowPass1(release,
                                limiterdesign::firstOrderT(1.0 / (twoPi * releaseSeconds), fs));
  releaseOff = releaseIsOff;
  // A delay that cannot grow is released: the lookahead then delays nothing, and the
  // latency reported (the delay's size) says so.
  if (!delay.resizeClearing(GainComputer::slotsFor(fs, kDelaySeconds))) delay.release();
}

void RmsLimiterChannel::setSideChain(double fcHz, double fs) {
  const HPFilter2 design(HPFilter2::kDesignHz / fs, HPFilter2::cascadeQuality(fcHz));
  sideChain[0].setCoefficients(design);
  sideChain[1].setCoefficients(design);
}

void RmsLimiterChannel::reset() {
  attack.reset(false);
  release.reset(true);
  sideChain[0].reset(false);
  sideChain[1].reset(false);
  smoothedGain = 1.0;
  delay.fill();
}

bool RmsLimiterChannel::settle() {
  bool ok = signalguard::settle(attack);
  ok = signalguard::settle(release) && ok;
  ok = signalguard::settle(sideChain[0]) && ok;
  ok = signalguard::settle(sideChain[1]) && ok;
  return ok && signalguard::finite(smoothedGain);
}

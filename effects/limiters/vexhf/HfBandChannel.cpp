#include "HfBandChannel.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

namespace {
constexpr double kQuarterPi = 0.7853981633974483; // the corner fs/4
}

HfBandChannel::HfBandChannel() {
  limiterdesign::designLowPass1(lowSplit, kQuarterPi);
  limiterdesign::designHighPass1(highSplit, kQuarterPi);
}

void HfBandChannel::setSampleRate(double fs, int releaseMode) {
  computer.setSampleRate(fs);
  if (!lowDelay.resizeKeeping(computer.latency())) lowDelay.release();
  setCrossover(crossover, fs);
  computer.setReleaseMode(releaseMode, fs);
  if (!lowDelay.resizeKeeping(computer.latency())) lowDelay.release();
}

void HfBandChannel::setCrossover(double hz, double fs) {
  const double t = limiterdesign::firstOrderT(hz, fs);
  limiterdesign::designLowPass1(lowSplit, t);
  limiterdesign::designHighPass1(highSplit, t);
  crossover = hz;
}

void HfBandChannel::setReleaseMode(int mode, double fs) {
  computer.setReleaseMode(mode, fs);
  if (!lowDelay.resizeKeeping(computer.latency())) lowDelay.release();
}

void HfBandChannel::reset() {
  computer.reset();
  lowDelay.fill();
  lowSplit.reset(false);
  highSplit.reset(false);
}

void HfBandChannel::settle() {
  const bool c = computer.settle();
  const bool l = signalguard::settle(lowSplit);
  const bool h = signalguard::settle(highSplit);
  if (!c || !l || !h) reset();
}

void HfBandChannel::stopLimiting() {
  if (!computer.handOverAudio(lowDelay, listen ? 0.0 : 1.0)) lowDelay.fill();
}

void HfBandChannel::startLimiting() { computer.restartGain(); }

namespace {
void mixStates(Filter1& a, Filter1& b, double p, double q, double r, double s) {
  const double x = a.x1, y = a.y1;
  a.x1 = p * x + q * b.x1;
  a.y1 = p * y + q * b.y1;
  b.x1 = r * x + s * b.x1;
  b.y1 = r * y + s * b.y1;
}
} // namespace

void HfBandChannel::remix(HfBandChannel& a, HfBandChannel& b, double p, double q, double r,
                          double s) {
  if (!DelayRing::mix(a.lowDelay, b.lowDelay, p, q, r, s)) {
    a.lowDelay.fill();
    b.lowDelay.fill();
  }
  mixStates(a.lowSplit, b.lowSplit, p, q, r, s);
  mixStates(a.highSplit, b.highSplit, p, q, r, s);
  if (!GainComputer::remix(a.computer, b.computer, p, q, r, s)) {
    a.computer.reset();
    b.computer.reset();
  }
}

/*
 * Keeps a band-split channel's low delay and crossover in step with its gain computer. Changes of
 * rate or release mode reach the computer first, and the low delay is then resized to the latency
 * it reports. When the stereo mode changes, delayed audio is handed over or remixed instead of
 * dropped; buffers are filled afresh only if that fails.
 */
#include "HfBandChannel.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

namespace {
constexpr double kQuarterPi = 0.7853981633974483; // the corner fs/4
}

HfBandChannel::HfBandChannel() {
  // Agrees with the initial crossover_: 11025 Hz is a quarter of 44100 Hz.
  limiterdesign::designLowPass1(lowSplit_, kQuarterPi);
  limiterdesign::designHighPass1(highSplit_, kQuarterPi);
}

void HfBandChannel::setSampleRate(double fs, int releaseMode) {
  computer.setSampleRate(fs);
  if (!lowDelay_.resizeKeeping(computer.latency())) lowDelay_.release();
  setCrossover(crossover_, fs);
  computer.setReleaseMode(releaseMode, fs);
  if (!lowDelay_.resizeKeeping(computer.latency())) lowDelay_.release();
}

void HfBandChannel::setCrossover(double hz, double fs) {
  const double t = limiterdesign::firstOrderT(hz, fs);
  limiterdesign::designLowPass1(lowSplit_, t);
  limiterdesign::designHighPass1(highSplit_, t);
  crossover_ = hz;
}

void HfBandChannel::setReleaseMode(int mode, double fs) {
  computer.setReleaseMode(mode, fs);
  if (!lowDelay_.resizeKeeping(computer.latency())) lowDelay_.release();
}

void HfBandChannel::reset() {
  computer.reset();
  lowDelay_.fill();
  lowSplit_.reset(false);
  highSplit_.reset(false);
}

void HfBandChannel::settle() {
  // The results are stored before testing, since a short-circuited condition would skip flushing
  // the later states.
  const bool c = computer.settle();
  const bool l = signalguard::settle(lowSplit_);
  const bool h = signalguard::settle(highSplit_);
  if (!c || !l || !h) reset();
}

void HfBandChannel::stopLimiting() {
  if (!computer.handOverAudio(lowDelay_, listen ? 0.0 : 1.0)) lowDelay_.fill();
}

void HfBandChannel::startLimiting() { computer.restartGain(); }

namespace {
void mixStates(Filter1& a, Filter1& b, double p, double q, double r, double s) {
  // Both of a's old values are saved because b's new ones need them. With factors 0.5, 0.5, 0.5,
  // -0.5, states 1 and 0.5 become 0.75 and 0.25.
  const double x = a.x1, y = a.y1;
  a.x1 = p * x + q * b.x1;
  a.y1 = p * y + q * b.y1;
  b.x1 = r * x + s * b.x1;
  b.y1 = r * y + s * b.y1;
}
} // namespace

void HfBandChannel::remix(HfBandChannel& a, HfBandChannel& b, double p, double q, double r,
                          double s) {
  if (!DelayRing::mix(a.lowDelay_, b.lowDelay_, p, q, r, s)) {
    a.lowDelay_.fill();
    b.lowDelay_.fill();
  }
  mixStates(a.lowSplit_, b.lowSplit_, p, q, r, s);
  mixStates(a.highSplit_, b.highSplit_, p, q, r, s);
  if (!GainComputer::remix(a.computer, b.computer, p, q, r, s)) {
    a.computer.reset();
    b.computer.reset();
  }
}

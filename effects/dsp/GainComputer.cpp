#include "GainComputer.h"

#include "LimiterDesign.h"
#include "SignalGuard.h"

#include <cmath>

GainComputer::GainComputer(Variant whichVariant) : variant(whichVariant) {
  limiterdesign::designSmoother(levelSmoother, 0.001);
  limiterdesign::designSmoother(releaseSmoother, 0.1);
  // The release smoother holds a gain: it rests at 1, also before the first reset.
  releaseSmoother.reset(true);
}

unsigned GainComputer::slotsFor(double fs, double seconds) {
  const double n = std::ceil(fs * seconds);
  if (!(n >= 1.0)) return 1;
  if (n > 16777216.0) return 16777216u;
  return static_cast<unsigned>(n);
}

bool GainComputer::resize(DelayRing& ring, unsigned n) {
  return variant == HighFrequency ? ring.resizeKeeping(n) : ring.resizeClearing(n);
}

bool GainComputer::resize(ExtremeWindow& window, unsigned n) {
  return variant == HighFrequency ? window.resizeKeeping(n) : window.resizeClearing(n);
}

void GainComputer::setSampleRate(double fs) {
  resize(audioDelay, slotsFor(fs, kAudioDelaySeconds));
  resize(peakWindow, slotsFor(fs, kPeakWindowSeconds));
  limiterdesign::designSmoother(levelSmoother, kLevelCornerHz / fs);
}

void GainComputer::setReleaseMode(int mode, double fs) {
  // New coefficients only: zeroing a smoother that holds a gain would duck the output.
  limiterdesign::redesignSmoother(releaseSmoother, kReleaseCornerHz / fs);
  if (variant == HighFrequency || fs != holdRate) {
    const unsigned n = slotsFor(fs, kHoldSeconds);
    resize(holdDelay, n);
    resize(gainWindow, n);
    holdRate = fs;
  }
  if (mode == Hold && releaseMode != Hold) {
    // Entering the hold mode: no audio or gains left over from an earlier hold period.
    holdDelay.fill();
    gainWindow.reset();
  }
  // The instant mode does not run the release smoother, and the other modes leave a
  // slope in it: a new mode starts it at rest on the gain handed out last.
  const bool changed = mode != releaseMode;
  releaseMode = mode;
  if (changed) restAfterJumps();
}

void GainComputer::restAfterJumps() {
  releaseSmoother.rest(lastGain);
  restingPasses = releaseMode == Hold ? holdDelay.size() + 1 : 1;
}

void GainComputer::setCeiling(double ceiling) {
  if (ceiling == knee.getCeiling()) return;
  knee.setCeiling(ceiling);
  restAfterJumps();
}

void GainComputer::setRatio(double ratio) {
  if (ratio == knee.getRatio()) return;
  knee.setRatio(ratio);
  restAfterJumps();
}

void GainComputer::scaleAudio(double k) {
  audioDelay.scale(k);
  holdDelay.scale(k);
}

void GainComputer::restartGain() {
  levelSmoother.reset(false);
  lastGain = 1.0;
  restAfterJumps();
}

bool GainComputer::handOverAudio(DelayRing& into, double keep) {
  if (releaseMode == Hold) return false;
  return DelayRing::mix(into, audioDelay, keep, lastGain, 0.0, 0.0);
}

bool GainComputer::remix(GainComputer& a, GainComputer& b, double p, double q, double r, double s) {
  if (a.releaseMode != b.releaseMode || a.holdDelay.size() != b.holdDelay.size()) return false;
  if (!DelayRing::mix(a.audioDelay, b.audioDelay, p, q, r, s)) return false;
  DelayRing::mix(a.holdDelay, b.holdDelay, p, q, r, s);
  const double ap = std::fabs(p), aq = std::fabs(q), ar = std::fabs(r), as = std::fabs(s);
  ExtremeWindow::mix(a.peakWindow, b.peakWindow, ap, aq, ar, as);
  Filter2& la = a.levelSmoother;
  Filter2& lb = b.levelSmoother;
  double* const va[] = {&la.x1, &la.x2, &la.y1, &la.y2};
  double* const vb[] = {&lb.x1, &lb.x2, &lb.y1, &lb.y2};
  for (int i = 0; i < 4; ++i) {
    const double u = *va[i], v = *vb[i];
    *va[i] = ap * u + aq * v;
    *vb[i] = ar * u + as * v;
  }
  const double least = a.lastGain < b.lastGain ? a.lastGain : b.lastGain;
  a.lastGain = least;
  b.lastGain = least;
  a.restAfterJumps();
  b.restAfterJumps();
  return true;
}

unsigned GainComputer::latency() const {
  return audioDelay.size() + (releaseMode == Hold ? holdDelay.size() : 0u);
}

void GainComputer::reset() {
  audioDelay.fill();
  holdDelay.fill();
  peakWindow.reset();
  gainWindow.reset();
  levelSmoother.reset(false);
  releaseSmoother.reset(true);
  lastGain = 1.0;
  restingPasses = 0;
}

void GainComputer::idleSample() {
  const double leaving = audioDelay.push(0.0);
  peakWindow.pushMax(0.0);
  if (releaseMode == Hold) {
    holdDelay.push(leaving);
    gainWindow.pushMin(1.0);
  }
}

bool GainComputer::settle() {
  const bool level = signalguard::settle(levelSmoother);
  const bool release = signalguard::settle(releaseSmoother);
  return level && release && signalguard::finite(lastGain);
}

#pragma once

#include "DelayRing.h"
#include "ExtremeWindow.h"
#include "Filter2.h"
#include "SoftKnee.h"

// Per-channel gain engine of the high-frequency and linked limiters. For each input sample
// it measures a smoothed peak level (0.63 ms sliding maximum, then a 3571 Hz smoother),
// turns it into a gain through the soft knee, smooths the gain by the release mode and
// returns the input delayed so that the gain lines up with it (0.1344 ms; 2 ms more in the
// hold mode). The owner multiplies the returned sample by the gain.
//
// Two variants: HighFrequency keeps ring contents across resizes, resizes the hold rings
// on every setReleaseMode and has idleSample; Linked clears rings on resize, resizes the
// hold rings only when the rate changes and does not follow gain rises below 0.01 in the
// hold mode. Both fill the hold rings when the hold mode is entered.
// Sizes follow ceil(fs x duration); the rings have no slots until setSampleRate and
// setReleaseMode. Changes while running (release mode, knee, the owner's input gain or
// stereo matrix) keep the delayed audio matched to its gain and leave no stale state or
// slope in the release smoother. Processing never allocates. Not thread-safe: the owner
// serialises.
class GainComputer {
public:
  enum Variant { HighFrequency, Linked };
  enum ReleaseMode { Instant = 0, Smoothed = 1, Hold = 2 };

  static constexpr double kLevelCornerHz = 3571.4285714285716;   // 25000/7
  static constexpr double kReleaseCornerHz = 115.66265060240964; // 9600/83
  static constexpr double kAudioDelaySeconds = 0.0001344;
  static constexpr double kPeakWindowSeconds = 0.00063;
  static constexpr double kHoldSeconds = 0.002;

  explicit GainComputer(Variant variant);

  void setSampleRate(double fs);
  void setReleaseMode(int mode, double fs);
  unsigned latency() const;
  void reset();

  inline double processSample(double x, double& gain);
  // processSample for n samples (n <= kBlockLimit): gains into gain[], the returned
  // samples into out[]. Stage by stage over the block, with the same results.
  void processBlock(const double* x, double* gain, double* out, unsigned n);
  // processBlock of two computers (a stereo pair), faster together.
  static void processPair(GainComputer& a, GainComputer& b, const double* xa, const double* xb,
                          double* gainA, double* gainB, double* outA, double* outB, unsigned n);
  static constexpr unsigned kBlockLimit = 512;
  // One sample of silence through every delay and window (HighFrequency variant).
  void idleSample();

  SoftKnee knee;

  // Knee changes while running. The gain may then jump in one sample; the release
  // smoother takes such a jump at rest (see restAfterJumps) instead of carrying it on
  // as a slope.
  void setCeiling(double ceiling);
  void setRatio(double ratio);
  // The delayed audio times k (the owner changed the gain of its input and takes the
  // new gain out again at the output).
  void scaleAudio(double k);
  // Back from idling (the owner used the input unlimited, a gain of 1): the level
  // detector starts from silence and the gain from 1.
  void restartGain();
  // The two channels' computers of a stereo pair change the signals they see from
  // (u, v) to (p u + q v, r u + s v): the delayed audio is mixed the same way, the
  // detectors take the bounds |p| u + |q| v and |r| u + |s| v and both gains start
  // from the smaller one. False (nothing changed) when the two are not in step.
  [[nodiscard]] static bool remix(GainComputer& a, GainComputer& b, double p, double q, double r,
                                  double s);
  // Hands the delayed audio over to a ring of the owner that runs in step with the audio
  // delay: into = keep x into + lastGain x audio, and the audio delay holds silence.
  // The owner then plays that ring instead (it stops limiting). False in the hold mode,
  // where the audio is not in one ring.
  [[nodiscard]] bool handOverAudio(DelayRing& into, double keep);

  int getReleaseMode() const { return releaseMode_; }
  double getLastGain() const { return lastGain_; }
  // Flushes tiny filter states; false when a state is no longer finite.
  [[nodiscard]] bool settle();

  // Slot count for a duration at a rate: ceil(fs x seconds).
  static unsigned slotsFor(double fs, double seconds);

private:
  template <unsigned K>
  static bool pairLevels(Filter2* level, GainComputer* const* c, double (*g)[kBlockLimit],
                         unsigned n);
  template <unsigned K>
  static bool steadyGroup(GainComputer* const* c, const double* const* x, double* const* gain,
                          double* const* out, unsigned n);
  template <unsigned K>
  static void processGroup(GainComputer* const* c, const double* const* x, double* const* gain,
                           double* const* out, unsigned n);
  static void holdPair(Filter2& fa, Filter2& fb, double& lastA, double& lastB, unsigned& restingA,
                       unsigned& restingB, unsigned& readsA, unsigned& readsB, bool linkedA,
                       bool linkedB, const double* leavingA, const double* leavingB,
                       const double* leastA, const double* leastB, double* gainA, double* gainB,
                       unsigned n);
  // The ring or window takes n slots (keeping its contents in the high-frequency variant);
  // one that cannot take them is released, so that the audio passes undelayed and the
  // window reports the newest level.
  void resize(DelayRing& ring, unsigned n);
  void resize(ExtremeWindow& window, unsigned n);
  // The release smoother rests at lastGain, and a fall it is told to follow in the next
  // sample (in the hold mode: the next holdDelay + 1 samples, as a jump reaches the
  // smoother only when its gain leaves the gain window) rests it on the new gain.
  void restAfterJumps();
  inline void passRelease(double v) {
    if (restingPasses_ > 0)
      releaseSmoother_.rest(v);
    else
      releaseSmoother_.passSample(v);
  }

  Variant variant_ = HighFrequency;
  Filter2 levelSmoother_;
  Filter2 releaseSmoother_;
  double lastGain_ = 1.0;
  int releaseMode_ = Instant;
  DelayRing audioDelay_{false};
  ExtremeWindow peakWindow_{ExtremeWindow::Maximum};
  DelayRing holdDelay_{false};
  ExtremeWindow gainWindow_{ExtremeWindow::Minimum};
  double holdRate_ = 0.0;
  unsigned restingPasses_ = 0;
  unsigned minimumReads_ = 0; // gain-window minima read in the last block
};

inline double GainComputer::processSample(double x, double& gain) {
  peakWindow_.pushMax(x < 0 ? -x : x);
  const double peak = peakWindow_.maximum();
  const double level = levelSmoother_.processSample(peak);
  const double g = knee.gain(level);
  const double d = audioDelay_.push(x);
  double out = g;
  double result = d;
  if (releaseMode_ == Smoothed) {
    if (lastGain_ > g)
      passRelease(g);
    else
      out = releaseSmoother_.processSample(g);
  } else if (releaseMode_ == Hold) {
    const double old = gainWindow_.pushMin(g);
    result = holdDelay_.push(d);
    if (old - lastGain_ <= 0) {
      passRelease(old);
      out = old;
    } else {
      double t = old;
      if (variant_ == Linked && old - lastGain_ < 0.01) t = lastGain_;
      const double least = gainWindow_.minimum();
      out = releaseSmoother_.processSample(least < t ? least : t);
    }
  }
  if (restingPasses_ > 0) --restingPasses_;
  lastGain_ = out;
  gain = out;
  return result;
}

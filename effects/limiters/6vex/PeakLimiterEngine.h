#pragma once

#include "DoublePair.h"
#include "ExtremeWindow.h"
#include "SignalGuard.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

// The stereo peak limiter: input gain, a detector per channel, one gain shared by both
// channels (the smallest of the mean average gain and the two peak gains) and the
// optional brickwall stage (0 off, 1 soft clip towards T, 2 hard clip at the clip level).
// Each detector: a 0.63 ms sliding peak, smoothed at 3571 Hz, followed by an envelope
// with instant attack and a 115.7 Hz release, and a mean-absolute detector (10 Hz) that
// estimates the peak of steady tones; each yields a gain towards the detector threshold
// T. Both detectors run in one lane pair (left in lane 0). No latency. Processing never
// allocates. Not thread-safe: the plug-in serialises.
class PeakLimiterEngine {
public:
  enum Brickwall { Off = 0, SoftClip = 1, HardClip = 2 };

  static constexpr double kPeakWindowSeconds = 0.00063;
  static constexpr double kPeakCornerHz = 3571.4285714285716;
  static constexpr double kReleaseCornerHz = 115.66265060240964;
  static constexpr double kAverageCornerHz = 10.0;
  static constexpr double kHalfPi = 1.5707963267948966;

  PeakLimiterEngine();

  // Sizes the windows (contents kept) and designs the smoothers for fs.
  void setSampleRate(double fs);
  void setThreshold(double thresholdGain);
  // Smoother states and envelopes cleared; the windows keep their contents.
  void clear();
  // Between blocks: flushes tiny states, clears the detectors if a state went bad.
  void settle();

  // One block of planar stereo (inputs and outputs may be the same arrays).
  template <typename Sample>
  void processBlock(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                    int32_t frames);

  // p(r) = 2r^4 - 11r^3 + 21r^2 - 16r + 5 for 1 <= r <= 2, flat at T beyond.
  static inline double softClip(double y, double t);

  double inputGain = 1.0;
  double clipLevel = 1.0;
  int brickwall = Off;

  unsigned windowSize() const { return windowL_.size(); }

private:
  static constexpr unsigned kChunk = 512;

  ExtremeWindow windowL_{ExtremeWindow::Maximum};
  ExtremeWindow windowR_{ExtremeWindow::Maximum};
  doublepair::Section peakSmoother_;
  doublepair::Section releaseSmoother_;
  doublepair::Section averageSmoother_;
  doublepair::Pair envelope_ = doublepair::both(0.0);
  double threshold_ = 1.0;
};

inline double PeakLimiterEngine::softClip(double y, double t) {
  const double a = y < 0 ? -y : y;
  if (t > a) return y;
  const double r = a / t;
  double v = t;
  if (!(r > 2.0)) v = t * ((((2.0 * r - 11.0) * r + 21.0) * r - 16.0) * r + 5.0);
  return y > 0 ? v : -v;
}

template <typename Sample>
void PeakLimiterEngine::processBlock(const Sample* inL, const Sample* inR, Sample* outL,
                                     Sample* outR, int32_t frames) {
  using namespace doublepair;
  // The guard never gives -0.0, so fabs is the magnitude x < 0 ? -x : x.
  double xL[kChunk], xR[kChunk], vL[kChunk], vR[kChunk], mL[kChunk], mR[kChunk];
  // The smoothers work on copies, so their states stay in registers.
  Section peak = peakSmoother_, release = releaseSmoother_, average = averageSmoother_;
  Pair env = envelope_;
  const Pair t = both(threshold_);
  const Pair one = both(1.0);
  const Pair halfPi = both(kHalfPi);
  const Pair gain = both(inputGain);
  const Pair tiny = both(signalguard::kTiny), huge = both(signalguard::kHuge);
  const bool plain = brickwall != SoftClip && brickwall != HardClip;
  while (frames > 0) {
    const unsigned c =
        frames < static_cast<int32_t>(kChunk) ? static_cast<unsigned>(frames) : kChunk;
    // The guard's common cases (in its range, or tiny) for both samples in one test.
    for (unsigned i = 0; i < c; ++i) {
      const Pair x = gain * make(static_cast<double>(inL[i]), static_cast<double>(inR[i]));
      Pair kept;
      if (keepOrZero(x, tiny, huge, kept)) {
        const Pair v = magnitude(kept);
        xL[i] = left(kept);
        xR[i] = right(kept);
        vL[i] = left(v);
        vR[i] = right(v);
      } else {
        xL[i] = signalguard::clean(left(x));
        xR[i] = signalguard::clean(right(x));
        vL[i] = std::fabs(xL[i]);
        vR[i] = std::fabs(xR[i]);
      }
    }
    ExtremeWindow::pushMaxBlockPair(windowL_, windowR_, vL, vR, mL, mR, c);
    // Both channels a pair. The recursive smoothers leave the processor time to spare,
    // which the gains fill; the divisions run only where a level is above T.
    for (unsigned i = 0; i < c; ++i) {
      const Pair p = peak.step(make(mL[i], mR[i]));
      // Instant attack: above the envelope the release smoother takes p as its output.
      env = selectGreater(p, env, p, release.output(p));
      release.advance(p, env);
      const Pair a = average.step(make(vL[i], vR[i])) * halfPi;
      if (anyGreater(env, t) || anyGreater(a, t)) {
        const Pair peakGain = selectGreater(env, t, t / env, one);
        const Pair averageGain = selectGreater(a, t, t / a, one);
        double g = (left(averageGain) + right(averageGain)) * 0.5;
        const double peakL = left(peakGain), peakR = right(peakGain);
        g = peakL < g ? peakL : g;
        g = peakR < g ? peakR : g;
        const Pair y = both(g) * make(xL[i], xR[i]);
        xL[i] = left(y);
        xR[i] = right(y);
      }
      // Otherwise every gain is 1 and the samples pass as they are (1 x x is x for the
      // guarded, finite samples).
      if (plain) {
        outL[i] = static_cast<Sample>(xL[i]);
        outR[i] = static_cast<Sample>(xR[i]);
      }
    }
    if (brickwall == SoftClip) {
      for (unsigned i = 0; i < c; ++i) {
        xL[i] = softClip(xL[i], threshold_);
        xR[i] = softClip(xR[i], threshold_);
      }
    } else if (brickwall == HardClip) {
      for (unsigned i = 0; i < c; ++i) {
        for (double* y : {&xL[i], &xR[i]})
          if ((*y < 0 ? -*y : *y) > clipLevel) *y = *y > 0 ? clipLevel : -clipLevel;
      }
    }
    if (!plain) {
      for (unsigned i = 0; i < c; ++i) {
        outL[i] = static_cast<Sample>(xL[i]);
        outR[i] = static_cast<Sample>(xR[i]);
      }
    }
    inL += c;
    inR += c;
    outL += c;
    outR += c;
    frames -= static_cast<int32_t>(c);
  }
  peakSmoother_ = peak;
  releaseSmoother_ = release;
  averageSmoother_ = average;
  envelope_ = env;
}

#pragma once

#include "DoublePair.h"
#include "ExtremeWindow.h"
#include "SignalGuard.h"

#include <cmath>
#include <cstdint>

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

  // One block of planar stereo (inputs and outputs may be the same arrays); float and
  // double samples.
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

  template <typename Sample>
  using Kernel = void (*)(PeakLimiterEngine&, const Sample*, const Sample*, Sample*, Sample*,
                          int32_t);
  // The block's work, compiled once for each vector width the machine may run.
  // The chunks of a block: the guard, the windows, smoothed(maxima, levels, count) (which
  // returns frame(i, envelope, average) for each frame of the chunk), the gains and the
  // brickwall.
  template <typename Sample, typename Smoothed>
  inline void chunks(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                     int32_t frames, Smoothed&& smoothed);
  template <typename Sample>
  inline void processChunks(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                            int32_t frames);
  // processChunks with the smoothers' lanes packed (see packed::recursions).
  template <typename Sample>
  inline void processPacked(const Sample* inL, const Sample* inR, Sample* outL, Sample* outR,
                            int32_t frames);
  // Whether the release smoother's input history is the peak smoother's output history and
  // the envelope its last output, as processing leaves them (the packed form relies on it).
  bool packable() const;
  template <typename Sample>
  static Kernel<Sample> kernelForMachine();
  template <typename Sample>
  static void processPortable(PeakLimiterEngine& e, const Sample* inL, const Sample* inR,
                              Sample* outL, Sample* outR, int32_t frames);
  template <typename Sample>
  static void processAvx(PeakLimiterEngine& e, const Sample* inL, const Sample* inR, Sample* outL,
                         Sample* outR, int32_t frames);
  template <typename Sample>
  static void processAvx512(PeakLimiterEngine& e, const Sample* inL, const Sample* inR,
                            Sample* outL, Sample* outR, int32_t frames);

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

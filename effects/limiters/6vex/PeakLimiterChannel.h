#pragma once

#include "ExtremeWindow.h"
#include "Filter2.h"

// One channel of the zero-latency peak limiter: a 0.63 ms sliding peak, smoothed at
// 3571 Hz, followed by an envelope with instant attack and a 115.7 Hz release, and a
// mean-absolute detector (10 Hz) that estimates the peak of steady tones. Each sample
// yields two gains towards the threshold T; the engine combines them over both channels.
// Processing never allocates. Not thread-safe: the owner serialises.
class PeakLimiterChannel {
public:
  static constexpr double kPeakWindowSeconds = 0.00063;
  static constexpr double kPeakCornerHz = 3571.4285714285716;
  static constexpr double kReleaseCornerHz = 115.66265060240964;
  static constexpr double kAverageCornerHz = 10.0;
  static constexpr double kHalfPi = 1.5707963267948966;

  PeakLimiterChannel();

  // Sizes the window (contents kept) and designs the smoothers for fs.
  void setSampleRate(double fs);
  // Smoother states and envelope cleared; the window keeps its contents.
  void clear();
  // Flushes tiny states; false when a state is no longer finite.
  bool settle();

  inline void processSample(double x, double& peakGain, double& averageGain) {
    const double v = x < 0 ? -x : x;
    window.pushMax(v);
    const double m = window.maximum();
    const double p = peakSmoother.processSample(m);
    if (p > envelope) {
      releaseSmoother.passSample(p);
      envelope = p;
    } else {
      envelope = releaseSmoother.processSample(p);
    }
    peakGain = envelope > threshold ? threshold / envelope : 1.0;
    const double a = averageSmoother.processSample(v) * kHalfPi;
    averageGain = a > threshold ? threshold / a : 1.0;
  }

  double threshold = 1.0;

  unsigned windowSize() const { return window.size(); }

private:
  ExtremeWindow window{ExtremeWindow::Maximum};
  Filter2 peakSmoother;
  Filter2 releaseSmoother;
  Filter2 averageSmoother;
  double envelope = 0.0;
};

#pragma once

#include "DelayRing.h"
#include "Filter1.h"
#include "GainComputer.h"

// One channel of the linked limiter: a gain computer on the whole signal or, with hf set,
// on the band above an 11025 Hz first-order crossover (the low band then goes through a
// delay matched to the computer's latency and comes back as low / g, so that the engine's
// multiplication by the gain scales mostly the high band). The ceiling is the threshold,
// or 24 dB under it with hf. Processing never allocates. Not thread-safe.
class SplitLimiterChannel {
public:
  static constexpr double kCrossoverHz = 11025.0;
  static constexpr double kHfOffset = 0.06309573444801933; // 10^-1.2

  SplitLimiterChannel();

  void setThreshold(double t);
  void setHf(bool on);
  void setSampleRate(double fs);
  void setReleaseMode(int mode, double fs);
  void setKneeRatio(double ratio) { computer_.setRatio(ratio); }
  // The delayed audio and the splitter states times k (an input gain change that the
  // output takes out again).
  void scaleAudio(double k);
  void reset();
  [[nodiscard]] bool settle();

  unsigned latency() const { return computer_.latency(); }
  double ceiling() const { return computer_.knee.getCeiling(); }
  bool isHf() const { return hf_; }

  inline double processSample(double x, double& gain) {
    if (!hf_) return computer_.processSample(x, gain);
    const double h = highSplit_.processSample(x);
    double g = 1.0;
    const double dh = computer_.processSample(h, g);
    const double l = lowSplit_.processSample(x);
    const double dl = lowDelay_.push(l);
    gain = g;
    return g != 0 ? dl / g + dh : 0.0;
  }

  // processSample for n samples (n <= GainComputer::kBlockLimit); x and out differ.
  void processBlock(const double* x, double* gain, double* out, unsigned n);
  // processBlock of a stereo pair of channels, faster together.
  static void processPair(SplitLimiterChannel& a, SplitLimiterChannel& b, const double* xa,
                          const double* xb, double* gainA, double* gainB, double* outA,
                          double* outB, unsigned n);

private:
  GainComputer computer_{GainComputer::Linked};
  DelayRing lowDelay_{false};
  Filter1 lowSplit_;
  Filter1 highSplit_;
  bool hf_ = false;
  double threshold_ = 1.0;
};

#pragma once

#include "DelayRing.h"
#include "Filter1.h"
#include "GainComputer.h"

// One channel of the linked limiter: a gain computer on the whole signal or, with hf set,
// on the band above an 11025 Hz first-order crossover (the low band then goes through a
// delay matched to the computer's latency and is handed back apart, so that the engine
// applies its smoothed gain to the high band only and adds the low band at unity). The
// ceiling is the threshold, or 24 dB under it with hf. Processing never allocates. Not
// thread-safe.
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

  // The delayed audio to be scaled by the gain (with hf its high band); low is the delayed
  // low band with hf, else 0.
  inline double processSample(double x, double& gain, double& low) {
    if (!hf_) {
      low = 0.0;
      return computer_.processSample(x, gain);
    }
    const double h = highSplit_.processSample(x);
    const double dh = computer_.processSample(h, gain);
    low = lowDelay_.push(lowSplit_.processSample(x));
    return dh;
  }

  // processSample for n samples (n <= GainComputer::kBlockLimit); x and out differ. low
  // is written with hf only.
  void processBlock(const double* x, double* gain, double* out, double* low, unsigned n);
  // processBlock of a stereo pair of channels, faster together.
  static void processPair(SplitLimiterChannel& a, SplitLimiterChannel& b, const double* xa,
                          const double* xb, double* gainA, double* gainB, double* outA,
                          double* outB, double* lowA, double* lowB, unsigned n);

private:
  GainComputer computer_{GainComputer::Linked};
  DelayRing lowDelay_{false};
  Filter1 lowSplit_;
  Filter1 highSplit_;
  bool hf_ = false;
  double threshold_ = 1.0;
};

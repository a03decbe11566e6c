#pragma once

#include "DelayRing.h"
#include "Filter1.h"
#include "GainComputer.h"

// One band-split channel of the high-frequency limiter: a first-order complementary
// crossover, a gain computer on the high band and a delay on the low band that matches
// the computer's latency. processLimited answers (low / g + high) so that the engine's
// multiplication by g scales the high band only; processUnlimited passes the input (or,
// with listen on, its high band) with the same delay. Processing never allocates.
// Not thread-safe: the owner serialises.
class HfBandChannel {
public:
  HfBandChannel();

  // Computer sized and designed for fs, splitters designed at the crossover for fs, the
  // low delay matched to the latency; nothing is cleared.
  void setSampleRate(double fs, int releaseMode);
  void setCrossover(double hz, double fs);
  void setReleaseMode(int mode, double fs);
  // Computer reset, low delay filled, splitter states zeroed.
  void reset();
  // Between blocks: flushes tiny states, resets the channel if a state went bad.
  void settle();

  // Stereo mode changes keep the delayed audio whole. stopLimiting moves the delayed
  // high band, with the gain it was to get, into the low delay, which then holds just
  // what the channel is to play (as when unlimited). startLimiting starts the gain from
  // 1 and the detector from silence. remix changes two channels, both holding what they
  // are to play, from inputs (u, v) to (p u + q v, r u + s v).
  void stopLimiting();
  void startLimiting();
  static void remix(HfBandChannel& a, HfBandChannel& b, double p, double q, double r, double s);

  unsigned latency() const { return computer.latency(); }
  double getCrossover() const { return crossover_; }

  inline double processLimited(double x, double& gain) {
    const double h = highSplit_.processSample(x);
    double g = 1.0;
    const double dh = computer.processSample(h, g);
    const double l = lowSplit_.processSample(x);
    const double dl = lowDelay_.push(l);
    gain = g;
    if (listen) return dh;
    return g != 0 ? dl / g + dh : 0.0;
  }

  inline double processUnlimited(double x) {
    const double h = highSplit_.processSample(x);
    lowSplit_.processSample(x);
    computer.idleSample();
    return lowDelay_.push(listen ? h : x);
  }

  GainComputer computer{GainComputer::HighFrequency};
  bool listen = false;

private:
  DelayRing lowDelay_{false};
  Filter1 lowSplit_;
  Filter1 highSplit_;
  double crossover_ = 11025.0;
};

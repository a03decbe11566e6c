#pragma once

#include "DelayRing.h"
#include "Filter1.h"
#include "Filter2.h"
#include "SoftKnee.h"

// One channel of the RMS limiter: the mean square of a two-stage high-passed side chain,
// averaged with the attack time, bent through a soft knee towards the squared threshold,
// turned into an amplitude gain and, unless the release is off, smoothed on its way up
// with the release time. The audio can go through a 10 ms delay (lookahead) so that the
// gain acts before the sound that caused it. Processing never allocates. Not thread-safe.
class RmsLimiterChannel {
public:
  static constexpr double kDelaySeconds = 0.01;
  static constexpr double kLevelFloor = 0.001;

  RmsLimiterChannel();

  // Power gain k to amplitude gain, close to sqrt(k) on 0.1 .. 0.97.
  static inline double rmsGainFromPower(double k);

  void setTimes(double attackSeconds, double releaseSeconds, bool releaseIsOff, double fs);
  void setSideChain(double fcHz, double fs);
  void setThreshold(double t) { knee.setCeiling(t * t); }
  // Filter states cleared, gain at rest (1); the delay is filled with silence.
  void reset();
  [[nodiscard]] bool settle();

  unsigned delaySize() const { return delay_.size(); }
  // The input gain changed by factor: the delayed audio is brought to the new gain too,
  // so the gain computed for the new level never meets audio at the old one.
  void rescaleDelay(double factor) { delay_.scale(factor); }

  inline double processSample(double x, double& gain) {
    const double d = delay_.push(x);
    const double s = sideChain_[1].processSample(sideChain_[0].processSample(x));
    const double e = attack_.processSample(s * s);
    double g = 1.0;
    if (!(e < kLevelFloor)) g = rmsGainFromPower(knee.shape(e) / e);
    if (releaseOff_) {
      gain = g;
    } else {
      if (smoothedGain_ > g) {
        release_.passSample(g);
        smoothedGain_ = g;
      } else {
        smoothedGain_ = release_.processSample(g);
      }
      gain = smoothedGain_;
    }
    return lookahead ? d : x;
  }

  SoftKnee knee;
  bool lookahead = false;

private:
  Filter1 attack_;
  Filter1 release_;
  Filter2 sideChain_[2];
  bool releaseOff_ = true;
  double smoothedGain_ = 1.0;
  DelayRing delay_{false};
};

inline double RmsLimiterChannel::rmsGainFromPower(double k) {
  if (k < 0) return 0.0;
  if (k > 0.974106950807884) return (k + 1.0) * 0.5;
  return 6.742410086541396e-14 +
         k * (5.9793989424473 +
              k * (-48.18872915454141 +
                   k * (287.6156620123845 +
                        k * (-1118.101387810498 +
                             k * (2880.616778215739 +
                                  k * (-4962.483215597266 +
                                       k * (5650.982334872648 +
                                            k * (-4080.324204548152 +
                                                 k * (1691.15315404795 +
                                                      k * -306.2497909807103)))))))));
}

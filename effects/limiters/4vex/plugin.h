#pragma once

#include "LimiterShell.h"
#include "LinkedLimiterEngine.h"

struct FourVexParams {
  enum { kGain, kRelease, kMode, kMakeup, kNumParams };
};

// The 4vex linked limiter: stereo, towards -0.3 dBFS, parameters "Gain", "Release",
// "Mode" and "Makeup". One lock serialises the engine part of parameter changes, whole
// processing blocks and the reset in resume; the engine part of setSampleRate runs
// without it (hosts set the rate while suspended). A "Release" change that changes the
// delay is reported to the host (initial delay, then the io-changed request).
class plugin : public LimiterShell<plugin, FourVexParams, LinkedLimiterEngine> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  void setSampleRate(float rate) override;
  void resume() override;

private:
  // The rate-dependent part of the engine: sizes, splitters, link smoothers.
  void configureRate();

  // Latency changes are reported only outside construction and rate changes.
  bool reportLatency_ = false;
};

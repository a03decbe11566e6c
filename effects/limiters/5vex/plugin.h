#pragma once

#include "LimiterShell.h"
#include "RmsLimiterEngine.h"

struct FiveVexParams {
  enum { kGain, kThreshold, kAttack, kRelease, kSideChain, kDryMix, kLookahead, kNumParams };
};

// The 5vex RMS limiter: stereo, parameters "Gain", "Thresh.", "Attack", "Release",
// "Sidechn.", "DryMix" and "Lookahd."; with lookahead on the latency is ceil(fs x 10 ms).
// One lock serialises the engine part of parameter changes, whole processing blocks and
// the reset in resume. A parameter change that changes the delay is reported to the host
// (initial delay, then the io-changed request).
class plugin : public LimiterShell<plugin, FiveVexParams, RmsLimiterEngine> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  void getParameterDisplay(int32 index, char* text) override;
  void setSampleRate(float rate) override;
  void resume() override;

private:
  int32 currentLatency() const;

  // Latency changes are reported only outside construction and rate changes.
  bool reportLatency_ = false;
};

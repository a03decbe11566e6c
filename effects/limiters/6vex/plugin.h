#pragma once

#include "LimiterShell.h"
#include "PeakLimiterEngine.h"

struct SixVexParams {
  enum { kGain, kThreshold, kBrickwall, kNumParams };
};

// The 6vex peak limiter: stereo, no latency, parameters "Gain", "Threshold" and
// "Brickwall". One lock serialises the engine part of parameter changes, whole
// processing blocks and the clearing in resume; setSampleRate takes no lock (hosts set
// the rate while suspended).
class plugin : public LimiterShell<plugin, SixVexParams, PeakLimiterEngine> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  void setSampleRate(float rate) override;
  void resume() override;
};

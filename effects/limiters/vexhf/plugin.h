#pragma once

#include "EffectShell.h"
#include "HfLimiterEngine.h"
#include "QxmParam.h"

#include <atomic>

struct VexHfParams {
  enum { kThreshold, kMode, kCrossover, kListen, kRelease, kNumParams };
};

// The vexhf high-frequency limiter: stereo, latency ceil(fs x 0.1344 ms), parameters
// "Thresh.", "Mode", "Crossovr", "Listen" and "Release". It takes no lock: while the host
// processes (between resume and suspend) parameter changes only mark the parameter and
// are applied at the start of the next block on the processing thread; otherwise they
// are applied at once.
class plugin : public ParamShell<plugin, QxmParam, VexHfParams, ParamTexts::Sized> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  void setSampleRate(float rate) override;
  void resume() override;
  void suspend() override;
  bool canParameterBeAutomated(int32 /*index*/) override { return true; }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }

  // Applies every parameter whose change flag for the processing side is set.
  void applyParameters();

private:
  friend EffectShell<plugin>;
  void applyParameter(int32 index);
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  HfLimiterEngine engine_;
  double rate_ = 44100.0;
  int releaseMode_ = 0;
  std::atomic<bool> processing_{false};
};

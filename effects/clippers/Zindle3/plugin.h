#pragma once

#include "EffectShell.h"
#include "OversamplingClipEngine.h"
#include "PluginLock.h"
#include "QxmParam.h"

struct Zindle3Params {
  enum { kGain, kThreshold, kShape, kHardclip, kOversamplingMode, kNumParams };
};

// Zindle3: stereo soft clipper at four times the host rate, in "Signal" mode (the
// oversampled signal is shaped) or "GR" mode (the knee's gain is measured oversampled and
// applied to the delayed input), followed by a hard clip at a selectable level. Reports
// the latency of its current mode (228 or 256 samples) and tells the host when it
// changes. Parameter updates of the engine and each processing block hold the
// instance's lock; resume does not. The sample rate is stored but not used.
class plugin : public ParamShell<plugin, QxmParam, Zindle3Params, ParamTexts::OlderClearOutside> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  void setSampleRate(float rate) override;
  void resume() override;

  bool canParameterBeAutomated(int32 /*index*/) override { return true; }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }

private:
  friend EffectShell<plugin>;
  void updateLevels();
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  OversamplingClipEngine engine_;
  PluginLock lock_;
  double hostSampleRate_ = 44100.0;
};

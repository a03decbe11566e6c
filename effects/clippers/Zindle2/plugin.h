#pragma once

#include "EffectShell.h"
#include "ClipStereoPair.h"
#include "PluginLock.h"
#include "QxmParam.h"

struct Zindle2Params {
  enum { kGain, kClip, kOversample, kShape, kStereoMode, kNumParams };
};

// Zindle2: stereo clipper that lowers the gain around every over-threshold peak with a
// smooth window found at the four-times rate, in left/right or mid/side, linked or not.
// Latency 257 samples, 399 with oversampling. Parameter updates of the engine and each
// processing block hold the instance's lock; resume does not. The sample rate is stored
// but not used.
class plugin : public ParamShell<plugin, QxmParam, Zindle2Params, ParamTexts::OlderClearOutside> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  void setSampleRate(float rate) override;
  void resume() override;

private:
  friend EffectShell<plugin>;
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  ClipStereoPair pair_;
  PluginLock lock_;
  double hostSampleRate_ = 44100.0;
  char programName_[32] = "Default"; // kept, though program-name requests get the base's answer
};

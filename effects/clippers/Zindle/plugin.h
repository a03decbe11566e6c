#pragma once

#include "EffectShell.h"
#include "OversampledClipper.h"
#include "PluginLock.h"
#include "PolyClipper.h"
#include "QxmParam.h"

struct ZindleParams {
  enum { kGain, kClip, kMode, kNumParams };
};

// Zindle: stereo clipper working on mid and side. Engine A clips a reconstructed quartic
// per sample (2 samples of latency), engine B hard-clips at sixteen times the rate
// (3 samples). Parameter updates of the engines and each processing block hold the
// instance's lock; resume does not. The sample rate is stored but not used.
class plugin : public ParamShell<plugin, QxmParam, ZindleParams, ParamTexts::OlderClearOutside> {
public:
  explicit plugin(HostCallback callback);

  void setParameter(int32 index, float value) override;
  void setSampleRate(float rate) override;
  void resume() override;

private:
  friend EffectShell<plugin>;
  void stereoStep(double left, double right, double& outLeft, double& outRight);
  void setClipThreshold(double t);
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  PolyClipper polyMid_;
  PolyClipper polySide_;
  OversampledClipper overMid_;
  OversampledClipper overSide_;
  int mode_ = 0;
  PluginLock lock_;
  double hostSampleRate_ = 44100.0;
  double clipThreshold_ = 1.0;
  char programName_[32] = "Default"; // kept, though program-name requests get the base's answer
};

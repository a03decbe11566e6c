#pragma once

#include "AudioEffectX.h"
#include "OversamplingClipEngine.h"
#include "PluginLock.h"
#include "QxmParam.h"

// Zindle3: stereo soft clipper at four times the host rate, in "Signal" mode (the
// oversampled signal is shaped) or "GR" mode (the knee's gain is measured oversampled and
// applied to the delayed input), followed by a hard clip at a selectable level. Reports
// the latency of its current mode (228 or 256 samples) and tells the host when it
// changes. Parameter updates of the engine and each processing block hold the
// instance's lock; resume does not. The sample rate is stored but not used.
class plugin : public AudioEffectX {
public:
  explicit plugin(HostCallback callback);
  ~plugin() override;

  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  void getParameterName(int32 index, char* text) override;
  void getParameterLabel(int32 index, char* text) override;
  void getParameterDisplay(int32 index, char* text) override;
  void setSampleRate(float rate) override;
  void resume() override;
  void processReplacing(float** inputs, float** outputs, int32 sampleFrames) override;
  void processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) override;

  bool getEffectName(char* name) override;
  bool getProductString(char* text) override;
  bool getVendorString(char* text) override;
  int32 getVendorVersion() override { return 100; }
  bool canParameterBeAutomated(int32 /*index*/) override { return true; }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }

  enum { kGain, kThreshold, kShape, kHardclip, kOversamplingMode, kNumParams };

private:
  void updateLevels();
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  OversamplingClipEngine engine;
  QxmParam* params[kNumParams] = {};
  PluginLock lock;
  double hostSampleRate = 44100.0;
};

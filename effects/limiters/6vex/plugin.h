#pragma once

#include "AudioEffectX.h"
#include "PeakLimiterEngine.h"
#include "PluginLock.h"
#include "QxmParam.h"

// The 6vex peak limiter: stereo, no latency, parameters "Gain", "Threshold" and
// "Brickwall". One lock serialises the engine part of parameter changes, whole
// processing blocks and the clearing in resume; setSampleRate takes no lock (hosts set
// the rate while suspended).
class plugin : public AudioEffectX {
public:
  enum { kGain, kThreshold, kBrickwall, kNumParams };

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

private:
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  QxmParam* params[kNumParams] = {};
  PeakLimiterEngine engine;
  PluginLock lock;
  double rate = 44100.0;
};

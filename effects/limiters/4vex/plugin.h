#pragma once

#include "AudioEffectX.h"
#include "LinkedLimiterEngine.h"
#include "PluginLock.h"
#include "QxmParam.h"

// The 4vex linked limiter: stereo, towards -0.3 dBFS, parameters "Gain", "Release",
// "Mode" and "Makeup". One lock serialises the engine part of parameter changes, whole
// processing blocks and the reset in resume; the engine part of setSampleRate runs
// without it (hosts set the rate while suspended). A "Release" change that changes the
// delay is reported to the host (initial delay, then the io-changed request).
class plugin : public AudioEffectX {
public:
  enum { kGain, kRelease, kMode, kMakeup, kNumParams };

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
  // The rate-dependent part of the engine: sizes, splitters, link smoothers.
  void configureRate();
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  QxmParam* params[kNumParams] = {};
  LinkedLimiterEngine engine;
  PluginLock lock;
  double rate = 44100.0;
  // Latency changes are reported only outside construction and rate changes.
  bool reportLatency = false;
};

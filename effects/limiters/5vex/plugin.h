#pragma once

#include "AudioEffectX.h"
#include "PluginLock.h"
#include "QxmParam.h"
#include "RmsLimiterEngine.h"

// The 5vex RMS limiter: stereo, parameters "Gain", "Thresh.", "Attack", "Release",
// "Sidechn.", "DryMix" and "Lookahd."; with lookahead on the latency is ceil(fs x 10 ms).
// One lock serialises the engine part of parameter changes, whole processing blocks and
// the reset in resume. A parameter change that changes the delay is reported to the host
// (initial delay, then the io-changed request).
class plugin : public AudioEffectX {
public:
  enum { kGain, kThreshold, kAttack, kRelease, kSideChain, kDryMix, kLookahead, kNumParams };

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
  int32 currentLatency() const;
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  QxmParam* params[kNumParams] = {};
  RmsLimiterEngine engine;
  PluginLock lock;
  double rate = 44100.0;
  // Latency changes are reported only outside construction and rate changes.
  bool reportLatency = false;
};

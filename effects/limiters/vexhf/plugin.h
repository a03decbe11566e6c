#pragma once

#include "AudioEffectX.h"
#include "HfLimiterEngine.h"
#include "QxmParam.h"

#include <atomic>

// The vexhf high-frequency limiter: stereo, latency ceil(fs x 0.1344 ms), parameters
// "Thresh.", "Mode", "Crossovr", "Listen" and "Release". It takes no lock: while the host
// processes (between resume and suspend) parameter changes only mark the parameter and
// are applied at the start of the next block on the processing thread; otherwise they
// are applied at once.
class plugin : public AudioEffectX {
public:
  enum { kThreshold, kMode, kCrossover, kListen, kRelease, kNumParams };

  explicit plugin(HostCallback callback);
  ~plugin() override;

  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  void getParameterName(int32 index, char* text) override;
  void getParameterLabel(int32 index, char* text) override;
  void getParameterDisplay(int32 index, char* text) override;
  void setSampleRate(float rate) override;
  void resume() override;
  void suspend() override;
  void processReplacing(float** inputs, float** outputs, int32 sampleFrames) override;
  void processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) override;
  bool getEffectName(char* name) override;
  bool getProductString(char* text) override;
  bool getVendorString(char* text) override;
  int32 getVendorVersion() override { return 1000; }
  bool canParameterBeAutomated(int32 /*index*/) override { return true; }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }

  // Applies every parameter whose change flag for the processing side is set.
  void applyParameters();

private:
  void applyParameter(int32 index);
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  QxmParam* params[kNumParams] = {};
  HfLimiterEngine engine;
  double rate = 44100.0;
  int releaseMode = 0;
  std::atomic<bool> processing{false};
};

#pragma once

#include "AudioEffectX.h"
#include "ClipStereoPair.h"
#include "PluginLock.h"
#include "QxmParam.h"

// Zindle2: stereo clipper that lowers the gain around every over-threshold peak with a
// smooth window found at the four-times rate, in left/right or mid/side, linked or not.
// Latency 257 samples, 399 with oversampling. Parameter updates of the engine and each
// processing block hold the instance's lock; resume does not. The sample rate is stored
// but not used.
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

  enum { kGain, kClip, kOversample, kShape, kStereoMode, kNumParams };

private:
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  ClipStereoPair pair;
  QxmParam* params[kNumParams] = {};
  PluginLock lock;
  double hostSampleRate = 44100.0;
  char programName[32] = "Default"; // kept, though program-name requests get the base's answer
};

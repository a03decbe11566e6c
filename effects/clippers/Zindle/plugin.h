#pragma once

#include "AudioEffectX.h"
#include "OversampledClipper.h"
#include "PluginLock.h"
#include "PolyClipper.h"
#include "QxmParam.h"

// Zindle: stereo clipper working on mid and side. Engine A clips a reconstructed quartic
// per sample (2 samples of latency), engine B hard-clips at sixteen times the rate
// (3 samples). Parameter updates of the engines and each processing block hold the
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

  enum { kGain, kClip, kMode, kNumParams };

private:
  void stereoStep(double left, double right, double& outLeft, double& outRight);
  void setClipThreshold(double t);
  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  PolyClipper polyMid;
  PolyClipper polySide;
  OversampledClipper overMid;
  OversampledClipper overSide;
  int mode = 0;
  QxmParam* params[kNumParams] = {};
  PluginLock lock;
  double hostSampleRate = 44100.0;
  double clipThreshold = 1.0;
  char programName[32] = "Default"; // kept, though program-name requests get the base's answer
};

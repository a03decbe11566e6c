#pragma once

#include "AudioEffectX.h"

// One preset of the monitored delay.
struct LisquantProgram {
  enum { kNameSize = 24 };
  float delay = 0.5f;
  float feedBack = 0.5f;
  float volume = 0.75f;
  char name[kNameSize] = "Init";
};

// The small delay effect the monitor wraps: three parameters (Delay, FeedBack, Volume),
// two programs, one input and one output. It owns a one-second delay line at 44.1 kHz,
// but its processing passes only the first sample of a block through. Parameter values
// outside 0..1 (and NaN) are brought into 0..1 before use. Called on the host's threads
// as any effect; takes no lock.
class LisquantParent : public AudioEffectX {
public:
  enum { kNumPrograms = 2, kNumParams = 3, kDelayLineLength = 44100 };

  explicit LisquantParent(HostCallback callback);
  ~LisquantParent() override;

  void suspend() override;
  void processReplacing(float** inputs, float** outputs, int32 sampleFrames) override;
  void processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) override;
  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  void setProgram(int32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(int32 index, char* label) override;
  void getParameterDisplay(int32 index, char* text) override;
  void getParameterName(int32 index, char* text) override;
  void process(float** inputs, float** outputs, int32 sampleFrames) override;
  float getVu() override;

  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  int32 getVendorVersion() override { return 1000; }
  QxmPlugCategory getPlugCategory() override { return kPlugCategUnknown; }

  void setDelay(float value);
  int32 delayInSamples() const { return delaySamples; }
  // False when the name does not fit the program's 24-byte field (it is then refused).
  bool programNameFits(const char* name) const;

protected:
  LisquantProgram* programs;
  float* delayLine;
  int32 delayLineLength;
  float delayValue;
  float feedBack;
  float volume;
  int32 delaySamples;
  float vu;
};

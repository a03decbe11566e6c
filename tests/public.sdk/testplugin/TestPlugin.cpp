// A small stereo gain plug-in for the interface tests. It tells the host about its close
// and its destruction through vendor-specific host calls, so a test can count them.
#include "AudioEffectX.h"

#include <cstring>

namespace {

constexpr int32 kClosedCall = QXM_FOURCC('c', 'l', 'o', 's');
constexpr int32 kDestroyedCall = QXM_FOURCC('d', 't', 'o', 'r');

class plugin : public AudioEffectX {
public:
  // The base gets 2 programs and 1 parameter. The program count has to agree with the size of
  // programNames, because currentProgram indexes that array unchecked.
  explicit plugin(HostCallback cb) : AudioEffectX(cb, 2, 1) {
    setUniqueID(QXM_FOURCC('T', 's', 'P', 'l'));
    setNumInputs(2);
    setNumOutputs(2);
    canDoubleReplacing();
    setInitialDelay(7);
    std::strcpy(programNames[0], "Unity");
    std::strcpy(programNames[1], "Half");
  }
  // The base part of the object is still alive while this body runs, so the host can still be
  // called from here.
  ~plugin() override { hostVendorSpecific(kDestroyedCall, 0, nullptr, 0); }

  void close() override { hostVendorSpecific(kClosedCall, 0, nullptr, 0); }
  void setProgram(int32 program) override {
    AudioEffect::setProgram(program);
    // Choosing a program overwrites the gain, so a value set earlier through setParameter() is
    // lost, even when the same program is chosen again.
    gain = program == 0 ? 1.0f : 0.5f;
  }
  void setProgramName(char* name) override {
    // strncpy leaves no terminator when the name has 24 characters or more. The next line
    // therefore always writes one into the last of the 25 bytes.
    std::strncpy(programNames[currentProgram], name, 24);
    programNames[currentProgram][24] = 0;
  }
  void getProgramName(char* name) override { std::strcpy(name, programNames[currentProgram]); }
  void setParameter(int32 index, float value) override {
    // Other indexes are ignored, and the value is stored as given, without clamping to 0..1.
    if (index == 0) gain = value;
  }
  float getParameter(int32 index) override { return index == 0 ? gain : 0.0f; }
  void getParameterName(int32 index, char* text) override {
    std::strcpy(text, index == 0 ? "Gain" : "");
  }
  void getParameterLabel(int32 index, char* text) override {
    std::strcpy(text, index == 0 ? "dB" : "");
  }
  void getParameterDisplay(int32 index, char* text) override {
    if (index == 0)
      dB2string(gain, text, 8);
    else
      text[0] = 0;
  }
  bool getEffectName(char* name) override {
    std::strcpy(name, "Test Gain");
    return true;
  }
  bool getVendorString(char* text) override {
    std::strcpy(text, "Test Vendor");
    return true;
  }
  bool getProductString(char* text) override {
    std::strcpy(text, "Test Product");
    return true;
  }
  int32 getVendorVersion() override { return 1000; }

  void processReplacing(float** inputs, float** outputs, int32 frames) override {
    // The channel count is fixed at the 2 inputs and outputs set in the constructor. With zero
    // frames no sample is touched.
    for (int32 c = 0; c < 2; c++)
      for (int32 i = 0; i < frames; i++) outputs[c][i] = inputs[c][i] * gain;
  }
  void processDoubleReplacing(double** inputs, double** outputs, int32 frames) override {
    for (int32 c = 0; c < 2; c++)
      for (int32 i = 0; i < frames; i++) outputs[c][i] = inputs[c][i] * static_cast<double>(gain);
  }

private:
  float gain = 1.0f;
  char programNames[2][25] = {};
};

} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

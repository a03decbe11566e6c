#pragma once

#include "EffectShell.h"
#include "PluginText.h"
#include "QxmParam.h"
#include "VicinorEffect.h"

#include <atomic>
#include <vector>

// The distance effect plug-in: 13 parameters, 16 factory programs edited in place, stereo
// in and out, 32- and 64-bit processing, vendor-specific text conversion requests.
//
// Threads: the host may call setParameter from another thread while processing runs.
// Every parameter's latest normalised value and its "changed for processing" and
// "changed for the editor" flags are atomics; the processing call applies the pending
// values to its own parameter copies and the engine at the start of each block, so a
// change during processing is never torn. Host-side reads build their answer from the
// parameter's fixed description and the latest value. Everything else follows the host's
// usual discipline (no call concurrent with processing). No lock.
class plugin : public EffectShell<plugin> {
public:
  static constexpr int kNumPrograms = 16;
  static constexpr int kNumParams = 13;
  static constexpr int kProgramNameSize = plugintext::kProgramNameLength + 1;

  enum Param {
    kMode,
    kDistGain,
    kRefDist,
    kFineTune,
    kDelay,
    kGain,
    kAir,
    kWidth,
    kVicinity,
    kReflect,
    kModShape,
    kModSpeed,
    kModDepth
  };

  explicit plugin(HostCallback callback);
  ~plugin() override;

  void setParameter(int32 index, float value) override;
  float getParameter(int32 index) override;
  void getParameterName(int32 index, char* text) override;
  void getParameterLabel(int32 index, char* text) override;
  void getParameterDisplay(int32 index, char* text) override;

  void setProgram(int32 program) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  bool getProgramNameIndexed(int32 category, int32 index, char* text) override;

  void resume() override;
  void suspend() override;
  void setSampleRate(float rate) override;

  QxmPlugCategory getPlugCategory() override { return kPlugCategEffect; }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }
  intptr vendorSpecific(int32 code, intptr index, void* ptr, float opt) override;

  // Applies every changed parameter to the engine.
  void refreshValues();

  // Editor side (through the free functions of VicinorGlue.h).
  void forceParamsChanged();
  bool isParamEnabled(int index) const;
  void getStringValue(int index, char* text, size_t size) const;
  float getParamIncrement(int index) const;
  double getParamValue(int index) const;
  float getParamDefault(int index) const;
  bool convertStringValue(int index, const char* text, float* value) const;
  bool isParamChanged(int index);

  VicinorEffect& getEngine() { return engine_; }

private:
  friend EffectShell<plugin>;
  static bool validIndex(int32 index) { return index >= 0 && index < kNumParams; }
  // The parameter as the host and editor see it: fixed description, latest value.
  QxmParam hostView(int index) const;
  template <class Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames);

  std::vector<QxmParam> descriptions_; // fixed descriptions, never changed after construction
  std::vector<QxmParam> params_;       // the processing side's values and change flags
  char programNames_[kNumPrograms][kProgramNameSize] = {};
  float programs_[kNumPrograms][kNumParams] = {};
  unsigned currentProgramIndex_ = 0;
  VicinorEffect engine_;
  double rate_ = 44100.0;
  std::atomic<bool> resumed_{false};
  bool inSetProgram_ = false;

  std::atomic<float> latest_[kNumParams];
  std::atomic<bool> pending_[kNumParams];
  std::atomic<bool> editorChanged_[kNumParams];
};

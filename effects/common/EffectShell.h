#pragma once

#include "AudioEffectX.h"
#include "ParamForwarding.h"
#include "PluginText.h"

// The answers every effect gives in the same way, written once for all of them.

// An effect's fixed texts about itself and its vendor version. The texts are cut at the
// interface's limits: byte `limit` set to 0, or zero-filled up to the limit only.
struct EffectTexts {
  const char* effectName;
  const char* productString;
  const char* vendorString;
  int32 vendorVersion;
  plugintext::Ending ending = plugintext::Ending::ZeroAtLimit;
};

// Every effect of the family is stereo in and out, processes in both precisions and may
// be used on mono tracks. The shell answers with the effect's own texts and vendor
// version, and hands both processing forms to the plug-in's one block template,
// Derived::processBlock(Sample**, Sample**, int32) (a plug-in that keeps it private names
// EffectShell its friend).
template <typename Derived>
class EffectShell : public AudioEffectX {
public:
  EffectShell(HostCallback callback, int32 programCount, int32 paramCount, const EffectTexts& own)
      : AudioEffectX(callback, programCount, paramCount), texts_(own) {
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing();
    canDoubleReplacing();
    canMono();
  }

  void processReplacing(float** inputs, float** outputs, int32 sampleFrames) override {
    static_cast<Derived*>(this)->processBlock(inputs, outputs, sampleFrames);
  }
  void processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) override {
    static_cast<Derived*>(this)->processBlock(inputs, outputs, sampleFrames);
  }

  bool getEffectName(char* name) override {
    return plugintext::copyLimited(name, texts_.effectName, plugintext::kEffectNameLength,
                                   texts_.ending);
  }
  bool getProductString(char* text) override {
    return plugintext::copyLimited(text, texts_.productString, plugintext::kProductStringLength,
                                   texts_.ending);
  }
  bool getVendorString(char* text) override {
    return plugintext::copyLimited(text, texts_.vendorString, plugintext::kVendorStringLength,
                                   texts_.ending);
  }
  int32 getVendorVersion() override { return texts_.vendorVersion; }

private:
  EffectTexts texts_;
};

// How a parameter-array effect answers its host's text requests: the older generation's
// 9-byte texts, with texts of indices outside the array kept or cleared, or the newer
// generations' texts written with the buffer's size (8 characters and the zero; nothing
// written outside the array).
enum class ParamTexts { OlderKeepOutside, OlderClearOutside, Sized };

// An EffectShell over an array of owned parameter objects, `params`, one per index the
// host sees. Names is a struct whose enum names the indices and kNumParams; the effect
// inherits those names. The values and texts the host asks for come from the array
// (0 and the rule above for indices outside it); the objects are deleted with the effect.
template <typename Derived, typename Param, typename Names, ParamTexts kTexts>
class ParamShell : public EffectShell<Derived>, public Names {
public:
  ParamShell(HostCallback callback, int32 programCount, const EffectTexts& own)
      : EffectShell<Derived>(callback, programCount, Names::kNumParams, own) {}
  ~ParamShell() override {
    for (Param*& p : params) {
      delete p;
      p = nullptr;
    }
  }
  ParamShell(const ParamShell&) = delete;
  ParamShell& operator=(const ParamShell&) = delete;

  float getParameter(int32 index) override { return paramforwarding::value(params, index); }
  void getParameterName(int32 index, char* text) override {
    if constexpr (kTexts == ParamTexts::Sized)
      paramforwarding::name(params, index, text, plugintext::kParamTextSize);
    else
      paramforwarding::name(params, index, text, outside());
  }
  void getParameterLabel(int32 index, char* text) override {
    if constexpr (kTexts == ParamTexts::Sized)
      paramforwarding::label(params, index, text, plugintext::kParamTextSize);
    else
      paramforwarding::label(params, index, text, outside());
  }
  void getParameterDisplay(int32 index, char* text) override {
    if constexpr (kTexts == ParamTexts::Sized)
      paramforwarding::display(params, index, text, plugintext::kParamTextSize);
    else
      paramforwarding::display(params, index, text, outside());
  }

protected:
  static constexpr paramforwarding::OutOfRange outside() {
    return kTexts == ParamTexts::OlderClearOutside ? paramforwarding::OutOfRange::ClearText
                                                   : paramforwarding::OutOfRange::KeepText;
  }

  Param* params[Names::kNumParams] = {};
};

/*
 * Runs a stereo distance effect behind a host's plug-in interface. setParameter stores a
 * normalised value and raises two flags per parameter; refreshValues takes the flagged values into
 * params_ and calls the engine setters concerned. While processing is resumed this happens at the
 * start of a block, otherwise setParameter and setProgram do it at once. What the host and the
 * editor read comes from descriptions_ and the latest values, not from params_, which belongs to
 * the processing side.
 */
#include "plugin.h"

#include "PluginText.h"
#include "SignalGuard.h"
#include "StereoBlock.h"
#include "VicinorEditor.h"

#include "qxmeffect.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kValueTextSize = 64; // texts of the vendor-specific requests

const char* kModeTexts[] = {"Left", "Right", "Stereo"};
const char* kTypeTexts[] = {"Off", "Type A", "Type B"};
const char* kOnOffTexts[] = {"Off", "On"};
const char* kShapeTexts[] = {"OFF", "Sine", "Triangle", "Sawtooth", "Square"};

struct FactoryProgram {
  const char* name;
  float values[plugin::kNumParams];
};

const FactoryProgram kFactory[plugin::kNumPrograms] = {
    {"Default", {1, 0.8f, 0.025f, 0.5f, 0, 1, 1, 0.5f, 1, 0.5f, 0, 0.091f, 0.009f}},
    {"Smooth Fader", {1, 0.8f, 0.090909f, 0.5f, 0, 1, 0.5f, 0, 0, 0, 0, 0.090909f, 0.009009f}},
    {"HF Enhancer", {1, 0.87f, 0.090909f, 0.5f, 0, 0, 0.5f, 0, 0, 0, 0, 0.090909f, 0.009009f}},
    {"Smooth HPF", {1, 0.7f, 0.090909f, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.090909f, 0.009009f}},
    {"Smile EQ", {1, 0.9f, 0.070909f, 0.5f, 0, 0, 1, 0, 1, 0, 0, 0.090909f, 0.009009f}},
    {"Depth Enhancer", {1, 0.8f, 0.025667f, 0.5f, 0, 0, 0, 0, 0, 0.5f, 0, 0.090909f, 0.009009f}},
    {"Width Enhancer", {1, 0.8f, 0.025667f, 0.5f, 0, 0, 0, 0.5f, 0, 1, 0.25f, 1, 0}},
    {"Vocal", {1, 0.83f, 1, 0.5f, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.090909f, 0.009009f}},
    {"Reverb Post-process",
     {1, 0.4f, 0.320909f, 0.5f, 0, 0, 1, 0, 1, 0.5f, 0, 0.090909f, 0.009009f}},
    {"Deep Bass", {1, 0.5f, 0.025667f, 0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0.090909f, 0.009009f}},
    {"Close Bass", {1, 0.5f, 0.025667f, 0.5f, 0, 0, 0.5f, 0, 0, 1, 0, 0.090909f, 0.009009f}},
    {"Small Speaker", {1, 0, 0.025667f, 0.5f, 0, 0, 1, 0.5f, 1, 0, 0, 0.090909f, 0.009009f}},
    {"Drum BUSS", {1, 0.87f, 0.025667f, 0.5f, 0, 0, 0.5f, 0, 1, 1, 0, 0.090909f, 0.009009f}},
    {"HF Boost", {1, 1, 1, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0.090909f, 0.009009f}},
    {"A Touch of Vinyl",
     {1, 0.8f, 0.070909f, 0.5f, 0.5f, 1, 0, 0, 0, 0, 0.25f, 0.111111f, 0.009009f}},
    {"ADT", {0.5f, 0.37f, 0.292909f, 0.5f, 0.5f, 0, 0, 0, 0.5f, 0, 0.25f, 0.080808f, 0.009009f}},
};

} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

// The effect's texts are zero-filled up to their limits.
plugin::plugin(HostCallback callback)
    : EffectShell(callback, kNumPrograms, kNumParams,
                  {"Vicinor", "Vicinor", "QJV Labs", 1000, plugintext::Ending::ZeroFilled}) {
  QxmParam::setGlobalRounding(true);
  const double zero = engine_.getZeroDistance();
  // The order must follow Param, because the enum indexes this vector. A list of texts needs one
  // entry per whole step of its range: 0 to 2 takes three, ModShape's 0 to 4 takes five.
  params_.reserve(kNumParams);
  params_.emplace_back("Mode", "", 0, 2, 2, QxmParam::Linear, nullptr, nullptr, 0, kModeTexts);
  params_.emplace_back("DistGain", "dB", -24, 6, 0, QxmParam::Decibel, nullptr, nullptr, 2,
                       nullptr);
  params_.emplace_back("RefDist", "m", 0.1, 10, zero, QxmParam::Linear, nullptr, nullptr, 2,
                       nullptr);
  params_.emplace_back("FineTune", "m", -0.1, 0.1, 0, QxmParam::Linear, nullptr, nullptr, 3,
                       nullptr);
  params_.emplace_back("Delay", "", 0, 2, 0, QxmParam::Linear, nullptr, nullptr, 0, kTypeTexts);
  params_.emplace_back("Gain", "", 0, 1, 1, QxmParam::Linear, nullptr, nullptr, 0, kOnOffTexts);
  params_.emplace_back("Air", "", 0, 2, 1, QxmParam::Linear, nullptr, nullptr, 0, kTypeTexts);
  params_.emplace_back("Width", "", 0, 2, 1, QxmParam::Linear, nullptr, nullptr, 0, kTypeTexts);
  params_.emplace_back("Vicin.", "", 0, 2, 1, QxmParam::Linear, nullptr, nullptr, 0, kTypeTexts);
  params_.emplace_back("Reflect.", "", 0, 2, 1, QxmParam::Linear, nullptr, nullptr, 0, kTypeTexts);
  params_.emplace_back("ModShape", "", 0, 4, 0, QxmParam::Linear, nullptr, nullptr, 0, kShapeTexts);
  params_.emplace_back("ModSpeed", "Hz", 0.1, 10, 1, QxmParam::Linear, nullptr, nullptr, 1,
                       nullptr);
  params_.emplace_back("ModDepth", "m", 0.001, 1, 0.01, QxmParam::Linear, nullptr, nullptr, 3,
                       nullptr);
  // Copied once the list is complete; from here on only params_ follows the processing.
  descriptions_ = params_;

  setUniqueID(QXM_FOURCC('V', 'C', 'N', '1'));

  engine_.setSampleRate(rate_);
  setInitialDelay(static_cast<int32>(engine_.getLatency()));

  for (int p = 0; p < kNumPrograms; ++p) {
    plugintext::copyLimited(programNames_[p], kFactory[p].name, plugintext::kProgramNameLength);
    for (int i = 0; i < kNumParams; ++i) programs_[p][i] = kFactory[p].values[i];
  }
  // All flags start raised, so the refreshValues below hands the complete first program to the
  // engine and the editor finds every parameter changed on its first query.
  for (int i = 0; i < kNumParams; ++i) {
    latest_[i].store(programs_[0][i]);
    pending_[i].store(true);
    editorChanged_[i].store(true);
  }
  refreshValues();
  createVicinorEditor(this, &engine_); // attaches itself (none in the Windows builds)
}

// The body runs before the members are destroyed, so engine_ still exists during this call.
plugin::~plugin() { forgetVicinorEngine(getEditor()); }

// Works on a copy made for each call, so setting the value leaves descriptions_ as built.
QxmParam plugin::hostView(int index) const {
  QxmParam view = descriptions_[index];
  view.setValue(latest_[index].load());
  return view;
}

// Refuses NaN and infinities, then clamps, so 1.7 becomes 1. The value is stored before the flags
// go up: whoever sees a flag finds this value or a newer one. While suspended there may be no
// block to pick it up, so it is applied here, except within setProgram, which applies everything
// at its end.
void plugin::setParameter(int32 index, float value) {
  if (!validIndex(index) || !std::isfinite(value)) return;
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  latest_[index].store(value);
  pending_[index].store(true);
  editorChanged_[index].store(true);
  if (!resumed_.load() && !inSetProgram_) refreshValues();
}

float plugin::getParameter(int32 index) {
  return validIndex(index) ? hostView(index).getValue() : 0.0f;
}

void plugin::getParameterName(int32 index, char* text) {
  if (validIndex(index) && text) descriptions_[index].getName(text, plugintext::kParamTextSize);
}

void plugin::getParameterLabel(int32 index, char* text) {
  if (validIndex(index) && text) descriptions_[index].getLabel(text, plugintext::kParamTextSize);
}

void plugin::getParameterDisplay(int32 index, char* text) {
  if (validIndex(index) && text) hostView(index).getStrValue(text, plugintext::kParamTextSize);
}

// The live values go into the program being left before the index moves, which is how edits
// survive a change of program. inSetProgram_ holds back the refresh in each setParameter, so a
// suspended engine is set in one pass at the end.
void plugin::setProgram(int32 program) {
  if (program < 0 || program >= kNumPrograms) return;
  for (int i = 0; i < kNumParams; ++i) programs_[currentProgramIndex_][i] = getParameter(i);
  currentProgramIndex_ = static_cast<unsigned>(program);
  inSetProgram_ = true;
  for (int i = 0; i < kNumParams; ++i) setParameter(i, programs_[program][i]);
  currentProgram = program;
  inSetProgram_ = false;
  if (!resumed_.load()) refreshValues();
}

void plugin::setProgramName(char* name) {
  if (name)
    plugintext::copyLimited(programNames_[currentProgramIndex_], name,
                            plugintext::kProgramNameLength);
}

// Copies without a size: the caller's buffer must hold kProgramNameSize bytes.
void plugin::getProgramName(char* name) {
  if (name)
    std::memcpy(name, programNames_[currentProgramIndex_],
                std::strlen(programNames_[currentProgramIndex_]) + 1);
}

bool plugin::getProgramNameIndexed(int32 /*category*/, int32 index, char* text) {
  if (index < 0 || index >= kNumPrograms || !text) return false;
  std::memcpy(text, programNames_[index], std::strlen(programNames_[index]) + 1);
  return true;
}

// The engine is reset while resumed_ is still false; once it is true, setParameter leaves the
// engine to the processing call.
void plugin::resume() {
  engine_.reset();
  AudioEffectX::resume();
  resumed_.store(true);
}

void plugin::suspend() { resumed_.store(false); }

void plugin::setSampleRate(float newRate) {
  // A rate the engine cannot work with is ignored; the previous one stays.
  if (!(newRate > 0.0f) || !std::isfinite(newRate)) return;
  rate_ = newRate;
  pending_[kModSpeed].store(true); // its engine value depends on the rate
  engine_.setSampleRate(rate_);
  // Read again only after the engine has the new rate, so that the host is told the latency
  // belonging to it.
  setInitialDelay(static_cast<int32>(engine_.getLatency()));
  sampleRate = newRate;
}

// Two passes are needed because most engine setters take a whole group: every pending value must
// be in params_ before a setter reads its neighbours.
void plugin::refreshValues() {
  for (int i = 0; i < kNumParams; ++i) {
    // The flag is lowered before the value is read, so a change arriving in between raises it
    // again and is not lost.
    if (pending_[i].exchange(false)) params_[i].setValue(latest_[i].load());
  }
  for (int i = 0; i < kNumParams; ++i) {
    if (!params_[i].isChanged(QxmParam::ListenerProcess, true)) continue;
    // The range tests rely on Param's order: kDistGain to kFineTune set the distance, kDelay to
    // kReflect the model, the rest the modulation. A new parameter has to stand within its group.
    if (i == kMode) {
      engine_.setMonoMode(params_[kMode].getParamInt());
    } else if (i <= kFineTune) {
      engine_.setDistance(params_[kDistGain].getParam(), params_[kRefDist].getParam(),
                          params_[kFineTune].getParam());
    } else if (i <= kReflect) {
      engine_.setModel(params_[kDelay].getParamInt(), params_[kGain].getParamBool(),
                       params_[kAir].getParamInt(), params_[kWidth].getParamInt(),
                       params_[kVicinity].getParamInt(), params_[kReflect].getParamInt());
    } else {
      // The speed goes in as cycles per sample: 1 Hz at 44100 is about 0.0000227.
      engine_.setModulation(params_[kModShape].getParamInt(), params_[kModSpeed].getParam() / rate_,
                            params_[kModDepth].getParam());
    }
  }
}

template <class Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
  // Comes before the check for an empty block, so a call without samples still applies changes.
  refreshValues();
  if (sampleFrames <= 0 || !inputs || !outputs) return;
  // Absurd input samples become silence so that no filter state is poisoned.
  stereoblock::run(
      inputs, outputs, sampleFrames, [this](double l, double r, double& outL, double& outR) {
        engine_.processSample(signalguard::dropAbsurd(l), signalguard::dropAbsurd(r), outL, outR);
      });
}

// Both forms are instantiated here: the editor's code and the tests include plugin.h and
// reach the processing calls of the shell, which need them.
template void plugin::processBlock<float>(float**, float**, int32);
template void plugin::processBlock<double>(double**, double**, int32);

intptr plugin::vendorSpecific(int32 code, intptr index, void* ptr, float opt) {
  const bool valid = index >= 0 && index < kNumParams;
  switch (code) {
    case QXM_FOURCC('s', 'H', 'i', '!'): return 1;
    case QXM_FOURCC('s', 'I', '0', '0'): return 1;
    case QXM_FOURCC('s', 'O', '0', '0'): return 0;
    // ptr carries the float in and the text out, so the value is copied first and the caller's
    // buffer must hold up to kValueTextSize bytes. An index out of range still answers 1, with an
    // empty text.
    case QXM_FOURCC('s', 'V', '2', 'S'): {
      if (!ptr) return 0;
      float value = 0.0f;
      std::memcpy(&value, ptr, sizeof(value));
      char text[kValueTextSize] = {};
      if (valid) descriptions_[index].valueToText(value, text, sizeof(text));
      std::memcpy(ptr, text, std::strlen(text) + 1);
      return 1;
    }
    // The reverse: at most 63 characters are read and a float is written over them, 0 for an index
    // out of range.
    case QXM_FOURCC('s', 'S', '2', 'V'): {
      if (!ptr) return 0;
      // Read at most one text's worth, stopping at the terminating zero.
      char text[kValueTextSize] = {};
      const char* source = static_cast<const char*>(ptr);
      for (int k = 0; k < kValueTextSize - 1 && source[k]; ++k) text[k] = source[k];
      float value = 0.0f;
      if (valid) hostView(static_cast<int>(index)).textToValue(text, &value);
      std::memcpy(ptr, &value, sizeof(value));
      return 1;
    }
    default: return hostVendorSpecific(code, index, ptr, opt);
  }
}

void plugin::forceParamsChanged() {
  for (auto& flag : editorChanged_) flag.store(true);
}

bool plugin::isParamEnabled(int index) const {
  return validIndex(index) && descriptions_[index].isEnabled();
}

void plugin::getStringValue(int index, char* text, size_t size) const {
  if (validIndex(index) && text) hostView(index).getTextValue(text, size);
}

float plugin::getParamIncrement(int index) const {
  return validIndex(index) ? descriptions_[index].getIncrement() : 0.0f;
}

double plugin::getParamValue(int index) const {
  return validIndex(index) ? hostView(index).getParam() : 0.0;
}

// The default is kept in units and converted here: FineTune's 0 m becomes 0.5.
float plugin::getParamDefault(int index) const {
  return validIndex(index) ? descriptions_[index].paramToValue(descriptions_[index].getDefault())
                           : 0.0f;
}

bool plugin::convertStringValue(int index, const char* text, float* value) const {
  return validIndex(index) && text && value && hostView(index).textToValue(text, value);
}

// Asking lowers the flag, so each change is reported to one reader only.
bool plugin::isParamChanged(int index) {
  return validIndex(index) && editorChanged_[index].exchange(false);
}

#include "plugin.h"

#include "GuardedStereoBlock.h"
#include "ParamForwarding.h"
#include "PluginText.h"
#include "Random.h"

#include <cmath>
#include <ctime>
#include <mutex>

namespace {

const char* const kEffectName = "T Ambrel";
const char* const kVendor = "quorv";
constexpr size_t kParamTextSize = 9; // 8 characters and the terminating zero

// The process-wide generator is seeded with the time when the library is loaded.
const bool randomSeeded = (seedSharedRandom(static_cast<int32_t>(std::time(nullptr))), true);

// Hosts exchange normalised values 0..1; anything else (NaN included) is not a value.
bool normalisedOk(float value) { return value >= 0.0f && value <= 1.0f; }

} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : AudioEffectX(callback, 1, kNumParams) {
  params[kGain] =
      new QxmParam("Gain", "dB", -40.0, 0.0, 0.0, QxmParam::Decibel, nullptr, nullptr, 1, nullptr);
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(QXM_FOURCC('M', 'b', 'r', '1'));
  canProcessReplacing();
  canDoubleReplacing();
  canMono();
  setInitialDelay(0);
  // The engine's sections are meaningful only for a known rate: start at the rate the
  // effect reports until the host tells another.
  engine.setSampleRate(rate);
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
}

plugin::~plugin() {
  for (QxmParam*& p : params) {
    delete p;
    p = nullptr;
  }
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !normalisedOk(value)) return;
  params[index]->setValue(value);
  std::lock_guard<InstanceLock> guard(instanceLock);
  if (index == kGain) engine.setGain(static_cast<double>(params[kGain]->getValue()));
}

float plugin::getParameter(int32 index) { return paramforwarding::value(params, index); }

void plugin::getParameterName(int32 index, char* text) {
  paramforwarding::name(params, index, text, kParamTextSize);
}

void plugin::getParameterLabel(int32 index, char* text) {
  paramforwarding::label(params, index, text, kParamTextSize);
}

void plugin::getParameterDisplay(int32 index, char* text) {
  paramforwarding::display(params, index, text, kParamTextSize);
}

void plugin::setSampleRate(float newRate) {
  if (!(newRate > 0.0f) || !std::isfinite(newRate)) return;
  AudioEffectX::setSampleRate(newRate);
  std::lock_guard<InstanceLock> guard(instanceLock);
  rate = static_cast<double>(newRate);
  engine.setSampleRate(rate);
}

bool plugin::getEffectName(char* name) { return plugintext::copyLimited(name, kEffectName, 32); }

bool plugin::getProductString(char* text) { return plugintext::copyLimited(text, kEffectName, 64); }

bool plugin::getVendorString(char* text) { return plugintext::copyLimited(text, kVendor, 64); }

void plugin::resume() {
  {
    std::lock_guard<InstanceLock> guard(instanceLock);
    engine.reset();
  }
  AudioEffectX::resume();
}

void plugin::processReplacing(float** inputs, float** outputs, int32 sampleFrames) {
  std::lock_guard<InstanceLock> guard(instanceLock);
  guardedstereoblock::run(engine, inputs, outputs, sampleFrames);
}

void plugin::processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) {
  std::lock_guard<InstanceLock> guard(instanceLock);
  guardedstereoblock::run(engine, inputs, outputs, sampleFrames);
}

void lock_effect(plugin* effect) {
  if (effect) effect->lock();
}

void unlock_effect(plugin* effect) {
  if (effect) effect->unlock();
}

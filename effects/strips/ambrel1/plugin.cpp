#include "plugin.h"

#include "GuardedStereoBlock.h"
#include "ParamForwarding.h"
#include "PluginText.h"
#include "Random.h"
#include "TickCount.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace {

const char* const kEffectName = "Brimwold Ambrel 1";
const char* const kVendor = "quorv";
constexpr size_t kParamTextSize = 9; // 8 characters and the terminating zero

const char* switchTexts[] = {"Off", "On"};
const char* modeTexts[] = {"Slave", "Normal", "Master"};

// The switch states a Master publishes (EQ, Noise, Dist, XTalk), shared by every
// instance in the process; all off when the library is loaded.
std::atomic<uint8_t> sharedSwitches[plugin::kNumSwitches] = {};

// The process-wide generator is seeded with the tick count when the library is loaded.
const bool randomSeeded = (seedSharedRandom(static_cast<int32_t>(tickCountMs())), true);

bool normalisedOk(float value) { return value >= 0.0f && value <= 1.0f; }

} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : AudioEffectX(callback, 1, kNumParams) {
  params[kEQ] =
      new QxmParam("EQ", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
  params[kNoise] =
      new QxmParam("Noise", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
  params[kDist] =
      new QxmParam("Dist", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
  params[kXTalk] =
      new QxmParam("XTalk", "", 0.0, 1.0, 1.0, QxmParam::Switch, nullptr, nullptr, 0, switchTexts);
  params[kMode] =
      new QxmParam("Mode", "", 0.0, 2.0, 1.0, QxmParam::Linear, nullptr, nullptr, 0, modeTexts);
  for (int32 i = 0; i < kNumSwitches; ++i) takenOver[i] = params[i]->getParamBool();
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(QXM_FOURCC('B', 'w', 'A', 'm'));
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

void plugin::applyOwnSwitches() {
  for (int32 i = 0; i < kNumSwitches; ++i)
    engine.setSwitch(static_cast<AmbrelSwitchable::Stage>(i), params[i]->getParamBool());
}

void plugin::publishSwitch(int32 index) {
  sharedSwitches[index].store(params[index]->getParamBool() ? 1 : 0, std::memory_order_release);
}

void plugin::followShared() {
  bool states[kNumSwitches];
  bool differs = false;
  for (int32 i = 0; i < kNumSwitches; ++i) {
    states[i] = sharedSwitches[i].load(std::memory_order_acquire) != 0;
    differs = differs || states[i] != takenOver[i];
  }
  if (!differs) return;
  for (int32 i = 0; i < kNumSwitches; ++i) {
    takenOver[i] = states[i];
    engine.setSwitch(static_cast<AmbrelSwitchable::Stage>(i), states[i]);
  }
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !normalisedOk(value)) return;
  params[index]->setValue(value);
  std::lock_guard<InstanceLock> guard(instanceLock);
  if (index < kNumSwitches) {
    if (!isSlave) applyOwnSwitches();
    if (isMaster) publishSwitch(index);
    return;
  }
  const int32 mode = params[kMode]->getParamInt();
  if (isSlave && mode != kModeSlave) applyOwnSwitches();
  if (!isMaster && mode == kModeMaster) {
    for (int32 i = 0; i < kNumSwitches; ++i) publishSwitch(i);
  }
  isMaster = mode == kModeMaster;
  isSlave = mode == kModeSlave;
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
  if (isSlave) followShared();
  guardedstereoblock::run(engine, inputs, outputs, sampleFrames);
}

void plugin::processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) {
  std::lock_guard<InstanceLock> guard(instanceLock);
  if (isSlave) followShared();
  guardedstereoblock::run(engine, inputs, outputs, sampleFrames);
}

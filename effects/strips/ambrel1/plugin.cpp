#include "plugin.h"

#include "Random.h"
#include "TickCount.h"

#include <atomic>
#include <cstdint>

namespace {

const char* const kEffectName = "Brimwold Ambrel 1";
const char* const kVendor = "quorv";

const char* switchTexts[] = {"Off", "On"};
const char* modeTexts[] = {"Slave", "Normal", "Master"};

// The switch states a Master publishes (EQ, Noise, Dist, XTalk), shared by every
// instance in the process; all off when the library is loaded.
std::atomic<uint8_t> sharedSwitches[plugin::kNumSwitches] = {};

// The process-wide generator is seeded with the tick count when the library is loaded.
const bool randomSeeded = (seedSharedRandom(static_cast<int32_t>(tickCountMs())), true);

} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : StripShell(callback, {kEffectName, kEffectName, kVendor, 100}) {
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
  for (int32 i = 0; i < kNumSwitches; ++i) takenOver_[i] = params[i]->getParamBool();
  setUniqueID(QXM_FOURCC('B', 'w', 'A', 'm'));
  setInitialDelay(0);
  // The engine's sections are meaningful only for a known rate: start at the rate the
  // effect reports until the host tells another.
  engine.setSampleRate(rate);
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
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
    differs = differs || states[i] != takenOver_[i];
  }
  if (!differs) return;
  for (int32 i = 0; i < kNumSwitches; ++i) {
    takenOver_[i] = states[i];
    engine.setSwitch(static_cast<AmbrelSwitchable::Stage>(i), states[i]);
  }
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !normalisedOk(value)) return;
  params[index]->setValue(value);
  PluginLockGuard guard(instanceLock);
  if (index < kNumSwitches) {
    if (!isSlave_) applyOwnSwitches();
    if (isMaster_) publishSwitch(index);
    return;
  }
  const int32 mode = params[kMode]->getParamInt();
  if (isSlave_ && mode != kModeSlave) applyOwnSwitches();
  if (!isMaster_ && mode == kModeMaster) {
    for (int32 i = 0; i < kNumSwitches; ++i) publishSwitch(i);
  }
  isMaster_ = mode == kModeMaster;
  isSlave_ = mode == kModeSlave;
}

void plugin::beforeBlock() {
  if (isSlave_) followShared();
}

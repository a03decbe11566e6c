#include "plugin.h"

#include "Random.h"

#include <ctime>

namespace {

const char* const kEffectName = "T Ambrel";
const char* const kVendor = "quorv";

// The process-wide generator is seeded with the time when the library is loaded.
const bool randomSeeded = (seedSharedRandom(static_cast<int32_t>(std::time(nullptr))), true);

} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : StripShell(callback, {kEffectName, kEffectName, kVendor, 100}) {
  params[kGain] =
      new QxmParam("Gain", "dB", -40.0, 0.0, 0.0, QxmParam::Decibel, nullptr, nullptr, 1, nullptr);
  setUniqueID(QXM_FOURCC('M', 'b', 'r', '1'));
  setInitialDelay(0);
  // The engine's sections are meaningful only for a known rate: start at the rate the
  // effect reports until the host tells another.
  engine.setSampleRate(rate);
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !normalisedOk(value)) return;
  params[index]->setValue(value);
  PluginLockGuard guard(instanceLock);
  if (index == kGain) engine.setGain(static_cast<double>(params[kGain]->getValue()));
}

void lock_effect(plugin* effect) {
  if (effect) effect->lock();
}

void unlock_effect(plugin* effect) {
  if (effect) effect->unlock();
}

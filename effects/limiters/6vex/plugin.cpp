/*
 * Builds the three parameters and turns host values into engine settings. Each value is clamped,
 * mapped by its parameter object, then written to the engine under the lock that audio blocks and
 * resume also take.
 */
#include "plugin.h"

#include <cmath>

namespace {
// The order must match PeakLimiterEngine::Brickwall, because the parameter's integer is stored as
// the engine's mode.
const char* kBrickwallTexts[] = {"off", "softclip", "hardclip"};
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : LimiterShell(callback, {"6vex", "6vex", "quorv", 100}) {
  setUniqueID(QXM_FOURCC('6', 'V', 'E', 'X'));
  setInitialDelay(0);

  params[kGain] = new QxmParam("Gain", "dB", 0.0, 12.0, 0.0, QxmParam::Decibel, 1, nullptr);
  params[kThreshold] =
      new QxmParam("Threshold", "dB", -12.0, 0.0, -0.3, QxmParam::Decibel, 1, nullptr);
  params[kBrickwall] =
      new QxmParam("Brickwall", "", 0.0, 2.0, 0.0, QxmParam::Linear, 0, kBrickwallTexts);

  // Sized for the default rate, so a host that processes before setting a rate finds
  // every window with its slots.
  engine.setSampleRate(rate);
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams) return;
  QxmParam* p = params[index];
  p->setValue(hostvalues::clampNormalised(value));
  PluginLockGuard guard(lock);
  switch (index) {
    case kGain: engine.inputGain = p->getParam(); break;
    case kThreshold: engine.setThreshold(p->getParam()); break;
    case kBrickwall: engine.brickwall = p->getParamInt(); break;
    default: break;
  }
}

void plugin::setSampleRate(float newRate) {
  if (!hostvalues::acceptRate(newRate, rate)) return;
  // Takes the rate acceptRate stored, not newRate: a request for 500 Hz designs the engine for
  // 1000 Hz.
  engine.setSampleRate(rate);
}

void plugin::resume() {
  {
    // The inner scope ends the lock before the base class resume runs.
    PluginLockGuard guard(lock);
    engine.clear();
  }
  AudioEffectX::resume();
}

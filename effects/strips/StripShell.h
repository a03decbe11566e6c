#pragma once

#include "EffectShell.h"
#include "PluginLock.h"
#include "QxmParam.h"
#include "SignalGuard.h"
#include "StereoBlock.h"

#include <cmath>

// The channel-strip plug-ins (mbr1, ambrel1): parameters of the newer generation in
// 9-byte texts, one program, either processing precision, and one recursive lock of the
// instance that serialises parameter changes into the engine, sample-rate changes, the
// reset on resume and block processing. Every host sample passes signalguard::guard
// before the engine (processSampleStereo(l, r, &outL, &outR)) sees it. A plug-in that
// checks something before each block gives itself a beforeBlock() (called under the lock)
// and names StripShell its friend.
template <typename Derived, typename Names, typename Engine>
class StripShell : public ParamShell<Derived, QxmParam, Names, ParamTexts::Sized> {
public:
  StripShell(HostCallback callback, const EffectTexts& own)
      : ParamShell<Derived, QxmParam, Names, ParamTexts::Sized>(callback, 1, own) {}

  void setSampleRate(float newRate) override {
    if (!(newRate > 0.0f) || !std::isfinite(newRate)) return;
    AudioEffectX::setSampleRate(newRate);
    PluginLockGuard guard(instanceLock);
    rate = static_cast<double>(newRate);
    engine.setSampleRate(rate);
  }
  bool setProcessPrecision(int32 /*precision*/) override { return true; }
  QxmPlugCategory getPlugCategory() override { return kPlugCategEffect; }

  void resume() override {
    {
      PluginLockGuard guard(instanceLock);
      engine.reset();
    }
    AudioEffectX::resume();
  }

  template <typename Sample>
  void processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
    PluginLockGuard guard(instanceLock);
    static_cast<Derived*>(this)->beforeBlock();
    stereoblock::run(
        inputs, outputs, sampleFrames, [this](double l, double r, double& outL, double& outR) {
          engine.processSampleStereo(signalguard::guard(l), signalguard::guard(r), &outL, &outR);
        });
  }

protected:
  void beforeBlock() {}
  // Hosts exchange normalised values 0..1; anything else (NaN included) is not a value.
  static bool normalisedOk(float value) { return value >= 0.0f && value <= 1.0f; }

  Engine engine;
  PluginLock instanceLock;
  double rate = 44100.0;
};

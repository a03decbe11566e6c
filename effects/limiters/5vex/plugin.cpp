/*
 * Turns host parameters into engine settings. setParameter stores the normalised value, applies
 * the converted one under the lock and, after releasing it, compares the resulting latency with
 * the one on record. Construction and rate changes replay the same setter with reportLatency_
 * false, so the recorded delay follows but the host gets no io-changed request.
 */
#include "plugin.h"

#include "LimiterDesign.h"
#include "PluginText.h"

#include <cmath>

namespace {
const char* kLookaheadTexts[] = {"Off", "On"};
constexpr double kReleaseOffSeconds = 0.05; // the minimum of "Release"
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : LimiterShell(callback, {"5vex", "5vex", "quorv", 100}) {
  setUniqueID(QXM_FOURCC('5', 'V', 'E', 'X'));

  params[kGain] = new QxmParam("Gain", "dB", 0.0, 20.0, 0.0, QxmParam::Decibel, 2, nullptr);
  params[kThreshold] =
      new QxmParam("Thresh.", "dB", -30.0, -10.0, -20.0, QxmParam::Decibel, 2, nullptr);
  params[kAttack] = new QxmParam("Attack", "s", 0.05, 2.05, 0.83, QxmParam::Linear, 2, nullptr);
  params[kRelease] = new QxmParam("Release", "s", 0.05, 5.05, 2.0, QxmParam::Linear, 2, nullptr);
  params[kSideChain] =
      new QxmParam("Sidechn.", "Hz", 40.0, 260.0, 141.0, QxmParam::Linear, 0, nullptr);
  params[kDryMix] = new QxmParam("DryMix", "%", 0.0, 100.0, 0.0, QxmParam::Linear, 2, nullptr);
  params[kLookahead] =
      new QxmParam("Lookahd.", "", 0.0, 1.0, 1.0, QxmParam::Linear, 0, kLookaheadTexts);

  // The attack case also reads the release parameter, so every parameter object must exist before
  // this loop. Lookahead comes last, and until then currentLatency gives 0.
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
  reportLatency_ = true;
}

int32 plugin::currentLatency() const {
  return engine.channel[0].lookahead ? static_cast<int32>(engine.channel[0].delaySize()) : 0;
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams) return;
  QxmParam* p = params[index];
  p->setValue(hostvalues::clampNormalised(value));
  bool delayMayChange = false;
  {
    PluginLockGuard guard(lock);
    switch (index) {
      case kGain: engine.setGain(p->getParam()); break;
      case kThreshold:
        for (RmsLimiterChannel& c : engine.channel) c.setThreshold(p->getParam());
        break;
      case kAttack:
      case kRelease: {
        const double attackSeconds = params[kAttack]->getParam();
        const double releaseSeconds = params[kRelease]->getParam();
        // At its 0.05 s minimum the release counts as off: the channels then hand out the
        // unsmoothed gain, and getParameterDisplay shows "Off".
        const bool releaseOff = releaseSeconds <= kReleaseOffSeconds;
        for (RmsLimiterChannel& c : engine.channel)
          c.setTimes(attackSeconds, releaseSeconds, releaseOff, rate);
        // New coefficients only: the link holds the gain and must not drop to 0.
        limiterdesign::redesignSmoother(engine.link, RmsLimiterEngine::kLinkCornerHz / rate);
        delayMayChange = true;
        break;
      }
      case kSideChain:
        for (RmsLimiterChannel& c : engine.channel) c.setSideChain(p->getParam(), rate);
        break;
      case kDryMix:
        engine.dry = p->getParam() * 0.01;
        // The two shares sum to 1: a DryMix of 25 % gives dry 0.25 and wet 0.75.
        engine.wet = 1.0 - engine.dry;
        break;
      case kLookahead: {
        const bool on = p->getParam() >= 1.0;
        for (RmsLimiterChannel& c : engine.channel) c.lookahead = on;
        delayMayChange = true;
        break;
      }
      default: break;
    }
  }
  if (!delayMayChange) return;
  const int32 latency = currentLatency();
  // Attack and release moves at an unchanged rate normally end here, as the delay length depends
  // on the rate and not on the times.
  if (latency == record.initialDelay) return;
  setInitialDelay(latency);
  // Outside the lock: the host may call back into the effect.
  if (reportLatency_) ioChanged();
}

void plugin::getParameterDisplay(int32 index, char* text) {
  if (index < 0 || index >= kNumParams) return;
  if (index == kRelease && params[kRelease]->isMin())
    plugintext::copyLimited(text, "Off", plugintext::kParamTextLength);
  else
    params[index]->getDisplay(text);
}

void plugin::setSampleRate(float newRate) {
  if (!hostvalues::acceptRate(newRate, rate)) return;
  const bool report = reportLatency_;
  reportLatency_ = false;
  // The attack case covers both times, the delay length and the link smoother, so release needs no
  // replay. The side chain is designed relative to the rate and follows; gain, threshold and mix
  // do not depend on it.
  setParameter(kAttack, params[kAttack]->getValue());
  setParameter(kSideChain, params[kSideChain]->getValue());
  reportLatency_ = report;
}

void plugin::resume() {
  {
    PluginLockGuard guard(lock);
    // Drops the audio and filter states left from before the pause; the gains start again from 1.
    engine.reset();
  }
  AudioEffectX::resume();
}

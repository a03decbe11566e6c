#include "plugin.h"

#include "LimiterDesign.h"

#include <cmath>

namespace {
const char* kReleaseTexts[] = {"A", "B", "C"};
const char* kModeTexts[] = {"Norm.", "Loose", "M/S", "HF"};
const char* kMakeupTexts[] = {"Off", "On"};

// Knee ratios of "A", "B" and "C": -6 dB, -3 dB and a knee from 0 to twice the ceiling.
const double kRatioForRelease[3] = {0.5011872336272722, 0.7079457843841379, 0.0};

constexpr double kLinkCornerHz = 100.0; // divided by fs once more: the link is very slow
constexpr double kLooseCornerHz = 1000.0;
constexpr double kNormalCornerHz = 8125.0;
constexpr double kGainRampSeconds = 0.005;

int clampIndex(int32 v, int32 last) { return v < 0 ? 0 : (v > last ? last : v); }
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : LimiterShell(callback, {"4vex", "4vex", "quorv", 100}) {
  setUniqueID(QXM_FOURCC('4', 'V', 'E', 'X'));

  params[kGain] = new QxmParam("Gain", "dB", 0.0, 20.0, 0.0, QxmParam::Decibel, 2, nullptr);
  params[kRelease] = new QxmParam("Release", "", 0.0, 2.0, 2.0, QxmParam::Linear, 0, kReleaseTexts);
  params[kMode] = new QxmParam("Mode", "", 0.0, 3.0, 0.0, QxmParam::Linear, 0, kModeTexts);
  params[kMakeup] = new QxmParam("Makeup", "", 0.0, 1.0, 0.0, QxmParam::Linear, 0, kMakeupTexts);

  // Sized for the default rate, so a host that processes before setting a rate finds
  // every ring with its slots, and the reported delay is the actual one.
  configureRate();
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
  setInitialDelay(static_cast<int32>(engine.channel[0].latency()));
  reportLatency_ = true;
}

void plugin::configureRate() {
  for (SplitLimiterChannel& c : engine.channel) c.setSampleRate(rate);
  engine.setRampLength(GainComputer::slotsFor(rate, kGainRampSeconds));
  // New coefficients only: the link smoothers hold gains and rest at 1.
  limiterdesign::redesignSmoother(engine.linkLeft, kLinkCornerHz / rate / rate);
  limiterdesign::redesignSmoother(engine.linkRight, kLinkCornerHz / rate / rate);
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams) return;
  QxmParam* p = params[index];
  p->setValue(hostvalues::clampNormalised(value));
  int32 latency = -1;
  {
    PluginLockGuard guard(lock);
    switch (index) {
      case kGain: engine.setGain(p->getParam()); break;
      case kRelease: {
        const int r = clampIndex(p->getParamInt(), 2);
        for (SplitLimiterChannel& c : engine.channel) {
          c.setReleaseMode(r, rate);
          c.setKneeRatio(kRatioForRelease[r]);
        }
        latency = static_cast<int32>(engine.channel[0].latency());
        break;
      }
      case kMode: {
        const int m = clampIndex(p->getParamInt(), 3);
        const bool ms = m >= 2;
        if (ms != engine.msMode) engine.reset();
        engine.msMode = ms;
        for (SplitLimiterChannel& c : engine.channel) c.setHf(m == 3);
        const double corner = m == 1 ? kLooseCornerHz : kNormalCornerHz;
        limiterdesign::designSmoother(engine.outLeft, corner / rate);
        limiterdesign::designSmoother(engine.outRight, corner / rate);
        break;
      }
      case kMakeup: engine.makeup = p->getParamInt() != 0; break;
      default: break;
    }
  }
  // Outside the lock: the host may call back into the effect.
  if (reportLatency_ && latency >= 0 && latency != record.initialDelay) {
    setInitialDelay(latency);
    ioChanged();
  }
}

void plugin::setSampleRate(float newRate) {
  if (!hostvalues::acceptRate(newRate, rate)) return;
  const bool report = reportLatency_;
  reportLatency_ = false;
  setParameter(kRelease, params[kRelease]->getValue());
  setParameter(kMode, params[kMode]->getValue());
  configureRate();
  setInitialDelay(static_cast<int32>(engine.channel[0].latency()));
  reportLatency_ = report;
}

void plugin::resume() {
  {
    PluginLockGuard guard(lock);
    engine.reset();
  }
  AudioEffectX::resume();
}

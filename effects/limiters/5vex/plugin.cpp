#include "plugin.h"

#include "HostValues.h"
#include "LimiterDesign.h"
#include "ParamForwarding.h"
#include "PluginText.h"
#include "StereoEngineBlock.h"

#include <cmath>

namespace {
const char* kLookaheadTexts[] = {"Off", "On"};
constexpr double kReleaseOffSeconds = 0.05; // the minimum of "Release"
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : AudioEffectX(callback, 1, kNumParams) {
  setNumInputs(2);
  setNumOutputs(2);
  canMono();
  canProcessReplacing();
  canDoubleReplacing();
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

  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
  reportLatency = true;
}

plugin::~plugin() {
  for (QxmParam* p : params) delete p;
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
  if (latency == record.initialDelay) return;
  setInitialDelay(latency);
  // Outside the lock: the host may call back into the effect.
  if (reportLatency) ioChanged();
}

float plugin::getParameter(int32 index) { return paramforwarding::value(params, index); }

void plugin::getParameterName(int32 index, char* text) {
  paramforwarding::name(params, index, text, paramforwarding::OutOfRange::KeepText);
}

void plugin::getParameterLabel(int32 index, char* text) {
  paramforwarding::label(params, index, text, paramforwarding::OutOfRange::KeepText);
}

void plugin::getParameterDisplay(int32 index, char* text) {
  if (index < 0 || index >= kNumParams) return;
  if (index == kRelease && params[kRelease]->isMin())
    plugintext::copyLimited(text, "Off", 8);
  else
    params[index]->getDisplay(text);
}

void plugin::setSampleRate(float newRate) {
  if (!hostvalues::acceptRate(newRate, rate)) return;
  const bool report = reportLatency;
  reportLatency = false;
  setParameter(kAttack, params[kAttack]->getValue());
  setParameter(kSideChain, params[kSideChain]->getValue());
  reportLatency = report;
}

void plugin::resume() {
  {
    PluginLockGuard guard(lock);
    engine.reset();
  }
  AudioEffectX::resume();
}

template <typename Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
  if (sampleFrames <= 0 || !inputs || !outputs) return;
  PluginLockGuard guard(lock);
  stereoengineblock::run(engine, inputs, outputs, sampleFrames);
}

void plugin::processReplacing(float** inputs, float** outputs, int32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames);
}

void plugin::processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames);
}

bool plugin::getEffectName(char* name) { return plugintext::copyLimited(name, "5vex", 32); }

bool plugin::getProductString(char* text) { return plugintext::copyLimited(text, "5vex", 64); }

bool plugin::getVendorString(char* text) { return plugintext::copyLimited(text, "quorv", 64); }

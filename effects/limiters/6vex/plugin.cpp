#include "plugin.h"

#include "HostValues.h"
#include "ParamForwarding.h"
#include "PluginText.h"
#include "StereoEngineBlock.h"

#include <cmath>

namespace {
const char* kBrickwallTexts[] = {"off", "softclip", "hardclip"};
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : AudioEffectX(callback, 1, kNumParams) {
  setNumInputs(2);
  setNumOutputs(2);
  canMono();
  canProcessReplacing();
  canDoubleReplacing();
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

plugin::~plugin() {
  for (QxmParam* p : params) delete p;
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

float plugin::getParameter(int32 index) { return paramforwarding::value(params, index); }

void plugin::getParameterName(int32 index, char* text) {
  paramforwarding::name(params, index, text, paramforwarding::OutOfRange::KeepText);
}

void plugin::getParameterLabel(int32 index, char* text) {
  paramforwarding::label(params, index, text, paramforwarding::OutOfRange::KeepText);
}

void plugin::getParameterDisplay(int32 index, char* text) {
  paramforwarding::display(params, index, text, paramforwarding::OutOfRange::KeepText);
}

void plugin::setSampleRate(float newRate) {
  if (!hostvalues::acceptRate(newRate, rate)) return;
  engine.setSampleRate(rate);
}

void plugin::resume() {
  {
    PluginLockGuard guard(lock);
    engine.clear();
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

bool plugin::getEffectName(char* name) { return plugintext::copyLimited(name, "6vex", 32); }

bool plugin::getProductString(char* text) { return plugintext::copyLimited(text, "6vex", 64); }

bool plugin::getVendorString(char* text) { return plugintext::copyLimited(text, "quorv", 64); }

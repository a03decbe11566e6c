#include "plugin.h"

#include "PluginText.h"
#include "Yx4ISPMeterGUI.h"

namespace {
constexpr int32 kNumPrograms = 1;
constexpr int32 kNumParams = 0;
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback) : AudioEffectX(callback, kNumPrograms, kNumParams) {
  canMono();
  canProcessReplacing();
  canDoubleReplacing();
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(QXM_FOURCC('Y', '4', 'm', '1'));
  gui = new Yx4ISPMeterGUI(this); // attaches itself to the effect
  gui->setMeter(&meter);
}

plugin::~plugin() {
  if (gui) gui->setMeter(nullptr);
}

void plugin::setParameter(int32 /*index*/, float /*value*/) {
  meter.requestReset(); // the editor's reset request: the meter has no parameters
}

void plugin::suspend() { meter.suspend(); }

void plugin::resume() {
  meter.resume();
  AudioEffectX::resume();
}

void plugin::processReplacing(float** inputs, float** outputs, int32 sampleFrames) {
  meter.process(inputs, outputs, sampleFrames);
}

void plugin::processDoubleReplacing(double** inputs, double** outputs, int32 sampleFrames) {
  meter.process(inputs, outputs, sampleFrames);
}

bool plugin::getEffectName(char* name) {
  return plugintext::copyLimited(name, "Yx4 ISP Meter", 32);
}

bool plugin::getProductString(char* text) {
  return plugintext::copyLimited(text, "Yx4 ISP Meter", 64);
}

bool plugin::getVendorString(char* text) { return plugintext::copyLimited(text, "Quorvane", 64); }

#include "plugin.h"

#include "Yx4ISPMeterGUI.h"

namespace {
constexpr int32 kNumPrograms = 1;
constexpr int32 kNumParams = 0;
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : EffectShell(callback, kNumPrograms, kNumParams,
                  {"Yx4 ISP Meter", "Yx4 ISP Meter", "Quorvane", 1000}) {
  setUniqueID(QXM_FOURCC('Y', '4', 'm', '1'));
  gui_ = new Yx4ISPMeterGUI(this); // attaches itself to the effect
  gui_->setMeter(&meter_);
}

plugin::~plugin() {
  if (gui_) gui_->setMeter(nullptr);
}

void plugin::setParameter(int32 /*index*/, float /*value*/) {
  meter_.requestReset(); // the editor's reset request: the meter has no parameters
}

void plugin::suspend() { meter_.suspend(); }

void plugin::resume() {
  meter_.resume();
  AudioEffectX::resume();
}

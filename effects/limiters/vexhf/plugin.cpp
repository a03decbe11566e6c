/*
 * Connects the host to the high-frequency limiter engine without a lock. A parameter change is
 * stored in its parameter object; while processing is on, it waits there as a change flag until
 * the next block applies it, and otherwise it is applied at once. Resume clears the channels and
 * turns that deferral on, and suspend turns it off.
 */
#include "plugin.h"

#include "HostValues.h"
#include "StereoBlock.h"

#include <cmath>

namespace {
// The order must match HfLimiterEngine::StereoMode, because the parameter's integer is passed on
// as the mode.
const char* kModeTexts[] = {"Bypass", "Stereo", "M", "S", "M/S"};
const char* kListenTexts[] = {"Off", "On"};
const char* kReleaseTexts[] = {"A", "B"};
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : ParamShell(callback, 1, {"Yx4_HF", "Yx4_HF", "Quorvane", 1000}) {
  setUniqueID(QXM_FOURCC('Y', '4', 'H', 'F'));

  QxmParam::setGlobalRounding(true);
  params[kThreshold] = new QxmParam("Thresh.", "dB", -24.0, 0.0, 0.0, QxmParam::Decibel, nullptr,
                                    nullptr, 1, nullptr);
  params[kMode] = new QxmParam("Mode", nullptr, 0.0, 4.0, 4.0, QxmParam::Linear, nullptr, nullptr,
                               0, kModeTexts);
  params[kCrossover] = new QxmParam("Crossovr", "kHz", 1.0, 11.25, 11.25, QxmParam::LogKilo,
                                    nullptr, nullptr, 2, nullptr);
  params[kListen] = new QxmParam("Listen", nullptr, 0.0, 1.0, 0.0, QxmParam::Switch, nullptr,
                                 nullptr, 0, kListenTexts);
  params[kRelease] = new QxmParam("Release", nullptr, 0.0, 1.0, 0.0, QxmParam::Switch, nullptr,
                                  nullptr, 0, kReleaseTexts);

  // Sizing comes first because the next line reads the latency it produces.
  for (HfBandChannel& c : engine_.channel) c.setSampleRate(rate_, releaseMode_);
  setInitialDelay(static_cast<int32>(engine_.channel[0].latency()));
  for (int32 i = 0; i < kNumParams; ++i) {
    // Takes the change flag down, as the value is applied right here; left up, it would make the
    // first block apply it again.
    params[i]->isChanged(QxmParam::ListenerProcess, true);
    applyParameter(i);
  }
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams) return;
  params[index]->setValue(hostvalues::clampNormalised(value));
  // With processing off there may be no block to pick the change up, so it is applied here.
  if (!processing_.load(std::memory_order_acquire)) applyParameters();
}

void plugin::applyParameters() {
  for (int32 i = 0; i < kNumParams; ++i)
    if (params[i]->isChanged(QxmParam::ListenerProcess, true)) applyParameter(i);
}

void plugin::applyParameter(int32 index) {
  // Multiplies the threshold as a linear gain: a threshold gain of 0.5 (about -6 dB) gives a
  // ceiling of about 0.177 (about -15 dB).
  static const double kBandOffset = 0.35481338923357547; // 10^-0.45, 9 dB under
  const QxmParam* p = params[index];
  switch (index) {
    case kThreshold:
      for (HfBandChannel& c : engine_.channel) c.computer.setCeiling(p->getParam() * kBandOffset);
      break;
    case kMode: engine_.setStereoMode(p->getParamInt()); break;
    case kCrossover:
      for (HfBandChannel& c : engine_.channel) c.setCrossover(p->getParam(), rate_);
      break;
    case kListen:
      for (HfBandChannel& c : engine_.channel) c.listen = p->getParamBool();
      break;
    case kRelease:
      releaseMode_ = p->getParamInt();
      // The new mode can resize the low delays; a latency that differs from the announced one is
      // reported at the next resume.
      for (HfBandChannel& c : engine_.channel) c.setReleaseMode(releaseMode_, rate_);
      break;
    default: break;
  }
}

float plugin::getParameter(int32 index) {
  if (index < 0 || index >= kNumParams) return 0.0f;
  // The logarithmic mapping has no finite normalised form at its minimum (ln 0).
  return hostvalues::clampNormalised(params[index]->getValue());
}

void plugin::setSampleRate(float newRate) {
  if (!hostvalues::acceptRate(newRate, rate_)) return;
  for (HfBandChannel& c : engine_.channel) c.setSampleRate(rate_, releaseMode_);
  setInitialDelay(static_cast<int32>(engine_.channel[0].latency()));
  AudioEffectX::setSampleRate(newRate);
}

void plugin::resume() {
  for (HfBandChannel& c : engine_.channel) c.reset();
  const int32 latency = static_cast<int32>(engine_.channel[0].latency());
  // The host is notified only when the figure it was last given no longer holds.
  if (latency != record.initialDelay) {
    setInitialDelay(latency);
    ioChanged();
  }
  AudioEffectX::resume();
  // Set last, so the channels are already reset when setParameter begins leaving changes to the
  // blocks. The release store pairs with the acquire load there.
  processing_.store(true, std::memory_order_release);
}

void plugin::suspend() { processing_.store(false, std::memory_order_release); }

template <typename Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
  // Stands before the argument check, so waiting changes are taken even by a call with zero
  // frames.
  applyParameters();
  if (sampleFrames <= 0 || !inputs || !outputs) return;
  stereoblock::runSettling(engine_, inputs, outputs, sampleFrames);
}

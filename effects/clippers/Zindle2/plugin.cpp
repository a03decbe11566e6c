/*
 * Presents one ClipStereoPair to the host as a stereo effect. setParameter translates each
 * parameter into a setter call on pair_, with gain and clip scaled slightly down, and reports a
 * new delay when oversampling changes it. processBlock feeds pair_ in chunks under the same lock,
 * so the settings stay fixed for a whole block.
 */
#include "plugin.h"

#include "ClipValues.h"
#include "SignalGuard.h"
#include "StereoBlock.h"

#include <cmath>

namespace {
constexpr int32 kNumPrograms = 1;
const char* kOversampleTexts[] = {"Off", "On"};
const char* kShapeTexts[] = {"A", "B", "C"};
const char* kStereoTexts[] = {"M", "S", "M/S", "Mono", "2Mono", "Stereo"};
const double kGainOffset = std::pow(10.0, -0.005); // the gain applied is 0.1 dB under the one shown
const double kClipOffset = std::pow(10.0, -0.0025); // the clip sits 0.05 dB under the one shown
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : ParamShell(callback, kNumPrograms, {"Zindle2", "Zindle2 the Clipper", "quorv", 100}) {
  params[kGain] = new QxmParam("Gain", "dB", 0.0, 20.0, 0.0, QxmParam::Decibel, 2, nullptr);
  params[kClip] = new QxmParam("Clip", "dB", -20.0, 0.0, -0.3, QxmParam::Decibel, 2, nullptr);
  params[kOversample] =
      new QxmParam("Oversample", "", 0.0, 1.0, 0.0, QxmParam::Linear, 0, kOversampleTexts);
  params[kShape] = new QxmParam("GR.Shape", "", 0.0, 2.0, 0.0, QxmParam::Linear, 0, kShapeTexts);
  params[kStereoMode] =
      new QxmParam("St.Mode", "", 0.0, 5.0, 5.0, QxmParam::Linear, 0, kStereoTexts);
  setUniqueID(QXM_FOURCC('Z', 'N', 'D', '2'));
  setInitialDelay(ClipChannel::kLatency);
  // Needs the whole params array in place, as setParameter reads the objects to set up pair_.
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !clipvalues::sanitiseNormalised(value)) return;
  params[index]->setValue(value);
  bool delayChanged = false;
  {
    PluginLockGuard guard(lock_);
    switch (index) {
      case kGain: pair_.setGain(params[kGain]->getParam() * kGainOffset); break;
      // A clip shown as -0.3 dB reaches the engine as -0.35 dB.
      case kClip: pair_.setThreshold(params[kClip]->getParam() * kClipOffset); break;
      case kOversample: {
        const bool on = params[kOversample]->getParamInt() != 0;
        pair_.setOversampling(on);
        const int32 delay = on ? ClipChannel::kLatencyOversampled : ClipChannel::kLatency;
        // The comparison must come before setInitialDelay, which replaces the recorded value;
        // afterwards the two would match and the host would not be told.
        delayChanged = delay != record.initialDelay;
        setInitialDelay(delay);
        break;
      }
      case kShape: pair_.setShape(params[kShape]->getParamInt()); break;
      case kStereoMode: pair_.setMode(params[kStereoMode]->getParamInt()); break;
    }
  }
  // Runs outside the guard's scope, so the lock is free while the host is notified.
  if (delayChanged) ioChanged();
}

void plugin::setSampleRate(float rate) {
  hostSampleRate_ = rate;
  AudioEffectX::setSampleRate(rate);
}

void plugin::resume() {
  pair_.reset();
  AudioEffectX::resume();
}

// Single-precision results in both forms; non-finite input samples are taken as silence
// (NaN) or full scale of their sign.
namespace {
// A stateless type rather than a function, because runChunks takes it as a template argument and
// default-constructs it.
struct FullScaleInput {
  double operator()(double x) const { return signalguard::asFullScale(x); }
};
} // namespace

template <typename Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
  PluginLockGuard guard(lock_);
  // A block of 1200 frames arrives as chunks of 512, 512 and 176. Each chunk is copied in before
  // its results are written, so the host may pass the same arrays for input and output.
  stereoblock::runChunks<stereoblock::Output::SinglePrecision, FullScaleInput>(
      inputs, outputs, sampleFrames,
      [this](const double* l, const double* r, double* outL, double* outR, size_t n) {
        pair_.processBlock(l, r, outL, outR, n);
      });
}

/*
 * Runs a stereo pair through two oversampling clip channels and then a hard clip at the host rate.
 * setParameter gives both channels the same settings, so channel 0 can answer for the latency of
 * both. The hard clip level depends on two parameters and is worked out in updateLevels.
 * processBlock holds the lock that setParameter takes for its engine changes, so levels and mode
 * stay fixed within a block.
 */
#include "plugin.h"

#include "ClipValues.h"
#include "SignalGuard.h"
#include "StereoBlock.h"

#include <cmath>

namespace {
constexpr int32 kNumPrograms = 1;
const char* kShapeTexts[] = {"A", "B", "C"};
const char* kHardclipTexts[] = {"Off", "Thresh+", "-0dbFS"};
const char* kModeTexts[] = {"Signal", "GR"};

// Knee ratios of "Shape" A, B, C: the knee starts 6, 3 or 1.5 dB under the ceiling.
const double kKneeRatios[3] = {std::pow(10.0, -0.3), std::pow(10.0, -0.15), std::pow(10.0, -0.075)};
// Hard clip levels of "Off", "Thresh+" (its cap) and "-0dbFS"; "Thresh+" sits 0.2 dB
// above the threshold.
const double kClipLevels[3] = {10.0, std::pow(10.0, 0.01), std::pow(10.0, -0.0075)};
const double kFullScaleClip = std::pow(10.0, -0.0075);

// Keeps a parameter's integer inside the tables it indexes: with last = 2, -1 becomes 0 and 3
// becomes 2.
int clampIndex(int i, int last) { return i < 0 ? 0 : (i > last ? last : i); }
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : ParamShell(callback, kNumPrograms, {"Zindle3", "Zindle3 the Clipper", "quorv", 100}) {
  setUniqueID(QXM_FOURCC('A', 'C', 'L', '0'));
  params[kGain] = new QxmParam("Gain", "dB", 0.0, 12.0, 0.0, QxmParam::Decibel, 2, nullptr);
  params[kThreshold] =
      new QxmParam("Thresh.", "dB", -12.3, -0.3, -0.3, QxmParam::Decibel, 2, nullptr);
  params[kShape] = new QxmParam("Shape", "", 0.0, 2.0, 0.0, QxmParam::Linear, 0, kShapeTexts);
  params[kHardclip] =
      new QxmParam("Hardclip", "", 0.0, 2.0, 2.0, QxmParam::Linear, 0, kHardclipTexts);
  params[kOversamplingMode] =
      new QxmParam("Ovr.mode", "", 0.0, 1.0, 1.0, QxmParam::Linear, 0, kModeTexts);
  // Starts from the engine's own mode, so the loop below changes the delay only if the default
  // mode has a different latency.
  setInitialDelay(OversamplingClipChannel::latencyOf(engine_.channels[0].getMode()));
  // All objects must exist first: the threshold step calls updateLevels, which also reads the
  // later Hardclip parameter.
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
}

// Recomputes the ceiling and the clip level together, since "Thresh+" follows the threshold.
// Called with the lock held.
void plugin::updateLevels() {
  const double thr = params[kThreshold]->getParam();
  for (OversamplingClipChannel& c : engine_.channels) c.setCeiling(thr);
  const int h = clampIndex(params[kHardclip]->getParamInt(), 2);
  // In "Thresh+", a threshold of -6 dB clips at -5.8 dB, while -0.3 dB would give -0.1 dB and is
  // capped at -0.15 dB. "Off" still clips, at a level of 10, which is +20 dB.
  if (h == 1)
    engine_.clipLevel = std::fmin(thr * kClipLevels[1], kFullScaleClip);
  else
    engine_.clipLevel = kClipLevels[h];
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !clipvalues::sanitiseNormalised(value)) return;
  params[index]->setValue(value);
  bool delayChanged = false;
  {
    PluginLockGuard guard(lock_);
    switch (index) {
      case kGain:
        for (OversamplingClipChannel& c : engine_.channels) c.setGain(params[kGain]->getParam());
        break;
      case kThreshold:
      case kHardclip: updateLevels(); break;
      case kShape:
        for (OversamplingClipChannel& c : engine_.channels)
          c.setRatio(kKneeRatios[clampIndex(params[kShape]->getParamInt(), 2)]);
        break;
      case kOversamplingMode: {
        const int m = clampIndex(params[kOversamplingMode]->getParamInt(), 1);
        for (OversamplingClipChannel& c : engine_.channels) c.setMode(m);
        // Report the delay the mode really applies.
        const int32 latency = OversamplingClipChannel::latencyOf(engine_.channels[0].getMode());
        // Checked against the recorded delay, so choosing the current mode again does not notify
        // the host.
        if (latency != record.initialDelay) {
          setInitialDelay(latency);
          delayChanged = true;
        }
        break;
      }
    }
  }
  // Left until the lock is released, so the host's reaction cannot hold up processing through it.
  if (delayChanged) ioChanged();
}

void plugin::setSampleRate(float rate) {
  hostSampleRate_ = rate; // the base's field keeps its value: nothing here depends on the rate
}

void plugin::resume() {
  // Clears the channels only; gain, ceiling, knee ratio and mode are not sent again here.
  engine_.channels[0].reset();
  engine_.channels[1].reset();
  AudioEffectX::resume();
}

// Single-precision results in both forms; non-finite input samples are taken as silence
// (NaN) or full scale of their sign.
namespace {
struct FullScaleInput {
  double operator()(double x) const { return signalguard::asFullScale(x); }
};
} // namespace

template <typename Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
  PluginLockGuard guard(lock_);
  stereoblock::runChunks<stereoblock::Output::SinglePrecision, FullScaleInput>(
      inputs, outputs, sampleFrames,
      [this](const double* l, const double* r, double* outL, double* outR, size_t n) {
        // Both channels are processed in one call over the whole chunk, and the results stay in
        // double precision until runChunks rounds them.
        OversamplingClipChannel::processPairs(engine_.channels[0], engine_.channels[1], l, r, outL,
                                              outR, n);
        // Comes last so that the chosen level bounds what the channels deliver, whichever mode
        // shaped it.
        for (size_t i = 0; i < n; ++i) {
          outL[i] = engine_.clip(outL[i]);
          outR[i] = engine_.clip(outR[i]);
        }
      });
}

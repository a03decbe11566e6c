/*
 * Clips a stereo signal as mid and side in one of two engines, then holds left and right to the
 * threshold. Host changes enter through setParameter, which sends gain and threshold to both
 * engines, so a switch of mode needs no values sent again. processBlock takes the same lock for a
 * whole block, so a change lands between blocks, and passes each pair to stereoStep, which picks
 * the engine by mode_ and works from clipThreshold_.
 */
#include "plugin.h"

#include "ClipValues.h"
#include "SignalGuard.h"
#include "StereoBlock.h"

#include <cmath>

namespace {
constexpr int32 kNumPrograms = 1;
const char* kModeTexts[] = {"A", "B"};
const double kInnerOffset = std::pow(10.0, -0.005); // engine B's inner clip, 0.1 dB lower
const double kUnityClip = std::pow(10.0, -0.0005);  // a 0 dB clip sits at -0.01 dB
} // namespace

AudioEffect* createEffectInstance(HostCallback callback) { return new plugin(callback); }

plugin::plugin(HostCallback callback)
    : ParamShell(callback, kNumPrograms, {"Zindle", "Zindle the Clipper", "quorv", 100}) {
  params[kGain] = new QxmParam("Gain", "dB", 0.0, 20.0, 0.0, QxmParam::Decibel, 2, nullptr);
  params[kClip] = new QxmParam("Clip", "dB", -20.0, 0.0, -0.3, QxmParam::Decibel, 2, nullptr);
  params[kMode] = new QxmParam("Mode", "", 0.0, 1.0, 0.0, QxmParam::Linear, 0, kModeTexts);
  // Set here because the kMode case below touches the delay only when the mode differs from mode_,
  // which starts at 0.
  setInitialDelay(PolyClipper::kLatency);
  setUniqueID(QXM_FOURCC('Z', 'N', 'D', '1'));
  // Sending the defaults through setParameter brings the engines and clipThreshold_ in line with
  // the parameter objects, which must exist by then.
  for (int32 i = 0; i < kNumParams; ++i) setParameter(i, params[i]->getValue());
}

void plugin::setClipThreshold(double t) {
  clipThreshold_ = t;
  polyMid_.setThreshold(t);
  polySide_.setThreshold(t);
  // Engine B takes an inner and an outer level: t = 1 gives about 0.9886 and 1.
  overMid_.setThresholds(kInnerOffset * t, t);
  overSide_.setThresholds(kInnerOffset * t, t);
}

void plugin::setParameter(int32 index, float value) {
  if (index < 0 || index >= kNumParams || !clipvalues::sanitiseNormalised(value)) return;
  params[index]->setValue(value);
  bool delayChanged = false;
  {
    PluginLockGuard guard(lock_);
    switch (index) {
      case kGain: {
        const double g = params[kGain]->getParam();
        polyMid_.setGain(g);
        polySide_.setGain(g);
        overMid_.setGain(g);
        overSide_.setGain(g);
        break;
      }
      case kClip: {
        double t = params[kClip]->getParam();
        // Only a value of exactly 1.0, the top of the range, is replaced, by about 0.9989.
        if (t == 1.0) t = kUnityClip;
        setClipThreshold(t);
        break;
      }
      case kMode: {
        const int m = params[kMode]->getParamInt();
        if (m != mode_) {
          mode_ = m;
          setInitialDelay(mode_ == 1 ? OversampledClipper::kLatency : PolyClipper::kLatency);
          delayChanged = true;
        }
        break;
      }
    }
  }
  // Called after the guard's scope has ended, so the host hears of the new delay without the lock
  // being held.
  if (delayChanged) ioChanged();
}

void plugin::setSampleRate(float rate) {
  hostSampleRate_ = rate;
  AudioEffectX::setSampleRate(rate);
}

void plugin::resume() {
  // Both engines are reset, whichever is selected, since a later switch of mode does no reset of
  // its own.
  polyMid_.reset();
  polySide_.reset();
  overMid_.reset();
  overSide_.reset();
  AudioEffectX::resume();
}

void plugin::stereoStep(double left, double right, double& outLeft, double& outRight) {
  const double t = clipThreshold_;
  // The halving makes mid + side equal left and mid - side equal right: 0.8 and 0.2 give 0.5 and
  // 0.3.
  const double mid = (left + right) / 2.0;
  const double side = (left - right) / 2.0;
  double midOut;
  double sideOut;
  if (std::abs(left) < t && std::abs(right) < t) {
    if (mode_ == 1) {
      OversampledClipper::processPair(overMid_, mid, overSide_, side, midOut, sideOut);
    } else {
      midOut = polyMid_.processSample(mid);
      sideOut = polySide_.processSample(side);
    }
  } else {
    // Pre-clip: the mid and side clippers are limited to the mid and side of the
    // hard-clipped pair for this sample.
    const double lc = std::abs(left) >= t ? std::copysign(t, left) : left;
    const double rc = std::abs(right) >= t ? std::copysign(t, right) : right;
    // With t = 0.5, left 0.9 and right 0.1 clip to 0.5 and 0.1, so the limits are 0.3 for mid and
    // 0.2 for side.
    const double tm = std::abs((lc + rc) / 2.0);
    const double ts = std::abs((lc - rc) / 2.0);
    if (mode_ == 1) {
      overMid_.setThresholds(kInnerOffset * tm, tm);
      overSide_.setThresholds(kInnerOffset * ts, ts);
      OversampledClipper::processPair(overMid_, mid, overSide_, side, midOut, sideOut);
      // The normal thresholds must come back here, because the branch for pairs under t relies on
      // them and sets none.
      overMid_.setThresholds(kInnerOffset * t, t);
      overSide_.setThresholds(kInnerOffset * t, t);
    } else {
      polyMid_.setThreshold(tm);
      polySide_.setThreshold(ts);
      midOut = polyMid_.processSample(mid);
      sideOut = polySide_.processSample(side);
      polyMid_.setThreshold(t);
      polySide_.setThreshold(t);
    }
  }
  outLeft = midOut + sideOut;
  outRight = midOut - sideOut;
  // Mid and side are limited separately, so their sum can still pass t: 0.5 + 0.3 with t = 0.5 is
  // cut from 0.8 to 0.5.
  if (std::abs(outLeft) > t) outLeft = std::copysign(t, outLeft);
  if (std::abs(outRight) > t) outRight = std::copysign(t, outRight);
}

// Single-precision results in both forms; non-finite input samples are taken as silence
// (NaN) or full scale of their sign.
template <typename Sample>
void plugin::processBlock(Sample** inputs, Sample** outputs, int32 sampleFrames) {
  PluginLockGuard guard(lock_);
  stereoblock::run<stereoblock::Output::SinglePrecision>(
      inputs, outputs, sampleFrames, [this](double l, double r, double& outL, double& outR) {
        stereoStep(signalguard::asFullScale(l), signalguard::asFullScale(r), outL, outR);
      });
}

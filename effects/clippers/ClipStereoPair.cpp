/*
 * Runs a stereo signal through two clip channels, as left/right or as mid/side, and turns the
 * result back into left/right. For each sample a channel reads its gains, runs the input and only
 * then detects new peaks. The linked modes share channel 0's gain curve, so a peak in either
 * channel lowers both. Setters store the gain and threshold here first, then hand them to the
 * channels according to the mode.
 */
#include "ClipStereoPair.h"

#include "VectorWidth.h"

// The default mode is linked, so channel 1 must start on channel 0's curve without waiting for a
// setMode call.
ClipStereoPair::ClipStereoPair() { channels_[1].useCurveOf(&channels_[0]); }

void ClipStereoPair::reset() {
  channels_[0].reset();
  channels_[1].reset();
}

// In the two single-component modes the other channel gets gain 1.0 and threshold 1.0 but still
// runs, as process needs both components to rebuild left and right.
void ClipStereoPair::distribute() {
  switch (mode_) {
    case kMid:
      channels_[0].setGain(gain_);
      channels_[1].setGain(1.0);
      channels_[0].setThreshold(threshold_);
      channels_[1].setThreshold(1.0);
      break;
    case kSide:
      channels_[0].setGain(1.0);
      channels_[1].setGain(gain_);
      channels_[0].setThreshold(1.0);
      channels_[1].setThreshold(threshold_);
      break;
    default:
      for (ClipChannel& c : channels_) {
        c.setGain(gain_);
        c.setThreshold(threshold_);
      }
      break;
  }
}

void ClipStereoPair::setGain(double g) {
  gain_ = g;
  distribute();
}

void ClipStereoPair::setThreshold(double t) {
  threshold_ = t;
  distribute();
}

// Out-of-range modes are clamped, so 9 becomes 5 and -3 becomes 0. Both comparisons with the old
// mode must come before mode_ is overwritten.
void ClipStereoPair::setMode(int m) {
  m = m < kMid ? kMid : (m > kStereo ? kStereo : m);
  const bool regroup = inMidSideGroup(m) != inMidSideGroup(mode_);
  const bool wasLinked = isLinked(mode_);
  mode_ = m;
  if (regroup)
    reset();
  else if (wasLinked && !isLinked(mode_))
    channels_[1].copyCurveInUse();
  else if (!wasLinked && isLinked(mode_))
    channels_[0].lowerCurveTo(channels_[1]);
  // Relinking comes after the carry-over above, because copyCurveInUse has to read the shared
  // curve while channel 1 still points to it.
  channels_[0].useCurveOf(nullptr);
  channels_[1].useCurveOf(isLinked(mode_) ? &channels_[0] : nullptr);
  distribute();
}

void ClipStereoPair::setShape(int shape) {
  channels_[0].setShape(shape);
  channels_[1].setShape(shape);
}

void ClipStereoPair::setOversampling(bool on) {
  channels_[0].setOversampling(on);
  channels_[1].setOversampling(on);
}

void ClipStereoPair::process(double left, double right, double& outLeft, double& outRight) {
  // Halving here lets a plain sum and difference restore the inputs: 0.8 and 0.2 give mid 0.5 and
  // side 0.3, then 0.5 + 0.3 = 0.8 and 0.5 - 0.3 = 0.2.
  const double mid = (left + right) / 2.0;
  const double side = (left - right) / 2.0;
  double g0[4], g1[4], u0[4], u1[4];
  switch (mode_) {
    case kMid:
    case kSide: {
      channels_[0].readGains(g0);
      const double m = channels_[0].run(mid, g0, u0);
      channels_[0].detect(u0);
      channels_[1].readGains(g1);
      const double s = channels_[1].run(side, g1, u1);
      channels_[1].detect(u1);
      outLeft = m + s;
      outRight = m - s;
      break;
    }
    case kMidSide: {
      // One read of g0 serves both channels, and both detections follow the pair's run, so neither
      // channel sees gains the other has not.
      channels_[0].readGains(g0);
      double m, s;
      ClipChannel::runPair(channels_[0], channels_[1], mid, side, g0, g0, u0, u1, m, s);
      channels_[0].detect(u0);
      channels_[1].detect(u1);
      outLeft = m + s;
      outRight = m - s;
      break;
    }
    case kMono: {
      channels_[0].readGains(g0);
      const double m = channels_[0].run(mid, g0, u0);
      channels_[0].detect(u0);
      // Unheard here, channel 1 keeps following the right input as in "2Mono", so that
      // a switch to "2Mono" or "Stereo" continues from a live history and its own
      // reductions instead of replaying whatever it held before.
      channels_[1].readGains(g1);
      channels_[1].run(right, g1, u1);
      channels_[1].detect(u1);
      outLeft = m;
      outRight = m;
      break;
    }
    case kDualMono: {
      channels_[0].readGains(g0);
      outLeft = channels_[0].run(left, g0, u0);
      channels_[0].detect(u0);
      channels_[1].readGains(g1);
      outRight = channels_[1].run(right, g1, u1);
      channels_[1].detect(u1);
      break;
    }
    default: {
      channels_[0].readGains(g0);
      ClipChannel::runPair(channels_[0], channels_[1], left, right, g0, g0, u0, u1, outLeft,
                           outRight);
      channels_[0].detect(u0);
      channels_[1].detect(u1);
      break;
    }
  }
}

void ClipStereoPair::processBlock(const double* left, const double* right, double* outLeft,
                                  double* outRight, size_t n) {
  if (mode_ != kStereo && mode_ != kMidSide) {
    for (size_t i = 0; i < n; ++i) process(left[i], right[i], outLeft[i], outRight[i]);
    // The host's code after the block runs at full speed (see restoreUpperState).
    vectorwidth::restoreUpperState();
    return;
  }
  // Mid and side go through the channels into the output arrays, then become left/right.
  const bool midSide = mode_ == kMidSide;
  ClipChannel::processLinked(channels_[0], channels_[1], left, right, midSide, outLeft, outRight,
                             n);
  if (midSide) {
    for (size_t k = 0; k < n; ++k) {
      // Both values are read before either is written, since the conversion happens in place.
      const double m = outLeft[k], s = outRight[k];
      outLeft[k] = m + s;
      outRight[k] = m - s;
    }
  }
}

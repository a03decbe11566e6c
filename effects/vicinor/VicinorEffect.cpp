/*
 * Renders a sound at a distance, using a delay, a gain and models for air, width, closeness and
 * reflections. The setters store their values and call refreshOrDefer, which recomputes the models
 * at once or, under modulation, leaves that to the next sample. processSample smooths distance and
 * reference and recomputes the models when either has moved. The direct sound then passes delay,
 * gain, air, width and closeness in that order, while the reflections branch off after the delay
 * and are added at the end.
 */
#include "VicinorEffect.h"

#include "AcousticConstants.h"
#include "ButLPFilter1.h"

#include <initializer_list>

#include <cmath>

// The oscillator starts off with no period and its smoother designed at 0.1.
VicinorEffect::VicinorEffect() = default;

void VicinorEffect::setSampleRate(double rate) {
  fs_ = rate;
  gainSmoother_.setCoefficients(ButLPFilter1(vicinor::normalisedCorner(10.0, fs_)));
  distanceSmoother_.setCoefficients(ButLPFilter1(vicinor::normalisedCorner(40.0, fs_)));
  // The same design as for the distance, so that D and R glide at the same pace when both change
  // and their ratio does not swing in between.
  referenceSmoother_.setCoefficients(distanceSmoother_);
  shelfL_.setSampleRate(fs_);
  rcL_.setSampleRate(fs_);
  pairL_.setSampleRate(fs_);
  singleL_.setSampleRate(fs_);
  shelfR_.setSampleRate(fs_);
  rcR_.setSampleRate(fs_);
  pairR_.setSampleRate(fs_);
  singleR_.setSampleRate(fs_);
  stereoWidth_.setSampleRate(fs_);
  floorBounce_.setSampleRate(fs_);
  reflections_.setSampleRate(fs_);
  // Rounded to whole samples, and set before the refresh because the delay lengths are computed
  // from it.
  baseDelay_ = std::floor(kBaseDistance * fs_ * vicinor::kInvSpeedOfSound + 0.5);
  refreshOrDefer();
}

void VicinorEffect::setDistance(double gain, double reference, double fineTune) {
  R_ = reference;
  // The gain is turned back into a distance: reference 2, gain 0.5 and fineTune 0.1 give 4.1 m.
  // The gain must not be zero.
  D_ = reference / gain + fineTune;
  refreshOrDefer();
}

void VicinorEffect::setMonoMode(int mode) {
  monoMode_ = mode;
  refreshOrDefer();
}

void VicinorEffect::setModel(int newDelayMode, bool newGainFlag, int newAir, int newWidth,
                             int newCloseness, int newReflections) {
  delayMode_ = newDelayMode;
  if (newGainFlag != gainFlag_) {
    // The distance gain moves from the direct sound to the reflections or back. At the
    // switch both settings give gain 1 (the direct sound without the flag, the
    // reflections with it), so the smoothed gain restarts there and glides to the
    // distance gain; otherwise the gain of the old distance would be applied at once.
    gainSmoother_.x1 = 1.0;
    gainSmoother_.y1 = 1.0;
  }
  gainFlag_ = newGainFlag;
  air_ = newAir;
  width_ = newWidth;
  closeness_ = newCloseness;
  reflectionsModel_ = newReflections;
  floorBounce_.setModel(air_, width_, closeness_);
  reflections_.setModel(air_, width_, closeness_);
  refreshOrDefer();
}

void VicinorEffect::setModulation(int newShape, double newSpeed, double newDepth) {
  shape_ = newShape;
  speed_ = newSpeed;
  depth_ = newDepth;
  lfo_.setModulation(shape_, speed_);
  refreshOrDefer();
}

void VicinorEffect::refreshModel() {
  if (shape_ == 0) refreshModel(D_);
}

// The immediate refresh uses the target D. If the smoothed distance is still more than 0.0001 away
// from it, the next sample recomputes at the smoothed value, so the glide is kept.
void VicinorEffect::refreshOrDefer() {
  // While the distance is modulated the models follow the modulated distance: the next
  // processed sample recomputes them, whether or not the distance moved far enough.
  if (shape_ == 0)
    refreshModel(D_);
  else
    refreshPending_ = true;
}

void VicinorEffect::refreshModel(double x) { refreshModelAt(x, R_); }

void VicinorEffect::refreshModelAt(double x, double ref) {
  // The models are only defined for positive distances; processing never goes below this.
  if (!(x >= kMinDistance)) x = kMinDistance;
  const double diff = x - ref;

  if (delayMode_ != 0) {
    // The base delay is headroom for sources nearer than the reference, which need less delay than
    // it. At 44100 Hz a source 3.4 m beyond the reference adds 441 samples; one too near for the
    // headroom would need a negative length, so the length stops at 0 and delayValid turns false.
    double a = diff * fs_ * vicinor::kInvSpeedOfSound + baseDelay_;
    if (a >= 0.0) {
      delayValid.store(true, std::memory_order_relaxed);
    } else {
      delayValid.store(false, std::memory_order_relaxed);
      a = 0.0;
    }
    // Close to the base delay the length stays fractional; further away it is rounded, so base +
    // 2.4 is kept and base + 10.4 becomes base + 10.
    if (std::abs(a - baseDelay_) > 3.0) a = std::floor(a + 0.5);
    // In the mono modes the untouched channel keeps the base delay, which holds both channels in
    // step at the reference distance.
    if (monoMode_ == 2) {
      delayL_.setNewLen(a);
      delayR_.setNewLen(a);
    } else {
      (monoMode_ == 0 ? delayL_ : delayR_).setNewLen(a);
      (monoMode_ == 0 ? delayR_ : delayL_).setNewLen(baseDelay_);
    }
  } else {
    delayL_.setNewLen(baseDelay_);
    delayR_.setNewLen(baseDelay_);
  }

  // 20 Hz as a fraction of the sample rate, except in delay mode 2, where the corner follows the
  // modulation speed.
  const double lengthCorner = delayMode_ == 2 ? 2.0 * speed_ : 20.0 / fs_;
  delayL_.setFilter(lengthCorner);
  delayR_.setFilter(lengthCorner);

  if (air_ == 1) {
    shelfL_.setDistance(diff);
    shelfR_.setDistance(diff);
  } else if (air_ == 2) {
    rcL_.setDistance(diff);
    rcR_.setDistance(diff);
  }

  if (width_ == 1)
    kS_ = ref / x;
  else if (width_ == 2)
    stereoWidth_.setDistance(x, ref);

  if (closeness_ == 1) {
    pairL_.setDistance(x, ref);
    pairR_.setDistance(x, ref);
  } else if (closeness_ == 2) {
    for (VicinorModel1* model : {&singleL_, &singleR_}) {
      model->setRefDistance(ref);
      model->setDistance(x);
    }
  }

  if (reflectionsModel_ == 1)
    floorBounce_.setDistance(x, ref);
  else if (reflectionsModel_ == 2)
    reflections_.setDistance(x, ref);

  // processSample compares against these values to skip the refresh while nothing has moved.
  lastDistance_ = x;
  lastReference_ = ref;
  refreshPending_ = false;
}

// Advances the reference by one sample towards R. Once it has arrived, the smoother rests with
// both history values at R, so the next change glides from there.
double VicinorEffect::nextReference() {
  if (modelReference_ == R_) return R_;
  double r = referenceSmoother_.processSample(R_);
  // Close enough: the glide ends on R itself, so a settled engine computes at R exactly.
  if (!(std::abs(r - R_) > 1e-9 * R_)) {
    r = R_;
    referenceSmoother_.x1 = referenceSmoother_.y1 = R_;
  }
  modelReference_ = r;
  return r;
}

void VicinorEffect::processSample(double xL, double xR, double& outL, double& outR) {
  const double v = shape_ != 0 ? lfo_.getY1() : 0.0;
  double l = v * depth_ + D_;
  // Written as a negated test so that a NaN is replaced as well; in the smoother's recursion it
  // would persist.
  if (!(l >= kMinDistance)) l = kMinDistance;
  const double m = distanceSmoother_.processSample(l);
  const double ref = nextReference();
  // The distance is compared with the last one computed, not with the previous sample, so slow
  // drift adds up: at 0.00003 m per sample the fourth sample triggers a refresh.
  if (refreshPending_ || std::abs(m - lastDistance_) > 0.0001 || ref != lastReference_)
    refreshModelAt(m, ref);

  double dL = delayL_.processSample(xL);
  double dR = delayR_.processSample(xR);
  // The distance gain, 0.25 for a reference of 1 m and a distance of 4 m. It runs in all modes,
  // which keeps its history continuous.
  const double u = gainSmoother_.processSample(ref / m);

  if (monoMode_ == 2) {
    double eL = 0.0;
    double eR = 0.0;
    // The reflections take the signal before the distance gain, because each path applies its own
    // gain R/P.
    if (reflectionsModel_ == 1)
      floorBounce_.processSampleStereo(dL, dR, eL, eR);
    else if (reflectionsModel_ == 2)
      reflections_.processSampleStereo(dL, dR, eL, eR);
    // Both branches give the same balance of direct sound to reflections: with u = 0.25 either the
    // direct sound is multiplied by 0.25 or the reflections by 4.
    if (gainFlag_) {
      dL = u * dL;
      dR = u * dR;
    } else {
      eL = eL / u;
      eR = eR / u;
    }
    if (air_ == 1) {
      dL = shelfL_.processSample(dL);
      dR = shelfR_.processSample(dR);
    } else if (air_ == 2) {
      dL = rcL_.processSample(dL);
      dR = rcR_.processSample(dR);
    }
    if (width_ == 1) {
      // With kS_ = 0.5, an input of 1 and 0 gives side 0.25 and mid 0.5, hence 0.75 and 0.25.
      const double side = 0.5 * kS_ * (dL - dR);
      const double mid = (dL + dR) / 2.0;
      dL = mid + side;
      dR = mid - side;
    } else if (width_ == 2) {
      stereoWidth_.processSample(dL, dR, dL, dR);
    }
    if (closeness_ == 1) {
      dL = pairL_.processSample(dL);
      dR = pairR_.processSample(dR);
    } else if (closeness_ == 2) {
      dL = singleL_.processSample(dL);
      dR = singleR_.processSample(dR);
    }
    outL = eL + dL;
    outR = eR + dR;
    return;
  }

  // One channel is processed and the other leaves with its delay alone. The width models are
  // skipped, as they need two channels.
  const bool left = monoMode_ == 0;
  double p = left ? dL : dR;
  double e = 0.0;
  if (reflectionsModel_ == 1)
    e = floorBounce_.processSampleMono(p);
  else if (reflectionsModel_ == 2)
    e = reflections_.processSampleMono(p);
  if (gainFlag_)
    p = u * p;
  else
    e = e / u;
  if (air_ == 1)
    p = left ? shelfL_.processSample(p) : shelfR_.processSample(p);
  else if (air_ == 2)
    p = left ? rcL_.processSample(p) : rcR_.processSample(p);
  if (closeness_ == 1)
    p = left ? pairL_.processSample(p) : pairR_.processSample(p);
  else if (closeness_ == 2)
    p = left ? singleL_.processSample(p) : singleR_.processSample(p);
  if (left) {
    outL = e + p;
    outR = dR;
  } else {
    outL = dL;
    outR = e + p;
  }
}

// Clears the unselected models too, so that choosing one later does not bring back sound from
// before the reset.
void VicinorEffect::reset() {
  delayL_.reset();
  delayR_.reset();
  shelfL_.reset();
  shelfR_.reset();
  rcL_.reset();
  rcR_.reset();
  stereoWidth_.reset();
  pairL_.reset();
  pairR_.reset();
  singleL_.reset();
  singleR_.reset();
  floorBounce_.reset();
  reflections_.reset();
  gainSmoother_.reset(false);
  distanceSmoother_.reset(true);
  // The reference does not glide after a reset: only the distance does, from 1 m.
  modelReference_ = R_;
  referenceSmoother_.x1 = referenceSmoother_.y1 = R_;
  lfo_.reset();
}

#include "VicinorEffect.h"

#include "AcousticConstants.h"
#include "ButLPFilter1.h"

#include <initializer_list>

#include <cmath>

// The oscillator starts off with no period and its smoother designed at 0.1.
VicinorEffect::VicinorEffect() = default;

void VicinorEffect::setSampleRate(double rate) {
  fs = rate;
  gainSmoother.setCoefficients(ButLPFilter1(vicinor::normalisedCorner(10.0, fs)));
  distanceSmoother.setCoefficients(ButLPFilter1(vicinor::normalisedCorner(40.0, fs)));
  referenceSmoother.setCoefficients(distanceSmoother);
  shelfL.setSampleRate(fs);
  rcL.setSampleRate(fs);
  pairL.setSampleRate(fs);
  singleL.setSampleRate(fs);
  shelfR.setSampleRate(fs);
  rcR.setSampleRate(fs);
  pairR.setSampleRate(fs);
  singleR.setSampleRate(fs);
  stereoWidth.setSampleRate(fs);
  floorBounce.setSampleRate(fs);
  reflections.setSampleRate(fs);
  baseDelay = std::floor(kBaseDistance * fs * vicinor::kInvSpeedOfSound + 0.5);
  refreshOrDefer();
}

void VicinorEffect::setDistance(double gain, double reference, double fineTune) {
  R = reference;
  D = reference / gain + fineTune;
  refreshOrDefer();
}

void VicinorEffect::setMonoMode(int mode) {
  monoMode = mode;
  refreshOrDefer();
}

void VicinorEffect::setModel(int newDelayMode, bool newGainFlag, int newAir, int newWidth,
                             int newCloseness, int newReflections) {
  delayMode = newDelayMode;
  if (newGainFlag != gainFlag) {
    // The distance gain moves from the direct sound to the reflections or back. At the
    // switch both settings give gain 1 (the direct sound without the flag, the
    // reflections with it), so the smoothed gain restarts there and glides to the
    // distance gain; otherwise the gain of the old distance would be applied at once.
    gainSmoother.x1 = 1.0;
    gainSmoother.y1 = 1.0;
  }
  gainFlag = newGainFlag;
  air = newAir;
  width = newWidth;
  closeness = newCloseness;
  reflectionsModel = newReflections;
  floorBounce.setModel(air, width, closeness);
  reflections.setModel(air, width, closeness);
  refreshOrDefer();
}

void VicinorEffect::setModulation(int newShape, double newSpeed, double newDepth) {
  shape = newShape;
  speed = newSpeed;
  depth = newDepth;
  lfo.setModulation(shape, speed);
  refreshOrDefer();
}

void VicinorEffect::refreshModel() {
  if (shape == 0) refreshModel(D);
}

void VicinorEffect::refreshOrDefer() {
  // While the distance is modulated the models follow the modulated distance: the next
  // processed sample recomputes them, whether or not the distance moved far enough.
  if (shape == 0)
    refreshModel(D);
  else
    refreshPending = true;
}

void VicinorEffect::refreshModel(double x) { refreshModelAt(x, R); }

void VicinorEffect::refreshModelAt(double x, double ref) {
  // The models are only defined for positive distances; processing never goes below this.
  if (!(x >= kMinDistance)) x = kMinDistance;
  const double diff = x - ref;

  if (delayMode != 0) {
    double a = diff * fs * vicinor::kInvSpeedOfSound + baseDelay;
    if (a >= 0.0) {
      delayValid = true;
    } else {
      delayValid = false;
      a = 0.0;
    }
    if (std::fabs(a - baseDelay) > 3.0) a = std::floor(a + 0.5);
    if (monoMode == 2) {
      delayL.setNewLen(a);
      delayR.setNewLen(a);
    } else {
      (monoMode == 0 ? delayL : delayR).setNewLen(a);
      (monoMode == 0 ? delayR : delayL).setNewLen(baseDelay);
    }
  } else {
    delayL.setNewLen(baseDelay);
    delayR.setNewLen(baseDelay);
  }

  const double lengthCorner = delayMode == 2 ? 2.0 * speed : 20.0 / fs;
  delayL.setFilter(lengthCorner);
  delayR.setFilter(lengthCorner);

  if (air == 1) {
    shelfL.setDistance(diff);
    shelfR.setDistance(diff);
  } else if (air == 2) {
    rcL.setDistance(diff);
    rcR.setDistance(diff);
  }

  if (width == 1)
    kS = ref / x;
  else if (width == 2)
    stereoWidth.setDistance(x, ref);

  if (closeness == 1) {
    pairL.setDistance(x, ref);
    pairR.setDistance(x, ref);
  } else if (closeness == 2) {
    for (VicinorModel1* model : {&singleL, &singleR}) {
      model->setRefDistance(ref);
      model->setDistance(x);
    }
  }

  if (reflectionsModel == 1)
    floorBounce.setDistance(x, ref);
  else if (reflectionsModel == 2)
    reflections.setDistance(x, ref);

  lastDistance = x;
  lastReference = ref;
  refreshPending = false;
}

double VicinorEffect::nextReference() {
  if (modelReference == R) return R;
  double r = referenceSmoother.processSample(R);
  // Close enough: the glide ends on R itself, so a settled engine computes at R exactly.
  if (!(std::fabs(r - R) > 1e-9 * R)) {
    r = R;
    referenceSmoother.x1 = referenceSmoother.y1 = R;
  }
  modelReference = r;
  return r;
}

void VicinorEffect::processSample(double xL, double xR, double& outL, double& outR) {
  const double v = shape != 0 ? lfo.getY1() : 0.0;
  double l = v * depth + D;
  if (!(l >= kMinDistance)) l = kMinDistance;
  const double m = distanceSmoother.processSample(l);
  const double ref = nextReference();
  if (refreshPending || std::fabs(m - lastDistance) > 0.0001 || ref != lastReference)
    refreshModelAt(m, ref);

  double dL = delayL.processSample(xL);
  double dR = delayR.processSample(xR);
  const double u = gainSmoother.processSample(ref / m);

  if (monoMode == 2) {
    double eL = 0.0;
    double eR = 0.0;
    if (reflectionsModel == 1)
      floorBounce.processSampleStereo(dL, dR, eL, eR);
    else if (reflectionsModel == 2)
      reflections.processSampleStereo(dL, dR, eL, eR);
    if (gainFlag) {
      dL = u * dL;
      dR = u * dR;
    } else {
      eL = eL / u;
      eR = eR / u;
    }
    if (air == 1) {
      dL = shelfL.processSample(dL);
      dR = shelfR.processSample(dR);
    } else if (air == 2) {
      dL = rcL.processSample(dL);
      dR = rcR.processSample(dR);
    }
    if (width == 1) {
      const double side = 0.5 * kS * (dL - dR);
      const double mid = (dL + dR) / 2.0;
      dL = mid + side;
      dR = mid - side;
    } else if (width == 2) {
      stereoWidth.processSample(dL, dR, dL, dR);
    }
    if (closeness == 1) {
      dL = pairL.processSample(dL);
      dR = pairR.processSample(dR);
    } else if (closeness == 2) {
      dL = singleL.processSample(dL);
      dR = singleR.processSample(dR);
    }
    outL = eL + dL;
    outR = eR + dR;
    return;
  }

  const bool left = monoMode == 0;
  double p = left ? dL : dR;
  double e = 0.0;
  if (reflectionsModel == 1)
    e = floorBounce.processSampleMono(p);
  else if (reflectionsModel == 2)
    e = reflections.processSampleMono(p);
  if (gainFlag)
    p = u * p;
  else
    e = e / u;
  if (air == 1)
    p = left ? shelfL.processSample(p) : shelfR.processSample(p);
  else if (air == 2)
    p = left ? rcL.processSample(p) : rcR.processSample(p);
  if (closeness == 1)
    p = left ? pairL.processSample(p) : pairR.processSample(p);
  else if (closeness == 2)
    p = left ? singleL.processSample(p) : singleR.processSample(p);
  if (left) {
    outL = e + p;
    outR = dR;
  } else {
    outL = dL;
    outR = e + p;
  }
}

void VicinorEffect::reset() {
  delayL.reset();
  delayR.reset();
  shelfL.reset();
  shelfR.reset();
  rcL.reset();
  rcR.reset();
  stereoWidth.reset();
  pairL.reset();
  pairR.reset();
  singleL.reset();
  singleR.reset();
  floorBounce.reset();
  reflections.reset();
  gainSmoother.reset(false);
  distanceSmoother.reset(true);
  // The reference does not glide after a reset: only the distance does, from 1 m.
  modelReference = R;
  referenceSmoother.x1 = referenceSmoother.y1 = R;
  lfo.reset();
}

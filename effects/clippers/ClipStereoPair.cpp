#include "ClipStereoPair.h"

ClipStereoPair::ClipStereoPair() { channels[1].useCurveOf(&channels[0]); }

void ClipStereoPair::reset() {
  channels[0].reset();
  channels[1].reset();
}

void ClipStereoPair::distribute() {
  switch (mode) {
    case kMid:
      channels[0].setGain(gain);
      channels[1].setGain(1.0);
      channels[0].setThreshold(threshold);
      channels[1].setThreshold(1.0);
      break;
    case kSide:
      channels[0].setGain(1.0);
      channels[1].setGain(gain);
      channels[0].setThreshold(1.0);
      channels[1].setThreshold(threshold);
      break;
    default:
      for (ClipChannel& c : channels) {
        c.setGain(gain);
        c.setThreshold(threshold);
      }
      break;
  }
}

void ClipStereoPair::setGain(double g) {
  gain = g;
  distribute();
}

void ClipStereoPair::setThreshold(double t) {
  threshold = t;
  distribute();
}

void ClipStereoPair::setMode(int m) {
  m = m < kMid ? kMid : (m > kStereo ? kStereo : m);
  const bool regroup = inMidSideGroup(m) != inMidSideGroup(mode);
  const bool wasLinked = isLinked(mode);
  mode = m;
  if (regroup)
    reset();
  else if (wasLinked && !isLinked(mode))
    channels[1].copyCurveInUse();
  else if (!wasLinked && isLinked(mode))
    channels[0].lowerCurveTo(channels[1]);
  channels[0].useCurveOf(nullptr);
  channels[1].useCurveOf(isLinked(mode) ? &channels[0] : nullptr);
  distribute();
}

void ClipStereoPair::setShape(int shape) {
  channels[0].setShape(shape);
  channels[1].setShape(shape);
}

void ClipStereoPair::setOversampling(bool on) {
  channels[0].setOversampling(on);
  channels[1].setOversampling(on);
}

void ClipStereoPair::process(double left, double right, double& outLeft, double& outRight) {
  const double mid = (left + right) / 2.0;
  const double side = (left - right) / 2.0;
  double g0[4], g1[4], u0[4], u1[4];
  switch (mode) {
    case kMid:
    case kSide: {
      channels[0].readGains(g0);
      const double m = channels[0].run(mid, g0, u0);
      channels[0].detect(u0);
      channels[1].readGains(g1);
      const double s = channels[1].run(side, g1, u1);
      channels[1].detect(u1);
      outLeft = m + s;
      outRight = m - s;
      break;
    }
    case kMidSide: {
      channels[0].readGains(g0);
      double m, s;
      ClipChannel::runPair(channels[0], channels[1], mid, side, g0, g0, u0, u1, m, s);
      channels[0].detect(u0);
      channels[1].detect(u1);
      outLeft = m + s;
      outRight = m - s;
      break;
    }
    case kMono: {
      channels[0].readGains(g0);
      const double m = channels[0].run(mid, g0, u0);
      channels[0].detect(u0);
      // Unheard here, channel 1 keeps following the right input as in "2Mono", so that
      // a switch to "2Mono" or "Stereo" continues from a live history and its own
      // reductions instead of replaying whatever it held before.
      channels[1].readGains(g1);
      channels[1].run(right, g1, u1);
      channels[1].detect(u1);
      outLeft = m;
      outRight = m;
      break;
    }
    case kDualMono: {
      channels[0].readGains(g0);
      outLeft = channels[0].run(left, g0, u0);
      channels[0].detect(u0);
      channels[1].readGains(g1);
      outRight = channels[1].run(right, g1, u1);
      channels[1].detect(u1);
      break;
    }
    default: {
      channels[0].readGains(g0);
      ClipChannel::runPair(channels[0], channels[1], left, right, g0, g0, u0, u1, outLeft,
                           outRight);
      channels[0].detect(u0);
      channels[1].detect(u1);
      break;
    }
  }
}

#pragma once

#include "HfBandChannel.h"
#include "SignalGuard.h"

// The high-frequency limiter engine: two band-split channels working on left/right or
// on mid/side (M = (L + R)/2, S = (L - R)/2), with either or both of mid and side
// limited. Stereo modes: 0 bypass, 1 stereo, 2 mid only, 3 side only, 4 mid and side.
// Processing never allocates. Not thread-safe: the plug-in applies changes between blocks.
class HfLimiterEngine {
public:
  enum StereoMode { Bypass = 0, Stereo = 1, Mid = 2, Side = 3, MidSide = 4 };

  static constexpr double kKneeRatio = 0.5011872336272722; // 10^-0.3

  HfLimiterEngine() {
    channel[0].computer.knee.setRatio(kKneeRatio);
    channel[1].computer.knee.setRatio(kKneeRatio);
  }

  inline void processSample(double inL, double inR, double& outL, double& outR) {
    const double l = signalguard::clean(inL);
    const double r = signalguard::clean(inR);
    double g0 = 1.0, g1 = 1.0;
    if (stereoMode == Stereo) {
      outL = channel[0].processLimited(l, g0) * g0;
      outR = channel[1].processLimited(r, g1) * g1;
      return;
    }
    if (stereoMode < Mid || stereoMode > MidSide) {
      outL = channel[0].processUnlimited(l);
      outR = channel[1].processUnlimited(r);
      return;
    }
    const double mid = (l + r) * 0.5;
    const double side = (l - r) * 0.5;
    double m, s;
    if (stereoMode == Side)
      m = channel[0].processUnlimited(mid);
    else
      m = channel[0].processLimited(mid, g0) * g0;
    if (stereoMode == Mid)
      s = channel[1].processUnlimited(side);
    else
      s = channel[1].processLimited(side, g1) * g1;
    outL = m + s;
    outR = m - s;
  }

  // A new stereo mode between blocks. The delayed audio of both channels is carried
  // into the new mode (converted between left/right and mid/side when that changes),
  // so the switch adds nothing the old or the new mode would not give.
  void setStereoMode(int mode) {
    if (mode == stereoMode) return;
    const bool midSideBefore = isMidSide(stereoMode);
    const bool midSide = isMidSide(mode);
    for (int i = 0; i < 2; ++i) {
      if (limits(stereoMode, i) && (!limits(mode, i) || midSide != midSideBefore))
        channel[i].stopLimiting();
      if (limits(mode, i) && !limits(stereoMode, i)) channel[i].startLimiting();
    }
    if (midSide != midSideBefore) {
      if (midSide)
        HfBandChannel::remix(channel[0], channel[1], 0.5, 0.5, 0.5, -0.5);
      else
        HfBandChannel::remix(channel[0], channel[1], 1.0, 1.0, 1.0, -1.0);
    }
    stereoMode = mode;
  }

  static bool isMidSide(int mode) { return mode >= Mid && mode <= MidSide; }
  // Whether channel i is limited in a mode.
  static bool limits(int mode, int i) {
    if (mode == Stereo || mode == MidSide) return true;
    return (mode == Mid && i == 0) || (mode == Side && i == 1);
  }

  void settle() {
    channel[0].settle();
    channel[1].settle();
  }

  HfBandChannel channel[2];
  int stereoMode = Bypass;
};

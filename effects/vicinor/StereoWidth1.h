#pragma once

#include "Filter1.h"

// Three-band stereo width: bands below 500 Hz, 500 Hz to 11025 Hz and above 11025 Hz,
// split by complementary first-order Butterworth pairs (so they add back to the input).
// k = reference / distance: k > 1 (near) widens the top band by k, k <= 1 (far) narrows
// the bass band by k; the middle band is never touched. Processing thread only.
class StereoWidth1 {
public:
  StereoWidth1() { setSampleRate(44100.0); }

  void setSampleRate(double fs);
  void setDistance(double a, double b) { k = b / a; }
  void setFactor(double factor) { k = factor; }
  double getFactor() const { return k; }

  inline void processSample(double l, double r, double& outL, double& outR) {
    const double hL = highL.processSample(l);
    const double hR = highR.processSample(r);
    const double lL = lowL.processSample(l);
    const double lR = lowR.processSample(r);
    const double mL = midL.processSample(lL);
    const double mR = midR.processSample(lR);
    const double bL = bassL.processSample(lL);
    const double bR = bassR.processSample(lR);
    if (k > 1.0) {
      const double side = 0.5 * k * (hL - hR);
      const double mid = (hL + hR) / 2.0;
      outL = (mid + side) + bL + mL;
      outR = (mid - side) + bR + mR;
    } else {
      const double side = 0.5 * k * (bL - bR);
      const double mid = (bL + bR) / 2.0;
      outL = hL + (mid + side) + mL;
      outR = hR + (mid - side) + mR;
    }
  }

  void reset();

private:
  double k = 1.0;
  Filter1 highL;
  Filter1 highR;
  Filter1 lowL;
  Filter1 lowR;
  Filter1 midL;
  Filter1 midR;
  Filter1 bassL;
  Filter1 bassR;
};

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
  void setDistance(double a, double b) { k_ = b / a; }
  void setFactor(double factor) { k_ = factor; }
  double getFactor() const { return k_; }

  inline void processSample(double l, double r, double& outL, double& outR) {
    const double hL = highL_.processSample(l);
    const double hR = highR_.processSample(r);
    const double lL = lowL_.processSample(l);
    const double lR = lowR_.processSample(r);
    const double mL = midL_.processSample(lL);
    const double mR = midR_.processSample(lR);
    const double bL = bassL_.processSample(lL);
    const double bR = bassR_.processSample(lR);
    if (k_ > 1.0) {
      const double side = 0.5 * k_ * (hL - hR);
      const double mid = (hL + hR) / 2.0;
      outL = (mid + side) + bL + mL;
      outR = (mid - side) + bR + mR;
    } else {
      const double side = 0.5 * k_ * (bL - bR);
      const double mid = (bL + bR) / 2.0;
      outL = hL + (mid + side) + mL;
      outR = hR + (mid - side) + mR;
    }
  }

  void reset();

private:
  double k_ = 1.0;
  Filter1 highL_;
  Filter1 highR_;
  Filter1 lowL_;
  Filter1 lowR_;
  Filter1 midL_;
  Filter1 midR_;
  Filter1 bassL_;
  Filter1 bassR_;
};

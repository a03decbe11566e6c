#pragma once

// Full-band mid/side width: side scaled by k = reference / distance.
class StereoWidth2 {
public:
  void setDistance(double a, double b) { k = b / a; }
  double getFactor() const { return k; }

  inline void processSample(double l, double r, double& outL, double& outR) const {
    const double side = 0.5 * k * (l - r);
    const double mid = (l + r) / 2.0;
    outL = mid + side;
    outR = mid - side;
  }

private:
  double k = 1.0;
};

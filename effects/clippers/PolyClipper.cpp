/*
 * Clips each sample to the mean of a clipped curve drawn through it and its neighbours.
 * processSample keeps the history and calls clippedMean only where the signal crosses the
 * threshold nearby; clippedMean evaluates the curve from the powers tabulated once in the
 * constructor.
 */
#include "PolyClipper.h"

PolyClipper::PolyClipper() : powers_(4 * kPoints) {
  for (int k = 0; k < kPoints; ++k) {
    // tau runs from -0.5 at k = 0 through 0 at k = 64 to 0.5 at k = 128.
    const double tau = k / 128.0 - 0.5;
    powers_[4 * k] = tau;
    powers_[4 * k + 1] = tau * tau;
    powers_[4 * k + 2] = tau * tau * tau;
    powers_[4 * k + 3] = tau * tau * tau * tau;
  }
}

double PolyClipper::clippedMean(double a0, double a1, double a2, double a3, double a4) const {
  // Quartic on the interval of s2 whose unit-interval averages equal s0..s4.
  const double c0 = (21.0 / 16.0) * a2 - (35.0 / 192.0) * (a1 + a3) + (5.0 / 192.0) * (a0 + a4);
  // Inputs 0, 1, 2, 3, 4 give c0 = 2, c1 = 1 and no higher terms, so the curve is 2 + tau; clipped
  // at 2, its mean is 1.875.
  const double c1 = (2.0 / 3.0) * (a3 - a1) - (1.0 / 12.0) * (a4 - a0);
  const double c2 = (23.0 / 8.0) * (a1 + a3) - (39.0 / 8.0) * a2 - (7.0 / 16.0) * (a0 + a4);
  const double c3 = (1.0 / 6.0) * (a1 - a3) + (1.0 / 12.0) * (a4 - a0);
  const double c4 = (15.0 / 2.0) * a2 - (55.0 / 12.0) * (a1 + a3) + (5.0 / 6.0) * (a0 + a4);

  double p[kPoints];
  for (int k = 0; k < kPoints; ++k) {
    const double* row = &powers_[4 * k];
    double v = c0 + c1 * row[0] + c2 * row[1] + c3 * row[2] + c4 * row[3];
    if (v > threshold_)
      v = threshold_;
    else if (v < -threshold_)
      v = -threshold_;
    p[k] = v;
  }
  double sum = 0.0;
  for (int panel = 0; panel < 32; ++panel) {
    // Neighbouring panels share an end point, so 32 panels need 4 * 32 + 1 = 129 points.
    const double* q = p + 4 * panel;
    sum += (7.0 * (q[0] + q[4]) + 32.0 * (q[1] + q[3]) + 12.0 * q[2]) / 90.0;
  }
  return sum / 32.0;
}

double PolyClipper::processSample(double x) {
  const double s4 = gain_ * x + noiseIn_.next();
  const bool over3 = std::abs(s3_) > threshold_;
  double out;
  // The flags belong to s1_, s2_ and s3_; each is taken once, when its sample is s3_, and then
  // shifted along with it.
  if (over1_ == over2_ && over2_ == over3) {
    if (!over2_)
      out = s2_;
    else
      out = s2_ < 0.0 ? -threshold_ : threshold_;
  } else {
    out = clippedMean(s0_, s1_, s2_, s3_, s4);
  }
  s0_ = s1_;
  s1_ = s2_;
  s2_ = s3_;
  s3_ = s4;
  over1_ = over2_;
  over2_ = over3;
  return out + noiseOut_.next();
}

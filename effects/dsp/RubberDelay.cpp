/*
 * Sets up and reads a gliding delay line. The constructor tabulates the window weights and sinc
 * offsets that interpolateSample combines with the history. setNewLen moves only the target and
 * reserves room; the current length follows in processSample, or at once in reset.
 */
#include "RubberDelay.h"

#include "MathConstants.h"

#include <cmath>
#include <limits>

namespace {
using mathconstants::kHalfPi;
using mathconstants::kPi;
// The largest length kept; far beyond any distance the engine asks for, it keeps the
// sizes inside unsigned arithmetic.
constexpr double kMaxLength = 16777216.0;
} // namespace

const double RubberDelay::m_delay_precision = 0.0001;

RubberDelay::RubberDelay() {
  history_.setMaxSize(138);
  history_.setSize(138);
  smoother_.setCoefficients(ButLPFilter1(0.1));
  for (int k = 0; k < kTaps; ++k) {
    const double t = k / 128.0;
    // The weights rise from about 0 at k = 0 to about 1 at the centre, k = 64.
    w_[k] = 0.2712203606 - 0.4334446123 * std::cos(2.0 * kPi * t) +
            0.21800412 * std::cos(4.0 * kPi * t) - 0.0657853433 * std::cos(6.0 * kPi * t) +
            0.0107618673 * std::cos(8.0 * kPi * t) - 0.0007700127 * std::cos(10.0 * kPi * t) +
            0.00001368088 * std::cos(12.0 * kPi * t);
    p_[k] = (k - kHalfTaps) * kPi;
  }
}

void RubberDelay::setNewLen(double newTarget) {
  if (!(newTarget > 0.0)) // negative or NaN
    newTarget = 0.0;
  if (newTarget > kMaxLength) newTarget = kMaxLength;
  T_ = newTarget;
  history_.setMaxSize(static_cast<unsigned>(std::ceil(T_)) + kSpare);
}

void RubberDelay::setFilter(double f) { smoother_.setCoefficients(ButLPFilter1(f)); }

void RubberDelay::reset() {
  history_.reset();
  g_ = T_;
  // Presetting both input and output memory starts the smoother at rest on the target, with no
  // glide from the old length.
  smoother_.x1 = T_;
  smoother_.y1 = T_;
  history_.setSize(static_cast<unsigned>(std::ceil(T_)) + kSpare);
}

double RubberDelay::interpolateSample(unsigned j, double a) const {
  // Here theta would nearly equal p_[64] = 0, and the centre tap would divide zero by zero.
  if (std::abs(a) < 1e-8) return history_.at(j);
  const double theta = kPi * a;
  const double s = fast_sin(theta);
  // Tap 64 falls on sample j, so j must be at least 64.
  const double* h = history_.window() + (j - kHalfTaps);
  double even = 0.0;
  double odd = 0.0;
  // The sine of theta - p_[k] is s with its sign alternating by tap, so one sine serves all taps
  // and the odd sum is subtracted.
  for (int k = 0; k < kTaps; k += 2) {
    even += h[k] * w_[k] / (theta - p_[k]);
    odd += h[k + 1] * w_[k + 1] / (theta - p_[k + 1]);
  }
  return s * (even - odd);
}

double RubberDelay::fast_sin(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  const double q = std::floor(x * 2.0 / kPi);
  // Quadrant 0..3 of x (the mathematical remainder, also for negative q).
  int n = static_cast<int>(std::fmod(q, 4.0));
  // fmod keeps the sign: x = -1 gives q = -1 and n = 3; r = 0.571 is then reflected to 1.0 and the
  // result negated.
  if (n < 0) n += 4;
  double r = std::abs(x - q * kHalfPi);
  if (n == 1 || n == 3) r = kHalfPi - r;
  const double d = r * r;
  double s = r * (1.0 - 0.166670526349989 * d) + 0.008280006105295 * r * d * d -
             0.0002446790678593951 * r * d * d * d + 0.0000224188780393731 * d * d +
             0.00006658856278686456 * d * d * d + 0.00001718012409436501 * d * d * d * d;
  if (n == 2 || n == 3) s = -s;
  return s;
}

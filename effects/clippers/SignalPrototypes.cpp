#include "SignalPrototypes.h"

#include <cmath>

namespace {

// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0(double x) {
  const double half = x / 2.0;
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 500; ++k) {
    term *= (half / k) * (half / k);
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

// Design figures of the two prototypes: corner (of the four-times rate) and window shape.
constexpr double kUpCutoff = 0.1225197282425;
constexpr double kUpBeta = 18.454424242424242;
constexpr double kDownCutoff = 0.1199379875;
constexpr double kDownBeta = 17.879;

} // namespace

void kaiserLowpass(double* taps, size_t count, double cutoff, double beta) {
  constexpr double pi = 3.14159265358979323846;
  const double middle = (static_cast<double>(count) - 1.0) / 2.0;
  const double norm = besselI0(beta);
  double sum = 0.0;
  for (size_t k = 0; k < count; ++k) {
    // Taps are computed from the distance to the middle so both halves are equal.
    const double t = std::abs(static_cast<double>(k) - middle);
    const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * pi * cutoff * t) / (pi * t);
    const double r = middle > 0.0 ? t / middle : 0.0;
    const double window = besselI0(beta * std::sqrt(std::fmax(0.0, 1.0 - r * r))) / norm;
    taps[k] = sinc * window;
    sum += taps[k];
  }
  for (size_t k = 0; k < count; ++k) taps[k] /= sum;
}

const std::array<double, kSignalUpTaps>& signalUpPrototype() {
  static const std::array<double, kSignalUpTaps> taps = [] {
    std::array<double, kSignalUpTaps> h{};
    kaiserLowpass(h.data(), h.size(), kUpCutoff, kUpBeta);
    return h;
  }();
  return taps;
}

const std::array<double, kSignalDownTaps>& signalDownPrototype() {
  static const std::array<double, kSignalDownTaps> taps = [] {
    std::array<double, kSignalDownTaps> h{};
    kaiserLowpass(h.data(), h.size(), kDownCutoff, kDownBeta);
    return h;
  }();
  return taps;
}

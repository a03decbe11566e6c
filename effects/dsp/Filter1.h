#pragma once

// First-order IIR section: y = a0*x + a1*x1 + b1*y1.
// A plain value: coefficients and state are public doubles, all zero at construction.
// The designs (ButLPFilter1, ButHPFilter1) derive from it and only fill the coefficients;
// setCoefficients copies them into a running section without touching its state, and
// processSampleAB lets several channels share one coefficient set.
// Not thread-safe; call from the processing thread only.
class Filter1 {
public:
  double a0 = 0.0;
  double a1 = 0.0;
  double b1 = 0.0;
  double x1 = 0.0; // previous input
  double y1 = 0.0; // previous output

  Filter1() = default;
  Filter1(double a0Value, double a1Value, double b1Value) : a0(a0Value), a1(a1Value), b1(b1Value) {}

  // Copies the coefficients of another section; the state stays as it is.
  void setCoefficients(const Filter1& other) {
    a0 = other.a0;
    a1 = other.a1;
    b1 = other.b1;
  }

  inline double processSample(double x) { return processSampleAB(x, *this); }

  // One step with the coefficients of another section and this section's state.
  inline double processSampleAB(double x, const Filter1& other) {
    const double y = other.a0 * x + other.a1 * x1 + other.b1 * y1;
    x1 = x;
    y1 = y;
    return y;
  }

  // Bypass that keeps the state continuous.
  inline void passSample(double x) {
    x1 = x;
    y1 = x;
  }

  void processBlock(double* data, int frames) {
    for (int n = 0; n < frames; ++n) data[n] = processSample(data[n]);
  }

  void reset(bool toOne = false) {
    const double v = toOne ? 1.0 : 0.0;
    x1 = v;
    y1 = v;
  }
};

#pragma once

// Second-order IIR section:
//   y = b0*x + b1*x1 + b2*x2 + c1*y1 + c2*y2
// with the feedback coefficients stored sign-folded (c1 = -a1/a0, c2 = -a2/a0 of the
// usual form; a0 is kept at 1 and not used in the step). A plain value: all members are
// public doubles, zero at construction. The designs (HSFilter2, LPBessel2) derive from
// it and only fill the coefficients; setCoefficients copies them without touching state.
// Not thread-safe; call from the processing thread only.
class Filter2 {
public:
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a0 = 1.0;
  double c1 = 0.0;
  double c2 = 0.0;
  double x1 = 0.0;
  double x2 = 0.0;
  double y1 = 0.0;
  double y2 = 0.0;

  Filter2() = default;

  // (b0, b1, b2, a1, a2) of the usual form with a0 = 1: the feedback is stored negated.
  Filter2(double b0Value, double b1Value, double b2Value, double a1Value, double a2Value)
      : b0(b0Value), b1(b1Value), b2(b2Value), a0(1.0), c1(-a1Value), c2(-a2Value) {}

  // Copies the coefficients of another section; the state stays as it is.
  void setCoefficients(const Filter2& other) {
    b0 = other.b0;
    b1 = other.b1;
    b2 = other.b2;
    a0 = other.a0;
    c1 = other.c1;
    c2 = other.c2;
  }

  inline double processSample(double x) { return processSampleAB(x, *this); }

  // One step with the coefficients of another section and this section's state.
  inline double processSampleAB(double x, const Filter2& other) {
    const double y = other.b0 * x + other.b1 * x1 + other.b2 * x2 + other.c1 * y1 + other.c2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  // Bypass that keeps the state continuous: x goes in as input and as output.
  inline void passSample(double x) {
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = x;
  }

  void processBlock(double* data, int frames) {
    for (int n = 0; n < frames; ++n) data[n] = processSample(data[n]);
  }

  void reset(bool toOne = false) { rest(toOne ? 1.0 : 0.0); }

  // At rest on v: every history is v, so a constant input v keeps giving v and no
  // slope is left over from earlier values.
  void rest(double v) {
    x1 = v;
    x2 = v;
    y1 = v;
    y2 = v;
  }
};

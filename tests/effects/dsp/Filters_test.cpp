/*
 * Checks the first- and second-order filter sections in two ways: by evaluating their transfer
 * function from the coefficients, and by running samples through them and comparing the outputs
 * and histories with hand-worked values. A design type such as ButLPFilter1 supplies coefficients,
 * while the filter holds the past inputs and outputs, so several tests pin down which calls touch
 * which of the two. The two-lane vector form is held against scalar Filter2 objects bit by bit,
 * with state handed over at block boundaries.
 */
#include "ButHPFilter1.h"
#include "ButLPFilter1.h"
#include "DoublePair.h"
#include "Filter1.h"
#include "Filter2.h"
#include "HSFilter2.h"
#include "LPBessel2.h"
#include "MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using mathconstants::kPi;

// Magnitude of H(z) = (n0 + n1 z^-1 + n2 z^-2) / (1 - d1 z^-1 - d2 z^-2) at f cycles/sample.
double magnitude(double n0, double n1, double n2, double d1, double d2, double f) {
  // z1 is z^-1 on the unit circle: 1 at f = 0 and -1 at f = 0.5 (Nyquist). The feedback terms d1
  // and d2 are those the filters add, so c1 and c2 go in without a change of sign.
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((n0 + n1 * z1 + n2 * z2) / (1.0 - d1 * z1 - d2 * z2));
}

// Steady-state amplitude of a section driven by a unit sine, measured after settling.
template <class F>
double measuredGain(F filter, double f) {
  // The filter came in by value, so settling here leaves the caller's object and its histories
  // untouched.
  const int settle = 20000;
  // Counts samples, not sine periods: at f = 0.01 these 4000 samples hold 40 periods.
  const int cycles = 4000;
  double peak = 0.0;
  for (int n = 0; n < settle + cycles; ++n) {
    const double y = filter.processSample(std::sin(2.0 * kPi * f * n));
    // Samples can miss the crest of the sine. At f = 0.12 the phases repeat after 25 samples;
    // taking the magnitude adds the troughs, so some sample lies within 0.01 period of an extreme
    // and the reading is at most 0.2 % low.
    if (n >= settle) peak = std::max(peak, std::fabs(y));
  }
  return peak;
}

TEST(ButLPFilter1, MatchesAnalogPrototypeWarpedByTheBilinearTransform) {
  // |H| of the first-order Butterworth after the bilinear map: 1/sqrt(1 + (tan(pi f)/tan(pi fc))^2).
  struct Case {
    const char* name;
    double fc;
    double f;
  };
  const Case cases[] = {
      {"lowest corner, at corner", 0.001, 0.001}, {"lowest corner, decade up", 0.001, 0.01},
      {"mid corner, below", 0.05, 0.01},          {"mid corner, at corner", 0.05, 0.05},
      {"mid corner, above", 0.05, 0.2},           {"high corner, at corner", 0.3, 0.3},
      {"high corner, below", 0.3, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ButLPFilter1 lp(c.fc);
    // At the corner the tangents cancel and this is 0.7071. For fc = 0.05 and f = 0.2 their ratio
    // is about 4.587, which gives 0.213.
    const double expected =
        1.0 / std::sqrt(1.0 + std::pow(std::tan(kPi * c.f) / std::tan(kPi * c.fc), 2.0));
    EXPECT_NEAR(magnitude(lp.a0, lp.a1, 0.0, lp.b1, 0.0, c.f), expected, 1e-12);
    const ButHPFilter1 hp(c.fc);
    // The squared magnitudes of the two filters add to 1, so 0.213 for the low-pass means 0.977
    // for the high-pass.
    const double expectedHp = std::sqrt(1.0 - expected * expected);
    EXPECT_NEAR(magnitude(hp.a0, hp.a1, 0.0, hp.b1, 0.0, c.f), expectedHp, 1e-12);
  }
}

TEST(ButHPFilter1, IsTheComplementOfTheLowPass) {
  for (double f : {0.001, 0.01, 0.1, 0.3}) {
    SCOPED_TRACE(f);
    Filter1 lp;
    Filter1 hp;
    lp.setCoefficients(ButLPFilter1(f));
    hp.setCoefficients(ButHPFilter1(f));
    // The two sum to the input sample by sample (same pole, numerators add to 1 + z^-1 ... over itself).
    for (int n = 0; n < 500; ++n) {
      // A spike on each seventh sample adds wide-band content to the sine, so the sum is tested in
      // phase as well as in level.
      const double x = std::sin(0.37 * n) + (n % 7 == 0 ? 1.0 : 0.0);
      EXPECT_NEAR(lp.processSample(x) + hp.processSample(x), x, 1e-12);
    }
  }
}

TEST(Filter1, StepAndHelpersFollowTheDifferenceEquation) {
  Filter1 f(0.5, 0.25, 0.125);
  EXPECT_DOUBLE_EQ(f.processSample(1.0), 0.5); // 0.5*1
  // The histories are now x1 = 1 and y1 = 0.5, giving 1 + 0.25 + 0.0625 = 1.3125.
  EXPECT_DOUBLE_EQ(f.processSample(2.0), 0.5 * 2 + 0.25 * 1 + 0.125 * 0.5);
  f.passSample(3.0);
  EXPECT_DOUBLE_EQ(f.x1, 3.0);
  EXPECT_DOUBLE_EQ(f.y1, 3.0);
  f.reset(true);
  EXPECT_DOUBLE_EQ(f.x1, 1.0);
  EXPECT_DOUBLE_EQ(f.y1, 1.0);
  f.reset(false);
  EXPECT_DOUBLE_EQ(f.x1, 0.0);
  EXPECT_DOUBLE_EQ(f.y1, 0.0);
  // Coefficients of another section, this section's state.
  Filter1 state;
  state.x1 = 2.0;
  state.y1 = 4.0;
  EXPECT_DOUBLE_EQ(state.processSampleAB(1.0, f), 0.5 + 0.25 * 2 + 0.125 * 4);
  // The coefficients were only borrowed for that step; the section's own stay at 0.
  EXPECT_DOUBLE_EQ(state.a0, 0.0);
  // Copying coefficients keeps the state.
  state.setCoefficients(f);
  // 1.0 is the input of the processSampleAB step, which moved into this section's history.
  EXPECT_DOUBLE_EQ(state.x1, 1.0);
  EXPECT_DOUBLE_EQ(state.a1, 0.25);
}

TEST(Filter2, StepAndHelpersFollowTheDifferenceEquation) {
  // The constructor takes the feedback terms as they stand in the denominator 1 + 0.5 z^-1 + 0.25
  // z^-2 and stores them negated, ready to be added.
  Filter2 f(1.0, 2.0, 3.0, 0.5, 0.25); // c1 = -0.5, c2 = -0.25
  EXPECT_DOUBLE_EQ(f.c1, -0.5);
  EXPECT_DOUBLE_EQ(f.c2, -0.25);
  EXPECT_DOUBLE_EQ(f.a0, 1.0);
  const double y0 = f.processSample(1.0);
  EXPECT_DOUBLE_EQ(y0, 1.0);
  const double y1 = f.processSample(0.0);
  EXPECT_DOUBLE_EQ(y1, 2.0 - 0.5 * y0);
  const double y2 = f.processSample(0.0);
  // The impulse response runs 1, 1.5, 2: here 3 - 0.75 - 0.25.
  EXPECT_DOUBLE_EQ(y2, 3.0 - 0.5 * y1 - 0.25 * y0);
  f.passSample(7.0);
  EXPECT_DOUBLE_EQ(f.x1, 7.0);
  EXPECT_DOUBLE_EQ(f.x2, 0.0);
  EXPECT_DOUBLE_EQ(f.y1, 7.0);
  // passSample shifts the histories before storing, so the last real output, 2, moves to y2.
  EXPECT_DOUBLE_EQ(f.y2, y2);
  f.reset(true);
  EXPECT_DOUBLE_EQ(f.x1 + f.x2 + f.y1 + f.y2, 4.0);
  f.reset(false);
  EXPECT_DOUBLE_EQ(f.x1 + f.x2 + f.y1 + f.y2, 0.0);
}

// Two chained sections run with their histories in memory give, bit for bit, what each
// channel's Filter2 gives sample by sample, and hand back the same states: over blocks of
// one, two and more steps (where the histories come from the states before the block).
TEST(SectionRun, ChainedRunsGiveTheFilterStepsAndStates) {
  using namespace doublepair;
  const Filter2 design(0.02, 0.04, 0.02, -1.6, 0.68), other(0.3, -0.1, 0.05, -0.4, 0.1);
  Filter2 first[2] = {design, design}, second[2] = {other, other};
  // Only one lane of each section is given a resting level, so the lanes start apart and a mix-up
  // between them would show.
  first[1].rest(0.25);
  second[0].rest(-0.5);
  Section a, b;
  a.take(first[0], first[1]);
  b.take(second[0], second[1]);
  uint32_t seed = 12345u;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The seed wraps modulo 2^32; its top 24 bits give an exact double in [-0.5, 0.5).
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  const auto bits = [](double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  std::vector<double> hx[2], hy[2];
  for (unsigned n : {1u, 2u, 3u, 17u, 1u, 64u}) {
    SCOPED_TRACE(n);
    // Room for n pairs and two pairs of earlier history. The 99.0 filler would spoil the output if
    // a step read a slot before it was written.
    for (auto* h : {&hx[0], &hx[1], &hy[0], &hy[1]}) h->assign(2 * (n + 2), 99.0);
    SectionRun runA(a, hx[0].data(), hy[0].data()), runB(b, hx[1].data(), hy[1].data());
    for (unsigned i = 0; i < n; ++i) {
      const double l = next(), r = next();
      const Pair k = runA.step(i, make(l, r));
      // The second section's left input is the lesser of l and the first section's right output,
      // so step i of runB needs step i of runA done first.
      const Pair y = runB.step(i, lesserOf(make(l, r), swapped(k)));
      const double kl = first[0].processSample(l), kr = first[1].processSample(r);
      const double yl = second[0].processSample(l < kr ? l : kr);
      const double yr = second[1].processSample(r < kl ? r : kl);
      ASSERT_EQ(bits(left(k)), bits(kl)) << i;
      ASSERT_EQ(bits(right(k)), bits(kr)) << i;
      ASSERT_EQ(bits(left(y)), bits(yl)) << i;
      ASSERT_EQ(bits(right(y)), bits(yr)) << i;
    }
    // The runs must hand their last histories to the sections before these are read below; the
    // next block also starts from them.
    runA.give(a, n);
    runB.give(b, n);
    Filter2 back[4] = {design, design, other, other};
    a.give(back[0], back[1]);
    b.give(back[2], back[3]);
    const Filter2* want[4] = {&first[0], &first[1], &second[0], &second[1]};
    for (int f = 0; f < 4; ++f) {
      EXPECT_EQ(bits(back[f].x1), bits(want[f]->x1)) << f;
      EXPECT_EQ(bits(back[f].x2), bits(want[f]->x2)) << f;
      EXPECT_EQ(bits(back[f].y1), bits(want[f]->y1)) << f;
      EXPECT_EQ(bits(back[f].y2), bits(want[f]->y2)) << f;
    }
  }
}

// NaN becomes +0.0, every other value (signed zeros and infinities too) keeps its bits.
TEST(DoublePair, NumberOrZeroClearsOnlyNaN) {
  // Compares bit patterns, since NaN equals nothing and 0.0 == -0.0 would hide a lost sign.
  const auto bits = [](double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cases[][2] = {{nan, 0.0},   {-nan, 0.0}, {0.0, 0.0},   {-0.0, -0.0},    {1.5, 1.5},
                             {-2.0, -2.0}, {inf, inf},  {-inf, -inf}, {4e-320, 4e-320}};
  for (const auto& c : cases) EXPECT_EQ(bits(doublepair::numberOrZero(c[0])), bits(c[1])) << c[0];
}

TEST(HSFilter2, MatchesTheShelfResponse) {
  struct Case {
    const char* name;
    double f;
    double q;
    double g;
    // The frequency probed, whereas f is the corner; both are in cycles per sample.
    double at;
    double expected;
    double tol;
  };
  const Case cases[] = {
      {"unity gain is flat, low", 0.05, 0.707, 1.0, 0.001, 1.0, 1e-12},
      {"unity gain is flat, high", 0.05, 0.707, 1.0, 0.45, 1.0, 1e-12},
      {"DC is untouched", 0.1, 0.707, 4.0, 0.0, 1.0, 1e-12},
      {"Nyquist gets the shelf gain", 0.1, 0.707, 4.0, 0.5, 4.0, 1e-9},
      {"cut shelf at Nyquist", 0.1, 0.707, 0.25, 0.5, 0.25, 1e-9},
      {"corner gets the square root of the gain", 0.1, 0.707, 4.0, 0.1, 2.0, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HSFilter2 s(c.f, c.q, c.g);
    EXPECT_NEAR(magnitude(s.b0, s.b1, s.b2, s.c1, s.c2, c.at), c.expected, c.tol);
  }
}

TEST(HSFilter2, UnityGainPassesSamplesUnchanged) {
  HSFilter2 s(0.07, 0.5, 1.0);
  for (int n = 0; n < 200; ++n) {
    const double x = std::cos(1.3 * n) * (n % 5);
    EXPECT_NEAR(s.processSample(x), x, 1e-12);
  }
}

TEST(LPBessel2, UnityAtDcAndFallsAboveTheCorner) {
  struct Case {
    const char* name;
    double f;
  };
  const Case cases[] = {{"slow", 0.001}, {"modulator", 0.1}, {"fast", 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LPBessel2 lp(c.f);
    // Both zeros at Nyquist (numerator g(1 + z^-1)^2).
    EXPECT_NEAR(magnitude(lp.b0, lp.b1, lp.b2, lp.c1, lp.c2, 0.5), 0.0, 1e-12);
    EXPECT_NEAR(magnitude(lp.b0, lp.b1, lp.b2, lp.c1, lp.c2, 0.0), 1.0, 1e-9);
    double y = 0.0;
    // The step count follows the corner: 20000 for 0.1, but the cap of 200000 applies for 0.001,
    // still 200 periods of the corner frequency.
    for (int n = 0; n < 200000 && n < 2000.0 / c.f; ++n) y = lp.processSample(1.0);
    EXPECT_NEAR(y, 1.0, 1e-9);
    // Probes three times the corner, held below Nyquist: 0.3 for a corner of 0.1, but 0.45 for
    // 0.3, where 0.9 would alias.
    EXPECT_LT(magnitude(lp.b0, lp.b1, lp.b2, lp.c1, lp.c2, std::min(0.45, 3.0 * c.f)), 0.75);
  }
}

TEST(LPBessel2, SteadySineMatchesItsTransferFunction) {
  const LPBessel2 lp(0.05);
  for (double f : {0.01, 0.05, 0.12}) {
    SCOPED_TRACE(f);
    // The tolerance is far wider than rounding because measuredGain reads a sampled peak, which
    // may fall just short of the true crest.
    EXPECT_NEAR(measuredGain(lp, f), magnitude(lp.b0, lp.b1, lp.b2, lp.c1, lp.c2, f), 2e-3);
  }
}

} // namespace

/*
 * Tests the signal-processing classes behind the clippers directly, without a plug-in or host. The
 * filter is held against its closed formula and the polynomial clipper against known levels and a
 * numeric integral. The paired and block forms are held against step-by-step processing of the
 * same input. Those comparisons use separate instances with equal settings, because processing
 * advances an instance's history; both sides have to see the same samples in the same order from
 * the start.
 */
#include "ButterworthLP8.h"
#include "ClipStereoPair.h"
#include "MathConstants.h"
#include "Noise.h"
#include "OversamplingClipChannel.h"
#include "OversampledClipper.h"
#include "PolyClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace {

using mathconstants::kPi;

// Evaluates the transfer function on the unit circle at z^-1 = e^(-2 pi i f), with the frequency
// given as a fraction of the sample rate. The section gains are multiplied, as the sections run in
// series.
double magnitudeDb(const ButterworthLP8& f, double frequency) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency);
  std::complex<double> h = 1.0;
  for (int j = 0; j < 4; ++j) {
    const Filter2& s = f.section(j);
    // The feedback coefficients c1 and c2 are added in the recursion, hence their minus signs in
    // the denominator.
    h *= (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.c1 * z1 - s.c2 * z1 * z1);
  }
  return 20.0 * std::log10(std::abs(h));
}

TEST(ButterworthLP8, MatchesTheBilinearButterworthMagnitude) {
  const ButterworthLP8 f;
  const double fc = ButterworthLP8::kCornerFraction;
  // The frequencies stop short of 0.5, where the tangent in the expected formula has its pole.
  for (double frequency : {0.0, 0.01, 0.03, fc, 0.04, 0.0625, 0.2, 0.45}) {
    SCOPED_TRACE(frequency);
    // |H|^2 = 1 / (1 + (tan(pi f) / tan(pi fc))^16).
    const double ratio = std::tan(kPi * frequency) / std::tan(kPi * fc);
    // The exponent 16 is twice the order 8 of the four second-order sections. At the corner the
    // ratio is 1, so the expected level is -10 log10(2) = -3.01 dB.
    const double expected = -10.0 * std::log10(1.0 + std::pow(ratio, 16));
    // The tolerance grows with the attenuation, as rounding weighs more in dB the deeper the stop
    // band gets.
    EXPECT_NEAR(magnitudeDb(f, frequency), expected, 1e-6 + 1e-6 * std::fabs(expected));
  }
}

TEST(PolyClipper, ConstantBelowThresholdPassesTwoSamplesLate) {
  PolyClipper c;
  c.setThreshold(0.5);
  const double x[6] = {0.1, 0.2, -0.3, 0.4, 0.45, -0.49};
  // Two more steps than there are inputs, so that the last two samples come out as well.
  for (int n = 0; n < 8; ++n) {
    const double out = c.processSample(n < 6 ? x[n] : 0.0);
    const double expected = n >= 2 ? x[n - 2] : 0.0;
    EXPECT_NEAR(out, expected, 1e-7) << "sample " << n;
  }
}

TEST(PolyClipper, SquareWaveGivesPlateausAtTheThresholdAndNoOvershoot) {
  PolyClipper c;
  c.setThreshold(0.5);
  for (int n = 0; n < 400; ++n) {
    const double in = (n / 20) % 2 == 0 ? 1.0 : -1.0;
    const double out = c.processSample(in);
    EXPECT_LE(std::fabs(out), 0.5 + 1e-7) << "sample " << n;
    // With the delay of two, (n - 2) % 20 is the position of the output's centre sample within its
    // plateau. Positions 3 to 17 are checked: the five samples around them share one sign, as 17 +
    // 2 = 19 is still the last of the plateau.
    if (n > 2 && (n - 2) % 20 > 2 && (n - 2) % 20 < 18) {
      EXPECT_NEAR(std::fabs(out), 0.5, 1e-7) << "sample " << n;
    }
  }
}

TEST(PolyClipper, MeanOfTheClippedQuarticAtAnEdge) {
  // Inputs 0, 0, 0, 1, 1 with threshold 0.5: the quartic over the middle interval is
  // clipped where it exceeds 0.5; its mean equals a direct high-resolution integral.
  PolyClipper c;
  c.setThreshold(0.5);
  const double s[5] = {0.0, 0.0, 0.0, 1.0, 1.0};
  double out = 0.0;
  // The output of the fifth call is the one kept: it belongs to s[2], two samples back.
  for (double v : s) out = c.processSample(v);
  // Coefficients of the quartic around s[2], with t running from -0.5 to 0.5. Its unclipped mean
  // is c0 + c2/12 + c4/80, as the odd terms cancel. There the weight of s[2] is 21/16 - 39/96 +
  // 15/160 = 1 and those of the neighbours are 0, which is why a signal below the threshold passes
  // unchanged.
  const double c0 = (21.0 / 16) * s[2] - (35.0 / 192) * (s[1] + s[3]) + (5.0 / 192) * (s[0] + s[4]);
  const double c1 = (2.0 / 3) * (s[3] - s[1]) - (1.0 / 12) * (s[4] - s[0]);
  const double c2 = (23.0 / 8) * (s[1] + s[3]) - (39.0 / 8) * s[2] - (7.0 / 16) * (s[0] + s[4]);
  const double c3 = (1.0 / 6) * (s[1] - s[3]) + (1.0 / 12) * (s[4] - s[0]);
  const double c4 = (15.0 / 2) * s[2] - (55.0 / 12) * (s[1] + s[3]) + (5.0 / 6) * (s[0] + s[4]);
  double integral = 0.0;
  const int steps = 200000;
  for (int i = 0; i < steps; ++i) {
    // Midpoint rule: t is the centre of each of the 200000 slices.
    const double t = -0.5 + (i + 0.5) / steps;
    const double p = c0 + t * (c1 + t * (c2 + t * (c3 + t * c4)));
    integral += std::fmax(-0.5, std::fmin(0.5, p)) / steps;
  }
  EXPECT_NEAR(out, integral, 1e-5);
}

TEST(OversampledClipper, PairedStepMatchesSingleSteps) {
  // Same settings, own noise sources: the results agree up to the tiny noise.
  OversampledClipper pairA, pairB, singleA, singleB;
  for (OversampledClipper* c : {&pairA, &singleA}) c->setThresholds(0.5, 0.55);
  // The second lane gets other thresholds and a gain, so that settings or histories mixed up
  // between the lanes would show. Both lanes clip: 0.9 exceeds 0.5, and 0.3 x 2 = 0.6 exceeds 0.2.
  for (OversampledClipper* c : {&pairB, &singleB}) {
    c->setThresholds(0.2, 0.25);
    c->setGain(2.0);
  }
  for (int n = 0; n < 2000; ++n) {
    const double xa = 0.9 * std::sin(0.05 * n);
    const double xb = 0.3 * std::sin(0.21 * n + 1.0);
    double ya, yb;
    OversampledClipper::processPair(pairA, xa, pairB, xb, ya, yb);
    ASSERT_NEAR(ya, singleA.processSample(xa), 1e-6) << "sample " << n;
    ASSERT_NEAR(yb, singleB.processSample(xb), 1e-6) << "sample " << n;
    // The second threshold is the bound for the output; the first one, 0.5, may be passed.
    ASSERT_LE(std::fabs(ya), 0.55 + 1e-7);
  }
}

// Loud noise with quiet stretches, and the chunk lengths the block forms are driven in.
std::vector<double> testSignal(uint32_t seed, size_t frames) {
  testsupport::Noise noise(seed);
  std::vector<double> s(frames);
  // Every third stretch of 700 samples is silent, first 1400 to 2099, so the reduction has to let
  // go and set in again.
  for (size_t i = 0; i < frames; ++i) s[i] = (i / 700) % 3 == 2 ? 0.0 : 1.4 * noise.next();
  return s;
}
// Very short, odd and long chunks in turn. One round is 1878 samples, so in 6000 frames three
// rounds fit and a last chunk of 366 is left. The loops take k % 9, which has to match the number
// of entries.
const size_t kChunkLengths[] = {512, 1, 2, 3, 255, 512, 77, 4, 512};

// The block form against the frame form: the same arithmetic, each instance with its own
// noise sources, so the two agree up to the tiny noise (which moves the depths of the
// reductions a little); a wrong history, gain or order
// would put the reductions elsewhere.
TEST(ClipStereoPair, BlocksGiveTheFrameResults) {
  struct Case {
    const char* name;
    int mode;
    bool oversampling;
    int shape;
  };
  const Case cases[] = {
      {"stereo, oversampled, shape A", ClipStereoPair::kStereo, true, 0},
      {"stereo, oversampled, shape C", ClipStereoPair::kStereo, true, 2},
      {"mid/side, oversampled, shape B", ClipStereoPair::kMidSide, true, 1},
      {"stereo, not oversampled", ClipStereoPair::kStereo, false, 0},
      {"dual mono, oversampled", ClipStereoPair::kDualMono, true, 0},
  };
  const size_t frames = 6000;
  const std::vector<double> left = testSignal(3, frames), right = testSignal(4, frames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipStereoPair block, frame;
    // Both instances get identical settings before the first sample, so that the way they are
    // driven is the one intended difference.
    for (ClipStereoPair* p : {&block, &frame}) {
      p->setMode(c.mode);
      p->setOversampling(c.oversampling);
      p->setShape(c.shape);
      p->setGain(1.5);
      p->setThreshold(0.5);
    }
    std::vector<double> outL(frames), outR(frames);
    for (size_t at = 0, k = 0; at < frames; ++k) {
      const size_t n = std::min(kChunkLengths[k % 9], frames - at);
      block.processBlock(&left[at], &right[at], &outL[at], &outR[at], n);
      at += n;
    }
    double reduced = 0.0; // how far the clipper bent the signal: the test must see clipping
    for (size_t i = 0; i < frames; ++i) {
      double l, r;
      frame.process(left[i], right[i], l, r);
      ASSERT_NEAR(outL[i], l, 1e-5) << "left at " << i;
      ASSERT_NEAR(outR[i], r, 1e-5) << "right at " << i;
      if (i >= 400) reduced = std::fmax(reduced, std::fabs(1.5 * left[i - 399] - l));
    }
    EXPECT_GT(reduced, 0.1);
  }
}

TEST(OversamplingClipChannel, BlocksGiveThePairResults) {
  struct Case {
    const char* name;
    int mode;
  };
  const Case cases[] = {{"gain reduction", OversamplingClipChannel::kGainReduction},
                        {"signal", OversamplingClipChannel::kSignal}};
  const size_t frames = 6000;
  const std::vector<double> left = testSignal(5, frames), right = testSignal(6, frames);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two stereo pairs, one for each way of driving them; sharing a channel between the two would
    // mix their histories.
    OversamplingClipChannel blockA, blockB, pairA, pairB;
    for (OversamplingClipChannel* ch : {&blockA, &blockB, &pairA, &pairB}) {
      ch->setMode(c.mode);
      ch->setGain(2.0);
      ch->setCeiling(0.5);
      ch->setRatio(0.5);
    }
    std::vector<double> outA(frames), outB(frames);
    for (size_t at = 0, k = 0; at < frames; ++k) {
      const size_t n = std::min(kChunkLengths[k % 9], frames - at);
      // Both channels advance together by n frames, and their histories have to carry over from
      // one chunk to the next.
      OversamplingClipChannel::processPairs(blockA, blockB, &left[at], &right[at], &outA[at],
                                            &outB[at], n);
      at += n;
    }
    for (size_t i = 0; i < frames; ++i) {
      double a, b;
      OversamplingClipChannel::processPair(pairA, pairB, left[i], right[i], a, b);
      ASSERT_NEAR(outA[i], a, 1e-6) << "left at " << i;
      ASSERT_NEAR(outB[i], b, 1e-6) << "right at " << i;
    }
  }
}

} // namespace

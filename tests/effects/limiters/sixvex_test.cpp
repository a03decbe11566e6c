// 6vex peak limiter through the test host.
#include "LimiterTestSupport.h"

using namespace limitertest;

namespace {

const char* kSixVex = "6vex";
// The default threshold of -0.3 dB gives 10^(-0.3/20) = 10^-0.015, about 0.966; the further factor
// 10^-0.1, about 0.794, applies even at 0 dB.
const double kDefaultT = std::pow(10.0, -0.015) * std::pow(10.0, -0.1); // about 0.76736

TEST(SixVex, ParameterTexts) {
  struct Case {
    const char* name;
    int32_t index;
    float normalised;      // < 0: leave at the default
    const char* paramName; // names are cut to 8 characters
    const char* label;
    const char* display;
  };
  const Case cases[] = {
      {"gain default", 0, -1, "Gain", "dB", "0.0"},
      {"gain half", 0, 0.5f, "Gain", "dB", "6.0"},
      {"threshold default", 1, -1, "Threshol", "dB", "-0.3"},
      {"threshold minimum", 1, 0.0f, "Threshol", "dB", "-12.0"},
      {"brickwall default", 2, -1, "Brickwal", "", "off"},
      {"brickwall 1.5 shows softclip", 2, 0.75f, "Brickwal", "", "softclip"},
      {"brickwall just under 2", 2, 0.999f, "Brickwal", "", "softclip"},
      {"brickwall 2 is hardclip", 2, 1.0f, "Brickwal", "", "hardclip"},
      {"out of range index", 3, -1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new instance per row keeps one row's setting out of the next, so the rows with -1 read
    // untouched defaults.
    auto p = load(kSixVex);
    if (c.normalised >= 0) {
      p->host.setParameter(c.index, c.normalised);
      EXPECT_FLOAT_EQ(p->host.getParameter(c.index), c.normalised);
    }
    EXPECT_EQ(p->host.parameterName(c.index), c.paramName);
    EXPECT_EQ(p->host.parameterLabel(c.index), c.label);
    EXPECT_EQ(p->host.parameterDisplay(c.index), c.display);
  }
  auto p = load(kSixVex);
  // The threshold runs from -12 dB at 0 to 0 dB at 1, so -0.3 dB sits at (12 - 0.3) / 12 = 0.975.
  EXPECT_FLOAT_EQ(p->host.getParameter(1), 11.7f / 12.0f);
  EXPECT_EQ(p->host.getParameter(3), 0.0f);
}

TEST(SixVex, SteadyInputBelowTheThresholdPassesUnchanged) {
  auto p = load(kSixVex);
  // A peak of 0.7 stays under the default T of about 0.767, so the limiter must not act and exact
  // equality can be asked for.
  const Stereo in = sine(20000, 0.7, 997.0, 44100.0, -0.7);
  const Stereo out = p->run(in);
  for (int c = 0; c < 2; ++c)
    for (size_t n = 0; n < in[c].size(); ++n)
      ASSERT_EQ(out[c][n], in[c][n]) << n; // no delay, unity gain
  const StereoF inF = toFloat(in);
  const StereoF outF = p->run(inF);
  EXPECT_EQ(outF, inF);
}

TEST(SixVex, FullScaleSineSettlesAtTheThreshold) {
  auto p = load(kSixVex);
  // 441 Hz at 44100 Hz repeats every 100 samples, so crests land on samples; peaks are read from
  // 1.5 s on, once the gain has settled.
  const Stereo out = p->run(sine(88200, 1.0, 441.0, 44100.0, 1.0));
  EXPECT_NEAR(peak(out[0], 66150), kDefaultT, 0.02);
  EXPECT_NEAR(peak(out[1], 66150), kDefaultT, 0.02);
}

// Regression: processing before the first sample rate read windows without slots.
TEST(SixVex, ProcessesBeforeASampleRateIsSetAsAtTheDefaultRate) {
  auto early = load(kSixVex, 0);
  auto normal = load(kSixVex, 44100.0f);
  const Stereo in = sine(20000, 1.0, 441.0, 44100.0, 0.5);
  EXPECT_EQ(early->run(in), normal->run(in));
}

TEST(SixVex, GainIsSharedByBothChannels) {
  auto p = load(kSixVex);
  Stereo in = constant(20000, 0.0, 0.3);
  // The right channel's 0.3 is too low to be limited by itself. Sample 4000 lies before this
  // full-scale square wave, and sample 12000 is 7000 samples into it.
  for (size_t n = 5000; n < 15000; ++n) in[0][n] = (n % 50) < 25 ? 1.0 : -1.0;
  const Stereo out = p->run(in);
  EXPECT_NEAR(out[1][4000], 0.3, 1e-12);
  EXPECT_LT(out[1][12000], 0.3 * 0.9); // the left burst lowers the right channel
}

// Sudden values after silence pass with gain 1, so they reach the clipper unchanged.
TEST(SixVex, SoftClipFigures) {
  const double t = std::pow(10.0, -0.1); // threshold 0 dB
  struct Case {
    const char* name;
    double r;        // input / T
    double expected; // output / T
  };
  // The curve overshoots T before it flattens: 1.4215 T comes out at 1.26 T, while 2.5 T comes out
  // at T.
  const Case cases[] = {
      {"below T passes", 0.9, 0.9},
      {"curve peak", 1.4215, 1.26},
      {"flat top", 2.5, 1.0},
      {"negative mirrors", -1.5, -1.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kSixVex);
    p->host.setParameter(1, 1.0f);  // 0 dB
    p->host.setParameter(2, 0.75f); // softclip
    const Stereo out = p->run(impulse(64, 10, c.r * t));
    EXPECT_NEAR(out[0][10] / t, c.expected, 0.005);
    EXPECT_NEAR(out[1][10] / t, c.expected, 0.005);
  }
}

// Hardclip stops at the threshold itself, 10^(-6/20) = 0.5012, without the extra 10^-0.1 of
// kDefaultT; with it the ceiling would be about 0.398.
TEST(SixVex, HardClipAtMinusSixDecibels) {
  auto p = load(kSixVex);
  p->host.setParameter(1, 0.5f); // -6 dB
  p->host.setParameter(2, 1.0f); // hardclip
  const Stereo out = p->run(impulse(64, 10, 0.9));
  EXPECT_NEAR(out[0][10], 0.5012, 1e-4);
  const Stereo neg = p->run(impulse(64, 10, -0.9));
  EXPECT_NEAR(neg[1][10], -0.5012, 1e-4);
}

// 12 dB is a factor of 10^0.6, about 3.98, so 0.1 becomes 0.398. That is below T, so the gain is
// measured without limiting.
TEST(SixVex, InputGainDrivesTheLimiter) {
  auto p = load(kSixVex);
  p->host.setParameter(0, 1.0f); // 12 dB
  const Stereo out = p->run(impulse(64, 10, 0.1));
  EXPECT_NEAR(out[0][10], 0.1 * std::pow(10.0, 0.6), 1e-9);
}

} // namespace

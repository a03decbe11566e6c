// mbr1 through the test host: identity, its gain parameter, the gain's fade and the
// random equalisation drawn on every resume.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace stripstest;
using qxmtest::PluginLibrary;
using qxmtest::TestHost;

namespace {

struct Mbr1 : ::testing::Test {
  PluginLibrary lib{"mbr1"};
  std::unique_ptr<TestHost> host;

  void SetUp() override {
    ASSERT_TRUE(lib.isLoaded()) << lib.path();
    host = std::make_unique<TestHost>();
    ASSERT_NE(host->instantiate(lib), nullptr);
  }
  void TearDown() override { host.reset(); }
};

} // namespace

TEST_F(Mbr1, TheWindowsBuildIsTheSamePlugin) {
  PluginLibrary other("mbr1-win64/mbr1");
  ASSERT_TRUE(other.isLoaded()) << other.path();
  TestHost second;
  ASSERT_NE(second.instantiate(other), nullptr);
  EXPECT_EQ(second.effect()->uniqueID, host->effect()->uniqueID);
  EXPECT_EQ(second.effect()->flags, host->effect()->flags);
  EXPECT_EQ(second.effectName(), host->effectName());
  EXPECT_EQ(second.parameterDisplay(0), host->parameterDisplay(0));
}

TEST_F(Mbr1, GainParameter) {
  EXPECT_EQ(host->parameterName(0), "Gain");
  EXPECT_EQ(host->parameterLabel(0), "dB");
  struct Case {
    const char* name;
    float set;
    float get;
    const char* display;
  };
  const Case cases[] = {{"default", -1.0f, 1.0f, "0.0"},
                        {"middle", 0.5f, 0.5f, "-20.0"},
                        {"bottom", 0.0f, 0.0f, "-40.0"},
                        {"quarter", 0.25f, 0.25f, "-30.0"},
                        {"top", 1.0f, 1.0f, "0.0"},
                        {"NaN is not a value", NAN, 1.0f, "0.0"},
                        {"above the range", 1.5f, 1.0f, "0.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.set >= 0.0f || std::isnan(c.set)) host->setParameter(0, c.set);
    EXPECT_FLOAT_EQ(host->getParameter(0), c.get);
    EXPECT_EQ(host->parameterDisplay(0), c.display);
    EXPECT_LE(probeText(*host, qxmOpGetParamDisplay, 0).bytesWritten, 9u);
    EXPECT_LE(probeText(*host, qxmOpGetParamName, 0).bytesWritten, 9u);
  }
}

TEST_F(Mbr1, IndicesBeyondTheLastDoNothing) {
  host->setParameter(1, 0.3f);
  EXPECT_EQ(host->getParameter(1), 0.0f);
  EXPECT_EQ(host->getParameter(-1), 0.0f);
  for (int32_t index : {1, -1, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(probeText(*host, qxmOpGetParamName, index).bytesWritten, 0u);
    EXPECT_EQ(probeText(*host, qxmOpGetParamLabel, index).bytesWritten, 0u);
    EXPECT_EQ(probeText(*host, qxmOpGetParamDisplay, index).bytesWritten, 0u);
  }
  EXPECT_FLOAT_EQ(host->getParameter(0), 1.0f);
}

// The knob's middle (-20 dB shown) applies the factor 0.5, not 0.1: the gain is linear in
// the knob position. Measured against the same instance at full gain: the gain is the
// last stage, so the settled outputs differ only by the factor (and the dither).
TEST_F(Mbr1, GainIsLinearInTheKnobPosition) {
  const double rate = 48000.0;
  struct Case {
    const char* name;
    float knob;
    double factor;
  };
  const Case cases[] = {{"middle", 0.5f, 0.5}, {"quarter", 0.25f, 0.25}, {"bottom", 0.0f, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->start(static_cast<float>(rate), 4800);
    const std::vector<double> x = sine(96000, 1000.0, rate, 0.5);
    Planar out;
    host->process(stereo(x, x), out, 4800); // settled at full gain
    const std::vector<double> full(out[0].end() - 4800, out[0].end());
    host->setParameter(0, c.knob);
    host->process(stereo(x, x), out, 4800); // the 1-second move, then settled
    const std::vector<double> reduced(out[0].end() - 4800, out[0].end());
    double worst = 0.0;
    for (size_t n = 0; n < full.size(); ++n)
      worst = std::fmax(worst, std::fabs(reduced[n] - c.factor * full[n]));
    EXPECT_LT(worst, 1e-5);
    host->setParameter(0, 1.0f);
    host->suspend();
  }
}

TEST_F(Mbr1, GainFadesAlongTheCubicInOneSecond) {
  const double rate = 48000.0;
  host->setParameter(0, 0.0f);
  host->start(static_cast<float>(rate), 512); // the resume jumps the gain to 0
  const std::vector<double> warm = sine(24000, 1000.0, rate, 0.5);
  Planar out;
  host->process(stereo(warm, warm), out, 512);
  EXPECT_EQ(maxAbs(out[0]), 0.0);

  host->setParameter(0, 1.0f);
  // 24000 samples so far: the 1 kHz sine continues in phase.
  std::vector<double> x(96000);
  for (size_t n = 0; n < x.size(); ++n)
    x[n] = 0.5 * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(n + 24000) / rate);
  host->process(stereo(x, x), out, 512);
  // The settled output repeats every 48 samples; sample j of the move carries the gain
  // 3t^2 - 2t^3 at t = (j - 1) / 48000 (the new target takes effect from the next sample).
  const std::vector<double> settled(out[0].end() - 48, out[0].end());
  auto gainAt = [](size_t j) {
    const double t = j == 0 ? 0.0 : std::fmin(static_cast<double>(j - 1) / 48000.0, 1.0);
    return 3.0 * t * t - 2.0 * t * t * t;
  };
  double worst = 0.0;
  for (size_t j = 0; j < 60000; ++j)
    worst = std::fmax(worst, std::fabs(out[0][j] - gainAt(j) * settled[j % 48]));
  EXPECT_LT(worst, 1e-5);

  struct Case {
    const char* name;
    size_t sample;
    double gain;
  };
  const Case cases[] = {{"start", 1, 0.0},
                        {"quarter", 12001, 0.15625},
                        {"midpoint", 24001, 0.5},
                        {"three quarters", 36001, 0.84375},
                        {"end", 48001, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(gainAt(c.sample), c.gain, 1e-12);
    // Peaks of the 1 kHz sine fall on samples 12 + 48 k.
    const size_t peak = c.sample - c.sample % 48 + 12;
    EXPECT_NEAR(out[0][peak] / settled[12], gainAt(peak), 1e-4);
  }
}

TEST_F(Mbr1, ResumeJumpsToTheTargetGain) {
  const double rate = 48000.0;
  host->start(static_cast<float>(rate), 4800);
  const std::vector<double> x = sine(48000, 1000.0, rate, 0.5);
  Planar out;
  host->process(stereo(x, x), out, 4800);
  host->setParameter(0, 0.5f);
  host->suspend();
  host->resume();
  host->process(stereo(x, x), out, 4800);
  // At once half the input, within the EQ's +-1.2 dB (without the resume the first
  // 10 ms would still be above 0.99 of full gain).
  const double ratio = rms(out[0], 480, 480) / rms(x, 480, 480);
  EXPECT_GT(ratio, 0.5 * 0.86);
  EXPECT_LT(ratio, 0.5 * 1.16);
}

TEST_F(Mbr1, EveryResumeDrawsANewEqualisation) {
  host->start(48000.0f, 4800);
  const std::vector<double> x = noise(48000, 0.5);
  Planar first, second;
  host->process(stereo(x, x), first, 4800);
  host->suspend();
  host->resume();
  host->process(stereo(x, x), second, 4800);
  std::vector<double> diff(x.size());
  for (size_t n = 0; n < x.size(); ++n) diff[n] = first[0][n] - second[0][n];
  // Far above the dither (about 3e-7) that alone would separate the two runs.
  EXPECT_GT(rms(diff, 0, diff.size()), 1e-5);
}

TEST_F(Mbr1, SilenceGivesOnlyTheDither) {
  host->start(44100.0f, 512);
  std::vector<double> zero(44100, 0.0);
  Planar out;
  host->process(stereo(zero, zero), out, 512);
  EXPECT_LE(maxAbs(out[0]), 4.0 * 4.76837158203125e-7);
  EXPECT_LE(maxAbs(out[1]), 4.0 * 4.76837158203125e-7);
  EXPECT_GT(maxAbs(out[0]), 0.0);
}

TEST_F(Mbr1, FloatAndDoublePathsAgree) {
  // One instance runs the same whole number of sine periods through the double path and
  // then the float path; nothing random is redrawn between them, so the two outputs
  // differ only by float rounding and the dither once the 3 Hz high-pass has settled.
  host->start(48000.0f, 512);
  const std::vector<double> x = sine(96000, 1000.0, 48000.0, 0.5);
  Planar outD;
  PlanarF outF;
  host->process(stereo(x, x), outD, 512);
  host->process(toFloat(stereo(x, x)), outF, 512);
  double worst = 0.0;
  for (size_t c = 0; c < 2; ++c)
    for (size_t n = 91200; n < 96000; ++n)
      worst = std::fmax(worst, std::fabs(static_cast<double>(outF[c][n]) - outD[c][n]));
  EXPECT_LT(worst, 1e-5);
}

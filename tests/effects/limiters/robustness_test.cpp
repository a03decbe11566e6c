// Bad input for all four limiters: odd rates and block sizes, NaN, infinities, denormals,
// processing before set-up; and the 6vex brickwall bound.
#include "LimiterTestSupport.h"

#include <limits>

using namespace limitertest;

namespace {

// One plug-in with one set of parameter changes, as pairs of index and normalised value. An empty
// list tests the defaults.
struct Plugin {
  const char* name;
  std::vector<std::pair<int32_t, float>> settings; // parameter changes before the test
};

// Most tests below loop over this table, so a new row is covered by them without further changes.
// A row's position is the number shown in failure messages.
const Plugin kPlugins[] = {
    {"6vex", {}},
    {"6vex", {{2, 1.0f}, {0, 1.0f}}}, // hardclip, 12 dB
    {"vexhf", {}},
    {"vexhf", {{1, 0.25f}, {3, 1.0f}, {4, 1.0f}}},
    {"4vex", {}},
    {"4vex", {{1, 0.0f}, {2, 1.0f}, {0, 1.0f}, {3, 1.0f}}},
    {"4vex", {{1, 0.5f}, {2, 1.0f / 3.0f}}},
    {"5vex", {}},
    {"5vex", {{3, 0.0f}, {5, 0.5f}, {0, 1.0f}, {6, 0.0f}}},
};

// Settings go in before resume, so the reset runs with them in place and the test starts from a
// settled configuration. The caller owns the returned instance.
std::unique_ptr<Loaded> prepared(const Plugin& plugin, float rate, int32_t block) {
  auto p = load(plugin.name, rate, block);
  for (const auto& s : plugin.settings) p->host.setParameter(s.first, s.second);
  p->host.resume();
  return p;
}

// The index tells rows of the same plug-in apart, as in "6vex setting 1".
std::string label(const Plugin& plugin, size_t i) {
  return std::string(plugin.name) + " setting " + std::to_string(i);
}

TEST(LimiterRobustness, RatesFromEightToThreeHundredEightyFourKilohertz) {
  const float rates[] = {8000, 11025, 16000, 22050, 44100, 48000, 88200, 96000, 192000, 384000};
  for (size_t i = 0; i < std::size(kPlugins); ++i) {
    for (float rate : rates) {
      SCOPED_TRACE(label(kPlugins[i], i) + " at " + std::to_string(static_cast<int>(rate)));
      auto p = prepared(kPlugins[i], rate, 512);
      // A quarter of a second at each rate: 2000 frames at 8 kHz, 96000 at 384 kHz.
      const size_t frames = static_cast<size_t>(rate / 4);
      const Stereo out = p->run(noise(frames, 1.0));
      ASSERT_TRUE(allFinite(out));
      // A loose bound that catches a filter running away, not a check of the limiter's ceiling;
      // some rows add a lot of gain.
      EXPECT_LT(peak(out[0]), 20.0);
      // The float path continues on the same instance without a resume, so it starts from the
      // state the double run left behind.
      const StereoF outF = p->run(toFloat(sweep(frames, 1.0, rate)));
      ASSERT_TRUE(allFinite(outF));
    }
  }
}

TEST(LimiterRobustness, BlockSizesZeroOneAndLarge) {
  for (size_t i = 0; i < std::size(kPlugins); ++i) {
    SCOPED_TRACE(label(kPlugins[i], i));
    auto p = prepared(kPlugins[i], 44100, 65536);
    AEffect* fx = p->fx;
    // With a count of zero or less the effect must return before it reads a sample: the channel
    // pointers, and then the arrays themselves, are null.
    double* none[2] = {nullptr, nullptr};
    fx->processDoubleReplacing(fx, none, none, 0);
    fx->processDoubleReplacing(fx, nullptr, nullptr, 0);
    fx->processReplacing(fx, nullptr, nullptr, -5);
    const Stereo one = p->run(noise(300, 0.9), 1);
    ASSERT_TRUE(allFinite(one));
    const Stereo big = p->run(noise(65536 * 2, 0.9), 65536);
    ASSERT_TRUE(allFinite(big));
    // One-sample blocks give the same result as one large block.
    auto a = prepared(kPlugins[i], 44100, 1);
    // The comparison is exact, with no tolerance. Any state that advanced once per block instead
    // of once per sample would make the two outputs differ.
    auto b = prepared(kPlugins[i], 44100, 65536);
    const Stereo in = noise(3000, 0.9, 7);
    EXPECT_EQ(a->run(in, 1), b->run(in, 65536));
  }
}

TEST(LimiterRobustness, BadSamplesDoNotSurviveIntoLaterBlocks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // With everySample false, the bad values replace only frames 3, 100, 197 and so on, leaving
  // sound samples between them.
  struct Bad {
    const char* name;
    double left;
    double right;
    bool everySample;
    bool becomesSilence; // huge finite values are real (if absurd) levels instead
  };
  // The last two rows are finite, but squaring 1e300 already overflows to infinity, so a level
  // detector can meet infinities without being fed one.
  const Bad bads[] = {
      {"NaN samples", nan, nan, false, true},
      {"NaN block", nan, -nan, true, true},
      {"+inf block", inf, inf, true, true},
      {"-inf and NaN", -inf, nan, false, true},
      {"huge finite", 1e300, -1e300, true, false},
      {"largest double", std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
       true, false},
  };
  for (size_t i = 0; i < std::size(kPlugins); ++i) {
    for (const Bad& bad : bads) {
      SCOPED_TRACE(label(kPlugins[i], i) + ": " + bad.name);
      auto p = prepared(kPlugins[i], 48000, 256);
      Stereo in = noise(2048, 0.5);
      for (size_t n = 0; n < in[0].size(); ++n)
        if (bad.everySample || n % 97 == 3) {
          in[0][n] = bad.left;
          in[1][n] = bad.right;
        }
      // The output of the bad stretch is not checked; only what follows it counts.
      p->run(in, 256);
      // Sound input again: every following block is finite.
      const Stereo after = p->run(noise(48000, 0.5, 3), 256);
      ASSERT_TRUE(allFinite(after));
      const StereoF afterF = p->run(toFloat(noise(4096, 0.5, 4)), 256);
      ASSERT_TRUE(allFinite(afterF));
      if (bad.becomesSilence) {
        // Looks from frame 40000 on, which gives the gain about 0.83 s at 48 kHz to recover.
        EXPECT_GT(peak(after[0], 40000), 0.01); // and not stuck at silence
      }
    }
  }
}

TEST(LimiterRobustness, DenormalAndSilentInput) {
  for (size_t i = 0; i < std::size(kPlugins); ++i) {
    SCOPED_TRACE(label(kPlugins[i], i));
    auto p = prepared(kPlugins[i], 44100, 512);
    // Loud noise first fills the delays and filters, so the run below also covers their decay
    // towards zero.
    p->run(noise(4410, 0.9));
    // Both values are below the smallest normal double, about 2.2e-308.
    const Stereo denormal = constant(44100, 1e-310, -3e-320);
    const Stereo out = p->run(denormal);
    ASSERT_TRUE(allFinite(out));
    // Skips the first 0.1 s, where the noise may still be leaving the delays. The limit is far
    // above 1e-310, so input gain does not trip it.
    EXPECT_LT(peak(out[0], 4410), 1e-300);
    const Stereo silent = p->run(constant(44100, 0.0, 0.0));
    ASSERT_TRUE(allFinite(silent));
    EXPECT_LT(peak(silent[0], 4410), 1e-300);
  }
}

TEST(LimiterRobustness, OddHostCallsDoNotBreakTheEffect) {
  for (size_t i = 0; i < std::size(kPlugins); ++i) {
    SCOPED_TRACE(label(kPlugins[i], i));
    // Processing straight after instantiation: no open, rate or resume.
    auto p = load(kPlugins[i].name, 0);
    ASSERT_TRUE(allFinite(p->run(noise(2000, 0.9))));
    // Kept to show that a refused rate leaves the reported delay as it was.
    const int32_t delay = p->fx->initialDelay;
    // Rates that are no rates are refused.
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
      p->host.setSampleRate(rate);
      EXPECT_EQ(p->fx->initialDelay, delay);
    }
    // Normalised values outside 0..1 are held at the ends.
    for (int32_t index = 0; index < p->fx->numParams; ++index) {
      p->host.setParameter(index, 7.5f);
      EXPECT_EQ(p->host.getParameter(index), 1.0f);
      p->host.setParameter(index, -3.0f);
      EXPECT_EQ(p->host.getParameter(index), 0.0f);
      // For NaN only the display is checked, not the stored value. It is also the last value sent
      // to each parameter, so the final run below processes after it.
      p->host.setParameter(index, std::numeric_limits<float>::quiet_NaN());
      EXPECT_FALSE(p->host.parameterDisplay(index).empty());
    }
    // Indices outside the parameter list: the write must do no harm and the read gives 0.
    p->host.setParameter(99, 0.5f);
    EXPECT_EQ(p->host.getParameter(-1), 0.0f);
    p->host.resume();
    ASSERT_TRUE(allFinite(p->run(noise(2000, 0.9))));
  }
}

// The brickwall stage of 6vex: hardclip never passes the threshold, softclip never
// passes the curve's top (1.25997 T, T = threshold - 2 dB).
TEST(SixVexBrickwall, NoSampleAboveTheCeiling) {
  struct Signal {
    const char* name;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    Stereo (*make)(size_t frames, double fs);
  };
  const Signal signals[] = {
      {"loud noise", [](size_t f, double) { return noise(f, 4.0, 11); }},
      {"square 440 Hz", [](size_t f, double fs) { return square(f, 3.0, 440.0, fs); }},
      {"square 7 kHz", [](size_t f, double fs) { return square(f, 1.0, 7000.0, fs); }},
      {"full-scale sweep", [](size_t f, double fs) { return sweep(f, 1.0, fs); }},
  };
  struct Setting {
    const char* name;
    float threshold; // normalised
    float brickwall;
    float gain;
    double ceilingOverThreshold;
  };
  // The factor 10^-0.1 is the 2 dB between threshold and T. The product is about 1.0009, so
  // softclip may pass the threshold itself by a hair.
  const double softTop = 1.26 * std::pow(10.0, -0.1); // p(r) peaks at 1.25997
  const Setting settings[] = {
      {"hardclip -0.3 dB", 0.975f, 1.0f, 0.0f, 1.0},
      {"hardclip -6 dB, 12 dB gain", 0.5f, 1.0f, 1.0f, 1.0},
      {"softclip 0 dB, 12 dB gain", 1.0f, 0.5f, 1.0f, softTop},
      {"softclip -12 dB", 0.0f, 0.5f, 0.5f, softTop},
  };
  for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
    for (const Setting& s : settings) {
      for (const Signal& sig : signals) {
        SCOPED_TRACE(std::string(s.name) + ", " + sig.name + " at " +
                     std::to_string(static_cast<int>(rate)));
        auto p = load("6vex", rate);
        p->host.setParameter(0, s.gain);
        p->host.setParameter(1, s.threshold);
        p->host.setParameter(2, s.brickwall);
        // Maps the normalised value to -12..0 dB: 0.975 gives -0.3 dB and 0.5 gives -6 dB, a
        // ceiling of about 0.501 for hardclip.
        const double thresholdDb = -12.0 + 12.0 * static_cast<double>(s.threshold);
        const double ceiling = std::pow(10.0, thresholdDb / 20.0) * s.ceilingOverThreshold;
        const Stereo in = sig.make(static_cast<size_t>(rate / 2), rate);
        const Stereo out = p->run(in);
        // The bound is strict for every sample from the first on; 1e-12 only allows for rounding
        // in double.
        EXPECT_LE(std::max(peak(out[0]), peak(out[1])), ceiling * (1.0 + 1e-12));
        const StereoF outF = p->run(toFloat(in));
        // Rounding to float can lift a value by up to about 6e-8 of itself, hence the wider
        // allowance of 1e-7.
        for (const auto& ch : outF)
          for (float v : ch) ASSERT_LE(std::fabs(v), static_cast<float>(ceiling * (1.0 + 1e-7)));
      }
    }
  }
}

} // namespace

#include "PluginHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace cliptest;

struct PluginSetting {
  const char* name;
  const char* library;
  int index; // -1: defaults
  float value;
};

const PluginSetting kSettings[] = {
    {"Zindle A", "Zindle", -1, 0.0f},     {"Zindle B", "Zindle", 2, 1.0f},
    {"Zindle2 off", "Zindle2", -1, 0.0f}, {"Zindle2 on", "Zindle2", 2, 1.0f},
    {"Zindle3 GR", "Zindle3", -1, 0.0f},  {"Zindle3 Signal", "Zindle3", 4, 0.0f},
};

struct BadSignal {
  const char* name;
  double value;
};

const BadSignal kSignals[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"+inf", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"denormal", 1e-310},
    {"huge", 1e30},
};

// Bad samples, then silence: the output must settle to finite, tiny values.
TEST(BadInput, NoLastingNaN) {
  for (const PluginSetting& s : kSettings)
    for (const BadSignal& b : kSignals) {
      SCOPED_TRACE(testing::Message() << s.name << ", " << b.name);
      Running z(s.library);
      ASSERT_NE(z.fx, nullptr);
      if (s.index >= 0) z.host.setParameter(s.index, s.value);
      const Signal bad = makeSignal(
          64, [&](size_t) { return b.value; }, [](size_t i) { return i % 2 ? 0.5 : -0.5; });
      Signal out;
      z.host.process(bad, out, 17);
      const Signal quiet = makeSignal(
          4000, [](size_t) { return 0.0; }, [](size_t) { return 0.0; });
      z.host.process(quiet, out, 512);
      for (size_t c = 0; c < 2; ++c)
        for (size_t i = 3000; i < 4000; ++i)
          ASSERT_TRUE(std::isfinite(out[c][i]) && std::fabs(out[c][i]) < 1e-6)
              << "channel " << c << " sample " << i << ": " << out[c][i];
    }
}

TEST(BadInput, AwkwardRatesBlockSizesAndParameterValues) {
  for (const PluginSetting& s : kSettings)
    for (float rate : {8000.0f, 384000.0f})
      for (int32_t block : {0, 1, 65536}) {
        SCOPED_TRACE(testing::Message() << s.name << ", " << rate << " Hz, block " << block);
        qxmtest::PluginLibrary lib(s.library);
        qxmtest::TestHost host;
        ASSERT_NE(host.instantiate(lib), nullptr);
        host.start(rate, block);
        if (s.index >= 0) host.setParameter(s.index, s.value);
        // Out-of-range and not-a-number normalised values are held to 0..1 or ignored.
        for (int32_t i = 0; i < host.numParams(); ++i) {
          host.setParameter(i, std::numeric_limits<float>::quiet_NaN());
          EXPECT_FALSE(std::isnan(host.getParameter(i)));
        }
        host.setParameter(0, 7.0f);
        EXPECT_LE(host.getParameter(0), 1.0f);
        host.setParameter(0, 0.0f);
        host.setParameter(host.numParams(), 0.5f);
        host.setParameter(-1, 0.5f);
        const Signal in = makeSignal(
            static_cast<size_t>(block), [&](size_t i) { return sine(0.5, 1000.0, rate, i); },
            [&](size_t i) { return sine(0.5, 1000.0, rate, i); });
        Signal out;
        host.process(in, out, block);
        for (double v : out[0]) ASSERT_TRUE(std::isfinite(v));
      }
}

} // namespace

namespace {

// resume clears the signal histories: what was in flight does not come out afterwards.
TEST(Lifecycle, ResumeClearsTheSignalHistory) {
  for (const PluginSetting& s : kSettings)
    for (bool resume : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.name << (resume ? ", resumed" : ", running on"));
      Running z(s.library);
      ASSERT_NE(z.fx, nullptr);
      if (s.index >= 0) z.host.setParameter(s.index, s.value);
      const Signal dc = makeSignal(
          3000, [](size_t) { return 0.5; }, [](size_t) { return 0.5; });
      Signal out;
      z.host.process(dc, out, 512);
      if (resume) {
        z.host.suspend();
        z.host.resume();
      }
      const Signal quiet = makeSignal(
          2, [](size_t) { return 0.0; }, [](size_t) { return 0.0; });
      z.host.process(quiet, out, 512);
      if (resume)
        EXPECT_LT(peak(out[0]), 1e-6);
      else
        EXPECT_GT(peak(out[0]), 0.4);
    }
}

} // namespace

#include "Noise.h"

namespace {

using namespace cliptest;

// Noise with bad samples scattered through one block of it: every 7th frame of the left
// channel and every 11th of the right from frame 640 to 704.
Signal withBadSamples(const Signal& clean, double bad) {
  Signal s = clean;
  for (size_t i = 640; i < 704; ++i) {
    if (i % 7 == 0) s[0][i] = bad;
    if (i % 11 == 0) s[1][i] = bad;
  }
  return s;
}

// What a non-finite input sample is taken as: NaN as silence, an infinity as full scale of
// its sign.
double takenAs(double bad) { return std::isnan(bad) ? 0.0 : std::copysign(1.0, bad); }

// The clippers take a non-finite input sample as a finite one at their input, so no
// non-finite sample leaves, the output keeps under full scale, and the output is the one
// the substituted samples give, sample for sample up to the low-level dither noise each
// instance draws on its own (no state keeps anything else of the bad samples).
TEST(BadInput, NonFiniteSamplesAreTakenAsSilenceOrFullScale) {
  const Signal noise = testsupport::noise(2, 4000, 0.7);
  for (const PluginSetting& s : kSettings)
    for (const BadSignal& b : kSignals) {
      if (std::isfinite(b.value)) continue;
      for (bool dbl : {false, true}) {
        SCOPED_TRACE(testing::Message() << s.name << ", " << b.name << (dbl ? ", double" : ""));
        Running bad(s.library), ref(s.library);
        ASSERT_NE(bad.fx, nullptr);
        ASSERT_NE(ref.fx, nullptr);
        for (Running* r : {&bad, &ref}) {
          r->host.setParameter(0, 1.0f); // the largest gain
          if (s.index >= 0) r->host.setParameter(s.index, s.value);
        }
        Signal outBad, outRef;
        if (dbl) {
          bad.host.process(withBadSamples(noise, b.value), outBad, 64);
          ref.host.process(withBadSamples(noise, takenAs(b.value)), outRef, 64);
        } else {
          effecttest::PlanarF fBad, fRef;
          bad.host.process(toFloat(withBadSamples(noise, b.value)), fBad, 64);
          ref.host.process(toFloat(withBadSamples(noise, takenAs(b.value))), fRef, 64);
          outBad = {{fBad[0].begin(), fBad[0].end()}, {fBad[1].begin(), fBad[1].end()}};
          outRef = {{fRef[0].begin(), fRef[0].end()}, {fRef[1].begin(), fRef[1].end()}};
        }
        for (size_t c = 0; c < 2; ++c)
          for (size_t i = 0; i < outBad[c].size(); ++i) {
            ASSERT_TRUE(std::isfinite(outBad[c][i])) << "channel " << c << " frame " << i;
            ASSERT_LE(std::fabs(outBad[c][i]), 1.0) << "channel " << c << " frame " << i;
            ASSERT_NEAR(outBad[c][i], outRef[c][i], 1e-4) << "channel " << c << " frame " << i;
          }
      }
    }
}

} // namespace

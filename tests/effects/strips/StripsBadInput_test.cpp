// Bad input for both strip plug-ins: silence, NaN, infinities, denormals and huge values,
// block sizes 0, 1 and 65536, sample rates from 8 kHz to 384 kHz. Nothing may crash and
// no NaN or infinity may come out, during the bad block or after it.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

using namespace stripstest;
using qxmtest::PluginLibrary;
using qxmtest::TestHost;

namespace {

enum class Signal { Silence, NaNs, Infinities, Denormals, Huge };

// Builds one channel of the chosen bad signal. x starts at zero, so Silence has nothing to write.
std::vector<double> makeSignal(Signal s, size_t frames) {
  std::vector<double> x(frames, 0.0);
  for (size_t n = 0; n < frames; ++n) {
    switch (s) {
      case Signal::Silence: break;
      // Every third sample stays at 0.5, so ordinary values arrive between the NaNs.
      case Signal::NaNs: x[n] = n % 3 ? std::numeric_limits<double>::quiet_NaN() : 0.5; break;
      case Signal::Infinities:
        // The sign alternates because a filter that sums infinities of opposite sign produces NaN,
        // which a constant infinity might not bring out.
        x[n] = n % 2 ? std::numeric_limits<double>::infinity()
                     : -std::numeric_limits<double>::infinity();
        break;
      case Signal::Denormals:
        // Runs through 0 to 99 times the smallest positive double with alternating sign, well
        // inside the denormal range.
        x[n] = (n % 2 ? 1.0 : -1.0) * std::numeric_limits<double>::denorm_min() *
               static_cast<double>(n % 100);
        break;
      // The largest finite values, alternating in sign: a sum or difference of two can already
      // overflow to infinity.
      case Signal::Huge: x[n] = (n % 2 ? 1.0 : -1.0) * DBL_MAX; break;
    }
  }
  return x;
}

} // namespace

// Sends the bad signal through the double and then the float path, followed by a clean sine
// through the same instance. Nothing is restarted in between, so damage left in a filter's memory
// would show up in the sine.
TEST(StripsBadInput, NoCrashAndNoLastingNaN) {
  struct Case {
    const char* name;
    const char* plugin;
    float rate;
    int32_t block;
    Signal signal;
  };
  const Case cases[] = {
      {"mbr1 silence, 8 kHz, block 1", "mbr1", 8000.0f, 1, Signal::Silence},
      {"mbr1 NaN, 44.1 kHz, block 65536", "mbr1", 44100.0f, 65536, Signal::NaNs},
      {"mbr1 infinities, 16 kHz, block 512", "mbr1", 16000.0f, 512, Signal::Infinities},
      {"mbr1 denormals, 384 kHz, block 65536", "mbr1", 384000.0f, 65536, Signal::Denormals},
      {"mbr1 huge, 22.05 kHz, block 1", "mbr1", 22050.0f, 1, Signal::Huge},
      {"mbr1 NaN, 11.025 kHz, block 0", "mbr1", 11025.0f, 0, Signal::NaNs},
      {"ambrel1 silence, 384 kHz, block 0", "ambrel1", 384000.0f, 0, Signal::Silence},
      {"ambrel1 NaN, 8 kHz, block 1", "ambrel1", 8000.0f, 1, Signal::NaNs},
      {"ambrel1 infinities, 192 kHz, block 65536", "ambrel1", 192000.0f, 65536, Signal::Infinities},
      {"ambrel1 denormals, 8 kHz, block 512", "ambrel1", 8000.0f, 512, Signal::Denormals},
      {"ambrel1 huge, 96 kHz, block 65536", "ambrel1", 96000.0f, 65536, Signal::Huge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLibrary lib(c.plugin);
    ASSERT_TRUE(lib.isLoaded());
    TestHost host;
    ASSERT_NE(host.instantiate(lib), nullptr);
    // A case with block 0 still starts the host with 512 frames; the zero applies only to the
    // direct call below.
    host.start(c.rate, c.block > 0 ? c.block : 512);
    // Blocks of 0 and 1 would give almost no signal, so 64 frames are used, which block 1 feeds in
    // 64 separate calls.
    const size_t frames = c.block > 1 ? static_cast<size_t>(c.block) : 64;
    const std::vector<double> bad = makeSignal(c.signal, frames);
    Planar outD;
    PlanarF outF;
    if (c.block == 0) {
      // Zero-frame calls must leave the buffers alone.
      Planar in = stereo(bad, bad);
      double* inPtrs[2] = {in[0].data(), in[1].data()};
      std::vector<double> o0(4, 7.0), o1(4, 7.0);
      double* outPtrs[2] = {o0.data(), o1.data()};
      // Calls the effect directly so that it receives the frame count of zero itself. The 7.0 fill
      // makes a stray write visible.
      host.effect()->processDoubleReplacing(host.effect(), inPtrs, outPtrs, 0);
      EXPECT_EQ(o0, std::vector<double>(4, 7.0));
    }
    // The zero-block cases carry on with one frame at a time, so they go through the same recovery
    // check as the others.
    const int32_t block = c.block > 0 ? c.block : 1;
    host.process(stereo(bad, bad), outD, block);
    EXPECT_TRUE(allFinite(outD));
    host.process(toFloat(stereo(bad, bad)), outF, block);
    EXPECT_TRUE(allFinite(outF));
    const std::vector<double> x = sine(8192, 441.0, static_cast<double>(c.rate), 0.5);
    host.process(stereo(x, x), outD, block);
    EXPECT_TRUE(allFinite(outD));
    // Skips the first 4096 samples so the filters can recover. The finite check has to come first,
    // because maxAbs uses fmax, which drops NaN. A sine of 0.5 clears 0.1 easily.
    EXPECT_GT(maxAbs(outD[0], 4096), 0.1); // the signal comes through again
  }
}

// Runs loud noise through both plug-ins at each rate and checks that the output is finite and of
// plausible level, neither silent nor growing.
TEST(StripsBadInput, SampleRatesAcrossTheRange) {
  struct Case {
    const char* name;
    float rate;
  };
  const Case cases[] = {{"8 kHz", 8000.0f},
                        {"11.025 kHz", 11025.0f},
                        {"16 kHz", 16000.0f},
                        {"22.05 kHz", 22050.0f},
                        {"32 kHz", 32000.0f},
                        {"44.1 kHz", 44100.0f},
                        {"96 kHz", 96000.0f},
                        {"192 kHz", 192000.0f},
                        {"384 kHz", 384000.0f},
                        {"zero is ignored", 0.0f},
                        {"negative is ignored", -48000.0f}};
  for (const char* pluginName : {"mbr1", "ambrel1"}) {
    PluginLibrary lib(pluginName);
    ASSERT_TRUE(lib.isLoaded());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pluginName) + " " + c.name);
      // A fresh instance for each rate: the zero and negative rates then meet the state after
      // instantiation and not the rate of the previous case.
      TestHost host;
      ASSERT_NE(host.instantiate(lib), nullptr);
      host.start(c.rate, 512);
      // For the ignored rates the noise length is worked out from 44100 instead, as a rate of zero
      // would leave no samples and a negative one no valid size.
      const double rate = c.rate > 0.0f ? static_cast<double>(c.rate) : 44100.0;
      // Full-scale noise in both channels, opposite in sign: every section is driven.
      const std::vector<double> x = noise(static_cast<size_t>(rate / 4.0), 1.0);
      std::vector<double> minus(x.size());
      for (size_t n = 0; n < x.size(); ++n) minus[n] = -x[n];
      Planar out;
      host.process(stereo(x, minus), out, 512);
      EXPECT_TRUE(allFinite(out));
      EXPECT_LT(maxAbs(out[0]), 2.0);
      EXPECT_GT(maxAbs(out[0]), 0.5);
    }
  }
}

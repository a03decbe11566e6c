// Every plug-in of the family under a hostile host: parameters automated at random and
// to their extremes between blocks of every size, and blocks of non-finite samples. The
// output may never go beyond what the settled plug-in gives on the same signal.
#include "MathConstants.h"
#include "Noise.h"
#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct PluginCase {
  const char* name;
  const char* library; // file name below the test program's folder, no extension
  // A moving delay reads between samples, where white noise peaks up to twice as high
  // as at its samples: such a plug-in is fed noise band-limited to an eighth of the rate,
  // whose peaks between samples are its sample peaks.
  bool readsBetweenSamples;
};

const PluginCase kPlugins[] = {
    {"Zindle", "Zindle", false},   {"Zindle2", "Zindle2", false}, {"Zindle3", "Zindle3", false},
    {"vexhf", "vexhf", false},     {"4vex", "4vex", false},       {"5vex", "5vex", false},
    {"6vex", "6vex", false},       {"j5meter", "j5meter", false}, {"mbr1", "mbr1", false},
    {"ambrel1", "ambrel1", false}, {"Vicinor", "Vicinor", true},
};

using Config = std::vector<float>;

using testsupport::noise;

// The same noise through a 63-tap Hann-windowed sinc low-pass at an eighth of the rate,
// scaled back to the same sample peak.
std::vector<std::vector<double>> bandLimited(const std::vector<std::vector<double>>& in,
                                             double amplitude) {
  constexpr int kTaps = 63;
  using mathconstants::kPi;
  double h[kTaps];
  for (int k = 0; k < kTaps; ++k) {
    const double t = k - (kTaps - 1) / 2.0;
    const double sinc = t == 0.0 ? 0.25 : std::sin(0.25 * kPi * t) / (kPi * t);
    h[k] = sinc * (0.5 - 0.5 * std::cos(2.0 * kPi * k / (kTaps - 1)));
  }
  auto out = in;
  double p = 0.0;
  for (size_t c = 0; c < in.size(); ++c)
    for (size_t n = 0; n < in[c].size(); ++n) {
      double acc = 0.0;
      for (int k = 0; k < kTaps && static_cast<size_t>(k) <= n; ++k)
        acc += h[k] * in[c][n - static_cast<size_t>(k)];
      out[c][n] = acc;
      p = std::max(p, std::fabs(acc));
    }
  for (auto& ch : out)
    for (double& v : ch) v *= amplitude / p;
  return out;
}

// The test signal a plug-in is fed.
std::vector<std::vector<double>> signalFor(const PluginCase& plugin, size_t frames,
                                           double amplitude, uint32_t seed) {
  auto s = noise(2, frames, amplitude, seed);
  return plugin.readsBetweenSamples ? bandLimited(s, amplitude) : s;
}

// One effect instance driven block by block, with either precision.
class Instance {
public:
  Instance(const PluginCase& plugin, float rate) : library(plugin.library) {
    if (library.isLoaded() && host.instantiate(library)) host.start(rate, 4096);
  }
  bool ok() const { return host.effect() != nullptr; }
  AEffect* fx() const { return host.effect(); }

  void apply(const Config& config) {
    for (size_t i = 0; i < config.size(); ++i)
      host.setParameter(static_cast<int32_t>(i), config[i]);
  }

  // Processes in[from, from + frames) into out, in one block, and answers the block's peak.
  template <typename T>
  double block(const std::vector<std::vector<double>>& in, std::vector<std::vector<double>>& out,
               size_t from, size_t frames) {
    AEffect* e = fx();
    const size_t nIn = static_cast<size_t>(e->numInputs), nOut = static_cast<size_t>(e->numOutputs);
    inBuf.resize(nIn);
    outBuf.resize(nOut);
    std::vector<T*> inPtr(nIn), outPtr(nOut);
    for (size_t c = 0; c < nIn; ++c) {
      inBuf[c].assign(frames, 0.0);
      for (size_t n = 0; n < frames; ++n) inBuf[c][n] = in[std::min(c, in.size() - 1)][from + n];
    }
    std::vector<std::vector<T>> inT(nIn), outT(nOut, std::vector<T>(frames, T(0)));
    for (size_t c = 0; c < nIn; ++c) {
      inT[c].assign(inBuf[c].begin(), inBuf[c].end());
      inPtr[c] = inT[c].data();
    }
    for (size_t c = 0; c < nOut; ++c) outPtr[c] = outT[c].data();
    run(e, inPtr.data(), outPtr.data(), static_cast<int32_t>(frames));
    double p = 0.0;
    if (out.size() < nOut) out.resize(nOut);
    for (size_t c = 0; c < nOut; ++c)
      for (size_t n = 0; n < frames; ++n) {
        const double v = static_cast<double>(outT[c][n]);
        out[c].push_back(v);
        p = std::isfinite(v) ? std::max(p, std::fabs(v)) : std::numeric_limits<double>::infinity();
      }
    return p;
  }

  qxmtest::PluginLibrary library;
  qxmtest::TestHost host;

private:
  static void run(AEffect* e, float** in, float** out, int32_t n) {
    e->processReplacing(e, in, out, n);
  }
  static void run(AEffect* e, double** in, double** out, int32_t n) {
    e->processDoubleReplacing(e, in, out, n);
  }
  std::vector<std::vector<double>> inBuf, outBuf;
};

double peakOf(const std::vector<std::vector<double>>& out, size_t from = 0) {
  double p = 0.0;
  for (const auto& ch : out)
    for (size_t n = from; n < ch.size(); ++n)
      p = std::isfinite(ch[n]) ? std::max(p, std::fabs(ch[n]))
                               : std::numeric_limits<double>::infinity();
  return p;
}

// The peak a plug-in settled at `config` gives on the signal, from a fresh instance.
template <typename T>
double settledPeak(const PluginCase& plugin, float rate, const Config& config,
                   const std::vector<std::vector<double>>& in) {
  Instance fresh(plugin, rate);
  fresh.apply(config);
  fresh.host.suspend();
  fresh.host.resume();
  std::vector<std::vector<double>> out;
  for (size_t at = 0; at < in[0].size(); at += 512)
    fresh.block<T>(in, out, at, std::min<size_t>(512, in[0].size() - at));
  return peakOf(out);
}

// A random setting: each parameter anywhere, at an end or in the middle.
float randomValue(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 5);
  switch (kind(rng)) {
    case 0: return 0.0f;
    case 1: return 1.0f;
    case 2: return 0.5f;
    default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
  }
}

struct AutomationRun {
  const char* name;
  float rate;
  int blockKind; // 0: random sizes 1..1024, 1: one-frame blocks, 2: sizes 1..64
  double amplitude;
};

const AutomationRun kRuns[] = {
    {"44.1 kHz, random blocks", 44100.0f, 0, 0.7},
    {"11025 Hz, one-frame blocks", 11025.0f, 1, 0.7},
    {"96 kHz, short blocks, hot input", 96000.0f, 2, 2.5},
};

// Settled output may differ from the automated one by crossfades and by where the noise
// peaks fall; a fault shows as many times the settled level.
constexpr double kHeadroom = 1.5;

template <typename T>
void automate(const PluginCase& plugin, const AutomationRun& runCase, uint32_t seed) {
  Instance fx(plugin, runCase.rate);
  ASSERT_TRUE(fx.ok()) << plugin.library;
  const int32_t numParams = fx.fx()->numParams;
  std::mt19937 rng(seed);
  const size_t segments = 10;
  const size_t frames = 60000;
  const auto in = signalFor(plugin, frames, runCase.amplitude, seed);

  Config current(static_cast<size_t>(numParams));
  for (int32_t i = 0; i < numParams; ++i) current[static_cast<size_t>(i)] = fx.host.getParameter(i);
  std::vector<Config> visited{current};
  std::vector<std::vector<double>> out;
  size_t at = 0;
  for (size_t s = 0; s < segments && at < frames; ++s) {
    const Config previous = current;
    // Change one, a few or every parameter.
    const int changes = numParams > 0 ? std::uniform_int_distribution<int>(1, numParams)(rng) : 0;
    for (int c = 0; c < changes; ++c)
      current[std::uniform_int_distribution<size_t>(0, current.size() - 1)(rng)] = randomValue(rng);
    if (std::find(visited.begin(), visited.end(), current) == visited.end())
      visited.push_back(current);
    const bool flicker = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    const size_t end = std::min(frames, at + frames / segments);
    bool onCurrent = false;
    while (at < end) {
      // Flickering segments switch between the two settings at every block.
      if (!onCurrent || flicker) {
        fx.apply(flicker && onCurrent ? previous : current);
        onCurrent = !(flicker && onCurrent);
      }
      size_t n = 1;
      if (runCase.blockKind == 0)
        n = std::uniform_int_distribution<size_t>(1, 1024)(rng);
      else if (runCase.blockKind == 2)
        n = std::uniform_int_distribution<size_t>(1, 64)(rng);
      n = std::min(n, end - at);
      fx.block<T>(in, out, at, n);
      at += n;
    }
  }
  double bound = 0.0;
  for (const Config& c : visited)
    bound = std::max(bound, settledPeak<T>(plugin, runCase.rate, c, in));
  const double automated = peakOf(out);
  ASSERT_TRUE(std::isfinite(bound));
  EXPECT_LE(automated, bound * kHeadroom)
      << "settled peak " << bound << ", automated peak " << automated;
  if (std::getenv("QXM_AUTOMATION_REPORT"))
    std::printf("automation %-8s %-34s %s seed %u: automated %.4g settled %.4g\n", plugin.name,
                runCase.name, sizeof(T) == 4 ? "float " : "double", seed, automated, bound);
}

class Automation : public ::testing::TestWithParam<PluginCase> {};

TEST_P(Automation, RandomAndExtremeChangesStayWithinTheSettledOutput) {
  // QXM_AUTOMATION_SEED moves the whole run to other seeds, to explore beyond CI's.
  const char* firstSeed = std::getenv("QXM_AUTOMATION_SEED");
  uint32_t seed = firstSeed ? static_cast<uint32_t>(std::strtoul(firstSeed, nullptr, 10)) : 1u;
  for (const AutomationRun& r : kRuns) {
    SCOPED_TRACE(std::string(r.name) + ", float, seed " + std::to_string(seed));
    automate<float>(GetParam(), r, seed++);
    SCOPED_TRACE(std::string(r.name) + ", double, seed " + std::to_string(seed));
    automate<double>(GetParam(), r, seed++);
  }
}

// Two settings swapped every few blocks of 64 frames on hot noise: the output stays within
// what either setting gives when settled. Each case names a change that moves state from one
// path of the plug-in to another (linked and unlinked gain curves, a channel that idles in
// one mode, the reduction windows, the oversampled path).
struct SwitchCase {
  const char* name;
  const char* plugin; // name in kPlugins
  Config from;
  Config to;
  size_t hold; // blocks between swaps: changes that reset need longer to be heard
};

// Zindle2: Gain, Clip, Oversample, GR.Shape, St.Mode (M 0, S 0.2, M/S 0.4, Mono 0.6,
// 2Mono 0.8, Stereo 1); Gain +20 dB, Clip -7.8 dB unless named.
const SwitchCase kSwitches[] = {
    {"Zindle2 Stereo and 2Mono",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.8f},
     1},
    {"Zindle2 Stereo and 2Mono, oversampling",
     "Zindle2",
     {1.0f, 0.61f, 1.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 1.0f, 0.0f, 0.8f},
     1},
    {"Zindle2 Stereo and Mono",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.6f},
     1},
    {"Zindle2 2Mono and Mono",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 0.8f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.6f},
     1},
    {"Zindle2 M/S and M",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 0.4f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.0f},
     1},
    {"Zindle2 M/S and S",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 0.4f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.2f},
     1},
    {"Zindle2 M and S",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 0.0f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.2f},
     1},
    {"Zindle2 Stereo and M/S",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 0.0f, 0.0f, 0.4f},
     16},
    {"Zindle2 shapes A and C",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 0.0f, 1.0f, 1.0f},
     1},
    {"Zindle2 oversampling off and on",
     "Zindle2",
     {1.0f, 0.61f, 0.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 1.0f, 0.0f, 1.0f},
     16},
    {"Zindle2 clip -20 dB and 0 dB",
     "Zindle2",
     {1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
     {1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
     1},
    {"Zindle2 gain 0 dB and +20 dB",
     "Zindle2",
     {0.0f, 0.61f, 1.0f, 0.0f, 1.0f},
     {1.0f, 0.61f, 1.0f, 0.0f, 1.0f},
     1},
    // Zindle: Gain, Clip, Mode (A 0, B 1).
    {"Zindle engines A and B", "Zindle", {1.0f, 0.61f, 0.0f}, {1.0f, 0.61f, 1.0f}, 1},
    // Zindle3: Gain, Thresh., Shape, Hardclip (Off here), Ovr.mode (Signal 0, GR 1).
    {"Zindle3 Signal and GR",
     "Zindle3",
     {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     {1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
     16},
    {"Zindle3 GR, gain 0 and +12 dB",
     "Zindle3",
     {0.0f, 1.0f, 0.0f, 0.0f, 1.0f},
     {1.0f, 1.0f, 0.0f, 0.0f, 1.0f},
     4},
    {"Zindle3 Signal, gain 0 and +12 dB",
     "Zindle3",
     {0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
     {1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
     4},
};

TEST_P(Automation, SwappingTwoSettingsStaysWithinEitherSettledOutput) {
  const float rate = 44100.0f;
  const size_t frames = 8192, block = 64;
  const auto in = noise(2, frames, 2.5, 77);
  const PluginCase& plugin = GetParam();
  for (const SwitchCase& c : kSwitches) {
    if (std::string(c.plugin) != plugin.name) continue;
    SCOPED_TRACE(c.name);
    Instance fx(plugin, rate);
    ASSERT_TRUE(fx.ok()) << plugin.library;
    std::vector<std::vector<double>> out;
    for (size_t at = 0, n = 0; at < frames; at += block, ++n) {
      fx.apply((n / c.hold) % 2 ? c.to : c.from);
      fx.block<float>(in, out, at, block);
    }
    const double bound = std::max(settledPeak<float>(plugin, rate, c.from, in),
                                  settledPeak<float>(plugin, rate, c.to, in));
    const double automated = peakOf(out);
    EXPECT_LE(automated, bound * kHeadroom)
        << "settled peak " << bound << ", automated peak " << automated;
    if (std::getenv("QXM_AUTOMATION_REPORT"))
      std::printf("switch %-44s automated %.4g settled %.4g\n", c.name, automated, bound);
  }
}

// After a block of non-finite samples the plug-in returns to its normal output within
// its latency plus one block.
TEST_P(Automation, RecoversFromNonFiniteBlocksWithinLatencyPlusOneBlock) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    const char* name;
    double left, right;
  };
  const Bad bads[] = {
      {"+inf/-inf", inf, -inf}, {"+inf", inf, inf}, {"-inf", -inf, -inf}, {"NaN", nan, -nan}};
  const size_t block = 512;
  for (float rate : {44100.0f, 48000.0f}) {
    const size_t frames = static_cast<size_t>(rate) * 2;
    const auto clean = signalFor(GetParam(), frames, 0.7, 9);
    const double bound = settledPeak<double>(GetParam(), rate, {}, clean);
    for (const Bad& bad : bads) {
      SCOPED_TRACE(std::string(bad.name) + " at " + std::to_string(static_cast<int>(rate)));
      Instance fx(GetParam(), rate);
      ASSERT_TRUE(fx.ok());
      auto in = clean;
      const size_t badAt = frames / 4;
      for (size_t n = badAt; n < badAt + block; ++n) {
        in[0][n] = bad.left;
        in[1][n] = bad.right;
      }
      std::vector<std::vector<double>> out;
      for (size_t at = 0; at < frames; at += block)
        fx.block<double>(in, out, at, std::min(block, frames - at));
      const size_t latency = static_cast<size_t>(std::max(0, fx.fx()->initialDelay));
      const size_t normalFrom = badAt + block + latency + block;
      EXPECT_LE(peakOf(out, normalFrom), bound * kHeadroom) << "settled peak " << bound;
      double tail = 0.0;
      for (const auto& ch : out)
        for (size_t n = frames - block; n < ch.size(); ++n) tail = std::max(tail, std::fabs(ch[n]));
      EXPECT_GT(tail, 0.0) << "silent after the bad block";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, Automation, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<PluginCase>& p) {
                           std::string n = p.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return std::isdigit(static_cast<unsigned char>(n[0])) ? "p" + n : n;
                         });

} // namespace

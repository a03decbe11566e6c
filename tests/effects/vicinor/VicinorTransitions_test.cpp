// Parameter changes while audio runs: each change glides or restarts so that the output
// stays within what the settings before and after give on the same signal.
#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using qxmtest::PluginLibrary;
using qxmtest::TestHost;

namespace {

using Setting = std::vector<float>; // the 13 normalised values

// Two sines per channel: band-limited, so peaks between samples stay near sample peaks.
float input(int channel, long n) {
  const double t = static_cast<double>(n);
  return static_cast<float>(channel == 0 ? 0.35 * std::sin(0.031 * t) + 0.3 * std::sin(0.47 * t)
                                         : 0.35 * std::cos(0.023 * t) + 0.3 * std::sin(0.61 * t));
}

// Runs `blocks` blocks of `frames`, with setting a, and from block `switchAt` on b (every
// other block when flickering); answers the output peak from block `from` on.
double run(const PluginLibrary& lib, const Setting& a, const Setting& b, int switchAt, bool flicker,
           int frames, int blocks, int from) {
  TestHost host;
  host.instantiate(lib);
  host.start(44100.0f, frames);
  std::vector<float> in0(static_cast<size_t>(frames)), in1(in0), out0(in0), out1(in0);
  float* ins[2] = {in0.data(), in1.data()};
  float* outs[2] = {out0.data(), out1.data()};
  double peak = 0.0;
  long n = 0;
  for (int block = 0; block < blocks; ++block) {
    const bool onB = block >= switchAt && (!flicker || (block - switchAt) % 2 == 0);
    if (block == 0 || block >= switchAt)
      for (size_t i = 0; i < a.size(); ++i)
        host.setParameter(static_cast<int32_t>(i), onB ? b[i] : a[i]);
    for (int k = 0; k < frames; ++k, ++n) {
      in0[static_cast<size_t>(k)] = input(0, n);
      in1[static_cast<size_t>(k)] = input(1, n);
    }
    host.effect()->processReplacing(host.effect(), ins, outs, frames);
    if (block >= from)
      for (int k = 0; k < frames; ++k)
        peak = std::max({peak, static_cast<double>(std::fabs(out0[static_cast<size_t>(k)])),
                         static_cast<double>(std::fabs(out1[static_cast<size_t>(k)]))});
  }
  return peak;
}

TEST(VicinorTransitions, ChangesStayWithinTheSettledOutputs) {
  struct Case {
    const char* name;
    Setting a, b;
    bool flicker;
    int frames;
  };
  const Setting defaults = {1, 0.8f, 0.025f, 0.5f, 0, 1, 1, 0.5f, 1, 0.5f, 0, 0.091f, 0.009f};
  Setting nearRef = defaults, farRef = defaults;
  nearRef[2] = 0.0f; // 0.1 m
  farRef[2] = 1.0f;  // 10 m
  const Case cases[] = {
      // The reference once jumped while the distance glided: gain and width took R/x of 28.
      {"reference 0.1 m and 10 m every block", nearRef, farRef, true, 64},
      {"reference 10 m to 0.1 m", farRef, nearRef, false, 512},
      // Switching the gain on once applied the old distance's gain (x4.7) at once.
      {"gain switched on while nearer than the reference",
       {0.0f, 1.0f, 0.025f, 0.0f, 0.361f, 0.493f, 0.5f, 0.5f, 0.751f, 0.05f, 0.0f, 0.126f, 0.414f},
       {0.301f, 0.617f, 0.025f, 0.5f, 0.5f, 0.942f, 0.5f, 1.0f, 0.5f, 0.05f, 0.903f, 0.009f,
        0.414f},
       false,
       512},
      // A model switched on while the distance was modulated ran with a stale distance.
      {"reflections model changed while modulated",
       {0.142f, 0.386f, 0.5f, 0.336f, 0.0f, 0.278f, 0.599f, 1.0f, 1.0f, 0.432f, 0.642f, 0.091f,
        0.009f},
       {1.0f, 0.386f, 0.5f, 0.336f, 0.0f, 0.278f, 0.599f, 1.0f, 0.957f, 0.825f, 0.642f, 0.091f,
        0.009f},
       false,
       512},
  };
  PluginLibrary lib("Vicinor");
  ASSERT_TRUE(lib.isLoaded()) << lib.path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int blocks = 160 * 512 / c.frames, switchAt = blocks / 2;
    // Settled: each setting alone, measured over the same stretch after it has settled.
    const double settled =
        std::max(run(lib, c.a, c.a, switchAt, false, c.frames, blocks, switchAt),
                 run(lib, c.b, c.b, switchAt, false, c.frames, blocks, switchAt));
    const double changed = run(lib, c.a, c.b, switchAt, c.flicker, c.frames, blocks, switchAt);
    EXPECT_LE(changed, 1.25 * settled) << "settled " << settled;
  }
}

} // namespace

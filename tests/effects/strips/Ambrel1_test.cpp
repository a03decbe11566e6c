// ambrel1 through the test host: identity, parameters, its switchable stages and the
// Master/Slave sharing of switch settings between instances in one process.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace stripstest;
using qxmtest::PluginLibrary;
using qxmtest::TestHost;

namespace {

enum { kEQ = 0, kNoise, kDist, kXTalk, kMode };
constexpr float kSlave = 0.0f, kNormal = 0.5f, kMaster = 1.0f;

PluginLibrary& library() {
  static PluginLibrary lib("ambrel1");
  return lib;
}

std::unique_ptr<TestHost> makeInstance() {
  auto host = std::make_unique<TestHost>();
  if (!library().isLoaded() || !host->instantiate(library())) return nullptr;
  host->start(48000.0f, 1024);
  return host;
}

void setSwitches(TestHost& host, bool eq, bool noise, bool dist, bool xtalk) {
  host.setParameter(kEQ, eq ? 1.0f : 0.0f);
  host.setParameter(kNoise, noise ? 1.0f : 0.0f);
  host.setParameter(kDist, dist ? 1.0f : 0.0f);
  host.setParameter(kXTalk, xtalk ? 1.0f : 0.0f);
}

// True when one block of broadband input comes out bit for bit unchanged (every stage off).
bool passesUnchanged(TestHost& host) {
  const std::vector<double> x = noise(1024, 0.8), y = noise(1024, 0.8, 4711);
  Planar out;
  host.process(stereo(x, y), out);
  return out[0] == x && out[1] == y;
}

} // namespace

// The shared switches are the library's, left by whichever Master came last; a Master
// with every stage off puts them back as the library was loaded (all off).
TEST(Ambrel1, SlaveOfSharedSwitchesAllOffTurnsEverythingOff) {
  {
    auto master = makeInstance();
    ASSERT_TRUE(master);
    setSwitches(*master, false, false, false, false);
    master->setParameter(kMode, kMaster);
    master->setParameter(kMode, kNormal);
  }
  auto b = makeInstance();
  ASSERT_TRUE(b);
  EXPECT_FALSE(passesUnchanged(*b)); // Normal, all four stages on
  b->setParameter(kMode, kSlave);
  EXPECT_EQ(b->parameterDisplay(kMode), "Slave");
  EXPECT_TRUE(passesUnchanged(*b));
  for (int32_t i = kEQ; i <= kXTalk; ++i) EXPECT_EQ(b->parameterDisplay(i), "On");
}

TEST(Ambrel1, Parameters) {
  auto host = makeInstance();
  ASSERT_TRUE(host);
  struct Default {
    int32_t index;
    const char* name;
    float value;
    const char* display;
  };
  const Default defaults[] = {{kEQ, "EQ", 1.0f, "On"},
                              {kNoise, "Noise", 1.0f, "On"},
                              {kDist, "Dist", 1.0f, "On"},
                              {kXTalk, "XTalk", 1.0f, "On"},
                              {kMode, "Mode", 0.5f, "Normal"}};
  for (const Default& d : defaults) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(host->parameterName(d.index), d.name);
    EXPECT_EQ(host->parameterLabel(d.index), "");
    EXPECT_FLOAT_EQ(host->getParameter(d.index), d.value);
    EXPECT_EQ(host->parameterDisplay(d.index), d.display);
  }
  struct Case {
    const char* name;
    int32_t index;
    float set;
    float get;
    const char* display;
  };
  const Case cases[] = {
      {"switch below half", kDist, 0.49f, 0.0f, "Off"},
      {"switch at half", kDist, 0.5f, 1.0f, "On"},
      {"mode 0.3 (0.6) is Normal", kMode, 0.3f, 0.3f, "Normal"},
      {"mode 0.2 (0.4) is Slave", kMode, 0.2f, 0.2f, "Slave"},
      {"mode 0.8 is Master", kMode, 0.8f, 0.8f, "Master"},
      {"mode 0 is Slave", kMode, 0.0f, 0.0f, "Slave"},
      {"mode NaN is ignored", kMode, NAN, 0.0f, "Slave"},
      {"mode 1 is Master", kMode, 1.0f, 1.0f, "Master"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->setParameter(c.index, c.set);
    EXPECT_FLOAT_EQ(host->getParameter(c.index), c.get);
    EXPECT_EQ(host->parameterDisplay(c.index), c.display);
  }
  host->setParameter(5, 0.0f);
  EXPECT_EQ(host->getParameter(5), 0.0f);
  EXPECT_EQ(probeText(*host, qxmOpGetParamName, 5).bytesWritten, 0u);
  host->setParameter(kMode, kNormal);
}

TEST(Ambrel1, StageSwitchesInNormalMode) {
  auto host = makeInstance();
  ASSERT_TRUE(host);
  const double rate = 48000.0;
  struct Case {
    const char* name;
    bool eq, noise, dist, xtalk;
  };
  const Case cases[] = {{"all off", false, false, false, false},
                        {"crosstalk only", false, false, false, true},
                        {"noise only", false, true, false, false},
                        {"distortion only", false, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSwitches(*host, c.eq, c.noise, c.dist, c.xtalk);
    host->resume();
    if (c.noise) {
      std::vector<double> zero(4800, 0.0);
      Planar out;
      host->process(stereo(zero, zero), out);
      EXPECT_LE(maxAbs(out[0]), 4.76837158203125e-7 * 16384.0 * 2.0 / 32767.0);
      EXPECT_GT(maxAbs(out[0]), 0.0);
      continue;
    }
    const std::vector<double> x = sine(96000, 200.0, rate, 0.8);
    Planar out;
    PlanarF outF;
    host->process(stereo(x, x), out, 1024);
    if (!c.dist && !c.xtalk) {
      EXPECT_EQ(out[0], x);
      host->process(toFloat(stereo(x, x)), outF, 1024);
      EXPECT_EQ(outF, toFloat(stereo(x, x)));
    } else if (c.xtalk) {
      for (size_t n = 0; n < x.size(); ++n) ASSERT_NEAR(out[0][n], x[n], 1e-12) << n;
    } else {
      // The square is added: second harmonic -k A^2 L(w)^2 / 2 through the 3 Hz high-pass.
      const cplx lp = lowPassResponse(3500.0 / rate, 200.0, rate);
      const cplx expected =
          -1e-4 * 0.64 * lp * lp / 2.0 * highPassResponse(3.0 / rate, 400.0, rate);
      const cplx measured = phasor(out[0], 48000, 48000, 400.0, rate);
      EXPECT_NEAR(std::abs(measured - expected), 0.0, 1e-3 * std::abs(expected));
    }
  }
}

TEST(Ambrel1, SlaveFollowsTheMaster) {
  auto a = makeInstance();
  auto b = makeInstance();
  ASSERT_TRUE(a && b);
  setSwitches(*a, false, false, true, false); // distortion only
  a->setParameter(kMode, kMaster);            // publishes all four at once
  b->setParameter(kMode, kSlave);
  EXPECT_FALSE(passesUnchanged(*b)); // B's saturation runs, as A's
  a->setParameter(kDist, 0.0f);
  EXPECT_TRUE(passesUnchanged(*b)); // at B's next block
  EXPECT_FLOAT_EQ(b->getParameter(kDist), 1.0f);
  EXPECT_EQ(b->parameterDisplay(kDist), "On");
  // B's own switches change only B's parameters while it is a Slave.
  b->setParameter(kXTalk, 1.0f);
  EXPECT_TRUE(passesUnchanged(*b));
  a->setParameter(kMode, kNormal);
}

TEST(Ambrel1, SlaveBackToNormalUsesItsOwnSwitchesAtOnce) {
  auto a = makeInstance();
  auto b = makeInstance();
  ASSERT_TRUE(a && b);
  setSwitches(*a, false, false, false, false);
  a->setParameter(kMode, kMaster);
  b->setParameter(kMode, kSlave);
  EXPECT_TRUE(passesUnchanged(*b));
  setSwitches(*b, false, false, false, true); // only B's parameters move
  EXPECT_TRUE(passesUnchanged(*b));
  b->setParameter(kMode, kNormal);
  // Crosstalk alone: equal channels pass, opposite ones are widened above 10 kHz.
  const std::vector<double> x = noise(1024, 0.8);
  std::vector<double> minus(x.size());
  for (size_t n = 0; n < x.size(); ++n) minus[n] = -x[n];
  Planar out;
  b->process(stereo(x, minus), out);
  EXPECT_NE(out[0], x);
  double worst = 0.0;
  for (size_t n = 0; n < x.size(); ++n) worst = std::fmax(worst, std::fabs(out[0][n] + out[1][n]));
  EXPECT_LT(worst, 1e-12); // the side stays a side
}

TEST(Ambrel1, OnlyAMasterPublishes) {
  auto a = makeInstance();
  auto b = makeInstance();
  ASSERT_TRUE(a && b);
  setSwitches(*a, false, false, false, false);
  a->setParameter(kMode, kMaster);
  b->setParameter(kMode, kSlave);
  EXPECT_TRUE(passesUnchanged(*b));
  a->setParameter(kMode, kNormal);
  a->setParameter(kNoise, 1.0f); // a Normal instance writes nothing
  EXPECT_TRUE(passesUnchanged(*b));
  a->setParameter(kMode, kMaster); // becoming Master publishes at once
  EXPECT_FALSE(passesUnchanged(*b));
  auto c = makeInstance(); // a second Master overwrites switch by switch
  ASSERT_TRUE(c);
  setSwitches(*c, false, true, false, false);
  c->setParameter(kMode, kMaster);
  c->setParameter(kNoise, 0.0f);
  EXPECT_TRUE(passesUnchanged(*b));
  a->setParameter(kMode, kNormal);
  c->setParameter(kMode, kNormal);
}

TEST(Ambrel1, ParameterChangesWhileAnotherThreadProcesses) {
  auto master = makeInstance();
  auto slave = makeInstance();
  ASSERT_TRUE(master && slave);
  master->setParameter(kMode, kMaster);
  slave->setParameter(kMode, kSlave);
  std::thread other([&] { EXPECT_TRUE(survivesConcurrentChanges(*slave, 4)); });
  EXPECT_TRUE(survivesConcurrentChanges(*master, 4));
  other.join();
  master->setParameter(kMode, kNormal);
}

TEST(Ambrel1, ResumeKeepsTheEqualisation) {
  // Without noise and distortion the chain is deterministic: a resume clears the
  // states but draws no new bands, so the same input gives the same output again.
  auto host = makeInstance();
  ASSERT_TRUE(host);
  setSwitches(*host, true, false, false, true);
  const std::vector<double> x = noise(9600, 0.7), y = noise(9600, 0.7, 99);
  Planar first, second;
  host->resume();
  host->process(stereo(x, y), first, 512);
  host->suspend();
  host->resume();
  host->process(stereo(x, y), second, 512);
  EXPECT_EQ(first, second);
  EXPECT_NE(first[0], x); // the EQ does colour the signal
}

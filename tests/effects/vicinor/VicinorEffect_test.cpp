#include "MathConstants.h"
#include "VicinorEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using mathconstants::kPi;

double effectSignal(int n) { return 0.4 * std::sin(0.021 * n) + 0.3 * std::sin(0.77 * n + 1.0); }

struct Models {
  int delay = 0;
  bool gain = false;
  int air = 0;
  int width = 0;
  int closeness = 0;
  int reflections = 0;
};

void configure(VicinorEffect& fx, double fs, const Models& m, double gain, double reference) {
  fx.setSampleRate(fs);
  fx.setModel(m.delay, m.gain, m.air, m.width, m.closeness, m.reflections);
  fx.setDistance(gain, reference, 0.0);
  fx.reset();
}

TEST(VicinorEffect, LatencyIsBaseDelayPlusSincHalfWidth) {
  struct Case {
    const char* name;
    double fs;
    unsigned latency;
  };
  // floor(0.35 fs / 340 + 0.5) + 64
  const Case cases[] = {{"44.1 kHz", 44100, 109},
                        {"48 kHz", 48000, 113},
                        {"96 kHz", 96000, 163},
                        {"8 kHz", 8000, 72},
                        {"384 kHz", 384000, 459}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorEffect fx;
    fx.setSampleRate(c.fs);
    EXPECT_EQ(fx.getLatency(), c.latency);
  }
}

TEST(VicinorEffect, ZeroDistanceOfTheClosenessModel) {
  VicinorEffect fx;
  EXPECT_NEAR(fx.getZeroDistance(), 0.35410, 1e-5);
}

TEST(VicinorEffect, WithoutDelayModelEveryDistanceIsDelayedByTheLatency) {
  struct Case {
    const char* name;
    double gain;
    double reference;
  };
  const Case cases[] = {{"at the reference", 1.0, 1.0}, {"far", 0.1, 1.0}, {"near", 4.0, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorEffect fx;
    configure(fx, 44100.0, Models{}, c.gain, c.reference);
    const int latency = static_cast<int>(fx.getLatency());
    for (int n = 0; n < 3000; ++n) {
      double l = 0.0;
      double r = 0.0;
      fx.processSample(effectSignal(n), -effectSignal(n + 5), l, r);
      ASSERT_EQ(l, n >= latency ? effectSignal(n - latency) : 0.0) << n;
      ASSERT_EQ(r, n >= latency ? -effectSignal(n + 5 - latency) : 0.0) << n;
    }
  }
}

TEST(VicinorEffect, ModelsAtTheReferenceDistanceLeaveTheSignal) {
  struct Case {
    const char* name;
    Models models;
    double tolerance;
  };
  Models air1;
  air1.air = 1;
  Models air2;
  air2.air = 2;
  Models width1;
  width1.width = 1;
  Models width2;
  width2.width = 2;
  Models close2;
  close2.closeness = 2;
  Models all;
  all.air = 2;
  all.width = 1;
  all.closeness = 2;
  // The models stop being refreshed within 1e-4 m of the target; what is left of the
  // change is largest for the RC air (a corner in the megahertz, still not infinite).
  const Case cases[] = {{"shelf air", air1, 1e-6},          {"RC air", air2, 1e-3},
                        {"full-band width", width1, 2e-5},  {"three-band width", width2, 5e-6},
                        {"single closeness", close2, 2e-5}, {"together", all, 1e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorEffect fx;
    configure(fx, 44100.0, c.models, 1.0, 3.0);
    const int latency = static_cast<int>(fx.getLatency());
    double worst = 0.0;
    for (int n = 0; n < 20000; ++n) {
      double l = 0.0;
      double r = 0.0;
      fx.processSample(effectSignal(n), effectSignal(n + 100), l, r);
      // After the distance has glided from 1 m to the reference.
      if (n > 10000) {
        worst = std::max(worst, std::fabs(l - effectSignal(n - latency)));
        worst = std::max(worst, std::fabs(r - effectSignal(n + 100 - latency)));
      }
    }
    EXPECT_LT(worst, c.tolerance);
  }
}

// The editor reads the flag on its own thread while the processing thread writes it: an
// atomic flag, read here as the editor does, while the distance goes back and forth.
TEST(VicinorEffect, DelayValidIsReadWhileTheProcessingThreadWritesIt) {
  static_assert(std::atomic<bool>::is_always_lock_free, "a flag the audio thread can write");
  VicinorEffect fx;
  Models m;
  m.delay = 1;
  configure(fx, 44100.0, m, 1.0, 10.0);
  std::atomic<bool> done{false}, reading{false};
  int invalidSeen = 0, validSeen = 0;
  std::thread editor([&] {
    do {
      (fx.delayValid.load(std::memory_order_relaxed) ? validSeen : invalidSeen)++;
      reading.store(true);
    } while (!done.load());
  });
  while (!reading.load()) std::this_thread::yield(); // the reader is under way
  double l = 0, r = 0;
  for (int i = 0; i < 200; i++) {
    fx.setDistance(i % 2 ? 10.0 : 1.0, 10.0, 0.0);
    EXPECT_EQ(fx.delayValid.load(), i % 2 == 0);
    for (int n = 0; n < 64; n++) fx.processSample(0.1, 0.1, l, r);
  }
  done.store(true);
  editor.join();
  EXPECT_GT(validSeen + invalidSeen, 0);
}

TEST(VicinorEffect, DelayValidFollowsTheSignOfTheWantedDelay) {
  VicinorEffect fx;
  Models m;
  m.delay = 1;
  configure(fx, 44100.0, m, 1.0, 10.0);
  EXPECT_TRUE(fx.delayValid);
  EXPECT_EQ(fx.getDelayTarget(0), fx.getBaseDelay());
  fx.setDistance(10.0, 10.0, 0.0); // 1 m for a 10 m reference: far below -baseDelay
  EXPECT_FALSE(fx.delayValid);
  EXPECT_EQ(fx.getDelayTarget(0), 0.0);
  fx.setDistance(1.0, 10.0, 0.0);
  EXPECT_TRUE(fx.delayValid);
  // 2 m farther than the reference: 2 * 44100 / 340 + 45 samples, whole (more than 3 from the base).
  fx.setDistance(10.0 / 12.0, 10.0, 0.0);
  EXPECT_EQ(fx.getDelayTarget(0), std::floor(2.0 * 44100.0 / 340.0 + 45.0 + 0.5));
  // Within 3 samples of the base the length stays fractional.
  fx.setDistance(10.0 / 10.01, 10.0, 0.0);
  EXPECT_NEAR(fx.getDelayTarget(0), 0.01 * 44100.0 / 340.0 + 45.0, 1e-9);
}

TEST(VicinorEffect, DistanceNeverBelowAMillimetre) {
  VicinorEffect fx;
  fx.setSampleRate(44100.0);
  fx.setModel(1, true, 1, 1, 1, 1);
  fx.setDistance(100.0, 0.1, -0.1); // D = 0.001 - 0.1 < 0
  fx.reset();
  for (int n = 0; n < 44100; ++n) {
    double l = 0.0;
    double r = 0.0;
    fx.processSample(effectSignal(n), effectSignal(n), l, r);
    ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << n;
  }
  EXPECT_NEAR(fx.getLastDistance(), 0.001, 2e-4);
}

TEST(VicinorEffect, SettersWithModulationWaitForTheNextSample) {
  VicinorEffect fx;
  fx.setSampleRate(44100.0);
  fx.setModulation(1, 1.0 / 44100.0, 0.01);
  const double before = fx.getLastDistance();
  fx.setDistance(0.5, 1.0, 0.0);
  EXPECT_EQ(fx.getLastDistance(), before);
  fx.setModulation(0, 1.0 / 44100.0, 0.01);
  EXPECT_EQ(fx.getLastDistance(), 2.0);
}

TEST(VicinorEffect, MonoModeKeepsTheOtherChannelAsDelayedInput) {
  struct Case {
    const char* name;
    int mode;
  };
  const Case cases[] = {{"left processed", 0}, {"right processed", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorEffect fx;
    fx.setSampleRate(48000.0);
    fx.setMonoMode(c.mode);
    fx.setModel(1, true, 2, 2, 1, 2);
    fx.setDistance(0.3, 1.0, 0.0);
    fx.reset();
    const int latency = static_cast<int>(fx.getLatency());
    for (int n = 0; n < 5000; ++n) {
      double l = 0.0;
      double r = 0.0;
      fx.processSample(effectSignal(n), effectSignal(n + 9), l, r);
      const double untouched = c.mode == 1 ? l : r;
      const double input = c.mode == 1 ? (n >= latency ? effectSignal(n - latency) : 0.0)
                                       : (n >= latency ? effectSignal(n + 9 - latency) : 0.0);
      ASSERT_EQ(untouched, input) << n;
    }
  }
}

TEST(VicinorEffect, GainFadesInAfterReset) {
  // Everything else off, distance at the reference: the output is the delayed input times
  // the 10 Hz smoother's step response 1 - (1 - a0) b1^n.
  for (double fs : {44100.0, 96000.0}) {
    SCOPED_TRACE(fs);
    VicinorEffect fx;
    Models m;
    m.gain = true;
    configure(fx, fs, m, 1.0, 1.0);
    const int latency = static_cast<int>(fx.getLatency());
    const double k = std::tan(kPi * 10.0 / fs);
    const double a0 = k / (1.0 + k);
    const double b1 = (1.0 - k) / (1.0 + k);
    for (int n = 0; n < 20000; ++n) {
      double l = 0.0;
      double r = 0.0;
      fx.processSample(1.0, 1.0, l, r);
      const double expected = n >= latency ? 1.0 - (1.0 - a0) * std::pow(b1, n) : 0.0;
      ASSERT_NEAR(l, expected, 1e-12) << n;
    }
  }
}

TEST(VicinorEffect, InverseDistanceLawMovesBetweenDirectSoundAndReflections) {
  // Settled at D = 4R the smoothed gain is u = R/D = 1/4. With the gain flag the direct
  // sound is scaled by u; without it the reflections are divided by u instead, so the
  // second output is exactly the first divided by u.
  struct Case {
    const char* name;
    int reflections;
  };
  const Case cases[] = {{"floor bounce", 1}, {"five paths", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorEffect withGain;
    VicinorEffect withoutGain;
    Models m;
    m.reflections = c.reflections;
    m.gain = true;
    configure(withGain, 44100.0, m, 0.25, 1.0);
    m.gain = false;
    configure(withoutGain, 44100.0, m, 0.25, 1.0);
    double worst = 0.0;
    double level = 0.0;
    for (int n = 0; n < 60000; ++n) {
      double l1 = 0.0;
      double r1 = 0.0;
      double l2 = 0.0;
      double r2 = 0.0;
      withGain.processSample(effectSignal(n), effectSignal(n + 3), l1, r1);
      withoutGain.processSample(effectSignal(n), effectSignal(n + 3), l2, r2);
      if (n > 50000) {
        worst = std::max(worst, std::fabs(l2 - 4.0 * l1));
        level = std::max(level, std::fabs(l2));
      }
    }
    EXPECT_GT(level, 0.3);
    EXPECT_LT(worst, 1e-6);
  }
}

TEST(VicinorEffect, GlideShiftsThePitch) {
  // While the distance grows the delay grows, so a tone comes out lower; once settled
  // the delay is the target (D - R) fs / 340 + base, read without interpolation.
  VicinorEffect fx;
  Models m;
  m.delay = 1;
  configure(fx, 44100.0, m, 1.0, 1.0);
  for (int n = 0; n < 1000; ++n) {
    double l = 0.0;
    double r = 0.0;
    fx.processSample(0.0, 0.0, l, r);
  }
  fx.setDistance(1.0 / 35.0, 1.0, 0.0); // 34 m farther: 4410 samples more
  EXPECT_EQ(fx.getDelayTarget(0), 4410.0 + 45.0);
  double l = 0.0;
  double r = 0.0;
  for (int n = 0; n < 200000; ++n) fx.processSample(0.0, 0.0, l, r);
  // An impulse now comes out after exactly target + 64 samples.
  const int expectedDelay = 4410 + 45 + 64;
  for (int n = 0; n <= expectedDelay + 2; ++n) {
    fx.processSample(n == 0 ? 1.0 : 0.0, 0.0, l, r);
    if (n == expectedDelay)
      EXPECT_NEAR(l, 1.0, 1e-9);
    else
      EXPECT_NEAR(l, 0.0, 1e-9) << n;
  }
}

} // namespace

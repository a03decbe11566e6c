#include "IspMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Block {
  std::vector<double> left, right, outLeft, outRight;
  explicit Block(double amplitude) : left(256), right(256), outLeft(256), outRight(256) {
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] = amplitude * std::sin(0.1 * static_cast<double>(i));
      right[i] = -0.5 * left[i];
    }
  }
  void run(IspMeter& m) {
    double* in[2] = {left.data(), right.data()};
    double* out[2] = {outLeft.data(), outRight.data()};
    m.process(in, out, static_cast<int32_t>(left.size()));
  }
};

TEST(IspMeter, ResetRequestWhileRunningWaitsForTheNextBlock) {
  IspMeter meter;
  meter.resume();
  Block loud(0.9), silent(0.0);
  loud.run(meter);
  const double held = meter.getUpsampler(0).getPeak();
  EXPECT_GT(held, 0.5);
  EXPECT_GT(meter.getUpsampler(1).getPeak(), 0.25);
  meter.requestReset();
  EXPECT_EQ(meter.getUpsampler(0).getPeak(), held);
  // The block after the request starts from cleared peaks; what it reads is the signal
  // from there on, with the loud block's last samples still in the interpolator.
  silent.run(meter);
  EXPECT_GT(meter.getUpsampler(0).getPeak(), 0.0);
  meter.requestReset();
  silent.run(meter); // the history holds silence only now
  EXPECT_EQ(meter.getUpsampler(0).getPeak(), 0.0);
  EXPECT_EQ(meter.getUpsampler(1).getPeak(), 0.0);
}

// A reset on a steady sine: the very next block reads the wave's own peak (a cleared
// history would start the block from a step and read up to a decibel too high).
TEST(IspMeter, ReadingRightAfterAResetIsTheSteadyOne) {
  struct Case {
    const char* name;
    double step; // radians a sample
    double phase;
    int32_t blockFrames;
  };
  const Case cases[] = {{"a quarter of the rate, 45 degrees", 3.14159265358979 / 2, 0.785398, 512},
                        {"1 kHz at 44.1 kHz", 2 * 3.14159265358979 * 1000 / 44100, 0.3, 64},
                        {"near Nyquist", 3.0, 1.1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IspMeter meter;
    meter.resume();
    int64_t n = 0;
    auto run = [&](int32_t frames) {
      std::vector<double> left(static_cast<size_t>(frames)), right(left.size()), o0(left.size()),
          o1(left.size());
      for (double& x : left) x = 0.7 * std::sin(c.step * static_cast<double>(n++) + c.phase);
      right = left;
      double* in[2] = {left.data(), right.data()};
      double* out[2] = {o0.data(), o1.data()};
      meter.process(in, out, frames);
    };
    for (int i = 0; i < 4096 / c.blockFrames + 4; i++) run(c.blockFrames);
    meter.requestReset();
    run(c.blockFrames);
    const double after = meter.getUpsampler(0).getPeak();
    // The continuous wave's peak is its amplitude, 0.7.
    const double errorDb = 20 * std::log10(after / 0.7);
    EXPECT_LT(errorDb, 0.05);
    if (c.blockFrames >= 64) {
      EXPECT_GT(errorDb, -0.05);
    }
  }
}

TEST(IspMeter, ResetRequestWhileSuspendedActsAtOnce) {
  IspMeter meter;
  meter.resume();
  Block loud(0.9);
  loud.run(meter);
  meter.suspend();
  meter.requestReset();
  EXPECT_EQ(meter.getUpsampler(0).getPeak(), 0.0);
  EXPECT_EQ(meter.getUpsampler(1).getPeak(), 0.0);
}

TEST(IspMeter, ResumeClearsThePeaks) {
  IspMeter meter;
  meter.resume();
  Block loud(0.9);
  loud.run(meter);
  meter.suspend();
  meter.resume();
  EXPECT_EQ(meter.getUpsampler(0).getPeak(), 0.0);
  EXPECT_EQ(loud.outLeft, loud.left);
  EXPECT_EQ(loud.outRight, loud.right);
}

} // namespace

// The meter takes frames two at a time through both channels' interpolators at once; its
// held peaks must be those of each channel's upsampler fed sample by sample, to the bit,
// for every block length (odd ones leave a frame alone) and across the history's wraps.
// The signals rise, so each block's last samples set the held peaks.
TEST(IspMeter, PairedFramesHoldTheSamePeaksAsSampleBySample) {
  IspMeter meter;
  meter.resume();
  IspUpsampler left, right;
  const int32_t lengths[] = {1, 2, 3, 7, 64, 511, 512, 1000, 5};
  uint32_t seed = 12345;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
  };
  double amplitude = 0.01;
  for (int round = 0; round < 6; ++round) {
    for (int32_t n : lengths) {
      std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
      std::vector<float> outL(l.size()), outR(r.size());
      for (size_t i = 0; i < l.size(); ++i) {
        amplitude *= 1.0005;
        l[i] = static_cast<float>(amplitude * noise());
        r[i] = static_cast<float>(0.7 * amplitude * std::sin(0.37 * static_cast<double>(i)));
      }
      float* in[2] = {l.data(), r.data()};
      float* out[2] = {outL.data(), outR.data()};
      meter.process(in, out, n);
      for (size_t i = 0; i < l.size(); ++i) {
        left.processSample(static_cast<double>(l[i]));
        right.processSample(static_cast<double>(r[i]));
      }
      ASSERT_EQ(meter.getUpsampler(0).getPeak(), left.getPeak()) << "round " << round << ", " << n;
      ASSERT_EQ(meter.getUpsampler(1).getPeak(), right.getPeak()) << "round " << round << ", " << n;
      ASSERT_EQ(outL, l);
      ASSERT_EQ(outR, r);
    }
  }
}

namespace {

// A non-finite sample reaches the detector as silence (NaN) or full scale of its sign
// (infinities): the held peaks stay finite, equal those of the substituted signal, and
// after a reset the meter reads as one that never saw the bad samples. The signal itself
// passes unchanged. A reset clears the held peaks while the history goes on, so after it
// the meter reads as the one that saw the substituted signal and was reset the same way.
TEST(IspMeter, NonFiniteSamplesKeepTheReadingsFiniteAndRecover) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double kBad[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf};
  const double kTakenAs[] = {0.0, 1.0, -1.0};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(kBad[k]);
    IspMeter meter, reference;
    meter.resume();
    reference.resume();
    Block bad(0.5), substituted(0.5);
    for (size_t i = 40; i < 200; i += 13) {
      bad.left[i] = bad.right[i + 1] = kBad[k];
      substituted.left[i] = substituted.right[i + 1] = kTakenAs[k];
    }
    bad.run(meter);
    substituted.run(reference);
    for (int c = 0; c < 2; ++c) {
      EXPECT_TRUE(std::isfinite(meter.getUpsampler(c).getPeak()));
      EXPECT_EQ(meter.getUpsampler(c).getPeak(), reference.getUpsampler(c).getPeak());
    }
    EXPECT_EQ(std::memcmp(bad.outLeft.data(), bad.left.data(), bad.left.size() * sizeof(double)),
              0);
    meter.requestReset();
    reference.requestReset();
    Block quiet(0.25), quietAgain(0.25);
    quiet.run(meter);
    quietAgain.run(reference);
    for (int c = 0; c < 2; ++c) {
      EXPECT_TRUE(std::isfinite(meter.getUpsampler(c).getPeak()));
      EXPECT_EQ(meter.getUpsampler(c).getPeak(), reference.getUpsampler(c).getPeak());
    }
    // A resume clears the history too: the meter then reads as one that never saw them.
    meter.resume();
    IspMeter fresh;
    fresh.resume();
    Block later(0.25), laterAgain(0.25);
    later.run(meter);
    laterAgain.run(fresh);
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(meter.getUpsampler(c).getPeak(), fresh.getUpsampler(c).getPeak());
  }
}

} // namespace

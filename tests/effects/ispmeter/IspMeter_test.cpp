#include "IspMeter.h"

#include <gtest/gtest.h>

#include <cmath>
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
  // The block after the request starts from a cleared meter (its history too).
  silent.run(meter);
  EXPECT_EQ(meter.getUpsampler(0).getPeak(), 0.0);
  EXPECT_EQ(meter.getUpsampler(1).getPeak(), 0.0);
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

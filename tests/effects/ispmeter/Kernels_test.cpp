/*
 * Holds the meter's numeric parts to simpler references computed beside them. The cubic's peak is
 * compared with a dense scan, the filter's output with a plain double sum, and the dot products
 * that share a pass with portableDot, where results must be equal and not just close. The history
 * tests cover the data those products read: the window at newest() runs from the newest sample to
 * older ones, whether single or block pushes filled it. The upsampler comes last, with its impulse
 * response read back as the prototype's taps.
 */
#include "FirFilter.h"
#include "Noise.h"
#include "QuarterBandPrototype.h"
#include "Upsampler4.h"
#include "cubicPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Dense sampling of the Lagrange cubic through (0, y0), (1/4, y1), (1/2, y2), (3/4, y3).
double sampledCubicPeak(const double y[4]) {
  const double t0[4] = {0.0, 0.25, 0.5, 0.75};
  double best = 0.0;
  // The scan runs on to t = 1, a quarter beyond the last node, so a peak in that stretch counts
  // too. A step of 1e-5 puts a scanned point within 5e-6 of any extremum, where the curve is flat,
  // which keeps the miss below the 1e-8 the test allows.
  for (int i = 0; i <= 100000; ++i) {
    const double t = i / 100000.0;
    double p = 0.0;
    for (int a = 0; a < 4; ++a) {
      // The basis polynomial l is 1 at its own node and 0 at the other three, so the weighted sum
      // passes through all four values.
      double l = 1.0;
      for (int b = 0; b < 4; ++b)
        if (b != a) l *= (t - t0[b]) / (t0[a] - t0[b]);
      p += y[a] * l;
    }
    best = std::fmax(best, std::fabs(p));
  }
  return best;
}

TEST(CubicPeak, MatchesTheSampledCubic) {
  struct Case {
    const char* name;
    double y[4];
  };
  // The cases put the peak in different places. The ramp reaches 1.0 only at t = 1, above its last
  // value of 0.75, so the end of the interval has to be considered. The parabola is 1 - 4(t -
  // 1/2)^2, whose derivative is linear, so a solver that divides by the cubic coefficient would
  // divide by zero.
  const Case cases[] = {
      {"constant", {0.5, 0.5, 0.5, 0.5}},
      {"silence", {0.0, 0.0, 0.0, 0.0}},
      {"ramp", {0.0, 0.25, 0.5, 0.75}},
      {"peak between sub-samples", {0.7071, 1.0, 0.7071, 0.0}},
      {"negative peak", {-0.2, -0.9, -0.95, -0.3}},
      {"maximum beyond the last sub-sample", {0.1, 0.5, 0.8, 0.95}},
      {"two extrema", {0.0, 0.9, -0.9, 0.0}},
      {"quarter-rate sine at 45 degrees",
       {0.7071067811865476, 0.9238795325112867, 1.0, 0.9238795325112867}},
      // Regression: a parabola (cubic coefficient 0) lost its vertex and read 0.
      {"parabola", {0.0, 0.75, 1.0, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(cubicPeak(c.y[0], c.y[1], c.y[2], c.y[3]), sampledCubicPeak(c.y), 1e-8);
  }
}

// Plain double-precision reference of the dot product.
double referenceDot(const std::vector<double>& taps, const float* window) {
  double s = 0.0;
  // Each tap is rounded to float before it is widened again, so the reference multiplies the same
  // values as a filter that holds float taps, and only the summing can differ.
  for (size_t i = 0; i < taps.size(); ++i)
    s += static_cast<double>(static_cast<float>(taps[i])) * static_cast<double>(window[i]);
  return s;
}

TEST(FirFilter, MatchesPlainReferenceOverSizes) {
  testsupport::Noise noise(1);
  auto random = [&noise] { return noise.next() / 2.0; };
  // 15, 16 and 17 straddle the padding step of 16.
  for (size_t count : {1u, 3u, 15u, 16u, 17u, 257u, 685u, 1141u}) {
    SCOPED_TRACE(count);
    std::vector<double> taps(count);
    for (double& t : taps) t = random();
    FirFilter filter(taps.data(), count, true);
    // Together these three checks say that the padded count is the tap count rounded up to a
    // multiple of 16: 16 stays 16, 17 becomes 32 and 257 becomes 272.
    EXPECT_EQ(filter.getPaddedCount() % 16, 0u);
    EXPECT_GE(filter.getPaddedCount(), count);
    EXPECT_LT(filter.getPaddedCount(), count + 16);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(filter.getTaps()) % 16, 0u);
    // The padding taps must be zero, since a product over the padded length also reads samples
    // older than the filter's own taps.
    for (size_t i = count; i < filter.getPaddedCount(); ++i) EXPECT_EQ(filter.getTaps()[i], 0.0f);
    // Three times the tap count replaces the whole window repeatedly, and the first pushes cover a
    // window that is not yet full.
    for (size_t n = 0; n < 3 * count + 5; ++n) {
      filter.pushSample(random());
      const double expected = referenceDot(taps, filter.getHistory().newest());
      // The tolerance grows with the square root of the tap count, as the rounding errors of
      // random terms do: about 1.6e-4 for 257 taps.
      ASSERT_NEAR(filter.output(), expected, 1e-5 * std::sqrt(static_cast<double>(count)));
    }
  }
}

// The kernels of several dot products at once (the machine's widest ones where the build
// chooses at run time) give the single portable dot product's results, bit for bit.
TEST(FirFilter, SharedPassKernelsGiveThePortableResults) {
  testsupport::Noise noise(5);
  for (size_t padded : {16u, 32u, 272u, 1152u}) {
    SCOPED_TRACE(padded);
    // Windows 0 to 5 serve the small kernels. The batch takes its first output's windows from
    // index 6 and its second output's from index 6 + kBatch.
    std::vector<float> taps[6], windows[6 + 2 * FirFilter::kBatch];
    for (auto& t : taps) {
      t.resize(padded);
      for (float& v : t) v = static_cast<float>(noise.next());
    }
    for (auto& w : windows) {
      w.resize(padded);
      for (float& v : w) v = static_cast<float>(noise.next() * 0.7);
    }
    const float* t[6];
    for (int k = 0; k < 6; ++k) t[k] = taps[k].data();
    const size_t windowCount = 6 + 2 * FirFilter::kBatch;
    std::vector<const float*> w(windowCount);
    for (size_t k = 0; k < windowCount; ++k) w[k] = windows[k].data();
    auto portable = [&](int tap, int window) {
      return FirFilter::portableDot(t[tap], w[window], padded);
    };
    double three[3], two[2], six[6];
    FirFilter::dot3(t, w[0], padded, three);
    // dot3 runs three tap sets over one window, while dot2 below pairs tap set k with window k.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(three[k], portable(k, 0)) << "dot3 " << k;
    FirFilter::dot2(t, w.data(), padded, two);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(two[k], portable(k, k)) << "dot2 " << k;
    FirFilter::dot3x2(t, w.data(), padded, six);
    // Tap sets 0 to 2 go with window 0 and sets 3 to 5 with window 1, hence k / 3.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(six[k], portable(k, k / 3)) << "dot3x2 " << k;
    // Every batch size up to the full one is tried, so partly filled batches must give the same
    // bits as well.
    for (size_t count = 1; count <= FirFilter::kBatch; ++count) {
      double ya[FirFilter::kBatch], yb[FirFilter::kBatch];
      FirFilter::dot2Batch(t, w.data() + 6, w.data() + 6 + FirFilter::kBatch, count, padded, ya,
                           yb);
      for (size_t k = 0; k < count; ++k) {
        EXPECT_EQ(ya[k], portable(0, static_cast<int>(6 + k))) << "batch of " << count << ", " << k;
        EXPECT_EQ(yb[k], portable(1, static_cast<int>(6 + FirFilter::kBatch + k)))
            << "batch of " << count << ", " << k;
      }
    }
  }
}

// A batch of consecutive frames of the decimators' histories: each frame's window four
// samples below the one before, in one array that ends where the first frame's window
// ends, at every alignment.
TEST(FirFilter, BatchOfSteppedWindowsGivesThePortableResults) {
  testsupport::Noise noise(9);
  constexpr size_t kBatch = FirFilter::kBatch;
  for (size_t padded : {16u, 32u, 272u, 1152u}) {
    // The windows step by four floats, 16 bytes, so all frames of a batch share one alignment
    // within 16 bytes, and the four offsets go through the possible ones.
    for (size_t offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(::testing::Message() << padded << " taps, offset " << offset);
      std::vector<float> taps[2], histories[2];
      for (auto& t : taps) {
        t.resize(padded);
        for (float& v : t) v = static_cast<float>(noise.next());
      }
      for (auto& h : histories) {
        // Frame 0 starts at offset + 4 * (kBatch - 1) and its padded length ends exactly at the
        // end of the array, so a kernel that reads further leaves the allocation. The last frame
        // starts at offset.
        h.resize(offset + 4 * (kBatch - 1) + padded);
        for (float& v : h) v = static_cast<float>(noise.next() * 0.7);
      }
      const float* const t[2] = {taps[0].data(), taps[1].data()};
      const float* wa[kBatch];
      const float* wb[kBatch];
      for (size_t k = 0; k < kBatch; ++k) {
        wa[k] = histories[0].data() + offset + 4 * (kBatch - 1 - k);
        wb[k] = histories[1].data() + offset + 4 * (kBatch - 1 - k);
      }
      double ya[kBatch], yb[kBatch];
      FirFilter::dot2Batch(t, wa, wb, kBatch, padded, ya, yb);
      for (size_t k = 0; k < kBatch; ++k) {
        EXPECT_EQ(ya[k], FirFilter::portableDot(t[0], wa[k], padded)) << "frame " << k;
        EXPECT_EQ(yb[k], FirFilter::portableDot(t[1], wb[k], padded)) << "frame " << k;
      }
    }
  }
}

// Two frames of the interpolators' three tap sets per channel: the second frame's windows
// one float below the first's (as two pushes in a row leave a history), at every
// alignment, and windows apart.
TEST(FirFilter, TwoFramesOfThreeTapSetsGiveThePortableResults) {
  testsupport::Noise noise(11);
  for (size_t padded : {16u, 32u, 272u}) {
    // Sixteen offsets of one float cover every float position within 64 bytes.
    for (size_t offset = 0; offset < 16; ++offset) {
      SCOPED_TRACE(::testing::Message() << padded << " taps, offset " << offset);
      std::vector<float> taps[6], histories[2];
      for (auto& t : taps) {
        t.resize(padded);
        for (float& v : t) v = static_cast<float>(noise.next());
      }
      for (auto& h : histories) {
        // The extra float makes room for the first frame's window, which starts one float above
        // the second's.
        h.resize(offset + 1 + padded);
        for (float& v : h) v = static_cast<float>(noise.next() * 0.7);
      }
      const float* t[6];
      for (int k = 0; k < 6; ++k) t[k] = taps[k].data();
      for (bool adjacent : {true, false}) {
        SCOPED_TRACE(adjacent ? "adjacent" : "apart");
        // Apart: the second frame's window of each channel in the other channel's history.
        const float* wa[2] = {histories[0].data() + offset + 1,
                              histories[adjacent ? 0 : 1].data() + offset};
        const float* wb[2] = {histories[1].data() + offset + 1,
                              histories[adjacent ? 1 : 0].data() + offset};
        // Six results per frame, the first frame's before the second's: out[7] is the second
        // frame's tap set 1, taken over wa[1].
        double out[12];
        FirFilter::dot3x2Twice(t, wa, wb, padded, out);
        for (int f = 0; f < 2; ++f)
          for (int k = 0; k < 6; ++k)
            EXPECT_EQ(out[6 * f + k], FirFilter::portableDot(t[k], k < 3 ? wa[f] : wb[f], padded))
                << "frame " << f << ", tap set " << k;
      }
    }
  }
}

TEST(FirFilter, HistoryKeepsNewestFirstAcrossTheMirrorCopy) {
  // With a single tap of 1 in front, the output is the newest sample itself, so a window that
  // starts at the wrong place shows at once.
  const double taps[3] = {1.0, 0.0, 0.0};
  FirFilter filter(taps, 3, true);
  for (int n = 1; n <= 10; ++n) {
    filter.pushSample(n);
    const float* w = filter.getHistory().newest();
    EXPECT_EQ(w[0], static_cast<float>(n));
    // Before the third push the two older slots do not yet hold pushed samples, so they are left
    // unchecked.
    if (n >= 3) {
      EXPECT_EQ(w[1], static_cast<float>(n - 1));
      EXPECT_EQ(w[2], static_cast<float>(n - 2));
    }
    EXPECT_EQ(filter.output(), static_cast<double>(n));
  }
}

// Pushes of several samples at once leave the history as single pushes do, across the
// copies up, where the copy falls inside a block and where it does not.
TEST(FirFilter, BlockPushesKeepTheHistoryOfSinglePushes) {
  // The sizes add up to 14 samples a cycle, so blocks start at changing positions in the history.
  const size_t counts[] = {1, 3, 4, 2, 4};
  for (size_t length : {1u, 5u, 17u, 1025u}) {
    SCOPED_TRACE(length);
    // The taps can be zero because only the histories are compared, never an output.
    std::vector<double> taps(length, 0.0);
    FirFilter single(taps.data(), length, true), block(taps.data(), length, true);
    // Counting up makes every sample distinct, so one that is misplaced cannot pass for its
    // neighbour. The values stay below 10000, which float holds exactly.
    double next = 1.0;
    for (size_t round = 0; round < 3 * length + 20; ++round) {
      // A block is cut to the filter's length; with one tap every push is a single sample.
      const size_t n = counts[round % 5] < length ? counts[round % 5] : length;
      double values[4];
      for (size_t i = 0; i < n; ++i) values[i] = next++;
      for (size_t i = 0; i < n; ++i) single.pushSample(values[i]);
      block.pushSamples(values, n);
      ASSERT_EQ(block.getHistory().getPosition(), single.getHistory().getPosition());
      for (size_t i = 0; i < length; ++i)
        ASSERT_EQ(block.getHistory().newest()[i], single.getHistory().newest()[i])
            << "round " << round << ", sample " << i;
    }
  }
}

TEST(Upsampler4, ImpulseGivesThePrototypeInTimeOrder) {
  const auto& h = quarterBandPrototype();
  Upsampler4 up(h.data(), h.size());
  EXPECT_EQ(up.getLength(), 257u);
  // Of phase 0's 257 taps, 0, 4, ... 1024 of the prototype, only the centre 512 is non-zero, which
  // is what allows the shortcut.
  EXPECT_TRUE(up.isCentreOnly());
  EXPECT_EQ(up.phase(0).getTapCount(), 257u);
  EXPECT_EQ(up.phase(1).getTapCount(), 256u);
  for (size_t m = 0; m < 257; ++m) {
    double out[4];
    up.process(m == 0 ? 1.0 : 0.0, out);
    for (size_t p = 0; p < 4; ++p) {
      // Input m yields taps 4m to 4m + 3. At m = 256 only tap 1024 exists, so the other three
      // sub-samples must be zero.
      const size_t k = 4 * m + p;
      const double expected = k < h.size() ? static_cast<float>(h[k]) : 0.0;
      ASSERT_EQ(out[p], expected) << "sub-sample " << k;
    }
  }
}

TEST(Upsampler4, OddPrototypeHasNoCentreShortcut) {
  // 685 taps: L = 172, phase 0 holds 172 taps, phases 1 to 3 hold 171.
  std::vector<double> h(685, 0.001);
  // Equal taps leave no zeros in phase 0, so the centre shortcut must stay off.
  Upsampler4 up(h.data(), h.size());
  EXPECT_EQ(up.getLength(), 172u);
  EXPECT_FALSE(up.isCentreOnly());
  EXPECT_EQ(up.phase(0).getTapCount(), 172u);
  EXPECT_EQ(up.phase(3).getTapCount(), 171u);
}

} // namespace

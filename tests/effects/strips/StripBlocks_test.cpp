// The channel strips' small blocks against the formulas they are built from.
#include "BandPass2.h"
#include "Crosstalk.h"
#include "Dither.h"
#include "PluginLock.h"
#include "Random.h"
#include "RandomEQ.h"
#include "Saturator.h"
#include "SmoothParam1.h"
#include "StripsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace stripstest;

// Pins the generator twice: by three draws worked out by hand, then by 1000 draws of the shared
// generator against ReferenceLcg for each seed. The uniform values are compared exactly, so a
// change in scaling or in the bits taken shows up at the first draw.
TEST(StripRandom, FollowsTheRecurrence) {
  // Seed 0: the states are 2531011, 505908858, 3539360597, so the draws are 38, 7719, 21238.
  Random fixed(0);
  EXPECT_EQ(fixed.draw(), 38);
  EXPECT_EQ(fixed.draw(), 7719);
  EXPECT_EQ(fixed.draw(), 21238);

  struct Case {
    const char* name;
    int32_t seed;
  };
  const Case cases[] = {{"zero", 0}, {"small", 7}, {"negative", -123456789}, {"large", 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seedSharedRandom(c.seed);
    // The cast turns a negative seed into its value modulo 2^32 (-123456789 becomes 4171510507),
    // the range in which the reference keeps its 64-bit state.
    ReferenceLcg ref{static_cast<uint32_t>(c.seed)};
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(sharedUniform(), ref.uniform()) << "draw " << i;
  }
}

TEST(BandPass2, UnityPeakAtTheCentreAndWidthInOctaves) {
  struct Case {
    const char* name;
    double f;
    double q;
  };
  const Case cases[] = {
      {"100 Hz at 48k, q 0.25", 100.0 / 48000.0, 0.25},
      {"1 kHz at 48k, q 1", 1000.0 / 48000.0, 1.0},
      {"200 Hz at 44.1k, q 1.5", 200.0 / 44100.0, 1.5},
      {"10 kHz at 96k, q 0.7", 10000.0 / 96000.0, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BandPass2 bp(c.f, c.q);
    // Evaluates the transfer function at z^-1 = e^(-j 2 pi f), f being a fraction of the sample
    // rate. The feedback coefficients c1 and c2 are added in the recursion, hence the minus signs
    // in the denominator.
    auto mag = [&](double f) {
      const cplx z1 = std::exp(cplx(0.0, -2.0 * kPi * f));
      return std::abs((bp.b0 + bp.b1 * z1 + bp.b2 * z1 * z1) /
                      (1.0 - bp.c1 * z1 - bp.c2 * z1 * z1));
    };
    EXPECT_NEAR(mag(c.f), 1.0, 1e-12);
    // The band-pass has zeros at DC and at half the rate. At DC z1 is exactly 1, while at 0.5 it
    // carries the rounding of pi, so the second bound is looser.
    EXPECT_NEAR(mag(0.0), 0.0, 1e-15);
    EXPECT_NEAR(mag(0.5), 0.0, 1e-12);
    // The -3 dB points lie 1/q octaves apart (the analogue prototype's width, which the
    // design's pre-warping keeps to within a few per cent).
    auto edge = [&](double lo, double hi) {
      for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);
        // Bisects in octaves for the half-power crossing. lo moves whenever mid lies on the same
        // side of the threshold as lo, so the same search serves the rising edge below the centre
        // and the falling edge above it.
        if ((mag(mid) > std::sqrt(0.5)) == (mag(lo) > std::sqrt(0.5)))
          lo = mid;
        else
          hi = mid;
      }
      return std::sqrt(lo * hi);
    };
    // Each bracket has the centre, where the magnitude is 1, at one end and a strongly attenuated
    // frequency at the other, so one crossing lies between them.
    const double lower = edge(c.f * 1e-3, c.f);
    const double upper = edge(c.f, 0.4999);
    // q is the reciprocal of the width: with q = 0.25 around 100 Hz the edges lie near 25 and 400
    // Hz, which is 4 octaves, and 4 * 0.25 = 1.
    EXPECT_NEAR(std::log2(upper / lower) * c.q, 1.0, 0.05);
  }
}

// Fault: a band at or above half the sample rate gave NaN or unstable coefficients.
TEST(BandPass2, CentreBeyondHalfTheRateIsSilent) {
  struct Case {
    const char* name;
    double f;
  };
  // Centres are fractions of the sample rate: a 10 kHz band at a 16 kHz rate gives 0.625. Zero
  // belongs here too, since it leaves no band to pass.
  const Case cases[] = {
      {"exactly half", 0.5}, {"above half", 0.625}, {"whole rate", 1.0}, {"zero", 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BandPass2 bp(c.f, 0.25);
    double peak = 0.0;
    for (int n = 0; n < 1000; ++n)
      peak = std::fmax(peak, std::fabs(bp.processSample(n == 0 ? 1.0 : 0.0)));
    EXPECT_EQ(peak, 0.0);
  }
}

TEST(RandomEQ, DrawsEachBandFromTheSharedGenerator) {
  struct Case {
    const char* name;
    double spanDb;
    int32_t seed;
  };
  const Case cases[] = {{"mbr1 span 0.24 dB", 0.24, 4242}, {"ambrel1 span 0.3 dB", 0.3, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding comes before the EQ is built and initialised, and nothing else may draw in between:
    // the bands have to use up the shared sequence from its first draw.
    seedSharedRandom(c.seed);
    RandomEQ eq(c.spanDb);
    eq.init();
    ReferenceLcg ref{static_cast<uint32_t>(c.seed)};
    for (int k = 0; k < RandomEQ::kBands; ++k) {
      // Each band takes three draws, in the order frequency, width, gain. The declarators of one
      // declaration are evaluated left to right, so the reference stays in step; swapping them
      // would mismatch every band.
      const double u1 = ref.uniform(), u2 = ref.uniform(), u3 = ref.uniform();
      const RandomEQ::Band b = eq.band(k);
      // The frequency is uniform on a logarithmic scale from 10 Hz to 10 kHz: u1 = 0.5 gives
      // 10^2.5, about 316 Hz. Its tolerance is relative because the values span three decades.
      EXPECT_NEAR(b.frequencyHz, std::pow(10.0, 1.0 + 3.0 * u1), 1e-9 * b.frequencyHz);
      EXPECT_NEAR(b.q, 0.25 + 1.25 * u2, 1e-12);
      // The gain is centred on 0 dB: a span of 0.24 dB yields -0.12 dB at u3 = 0 and +0.12 dB at
      // u3 = 1.
      EXPECT_NEAR(20.0 * std::log10(b.gain), c.spanDb * u3 - c.spanDb / 2.0, 1e-12);
      EXPECT_GE(b.frequencyHz, 10.0);
      EXPECT_LE(b.frequencyHz, 10000.0 + 1e-6);
    }
  }
}

TEST(RandomEQ, ResponseIsOnePlusTheWeightedBands) {
  const double rate = 48000.0;
  // A fixed seed makes the drawn bands, and with them the measured response, the same on each run.
  seedSharedRandom(2024);
  RandomEQ eq;
  eq.init();
  eq.setSampleRate(rate);
  struct Case {
    const char* name;
    double hz;
  };
  const Case cases[] = {{"50 Hz", 50.0}, {"440 Hz", 440.0}, {"3 kHz", 3000.0}, {"15 kHz", 15000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each tone starts from cleared filter memory, so the tail of the previous one cannot leak
    // into the measurement.
    eq.reset();
    const size_t frames = 96000;
    std::vector<double> x = sine(frames, c.hz, rate, 0.5);
    std::vector<double> y(frames);
    for (size_t n = 0; n < frames; ++n) y[n] = eq.processSample(x[n]);
    cplx expected(1.0, 0.0);
    for (int k = 0; k < RandomEQ::kBands; ++k) {
      const RandomEQ::Band b = eq.band(k);
      // The bands run in parallel, each adding its band-passed input times (gain - 1). A band at 0
      // dB therefore adds nothing, and the complex responses can simply be summed.
      expected += (b.gain - 1.0) * bandPassResponse(b.frequencyHz / rate, b.q, c.hz, rate);
    }
    // Only the second of the two seconds is measured, once the start-up transient has died away.
    // It holds a whole number of periods of each tone, and dividing by the input's phasor cancels
    // amplitude and phase.
    const cplx measured = phasor(y, 48000, 48000, c.hz, rate) / phasor(x, 48000, 48000, c.hz, rate);
    EXPECT_NEAR(measured.real(), expected.real(), 1e-7);
    EXPECT_NEAR(measured.imag(), expected.imag(), 1e-7);
  }
}

TEST(Saturator, AddsTheSecondHarmonicOfTheLowPassedSquare) {
  // v = x -+ k l^2: a sine of amplitude A gives the second harmonic +-k A^2 L(w)^2 / 2,
  // then the 3 Hz high-pass; the fundamental passes through the high-pass alone.
  const double rate = 48000.0, hz = 100.0, amp = 0.8, k = 1e-4;
  struct Case {
    const char* name;
    Saturator::Curve curve;
    double sign;
  };
  // Since sin^2 = (1 - cos 2wt) / 2, subtracting the square gives a positive cosine at twice the
  // frequency and adding it a negative one, hence sign +1 for Subtract.
  const Case cases[] = {{"subtracts (mbr1)", Saturator::Curve::Subtract, 1.0},
                        {"adds (ambrel1)", Saturator::Curve::Add, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saturator sat(c.curve);
    sat.setSampleRate(rate);
    const size_t frames = 96000;
    std::vector<double> x = sine(frames, hz, rate, amp);
    std::vector<double> y(frames);
    for (size_t n = 0; n < frames; ++n) y[n] = sat.processSample(x[n]);
    const cplx lp = lowPassResponse(3500.0 / rate, hz, rate);
    // The low-pass response enters squared because the filtered signal is squared. Before the
    // filters the harmonic is 1e-4 * 0.64 / 2 = 3.2e-5, so its tolerance below is relative to its
    // own size.
    const cplx second =
        c.sign * k * amp * amp * lp * lp / 2.0 * highPassResponse(3.0 / rate, 2.0 * hz, rate);
    // A sine A sin(wn) is the real part of -jA e^(jwn), so its phasor is -jA.
    const cplx fundamental = cplx(0.0, -amp) * highPassResponse(3.0 / rate, hz, rate);
    const cplx m2 = phasor(y, 48000, 48000, 2.0 * hz, rate);
    const cplx m1 = phasor(y, 48000, 48000, hz, rate);
    EXPECT_NEAR(m2.real(), second.real(), 1e-3 * std::abs(second));
    EXPECT_NEAR(m2.imag(), second.imag(), 1e-3 * std::abs(second));
    EXPECT_NEAR(std::abs(m1 - fundamental), 0.0, 1e-9);
  }
}

TEST(Crosstalk, WidensOnlyTheSideAboveTenKilohertz) {
  struct Case {
    const char* name;
    double rate;
    double hz;
    double rightSign;
  };
  const Case cases[] = {
      {"mono 1 kHz", 48000.0, 1000.0, 1.0},
      {"mono 15 kHz", 48000.0, 15000.0, 1.0},
      {"side 1 kHz", 48000.0, 1000.0, -1.0},
      {"side 15 kHz", 48000.0, 15000.0, -1.0},
      {"side 18 kHz at 44.1k", 44100.0, 18000.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crosstalk xt;
    xt.setSampleRate(c.rate);
    // One second of signal, of which the second half is measured. Half a second still holds whole
    // periods: 18 kHz at 44.1 kHz makes 9000 of them in 22050 samples.
    const size_t frames = static_cast<size_t>(c.rate);
    std::vector<double> x = sine(frames, c.hz, c.rate, 0.5);
    std::vector<double> outL(frames), outR(frames);
    for (size_t n = 0; n < frames; ++n)
      xt.processSampleStereo(x[n], c.rightSign * x[n], &outL[n], &outR[n]);
    // Mid passes as low + high = 1; the side's high band is scaled by the width.
    const double fc = 10000.0 / c.rate;
    const cplx expected = c.rightSign > 0.0
                              ? cplx(1.0, 0.0)
                              : lowPassResponse(fc, c.hz, c.rate) +
                                    1.0014125375446228 * highPassResponse(fc, c.hz, c.rate);
    const size_t start = frames / 2;
    const cplx ratio =
        phasor(outL, start, frames / 2, c.hz, c.rate) / phasor(x, start, frames / 2, c.hz, c.rate);
    EXPECT_NEAR(std::abs(ratio - expected), 0.0, 1e-9);
    // The right input is rightSign times x, so the ratio to x carries that sign. Multiplying by it
    // again (it is +1 or -1) leaves the channel's own response, which must equal the left one.
    const cplx ratioR = phasor(outR, start, frames / 2, c.hz, c.rate) /
                        phasor(x, start, frames / 2, c.hz, c.rate) * c.rightSign;
    EXPECT_NEAR(std::abs(ratioR - expected), 0.0, 1e-9);
  }
}

// Fault: below 20 kHz sample rate the 10 kHz sections were unstable and the output grew without bound.
TEST(Crosstalk, StaysBoundedAtLowRates) {
  struct Case {
    const char* name;
    double rate;
  };
  // The fixed 10 kHz corner lies above half the rate at 8 and 16 kHz, exactly on it at 20 kHz and
  // just below it at 22.05 kHz.
  const Case cases[] = {
      {"8 kHz", 8000.0}, {"16 kHz", 16000.0}, {"20 kHz", 20000.0}, {"22.05 kHz", 22050.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crosstalk xt;
    xt.setSampleRate(c.rate);
    std::vector<double> x = noise(static_cast<size_t>(c.rate), 0.5);
    double peak = 0.0;
    for (double v : x) {
      double l = 0.0, r = 0.0;
      xt.processSampleStereo(v, -v, &l, &r);
      peak = std::fmax(peak, std::fmax(std::fabs(l), std::fabs(r)));
    }
    // The input stays within 0.5 and the widening adds only about 0.0014 times the high band, so
    // 0.51 leaves room for that but not for a growing output.
    EXPECT_LT(peak, 0.51);
  }
}

TEST(SmoothParam1, MovesAlongTheCubicInOneSecond) {
  struct Case {
    const char* name;
    double rate;
    uint32_t steps;
  };
  const Case cases[] = {
      {"44.1 kHz", 44100.0, 44100}, {"48 kHz", 48000.0, 48000}, {"8 kHz", 8000.0, 8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmoothParam1 s;
    s.setSampleRate(c.rate);
    s.setSmoothing(1.0);
    s.setNewValue(1.0);
    // After sample j the value is 3t^2 - 2t^3 at t = (j - 1) / steps.
    double worst = 0.0;
    for (uint32_t j = 1; j <= c.steps; ++j) {
      s.applySmoothing();
      const double t = static_cast<double>(j - 1) / c.steps;
      worst = std::fmax(worst, std::fabs(s.getCurrent() - (3.0 * t * t - 2.0 * t * t * t)));
      // Here t is exactly 0.5, as each step count is even, and the cubic gives 3/4 - 2/8 = 0.5.
      if (j == c.steps / 2 + 1) {
        EXPECT_NEAR(s.getCurrent(), 0.5, 1e-12);
      }
    }
    EXPECT_LT(worst, 1e-12);
    // A move takes steps + 1 calls. At 48 kHz the last pass of the loop reached t = 47999/48000,
    // so the move is still active, and one more call lands on the target.
    EXPECT_TRUE(s.isActive());
    s.applySmoothing();
    EXPECT_FALSE(s.isActive());
    EXPECT_EQ(s.getCurrent(), 1.0);
  }
}

TEST(SmoothParam1, NewTargetMidMoveKeepsValueAndSlope) {
  SmoothParam1 s;
  s.setSampleRate(44100.0);
  s.setSmoothing(1.0);
  s.setNewValue(1.0);
  std::vector<double> path;
  for (int j = 0; j < 15000; ++j) {
    s.applySmoothing();
    path.push_back(s.getCurrent());
  }
  s.setNewValue(0.25);
  // 44100 steps plus the call that lands on the target, counted from the new setNewValue.
  for (int j = 0; j < 44101; ++j) {
    s.applySmoothing();
    path.push_back(s.getCurrent());
  }
  // path[14999] is the last sample of the old move and path[15000] the first of the new one. Both
  // slopes are taken inside their own move, leaving out the difference across the join.
  const size_t at = 15000;
  const double slopeBefore = path[at - 1] - path[at - 2];
  const double slopeAfter = path[at + 1] - path[at];
  // No jump: the new move starts from the value reached, at the slope reached.
  EXPECT_LE(std::fabs(path[at] - path[at - 1]), std::fabs(slopeBefore) * 1.001);
  // The slope here is 6t(1 - t) / 44100 with t about 0.34, roughly 3.05e-5 per sample, so 1e-8 is
  // a tight bound.
  EXPECT_NEAR(slopeAfter, slopeBefore, 1e-8);
  EXPECT_FALSE(s.isActive());
  EXPECT_EQ(path.back(), 0.25);
  // Arrives with zero slope.
  EXPECT_LT(std::fabs(path[path.size() - 2] - path[path.size() - 3]), 1e-8);
  // The same target again changes nothing.
  s.setNewValue(0.25);
  EXPECT_FALSE(s.isActive());
}

TEST(Dither, AmplitudeAndSequencesFromTheSeedCounter) {
  Dither first(20);
  Dither second(20);
  // For 20 bits the amplitude is 2^-21, half of 2^-20.
  EXPECT_EQ(first.getAmplitude(), 4.76837158203125e-7);
  // Each new instance takes the next seed, so two channels get different noise. This holds only
  // while no other Dither is constructed between the two.
  EXPECT_EQ(second.getSeed(), first.getSeed() + 1);
  ReferenceLcg refA{static_cast<uint32_t>(first.getSeed())};
  ReferenceLcg refB{static_cast<uint32_t>(second.getSeed())};
  int differing = 0;
  for (int i = 0; i < 1000; ++i) {
    const double a = first.processSample();
    const double b = second.processSample();
    // The comparison is exact, so the order of the operations matters. Draws run from 0 to 32767
    // and become -16383 to 16384, which is why the bound below uses 16384.
    ASSERT_EQ(a, (refA.draw() - 16383) * 2.0 / 32767.0 * 4.76837158203125e-7);
    ASSERT_EQ(b, (refB.draw() - 16383) * 2.0 / 32767.0 * 4.76837158203125e-7);
    ASSERT_LE(std::fabs(a), 4.76837158203125e-7 * 16384.0 * 2.0 / 32767.0);
    differing += a != b ? 1 : 0;
  }
  // Neighbouring seeds already part at the first draw, because the states then differ by 214013,
  // more than three units of the bits taken. Up to nine chance matches are allowed.
  EXPECT_GT(differing, 990);
}

TEST(PluginLock, TheHolderMayTakeItAgain) {
  PluginLock lock;
  lock.lock();
  lock.lock();
  lock.unlock();
  lock.unlock();
  // A plain bool is enough: join() orders the other thread's write before the read below.
  bool taken = false;
  std::thread other([&] {
    lock.lock();
    taken = true;
    lock.unlock();
  });
  // The lock must be free after as many unlocks as locks. Were a level still held, the other
  // thread would wait and the failure would show as a hang here, not as a failed check.
  other.join();
  EXPECT_TRUE(taken);
}

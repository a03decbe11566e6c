// The two channel-strip engines as wholes.
#include "Ambrel.h"
#include "AmbrelSwitchable.h"
#include "StripsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace stripstest;

namespace {

// The factors after the first come to about 1.00003, so the value is about 4.7685e-7; the noise
// bounds below are multiples of it.
constexpr double kDitherPeak = 4.76837158203125e-7 * 16384.0 * 2.0 / 32767.0;

// A template lets both engine types share the loop. The outputs are replaced and take the length
// of left, so right must be at least as long. Engine state carries over from one call to the next.
template <typename Engine>
void run(Engine& engine, const std::vector<double>& left, const std::vector<double>& right,
         std::vector<double>& outLeft, std::vector<double>& outRight) {
  outLeft.assign(left.size(), 0.0);
  outRight.assign(left.size(), 0.0);
  for (size_t n = 0; n < left.size(); ++n)
    engine.processSampleStereo(left[n], right[n], &outLeft[n], &outRight[n]);
}

} // namespace

// The comparison with 0.0 is exact, so before setGain the engine's own noise has to be muted along
// with the input.
TEST(Ambrel, SilentUntilAGainIsSet) {
  auto engine = std::make_unique<Ambrel>();
  engine->setSampleRate(44100.0);
  std::vector<double> x = sine(4410, 1000.0, 44100.0, 0.5), l, r;
  run(*engine, x, x, l, r);
  EXPECT_EQ(maxAbs(l), 0.0);
  EXPECT_EQ(maxAbs(r), 0.0);
}

TEST(Ambrel, ResetJumpsTheGainOtherwiseItFadesIn) {
  struct Case {
    const char* name;
    bool resetFirst;
    double minRatio;
    double maxRatio;
  };
  // Over the first 10 ms the cubic fade-in stays below 3e-4; a jump gives unity within
  // the EQ's ten bands of at most 0.12 dB each (10^(+-1.2/20)).
  const Case cases[] = {{"with reset", true, 0.86, 1.16}, {"without reset", false, 0.0, 1e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = std::make_unique<Ambrel>();
    engine->setSampleRate(44100.0);
    engine->setGain(1.0);
    // The reset must come after setGain, because it jumps to the target set by then; without it
    // the 441 samples, 10 ms, see just the start of the fade.
    if (c.resetFirst) engine->reset();
    std::vector<double> x = sine(441, 1000.0, 44100.0, 0.5), l, r;
    run(*engine, x, x, l, r);
    const double ratio = rms(l, 0, 441) / rms(x, 0, 441);
    EXPECT_GE(ratio, c.minRatio);
    EXPECT_LE(ratio, c.maxRatio);
  }
}

TEST(Ambrel, SilenceGivesNoiseAtTheDitherLevel) {
  auto engine = std::make_unique<Ambrel>();
  engine->setSampleRate(44100.0);
  engine->setGain(1.0);
  // Brings the gain to 1 at once; during a fade-in the noise would be scaled down and the lower
  // bound on its level would mean little.
  engine->reset();
  std::vector<double> zero(44100, 0.0), l, r;
  run(*engine, zero, zero, l, r);
  EXPECT_LE(maxAbs(l), 4.0 * kDitherPeak);
  EXPECT_LE(maxAbs(r), 4.0 * kDitherPeak);
  EXPECT_GT(rms(l, 0, l.size()), 0.1 * kDitherPeak);
}

TEST(Ambrel, EnginesHaveTheirOwnDitherAndEveryResetNewBands) {
  auto a = std::make_unique<Ambrel>();
  auto b = std::make_unique<Ambrel>();
  for (Ambrel* e : {a.get(), b.get()}) {
    e->setSampleRate(44100.0);
    e->setGain(1.0);
    e->reset();
  }
  // With silent input the outputs hold just the engines' noise. Two equal random sequences would
  // match in all 1000 samples, while fewer than 10 chance matches are tolerated.
  std::vector<double> zero(1000, 0.0), la, ra, lb, rb;
  run(*a, zero, zero, la, ra);
  run(*b, zero, zero, lb, rb);
  int same = 0;
  for (size_t n = 0; n < la.size(); ++n) same += la[n] == lb[n] ? 1 : 0;
  EXPECT_LT(same, 10);

  // This is a copy, so the old values survive the reset that draws new bands.
  const RandomEQ::Band before = a->getEQ(0).band(0);
  a->reset();
  const RandomEQ::Band after = a->getEQ(0).band(0);
  EXPECT_NE(before.frequencyHz, after.frequencyHz);
}

// No switch is set here, so the test also fixes that a new engine starts with its stages off.
// Different noise on the two sides would reveal swapped or mixed channels.
TEST(AmbrelSwitchable, StagesOffPassTheInputUnchanged) {
  auto engine = std::make_unique<AmbrelSwitchable>();
  engine->setSampleRate(48000.0);
  std::vector<double> x = noise(4800, 0.9), y = noise(4800, 0.9, 777), l, r;
  run(*engine, x, y, l, r);
  EXPECT_EQ(l, x);
  EXPECT_EQ(r, y);
}

TEST(AmbrelSwitchable, EachStageAlone) {
  const double rate = 48000.0;
  struct Case {
    const char* name;
    AmbrelSwitchable::Stage stage;
  };
  const Case cases[] = {{"noise", AmbrelSwitchable::StageNoise},
                        {"crosstalk", AmbrelSwitchable::StageXTalk},
                        {"EQ", AmbrelSwitchable::StageEQ},
                        {"distortion", AmbrelSwitchable::StageDist}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = std::make_unique<AmbrelSwitchable>();
    engine->setSampleRate(rate);
    engine->setSwitch(c.stage, true);
    std::vector<double> x = sine(96000, 1000.0, rate, 0.5), l, r;
    // Noise is measured on silence, since it has no fixed response to a sine; the channels must
    // also differ from each other.
    if (c.stage == AmbrelSwitchable::StageNoise) {
      std::vector<double> zero(4800, 0.0);
      run(*engine, zero, zero, l, r);
      EXPECT_LE(maxAbs(l), kDitherPeak);
      EXPECT_GT(maxAbs(l), 0.5 * kDitherPeak);
      EXPECT_NE(l, r);
      continue;
    }
    run(*engine, x, x, l, r);
    // The complex ratio compares level and phase together. The first second is left out so the
    // filters can settle, and the next 48000 samples hold exactly 1000 periods.
    const cplx ratio =
        phasor(l, 48000, 48000, 1000.0, rate) / phasor(x, 48000, 48000, 1000.0, rate);
    if (c.stage == AmbrelSwitchable::StageXTalk) {
      // Equal channels: low + high band is the input.
      EXPECT_NEAR(std::abs(ratio - 1.0), 0.0, 1e-12);
    } else if (c.stage == AmbrelSwitchable::StageEQ) {
      // The bands work in parallel on the dry signal: each adds (gain - 1) times its band-pass, so
      // a band with gain 1 adds nothing. Their random values are read back from the left channel's
      // EQ.
      cplx expected(1.0, 0.0);
      for (int k = 0; k < RandomEQ::kBands; ++k) {
        const RandomEQ::Band b = engine->getEQ(0).band(k);
        expected += (b.gain - 1.0) * bandPassResponse(b.frequencyHz / rate, b.q, 1000.0, rate);
      }
      EXPECT_NEAR(std::abs(ratio - expected), 0.0, 1e-7);
      // Ten bands of at most +-0.15 dB.
      EXPECT_LT(std::fabs(20.0 * std::log10(std::abs(ratio))), 1.5);
    } else {
      // The fundamental sees just the 3 Hz high-pass, and the squared term adds a harmonic at 2
      // kHz.
      EXPECT_NEAR(std::abs(ratio - highPassResponse(3.0 / rate, 1000.0, rate)), 0.0, 1e-9);
      EXPECT_GT(std::abs(phasor(l, 48000, 48000, 2000.0, rate)), 1e-6);
    }
  }
}

// Noise and distortion stay off, as random noise would make two runs differ even from equal
// states.
TEST(AmbrelSwitchable, ResetKeepsTheBandsAndClearsTheStates) {
  auto engine = std::make_unique<AmbrelSwitchable>();
  engine->setSampleRate(48000.0);
  engine->setSwitch(AmbrelSwitchable::StageEQ, true);
  engine->setSwitch(AmbrelSwitchable::StageXTalk, true);
  std::vector<double> x = noise(9600, 0.7), y = noise(9600, 0.7, 31), l1, r1, l2, r2;
  engine->reset();
  run(*engine, x, y, l1, r1);
  // Setting the same rate again must not redraw the bands either, or the second run would differ
  // from the first.
  engine->setSampleRate(48000.0);
  engine->reset();
  run(*engine, x, y, l2, r2);
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(r1, r2);
}

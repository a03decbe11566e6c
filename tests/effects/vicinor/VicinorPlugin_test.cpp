/*
 * Drives the built plug-in library through a test host, as a real host would: by opcodes,
 * parameters and audio blocks. The fixture loads the library and makes one instance for each test;
 * tests that compare two runs from equal starting states create further hosts or restart the one
 * they have. Rate and block size are mostly changed between suspend and resume, and the resume
 * clears the engine's state. The audio tests compare samples exactly wherever both paths should do
 * the same arithmetic, and the last one runs two instances side by side to find leftovers of bad
 * input.
 */
#include "Noise.h"
#include "QxmTestHost.h"

#include "qxmeffect.h"
#include "qxmeffectx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using qxmtest::PluginLibrary;
using qxmtest::TestHost;

namespace {

// The order is the plug-in's parameter numbering, 0 to 12, so an entry added in the middle would
// shift every test after it.
enum {
  kMode,
  kDistGain,
  kRefDist,
  kFineTune,
  kDelay,
  kGain,
  kAir,
  kWidth,
  kVicinity,
  kReflect,
  kModShape,
  kModSpeed,
  kModDepth
};

// The channels differ, so swapped or merged channels show up in a comparison. A scale of 0 gives
// silent buffers of the right shape, used for outputs.
std::vector<std::vector<float>> stereo(int frames, float scale = 0.5f) {
  std::vector<std::vector<float>> v(2, std::vector<float>(frames));
  for (int n = 0; n < frames; ++n) {
    v[0][n] = scale * static_cast<float>(std::sin(0.013 * n) + 0.3 * std::sin(0.9 * n));
    v[1][n] = scale * static_cast<float>(std::cos(0.017 * n));
  }
  return v;
}

// The library is declared before the host, so the host is destroyed first, while the plug-in's
// code is still loaded.
class VicinorPlugin : public ::testing::Test {
protected:
  PluginLibrary lib{"Vicinor"};
  TestHost host;

  // A fatal failure here keeps the test body from running, so the tests may use host.effect()
  // without checking it.
  void SetUp() override {
    ASSERT_TRUE(lib.isLoaded()) << lib.path();
    ASSERT_NE(host.instantiate(lib), nullptr);
  }

  // All models off, 0 dB, fine tune 0: the plain delayed signal.
  void allOff() {
    // Mode and the reference distance are left as they are. Below, 0.8 is 0.8 * 30 - 24 = 0 dB and
    // 0.5 is the middle of the fine tune range, 0 m.
    for (int i : {kDelay, kGain, kAir, kWidth, kVicinity, kReflect, kModShape})
      host.setParameter(i, 0.0f);
    host.setParameter(kDistGain, 0.8f);
    host.setParameter(kFineTune, 0.5f);
  }
};

TEST_F(VicinorPlugin, Identity) {
  AEffect* fx = host.effect();
  EXPECT_EQ(fx->uniqueID, QXM_FOURCC('V', 'C', 'N', '1'));
  EXPECT_EQ(fx->numInputs, 2);
  EXPECT_EQ(fx->numOutputs, 2);
  EXPECT_EQ(fx->numParams, 13);
  EXPECT_EQ(fx->numPrograms, 16);
  // The latency at 44.1 kHz; LatencyFollowsTheRate has the values for other rates.
  EXPECT_EQ(fx->initialDelay, 109);
  EXPECT_TRUE(fx->flags & qxmFlagCanReplacing);
  EXPECT_TRUE(fx->flags & qxmFlagCanDoubleReplacing);
  // The native (Mac) build has the editor; the Windows builds have none.
  EXPECT_EQ((fx->flags & qxmFlagHasEditor) != 0, QXM_VICINOR_HAS_EDITOR != 0);
  EXPECT_EQ(host.effectName(), "Vicinor");
  EXPECT_EQ(host.productString(), "Vicinor");
  EXPECT_EQ(host.vendorString(), "QJV Labs");
  EXPECT_EQ(host.dispatch(qxmOpGetVendorVersion), 1000);
  EXPECT_EQ(host.dispatch(qxmOpGetPlugCategory), 1);
  EXPECT_EQ(host.dispatch(qxmOpSetProcessPrecision, 0, 0), 1);
  EXPECT_EQ(host.dispatch(qxmOpSetProcessPrecision, 0, 1), 1);
  EXPECT_EQ(host.programName(), "Default");
}

TEST_F(VicinorPlugin, DefaultProgramTexts) {
  struct Case {
    const char* name;
    int index;
    const char* label;
    const char* display;
  };
  // The display carries no unit here; the host joins it with the label, as in "0.00" and "dB".
  const Case cases[] = {
      {"Mode", kMode, "", "Stereo"},         {"DistGain", kDistGain, "dB", "0.00"},
      {"RefDist", kRefDist, "m", "0.35"},    {"FineTune", kFineTune, "m", "0.000"},
      {"Delay", kDelay, "", "Off"},          {"Gain", kGain, "", "On"},
      {"Air", kAir, "", "Type B"},           {"Width", kWidth, "", "Type A"},
      {"Vicin.", kVicinity, "", "Type B"},   {"Reflect.", kReflect, "", "Type A"},
      {"ModShape", kModShape, "", "OFF"},    {"ModSpeed", kModSpeed, "Hz", "1.0"},
      {"ModDepth", kModDepth, "m", "0.010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host.parameterName(c.index), c.name);
    EXPECT_EQ(host.parameterLabel(c.index), c.label);
    EXPECT_EQ(host.parameterDisplay(c.index), c.display);
  }
}

TEST_F(VicinorPlugin, FactoryProgramNamesAndValues) {
  const char* names[] = {"Default",
                         "Smooth Fader",
                         "HF Enhancer",
                         "Smooth HPF",
                         "Smile EQ",
                         "Depth Enhancer",
                         "Width Enhancer",
                         "Vocal",
                         "Reverb Post-process",
                         "Deep Bass",
                         "Close Bass",
                         "Small Speaker",
                         "Drum BUSS",
                         "HF Boost",
                         "A Touch of Vinyl",
                         "ADT"};
  // Asking for a name by index does not need the program to be selected. Index 16, one past the
  // last, must answer 0 and leave the buffer alone.
  for (int p = 0; p < 16; ++p) {
    SCOPED_TRACE(names[p]);
    char text[32] = {};
    EXPECT_EQ(host.dispatch(qxmOpGetProgramNameIndexed, p, 0, text), 1);
    EXPECT_STREQ(text, names[p]);
  }
  char untouched[32] = "keep";
  EXPECT_EQ(host.dispatch(qxmOpGetProgramNameIndexed, 16, 0, untouched), 0);
  EXPECT_STREQ(untouched, "keep");

  struct Case {
    const char* name;
    int program;
    int index;
    float value;
    const char* display;
  };
  // The values cover both ends of several ranges: 0 is -24 dB for the distance gain and 0.001 m
  // for the modulation depth, and 1 is 10 m for the reference.
  const Case cases[] = {
      {"ADT is left-only", 15, kMode, 0.5f, "Right"},
      {"ADT delay type A", 15, kDelay, 0.5f, "Type A"},
      {"Vinyl modulation sine", 14, kModShape, 0.25f, "Sine"},
      {"Small Speaker at -24 dB", 11, kDistGain, 0.0f, "-24.00"},
      {"Vocal reference 10 m", 7, kRefDist, 1.0f, "10.00"},
      {"Width Enhancer depth", 6, kModDepth, 0.0f, "0.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.dispatch(qxmOpSetProgram, 0, c.program);
    EXPECT_NEAR(host.getParameter(c.index), c.value, 1e-6);
    EXPECT_EQ(host.parameterDisplay(c.index), c.display);
  }
}

// Edits belong to the program that was selected when they were made: program 3 is changed and
// renamed, left for program 7 and found unchanged on return.
TEST_F(VicinorPlugin, ProgramsKeepTheirEdits) {
  host.dispatch(qxmOpSetProgram, 0, 3);
  host.setParameter(kDistGain, 0.25f);
  host.setParameter(kAir, 1.0f);
  char name[32] = "My Edit";
  host.dispatch(qxmOpSetProgramName, 0, 0, name);
  host.dispatch(qxmOpSetProgram, 0, 7);
  EXPECT_EQ(host.dispatch(qxmOpGetProgram), 7);
  // Program 7's own values differ from the edits made above, so these checks would catch edits
  // that spilled into it.
  EXPECT_NEAR(host.getParameter(kDistGain), 0.83f, 1e-6);
  EXPECT_NEAR(host.getParameter(kAir), 0.5f, 1e-6);
  host.dispatch(qxmOpSetProgram, 0, 3);
  EXPECT_NEAR(host.getParameter(kDistGain), 0.25f, 1e-6);
  EXPECT_NEAR(host.getParameter(kAir), 1.0f, 1e-6);
  EXPECT_EQ(host.programName(), "My Edit");
  // A 40-character name is cut to 24 and terminated.
  char longName[48] = "0123456789012345678901234567890123456789";
  host.dispatch(qxmOpSetProgramName, 0, 0, longName);
  EXPECT_EQ(host.programName(), "012345678901234567890123");
}

TEST_F(VicinorPlugin, LatencyFollowsTheRate) {
  struct Case {
    const char* name;
    float rate;
    int latency;
  };
  // The expected values fit about 64 frames plus about 1.03 ms: at 96 kHz that is 64 + 98.7, or
  // 163. The last case returns to the first rate, so the latency must depend on the current rate
  // and not on the ones before.
  const Case cases[] = {{"48 kHz", 48000, 113},
                        {"96 kHz", 96000, 163},
                        {"8 kHz", 8000, 72},
                        {"384 kHz", 384000, 459},
                        {"back to 44.1 kHz", 44100, 109}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.setSampleRate(c.rate);
    EXPECT_EQ(host.effect()->initialDelay, c.latency);
  }
}

// With the models off the delay is a whole number of frames and the gain exactly 1, so the samples
// must match bit for bit. At 48 kHz, frames 0 to 112 are zero and frame 113 is input frame 0.
TEST_F(VicinorPlugin, ModelsOffGiveTheInputDelayedByTheLatency) {
  struct Case {
    const char* name;
    float rate;
  };
  const Case cases[] = {{"44.1 kHz", 44100}, {"48 kHz", 48000}, {"96 kHz", 96000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    allOff();
    // Suspending and resuming around the rate change drops the delayed signal of the previous
    // case, which would otherwise appear in the frames expected to be zero.
    host.suspend();
    host.setSampleRate(c.rate);
    host.resume();
    const int latency = host.effect()->initialDelay;
    const auto in = stereo(4000);
    auto out = stereo(4000, 0.0f);
    host.process(in, out, 512);
    for (int n = 0; n < 4000; ++n) {
      ASSERT_EQ(out[0][n], n >= latency ? in[0][n - latency] : 0.0f) << n;
      ASSERT_EQ(out[1][n], n >= latency ? in[1][n - latency] : 0.0f) << n;
    }
  }
}

// The modulation's speed is given in Hz: after a rate change it is worked out again for the
// new rate. A plug-in moved from 44.1 to 22.05 kHz with 1 Hz sounds as one whose 1 Hz was set
// at 22.05 kHz, not as one running at half the speed (0.5 Hz there).
TEST_F(VicinorPlugin, ARateChangeKeepsTheModulationSpeedInHertz) {
  // Normalised as (Hz - 0.1) / 9.9, so 1 Hz is 0.9 / 9.9 and 0.5 Hz is 0.4 / 9.9.
  const float oneHz = 0.9f / 9.9f, halfHz = 0.4f / 9.9f; // on the 0.1 to 10 Hz range
  // Renders the left channel at 22.05 kHz in a new instance. The flag chooses whether the speed is
  // set before the rate change or after it; the rest is the same, so the results differ only by
  // how the engine worked out the speed.
  auto render = [&](bool speedAfterTheRate, float speed) {
    TestHost h;
    EXPECT_NE(h.instantiate(lib), nullptr);
    h.setParameter(kModShape, 0.25f); // "Sine"
    h.setParameter(kModDepth, 1.0f);
    // In the late case a placeholder of 0.1 + 0.5 * 9.9 = 5.05 Hz goes in first, so that the later
    // call is a real change.
    h.setParameter(kModSpeed, speedAfterTheRate ? 0.5f : speed);
    const auto warm = stereo(64);
    auto ignored = stereo(64, 0.0f);
    h.process(warm, ignored, 64); // the engine takes the speed at this rate
    h.suspend();
    h.setSampleRate(22050.0f);
    if (speedAfterTheRate) h.setParameter(kModSpeed, speed);
    h.resume();
    // 20000 frames at 22.05 kHz are about 0.9 s: nearly a whole cycle at 1 Hz but less than half
    // of one at 0.5 Hz, enough to tell them apart.
    const auto in = stereo(20000);
    auto out = stereo(20000, 0.0f);
    h.process(in, out, 512);
    return out[0];
  };
  const std::vector<float> moved = render(false, oneHz);
  const std::vector<float> oneHzThere = render(true, oneHz);
  const std::vector<float> halfHzThere = render(true, halfHz);
  double toOne = 0.0, toHalf = 0.0;
  for (size_t n = 0; n < moved.size(); ++n) {
    toOne = std::max(toOne, std::fabs(static_cast<double>(moved[n]) - oneHzThere[n]));
    toHalf = std::max(toHalf, std::fabs(static_cast<double>(moved[n]) - halfHzThere[n]));
  }
  // The first limit is the actual check. The second proves that the signal reacts to the speed at
  // all, without which the first could pass for nothing.
  EXPECT_LT(toOne, 1e-6);
  EXPECT_GT(toHalf, 1e-2);
}

TEST_F(VicinorPlugin, DoublePrecisionMatchesSinglePrecisionPath) {
  allOff();
  host.setParameter(kAir, 0.5f);
  host.setParameter(kVicinity, 1.0f);
  host.start(44100.0f, 256);
  const auto inF = stereo(3000);
  std::vector<std::vector<double>> inD(2, std::vector<double>(3000));
  // Widening float to double is exact, so both runs get the same input.
  for (int c = 0; c < 2; ++c)
    for (int n = 0; n < 3000; ++n) inD[c][n] = inF[c][n];
  auto outF = stereo(3000, 0.0f);
  host.process(inF, outF, 256);
  // Without this restart the second run would begin with the filter and delay contents left by the
  // first.
  host.suspend();
  host.resume(); // resets the engine
  std::vector<std::vector<double>> outD(2, std::vector<double>(3000));
  host.process(inD, outD, 256);
  // Exact equality holds only if the single precision path computes as the double one does and
  // rounds just its output.
  for (int n = 0; n < 3000; ++n) ASSERT_EQ(outF[0][n], static_cast<float>(outD[0][n])) << n;
}

TEST_F(VicinorPlugin, VendorSpecificRequests) {
  // The 77 marks an answer that came from the host, so any other result below was given by the
  // plug-in itself.
  host.answer = [](const qxmtest::HostCall& call) -> intptr {
    return call.opcode == qxmHostVendorSpecific ? 77 : 0;
  };
  EXPECT_EQ(host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('s', 'H', 'i', '!')), 1);
  EXPECT_EQ(host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('s', 'I', '0', '0'), 1), 1);
  EXPECT_EQ(host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('s', 'O', '0', '0')), 0);

  struct TextCase {
    const char* name;
    intptr index;
    float value;
    const char* text;
  };
  const TextCase texts[] = {
      {"list entry", kMode, 0.0f, "Left"},
      {"decibels", kDistGain, 0.6f, "-6.00"},
      {"metres", kModDepth, 1.0f, "1.000"},
      {"outside the range", 13, 0.5f, ""},
  };
  // The buffer serves both ways: the value goes in as the first four bytes and the text comes back
  // over it. The fill of 'x' exposes a missing terminator. An index outside the range is still
  // answered with 1, but with an empty text.
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.name);
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    std::memcpy(buffer, &c.value, sizeof(float));
    EXPECT_EQ(host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('s', 'V', '2', 'S'), c.index, buffer),
              1);
    EXPECT_STREQ(buffer, c.text);
  }

  struct ValueCase {
    const char* name;
    intptr index;
    const char* text;
    float value;
  };
  const ValueCase values[] = {
      {"decibels", kDistGain, "-6", 0.6f},
      {"clamped to the range", kRefDist, "100", 1.0f},
      {"outside the range", -1, "3", 0.0f},
  };
  // The reverse request: text goes in, and the normalised value comes back in the first four
  // bytes. 100 m is beyond the 10 m end and gives 1, while a bad index gives 0.
  for (const ValueCase& c : values) {
    SCOPED_TRACE(c.name);
    char buffer[64] = {};
    std::strcpy(buffer, c.text);
    EXPECT_EQ(host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('s', 'S', '2', 'V'), c.index, buffer),
              1);
    // Copied out with memcpy, because a char buffer need not be aligned for a float.
    float value = -1.0f;
    std::memcpy(&value, buffer, sizeof(float));
    EXPECT_NEAR(value, c.value, 1e-6);
  }

  // A request the plug-in does not know is passed on to the host once, with its code unchanged,
  // and the host's answer is returned.
  const size_t before = host.countCalls(qxmHostVendorSpecific);
  EXPECT_EQ(host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('a', 'b', 'c', 'd'), 5), 77);
  EXPECT_EQ(host.countCalls(qxmHostVendorSpecific), before + 1);
  EXPECT_EQ(host.calls.back().index, QXM_FOURCC('a', 'b', 'c', 'd'));
}

// Regression: a NaN or infinite input sample stayed in the recursive filters for good.
TEST_F(VicinorPlugin, BadInputNeverCrashesOrLeavesNaN) {
  struct Case {
    const char* name;
    float rate;
    int block;
    float fill;
  };
  const float nan = std::nanf("");
  const float inf = INFINITY;
  // 1e-41 is below the smallest normal float, about 1.18e-38, and so is a denormal. The block
  // sizes run from 1 frame to 65536.
  const Case cases[] = {
      {"silence 44.1 kHz", 44100, 512, 0.0f},       {"NaN 48 kHz", 48000, 64, nan},
      {"infinity 96 kHz", 96000, 1, inf},           {"minus infinity 8 kHz", 8000, 333, -inf},
      {"denormals 384 kHz", 384000, 65536, 1e-41f}, {"loud 22.05 kHz", 22050, 7, 1e30f},
  };
  for (const Case& c : cases) {
    for (int program = 0; program < 16; ++program) {
      SCOPED_TRACE(std::string(c.name) + " program " + std::to_string(program));
      host.suspend();
      host.dispatch(qxmOpSetProgram, 0, program);
      host.setSampleRate(c.rate);
      host.setBlockSize(c.block);
      host.resume();
      // A burst of bad samples, then ordinary signal: the output must be finite again.
      const int frames = std::max(c.block, 4096);
      auto in = stereo(frames);
      for (int n = 0; n < 256 && n < frames; ++n) in[0][n] = in[1][n] = c.fill;
      auto out = stereo(frames, 0.0f);
      host.process(in, out, c.block);
      auto tail = stereo(frames);
      // Writes over the first run's output, so only the answer to ordinary signal has to be
      // finite; the burst itself may come out as anything.
      host.process(tail, out, c.block);
      for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < frames; ++n)
          ASSERT_TRUE(std::isfinite(out[ch][n])) << "ch " << ch << " n " << n;
    }
  }
  // A block of 0 frames leaves the buffers alone.
  float left[4] = {5, 5, 5, 5};
  float right[4] = {5, 5, 5, 5};
  float* io[2] = {left, right};
  // Called directly with the same buffers for input and output, so any write would change the
  // fives.
  host.effect()->processReplacing(host.effect(), io, io, 0);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(left[n] + right[n], 10.0f);
}

// Regression: a NaN parameter value or a zero sample rate reached the engine and left
// NaN in its filters for good.
TEST_F(VicinorPlugin, BadParameterValuesAreIgnoredOrClamped) {
  // A NaN is ignored and the default 0.8 stays, whereas 7 is clamped to 1.
  host.setParameter(kDistGain, std::nanf(""));
  EXPECT_NEAR(host.getParameter(kDistGain), 0.8f, 1e-6);
  host.setParameter(kDistGain, 7.0f);
  EXPECT_NEAR(host.getParameter(kDistGain), 1.0f, 1e-6);
  host.setParameter(99, 0.5f);
  EXPECT_EQ(host.getParameter(99), 0.0f);
  // A rate of zero is refused, so the latency stays that of 44.1 kHz.
  host.setSampleRate(0.0f);
  EXPECT_EQ(host.effect()->initialDelay, 109);
}

} // namespace

namespace {

// After a block of NaN or infinities the effect runs on exactly as after a block of
// silence, at any setting: nothing of the bad samples stays in any state. The parameters
// are set at random before the bad block and not changed afterwards; the host runs one
// frame a block in double precision.
TEST(VicinorBadInput, ABadBlockLeavesNothingBehindAtAnySetting) {
  PluginLibrary lib("Vicinor");
  ASSERT_TRUE(lib.isLoaded());
  const double kInf = std::numeric_limits<double>::infinity();
  const double kBad[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf};
  testsupport::Noise pick(2024);
  for (int setting = 0; setting < 16; ++setting) {
    // Drawn once for each setting, before the loop over the bad values, so NaN and both infinities
    // meet the same parameters.
    std::vector<float> values(13);
    // Every other setting has each parameter at one end of its range (the nearest
    // distances, whose inverse-distance gain is up to 100, are among them).
    for (float& v : values)
      v = setting % 2 ? (pick.next() > 0 ? 1.0f : 0.0f)
                      : static_cast<float>(0.5 + 0.5 * pick.next());
    for (double bad : kBad) {
      SCOPED_TRACE(testing::Message() << "setting " << setting << ", " << bad);
      // New instances for every bad value, so one failure cannot carry over into the next
      // comparison.
      TestHost withBad, withSilence;
      ASSERT_NE(withBad.instantiate(lib), nullptr);
      ASSERT_NE(withSilence.instantiate(lib), nullptr);
      std::vector<std::vector<double>> badBlock(2, std::vector<double>(64, bad));
      std::vector<std::vector<double>> silentBlock(2, std::vector<double>(64, 0.0));
      const auto noise = testsupport::noise(2, 22050, 0.7);
      std::vector<std::vector<double>> outBad, outSilence;
      // Both hosts get the same parameters and the same 0.1 s of noise, so their filters and
      // delays are filled and identical before the blocks differ.
      for (TestHost* h : {&withBad, &withSilence}) {
        h->start(44100.0f, 1);
        for (int32_t i = 0; i < 13; ++i) h->setParameter(i, values[static_cast<size_t>(i)]);
        const auto warm = testsupport::noise(2, 4410, 0.7, 99);
        std::vector<std::vector<double>> ignored;
        h->process(warm, ignored, 1);
      }
      // The bad and the silent block have the same length, which keeps delay positions and
      // modulation aligned for the noise that follows.
      withBad.process(badBlock, outBad, 1);
      withSilence.process(silentBlock, outSilence, 1);
      withBad.process(noise, outBad, 1);
      withSilence.process(noise, outSilence, 1);
      // Compared exactly: a NaN left in any state that reaches the output fails at once, since NaN
      // does not equal itself.
      for (size_t c = 0; c < 2; ++c)
        for (size_t n = 0; n < outBad[c].size(); ++n)
          ASSERT_EQ(outBad[c][n], outSilence[c][n]) << "channel " << c << " frame " << n;
    }
  }
}

} // namespace

// The effect bases, driven through the record the way a host drives them.
#include "AEffEditor.h"
#include "AudioEffectX.h"
#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Selects the expected results where the Windows and Mac builds answer differently.
const bool kWindows = qxmtest::windowsBuild();

// One call as the host received it; the effect and the pointer argument are not kept.
struct Call {
  int32_t opcode;
  int32_t index;
  intptr value;
  float opt;
};

std::vector<Call> gCalls;
// Returned for every opcode, so a test sets it just before the wrapper whose reading of the answer
// it checks.
intptr gAnswer = 0;

intptr QXMCALLBACK recordingHost(AEffect*, int32_t opcode, int32_t index, intptr value, void*,
                                 float opt) {
  gCalls.push_back({opcode, index, value, opt});
  return gAnswer;
}

// Counted outside the object, since closing through the record deletes the effect and its members
// can no longer be read.
int gClosed = 0;
int gDestroyed = 0;

class Effect : public AudioEffectX {
public:
  explicit Effect(HostCallback cb = recordingHost, int32 programs = 4, int32 params = 2)
      : AudioEffectX(cb, programs, params) {}
  ~Effect() override { gDestroyed++; }
  void close() override { gClosed++; }
  void processReplacing(float**, float**, int32) override {}
  float getVu() override { return vu; }
  // With midi set, the effect claims to receive MIDI events, which is one of the two reasons for
  // resume to ask the host for them.
  int32 canDo(char* text) override {
    return midi && std::strcmp(text, "receiveQxmMidiEvent") == 0 ? 1 : 0;
  }
  float vu = 0;
  bool midi = false;
  using AudioEffect::float2string;
};

class KeyEditor : public AEffEditor {
public:
  explicit KeyEditor(AudioEffect* e) : AEffEditor(e) {}
  bool onKeyDown(QxmKeyCode& key) override {
    last = key;
    return true;
  }
  QxmKeyCode last{};
};

class EffectBase : public ::testing::Test {
protected:
  // The recorder and the counters are globals shared by all tests, so each test of this fixture
  // starts by clearing them.
  void SetUp() override {
    gCalls.clear();
    gAnswer = 0;
    gClosed = gDestroyed = 0;
  }
  static intptr dispatch(AEffect* e, int32_t op, int32_t index = 0, intptr value = 0,
                         void* ptr = nullptr, float opt = 0) {
    // Goes through the function pointer in the record, as a host does. This is not the same as
    // calling the dispatcher method of the object: only the record's function destroys the effect
    // on close.
    return e->dispatcher(e, op, index, value, ptr, opt);
  }
};

TEST_F(EffectBase, FreshRecordShowsTheDefaults) {
  Effect effect;
  const AEffect* r = effect.getAeffect();
  EXPECT_EQ(r->magic, QXM_FOURCC('Q', 'x', 'm', 'P'));
  EXPECT_EQ(r->numInputs, 1);
  EXPECT_EQ(r->numOutputs, 2);
  EXPECT_EQ(r->flags, 0x10);
  EXPECT_EQ(static_cast<uint32_t>(r->uniqueID), 0x4E6F4566u);
  EXPECT_EQ(r->version, 1);
  EXPECT_EQ(r->ioRatio, 1.0f);
  EXPECT_EQ(r->initialDelay, 0);
  EXPECT_EQ(r->numPrograms, 4);
  EXPECT_EQ(r->numParams, 2);
  EXPECT_EQ(r->object, &effect);
  EXPECT_EQ(r->user, nullptr);
  EXPECT_EQ(r->reserved1, 0);
  EXPECT_EQ(r->reserved2, 0);
  EXPECT_EQ(r->realtimeQualities, 0);
  EXPECT_EQ(r->offlineQualities, 0);
  for (char c : r->future) EXPECT_EQ(c, 0);
  if (sizeof(void*) == 8) {
    // The alignment gaps after magic and after flags are zero.
    unsigned char bytes[sizeof(AEffect)];
    std::memcpy(bytes, r, sizeof(AEffect));
    // No member covers these bytes: magic ends at 4 and dispatcher starts at 8, flags ends at 60
    // and reserved1 starts at 64. Setting the members one by one would not be sure to clear them,
    // so the test looks at a raw copy.
    for (int i : {4, 5, 6, 7, 60, 61, 62, 63}) EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
  EXPECT_EQ(effect.getSampleRate(), 44100.0f);
  EXPECT_EQ(effect.getBlockSize(), 1024);
}

TEST_F(EffectBase, IdentifyAndVersion) {
  Effect effect;
  EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpIdentify), QXM_FOURCC('N', 'v', 'E', 'f'));
  EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpGetQxmVersion), 2400);
}

TEST_F(EffectBase, SetProgramIgnoresNumbersOutsideTheRange) {
  struct Case {
    const char* name;
    intptr value;
    int32_t expected;
  };
  const Case cases[] = {
      {"first", 0, 0},     {"last", 3, 3},       {"equal to count", 4, 2},
      {"negative", -1, 2}, {"huge", 1 << 30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effect effect;
    // Program 2 is chosen first so that an ignored request can be told from one that fell back to
    // 0. With four programs the valid numbers are 0 to 3.
    dispatch(effect.getAeffect(), qxmOpSetProgram, 0, 2);
    dispatch(effect.getAeffect(), qxmOpSetProgram, 0, c.value);
    EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpGetProgram), c.expected);
  }
}

TEST_F(EffectBase, CloseThroughTheRecordClosesOnceThenDestroys) {
  // Allocated with new because closing through the record deletes it; neither pointer may be used
  // after the dispatch.
  Effect* effect = new Effect;
  AEffect* r = effect->getAeffect();
  EXPECT_EQ(dispatch(r, qxmOpClose), 1);
  EXPECT_EQ(gClosed, 1);
  EXPECT_EQ(gDestroyed, 1);
}

TEST_F(EffectBase, ObjectDispatcherAnswersZeroToClose) {
  Effect effect;
  // The method calls close but leaves the object alive, which is why it can be a local here. The
  // answer 1 and the deletion belong to the function in the record.
  EXPECT_EQ(effect.dispatcher(qxmOpClose, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(gClosed, 1);
  EXPECT_EQ(gDestroyed, 0);
}

TEST_F(EffectBase, SetEditorSetsAndClearsTheEditorFlag) {
  Effect effect;
  AEffEditor* editor = new AEffEditor(&effect);
  effect.setEditor(editor);
  EXPECT_EQ(effect.getAeffect()->flags & 1, 1);
  effect.setEditor(nullptr);
  EXPECT_EQ(effect.getAeffect()->flags & 1, 0);
  // Taking the editor out of the effect does not delete it, so that is left to the test.
  delete editor;
}

TEST_F(EffectBase, EditorOpcodesWithoutEditorAnswerZero) {
  Effect effect;
  // The editor opcodes by number, 59 being qxmOpEditKeyDown. Only opcode 13 is given a place to
  // store a rectangle pointer; the others must cope with null.
  for (int32_t op : {13, 14, 15, 16, 17, 18, 19, 20, 21, 59, 60, 61}) {
    SCOPED_TRACE(op);
    ERect* rect = nullptr;
    EXPECT_EQ(
        dispatch(effect.getAeffect(), op, 1, 1, op == 13 ? static_cast<void*>(&rect) : nullptr), 0);
  }
}

TEST_F(EffectBase, KeyDownBuildsTheKeyRecord) {
  Effect effect;
  KeyEditor* editor = new KeyEditor(&effect);
  effect.setEditor(editor);
  // The index becomes the character, the value the virtual key and the float the modifiers, with
  // 2.7 truncated to 2. Below, 0x1FF keeps its low 8 bits, 0xFF.
  EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpEditKeyDown, 65, 0, nullptr, 2.7f), 1);
  EXPECT_EQ(editor->last.character, 65);
  EXPECT_EQ(editor->last.virtualKey, 0);
  EXPECT_EQ(editor->last.modifiers, 2);
  EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpEditKeyDown, 1, 0x1FF, nullptr, 258.0f), 1);
  EXPECT_EQ(editor->last.virtualKey, 0xFF);
  EXPECT_EQ(editor->last.modifiers, 2); // 258 truncated to 8 bits
  // A modifier float that is no int32 (NaN, infinite, huge) used to be an undefined
  // conversion: it gives no modifiers.
  for (float opt : {std::nanf(""), INFINITY, -INFINITY, 3e9f, -3e9f}) {
    SCOPED_TRACE(opt);
    // A value that is not 0 beforehand, so the 0 below must come from this key event.
    editor->last.modifiers = 0x55;
    EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpEditKeyDown, 1, 0, nullptr, opt), 1);
    EXPECT_EQ(editor->last.modifiers, 0);
  }
}

// Opcodes the Windows builds answer with 0 and the Mac builds handle.
TEST_F(EffectBase, PerBuildOpcodes) {
  struct Case {
    const char* name;
    int32_t op;
    intptr value;
    float opt;
    intptr mac;
  };
  // The last column is the Mac answer. For getVu, a level of 0.5 fits 0.5 * 32767 = 16383.5 with
  // the fraction dropped.
  const Case cases[] = {
      {"getVu", 9, 0, 0, 16383},
      {"getNumCategories", 28, 0, 0, 1},
      {"inputConnected", 31, 0, 0, 1},
      {"outputConnected", 32, 0, 0, 1},
      {"setBlockSizeAndSampleRate", 43, 256, 48000, 1},
      {"keysRequired", 57, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Effect effect;
    effect.vu = 0.5f;
    EXPECT_EQ(dispatch(effect.getAeffect(), c.op, 0, c.value, nullptr, c.opt),
              kWindows ? 0 : c.mac);
  }
  // The answer alone does not show whether opcode 43 took effect, so the stored values are read
  // too: on Windows they must still be the defaults.
  Effect effect;
  dispatch(effect.getAeffect(), 43, 0, 256, nullptr, 48000.0f);
  EXPECT_EQ(effect.getBlockSize(), kWindows ? 1024 : 256);
  EXPECT_EQ(effect.getSampleRate(), kWindows ? 44100.0f : 48000.0f);
}

TEST_F(EffectBase, SampleRateBlockSizeAndMains) {
  Effect effect;
  dispatch(effect.getAeffect(), qxmOpSetSampleRate, 0, 0, nullptr, 96000.0f);
  dispatch(effect.getAeffect(), qxmOpSetBlockSize, 0, 64);
  EXPECT_EQ(effect.getSampleRate(), 96000.0f);
  EXPECT_EQ(effect.getBlockSize(), 64);
}

TEST_F(EffectBase, ResumeAsksForEventsOnlyWhenWanted) {
  {
    // Neither a synth nor a receiver of MIDI events, so resume has no reason to call the host. The
    // empty list also shows that the constructor made no call.
    Effect effect;
    effect.resume();
    EXPECT_TRUE(gCalls.empty());
  }
  {
    Effect effect;
    // Being a synth is enough to ask for events, even though canDo answers 0 here, and it also
    // sets the plug-in category.
    effect.isSynth(true);
    effect.resume();
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].opcode, 6);
    EXPECT_EQ(gCalls[0].value, 1);
    EXPECT_EQ(dispatch(effect.getAeffect(), qxmOpGetPlugCategory), kPlugCategSynth);
  }
  // SetUp runs once for the whole test, so the calls of the previous block are cleared by hand.
  gCalls.clear();
  {
    Effect effect;
    effect.midi = true;
    // Switching the mains on with value 1 reaches resume through the record and leads to the same
    // request.
    dispatch(effect.getAeffect(), qxmOpMainsChanged, 0, 1);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].opcode, 6);
  }
}

TEST_F(EffectBase, HostWrappersReadTheAnswers) {
  Effect effect;
  gAnswer = 0;
  // A host that answers 0 has no version to give, and the wrapper reports 1 instead.
  EXPECT_EQ(effect.getMasterVersion(), 1);
  // The answer is inverted: 0 from the host means connected. Inputs and outputs share opcode 4 and
  // differ in the value, 0 for an input and 1 for an output.
  EXPECT_TRUE(effect.isInputConnected(3));
  EXPECT_EQ(gCalls.back().opcode, 4);
  EXPECT_EQ(gCalls.back().index, 3);
  EXPECT_EQ(gCalls.back().value, 0);
  EXPECT_TRUE(effect.isOutputConnected(1));
  EXPECT_EQ(gCalls.back().value, 1);
  gAnswer = 1;
  EXPECT_FALSE(effect.isInputConnected(0));
  gAnswer = 2400;
  EXPECT_EQ(effect.getMasterVersion(), 2400);
  gAnswer = 48000;
  EXPECT_EQ(effect.updateSampleRate(), 48000.0);
  gAnswer = -5;
  EXPECT_EQ(effect.updateBlockSize(), 1024); // a non-positive answer keeps the block size
  gCalls.clear();
  effect.setParameterAutomated(1, 0.25f);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].opcode, 0);
  EXPECT_EQ(gCalls[0].index, 1);
  EXPECT_EQ(gCalls[0].opt, 0.25f);
}

TEST_F(EffectBase, WrappersWithoutCallbackAnswerNeutralValues) {
  // Without a callback each wrapper has to return a fixed value. Pins count as connected, as with
  // a host that answers 0, and the sample rate stays at its default.
  Effect effect(nullptr);
  EXPECT_EQ(effect.getMasterVersion(), 1);
  EXPECT_EQ(effect.getCurrentUniqueId(), 0);
  EXPECT_TRUE(effect.isInputConnected(0));
  EXPECT_TRUE(effect.isOutputConnected(0));
  EXPECT_FALSE(effect.ioChanged());
  EXPECT_EQ(effect.getTimeInfo(0), nullptr);
  EXPECT_FALSE(effect.sizeWindow(10, 10));
  EXPECT_EQ(effect.canHostDo(const_cast<char*>("sizeWindow")), 0);
  EXPECT_EQ(effect.updateSampleRate(), 44100.0);
  effect.setParameterAutomated(0, 1.0f); // sends nothing, does not crash
}

TEST_F(EffectBase, FileSelectorWithNullRecordSendsNothing) {
  Effect effect;
  // A host that says yes: a wrapper that called it would have an answer of 1 to pass on, so false
  // points to the null check.
  gAnswer = 1;
  EXPECT_FALSE(effect.openFileSelector(nullptr));
  EXPECT_FALSE(effect.closeFileSelector(nullptr));
  EXPECT_FALSE(effect.getChunkFile(nullptr));
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(EffectBase, NeighbourPlugsAlwaysSendZeroPin) {
  Effect effect;
  // The arguments 5 and 7 must not reach the host; the checks find 0 in the index of the first
  // call and in the value of the second.
  effect.getPreviousPlug(5);
  effect.getNextPlug(7);
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].opcode, 20);
  EXPECT_EQ(gCalls[0].index, 0);
  EXPECT_EQ(gCalls[1].opcode, 21);
  EXPECT_EQ(gCalls[1].value, 0);
}

TEST_F(EffectBase, SpeakerArrangements) {
  Effect effect;
  QxmSpeakerArrangement* from = nullptr;
  // A count of 0 is valid and still gives a block with its header, whose type can be set and
  // copied.
  ASSERT_TRUE(effect.allocateArrangement(&from, 0));
  from->type = 7;
  QxmSpeakerArrangement* to = nullptr;
  ASSERT_TRUE(effect.matchArrangement(&to, from));
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(to->type, 7);
  EXPECT_EQ(to->numChannels, 0);
  EXPECT_FALSE(effect.matchArrangement(&to, nullptr));

  QxmSpeakerArrangement* two = nullptr;
  ASSERT_TRUE(effect.allocateArrangement(&two, 2));
  two->speakers[1].azimuth = 0.5f;
  // Fills all 64 bytes of the name. The copy has to end the text itself, which leaves 63
  // characters and the terminator.
  std::memset(two->speakers[1].name, 'x', sizeof(two->speakers[1].name)); // no terminator
  two->speakers[1].type = 3;
  // The slot still holds the arrangement from the first match, so this also covers matching into a
  // slot that is in use.
  ASSERT_TRUE(effect.matchArrangement(&to, two));
  EXPECT_EQ(to->numChannels, 2);
  EXPECT_EQ(to->speakers[1].azimuth, 0.5f);
  EXPECT_EQ(std::strlen(to->speakers[1].name), 63u);
  EXPECT_EQ(to->speakers[1].type, 3);
  // Nobody set the first speaker, so its 0 shows that a new arrangement starts out cleared.
  EXPECT_EQ(to->speakers[0].type, 0);
  EXPECT_FALSE(effect.copySpeaker(nullptr, &two->speakers[0]));

  EXPECT_TRUE(effect.deallocateArrangement(&from));
  EXPECT_EQ(from, nullptr);
  effect.deallocateArrangement(&to);
  effect.deallocateArrangement(&two);
  // A negative count is refused and the slot stays null, as the deallocation before left it.
  EXPECT_FALSE(effect.allocateArrangement(&two, -1));
  EXPECT_EQ(two, nullptr);
  EXPECT_FALSE(effect.allocateArrangement(nullptr, 2));
}

// Counts whose block of 8 + 112 n bytes does not fit a size_t are refused; in a 32-bit
// build 38,347,923 channels once wrapped to an 88-byte block.
TEST_F(EffectBase, ArrangementSizesThatDoNotFitAreRefused) {
  Effect effect;
  QxmSpeakerArrangement* slot = nullptr;
  // For 32 bits this is (4294967295 - 8) / 112 = 38347922, so 38347923 is the first count that
  // does not fit. For 64 bits the cap is INT32_MAX, and the loop skips both counts.
  const int32_t largest = static_cast<int32_t>(std::min<uint64_t>((SIZE_MAX - 8) / 112, INT32_MAX));
  for (int32_t n : {38347923, INT32_MAX}) {
    SCOPED_TRACE(n);
    if (static_cast<uint64_t>(n) <= static_cast<uint64_t>(largest))
      continue; // fits this build's address space; not allocated here
    EXPECT_FALSE(effect.allocateArrangement(&slot, n));
    EXPECT_EQ(slot, nullptr);
  }
  if (sizeof(size_t) == 4) {
    EXPECT_EQ(largest, 38347922);
  }
}

TEST_F(EffectBase, ExtendedDefaults) {
  Effect effect;
  AEffect* r = effect.getAeffect();
  EXPECT_EQ(dispatch(r, qxmOpCanBeAutomated, 0), 1);
  EXPECT_EQ(dispatch(r, qxmOpGetCurrentMidiProgram), -1);
  // The default handler returns the value it was given.
  EXPECT_EQ(dispatch(r, qxmOpSetTotalSampleToProcess, 0, 1234), 1234);
  EXPECT_EQ(dispatch(r, qxmOpCanDo, 0, 0, const_cast<char*>("bypass")), 0);
  EXPECT_EQ(dispatch(r, qxmOpGetPlugCategory), 0);
  // Numbers without a handler, above and below the opcodes, are answered with 0.
  EXPECT_EQ(dispatch(r, 80), 0);
  EXPECT_EQ(dispatch(r, -3), 0);
  // Both pointers start as 1, not null, so the nulls below prove that the opcode wrote to them.
  // One address travels as an integer in the value, the other in the pointer argument.
  QxmSpeakerArrangement* in = reinterpret_cast<QxmSpeakerArrangement*>(1);
  QxmSpeakerArrangement* out = reinterpret_cast<QxmSpeakerArrangement*>(1);
  EXPECT_EQ(dispatch(r, qxmOpGetSpeakerArrangement, 0, reinterpret_cast<intptr>(&in), &out), 0);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(out, nullptr);
}

// ---- text helpers -------------------------------------------------------------------

std::string f2s(float v, int32 len = 8) {
  Effect effect;
  char text[32];
  // With the buffer filled with 'z', characters the helper failed to terminate would show up in
  // the result.
  std::memset(text, 'z', sizeof(text));
  effect.float2string(v, text, len);
  return text;
}

TEST(TextHelpers, Float2String) {
  struct Case {
    const char* name;
    float value;
    const char* text;
  };
  // Eight characters are available, counting sign and point. Decimals are cut, not rounded:
  // 12345.678 gives 12345.67. If sign, integer digits and point need more than eight, the text is
  // Huge!, as for -9999999, which would take nine.
  const Case cases[] = {
      {"zero", 0.0f, "0.000000"},
      {"one and a half", 1.5f, "1.500000"},
      {"negative", -1.5f, "-1.50000"},
      {"five digits", 12345.678f, "12345.67"},
      {"seven digits end in the point", 1234567.0f, "1234567."},
      {"hundred million", 100000000.0f, "Huge!"},
      {"minus ten million", -10000000.0f, "Huge!"},
      // The integer part is never cut: these read "2345678." and "-999999." unmended.
      {"eight digits", 12345678.0f, "Huge!"},
      {"minus seven nines", -9999999.0f, "Huge!"},
      {"six digits negative", -999999.0f, "-999999."},
      {"seven nines", 9999999.0f, "9999999."},
      {"small", 0.001f, "0.001000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f2s(c.value), c.text);
  }
}

TEST(TextHelpers, Float2StringHonoursTheLengthLimit) {
  // A shorter limit simply cuts the finished text, here even inside the integer part or the word
  // Huge!.
  EXPECT_EQ(f2s(1.5f, 3), "1.5");
  EXPECT_EQ(f2s(12345.0f, 2), "12");
  EXPECT_EQ(f2s(100000000.0f, 3), "Hug");
}

TEST(TextHelpers, Int2StringAndDecibelsAndUnits) {
  Effect effect;
  char text[32];
  struct Case {
    const char* name;
    int32 value;
    const char* text;
  };
  // The limit passed below is 16, yet nine digits still give Huge!: eight digits are the most that
  // is written, whatever the room.
  const Case cases[] = {
      {"zero", 0, "0"},
      {"negative", -42, "-42"},
      {"hundred million", 100000000, "Huge!"},
      {"eight digits", 99999999, "99999999"},
      {"one", 1, "1"},
      {"tens", 1000, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    effect.int2string(c.value, text, 16);
    EXPECT_STREQ(text, c.text);
  }
  // Decibels are 20 * log10 of the value, so 1 gives 0 and 10 gives 20. Zero and negative values
  // have no logarithm and read as -oo.
  effect.dB2string(1.0f, text, 8);
  EXPECT_STREQ(text, "0.000000");
  effect.dB2string(0.0f, text, 8);
  EXPECT_STREQ(text, "-oo");
  effect.dB2string(-1.0f, text, 8);
  EXPECT_STREQ(text, "-oo");
  effect.dB2string(10.0f, text, 8);
  EXPECT_STREQ(text, "20.00000");
  // A period of 0 samples gives 0 and not a division by zero. At the default rate of 44100, 441
  // samples are 44100 / 441 = 100 Hz, and 44100 samples are 1000 ms.
  effect.Hz2string(0.0f, text, 8);
  EXPECT_STREQ(text, "0.000000");
  effect.Hz2string(441.0f, text, 8);
  EXPECT_STREQ(text, "100.0000");
  effect.ms2string(44100.0f, text, 8);
  EXPECT_STREQ(text, "1000.000");
}

} // namespace

// An effect that runs out of memory in an opcode: the host sees 0, never an exception, and
// closing still destroys the effect.
class HungryEffect : public Effect {
public:
  void setSampleRate(float) override { throw std::bad_alloc(); }
  void close() override {
    // The base counts the call before the exception leaves, so the record's function must still go
    // on to delete the effect.
    Effect::close();
    throw std::bad_alloc();
  }
};

TEST_F(EffectBase, OutOfMemoryInAnOpcodeAnswersZero) {
  HungryEffect* effect = new HungryEffect;
  AEffect* r = effect->getAeffect();
  // Neither 0 nor 1, so both expected answers must really have been returned.
  intptr answer = -1;
  EXPECT_NO_THROW(answer = dispatch(r, qxmOpSetSampleRate, 0, 0, nullptr, 96000.0f));
  EXPECT_EQ(answer, 0);
  EXPECT_NO_THROW(answer = dispatch(r, qxmOpClose));
  // Closing reports 1 even though close threw, and the effect is gone afterwards.
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(gDestroyed, 1);
}

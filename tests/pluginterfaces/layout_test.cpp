/*
 * Pins the binary layout of the interface records and the fixed numbers and texts that host and
 * plug-in share. The expected values are written out as literals, with one column of offsets for
 * each pointer size, so a change in the headers cannot move both sides of a comparison. Two
 * functions compiled as C supply the record size and the magic number, which shows that both
 * languages see the same interface.
 */
#include "qxmeffectx.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

extern "C" size_t qxmRecordSizeFromC(void);
extern "C" int32_t qxmMagicFromC(void);

namespace {

// The first offset is what the compiler gives; the other two are the expected values, of which the
// test uses one.
struct FieldCase {
  const char* name;
  size_t offset;
  size_t offset32;
  size_t offset64;
};

// This has to be a macro: offsetof needs the member's name itself, and #f turns the same name into
// the text shown on a failure.
#define FIELD(f, o32, o64) \
  { #f, offsetof(AEffect, f), o32, o64 }

// The record's field offsets in the 32-bit and 64-bit builds.
const FieldCase kFields[] = {
    FIELD(magic, 0, 0),
    FIELD(dispatcher, 4, 8),
    FIELD(process, 8, 16),
    FIELD(setParameter, 12, 24),
    FIELD(getParameter, 16, 32),
    FIELD(numPrograms, 20, 40),
    FIELD(numParams, 24, 44),
    FIELD(numInputs, 28, 48),
    FIELD(numOutputs, 32, 52),
    FIELD(flags, 36, 56),
    FIELD(reserved1, 40, 64),
    FIELD(reserved2, 44, 72),
    FIELD(initialDelay, 48, 80),
    FIELD(realtimeQualities, 52, 84),
    FIELD(offlineQualities, 56, 88),
    FIELD(ioRatio, 60, 92),
    FIELD(object, 64, 96),
    FIELD(user, 68, 104),
    FIELD(uniqueID, 72, 112),
    FIELD(version, 76, 116),
    FIELD(processReplacing, 80, 120),
    FIELD(processDoubleReplacing, 84, 128),
    FIELD(future, 88, 136),
};

// Chooses the expected column. Offsets differ because pointers and intptr members grow from 4 to 8
// bytes and must then start at multiples of 8.
constexpr bool k64 = sizeof(void*) == 8;

TEST(RecordLayout, FieldOffsetsMatchTheTable) {
  for (const FieldCase& c : kFields) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.offset, k64 ? c.offset64 : c.offset32);
  }
}

TEST(RecordLayout, RecordSize) {
  EXPECT_EQ(sizeof(AEffect), k64 ? 192u : 144u);
  EXPECT_EQ(qxmRecordSizeFromC(), sizeof(AEffect));
  EXPECT_EQ(sizeof(intptr), sizeof(void*));
}

TEST(RecordLayout, SmallRecords) {
  // Four 16-bit values in the order top, left, bottom, right; swapping two of them would keep the
  // size, so the offsets are checked as well.
  EXPECT_EQ(sizeof(ERect), 8u);
  EXPECT_EQ(offsetof(ERect, top), 0u);
  EXPECT_EQ(offsetof(ERect, left), 2u);
  EXPECT_EQ(offsetof(ERect, bottom), 4u);
  EXPECT_EQ(offsetof(ERect, right), 6u);
  EXPECT_EQ(sizeof(QxmKeyCode), 8u);
  EXPECT_EQ(offsetof(QxmKeyCode, virtualKey), 4u);
  EXPECT_EQ(offsetof(QxmKeyCode, modifiers), 5u);
  EXPECT_EQ(sizeof(QxmSpeakerProperties), 112u);
  // The name has 64 bytes, from 16 to 80, and 28 bytes follow from future at 84 to the end at 112.
  EXPECT_EQ(offsetof(QxmSpeakerProperties, name), 16u);
  EXPECT_EQ(offsetof(QxmSpeakerProperties, type), 80u);
  EXPECT_EQ(offsetof(QxmSpeakerProperties, future), 84u);
  EXPECT_EQ(offsetof(QxmSpeakerArrangement, numChannels), 4u);
  EXPECT_EQ(offsetof(QxmSpeakerArrangement, speakers), 8u);
}

TEST(FourCharacterConstants, FirstCharacterIsMostSignificant) {
  EXPECT_EQ(kQxmEffectMagic, qxmMagicFromC());
  // The first letter fills the top byte: 'N' is 0x4E, 'v' 0x76, 'E' 0x45 and 'f' 0x66.
  EXPECT_EQ(static_cast<uint32_t>(kQxmIdentify), 0x4E764566u);
  EXPECT_EQ(static_cast<uint32_t>(kQxmDefaultUniqueId), 0x4E6F4566u);
  // Little-endian memory reads the constant backwards.
  int32_t magic = kQxmEffectMagic;
  unsigned char bytes[4];
  std::memcpy(bytes, &magic, 4);
  EXPECT_EQ(bytes[0], 'P');
  EXPECT_EQ(bytes[3], 'Q');
}

TEST(InterfaceNumbers, OpcodesAndCategories) {
  struct Case {
    const char* name;
    int actual;
    int expected;
  };
  // Host and plug-in are built separately and agree only through these numbers, so a shifted value
  // would make one side run a different operation.
  const Case cases[] = {
      {"getChunk", qxmOpGetChunk, 23},
      {"setChunk", qxmOpSetChunk, 24},
      {"processEvents", qxmOpProcessEvents, 25},
      {"getPlugCategory", qxmOpGetPlugCategory, 35},
      {"setBlockSizeAndSampleRate", qxmOpSetBlockSizeAndSampleRate, 43},
      {"canDo", qxmOpCanDo, 51},
      {"keysRequired", qxmOpKeysRequired, 57},
      {"getQxmVersion", qxmOpGetQxmVersion, 58},
      {"editKeyDown", qxmOpEditKeyDown, 59},
      {"setKnobMode", qxmOpSetEditKnobMode, 61},
      {"getSpeakerArrangement", qxmOpGetSpeakerArrangement, 69},
      {"setProcessPrecision", qxmOpSetProcessPrecision, 77},
      {"midiOutputChannels", qxmOpGetNumMidiOutputChannels, 79},
      {"host canDo", qxmHostCanDo, 37},
      {"host inputSpeakerArrangement", qxmHostGetInputSpeakerArrangement, 49},
      {"category generator", kPlugCategGenerator, 11},
      {"version", kQxmVersion, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(InterfaceTexts, CapabilityListsAndCategoryNames) {
  const char* host[] = QXM_HOST_CAN_DOS;
  const char* plug[] = QXM_PLUG_CAN_DOS;
  const char* categories[] = QXM_PLUG_CATEGORY_NAMES;
  // The counts are asserted first because the checks below index up to the last entry of both
  // lists.
  ASSERT_EQ(sizeof(host) / sizeof(host[0]), 14u);
  ASSERT_EQ(sizeof(plug) / sizeof(plug[0]), 8u);
  EXPECT_STREQ(host[0], "sendQxmEvents");
  EXPECT_STREQ(host[7], "sizeWindow");
  EXPECT_STREQ(host[13], "sendQxmMidiEventFlagIsRealtime");
  EXPECT_STREQ(plug[4], "receiveQxmTimeInfo");
  EXPECT_STREQ(plug[7], "bypass");
  // The category constants serve as indexes here, so the names must stay in the order of the
  // constants.
  EXPECT_STREQ(categories[kPlugSurroundFx], "PlugSurroundFx");
  EXPECT_STREQ(categories[kPlugCategGenerator], "PlugCategGenerator");
}

} // namespace

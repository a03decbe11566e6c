/*
 * Checks 16-byte identifiers in their word, byte, text and stream forms, then the length limit of
 * an exception's message and the ownership rules of a tagged value. Most expected bytes and texts
 * are literals, so a conversion that is wrong in both directions still fails. The layout test asks
 * coretest::uidBytesInWindowsOrder() which byte row applies, while the text tests use one literal
 * for both layouts. Tests of rejected text start from a known identifier and compare it
 * afterwards, because a failed read must leave its target as it was.
 */
#include "CmUID.h"
#include "CorePlatform.h"
#include "FArchive.h"
#include "FException.h"
#include "FMemoryStream.h"
#include "FTaggedValue.h"
#include "FUID.h"
#include "FUnknown.h"
#include "IAttributes.h"
#include "IBStream.h"
#include "IPath.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// The 40 characters leave room for 32 digits and the terminating zero. The return builds the
// string from the buffer before the buffer goes out of scope.
std::string text(const FUID& id) {
  char buffer[40];
  id.toString(buffer);
  return buffer;
}
} // namespace

TEST(FUID, WordsRoundTripAndValidity) {
  FUID id(1, 2, 3, 4);
  EXPECT_EQ(id.getLong1(), 1u);
  EXPECT_EQ(id.getLong2(), 2u);
  EXPECT_EQ(id.getLong3(), 3u);
  EXPECT_EQ(id.getLong4(), 4u);
  // A default-constructed identifier counts as invalid; generate() has to turn the same kind of
  // object into a valid one below.
  EXPECT_FALSE(FUID().isValid());
  FUID g;
  EXPECT_TRUE(g.generate());
  EXPECT_TRUE(g.isValid());
  FUID h;
  EXPECT_TRUE(h.generate());
  EXPECT_NE(g, h);
}

TEST(FUID, UnknownIdTextIsTheSameInEveryBuild) {
  EXPECT_EQ(text(IID_FUnknown), "0000000000000000C000000000000046");
  // Only the first two words are stored differently by the two layouts, and both are zero here, so
  // one byte array serves every build.
  const uint8 expected[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  EXPECT_EQ(std::memcmp(IID_FUnknown.data(), expected, 16), 0);
}

// Identifier globals of the tree against the byte layouts, written out by hand from their
// four words. Windows: word 1 and each half of word 2 least significant byte first, words 3
// and 4 most significant byte first (a COM GUID). Mac: every word most significant byte
// first, in order. Both builds give the four words back and match raw bytes of their layout.
TEST(FUID, IdentifierBytesFollowTheBuildsLayout) {
  // Each row carries both byte layouts although a run compares only one of them, so the same table
  // works unchanged on either build.
  struct Case {
    const char* name;
    const FUID* id;
    uint32 words[4];
    uint8 windows[16];
    uint8 mac[16];
  };
  const Case cases[] = {
      {"FUnknown",
       &IID_FUnknown,
       {0x00000000, 0x00000000, 0xC0000000, 0x00000046},
       {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46},
       {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
      {"IBStream",
       &IID_IBStream,
       {0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B},
       {0xA2, 0x6E, 0xBF, 0xC3, 0x99, 0x30, 0x52, 0x47, 0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E,
        0x9B},
       {0xC3, 0xBF, 0x6E, 0xA2, 0x30, 0x99, 0x47, 0x52, 0x9B, 0x6B, 0xF9, 0x90, 0x1E, 0xE3, 0x3E,
        0x9B}},
      {"IPath",
       &IID_IPath,
       {0xA1C994FE, 0x749E4BFD, 0xAE8F5A05, 0x5AFE8B5E},
       {0xFE, 0x94, 0xC9, 0xA1, 0x9E, 0x74, 0xFD, 0x4B, 0xAE, 0x8F, 0x5A, 0x05, 0x5A, 0xFE, 0x8B,
        0x5E},
       {0xA1, 0xC9, 0x94, 0xFE, 0x74, 0x9E, 0x4B, 0xFD, 0xAE, 0x8F, 0x5A, 0x05, 0x5A, 0xFE, 0x8B,
        0x5E}},
      {"IAttributes",
       &IID_IAttributes,
       {0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58},
       {0xF9, 0x32, 0x1E, 0xFA, 0x6D, 0xCA, 0xF5, 0x46, 0xA9, 0x82, 0xF9, 0x56, 0xB1, 0x19, 0x1B,
        0x58},
       {0xFA, 0x1E, 0x32, 0xF9, 0xCA, 0x6D, 0x46, 0xF5, 0xA9, 0x82, 0xF9, 0x56, 0xB1, 0x19, 0x1B,
        0x58}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For IBStream, word 1 is 0xC3BF6EA2: the Windows row starts A2 6E BF C3, the Mac row C3 BF 6E
    // A2. Word 2, 0x30994752, is swapped within its halves and gives 99 30 52 47 or 30 99 47 52.
    const uint8* expected = coretest::uidBytesInWindowsOrder() ? c.windows : c.mac;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.id->data()[i], expected[i]) << "byte " << i;
    EXPECT_EQ(c.id->getLong1(), c.words[0]);
    EXPECT_EQ(c.id->getLong2(), c.words[1]);
    EXPECT_EQ(c.id->getLong3(), c.words[2]);
    EXPECT_EQ(c.id->getLong4(), c.words[3]);
    // Goes the other way from the getters: the same four words must rebuild the bytes that were
    // just compared.
    const FUID fromWords(c.words[0], c.words[1], c.words[2], c.words[3]);
    EXPECT_EQ(fromWords, *c.id);
    TUID raw;
    // Raw bytes come in the build's own order, so equals() and the constructor must take them as
    // they are, without treating them as four big-endian words.
    std::memcpy(raw, expected, 16);
    EXPECT_TRUE(c.id->equals(raw));
    EXPECT_EQ(FUID(&raw), *c.id);
  }
}

// The published texts of identifier globals (their four words written in order): every
// build writes and reads the same text, whatever its byte layout.
TEST(FUID, TextFormsSpellTheFourWordsOnEveryBuild) {
  struct Case {
    const char* name;
    const FUID* id;
    const char* text;
    const char* registry;
  };
  // The registry form splits word 2 into two groups and puts a dash after the first half of word
  // 3; the rest runs on into word 4. For IBStream that gives C3BF6EA2, 3099, 4752, 9B6B and
  // F9901EE33E9B.
  const Case cases[] = {
      {"FUnknown", &IID_FUnknown, "0000000000000000C000000000000046",
       "{00000000-0000-0000-C000-000000000046}"},
      {"IBStream", &IID_IBStream, "C3BF6EA2309947529B6BF9901EE33E9B",
       "{C3BF6EA2-3099-4752-9B6B-F9901EE33E9B}"},
      {"IAttributes", &IID_IAttributes, "FA1E32F9CA6D46F5A982F956B1191B58",
       "{FA1E32F9-CA6D-46F5-A982-F956B1191B58}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(*c.id), c.text);
    char registry[40];
    c.id->toRegistryString(registry);
    EXPECT_STREQ(registry, c.registry);
    FUID read, readRegistry;
    // ASSERT stops here on a failed read, since comparing an identifier that was not filled would
    // only add a misleading second failure.
    ASSERT_TRUE(read.fromString(c.text));
    EXPECT_EQ(read, *c.id);
    ASSERT_TRUE(readRegistry.fromRegistryString(c.registry));
    EXPECT_EQ(readRegistry, *c.id);
  }
  // Lower-case digits read as well.
  FUID lower;
  ASSERT_TRUE(lower.fromString("c3bf6ea2309947529b6bf9901ee33e9b"));
  EXPECT_EQ(lower, IID_IBStream);
}

TEST(FUID, FromStringRoundTripAndLengthChecks) {
  FUID id(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  FUID back;
  ASSERT_TRUE(back.fromString(text(id).c_str()));
  EXPECT_EQ(back, id);
  struct Case {
    const char* name;
    const char* text;
  };
  // The two lengths lie one on each side of the required 32 digits, and their characters are all
  // valid digits, so only the length can cause the refusal.
  const Case bad[] = {{"31 characters", "0000000100000002000000030000000"},
                      {"33 characters", "000000010000000200000003000000040"},
                      {"null", nullptr},
                      {"empty", ""}};
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    FUID unchanged(id);
    EXPECT_FALSE(unchanged.fromString(c.text));
    EXPECT_EQ(unchanged, id);
  }
}

TEST(FUID, RegistryFormRoundTrip) {
  FUID id(0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829);
  char buffer[40];
  id.toRegistryString(buffer);
  // 32 digits, four dashes and two braces make 38 characters, which puts the closing brace at
  // index 37.
  EXPECT_EQ(std::strlen(buffer), 38u);
  EXPECT_EQ(buffer[0], '{');
  EXPECT_EQ(buffer[37], '}');
  FUID back;
  ASSERT_TRUE(back.fromRegistryString(buffer));
  EXPECT_EQ(back, id);
  struct Bad {
    const char* name;
    const char* text;
  };
  // Apart from the short text and the null, the rows keep the full 38 characters, so a length
  // check alone would let them through. The Z comes near the end, after 30 good digits: a reader
  // that stored digits as it went would already have changed the target.
  const Bad bad[] = {{"too short", "{0000}"},
                     {"no braces", "xC3BF6EA2-3099-4752-9B6B-F9901EE33E9By"},
                     {"dash missing", "{C3BF6EA2-3099-4752x9B6B-F9901EE33E9B}"},
                     {"not a digit", "{C3BF6EA2-3099-4752-9B6B-F9901EE33EZB}"},
                     {"null", nullptr}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    FUID unchanged(id);
    EXPECT_FALSE(unchanged.fromRegistryString(b.text));
    EXPECT_EQ(unchanged, id);
  }
}

TEST(FUID, PrintForms) {
  FUID id(1, 2, 3, 4);
  struct Case {
    int32 form;
    const char* expected;
  };
  // Words are padded to eight hexadecimal digits, so 1 prints as 0x00000001. The longest text,
  // that of form 9, has 77 characters and fits the 128 of the buffer.
  const Case cases[] = {
      {0, "INLINE_UID (0x00000001, 0x00000002, 0x00000003, 0x00000004)"},
      {1, "DECLARE_UID (0x00000001, 0x00000002, 0x00000003, 0x00000004)"},
      {2, "FUID (0x00000001, 0x00000002, 0x00000003, 0x00000004)"},
      {9, "DECLARE_CLASS_IID (Interface, 0x00000001, 0x00000002, 0x00000003, 0x00000004)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    char buffer[128];
    id.print(buffer, c.form);
    EXPECT_STREQ(buffer, c.expected);
  }
  // The first character goes into the highest byte: N is 0x4E, o 0x6F, E 0x45 and f 0x66.
  EXPECT_EQ(MakeFourCC("NoEf"), 0x4E6F4566u);
}

TEST(CmUID, HexForms) {
  struct Case {
    const char* name;
    const char* text;
    uint8 byte0;
  };
  const Case cases[] = {
      {"zero then lower-case a", "0a", 0x0A},      {"zero then upper-case A", "0A", 0x0A},
      {"lower-case a then zero", "a0", 0xA0},      {"upper-case A then zero", "A0", 0xA0},
      {"other characters count as 0", "zz", 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from all ones makes a written zero visible. Unlike FUID::fromString, fromHex
    // accepts a text of one pair and characters that are not digits, and still returns true.
    CmUID u(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_TRUE(u.fromHex(c.text));
    EXPECT_EQ(u.getUID().data()[0], c.byte0);
    EXPECT_EQ(u.getUID().data()[1], 0xFF); // bytes beyond the pairs read keep their value
  }
  const uint8 bytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                           0,    1,    2,    3,    4,    5,    6,    0xFF};
  // toHex follows the bytes in memory order, so this text is the same on every build. The
  // word-based text of FUID would start with 67452301 for these bytes in the Windows layout.
  CmUID u(bytes);
  EXPECT_STREQ(u.toHex().text(), "0123456789ABCDEF00010203040506FF");
}

TEST(CmUID, ShortText) {
  CmUID zero;
  // 128 bits in groups of five give 25 full characters and one with the three bits left over.
  EXPECT_STREQ(zero.toShortText().text(), "00000000000000000000000000");
  // The first byte's five lowest bits make the first character, least significant first.
  uint8 bytes[16] = {0x1F};
  // 0x1F is 31; with 0 to 9 followed by A for 10, value 31 is V.
  EXPECT_EQ(CmUID(bytes).toShortText().text()[0], 'V');
  // 0x20 sets only bit 5, the lowest bit of the second group, so the first character is 0 and the
  // second is 1.
  bytes[0] = 0x20;
  FString t = CmUID(bytes).toShortText();
  EXPECT_EQ(t.text()[0], '0');
  EXPECT_EQ(t.text()[1], '1');
  // The 26th character holds the last three bits.
  uint8 last[16] = {};
  // 0xE0 sets bits 5 to 7 of the last byte, which are bits 125 to 127 of the whole, giving 7.
  last[15] = 0xE0;
  EXPECT_EQ(CmUID(last).toShortText().text()[25], '7');

  FUID g;
  ASSERT_TRUE(g.generate());
  TUID raw;
  g.toTUID(raw);
  CmUID original(raw), back;
  EXPECT_TRUE(back.fromShortText(original.toShortText().text()));
  EXPECT_TRUE(back.isEqual(&original));
}

TEST(CmUID, StreamRoundTrip) {
  FUID g;
  ASSERT_TRUE(g.generate());
  TUID raw;
  g.toTUID(raw);
  CmUID original(raw), back;
  FMemoryStream stream;
  FArchive archive(&stream);
  ASSERT_TRUE(original.writeTo(archive));
  EXPECT_EQ(stream.getSize(), 4 + 33); // a counted string of 32 digits
  // Writing left the stream position at the end, so reading back needs a rewind first.
  stream.rewind();
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_TRUE(back.isEqual(&original));
  // The caller owns the reference that clone() returns and has to give it back with release().
  CmObject* copy = original.clone();
  EXPECT_TRUE(copy->isEqual(&original));
  copy->release();
  EXPECT_FALSE(original.isEqual(nullptr));
}

TEST(FException, MessageIsCutTo254Characters) {
  std::string big(300, 'm');
  FException e(7, big.c_str());
  EXPECT_EQ(e.getCode(), 7);
  EXPECT_EQ(std::strlen(e.getMessage()), 254u);
  FException none(1, nullptr);
  EXPECT_STREQ(none.getMessage(), "");
}

TEST(FTaggedValue, CopiesOwnTheirTextAndReferences) {
  static_assert(sizeof(FTaggedValue) == 16, "the typed value is 16 bytes");
  char text[] = "hello";
  FTaggedValue a;
  a.setText(text);
  FTaggedValue b(a);
  // The copy has storage of its own, marked by kOwned, so it does not depend on the local array.
  EXPECT_EQ(b.getType(), FTaggedValue::kText | FTaggedValue::kOwned);
  EXPECT_NE(b.getText(), text);
  FTaggedValue c(b);
  // Clearing b while c is still in use would expose a buffer shared between the two copies.
  b.clear();
  EXPECT_EQ(b.getType(), 0);
  EXPECT_STREQ(c.getText(), "hello");

  CmObject* o = new CmObject;
  FTaggedValue i;
  i.setInterface(o);
  {
    FTaggedValue j;
    j = i;
    // One reference belongs to the creator and one to j. setInterface took none for i; assigning i
    // to j is what added the second.
    EXPECT_EQ(o->getRefCount(), 2);
  }
  // Leaving the block destroyed j, which gave its reference back.
  EXPECT_EQ(o->getRefCount(), 1);
  o->release();

  FTaggedValue n;
  n.setInt(-5);
  FTaggedValue m(n);
  EXPECT_EQ(m.getInt(), -5);
  // An integer copy carries no kOwned flag, as there is nothing to free.
  EXPECT_EQ(m.getType(), FTaggedValue::kInteger);
}

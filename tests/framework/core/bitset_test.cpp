/*
 * Checks a growing set of bits, its stream format and the ID allocator built on it. The bit set is
 * driven first by hand-picked edge cases and then by random operations mirrored in a plain vector
 * of bools, with the searches and counts compared after each step. Stream tests damage a valid
 * recording and require that a failed read leaves the target as it was. The allocator tests rely
 * on the lowest clear bit being the next ID handed out.
 */
#include "CmBitSet.h"
#include "FArchive.h"
#include "FClassRegistry.h"
#include "FIDSet.h"
#include "FMemoryStream.h"
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

TEST(CmBitSet, BoundsAndGrowth) {
  CmBitSet bits;
  // The searches answer -2 when there is nothing to search or no bit is set, while firstClear()
  // answers -1 when each bit is set.
  EXPECT_EQ(bits.firstClear(), -2);
  EXPECT_EQ(bits.firstSet(), -2);
  EXPECT_TRUE(bits.isEmpty());
  bits.set(100);
  // The size is the highest index plus one. 101 bits need four words of 32, as three hold only 96.
  EXPECT_EQ(bits.size(), 101);
  EXPECT_EQ(bits.wordCount(), 4);
  EXPECT_TRUE(bits.test(100));
  EXPECT_FALSE(bits.test(-1));
  EXPECT_FALSE(bits.test(101));
  bits.set(-5);
  bits.toggle(-5);
  EXPECT_EQ(bits.size(), 101) << "negative numbers are ignored";
  CmBitSet ten(10);
  EXPECT_EQ(ten.firstSet(), -2);
  EXPECT_EQ(ten.firstClear(), 0);
  CmBitSet forty(40);
  forty.setAll();
  EXPECT_EQ(forty.countSet(-1), 40);
  EXPECT_FALSE(forty.isEmpty());
  EXPECT_EQ(forty.firstClear(), -1);
  EXPECT_EQ(forty.lastSet(), 39);
  // Growing within the last word shows no bits past the old size.
  forty.setSize(50);
  EXPECT_EQ(forty.countSet(-1), 40);
  forty.setSize(35);
  forty.setSize(40);
  EXPECT_EQ(forty.countSet(-1), 35) << "shrinking clears the bits it drops";
}

TEST(CmBitSet, AgainstAPlainBoolVector) {
  // The fixed seed makes a failure repeat with the same steps.
  std::mt19937 rng(3);
  CmBitSet bits;
  std::vector<bool> reference;
  for (int step = 0; step < 4000; ++step) {
    int32 i = static_cast<int32>(rng() % 300);
    unsigned op = rng() % 5;
    // Operations 0 to 2 grow the set up to index i, and that includes clearing a bit. Operation 3
    // resizes, and operation 4 changes nothing.
    if (i >= static_cast<int32>(reference.size()) && op < 3)
      reference.resize(static_cast<size_t>(i) + 1, false);
    if (op == 0) {
      bits.set(i);
      reference[static_cast<size_t>(i)] = true;
    } else if (op == 1) {
      bits.clear(i);
      reference[static_cast<size_t>(i)] = false;
    } else if (op == 2) {
      bits.toggle(i);
      reference[static_cast<size_t>(i)] = !reference[static_cast<size_t>(i)];
    } else if (op == 3) {
      int32 n = static_cast<int32>(rng() % 320);
      bits.setSize(n);
      reference.resize(static_cast<size_t>(n), false);
    }
    ASSERT_EQ(bits.size(), static_cast<int32>(reference.size()));
    // Start values are the answers expected when the loop finds nothing. Only an empty set has -2
    // for the first clear bit.
    int32 first = -2, last = -2, firstClear = reference.empty() ? -2 : -1, count = 0;
    for (size_t k = 0; k < reference.size(); ++k) {
      if (reference[k]) {
        if (first == -2) first = static_cast<int32>(k);
        last = static_cast<int32>(k);
        ++count;
      } else if (firstClear == -1) {
        firstClear = static_cast<int32>(k);
      }
    }
    ASSERT_EQ(bits.firstSet(), first);
    ASSERT_EQ(bits.lastSet(), last);
    ASSERT_EQ(bits.firstClear(), firstClear);
    ASSERT_EQ(bits.countSet(-1), count);
  }
}

TEST(CmBitSet, StreamRoundTripAndShortStreams) {
  CmBitSet bits(70);
  // Bits 0 and 31 are the two ends of the first word, 32 starts the second, and 69 is the last
  // valid bit.
  for (int32 i : {0, 31, 32, 69}) bits.set(i);
  FMemoryStream stream;
  FArchive archive(&stream);
  ASSERT_TRUE(bits.writeTo(archive));
  EXPECT_EQ(stream.getSize(), 4 + 3 * 4) << "size, then three words";
  uint32 firstWord = 0;
  std::memcpy(&firstWord, stream.getData() + 4, 4);
  // Bit 0 is the lowest and bit 31 the highest, which gives 0x00000001 + 0x80000000.
  EXPECT_EQ(firstWord, 0x80000001u) << "words in the machine's order";
  stream.rewind();
  CmBitSet back;
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_EQ(back.size(), 70);
  EXPECT_EQ(back.countSet(), 4);
  EXPECT_TRUE(back.test(69));

  struct Case {
    const char* name;
    int64 keepBytes;
    int32 sizeField;
  };
  // Regression cases: a size larger than the stream holds must fail, not allocate or
  // succeed with missing words.
  const Case cases[] = {
      {"words cut short", 4 + 8, 70}, {"size only", 4, 70}, {"huge size", 4 + 12, 0x7FFFFFF0},
      {"negative size", 4 + 12, -3},  {"no size", 2, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream cut;
    cut.write(stream.getData(), c.keepBytes);
    // The row with two bytes has to stay short: writing the size field would extend it to four.
    if (c.keepBytes >= 4) {
      cut.seek(0, 0);
      cut.writeInt32(c.sizeField);
    }
    cut.rewind();
    FArchive a(&cut);
    // Given a recognisable state, size 5 with bit 2 set, so that a partial read would show.
    CmBitSet target(5);
    target.set(2);
    EXPECT_FALSE(target.readFrom(a));
    EXPECT_EQ(target.size(), 5) << "unchanged after a failed read";
    EXPECT_TRUE(target.test(2));
  }
}

TEST(FIDSet, HandsOutLowestFreeIdAndGrows) {
  // IDs start at 1 and there is room for 16, so the seventeenth request forces the growth to 32.
  FIDSet ids(1, 16);
  std::vector<int32> got;
  for (int i = 0; i < 17; ++i) got.push_back(ids.allocate());
  for (int i = 0; i < 17; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], i + 1);
  EXPECT_EQ(ids.size(), 32);
  ids.release(5);
  EXPECT_EQ(ids.allocate(), 5);
  ids.release(100000);
  EXPECT_EQ(ids.size(), 32) << "an id never handed out does not grow the set";
  EXPECT_TRUE(ids.isA("FIDSet"));
  EXPECT_TRUE(ids.isTypeOf("CmBitSet"));
  // The allocator has no class record of its own and returns the inherited one, though isA() knows
  // its name.
  EXPECT_EQ(ids.getClass(), &CmBitSet::classRecord);
  CmObject* copy = ids.clone();
  auto* idCopy = dynamic_cast<FIDSet*>(copy);
  ASSERT_NE(idCopy, nullptr);
  // The copy carries over IDs 1 to 17 as taken, so its next one is 18.
  EXPECT_EQ(idCopy->allocate(), 18);
  copy->release();
}

TEST(CmBitSet, RegisteredWithFactory) {
  CmObject* made = FClassRegistry::instance(true)->createObject("CmBitSet");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isA("CmBitSet"));
  made->release();
  // Without a registration the registry cannot find this class by name.
  EXPECT_EQ(FClassRegistry::instance(true)->find("FIDSet"), nullptr);
}

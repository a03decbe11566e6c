/*
 * Checks strings, tokenizers and byte buffers as framework objects: as container members, as hash
 * keys, and as data written to a stream and read back. The stream tests share one pattern: write
 * through an FArchive over an FMemoryStream, rewind, read into another object and compare.
 * Expected hashes come from a separate calculation in this file, and container contents are copied
 * into plain vectors for comparison.
 */
#include "Buffer.h"
#include "CmArray.h"
#include "CmBuffer.h"
#include "CmHashTable.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "CmTokens.h"
#include "FArchive.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Casts each element to CmString without a check, so the container may hold nothing else. The
// iterator comes from newIterator and is deleted here.
std::vector<std::string> texts(const CmContainer& c) {
  std::vector<std::string> out;
  CmIterator* it = c.newIterator();
  while (!it->done()) out.emplace_back(static_cast<CmString*>(it->next())->text());
  delete it;
  return out;
}
// The documented hash (32-bit arithmetic), written out by hand.
int32 referenceStringHash(const char* text, int32 size) {
  // The remainder is taken at every step, so h stays below size and, for the sizes used here, h *
  // 64 plus a byte fits easily in 32 bits. For "ab" and size 1000: 97, then 98 + 64 * 97 = 6306,
  // which leaves 306. A size of 0 would divide by zero.
  uint32 h = 0;
  // Bytes are read as unsigned, so "\xff" counts as 255 even where plain char is signed.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    h = static_cast<uint32>(*p + h * 64u) % static_cast<uint32>(size);
  return static_cast<int32>(h);
}
} // namespace

TEST(CmString, SplitStringDropsEmptyPieces) {
  struct Case {
    const char* name;
    const char* text;
    bool trim;
    std::vector<std::string> expected;
  };
  // ",a,,b ," splits into an empty piece, "a", an empty piece, "b " and an empty piece; the empty
  // ones are dropped. Trimming comes before that decision, which is why " , x ,  " yields "x"
  // alone.
  const Case cases[] = {
      {"trimmed", ",a,,b ,", true, {"a", "b"}},
      {"untrimmed keeps blanks", ",a,,b ,", false, {"a", "b "}},
      {"no separator", "word", false, {"word"}},
      {"only separators", ",,,", true, {}},
      {"blank pieces vanish when trimmed", " , x ,  ", true, {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmLinkedList list;
    EXPECT_EQ(SplitString(c.text, list, ',', c.trim), static_cast<int32>(c.expected.size()));
    // The list must own its pieces, since the caller has no other handle by which to release them.
    EXPECT_EQ(list.getOwnership(), 1);
    EXPECT_EQ(texts(list), c.expected);
  }
}

TEST(CmString, EqualityOrderAndHash) {
  CmString upper("A"), lower("a"), empty;
  // The default case mode is shared by the whole process, so it is saved here and put back below.
  // EXPECT does not leave the test on failure, so the restoring line is still reached.
  uint8 mode = FTypes::String::defaultCaseMode();
  FTypes::String::setDefaultCaseMode(1);
  EXPECT_FALSE(upper.isEqual(static_cast<const CmObject*>(&lower)));
  FTypes::String::setDefaultCaseMode(0); // the default default ignores case
  EXPECT_TRUE(upper.isEqual(static_cast<const CmObject*>(&lower)));
  FTypes::String::setDefaultCaseMode(mode);
  CmObject plain;
  EXPECT_FALSE(upper.isEqual(&plain));
  for (int32 size : {1, 7, 10, 1000, 65536}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(empty.hash(size), 0);
    for (const char* t : {"a", "Hello, world", "\xff\xfe long text with high bytes"})
      EXPECT_EQ(CmString(t).hash(size), referenceStringHash(t, size));
  }
  EXPECT_EQ(CmString("ab").hash(1000), 306) << "(98 + 64 * 97) mod 1000";
  // Texts as keys of a hash table and members of an ordered search.
  CmHashTable table(13);
  // The strings are created with new and released nowhere in this test, so the table, like the
  // array below, has to own them.
  table.setOwnership(1);
  for (const char* t : {"one", "two", "three"}) table.add(new CmString(t));
  CmString probe("two");
  EXPECT_NE(table.find(&probe), nullptr);
  CmArray array;
  array.setOwnership(1);
  for (const char* t : {"pear", "apple", "fig"}) array.insertSorted(new CmString(t));
  EXPECT_EQ(texts(array), (std::vector<std::string>{"apple", "fig", "pear"}));
}

TEST(CmString, StreamRoundTripAndRegistry) {
  FMemoryStream stream;
  FArchive archive(&stream);
  CmString text("round trip");
  ASSERT_TRUE(text.writeTo(archive));
  stream.rewind();
  // The object is made from its class name and holds none of the text, so equality after readFrom
  // shows that the content came from the stream.
  CmObject* made = FClassRegistry::instance(true)->createObject("CmString");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->readFrom(archive));
  EXPECT_TRUE(made->isEqual(&text));
  CmObject* copy = made->clone();
  EXPECT_TRUE(copy->isA("CmString"));
  EXPECT_TRUE(copy->isEqual(&text));
  copy->release();
  made->release();
}

TEST(CmTokens, TokensAndDelimiters) {
  struct Step {
    const char* token;
    char lastDelimiter;
  };
  struct Case {
    const char* name;
    const char* text;
    const char* delimiters;
    std::vector<Step> steps;
  };
  // Before the first call lastDelimiter is '\n', and reaching the end of the text sets it to 0. A
  // text made only of delimiters gives an empty token and leaves '\n' in place until the next
  // call, while an empty text gives 0 at once.
  const Case cases[] = {
      {"blank runs", "a  b", " ", {{"a", ' '}, {"b", 0}, {"", 0}}},
      {"only delimiters", " ,, ", " ,", {{"", '\n'}, {"", 0}}},
      {"mixed set", "k=v;x", "=;", {{"k", '='}, {"v", ';'}, {"x", 0}}},
      {"empty text", "", " ", {{"", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmTokens tokens(c.text);
    EXPECT_EQ(tokens.lastDelimiter(), '\n');
    // The steps share one tokenizer, because each call to next continues where the previous one
    // stopped.
    for (const Step& s : c.steps) {
      EXPECT_STREQ(tokens.next(c.delimiters), s.token);
      EXPECT_EQ(tokens.lastDelimiter(), s.lastDelimiter);
    }
  }
  CmTokens tokens("x y");
  // Moves the original past "x", so that the copy below shows whether the position was copied
  // along with the text.
  tokens.next(" ");
  CmTokens copy(tokens);
  EXPECT_STREQ(copy.next(" "), "x") << "a copy starts again at the beginning";
  tokens.reset();
  EXPECT_STREQ(tokens.next(" "), "x");
  EXPECT_TRUE(tokens.isEqual(&copy));
}

TEST(Buffer, SizesFillAndFrontGrowth) {
  FTypes::Buffer b;
  EXPECT_EQ(b.getSize(), 0u);
  EXPECT_TRUE(b.appendByte('x'));
  EXPECT_EQ(b.getSize(), 4096u) << "grows by the delta";
  EXPECT_TRUE(b.append("abc", 3));
  // One byte plus three: the fill size counts bytes written, apart from the 4096 bytes allocated.
  // It may reach the size but not pass it.
  EXPECT_EQ(b.getFillSize(), 4u);
  EXPECT_TRUE(b.setFillSize(b.getSize()));
  EXPECT_FALSE(b.setFillSize(b.getSize() + 1));
  // This constructor sets four bytes but does not count them as filled: after "ab" is put in
  // front, the fill size is 2, not 6.
  FTypes::Buffer small(4, 'z');
  EXPECT_FALSE(small.prepend("")) << "an empty text changes nothing";
  EXPECT_EQ(small.getSize(), 4u);
  EXPECT_TRUE(small.prepend("ab"));
  EXPECT_EQ(small.getSize(), 6u);
  EXPECT_EQ(std::memcmp(small.data(), "abzzzz", 6), 0);
  EXPECT_EQ(small.getFillSize(), 2u);
  // Copies bytes 0 to 3 to offset 4. The target ends at 8, past the size of 6, so the buffer grows
  // to 8. The source is not extended in the same way: a run from 6 to 9 is refused below.
  EXPECT_TRUE(small.move(0, 4, 4)) << "grows for a target past the size";
  EXPECT_EQ(small.getSize(), 8u);
  EXPECT_EQ(std::memcmp(small.data(), "abzzabzz", 8), 0);
  EXPECT_FALSE(small.move(6, 0, 3)) << "source run passes the size";
  EXPECT_STREQ(small.textAt(100), "");
  small.setSize(2);
  EXPECT_LE(small.getFillSize(), small.getSize());
  FTypes::Buffer same(small);
  EXPECT_TRUE(same == small);
  same.setSize(3);
  EXPECT_FALSE(same == small) << "same bytes, different sizes";
  // The block now belongs to the caller and is released with free, not delete; the buffer itself
  // is left empty.
  char* block = same.detach();
  EXPECT_EQ(same.getSize(), 0u);
  std::free(block);
}

TEST(CmBuffer, StreamRoundTripAndBoundedReads) {
  CmBuffer original(6, 'q');
  original.setFillSize(4);
  FMemoryStream stream;
  FArchive archive(&stream);
  ASSERT_TRUE(original.writeTo(archive));
  // Two 32-bit numbers, the size and the fill size, make 8 bytes; the block follows at its full
  // size of 6, not just the 4 filled bytes.
  EXPECT_EQ(stream.getSize(), 8 + 6);
  stream.rewind();
  CmBuffer back;
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_EQ(back.getSize(), 6u);
  EXPECT_EQ(back.getFillSize(), 4u);
  EXPECT_TRUE(back.isEqual(&original));
  CmString sameBytes("qqqqqq");
  EXPECT_FALSE(original.isEqual(&sameBytes)) << "another class is never equal";

  struct Case {
    const char* name;
    uint32 size;
    uint32 used;
    int32 bytes;
  };
  // Regression cases: a size beyond the stream, or a short block, must fail without
  // allocating what the header asks and leave the buffer unchanged.
  const Case cases[] = {
      {"short block", 6, 4, 3},
      {"huge size", 0xFFFFFFF0u, 4, 6},
      {"header cut", 6, 4, -1},
      {"used above size", 4, 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream s;
    s.writeInt32u(c.size);
    // A count of -1 ends the stream right after the size, so the header itself is incomplete.
    if (c.bytes >= 0) {
      s.writeInt32u(c.used);
      for (int32 i = 0; i < c.bytes; ++i) s.writeChar8('b');
    }
    s.rewind();
    FArchive a(&s);
    // Starts with two known bytes, so a failed read that touched the buffer would show.
    CmBuffer target(2, 't');
    bool ok = target.readFrom(a);
    // The only row whose read succeeds: a fill size of 9 is cut to the size, 4. It is picked by
    // its name, so renaming the row would send it to the failure checks.
    if (std::string(c.name) == "used above size") {
      EXPECT_TRUE(ok);
      EXPECT_EQ(target.getFillSize(), 4u) << "used size capped at the size";
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(target.getSize(), 2u);
    EXPECT_EQ(target.data()[0], 't');
  }
}

/*
 * Checks a stream laid over a CmBuffer whose fill size serves as the stream's position. The tests
 * therefore compare getFillSize() with what read, write and seek answer, using tables of starting
 * fills and expected results. The stream takes no reference on its buffer: the test that made the
 * buffer releases it, and two streams over one buffer move together. The later tests reach the
 * same behaviour through the IBStream interface, the class registry, clone() and the inherited
 * line and transfer calls.
 */
#include "CmBuffer.h"
#include "FBufferStream.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// A buffer of exactly the given bytes, position 0.
CmBuffer* bufferOf(const char* bytes) {
  // The length comes from strlen, so the terminator is left out ("abcdef" gives size 6) and ""
  // gives size 0. The caller holds the one reference and must release it.
  return new CmBuffer(bytes, static_cast<int32>(std::strlen(bytes)));
}
} // namespace

// Reading is limited by the allocated size, not by the fill size. With 6 bytes and a fill of 4,
// asking for 8 returns 2 and moves the fill to 6; the next read returns 0 and puts the position
// back to 0.
TEST(FBufferStream, ReadStopsAtTheAllocatedEndAndThenStartsOver) {
  struct Case {
    const char* name;
    uint32 fill;
    int64 asked;
    int64 got;
    const char* bytes;
    uint32 fillAfter;
  };
  const Case cases[] = {
      {"within the data", 0, 4, 4, "abcd", 4},
      {"shortened at the allocated end", 4, 8, 2, "ef", 6},
      {"at the end the position returns to 0", 6, 3, 0, "", 0},
      {"nothing asked", 2, 0, 0, "", 2},
      {"negative count", 2, -1, 0, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmBuffer* b = bufferOf("abcdef");
    // Setting the fill size places the stream, which has no position of its own to set.
    ASSERT_TRUE(b->setFillSize(c.fill));
    FBufferStream s(b);
    char out[16] = {};
    EXPECT_EQ(s.read(out, c.asked), c.got);
    EXPECT_EQ(std::string(out, static_cast<size_t>(c.got)), c.bytes);
    EXPECT_EQ(b->getFillSize(), c.fillAfter);
    EXPECT_EQ(s.tell(), static_cast<int64>(c.fillAfter));
    b->release();
  }
}

// Writing starts at the fill size and overwrites what lies there. "XY" at 2 in "abcdef" leaves the
// "ef" behind it alone, and "XYZ" at 2 in "abc" needs 5 bytes, so the buffer has to grow.
TEST(FBufferStream, WriteAppendsAtThePosition) {
  struct Case {
    const char* name;
    const char* initial;
    uint32 fill;
    const char* written;
    int64 result;
    std::string content; // the buffer's first bytes afterwards
    uint32 fillAfter;
  };
  const Case cases[] = {
      {"into an empty buffer", "", 0, "hello", 5, "hello", 5},
      {"over bytes after the position", "abcdef", 2, "XY", 2, "abXYef", 4},
      {"past the allocated end", "abc", 2, "XYZ", 3, "abXYZ", 5},
      {"nothing written", "abc", 1, "", 0, "abc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmBuffer* b = bufferOf(c.initial);
    b->setFillSize(c.fill);
    FBufferStream s(b);
    EXPECT_EQ(s.write(c.written, static_cast<int64>(std::strlen(c.written))), c.result);
    EXPECT_EQ(b->getFillSize(), c.fillAfter);
    // Growth may allocate more than was needed, so only a lower bound is checked. The ASSERT also
    // keeps the next line from reading outside the block.
    ASSERT_GE(b->getSize(), c.content.size());
    EXPECT_EQ(std::string(b->data(), c.content.size()), c.content);
    b->release();
  }
}

// Growth by the buffer's delta once left old heap bytes readable after the written text.
TEST(FBufferStream, GrowthBeyondTheWrittenBytesReadsAsZeros) {
  CmBuffer* b = new CmBuffer;
  FBufferStream s(b);
  EXPECT_EQ(s.write("0123456789", 10), 10);
  EXPECT_EQ(b->getSize(), 10u + FTypes::Buffer::kDefaultDelta); // the delta beyond the need
  s.rewind();
  // The 'x' filling proves that zeros found later were delivered by the read and were not there
  // before.
  std::string all(b->getSize(), 'x');
  EXPECT_EQ(s.read(&all[0], static_cast<int64>(all.size())), static_cast<int64>(all.size()));
  EXPECT_EQ(all.substr(0, 10), "0123456789");
  EXPECT_EQ(all.find_first_not_of('\0', 10), std::string::npos);
  b->release();
}

// Modes 0 and 1 add the offset to the start or the position; mode 2 subtracts it from the end, so
// 1 gives 6 - 1 = 5 and -1 would give 7, which is refused. Modes 0 and 1 grow the buffer to
// exactly the target. A failed seek returns -1 and leaves position 2 and size 6 unchanged.
TEST(FBufferStream, Seek) {
  struct Case {
    const char* name;
    int64 position;
    int32 mode;
    int64 result;
    uint32 fillAfter;
    uint32 sizeAfter;
  };
  // Over "abcdef" at position 2.
  const Case cases[] = {
      {"from the start", 4, 0, 4, 4, 6},
      {"from the start past the end grows the buffer", 10, 0, 10, 10, 10},
      {"forward from the position", 3, 1, 5, 5, 6},
      {"back to the start", -2, 1, 0, 0, 6},
      {"forward past the end grows the buffer", 6, 1, 8, 8, 8},
      {"back from the end", 1, 2, 5, 5, 6},
      {"at the end", 0, 2, 6, 6, 6},
      {"error: before the start", -3, 1, -1, 2, 6},
      {"error: negative from the start", -1, 0, -1, 2, 6},
      {"error: past the end from the end", -1, 2, -1, 2, 6},
      {"error: before the start from the end", 7, 2, -1, 2, 6},
      {"error: beyond a 32-bit size", 0x100000000LL, 0, -1, 2, 6},
      {"error: unknown mode", 1, 7, -1, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmBuffer* b = bufferOf("abcdef");
    b->setFillSize(2);
    FBufferStream s(b);
    EXPECT_EQ(s.seek(c.position, c.mode), c.result);
    EXPECT_EQ(b->getFillSize(), c.fillAfter);
    EXPECT_EQ(b->getSize(), c.sizeAfter);
    EXPECT_EQ(std::string(b->data(), 6), "abcdef");
    for (uint32 i = 6; i < b->getSize(); ++i) EXPECT_EQ(b->data()[i], 0) << i;
    b->release();
  }
}

TEST(FBufferStream, BinaryStreamInterface) {
  CmBuffer* b = bufferOf("abcdef");
  FBufferStream* s = new FBufferStream(b);
  IBStream* ib = nullptr;
  ASSERT_EQ(s->queryInterface(IID_IBStream.data(), reinterpret_cast<void**>(&ib)), kResultOk);
  int64 at = 0;
  EXPECT_EQ(ib->seek(3, 7, &at), kResultOk); // an unknown mode seeks from the start
  EXPECT_EQ(at, 3);
  char out[8] = {};
  int32 got = 0;
  EXPECT_EQ(ib->read(out, 8, &got), kResultOk);
  EXPECT_EQ(got, 3);
  EXPECT_STREQ(out, "def");
  // A value no read could give here, to show that a read without data leaves the count untouched.
  got = 99;
  EXPECT_EQ(ib->read(out, 1, &got), kResultFalse); // at the end
  EXPECT_EQ(got, 99);
  EXPECT_EQ(ib->tell(&at), kResultOk);
  // The read that found nothing has also put the position back to 0, as a direct read does.
  EXPECT_EQ(at, 0);
  EXPECT_EQ(ib->seek(-1, 2, &at), kResultFalse);
  // The interface shares the stream's reference count: queryInterface added one, so 1 remains here
  // and the next release ends the stream.
  EXPECT_EQ(ib->release(), 1);
  EXPECT_EQ(s->release(), 0);
  EXPECT_EQ(b->getRefCount(), 1); // the stream took no reference
  b->release();
}

TEST(FBufferStream, ClassRecordCloneAndNoBuffer) {
  CmObject* made = FClassRegistry::instance()->createObject("FBufferStream");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->getClassName(), "FBufferStream");
  EXPECT_TRUE(made->isTypeOf("FStream"));
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  EXPECT_FALSE(made->isTypeOf("FMemoryStream"));
  auto* empty = static_cast<FBufferStream*>(made);
  EXPECT_EQ(empty->getBuffer(), nullptr);
  char out[4];
  // Without a buffer, transfers answer 0 and position calls answer -1; rewind must simply return.
  EXPECT_EQ(empty->read(out, 4), 0);
  EXPECT_EQ(empty->write("ab", 2), 0);
  EXPECT_EQ(empty->seek(0, 0), -1);
  EXPECT_EQ(empty->tell(), -1);
  empty->rewind();

  CmBuffer* b = bufferOf("abcdef");
  empty->setBuffer(b);
  empty->setByteOrder(1);
  EXPECT_EQ(empty->seek(4, 0), 4);
  CmObject* copy = empty->clone();
  ASSERT_NE(copy, nullptr);
  auto* twin = static_cast<FBufferStream*>(copy);
  EXPECT_EQ(twin->getBuffer(), b); // the same buffer, not a copy
  EXPECT_EQ(twin->getByteOrder(), 1);
  EXPECT_EQ(twin->tell(), 4);
  twin->rewind();
  // Rewinding the copy moves the first stream too, because the position lives in the buffer they
  // share.
  EXPECT_EQ(empty->tell(), 0);
  copy->release();
  made->release();
  EXPECT_EQ(b->getRefCount(), 1);
  b->release();
}

TEST(FBufferStream, InheritedLineAndTransferOperations) {
  CmBuffer* b = bufferOf("ab\r\nef");
  FBufferStream s(b);
  char line[16];
  EXPECT_EQ(s.readLine(line, 16), 2);
  EXPECT_STREQ(line, "ab");
  // The CR LF pair counts as one line end and is not part of the length; the second line is ended
  // by the end of the data.
  EXPECT_EQ(s.readLine(line, 16), 2);
  EXPECT_STREQ(line, "ef");

  FMemoryStream source;
  source.write("0123456789", 10);
  CmBuffer* target = new CmBuffer;
  FBufferStream sink(target);
  // The source still stands at 10 after its write and is not rewound here, yet its 10 bytes
  // arrive.
  EXPECT_TRUE(sink.transferFrom(source));
  EXPECT_EQ(target->getFillSize(), 10u);
  EXPECT_EQ(std::memcmp(target->data(), "0123456789", 10), 0);
  target->release();
  b->release();
}

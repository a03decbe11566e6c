/*
 * Pins down how the memory stream grows its block, fills gaps, limits seeks, treats a block it
 * does not own, and passes its content on through copies, archives and transfers. Reading and
 * writing share one position, so the tests seek or rewind between the two. An archive works
 * directly on the stream it was built on, which is why rewinding that stream is enough to read a
 * record back. One further test checks the registry records of the stream classes.
 */
#include "FArchive.h"
#include "FClassRegistry.h"
#include "FFileStream.h"
#include "FMemoryStream.h"
#include "FilesPlatform.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

// The capacity is the size rounded up to a multiple of 4096: 4097 bytes need two steps, 8192, and
// 10000 need three, 12288. An exact 4096 adds no spare step.
TEST(FMemoryStream, GrowsIn4096ByteSteps) {
  struct Case {
    const char* name;
    int64 bytes;
    int64 capacity;
  };
  const Case cases[] = {{"one byte", 1, 4096},
                        {"4096 bytes", 4096, 4096},
                        {"4097 bytes", 4097, 8192},
                        {"10000 bytes", 10000, 12288}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream s;
    std::vector<char> data(static_cast<size_t>(c.bytes), 'x');
    EXPECT_EQ(s.write(data.data(), c.bytes), c.bytes);
    EXPECT_EQ(s.getCapacity(), c.capacity);
    EXPECT_EQ(s.getSize(), c.bytes);
  }
}

// A gap left by a seek past the end once showed stale heap bytes.
TEST(FMemoryStream, GapAfterSeekPastTheEndReadsAsZeros) {
  struct Case {
    const char* name;
    // Bytes of real content kept before the gap; the gap runs from here up to seekTo.
    int64 first;
    int64 seekTo;
  };
  const Case cases[] = {{"empty stream", 0, 20},
                        {"within the capacity", 100, 3000},
                        {"beyond the capacity", 100, 9000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream s;
    // Dirty the heap block first: write, shrink the size, then seek past the end.
    std::vector<char> junk(4096, '\x5A');
    s.write(junk.data(), static_cast<int64>(junk.size()));
    s.setSize(c.first ? c.first : 1);
    if (!c.first) s.setSize(0);
    // A seek from the start may pass the end, and the write then closes the gap. With 100 and 3000
    // the size becomes 3010, and bytes 100 to 2999 have to be zero. At 9000 the gap also runs
    // beyond the first 4096-byte block.
    s.seek(c.seekTo, 0);
    EXPECT_EQ(s.write("0123456789", 10), 10);
    ASSERT_EQ(s.getSize(), c.seekTo + 10);
    // Bytes below first still hold 0x5A and are left out. ASSERT stops at the first wrong byte
    // instead of reporting thousands.
    for (int64 i = c.first; i < c.seekTo; ++i) ASSERT_EQ(s.getData()[i], 0) << i;
    EXPECT_EQ(std::memcmp(s.getData() + c.seekTo, "0123456789", 10), 0);
  }
}

TEST(FMemoryStream, SeekAndRead) {
  FMemoryStream s;
  s.write("0123456789", 10);
  struct Case {
    const char* name;
    int64 offset;
    int32 mode;
    int64 position;
  };
  // The rows share one stream and depend on their order: the unknown mode has to leave the 4 of
  // the row before it, and the last row adds 2 to that 4. Mode 0 counts from the start, 1 from the
  // current position, 2 from the end.
  const Case cases[] = {{"from the end +5 stays at the size", 5, 2, 10},
                        {"from the end -3", -3, 2, 7},
                        {"from the start", 4, 0, 4},
                        {"unknown mode leaves it", 99, 9, 4},
                        {"from the current position", 2, 1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.seek(c.offset, c.mode), c.position);
  }
  char buffer[8];
  // From position 6 only 4 of the 10 bytes are left, so the read is cut short; at the end it
  // returns 0.
  EXPECT_EQ(s.read(buffer, 8), 4);
  EXPECT_EQ(s.read(buffer, 8), 0);
  EXPECT_EQ(s.tell(), 10);
}

// Writes that would pass a caller's block once ran past its end.
TEST(FMemoryStream, CallersBlockRefusesWritesPastItsCapacity) {
  char block[8];
  std::memset(block, '.', sizeof(block));
  FMemoryStream s(block, 8);
  EXPECT_FALSE(s.ownsBlock());
  // A caller's block counts as full content from the start, while the position is 0.
  EXPECT_EQ(s.getSize(), 8);
  EXPECT_EQ(s.write("abcd", 4), 4);
  // 4 + 5 passes the 8 bytes, and the write is refused as a whole, not cut to the 4 that would
  // fit.
  EXPECT_EQ(s.write("efghi", 5), 0);
  EXPECT_EQ(s.tell(), 4);
  EXPECT_EQ(s.write("efgh", 4), 4);
  EXPECT_EQ(std::memcmp(block, "abcdefgh", 8), 0);
  EXPECT_FALSE(s.setSize(9));
  EXPECT_TRUE(s.setSize(2));
  EXPECT_EQ(s.getData(), block); // the caller's block is never freed or moved
  EXPECT_EQ(s.getHandle(), nullptr);
}

TEST(FMemoryStream, CopiesAssignmentsAndClone) {
  FMemoryStream a;
  a.write("content", 7);
  FMemoryStream b(a);
  EXPECT_EQ(b.getSize(), 7);
  EXPECT_NE(b.getData(), a.getData());
  // The copy takes over the position as well as the bytes.
  EXPECT_EQ(b.tell(), 7);
  FMemoryStream c;
  c.write("x", 1);
  c = a;
  EXPECT_EQ(c.getSize(), 7);
  EXPECT_EQ(std::memcmp(c.getData(), "content", 7), 0);
  FMemoryStream d;
  // The cast selects move assignment, which empties the source and leaves it without a block.
  d = static_cast<FMemoryStream&&>(c);
  EXPECT_EQ(d.getSize(), 7);
  EXPECT_EQ(c.getSize(), 0);
  EXPECT_EQ(c.getData(), nullptr);
  CmObject* e = a.clone();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->getClassName(), "FMemoryStream");
  EXPECT_EQ(static_cast<FMemoryStream*>(e)->getSize(), 7);
  e->release();
}

TEST(FMemoryStream, TruncateAndDetach) {
  FMemoryStream s;
  s.write("0123456789", 10);
  s.seek(4, 0);
  EXPECT_TRUE(s.truncateToPosition());
  EXPECT_EQ(s.getSize(), 4);
  // Truncating trims the block to the exact size and not to a 4096-byte step.
  EXPECT_EQ(s.getCapacity(), 4);
  void* handle = s.detach();
  EXPECT_NE(handle, nullptr);
  EXPECT_EQ(s.getData(), nullptr);
  EXPECT_EQ(s.getSize(), 4); // until the next setSize
  s.setSize(0);
  EXPECT_EQ(s.getSize(), 0);
  // The detached block belongs to the caller now.
  filestest::freeDetachedBlock(handle);
}

TEST(FMemoryStream, ArchiveForm) {
  FMemoryStream data;
  data.write("payload", 7);
  FMemoryStream archiveBytes;
  FArchive archive(&archiveBytes);
  ASSERT_TRUE(data.writeTo(archive));
  // The record is a 4-byte length followed by the bytes.
  EXPECT_EQ(archiveBytes.getSize(), 4 + 7);
  archiveBytes.rewind();
  FMemoryStream back;
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_EQ(back.getSize(), 7);
  // Reading a record leaves the stream at its start, unlike write(), which leaves it behind the
  // data.
  EXPECT_EQ(back.tell(), 0);
  EXPECT_EQ(std::memcmp(back.getData(), "payload", 7), 0);
}

TEST(FMemoryStream, ArchiveReadCases) {
  struct Case {
    const char* name;
    // The length is written apart from the bytes so that the two can disagree.
    int32 length;
    int32 bytesPresent;
    bool ok;
  };
  const Case cases[] = {
      {"length 0 keeps the old content", 0, 0, true},
      {"negative length", -1, 0, false},
      // A length no data backs once allocated it and answered true over stale bytes.
      {"length beyond the data", 100, 10, false},
      {"huge length", 0x7FFFFFF0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream source;
    source.writeInt32(c.length);
    std::vector<char> bytes(static_cast<size_t>(c.bytesPresent), 'b');
    if (!bytes.empty()) source.write(bytes.data(), c.bytesPresent);
    source.rewind();
    FArchive archive(&source);
    FMemoryStream target;
    target.write("old", 3);
    EXPECT_EQ(target.readFrom(archive), c.ok);
    if (c.length == 0) {
      EXPECT_EQ(target.getSize(), 3);
    }
  }
}

TEST(FMemoryStream, TransferToIsOneWrite) {
  FMemoryStream a, b;
  a.write("abc", 3);
  EXPECT_TRUE(a.transferTo(b));
  EXPECT_EQ(b.getSize(), 3);
  // The write left a at 3, so the transfer covers the whole content and not just what follows the
  // position; afterwards a stands at 0.
  EXPECT_EQ(a.tell(), 0);
}

TEST(StreamClasses, RegisteredAsTheirTableLists) {
  struct Case {
    const char* name;
    const FClass* record;
    const FClass* parent;
    bool hasFactory;
  };
  const Case cases[] = {
      {"FStream", &FStream::classRecord, &CmObject::classRecord, false},
      {"FMemoryStream", &FMemoryStream::classRecord, &FStream::classRecord, true},
      {"FFileStream", &FFileStream::classRecord, &FStream::classRecord, true},
  };
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(registry->find(c.name), c.record);
    EXPECT_EQ(c.record->getParent(), c.parent);
    EXPECT_EQ(c.record->getVersion(), 0);
    CmObject* o = registry->createObject(c.name);
    // FStream is found by name but has no factory, so creating it yields null.
    EXPECT_EQ(o != nullptr, c.hasFactory);
    if (o) {
      EXPECT_STREQ(o->getClassName(), c.name);
      EXPECT_TRUE(o->isTypeOf("FStream"));
      EXPECT_TRUE(o->isTypeOf("CmObject"));
      o->release();
    }
  }
}

// Extreme offsets once overflowed the 64-bit position.
TEST(FMemoryStream, ExtremeOffsetsAreHarmless) {
  FMemoryStream s;
  s.write("abc", 3);
  s.seek(1, 0);
  // 1 + INT64_MAX does not fit in 64 bits, so the seek is refused and the position stays 1.
  EXPECT_EQ(s.seek(INT64_MAX, 1), 1);
  EXPECT_EQ(s.seek(INT64_MIN, 2), 1);
  char buffer[4];
  // The count is cut to the 2 bytes left, which keeps the read inside the 4-byte buffer.
  EXPECT_EQ(s.read(buffer, INT64_MAX), 2);
  s.seek(1, 0);
  // Refused before copying; the source holds just 2 bytes.
  EXPECT_EQ(s.write("x", INT64_MAX), 0);
  EXPECT_EQ(s.getSize(), 3);
}

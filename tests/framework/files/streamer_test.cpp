/*
 * Checks the bytes that typed values turn into on a memory stream, how they are read back, and how
 * a section that stores its own size is written and skipped. Byte order is a setting of the
 * stream, 0 for machine order and 1 for reversed, and a reader must use the writer's setting to
 * get the values back. The expected bytes for order 0 hold on a little-endian machine.
 */
#include "FMemoryStream.h"
#include "FStreamChunk.h"
#include "archive_test_objects.h"
#include "IBStreamer.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

TEST(FStreamer, ByteOrderOfTypedValues) {
  struct Case {
    const char* name;
    int16 order;
    // Lambdas without captures convert to this plain function pointer. Each writes through the
    // base class, so the byte order set on the stream beforehand applies.
    void (*write)(FStreamer&);
    std::vector<uint8> bytes;
  };
  // For example, -2 as a 16-bit value is 0xFFFE, stored low byte first as FE FF. A bool takes two
  // bytes, not one.
  const Case cases[] = {
      {"int32 machine order",
       0,
       [](FStreamer& s) { s.writeInt32(0x11223344); },
       {0x44, 0x33, 0x22, 0x11}},
      {"int32 reversed",
       1,
       [](FStreamer& s) { s.writeInt32(0x11223344); },
       {0x11, 0x22, 0x33, 0x44}},
      {"int16", 0, [](FStreamer& s) { s.writeInt16(-2); }, {0xFE, 0xFF}},
      {"uint16 reversed", 1, [](FStreamer& s) { s.writeInt16u(0xABCD); }, {0xAB, 0xCD}},
      {"int64",
       0,
       [](FStreamer& s) { s.writeInt64(0x0102030405060708LL); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"uint64 reversed",
       1,
       [](FStreamer& s) { s.writeInt64u(0x0102030405060708ULL); },
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"float 1.0 as IEEE single",
       0,
       [](FStreamer& s) { s.writeFloat(1.0f); },
       {0x00, 0x00, 0x80, 0x3F}},
      {"double -2.0 as IEEE double",
       0,
       [](FStreamer& s) { s.writeDouble(-2.0); },
       {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"bool true", 0, [](FStreamer& s) { s.writeBool(true); }, {0x01, 0x00}},
      {"bool false reversed", 1, [](FStreamer& s) { s.writeBool(false); }, {0x00, 0x00}},
      {"single bytes never change",
       1,
       [](FStreamer& s) {
         s.writeChar8('A');
         s.writeUChar8(0xFE);
       },
       {0x41, 0xFE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream s;
    s.setByteOrder(c.order);
    c.write(s);
    EXPECT_EQ(bytesOf(s), c.bytes);
  }
}

TEST(FStreamer, ReadBackInTheSameOrder) {
  for (int16 order : {int16(0), int16(1)}) {
    SCOPED_TRACE(order);
    FMemoryStream s;
    s.setByteOrder(order);
    s.writeInt32(-123456);
    s.writeInt64u(0xFEDCBA9876543210ULL);
    s.writeDouble(3.25);
    s.writeBool(true);
    // The rewind changes only the position; the order set above also applies to the reads.
    s.rewind();
    int32 a = 0;
    uint64 b = 0;
    double d = 0;
    bool f = false;
    EXPECT_TRUE(s.readInt32(a));
    EXPECT_TRUE(s.readInt64u(b));
    EXPECT_TRUE(s.readDouble(d));
    EXPECT_TRUE(s.readBool(f));
    EXPECT_EQ(a, -123456);
    EXPECT_EQ(b, 0xFEDCBA9876543210ULL);
    EXPECT_EQ(d, 3.25);
    EXPECT_TRUE(f);
  }
}

TEST(FStreamer, ShortReads) {
  FMemoryStream s;
  int16 v = 77;
  EXPECT_FALSE(s.readInt16(v));
  // A failed read of a multi-byte value stores zero, so the 77 is gone and callers can't rely on a
  // preset default.
  EXPECT_EQ(v, 0);
  char c = 'k';
  EXPECT_FALSE(s.readChar8(c));
  EXPECT_EQ(c, 'k'); // single bytes keep their value
  bool b = true;
  EXPECT_FALSE(s.readBool(b));
  EXPECT_FALSE(b);
}

TEST(FStreamer, ArrayReadStopsAtTheFirstShortElement) {
  FMemoryStream s;
  // Ten bytes hold two whole 32-bit values and half of a third. The half-filled element becomes 0,
  // and the fourth is never reached and keeps its 9.
  const uint8 ten[10] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0};
  s.write(ten, 10);
  s.rewind();
  int32 values[4] = {9, 9, 9, 9};
  EXPECT_FALSE(s.readInt32Array(values, 4));
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(values[3], 9);
  // A count of 0 succeeds although too few bytes remain, and the write accepts a null array with
  // it.
  EXPECT_TRUE(s.readInt32Array(values, 0));
  EXPECT_TRUE(s.writeDoubleArray(nullptr, 0));
}

TEST(FStreamChunk, SectionCarriesItsSize) {
  FMemoryStream s;
  s.writeInt16(5);
  FStreamChunk w(s);
  // Returns the 4 bytes taken by the size field, not the position, which is 2 + 4 = 6 by now.
  // endWrite() then returns the payload size alone, and the section ends at 2 + 4 + 10 = 16.
  EXPECT_EQ(w.beginWrite(), 4);
  const char payload[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  s.write(payload, 10);
  EXPECT_EQ(w.endWrite(), 10);
  EXPECT_EQ(s.tell(), 16);
  s.writeInt16(6);
  // Goes back to the size field, which starts behind the first 16-bit value.
  s.seek(2, 0);
  FStreamChunk r(s);
  EXPECT_EQ(r.beginRead(), 10);
  char part[3];
  s.read(part, 3);
  // The end comes from the stored size, not from what was read: after 3 of 10 payload bytes the
  // position still lands on 16, where the 6 follows.
  EXPECT_EQ(r.skipToEnd(), 16);
  int16 after = 0;
  EXPECT_TRUE(s.readInt16(after));
  EXPECT_EQ(after, 6);
  // A chunk that was never begun has no section to finish, so skipping gives -1 and ending gives
  // 0.
  FStreamChunk unset(s);
  EXPECT_EQ(unset.skipToEnd(), -1);
  EXPECT_EQ(unset.endWrite(), 0);
}

TEST(IBStreamer, TypedValuesThroughTheInterface) {
  FMemoryStream s;
  // The adapter works on the stream it is given, so the stream is declared first and outlives it.
  IBStreamer w(&s);
  EXPECT_TRUE(w.writeInt32(0x01020304));
  EXPECT_EQ(w.tell(), 4);
  EXPECT_EQ(w.seek(0, 0), 0);
  int32 v = 0;
  EXPECT_TRUE(w.readInt32(v));
  EXPECT_EQ(v, 0x01020304);
  EXPECT_FALSE(w.readInt32(v)); // at the end
}

/*
 * Tests the streams that stand in front of another stream: a window onto part of it, a buffer with
 * optional write-behind, a reader in whole blocks, and a counter that stores nothing. A numbered
 * byte pattern in a memory stream shows which inner position a byte came from, and a counting
 * stream shows how often the inner stream was asked. The filters take position and byte order from
 * the inner stream when they are made, and afterwards keep a position of their own that can differ
 * from the inner one. The pool that lends the buffers is tested as well.
 */
#include "CmBuffer.h"
#include "FBlockStreamReader.h"
#include "FBufferPool.h"
#include "FBufferedStream.h"
#include "FClassRegistry.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "FStreamCounter.h"
#include "FStreamProxy.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A memory stream holding n bytes whose value is the position modulo 251.
FMemoryStream* patternStream(int32 n) {
  // The caller releases the stream. 251 does not divide the block sizes, so neighbouring blocks
  // look different: position 4096 holds 80, where a pattern of 256 would show 0 again.
  FMemoryStream* stream = new FMemoryStream;
  for (int32 i = 0; i < n; ++i) {
    const char c = static_cast<char>(i % 251);
    stream->write(&c, 1);
  }
  // Writing leaves the position at the end, where the first read would find nothing.
  stream->rewind();
  return stream;
}

// Counts the reads that reach a memory stream.
class CountingStream : public FMemoryStream {
public:
  int64 read(void* buffer, int64 size) override {
    ++reads;
    // Notes the size asked for, not the size delivered, so a short last block still shows as a
    // full request.
    sizes.push_back(size);
    return FMemoryStream::read(buffer, size);
  }
  using FMemoryStream::read;
  int32 reads = 0;
  std::vector<int64> sizes;
};
} // namespace

TEST(FStreamProxy, WindowClipsSeeksAndTransfers) {
  FMemoryStream* inner = patternStream(300);
  // The window covers inner positions 50 to 149, and the proxy counts its own from 0 to 100.
  FStreamProxy proxy(inner, 50, 100);
  struct Case {
    const char* name;
    int64 position;
    int32 mode;
    int64 expected;
  };
  // The order matters: "relative" starts from the 30 that the case before it left, giving 35.
  // Modes 0, 1 and 2 count from the start, the current position and the end.
  const Case cases[] = {
      {"beyond the window's end", 200, 0, 100},
      {"below the start", -10, 0, 0},
      {"inside", 30, 0, 30},
      {"relative", 5, 1, 35},
      {"from the end", -20, 2, 80},
      {"unknown mode gives the start", 7, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(proxy.seek(c.position, c.mode), c.expected);
  }
  char bytes[200];
  proxy.seek(200, 0);
  EXPECT_EQ(proxy.read(bytes, 10), 0);
  proxy.seek(95, 0);
  // Five bytes are left between 95 and the window's end at 100. The first of them is inner byte 50
  // + 95 = 145.
  EXPECT_EQ(proxy.read(bytes, 50), 5);
  EXPECT_EQ(static_cast<uint8>(bytes[0]), 145u);
  EXPECT_EQ(proxy.tell(), 100);
  proxy.rewind();
  EXPECT_EQ(proxy.read(bytes, 1), 1);
  EXPECT_EQ(static_cast<uint8>(bytes[0]), 50u);
  EXPECT_TRUE(proxy.isTypeOf("FStreamProxy"));
  EXPECT_TRUE(proxy.isTypeOf("FStream"));
  inner->release();
}

TEST(FStreamProxy, WithoutSizeRunsToTheInnerEndAndWithoutInnerFails) {
  FMemoryStream* inner = patternStream(120);
  // A size of 0 means no limit of its own: 120 inner bytes less the start of 20 leave 100.
  FStreamProxy proxy(inner, 20, 0);
  char bytes[200];
  EXPECT_EQ(proxy.read(bytes, 200), 100);
  EXPECT_EQ(proxy.seek(-10, 2), 90);
  EXPECT_EQ(proxy.write("xy", 2), 2);
  // Window position 90 is inner position 110, so the write goes through the same shift as a read.
  EXPECT_EQ(inner->getData()[110], 'x');
  inner->release();

  // Without an inner stream, the calls answer -1 and not 0, which would look like an ordinary end
  // of data.
  FStreamProxy empty(nullptr, 0, 0);
  EXPECT_EQ(empty.read(bytes, 1), -1);
  EXPECT_EQ(empty.write(bytes, 1), -1);
  EXPECT_EQ(empty.seek(0, 0), -1);
  EXPECT_EQ(empty.tell(), -1);
}

TEST(FStreamCounter, CountsWritesAndSeeksAgainstTheHighWaterMark) {
  FStreamCounter counter;
  EXPECT_EQ(counter.write("0123456789", 10), 10);
  EXPECT_EQ(counter.write("abcde", 5), 5);
  EXPECT_EQ(counter.tell(), 15);
  // Here mode 2 counts back from the mark, 15 - 5 = 10, so a positive distance moves towards the
  // start, unlike in FStreamProxy.
  EXPECT_EQ(counter.seek(5, 2), 10);
  EXPECT_EQ(counter.getHighWater(), 15);
  char b;
  // The counter keeps no bytes, so there is nothing to read back.
  EXPECT_EQ(counter.read(&b, 1), 0);
  struct Case {
    const char* name;
    int64 position;
    int32 mode;
    int64 expected;
    int32 highWater;
  };
  // Run in order: 40 raises the mark, then 40 - 100 is held at 0 while the mark stays. The unknown
  // mode answers -1 and leaves the mark alone.
  const Case cases[] = {
      {"absolute past the mark raises it", 40, 0, 40, 40},
      {"relative below zero becomes zero", -100, 1, 0, 40},
      {"unknown mode changes nothing", 3, 7, -1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(counter.seek(c.position, c.mode), c.expected);
    EXPECT_EQ(counter.getHighWater(), c.highWater);
  }
  // Unlike a seek to 0, rewind also forgets the mark and starts a new count.
  counter.rewind();
  EXPECT_EQ(counter.tell(), 0);
  EXPECT_EQ(counter.getHighWater(), 0);
}

// Reads 25000 bytes one at a time and checks that the inner stream is asked for whole blocks,
// three times in all. The read that finds the end must not cause a fourth request.
TEST(FBufferedStream, ByteByByteReadLoadsThreeBlocks) {
  CountingStream* inner = new CountingStream;
  for (int32 i = 0; i < 25000; ++i) {
    const char c = static_cast<char>(i % 251);
    inner->write(&c, 1);
  }
  inner->rewind();
  FBufferedStream stream(inner, 10240, false, nullptr);
  std::string got;
  char c;
  while (stream.read(&c, 1) == 1) got.push_back(c);
  ASSERT_EQ(got.size(), 25000u);
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(static_cast<uint8>(got[i]), i % 251) << i;
  // Three loads of 10240 bytes; the last one finds 4520 and the end stays in that block.
  EXPECT_EQ(inner->sizes, (std::vector<int64>{10240, 10240, 10240}));
  // 20480 is the start of block 2, which holds the remaining 25000 - 20480 = 4520 bytes.
  stream.seek(20480, 0);
  EXPECT_EQ(stream.read(&c, 1), 1);
  EXPECT_EQ(stream.getValidCount(), 4520u);
  EXPECT_EQ(stream.getBlockIndex(), 2);
  inner->release();
}

TEST(FBufferedStream, WriteBehindCarriesChangesOnFlushAndKeepsGapBytes) {
  FMemoryStream* inner = patternStream(100);
  {
    FBufferedStream stream(inner, 32, true, nullptr);
    stream.seek(2, 0);
    EXPECT_EQ(stream.write("AB", 2), 2);
    // Regression: the bytes between two writes in one block were flushed as stale memory.
    stream.seek(10, 0);
    EXPECT_EQ(stream.write("CD", 2), 2);
    // Still the old pattern byte: with write-behind, the change waits in the block until the
    // flush.
    EXPECT_EQ(inner->getData()[2], 2);
    stream.flush();
  }
  const char* data = inner->getData();
  EXPECT_EQ(std::string(data + 2, 2), "AB");
  EXPECT_EQ(std::string(data + 10, 2), "CD");
  // Bytes 4 to 9 lie between the two writes. The block has to hold the inner stream's bytes there,
  // or the flush would overwrite them.
  for (int32 i = 4; i < 10; ++i) EXPECT_EQ(data[i], static_cast<char>(i)) << i;
  // Flushing a block of 32 must not change the length of the stream.
  EXPECT_EQ(inner->getSize(), 100);
  inner->release();
}

TEST(FBufferedStream, WriteBehindFlushesWhenThePositionLeavesTheBlockAndPassesLargeWrites) {
  FMemoryStream* inner = new FMemoryStream;
  FBufferedStream stream(inner, 8, true, nullptr);
  EXPECT_EQ(stream.write("abcdefgh", 8), 8); // fills block 0, moves to block 1
  EXPECT_EQ(inner->getSize(), 8);
  std::string big(20, 'z');
  // Larger than the block of 8, so it reaches the inner stream at once: 8 + 20 = 28 without a
  // flush.
  EXPECT_EQ(stream.write(big.data(), 20), 20);
  EXPECT_EQ(inner->getSize(), 28);
  stream.rewind();
  char out[28];
  EXPECT_EQ(stream.read(out, 28), 28);
  EXPECT_EQ(std::string(out, 8), "abcdefgh");
  EXPECT_EQ(stream.seek(3, 2), 28); // mode 2 answers the position only
  inner->release();
}

TEST(FBufferedStream, WithoutWriteBehindWritesPassThrough) {
  FMemoryStream* inner = patternStream(16);
  FBufferedStream stream(inner, 8, false, nullptr);
  char c;
  // Loads the whole block of 8, so the inner stream has run ahead of this stream, which stands at
  // 1. The write that follows must still land at 1.
  EXPECT_EQ(stream.read(&c, 1), 1);
  EXPECT_EQ(stream.write("Q", 1), 1);
  EXPECT_EQ(inner->getData()[1], 'Q');
  stream.seek(1, 0);
  // The byte was already in the loaded block, so the write has to update or drop that copy;
  // otherwise the old value would come back.
  EXPECT_EQ(stream.read(&c, 1), 1);
  EXPECT_EQ(c, 'Q');
  inner->release();
}

TEST(FBufferedStream, BlockComesFromAndReturnsToThePool) {
  FBufferPool pool;
  CmBuffer* pooled = new CmBuffer(4096);
  char* memory = pooled->data();
  pool.put(pooled);
  FMemoryStream* inner = patternStream(10);
  {
    // The pooled buffer of 4096 is large enough for a block of 1000, so it is taken and the pool
    // is empty while the stream lives.
    FBufferedStream stream(inner, 1000, false, &pool);
    EXPECT_EQ(pool.count(), 0);
    EXPECT_TRUE(stream.hasBlock());
  }
  ASSERT_EQ(pool.count(), 1);
  CmBuffer* back = pool.take(1000);
  // The same address proves that the stream used the pooled buffer and gave it back, and did not
  // make one of its own.
  EXPECT_EQ(back->data(), memory);
  back->release();
  inner->release();
}

TEST(FBlockStreamReader, LargeRequestReadsWholeBlocksDirectlyAndKeepsTheTail) {
  CountingStream* inner = new CountingStream;
  for (int32 i = 0; i < 20000; ++i) {
    const char c = static_cast<char>(i % 251);
    inner->write(&c, 1);
  }
  inner->rewind();
  FBlockStreamReader reader(inner, 4096);
  std::vector<char> out(10000);
  EXPECT_EQ(reader.read(out.data(), 10000), 10000);
  // Two whole blocks make 8192 bytes; the third is loaded for the missing 1808 and keeps 4096 -
  // 1808 = 2288 for later reads.
  EXPECT_EQ(inner->sizes, (std::vector<int64>{4096, 4096, 4096}));
  EXPECT_EQ(reader.getBlockRest(), 2288u);
  EXPECT_EQ(reader.getBlockOffset(), 1808u);
  for (int32 i = 0; i < 10000; ++i)
    ASSERT_EQ(static_cast<uint8>(out[static_cast<size_t>(i)]), i % 251) << i;
  char more[10];
  EXPECT_EQ(reader.read(more, 10), 10);
  EXPECT_EQ(static_cast<uint8>(more[0]), 10000 % 251);
  // The ten bytes came out of the kept block, so the count has not moved.
  EXPECT_EQ(inner->reads, 3);
  EXPECT_EQ(reader.tell(), 10010);
  // Back inside the block: no inner read.
  EXPECT_EQ(reader.seek(9000, 0), 9000);
  EXPECT_EQ(reader.read(more, 1), 1);
  EXPECT_EQ(static_cast<uint8>(more[0]), 9000 % 251);
  EXPECT_EQ(inner->reads, 3);
  EXPECT_EQ(reader.seek(100, 0), 100);
  EXPECT_EQ(reader.read(more, 1), 1);
  EXPECT_EQ(static_cast<uint8>(more[0]), 100);
  // This reader cannot seek from the end, and it takes no writes.
  EXPECT_EQ(reader.seek(0, 2), -1);
  EXPECT_EQ(reader.write("x", 1), 0);
  inner->release();
}

TEST(StreamFilters, TakeTheInnerStreamsByteOrderAndPosition) {
  FMemoryStream* inner = patternStream(100);
  inner->setByteOrder(1);
  inner->setFileType(gFileTypeText);
  inner->seek(30, 0);
  // The three filters share one inner stream at position 30. The ones made later still report 30,
  // so making a filter must not move the inner stream.
  FStreamProxy proxy(inner, 10, 0);
  EXPECT_EQ(proxy.getByteOrder(), 1);
  EXPECT_TRUE(proxy.getFileType().isEqual(&gFileTypeText));
  FBufferedStream buffered(inner, 16, false, nullptr);
  EXPECT_EQ(buffered.getByteOrder(), 1);
  EXPECT_EQ(buffered.tell(), 30);
  // Position 30 in blocks of 16 is block 1, which starts at 16.
  EXPECT_EQ(buffered.getBlockIndex(), 1);
  FBlockStreamReader reader(inner, 16);
  EXPECT_EQ(reader.getByteOrder(), 1);
  EXPECT_EQ(reader.tell(), 30);
  char c = 0;
  EXPECT_EQ(buffered.read(&c, 1), 1);
  EXPECT_EQ(c, 30);
  inner->release();
}

namespace {
// Keeps the positions in the order they were reported, so a missing or doubled report shows up.
class RecordingPositionObserver : public FStreamPositionObserver {
public:
  void setPosition(uint32 position) override { positions.push_back(position); }
  std::vector<uint32> positions;
};
} // namespace

TEST(FBufferedStream, ADirectReadSeesPendingChangesAndTheObserverEveryPosition) {
  FMemoryStream* inner = patternStream(64);
  FBufferedStream stream(inner, 16, true, nullptr);
  RecordingPositionObserver observer;
  stream.setPositionObserver(&observer);
  stream.seek(4, 0);
  EXPECT_EQ(stream.write("WX", 2), 2);
  EXPECT_EQ(inner->getData()[4], 4); // still in the block
  // With write-behind every read goes straight to the inner stream, after the flush.
  stream.seek(0, 0);
  char out[8];
  EXPECT_EQ(stream.read(out, 8), 8);
  EXPECT_EQ(std::string(out + 4, 2), "WX");
  EXPECT_EQ(stream.tell(), 8);
  // One report for each step: the seek to 4, the write of two bytes, the seek to 0 and the read of
  // eight.
  EXPECT_EQ(observer.positions, (std::vector<uint32>{4, 6, 0, 8}));
  // The observer was declared after the stream and so ends first; the stream must not be left
  // pointing at it.
  stream.setPositionObserver(nullptr);
  inner->release();
}

TEST(FBlockStreamReader, SyncAndSeeksOutsideTheBlockGoToTheInnerStream) {
  CountingStream* inner = new CountingStream;
  for (int32 i = 0; i < 200; ++i) {
    const char c = static_cast<char>(i);
    inner->write(&c, 1);
  }
  inner->rewind();
  FBlockStreamReader reader(inner, 16);
  char c = 0;
  EXPECT_EQ(reader.read(&c, 1), 1);
  EXPECT_EQ(reader.getBlockRest(), 15u);
  // Relative to the reader's own position 1, not to the inner stream, which is already at 16 after
  // loading the block. Counting from there would give 66.
  EXPECT_EQ(reader.seek(50, 1), 51); // beyond the block: the inner stream moves
  EXPECT_EQ(reader.getBlockRest(), 0u);
  EXPECT_EQ(inner->tell(), 51);
  EXPECT_EQ(reader.read(&c, 1), 1);
  EXPECT_EQ(c, 51);
  // Moves the inner stream behind the reader's back. Until sync() the reader knows nothing of it
  // and would go on from its own position.
  inner->seek(120, 0);
  reader.sync(); // the block is dropped and the position taken from the inner stream
  EXPECT_EQ(reader.getBlockRest(), 0u);
  EXPECT_EQ(reader.tell(), 120);
  EXPECT_EQ(reader.read(&c, 1), 1);
  EXPECT_EQ(c, 120);
  inner->release();
}

TEST(FBufferPool, AcquireTakesAFittingBufferAndTrimCuts) {
  FBufferPool pool;
  pool.put(new CmBuffer(100));
  pool.put(new CmBuffer(5000));
  pool.put(new CmBuffer()); // empty: released, not pooled
  EXPECT_EQ(pool.count(), 2);
  FTypes::Buffer holder;
  // The buffer of 100 is too small, so the one of 5000 is taken out of the pool.
  pool.acquire(holder, 1000);
  EXPECT_EQ(holder.getSize(), 5000u);
  EXPECT_EQ(pool.count(), 1);
  // A holder that already has a large enough buffer keeps it.
  pool.acquire(holder, 0);
  EXPECT_EQ(holder.getSize(), 5000u);
  // Gives the buffer back and empties the holder, so it cannot go on using memory that the pool
  // may lend again.
  pool.release(holder);
  EXPECT_EQ(holder.data(), nullptr);
  EXPECT_EQ(pool.count(), 2);
  // Nothing pooled is that large, so a new buffer is made.
  CmBuffer* fresh = pool.take(100000);
  EXPECT_GE(fresh->getSize(), 100000u);
  fresh->release();
  // The number is how many buffers may stay, not how many go.
  pool.trim(1);
  EXPECT_EQ(pool.count(), 1);
  pool.trim(0);
  EXPECT_EQ(pool.count(), 0);
}

// Makes each filter from its name alone, so without an inner stream, and checks its base types.
TEST(StreamFilters, RegisteredUnderTheirNames) {
  const char* names[] = {"FStreamProxy", "FStreamCounter", "FBufferedStream", "FBlockStreamReader"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    CmObject* made = FClassRegistry::instance()->createObject(name);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf(name));
    EXPECT_TRUE(made->isTypeOf("FStream"));
    EXPECT_TRUE(made->isTypeOf("CmObject"));
    made->release();
  }
}

// A read-only stream that reads its inner stream in whole blocks: requests of a block or
// more go straight into the caller's memory, the tail through one block kept for the next
// read. Holds one reference to the inner stream. One thread at a time.
#pragma once
#include "CmBuffer.h"
#include "FStream.h"

class FBlockStreamReader : public FStream {
public:
  FBlockStreamReader(FStream* inner, uint32 blockSize);
  FBlockStreamReader(const FBlockStreamReader& other);
  ~FBlockStreamReader() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  int64 read(void* buffer, int64 size) override;
  int64 write(const void*, int64) override { return 0; }
  // Modes 0 and 1; others answer -1.
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override { return position_; }
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;
  void rewind() override { seek(0, 0); }
  void flush() override { sync(); }
  // Flushes the inner stream, drops the block and takes the inner position.
  void sync();

  uint32 getBlockOffset() const { return blockOffset_; }
  uint32 getBlockRest() const { return blockRest_; }

private:
  FStream* inner_ = nullptr;
  CmBuffer block_;
  uint32 blockSize_ = 0;
  int64 position_ = 0;
  uint32 blockOffset_ = 0;
  uint32 blockRest_ = 0;
};

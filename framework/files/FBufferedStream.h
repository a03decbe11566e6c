// A cache of one block over an inner stream. Reads of at most a block go through the block;
// with write-behind, writes of at most a block collect in it and reach the inner stream on
// flush or when the position leaves the block. Without write-behind the stream is meant for
// reading and writes pass straight through to the inner stream. The destructor does not
// flush: the owner flushes first. Holds one reference to the inner stream; the block memory
// comes from and goes back to a buffer pool when one is given. One thread at a time.
#pragma once
#include "CmBuffer.h"
#include "FStream.h"

class FBufferPool;

// Told the low 32 bits of every new position of a buffered stream.
class FStreamPositionObserver {
public:
  virtual void setPosition(uint32 position) = 0;

protected:
  ~FStreamPositionObserver() = default;
};

class FBufferedStream : public FStream {
public:
  FBufferedStream(FStream* inner, uint32 blockSize, bool writeBehind, FBufferPool* pool);
  FBufferedStream(const FBufferedStream& other);
  ~FBufferedStream() override;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  void setStream(FStream* inner);
  FStream* getStream() const { return inner_; }

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override { return position_; }
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;
  void rewind() override { seek(0, 0); }
  void flush() override;

  void setPositionObserver(FStreamPositionObserver* observer) { observer_ = observer; }
  bool hasBlock() const { return blockSize_ != 0; }
  uint32 getBlockSize() const { return blockSize_; }
  uint32 getValidCount() const { return valid_; }
  int64 getBlockIndex() const { return blockIndex_; }

private:
  bool useBlockForRead(int64 n) const;
  void emptyBlock() { valid_ = 0; }

  FStream* inner_ = nullptr;
  CmBuffer block_;
  uint32 blockSize_ = 0;
  uint32 valid_ = 0;
  uint32 dirtyStart_ = 0;
  int64 blockIndex_ = 0;
  int64 position_ = 0;
  bool writeBehind_ = false;
  bool dirty_ = false;
  FStreamPositionObserver* observer_ = nullptr;
  FBufferPool* pool_ = nullptr;
};

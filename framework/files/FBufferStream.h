// A thin stream over a caller's CmBuffer. The buffer is not owned: no reference is taken
// or dropped, and the caller keeps it alive while the stream works on it. The buffer's
// fill size is the stream position and its allocated size is the end of the data, so
// bytes between the written text and the allocated end read back too (as zeros where
// the stream itself grew the buffer). A read at the end moves the position back to 0.
// Without a buffer every operation fails. One thread at a time.
#pragma once
#include "FStream.h"

class CmBuffer;

class FBufferStream : public FStream {
public:
  FBufferStream() = default;
  explicit FBufferStream(CmBuffer* buffer) : buffer_(buffer) {}
  FBufferStream(const FBufferStream& other) : FStream(other), buffer_(other.buffer_) {}
  ~FBufferStream() override = default;
  // A new stream over the same buffer.
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  // Reads up to size bytes at the fill position; 0 (and the position back at 0) at the end.
  int64 read(void* buffer, int64 size) override;
  // Appends at the fill position; size on success, 0 when the buffer could not take them.
  int64 write(const void* buffer, int64 size) override;
  // Mode 0 from the start and mode 1 from the position, growing the buffer to fit; mode 2
  // moves position bytes back from the allocated end. -1 when refused (negative or past a
  // 32-bit size, past the end for mode 2, no memory, no buffer, another mode).
  int64 seek(int64 position, int32 mode) override;
  // The fill size; -1 without a buffer.
  int64 tell() override;
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;

  void rewind() override;

  CmBuffer* getBuffer() const { return buffer_; }
  void setBuffer(CmBuffer* buffer) { buffer_ = buffer; }

private:
  // Grows the buffer to at least size bytes, zeroing the bytes it adds.
  bool growTo(int64 size);

  CmBuffer* buffer_ = nullptr;
};

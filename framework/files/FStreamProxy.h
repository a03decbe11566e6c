// A window (start, size) onto an inner stream: reads and writes are clipped to the window
// and positions are relative to its start. A size of 0 or less lets the window run to the
// inner stream's end. The inner stream is not counted: its creator keeps it alive longer
// than the proxy. One thread at a time.
#pragma once
#include "FStream.h"

class FStreamProxy : public FStream {
public:
  FStreamProxy(FStream* inner, int64 start, int64 size);
  FStreamProxy(const FStreamProxy& other) = default;
  ~FStreamProxy() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override;
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;
  void rewind() override { current_ = start_; }
  void flush() override;

  FStream* getInner() const { return inner_; }
  int64 getStart() const { return start_; }
  int64 getSize() const { return size_; }

private:
  // The count a transfer of n bytes at the current position may move: n without a size,
  // else clipped to the window's end (negative when the position lies beyond it).
  int64 clip(int64 n) const;

  FStream* inner_ = nullptr;
  int64 start_ = 0;
  int64 current_ = 0;
  int64 size_ = 0;
};

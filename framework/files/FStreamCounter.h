// A stream that swallows what is written to it and counts it: the position and the
// largest position reached (the high-water mark). Reads give nothing. Used to measure how
// many bytes an encoder produces. One thread at a time.
#pragma once
#include "FStream.h"

class FStreamCounter : public FStream {
public:
  FStreamCounter() = default;
  FStreamCounter(const FStreamCounter& other) = default;
  ~FStreamCounter() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  // Mode 2 moves a positive count back from the high-water mark.
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override { return position_; }
  using FStream::read;
  using FStream::seek;
  using FStream::tell;
  using FStream::write;
  void rewind() override { position_ = highWater_ = 0; }

  int32 getHighWater() const { return static_cast<int32>(highWater_); }

private:
  int64 highWater_ = 0;
  int64 position_ = 0;
};

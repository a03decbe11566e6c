// The typed reader and writer on top of any binary stream interface; the stream is not
// reference counted by the streamer.
#pragma once
#include "FStreamer.h"
#include "IBStream.h"

class IBStreamer : public FStreamer {
public:
  explicit IBStreamer(IBStream* stream) : stream_(stream) {}
  int64 read(void* buffer, int64 size) override;
  int64 write(const void* buffer, int64 size) override;
  int64 seek(int64 position, int32 mode) override;
  int64 tell() override;

private:
  IBStream* stream_ = nullptr;
};

// A section of a stream preceded by its own 32-bit size: beginWrite writes a placeholder,
// endWrite fills in the size of what followed; beginRead reads the size and skipToEnd
// moves past the section however much of it was read.
#pragma once
#include "FStreamer.h"

class FStreamChunk {
public:
  explicit FStreamChunk(FStreamer& streamer) : streamer_(streamer) {}

  int64 beginWrite();
  int32 endWrite();
  int32 beginRead();
  int64 skipToEnd();

private:
  FStreamer& streamer_;
  int64 position_ = -1;
};

/*
 * Frames a section by remembering one stream position: the size field's place while writing, the
 * section's end while reading.
 */
#include "FStreamChunk.h"

int64 FStreamChunk::beginWrite() {
  position_ = streamer_.tell();
  return streamer_.writeInt32(0) ? 4 : 0;
}

int32 FStreamChunk::endWrite() {
  if (position_ < 0) return 0;
  const int64 here = streamer_.tell();
  // The size field's own four bytes are left out: begun at 10 and ended at 34, the size is 20.
  const int32 size = static_cast<int32>(here - position_ - 4);
  streamer_.seek(position_, 0);
  streamer_.writeInt32(size);
  streamer_.seek(here, 0);
  return size;
}

int32 FStreamChunk::beginRead() {
  const int64 start = streamer_.tell();
  int32 size = 0;
  if (!streamer_.readInt32(size) || size < 0) {
    position_ = start + 4;
    return 0;
  }
  position_ = start + 4 + size;
  return size;
}

int64 FStreamChunk::skipToEnd() {
  if (position_ < 0) return -1;
  return streamer_.seek(position_, 0);
}

/*
 * Adapts an IBStream to the streamer's raw operations, turning result codes into counts and
 * positions; without a stream, read, write and tell answer 0.
 */
#include "IBStreamer.h"

int64 IBStreamer::read(void* buffer, int64 size) {
  int32 got = 0;
  if (!stream_ || stream_->read(buffer, static_cast<int32>(size & 0xFFFFFFFF), &got) != kResultOk)
    return 0;
  return got;
}

int64 IBStreamer::write(const void* buffer, int64 size) {
  int32 put = 0;
  if (!stream_ || stream_->write(buffer, static_cast<int32>(size & 0xFFFFFFFF), &put) != kResultOk)
    return 0;
  return put;
}

int64 IBStreamer::seek(int64 position, int32 mode) {
  // Preset, so that a seek which stores no result answers -1.
  int64 result = -1;
  if (!stream_) return -1;
  stream_->seek(position, mode, &result);
  return result;
}

int64 IBStreamer::tell() {
  int64 position = 0;
  if (!stream_ || stream_->tell(&position) != kResultOk) return 0;
  return position;
}

#include "QXMEmbeddedStructure.h"
#include "FFileSystem.h"
#include "FNFileSystem.h"
#include "FStream.h"
#include <cstdint>

bool ReadFileToBuffer(CmBuffer& buffer, FPath* path) {
  FNFileSystem& files = FNFileSystem::global();
  FStream* stream = files.openStream(path, FFileSystem::kRead | FFileSystem::kShareRead, nullptr);
  if (!stream) return false;
  const int64 size = files.getStreamSize(stream);
  // The buffer counts in 32 bits: a larger file is refused, not cut to its low bits.
  if (size < 0 || size >= static_cast<int64>(UINT32_MAX)) {
    files.closeStream(stream);
    return false;
  }
  buffer.setSize(static_cast<uint32>(size));
  int64 got = 0;
  if (size > 0) {
    got = stream->read(buffer.data(), size);
    if (got > 0) buffer.setFillSize(static_cast<uint32>(got));
  }
  files.closeStream(stream);
  return got == size;
}

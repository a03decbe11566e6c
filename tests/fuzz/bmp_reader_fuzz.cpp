// Feeds outside bytes to the BMP handler: the full read at the file's depth and at 32 bits,
// the format-only read, and the written form of whatever was read.
#include "FMemoryStream.h"
#include "UBitmapFileHandler.h"
#include "UDIBitmap.h"
#include <cstddef>
#include <cstdint>

namespace {
void readOne(const uint8_t* data, size_t size, int32 depth, int32 flags) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  UBitmapFileHandler handler;
  UGraphicMetaInfo meta;
  auto* bitmap = new UDIBitmap;
  if (handler.read(*bitmap, stream, depth, flags, &meta) && bitmap->getBits()) {
    FMemoryStream out;
    handler.write(*bitmap, out, 0);
  }
  bitmap->dropReference();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readOne(data, size, 0, 0);
  readOne(data, size, 32, 0);
  readOne(data, size, 24, UGraphicFileHandler::kFormatOnly);
  return 0;
}

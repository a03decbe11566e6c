// Feeds outside bytes to the cursor file reader and makes a cursor of what it reads.
#include "FMemoryStream.h"
#include "UCursor.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  UCursorImage image;
  UCursor::readImage(stream, image);
  FMemoryStream again(const_cast<uint8_t*>(data), static_cast<int64>(size));
  if (UCursor* cursor = UCursor::createFromResource(&again)) cursor->dropReference();
  UCursor::releaseCache();
  return 0;
}

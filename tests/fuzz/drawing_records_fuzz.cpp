// Feeds outside bytes to the drawing records' readers (polygon, colour, pen, brush, font
// description, rectangle), the colour text parser and the palette conversion of packed
// 8-bit bitmaps.
#include "FArchive.h"
#include "FMemoryStream.h"
#include "UColorSpace.h"
#include "UFont.h"
#include "UPen.h"
#include "UPolygon.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
template <class T>
void readOne(const uint8_t* data, size_t size) {
  FMemoryStream stream;
  stream.write(data, static_cast<int64>(size));
  stream.seek(0, 0);
  FArchive archive(&stream, false);
  T object;
  object.readFrom(archive);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readOne<UPolygon>(data, size);
  readOne<UColor>(data, size);
  readOne<UPen>(data, size);
  readOne<UBrush>(data, size);
  readOne<UFontDesc>(data, size);
  readOne<URect>(data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  UColor color;
  UColor::fromText(text.c_str(), color);
  static UColorSpace* space = new UColorSpace;
  if (uint8_t* converted = space->convertDIB(data, static_cast<int64>(size))) delete[] converted;
  return 0;
}

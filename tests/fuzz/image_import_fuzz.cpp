// Feeds outside bytes to the graphics import stand-in (PNG and JPEG): the importer's choice,
// its source rectangle and the decoding into an offscreen world of that size.
#include "QuickTime/QuickTime.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Handle bytes = NewHandle(static_cast<Size>(size));
  Handle reference = NewHandle(sizeof(Handle));
  if (!bytes || !reference) {
    DisposeHandle(bytes);
    DisposeHandle(reference);
    return 0;
  }
  if (size > 0) std::memcpy(*bytes, data, size);
  std::memcpy(*reference, &bytes, sizeof bytes);
  GraphicsImportComponent importer = nullptr;
  if (GetGraphicsImporterForDataRef(reference, HandleDataHandlerSubType, &importer) == noErr) {
    Rect bounds;
    GWorldPtr world = nullptr;
    if (GraphicsImportGetSourceRect(importer, &bounds) == noErr &&
        NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0) == noErr) {
      GraphicsImportSetGWorld(importer, world, nullptr);
      GraphicsImportDraw(importer);
      DisposeGWorld(world);
    }
    CloseComponent(importer);
  }
  DisposeHandle(reference);
  DisposeHandle(bytes);
  return 0;
}

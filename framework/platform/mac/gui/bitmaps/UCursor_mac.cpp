// Mac cursors: theme cursors by number, or 16 x 16 cursor records in memory handles (from
// 'CURS' resources of the application's resource file or converted from Windows cursor
// files).
#include "Carbon/MacMemory.h"
#include "UCursor.h"
#include "UResource.h"
#include <cstring>
#include <new>

namespace {
// Theme cursor numbers of the system cursors by index.
const uint32 kThemeCursors[UCursor::kSystemCount] = {0, 5, 18, 0, 4, 17, 21, 5, 5, 0, 7};

void putBig16(uint8* p, uint32 v) {
  p[0] = static_cast<uint8>(v >> 8);
  p[1] = static_cast<uint8>(v);
}
} // namespace

// The 'CURS' resource of the id in the resource file (none: the application's). The
// Resource Manager keeps the record: cursors of the same resource share one handle, so it is
// not given back when one of them goes.
void UCursor::loadResource(int32 id, void* module) {
  resourceId_ = id;
  module_ = module;
  handle_ = UResource(UResource::kCursor, id, module).loadCursor();
}

bool UCursor::loadSystem(int32 index) {
  if (index < 0 || index >= kSystemCount) return false;
  themeCursor_ = kThemeCursors[index];
  return true;
}

// The top-left 16 x 16 pixels: mask = NOT and, data = xor XOR mask; then the hot spot
// (vertical, horizontal); all big-endian.
bool UCursor::createNative(const UCursorImage& image) {
  Handle record = NewHandle(68);
  if (!record) return false;
  uint8* p = reinterpret_cast<uint8*>(*record);
  for (int32 row = 0; row < 16; ++row) {
    const uint32 andRow =
        static_cast<uint32>(image.andMask[4 * row]) << 8 | image.andMask[4 * row + 1];
    const uint32 xorRow =
        static_cast<uint32>(image.xorMask[4 * row]) << 8 | image.xorMask[4 * row + 1];
    const uint32 mask = ~andRow & 0xFFFF;
    putBig16(p + 2 * row, (xorRow ^ mask) & 0xFFFF);
    putBig16(p + 32 + 2 * row, mask);
  }
  putBig16(p + 64, static_cast<uint32>(image.hotY));
  putBig16(p + 66, static_cast<uint32>(image.hotX));
  handle_ = createdHandle_ = record;
  return true;
}

void UCursor::destroyNative() {
  if (createdHandle_) DisposeHandle(static_cast<Handle>(createdHandle_));
  createdHandle_ = nullptr;
}

// Every index is the cursor resource 1000 + index (no special case for the arrow).
UCursor* UCursor::makeStandard(int32 index) {
  auto* cursor = new (std::nothrow) UCursor;
  if (cursor) cursor->loadResource(kFirstResource + index, nullptr);
  return cursor;
}

// Windows cursors: shared cursors from LoadCursorA, own ones from CreateCursor.
#include "UCursor.h"
#include "UResource.h"
#include <new>
#include <windows.h>

namespace {
// The system cursors by index.
LPCSTR systemCursor(int32 index) {
  static const LPCSTR ids[UCursor::kSystemCount] = {
      IDC_ARROW,  IDC_CROSS,    IDC_NO,       IDC_HELP,    IDC_IBEAM, IDC_SIZEWE,
      IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL, IDC_WAIT};
  return index >= 0 && index < UCursor::kSystemCount ? ids[index] : nullptr;
}
} // namespace

// The cursor resource of the id in the module (none: the program), shared, never destroyed.
void UCursor::loadResource(int32 id, void* module) {
  resourceId_ = id;
  module_ = module;
  handle_ = UResource(UResource::kCursor, id, module).loadCursor();
}

bool UCursor::loadSystem(int32 index) {
  LPCSTR id = systemCursor(index);
  if (!id) return false;
  handle_ = LoadCursorA(nullptr, id);
  return handle_ != nullptr;
}

bool UCursor::createNative(const UCursorImage& image) {
  HCURSOR cursor = CreateCursor(GetModuleHandleA(nullptr), image.hotX, image.hotY, 32, 32,
                                image.andMask, image.xorMask);
  if (!cursor) return false;
  handle_ = createdHandle_ = cursor;
  return true;
}

void UCursor::destroyNative() {
  if (createdHandle_) DestroyCursor(static_cast<HCURSOR>(createdHandle_));
  createdHandle_ = nullptr;
}

// Index 0 is the system arrow; every other index is the program's cursor resource.
UCursor* UCursor::makeStandard(int32 index) {
  auto* cursor = new (std::nothrow) UCursor;
  if (!cursor) return nullptr;
  if (index == 0)
    cursor->loadSystem(0);
  else
    cursor->loadResource(kFirstResource + index, nullptr);
  return cursor;
}

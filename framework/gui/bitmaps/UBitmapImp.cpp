/*
 * Puts a device-independent bitmap behind the IBitmap interface. A static initialiser registers
 * create under the interface's id; a new object is empty until load reads a path, and getInfo and
 * getRow then answer from the bitmap it holds.
 */
#include "UBitmapImp.h"
#include "FHostClassEntry.h"
#include "FNPath.h"
#include "IPath.h"
#include "UDIBitmap.h"
#include <cstring>
#include <new>

const FUID IID_IBitmap(0x09DBE9EC, 0x892B4721, 0x908E53D0, 0x941493DF);

namespace {
FHostClassInit gBitmapHostClass(&UBitmapImp::registerHostClass);
} // namespace

void UBitmapImp::registerHostClass() {
  FHostClasses::registerHostClass(IID_IBitmap, &UBitmapImp::create);
}

FUnknown* UBitmapImp::create() {
  auto* imp = new (std::nothrow) UBitmapImp;
  // The class has two bases whose addresses can differ, so the pointer is turned into the IBitmap
  // one before it leaves.
  return imp ? static_cast<IBitmap*>(imp) : nullptr;
}

UBitmapImp::~UBitmapImp() {
  if (bitmap_) bitmap_->dropReference();
}

tresult UBitmapImp::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IBitmap.equals(iid)) {
    // This reference belongs to the caller, who must release it.
    addRef();
    *obj = static_cast<IBitmap*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult UBitmapImp::load(IPath* path, int16 depth) {
  if (!path) return kInvalidArgument;
  char text[1024] = {};
  if (path->getFullPath(text) != kResultOk) return kResultFalse;
  text[sizeof text - 1] = 0;
  FNPath native(text, FPath::kFile);
  auto* loaded = new (std::nothrow) UDIBitmap(&native, depth);
  if (!loaded) return kResultFalse;
  // The old bitmap is replaced only once the new one has pixels, so a failed load leaves the
  // former picture in place.
  if (!loaded->getBits()) {
    loaded->dropReference();
    return kResultFalse;
  }
  if (bitmap_) bitmap_->dropReference();
  bitmap_ = loaded;
  return kResultOk;
}

tresult UBitmapImp::getInfo(Info* info) {
  if (!info) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  if (!bitmap_) return kResultOk;
  info->width = bitmap_->getWidth();
  info->height = bitmap_->getHeight();
  info->depth = static_cast<int16>(bitmap_->getDepth());
  info->handle = bitmap_->getHandle();
  info->bits = bitmap_->getBits();
  info->rowBytes = bitmap_->getRowBytes();
  return kResultOk;
}

uint8* UBitmapImp::getRow(int32 y) {
  if (!bitmap_ || !bitmap_->getBits() || y < 0 || y >= bitmap_->getHeight()) return nullptr;
  return bitmap_->rowFromTop(y);
}

// Mac icon bitmaps: Icon Services references of a system icon type or of a file or folder,
// plotted into the device's Quartz context, centred in the destination.
#include "Carbon/Icons.h"
#include "FNPath.h"
#include "UIconBitmap.h"
#include "UPhysicalDrawDevice.h"
#include <cstring>

namespace {
constexpr OSType kSystemCreator = 0x6D616373; // 'macs'
constexpr int32 kDefaultSide = 128;
} // namespace

void* UIconBitmap::systemIcon(int32 icon, const UPoint&) {
  IconRef ref = nullptr;
  if (GetIconRef(kOnSystemDisk, kSystemCreator, static_cast<OSType>(icon), &ref) != 0)
    return nullptr;
  return ref;
}

void* UIconBitmap::fileIcon(const FNPath* path, int32) {
  if (!path) return nullptr;
  const FString text = path->getNativePath();
  FSRef file;
  if (text.isEmpty() ||
      FSPathMakeRef(reinterpret_cast<const UInt8*>(text.text()), &file, nullptr) != 0)
    return nullptr;
  IconRef ref = nullptr;
  if (GetIconRefFromFile(&file, &ref, nullptr) != 0) return nullptr;
  return ref;
}

void UIconBitmap::setIcon(void* icon, bool sized) {
  if (!icon) return;
  icon_ = icon;
  if (!sized) allocate(kDefaultSide, kDefaultSide, 32);
}

UIconBitmap::UIconBitmap(void* nativeIcon) {
  if (nativeIcon && AcquireIconRef(static_cast<IconRef>(nativeIcon)) == 0)
    setIcon(nativeIcon, false);
}

void UIconBitmap::releaseIcon() {
  if (icon_) ReleaseIconRef(static_cast<IconRef>(icon_));
  icon_ = nullptr;
}

// At its own size when the destination is large enough, else fitted into the destination;
// centred in both cases.
bool UIconBitmap::drawIcon(UPhysicalDrawDevice& device, const URect& s, const URect& d) {
  URect r(d);
  if (d.getWidth() >= s.getWidth() && d.getHeight() >= s.getHeight()) {
    r.left = d.left + (d.getWidth() - s.getWidth()) / 2;
    r.top = d.top + (d.getHeight() - s.getHeight()) / 2;
    r.right = r.left + s.getWidth();
    r.bottom = r.top + s.getHeight();
  }
  CGContextRef context = static_cast<CGContextRef>(device.getContext());
  if (!context) return true;
  CGContextSaveGState(context);
  CGContextScaleCTM(context, 1, -1);
  const CGRect rect = CGRectMake(r.left, -r.bottom, r.getWidth(), r.getHeight());
  PlotIconRefInContext(context, &rect, kAlignAbsoluteCenter, kTransformNone, nullptr, 0,
                       static_cast<IconRef>(icon_));
  CGContextRestoreGState(context);
  return true;
}

/*
 * Makes the images for an alert: a system icon over the whole square and, when the bundle leads to
 * a folder, that folder's icon at half size. Each new bitmap passes through made, which turns one
 * without an icon into null. Only a missing system icon fails the call; trouble with the badge
 * still gives true.
 */
#include "UAlertIcon.h"
#include "CoreServices/Files.h"
#include "FNPath.h"
#include "UIconBitmap.h"
#include <new>

namespace {
constexpr int32 kAlertCautionIcon = 0x63617574; // 'caut'
constexpr int32 kAlertStopIcon = 0x73746F70;    // 'stop'

// Null from a failed allocation passes through.
UIconBitmap* made(UIconBitmap* bitmap) {
  if (bitmap && !bitmap->getIcon()) {
    bitmap->dropReference();
    return nullptr;
  }
  return bitmap;
}

// The bundle's folder as a native path; false when its URL or reference cannot be made.
bool bundlePath(CFBundleRef bundle, FNPath& path) {
  CFURLRef url = CFBundleCopyBundleURL(bundle);
  if (!url) return false;
  FSRef ref;
  const bool found = CFURLGetFSRef(url, &ref);
  CFRelease(url);
  if (!found) return false;
  UInt8 text[sizeof ref.path];
  if (FSRefMakePath(&ref, text, sizeof text) != noErr) return false;
  path.setNativePath(reinterpret_cast<const char*>(text));
  path.setKind(FPath::kFolder);
  return true;
}
} // namespace

bool MakeAlertIcons(bool caution, const URect& square, CFBundleRef applicationBundle,
                    UAlertIcons& out) {
  out = UAlertIcons();
  const UPoint size(square.getWidth(), square.getHeight());
  out.icon =
      made(new (std::nothrow) UIconBitmap(size, caution ? kAlertCautionIcon : kAlertStopIcon));
  if (!out.icon) return false;
  out.iconRect = square;
  if (!applicationBundle) return true;
  FNPath application(FPath::kFolder);
  if (!bundlePath(applicationBundle, application)) return true;
  // Halves round down: a 65-pixel side gives a 32-pixel badge ending at 64.
  const int32 halfWidth = square.getWidth() / 2, halfHeight = square.getHeight() / 2;
  out.badgeRect = URect(square.left + halfWidth, square.top + halfHeight,
                        square.left + halfWidth + halfWidth, square.top + halfHeight + halfHeight);
  // The badge may be null although badgeRect is set, so callers must test the pointer.
  out.badge = made(new (std::nothrow) UIconBitmap(UPoint(halfWidth, halfHeight), &application));
  return true;
}

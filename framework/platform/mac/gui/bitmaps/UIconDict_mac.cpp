// Mac icons for the icon dictionary: Icon Services icons of files and folders (a name that
// does not exist shows the generic document icon). The Mac has no shell places of the
// Windows kind, so the special places have no icons.
#include "FNFileSystem.h"
#include "FNPath.h"
#include "UIconBitmap.h"
#include "UIconDict.h"
#include "URect.h"
#include <new>

namespace {
constexpr int32 kOpenFolderIcon = 0x6F666C64;      // 'ofld'
constexpr int32 kGenericDocumentIcon = 0x646F6375; // 'docu'

UBitmap* keep(UIconBitmap* bitmap) {
  if (bitmap && !bitmap->getIcon()) {
    bitmap->dropReference();
    return nullptr;
  }
  return bitmap;
}
} // namespace

UBitmap* UIconDict::shellIcon(const FNPath& path, int32 index, bool open) {
  const int32 side = index == kSmall ? 16 : 32;
  const UPoint size(side, side);
  if (path.isFolder() && open) return keep(new (std::nothrow) UIconBitmap(size, kOpenFolderIcon));
  FNPath probe(path);
  if (!FNFileSystem::global().exists(&probe) && !FNFileSystem::global().isFolder(&probe))
    return path.isFolder() ? nullptr
                           : keep(new (std::nothrow) UIconBitmap(size, kGenericDocumentIcon));
  return keep(new (std::nothrow) UIconBitmap(size, &path));
}

UBitmap* UIconDict::specialFolderIcon(int32, int32) { return nullptr; }

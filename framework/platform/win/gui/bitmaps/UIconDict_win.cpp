// Windows shell icons for the icon dictionary: SHGetFileInfoA by path (a folder as the real
// item, anything else as a normal file of that name) or by a special folder's item list.
#include "FNPath.h"
#include "FString.h"
#include "UIconBitmap.h"
#include "UIconDict.h"
#include <windows.h>
#include <shlobj.h>
#include <shellapi.h>

namespace {
UINT sizeFlag(int32 index) {
  return index == UIconDict::kSmall ? SHGFI_SMALLICON : SHGFI_LARGEICON;
}

// The native icon copied into a new icon bitmap; the native icon is destroyed.
UBitmap* adopt(HICON icon) {
  if (!icon) return nullptr;
  UIconBitmap* bitmap = new (std::nothrow) UIconBitmap(icon);
  DestroyIcon(icon);
  if (bitmap && !bitmap->getIcon()) {
    bitmap->dropReference();
    return nullptr;
  }
  return bitmap;
}
} // namespace

UBitmap* UIconDict::shellIcon(const FNPath& path, int32 index, bool open) {
  FString text = path.getNativePath();
  if (text.isEmpty()) return nullptr;
  if (text.length() == 2) text += "\\";
  SHFILEINFOA info = {};
  UINT flags = SHGFI_ICON | sizeFlag(index) | (open ? SHGFI_OPENICON : 0);
  DWORD attributes = 0;
  if (!path.isFolder()) {
    flags |= SHGFI_USEFILEATTRIBUTES;
    attributes = FILE_ATTRIBUTE_NORMAL;
  }
  if (!SHGetFileInfoA(text.text(), attributes, &info, sizeof info, flags)) return nullptr;
  return adopt(info.hIcon);
}

UBitmap* UIconDict::specialFolderIcon(int32 place, int32 index) {
  const int folders[] = {CSIDL_DESKTOP, CSIDL_DRIVES, CSIDL_BITBUCKET};
  if (place < 0 || place > 2) return nullptr;
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, folders[place], &list)) || !list) return nullptr;
  SHFILEINFOA info = {};
  UBitmap* icon = nullptr;
  if (SHGetFileInfoA(reinterpret_cast<LPCSTR>(list), 0, &info, sizeof info,
                     SHGFI_PIDL | SHGFI_ICON | sizeFlag(index)))
    icon = adopt(info.hIcon);
  IMalloc* allocator = nullptr;
  if (SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    allocator->Free(list);
    allocator->Release();
  }
  return icon;
}

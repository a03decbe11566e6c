// Mac resource bitmaps: the image file "bmp<id in five digits>" of the bundle's resources,
// of the first type found among bmp, png, jpg and pict, read as a file bitmap and copied.
#include "CoreFoundation/CFMore.h"
#include "CoreFoundation/CoreFoundation.h"
#include "UBitmapFile.h"
#include "UBitmapResource.h"
#include <cstdio>
#include <initializer_list>

bool UBitmapResource::loadResource() {
  if (id_ < 0 || id_ > 99999) return false;
  char name[16];
  std::snprintf(name, sizeof name, "bmp%05d", static_cast<int>(id_));
  CFStringRef cfName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingASCII);
  if (!cfName) return false;
  CFURLRef url = nullptr;
  for (const char* type : {"bmp", "png", "jpg", "pict"}) {
    CFStringRef cfType = CFStringCreateWithCString(nullptr, type, kCFStringEncodingASCII);
    url = CFBundleCopyResourceURL(CFBundleGetMainBundle(), cfName, cfType, nullptr);
    if (cfType) CFRelease(cfType);
    if (url) break;
  }
  CFRelease(cfName);
  if (!url) return false;
  char path[1024];
  const bool found =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
  CFRelease(url);
  if (!found) return false;
  UBitmapFile file;
  if (!file.loadNative(path) || !allocate(file.getWidth(), file.getHeight(), 32)) return false;
  copyFrom(file, URect(width_, height_), URect(width_, height_));
  return true;
}

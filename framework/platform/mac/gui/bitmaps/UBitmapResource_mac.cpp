// Mac resource bitmaps: the 'PICT' resource of the id in the resource file, drawn into an
// offscreen world of its frame and copied; else the image file "bmp<id in five digits>" of
// the bundle's resources (more digits for larger numbers), of the first type found among
// bmp, png, jpg and pict, read as a file bitmap and copied.
#include "Carbon/Resources.h"
#include "CoreFoundation/CFMore.h"
#include "CoreFoundation/CoreFoundation.h"
#include "QuickDraw/Pictures.h"
#include "UBitmapFile.h"
#include "UBitmapResource.h"
#include "UResource.h"
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {
// The largest frame taken, in pixels.
constexpr int64 kMaxFramePixels = int64(1) << 26;

// The picture's frame: after its 16-bit size, top, left, bottom and right, 16-bit each.
bool pictureFrame(Handle picture, Rect& frame) {
  if (!picture || !*picture || GetHandleSize(picture) < 10) return false;
  const auto* b = reinterpret_cast<const uint8*>(*picture);
  auto at = [b](int32 i) { return static_cast<int16_t>(b[i] << 8 | b[i + 1]); };
  frame.top = at(2), frame.left = at(4), frame.bottom = at(6), frame.right = at(8);
  const int64 w = int64(frame.right) - frame.left, h = int64(frame.bottom) - frame.top;
  return w > 0 && h > 0 && w * h <= kMaxFramePixels;
}
} // namespace

// The picture is drawn in black on white (the colours of its 1-bit maps); a picture that
// cannot be read leaves the bitmap blank at the frame's size.
bool UBitmapResource::loadPicture() {
  UResource resource(UResource::kBitmap, id_, module_);
  Handle picture = static_cast<Handle>(resource.findResource());
  if (!picture) return false;
  Rect frame;
  const bool framed = pictureFrame(picture, frame);
  const int32 w = framed ? frame.right - frame.left : 0, h = framed ? frame.bottom - frame.top : 0;
  bool ok = framed && allocate(w, h, 32);
  if (ok) {
    GWorldPtr keptPort = nullptr;
    GDHandle keptDevice = nullptr;
    GetGWorld(&keptPort, &keptDevice);
    const Rect bounds = {0, 0, static_cast<short>(h), static_cast<short>(w)};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0) == noErr) {
      SetGWorld(world, nullptr);
      const RGBColor black = {0, 0, 0}, white = {0xFFFF, 0xFFFF, 0xFFFF};
      RGBForeColor(&black);
      RGBBackColor(&white);
      DrawPicture(reinterpret_cast<PicHandle>(picture), &bounds);
      for (int32 y = 0; y < height_; ++y)
        std::memcpy(pixels_ + static_cast<size_t>(y) * getRowBytes(),
                    world->baseAddr + static_cast<size_t>(y) * world->rowBytes,
                    static_cast<size_t>(std::min(getRowBytes(), world->rowBytes)));
      SetGWorld(keptPort, keptDevice);
      DisposeGWorld(world);
    }
    contentChanged();
  }
  resource.releaseData(picture);
  return ok;
}

bool UBitmapResource::loadResource() {
  if (loadPicture()) return true;
  // At least five digits: numbers above 99999 are named with all of theirs.
  if (id_ < 0) return false;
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

/*
 * Holds one GDI+ bitmap, either created blank at a size or decoded once from the module's
 * resources, and gives access to its pixels. load() wraps the bytes of a "PNG" resource in a
 * ResourceStream and passes it to loadFromIStream(), then turns to a bitmap resource if no image
 * came of it. Once an image is set, both loaders refuse to replace it. lockPixels() returns an
 * object that keeps the bitmap referenced and the pixels locked until it is destroyed. Each bitmap
 * also holds a reference on GDI+ for its whole life.
 */
#include "GdiplusBitmap.h"

#include "../../CBitmap.h"
#include "Win32Support.h"

#include <gdiplus.h>

#include <cstring>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace qxmgui {

namespace {

class GdiplusPixelAccess : public IPlatformBitmapPixelAccess {
public:
  GdiplusPixelAccess(GdiplusBitmap* owner, const BitmapData& locked)
      : bitmap_(owner), data_(locked) {
    // The bitmap must outlive the lock, since the destructor unlocks through its image.
    bitmap_->remember();
  }
  uint8_t* getAddress() override { return static_cast<uint8_t*>(data_.Scan0); }
  int32_t getBytesPerRow() override { return data_.Stride; }
  // A 32-bit ARGB value lies in little-endian memory as blue, green, red, alpha.
  PixelFormat getPixelFormat() override { return kBGRA; }

protected:
  ~GdiplusPixelAccess() override {
    // Unlocking comes before forget(), which may destroy the bitmap and its image. GDI+ writes
    // changed pixels back to the image here if it locked a converted copy.
    GdipBitmapUnlockBits(bitmap_->getImage(), &data_);
    bitmap_->forget();
  }

private:
  GdiplusBitmap* bitmap_;
  BitmapData data_;
};

} // namespace

GdiplusBitmap::GdiplusBitmap() { gdiplusAddReference(); }

// size_ keeps the fractions the image drops: a width of 10.7 gives 10 pixels, and lockPixels()
// truncates the same way. If creation fails, image_ stays null.
GdiplusBitmap::GdiplusBitmap(const CPoint& s) : size_(s) {
  gdiplusAddReference();
  GdipCreateBitmapFromScan0(static_cast<INT>(s.x), static_cast<INT>(s.y), 0, PixelFormat32bppARGB,
                            nullptr, &image_);
}

GdiplusBitmap::~GdiplusBitmap() {
  // The image is disposed of while this object still holds its GDI+ reference.
  if (image_) GdipDisposeImage(image_);
  gdiplusReleaseReference();
}

bool GdiplusBitmap::isTypeOf(const char* className) const {
  return isName(className, "GdiplusBitmap") || isName(className, "Win32BitmapBase") ||
         IPlatformBitmap::isTypeOf(className);
}

bool GdiplusBitmap::load(const CResourceDescription& desc) {
  if (image_) return false;
  HINSTANCE module = getModuleInstance();
  const bool byId = desc.type == CResourceDescription::kIntegerType;
  if (!byId && !desc.u.name) return false;
  // Only the low 16 bits of an id count, because Windows passes numeric resource names inside the
  // pointer value: 0x10005 looks up 5.
  LPCSTR nameA = byId ? MAKEINTRESOURCEA(desc.u.id & 0xffff) : desc.u.name;
  if (HRSRC found = FindResourceA(module, nameA, "PNG")) {
    DWORD bytes = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* address = loaded ? LockResource(loaded) : nullptr;
    if (address && bytes > 0) {
      ResourceStream* stream = new ResourceStream(address, bytes);
      loadFromIStream(stream);
      // Gives up the reference the stream was created with; it deletes itself when the count
      // reaches zero.
      stream->Release();
    }
  }
  // Reached when there is no "PNG" resource of that name or it could not be decoded.
  if (!image_) {
    WinTextConverter wideName(byId ? nullptr : desc.u.name);
    const WCHAR* nameW = byId ? reinterpret_cast<const WCHAR*>(MAKEINTRESOURCEW(desc.u.id & 0xffff))
                              : wideName.getWide();
    GdipCreateBitmapFromResource(module, nameW, &image_);
  }
  if (!image_) return false;
  UINT w = 0, h = 0;
  GdipGetImageWidth(image_, &w);
  GdipGetImageHeight(image_, &h);
  size_ = CPoint(w, h);
  return true;
}

bool GdiplusBitmap::loadFromIStream(IStream* stream) {
  if (image_) return false;
  GpBitmap* decoded = nullptr;
  if (GdipCreateBitmapFromStreamICM(stream, &decoded) != Ok || !decoded) return false;
  ::Gdiplus::PixelFormat format = 0;
  GdipGetImagePixelFormat(decoded, &format);
  UINT w = 0, h = 0;
  GdipGetImageWidth(decoded, &w);
  GdipGetImageHeight(decoded, &h);
  // Images in other formats are redrawn into a premultiplied 32-bit bitmap. Source and target
  // rectangles are both given in pixels, so the resolution stored in the image does not scale it.
  if (format != PixelFormat32bppPARGB) {
    GpBitmap* converted = nullptr;
    if (GdipCreateBitmapFromScan0(static_cast<INT>(w), static_cast<INT>(h), 0,
                                  PixelFormat32bppPARGB, nullptr, &converted) == Ok) {
      GpGraphics* graphics = nullptr;
      if (GdipGetImageGraphicsContext(converted, &graphics) == Ok) {
        GdipDrawImageRectRectI(graphics, decoded, 0, 0, static_cast<INT>(w), static_cast<INT>(h), 0,
                               0, static_cast<INT>(w), static_cast<INT>(h), UnitPixel, nullptr,
                               nullptr, nullptr);
        GdipDeleteGraphics(graphics);
      }
      GdipDisposeImage(decoded);
      decoded = converted;
    } else {
      // Without a target for the conversion the decoded image is dropped too, and the call returns
      // false.
      GdipDisposeImage(decoded);
      decoded = nullptr;
    }
  }
  image_ = decoded;
  size_ = CPoint(w, h);
  return image_ != nullptr;
}

// Locks the whole image in the asked alpha form; GDI+ converts when the image is stored in the
// other one. Changes are sure to be in the image only after the returned object is destroyed.
IPlatformBitmapPixelAccess* GdiplusBitmap::lockPixels(bool alphaPremultiplied) {
  if (!image_) return nullptr;
  GpRect all(0, 0, static_cast<INT>(size_.x), static_cast<INT>(size_.y));
  BitmapData data;
  std::memset(&data, 0, sizeof(data));
  if (GdipBitmapLockBits(image_, &all, ImageLockModeRead | ImageLockModeWrite,
                         alphaPremultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB,
                         &data) != Ok)
    return nullptr;
  return new GdiplusPixelAccess(this, data);
}

HBITMAP GdiplusBitmap::makeHBitmap() {
  HBITMAP handle = nullptr;
  // The background colour 0 is transparent black.
  if (image_ && GdipCreateHBITMAPFromBitmap(image_, &handle, 0) != Ok) handle = nullptr;
  return handle;
}

HRESULT ResourceStream::QueryInterface(REFIID iid, void** object) {
  return queryInterface(static_cast<IStream*>(this), iid, object,
                        {&IID_IStream, &IID_ISequentialStream});
}

ULONG ResourceStream::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG ResourceStream::Release() {
  // The count is kept in a local because the object may be gone when it is returned.
  LONG count = InterlockedDecrement(&references_);
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

// Reads up to the end: with 10 bytes and position 8, a request for 4 copies 2 and still returns
// S_OK. At the end, or for a count of 0, nothing is copied and the result is S_FALSE.
HRESULT ResourceStream::Read(void* buffer, ULONG count, ULONG* read) {
  int64_t n = static_cast<int64_t>(size_) - position_;
  if (static_cast<int64_t>(count) < n) n = count;
  if (n <= 0) {
    if (read) *read = 0;
    return S_FALSE;
  }
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += static_cast<uint32_t>(n);
  if (read) *read = static_cast<ULONG>(n);
  return S_OK;
}

HRESULT ResourceStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
  int64_t target;
  switch (origin) {
    case STREAM_SEEK_SET: target = move.QuadPart; break;
    case STREAM_SEEK_CUR: target = static_cast<int64_t>(position_) + move.QuadPart; break;
    case STREAM_SEEK_END: return S_FALSE;
    default: return STG_E_INVALIDFUNCTION;
  }
  // Only positions on an existing byte are accepted, 0 to 9 for 10 bytes. A refused seek leaves
  // the position and newPosition untouched.
  if (target < 0 || target > static_cast<int64_t>(size_) - 1) return S_FALSE;
  position_ = static_cast<uint32_t>(target);
  if (newPosition) newPosition->QuadPart = position_;
  return S_OK;
}

HRESULT ResourceStream::Stat(STATSTG* statistics, DWORD) {
  if (!statistics) return STG_E_INVALIDPOINTER;
  // Only the size is filled in; the zeroed name pointer leaves the caller nothing to free.
  std::memset(statistics, 0, sizeof(*statistics));
  statistics->cbSize.QuadPart = size_;
  return S_OK;
}

} // namespace qxmgui

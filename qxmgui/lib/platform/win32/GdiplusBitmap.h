#pragma once
// Platform bitmaps of the Windows layer: a GDI+ bitmap made at a size (the surface of an
// offscreen) or decoded from the module's resources (a "PNG" resource before a bitmap
// resource of the same name), with direct pixel access, and the read-only stream over a
// resource's bytes that GDI+ decodes from.

#include "../IPlatformBitmap.h"

#include <windows.h>
#include <objidl.h>

namespace Gdiplus {
class GpBitmap;
}

namespace qxmgui {

class Win32BitmapBase : public IPlatformBitmap {
public:
  // A GDI bitmap of the image for the caller to delete, or null.
  virtual HBITMAP makeHBitmap() = 0;
  virtual bool loadFromIStream(IStream* stream) = 0;
};

class GdiplusBitmap : public Win32BitmapBase {
public:
  GdiplusBitmap();                            // empty, for load()
  explicit GdiplusBitmap(const CPoint& size); // 32-bit ARGB of the size truncated to pixels

  bool isTypeOf(const char* className) const override;
  bool load(const CResourceDescription& desc) override;
  const CPoint& getSize() const override { return size_; }
  IPlatformBitmapPixelAccess* lockPixels(bool alphaPremultiplied) override;
  HBITMAP makeHBitmap() override;
  bool loadFromIStream(IStream* stream) override;

  Gdiplus::GpBitmap* getImage() const { return image_; }

protected:
  ~GdiplusBitmap() override;

private:
  Gdiplus::GpBitmap* image_ = nullptr;
  CPoint size_;
};

// A read-only COM stream over bytes that stay valid for its life (locked resource memory).
class ResourceStream : public IStream {
public:
  ResourceStream(const void* bytes, uint32_t byteCount)
      : data_(static_cast<const uint8_t*>(bytes)), size_(byteCount) {}
  virtual ~ResourceStream() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* newPosition) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

  uint32_t getPosition() const { return position_; }

private:
  const uint8_t* data_;
  uint32_t position_ = 0;
  uint32_t size_;
  LONG references_ = 1;
};

} // namespace qxmgui

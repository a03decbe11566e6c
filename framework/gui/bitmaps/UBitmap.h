// The picture object in its least form: a native 32-bit bitmap of a size, drawn by the
// devices (drawImage hands it a source and a destination rectangle and a mode), drawn into
// by an offscreen, and notifying its dependents with 1 after a change of content. On
// Windows the native handle is a 32-bit DIB section (top-down rows, bytes blue, green, red,
// alpha); on the Mac the pixels are 32-bit words 0xAARRGGBB in the machine's order, alpha
// ignored for depth 24 (in both, the bytes of a pixel are blue, green, red, alpha).
// A key colour leaves its pixels out of drawing (modes 3 and 4); modes 5 and 8 draw a
// greyed, mostly transparent picture. Main thread only.
#pragma once
#include "URect.h"
#include <new>

class UColor;
class UPhysicalDrawDevice;

class UBitmap : public CmObject {
public:
  static constexpr int16 kModeNormal = 4;
  static constexpr int16 kModeTransparent = 3;
  static constexpr int16 kModeDisabled = 5;
  static constexpr int16 kModeDisabledTransparent = 8;
  // Sizes up to this many pixels on a side are accepted.
  static constexpr int32 kMaxSide = 32767;

  UBitmap() = default;
  // A cleared bitmap of the size (depth 24 or 32); empty when the size is not accepted.
  UBitmap(int32 width, int32 height, int32 depth = 32);
  // A copy with pixels of its own (the source's whole picture at its size and depth) and the
  // source's key colour; without pixels when the source has none or no memory is left.
  UBitmap(const UBitmap& other);
  // Adopts a native bitmap (Windows: a bitmap handle; Mac: a Quartz image): the size is the
  // native bitmap's, its picture becomes the bitmap's pixels, and the native bitmap is the
  // bitmap's to delete (it is deleted at once). Empty when it cannot be read.
  explicit UBitmap(void* native);
  UBitmap& operator=(const UBitmap&) = delete;
  ~UBitmap() override;
  CmObject* clone() const override { return new (std::nothrow) UBitmap(*this); }
  CM_DECLARE_CLASS

  virtual void* getHandle() const { return handle_; }
  virtual URect getBounds() const { return URect(width_, height_); }
  virtual int32 getWidth() const { return width_; }
  virtual int32 getHeight() const { return height_; }
  virtual int32 getDepth() const { return depth_; }
  // Draws the source part into the destination on the device (stretching when the sizes
  // differ). Any mode other than the ones named draws as normal.
  // Makes the pixels when there are none yet; false when nothing could be made (a size that
  // is not accepted, no memory): the answer says whether the bitmap has pixels.
  [[nodiscard]] virtual bool load();
  // Modes 5 and 8 draw disabled, every other mode draws standard.
  virtual bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                    int16 mode);

  // The key colour: pixels whose red, green and blue equal its 8-bit channels are not drawn.
  virtual void setTransparentColor(const UColor& color);
  // Drops the key colour; the picture stays.
  virtual void clearTransparency();
  virtual bool hasTransparentColor() const { return transparent_ != nullptr; }
  virtual const UColor* getTransparentColor() const { return transparent_; }
  // Copies the device rectangle of a device into the bitmap rectangle (stretching when the
  // sizes differ). Mac: from an offscreen's pixels only.
  virtual bool copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                              const URect& bitmapRect);
  // Copies the source rectangle of another bitmap into the destination rectangle of this one
  // (stretching when the sizes differ); a source without pixels copies nothing.
  virtual bool copyFrom(const UBitmap& source, const URect& sourceRect, const URect& destination);
  // Builds the monochrome mask of the source's pixels of the key colour (Windows; the Mac has
  // no mask: only the change is signalled). Once a mask exists, keyed drawing uses it, not
  // the key colour, and draws unscaled.
  virtual void makeMask(UBitmap& source, const UColor& key);
  bool hasMask() const { return mask_ != nullptr; }
  // Fills every pixel with the colour (opaque).
  virtual void fill(const UColor& color);
  // A new bitmap holding a copy of the part inside the bounds, with the same key colour;
  // null when the part is empty or there are no pixels.
  [[nodiscard]] virtual UBitmap* createSubBitmap(const URect& r) const;
  // Stretches the whole picture to the new size (the key colour stays; a mask is dropped and
  // made again from the key when needed). False, nothing changed, without pixels or for a
  // size that is not accepted.
  [[nodiscard]] virtual bool resize(const UPoint& size);
  // Modes 4 (a plain copy, or keyed with the own key colour) and 3 (keyed, with the default
  // key colour when there is no own one). Without pixels it frames the destination in black.
  bool drawStandard(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                    int16 mode);
  // The greyed picture (a 32-bit work bitmap blended onto the device); useDefaultKey leaves
  // the default key colour out when the bitmap has no own key.
  bool drawDisabled(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                    bool useDefaultKey);
  // Mac: reads a PNG or JPEG file through QuickTime's graphics import into 32-bit pixels of
  // the file's size (premultiplied); false, without pixels, when no importer takes the file.
  [[nodiscard]] bool loadWithQuickTime(const char* nativePath);
  // The key colour of mode 3 and 8 for bitmaps without one: the default scheme's, white.
  static UColor defaultKeyColor();

  // The pixel memory (rows from the top) and its row length in bytes.
  uint8* getPixels() const { return pixels_; }
  int32 getRowBytes() const { return width_ * 4; }
  bool isChanged() const { return changed_; }
  void setChanged(bool c) { changed_ = c; }
  // Marks the content changed and tells the dependents (message 1).
  void contentChanged();

protected:
  bool allocate(int32 width, int32 height, int32 depth);
  // Windows: copies a native bitmap's picture into new own pixels of its size.
  bool takeNative(void* native);
  void freeNative();
  void freeMask();
  // The platform's copy of the source part onto the destination (stretching), leaving out
  // the key's pixels when key is not null.
  bool drawNative(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                  const UColor* key);

  UColor* transparent_ = nullptr;
  void* mask_ = nullptr;

  int32 width_ = 0;
  int32 height_ = 0;
  int32 depth_ = 32;
  void* handle_ = nullptr;
  uint8* pixels_ = nullptr;
  bool changed_ = false;
};

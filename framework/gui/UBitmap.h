// The picture object in its least form: a native 32-bit bitmap of a size, drawn by the
// devices (drawImage hands it a source and a destination rectangle and a mode), drawn into
// by an offscreen, and notifying its dependents with 1 after a change of content. On
// Windows the native handle is a 32-bit DIB section (top-down rows, bytes blue, green, red,
// alpha); on the Mac the pixels are 32-bit words 0xAARRGGBB in the machine's order, alpha
// ignored for depth 24. Key colours, masks, loading and the other modes belong to the full
// bitmap. Main thread only.
#pragma once
#include "URect.h"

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
  UBitmap(const UBitmap&) = delete;
  UBitmap& operator=(const UBitmap&) = delete;
  ~UBitmap() override;
  CM_DECLARE_CLASS

  virtual void* getHandle() const { return handle_; }
  virtual URect getBounds() const { return URect(width_, height_); }
  virtual int32 getWidth() const { return width_; }
  virtual int32 getHeight() const { return height_; }
  virtual int32 getDepth() const { return depth_; }
  // Draws the source part into the destination on the device (stretching when the sizes
  // differ). Any mode other than the ones named draws as normal.
  virtual bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                    int16 mode);

  // The pixel memory (rows from the top) and its row length in bytes.
  uint8* getPixels() const { return pixels_; }
  int32 getRowBytes() const { return width_ * 4; }
  bool isChanged() const { return changed_; }
  void setChanged(bool c) { changed_ = c; }
  // Marks the content changed and tells the dependents (message 1).
  void contentChanged();

protected:
  bool allocate(int32 width, int32 height, int32 depth);
  void freeNative();

  int32 width_ = 0;
  int32 height_ = 0;
  int32 depth_ = 32;
  void* handle_ = nullptr;
  uint8* pixels_ = nullptr;
  bool changed_ = false;
};

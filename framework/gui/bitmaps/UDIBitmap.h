// A bitmap whose pixels live in memory in the layout of a device-independent bitmap: a
// 40-byte info header, a colour table for depths below 16 bits and rows stored bottom-up
// (the first row in memory is the bottom row of the image), each rounded up to
// kRowAlignment bytes (Windows 4, Mac 64): code that walks the pixels goes row by row.
// 8 bits: one palette index; 24 bits: blue, green, red; 32 bits: blue, green, red, alpha
// with the colours premultiplied by alpha. Opacity -1 draws a plain copy, 0..255 blends
// with that constant opacity (per-pixel alpha at 32 bits). Sizes and depths are checked
// before memory is touched. Reading from files, streams and resources belongs to the
// graphic file handlers. Mac: the Quartz image of the pixels is made on first need and kept
// until they change (any change marks the bitmap changed, or drops the image itself); code
// that writes the bits directly marks the change with contentChanged. Main thread only.
#pragma once
#include "UBitmap.h"

class FPath;
class FStream;
class UDibPalette;

class UDIBitmap : public UBitmap {
public:
  UDIBitmap();
  // create at once (a palette is required below 16 bits); opacity 255.
  UDIBitmap(const UPoint& size, int32 depth, const UDibPalette* palette);
  // Read through the graphic file handler of the stream's detected file type (the
  // "Meta Bitmap Importer" type when none is detected) or of the path's type; depth 0 keeps
  // the file's depth. Mac: every depth is read as 32-bit pixels (no palette; opaque alpha
  // where the file has none); asked for any depth but 32 (0 included), a picture without
  // alpha of its own answers opaque (no transparent colour until one is set), while one
  // whose file holds alpha keeps it and says so. Opacity -1. Without pixels when nothing
  // could be read.
  UDIBitmap(FStream* stream, int32 depth);
  UDIBitmap(FPath* path, int32 depth);
  // Read from the program's raw-data resource of the id (module none: the program) as from a
  // stream; opacity 255.
  UDIBitmap(int32 resourceId, void* module, int32 depth);
  // A deep copy with pixels of its own, the opacity, the key colour and the opaque answer (a
  // copy reports a transparent colour exactly when its source does). Mac: 32-bit pixels of
  // the source's picture (a zeroed block when the source has none); Windows: the source's
  // depth, palette and bytes (no pixels when the source has none).
  UDIBitmap(const UDIBitmap& other);
  UDIBitmap& operator=(const UDIBitmap&) = delete;
  ~UDIBitmap() override;
  CmObject* clone() const override { return new (std::nothrow) UDIBitmap(*this); }
  CM_DECLARE_CLASS

  // Windows: the DIB section. Mac: the Quartz image of the pixels (a CGImageRef, the bitmap's
  // own: valid until the pixels change), made when needed; none without pixels.
  void* getHandle() const override;
  int32 getDepth() const override { return depth_; }
  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;

  // Depths 1, 4, 8, 16, 24, 32; false (no pixels) for any other depth, a missing palette
  // below 16 bits, or a size whose pixels do not fit in memory.
  [[nodiscard]] bool create(int32 depth, const UDibPalette* palette);
  [[nodiscard]] bool create(const UPoint& size, int32 depth, const UDibPalette* palette);
  // Mac: rows are copied byte for byte from a device-independent bitmap of the same depth
  // when both rectangles are equal and start at x 0 (the pixels of the narrower width; the
  // padding after a row is not copied onto pixels); otherwise each pixel takes the source's
  // nearest pixel (stretching; 24 and 32-bit targets only). Windows: the bitmaps' copy.
  bool copyFrom(const UBitmap& source, const URect& sourceRect, const URect& destination) override;
  // Mac: the pixels of an offscreen's rectangle, as copyFrom takes them from its bitmap
  // (false for other devices). Windows: the bitmaps' copy.
  [[nodiscard]] bool copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                                    const URect& bitmapRect) override;
  // Creates 32-bit pixels of the bitmap's size (no palette); false when none could be made.
  [[nodiscard]] bool load() override { return create(32, nullptr); }
  // Frees the pixels; the bitmap keeps its size and draws nothing.
  void freePixels();
  // Adds (unowned) every file type with a registered graphic file handler, in registry
  // order, except "Meta Bitmap Importer"; with writableOnly just those that can write.
  static void collectFileTypes(class CmContainer& container, bool writableOnly);
  // Mac: the pixels become those of a Quartz image (a CGImageRef): its size at 32 bits,
  // opacity -1. False, with zeroed pixels of the image's size, when it could not be drawn;
  // false and unchanged for no image or one too large.
  [[nodiscard]] bool setFromCGImage(void* image);
  // Rows are padded to a multiple of this many bytes (Windows 4, Mac 64).
  static const int32 kRowAlignment;
  // The bytes a row's pixels need (1 bit: (width + 7) / 8; 4 bits: (width + 1) / 2; else
  // depth / 8 x width), rounded up to kRowAlignment.
  int32 getRowBytes() const;
  int32 getColorCount() const { return colorCount_; }
  UDibPalette* getPalette() const;
  uint8* getBits() const { return bits_; }
  const uint8* getHeader() const { return header_; }
  int16 getOpacity() const { return opacity_; }
  void setOpacity(int16 o) { opacity_ = o; }
  // The first byte of row y counted from the top.
  uint8* rowFromTop(int32 y) const {
    return bits_ + static_cast<size_t>(height_ - 1 - y) * getRowBytes();
  }

  void premultiply();
  void unpremultiply();
  void setAlpha(uint8 value);
  void fill(uint32 rgb);
  // Sets the key colour; at 32 bits with opacity 0..255 the key's pixels (the key
  // premultiplied by their alpha) become fully transparent while the others keep their
  // bytes and alpha, or become opaque when no alpha byte was ever written (all 0, or 0
  // under a colour).
  void setTransparentColor(uint32 rgb);
  // The colour forms, through the 0xRRGGBB forms above.
  void fill(const UColor& color) override;
  void setTransparentColor(const UColor& color) override;
  // A key colour is set, or the pixels are 32 bits deep and not read as opaque.
  bool hasTransparentColor() const override {
    return hasTransparent_ || (depth_ == 32 && !opaque_);
  }
  // Mac: read from a file asked for at a depth other than 32 into 32-bit pixels that are all
  // opaque; kept by copies. Never on Windows.
  bool isOpaque() const { return opaque_; }
  void unload();
  // A new bitmap of the part inside the bounds (null when empty or without pixels).
  [[nodiscard]] UDIBitmap* createSubBitmap(const URect& r) const override;
  // Fills target pixels from the source rotated about both centres (1, 3 or 4 bytes a
  // pixel, the same depth in both); pixels that map outside the source stay as they were.
  static bool rotate(UDIBitmap& target, const UDIBitmap& source, double angle);
  // The disabled look (modes 5 and 8) of the part of a picture of any bitmap kind: a 32-bit
  // work bitmap of the part's size whose pixels are the picture's made grey and mostly
  // transparent by the picture's depth and key, blended onto the destination. read gives
  // the picture's pixel (x, y) as 0xAARRGGBB, as stored (premultiplied at 32 bits). The key
  // (0xRRGGBB) is ownKey, else with useDefaultKey the default one, else none. False when
  // the work bitmap gets no pixels.
  using PixelReader = uint32 (*)(const void* picture, int32 x, int32 y);
  static bool drawDisabledPicture(UPhysicalDrawDevice& device, const URect& part,
                                  const URect& destination, int32 depth, const uint32* ownKey,
                                  bool useDefaultKey, PixelReader read, const void* picture);
  // Draws with constant alpha (0: nothing) onto the device, per-pixel alpha at 32 bits:
  // with the system's blending function where it is bound ("MSIMG32" on Windows), else
  // blended into the pixels of an offscreen's bitmap in software.
  bool drawToDevice(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                    int32 alpha, int32 flags);

private:
  // Reads the stream through the handler of its detected file type.
  void readStream(FStream& stream, int32 depth);
  // Reads the stream with the handler at the depth the platform asks for the requested one.
  void readWith(class UGraphicFileHandler& handler, FStream& stream, int32 depth);
  // The depth the handlers are asked for when a reader requests a depth (Mac: always 32;
  // Windows: as requested).
  static int32 handlerDepth(int32 requested);
  // The platform's form of the pixels a handler read for a requested depth (Mac: 32-bit
  // pixels, opaque unless 32 was asked for or the file's pixels carry alpha; Windows: as
  // read).
  void holdRead(int32 requested);
  // Calls f on each pixel of a 32-bit bitmap (four bytes, alpha last); false, touching
  // nothing, for other depths or a bitmap without pixels.
  template <typename F>
  bool forEachPixel32(F f);
  // The platform's pixel memory for the header (a DIB section on Windows).
  bool createNative();
  void freeNativeSection();
  // Frees the pixel memory and the header: the bitmap holds nothing.
  void discard();
  // The platform's part of the copy constructor: this bitmap has the source's size.
  void copyPixelsOf(const UDIBitmap& source);
  // Mac: drops the cached Quartz image (nothing on Windows).
  void releaseImage() const;
  // Modes 5 and 8: the greyed, mostly transparent picture of the source part.
  bool drawDisabledLook(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                        bool useDefaultKey);
  // Modes 3 and 4 with a key: the source part without the key colour's pixels.
  bool drawKeyed(UPhysicalDrawDevice& device, const URect& source, const URect& destination);
  bool drawSoftware(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                    int32 alpha, bool copy);
  // The platform's plain copy (StretchDIBits on Windows; false: not drawn).
  bool drawPlainNative(UPhysicalDrawDevice& device, const URect& source, const URect& destination);
  // The pixel as 0xAARRGGBB, as stored (premultiplied at 32 bits; alpha 255 below; indexed
  // pixels through the colour table, black past it; 16 bits: 5 bits each of red, green and
  // blue). Inside the bitmap only.
  uint32 pixelAt(int32 x, int32 y) const;
  // Mac: the cached Quartz image drawn with a constant alpha (false: not drawn).
  bool drawQuartz(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                  int32 alpha, bool withAlpha);
  // Mac: the cached image, made when there is none or the bitmap changed since; withAlpha
  // false gives the image of the same pixels that ignores their alpha.
  void* cachedImage(bool withAlpha) const;
  // The system's blending function, when the platform has one bound (false: not drawn).
  bool drawBlendedNative(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                         int32 alpha);
  // Around direct writes into an offscreen's pixels: the device's pending drawing is
  // finished first, and the device is told afterwards that its pixels changed.
  static void beginPixelAccess(UPhysicalDrawDevice& device);
  static void endPixelAccess(UPhysicalDrawDevice& device);

  uint8* header_ = nullptr;
  uint8* bits_ = nullptr;
  void* section_ = nullptr;
  int32 colorCount_ = 0;
  int16 opacity_ = -1;
  bool hasTransparent_ = false;
  bool opaque_ = false;
  uint32 transparent_ = 0;
  // Mac: the Quartz images of the pixels and the converted pixels they are made over (32-bit
  // words 0xAARRGGBB, premultiplied, rows from the top).
  mutable void* image_ = nullptr;
  mutable void* opaqueImage_ = nullptr;
  mutable uint8* imagePixels_ = nullptr;
};

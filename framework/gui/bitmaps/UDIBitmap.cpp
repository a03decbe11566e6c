/*
 * Keeps a bitmap's header, colour table and pixels in memory and changes, copies, rotates and
 * draws them. The constructors, load and createSubBitmap go through create, which lays out a
 * header for the current size and then asks the platform for zeroed pixel memory. Pixel code
 * reaches rows through rowFromTop, because rows are stored bottom-up and padded, and reports its
 * writes with contentChanged. draw picks a path by mode, opacity and key colour; the disabled and
 * keyed looks are first built in a temporary 32-bit bitmap, which drawToDevice then blends
 * natively or, failing that, in software.
 */
#include "UDIBitmap.h"
#include "LittleEndian.h"
#include "FClass.h"
#include "UBlend.h"
#include "UColor.h"
#include "UOffscreen.h"
#include "UPalette.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
CmObject* newDIBitmap() { return new (std::nothrow) UDIBitmap; }

using littleendian::put16;
using littleendian::put32;

bool validDepth(int32 d) { return d == 1 || d == 4 || d == 8 || d == 16 || d == 24 || d == 32; }

// Row length of a depth and width: the bytes its pixels need, rounded up to the platform's
// row alignment.
int64 rowBytesOf(int32 depth, int32 width) {
  // Computed in 64 bits so that depth times width cannot overflow before the rounding; getRowBytes
  // narrows the result to 32 bits.
  int64 bytes;
  if (depth == 1)
    bytes = (static_cast<int64>(width) + 7) / 8;
  else if (depth == 4)
    bytes = (static_cast<int64>(width) + 1) / 2;
  else
    bytes = static_cast<int64>(depth) / 8 * width;
  const int64 align = UDIBitmap::kRowAlignment;
  // Rounds up to the next multiple: 5 pixels at 24 bits need 15 bytes, which becomes 16 with an
  // alignment of 4 and 64 with an alignment of 64.
  return (bytes + align - 1) / align * align;
}
} // namespace

CM_DEFINE_CLASS(UDIBitmap, UBitmap, newDIBitmap, 0)

UDIBitmap::UDIBitmap() {
  // A default bitmap has a size of 1 x 1 but no pixels; create or load has to succeed before
  // anything can be drawn from it.
  width_ = 1;
  height_ = 1;
}

UDIBitmap::UDIBitmap(const UPoint& size, int32 depth, const UDibPalette* palette) {
  width_ = size.h;
  height_ = size.v;
  opacity_ = 255;
  // A bitmap that cannot be made holds nothing (no header without bits); getBits answers.
  if (!create(depth, palette)) discard();
}

UDIBitmap::UDIBitmap(const UDIBitmap& other) : UBitmap() {
  width_ = other.width_;
  height_ = other.height_;
  copyPixelsOf(other);
  opacity_ = other.opacity_;
  // Tested after copyPixelsOf, so that the answer goes by the depth this copy ended up with and
  // not by the source's.
  opaque_ = other.opaque_ && depth_ == 32;
  hasTransparent_ = other.hasTransparent_;
  transparent_ = other.transparent_;
}

UDIBitmap::~UDIBitmap() { discard(); }

// The colour count is cleared together with the header, since getPalette and pixelAt use it to
// bound their reads of the colour table. Width, height, depth, opacity and key colour stay as they
// are.
void UDIBitmap::discard() {
  freeNativeSection();
  delete[] header_;
  header_ = nullptr;
  colorCount_ = 0;
}

int32 UDIBitmap::getRowBytes() const { return static_cast<int32>(rowBytesOf(depth_, width_)); }

// Takes the size from width_ and height_, which the caller sets first. The old pixels and header
// are dropped before the arguments are checked, so a refused depth, size or palette also leaves
// the bitmap without its former picture.
bool UDIBitmap::create(int32 depth, const UDibPalette* palette) {
  freeNativeSection();
  delete[] header_;
  header_ = nullptr;
  colorCount_ = 0;
  opaque_ = false;
  if (!validDepth(depth) || width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide)
    return false;
  if (depth < 16 && (!palette || palette->getCount() <= 0)) return false;
  depth_ = depth;
  // The table holds no more entries than the depth can index: a palette of 300 colours gives 256
  // at 8 bits. A shorter one is kept short, so 10 colours at 4 bits leave indices 10 to 15 without
  // an entry, and pixelAt reads those as black.
  colorCount_ = depth < 16 ? std::min(palette->getCount(), 1 << depth) : 0;
  // The trailing parentheses zero the block. The header fields not written below, such as the
  // compression, rely on that, and so does the fourth byte of each colour entry.
  header_ = new (std::nothrow) uint8[40 + 4 * colorCount_]();
  if (!header_) return false;
  put32(header_, 40);
  put32(header_ + 4, static_cast<uint32>(width_));
  // A positive height declares the rows bottom-up in this header format, which is the order
  // rowFromTop counts on.
  put32(header_ + 8, static_cast<uint32>(height_));
  put16(header_ + 12, 1);
  put16(header_ + 14, static_cast<uint16>(depth));
  put32(header_ + 32, static_cast<uint32>(colorCount_));
  for (int32 i = 0; i < colorCount_; ++i) {
    const uint32 rgb = palette->getEntry(i);
    uint8* e = header_ + 40 + 4 * i;
    e[0] = static_cast<uint8>(rgb), e[1] = static_cast<uint8>(rgb >> 8),
    e[2] = static_cast<uint8>(rgb >> 16);
  }
  if (!createNative()) return false;
  std::memset(bits_, 0, static_cast<size_t>(getRowBytes()) * height_);
  return bits_ != nullptr;
}

// Builds a new palette on each call from the blue, green, red entries of the colour table. The
// caller owns the reference and drops it, as createSubBitmap does; later changes to that palette
// do not reach this bitmap.
UDibPalette* UDIBitmap::getPalette() const {
  if (!header_ || colorCount_ <= 0) return nullptr;
  UDibPalette* p = new (std::nothrow) UDibPalette(colorCount_);
  if (!p) return nullptr;
  for (int32 i = 0; i < colorCount_; ++i) {
    const uint8* e = header_ + 40 + 4 * i;
    p->setEntry(i, static_cast<uint32>(e[2]) << 16 | e[1] << 8 | e[0]);
  }
  return p;
}

// Fetches each row start through rowFromTop, so f never sees padding bytes. The result lets
// premultiply and unpremultiply report a change only when pixels were really visited.
template <typename F>
bool UDIBitmap::forEachPixel32(F f) {
  if (!bits_ || depth_ != 32) return false;
  for (int32 y = 0; y < height_; ++y) {
    uint8* p = rowFromTop(y);
    for (int32 x = 0; x < width_; ++x, p += 4) f(p);
  }
  return true;
}

void UDIBitmap::premultiply() {
  const bool changed = forEachPixel32([](uint8* p) {
    const uint32 a = p[3];
    if (a == 0) {
      // Colour under alpha 0 is cleared because premultiplied pixels cannot hold any;
      // setTransparentColor would take such a pixel as a sign that alpha was never written.
      p[0] = p[1] = p[2] = 0;
    } else if (a != 255) {
      // Alpha 255 is left out above because the shift divides by 256, not 255: 255 * 255 >> 8 is
      // 254, so opaque white would darken. At alpha 128 a channel of 255 becomes 127.
      for (int32 k = 0; k < 3; ++k) p[k] = static_cast<uint8>(p[k] * a >> 8);
    }
  });
  if (changed) contentChanged();
}

// 256 x channel / alpha overflows 8 bits for bright opaque pixels (white would become 0):
// the result is clamped to 255.
void UDIBitmap::unpremultiply() {
  // Rounding in premultiply is not recovered: 255 at alpha 128 was stored as 127 and comes back as
  // 127 * 256 / 128 = 254. Pixels with alpha 0 are skipped, which also avoids dividing by zero.
  const bool changed = forEachPixel32([](uint8* p) {
    const uint32 a = p[3];
    if (a == 0) return;
    for (int32 k = 0; k < 3; ++k)
      p[k] = static_cast<uint8>(std::min<uint32>(p[k] * 256u / a, 255u));
  });
  if (changed) contentChanged();
}

// Writes only the alpha byte and does not rescale the colours, so they count as premultiplied by
// the new value from then on.
void UDIBitmap::setAlpha(uint8 value) {
  forEachPixel32([value](uint8* p) { p[3] = value; });
  contentChanged();
}

void UDIBitmap::fill(uint32 rgb) {
  if (!bits_) return;
  const uint8 b = static_cast<uint8>(rgb), g = static_cast<uint8>(rgb >> 8),
              r = static_cast<uint8>(rgb >> 16);
  if (depth_ == 32 || depth_ == 24) {
    const int32 step = depth_ / 8;
    for (int32 y = 0; y < height_; ++y) {
      uint8* p = rowFromTop(y);
      for (int32 x = 0; x < width_; ++x, p += step) {
        p[0] = b, p[1] = g, p[2] = r;
        // With alpha 255 the plain colour bytes are already their own premultiplied form.
        if (step == 4) p[3] = 255;
      }
    }
  }
  contentChanged();
}

void UDIBitmap::setTransparentColor(uint32 rgb) {
  hasTransparent_ = true;
  transparent_ = rgb;
  // In these cases only the key is recorded and the pixels stay untouched. With an opacity outside
  // 0..255, draw leaves the key out at drawing time through drawKeyed.
  if (!bits_ || depth_ != 32 || opacity_ < 0 || opacity_ > 255) {
    contentChanged();
    return;
  }
  const uint8 key[3] = {static_cast<uint8>(rgb), static_cast<uint8>(rgb >> 8),
                        static_cast<uint8>(rgb >> 16)};
  // Alpha bytes count as the picture's own unless none was ever written: all of them 0, or
  // one 0 under a colour (impossible in premultiplied pixels). Without alpha of its own the
  // picture is opaque outside the key.
  bool anyAlpha = false, unwritten = false;
  // This pass must see the whole picture before the next one changes any pixel, since a single
  // coloured pixel with alpha 0 decides how all the alpha bytes are read.
  forEachPixel32([&](uint8* p) {
    anyAlpha = anyAlpha || p[3] != 0;
    unwritten = unwritten || (p[3] == 0 && (p[0] | p[1] | p[2]) != 0);
  });
  const bool ownAlpha = anyAlpha && !unwritten;
  // A key pixel holds the key premultiplied by its alpha; it becomes fully transparent, and
  // the other pixels keep their (already premultiplied) bytes.
  forEachPixel32([&](uint8* p) {
    const uint32 a = ownAlpha ? p[3] : 255u;
    bool isKey = true;
    // The key is scaled exactly as premultiply does it, so a red of 255 at alpha 128 is matched as
    // 127. Alpha 255 compares the key itself, because scaling would turn 255 into 254 and miss a
    // white key.
    for (int32 k = 0; k < 3; ++k)
      isKey = isKey && p[k] == (a == 255 ? key[k] : static_cast<uint8>(key[k] * a >> 8));
    if (isKey)
      std::memset(p, 0, 4);
    else if (!ownAlpha)
      p[3] = 255;
  });
  contentChanged();
}

void UDIBitmap::fill(const UColor& color) {
  fill(static_cast<uint32>(color.red8()) << 16 | color.green8() << 8 | color.blue8());
}

void UDIBitmap::setTransparentColor(const UColor& color) {
  setTransparentColor(static_cast<uint32>(color.red8()) << 16 | color.green8() << 8 |
                      color.blue8());
}

// Forgets the key and makes 32-bit pixels opaque; the pixel memory is kept. Pixels that
// setTransparentColor cleared to zero turn opaque black, as their colour is gone.
void UDIBitmap::unload() {
  hasTransparent_ = false;
  if (depth_ == 32) setAlpha(255);
}

UDIBitmap* UDIBitmap::createSubBitmap(const URect& r) const {
  URect part(r);
  // Depths below 8 are refused because several pixels share a byte there, and the copy below
  // starts at a byte offset. The rectangle is cut to the bounds, so the result can be smaller than
  // asked for.
  if (!bits_ || depth_ < 8 || !part.intersect(URect(width_, height_))) return nullptr;
  UDIBitmap* sub = new (std::nothrow) UDIBitmap;
  if (!sub) return nullptr;
  sub->width_ = part.getWidth();
  sub->height_ = part.getHeight();
  UDibPalette* palette = depth_ < 16 ? getPalette() : nullptr;
  const bool ok = sub->create(depth_, palette);
  // create has copied the colours into the new header, so the temporary palette is released
  // whether it succeeded or not.
  if (palette) palette->dropReference();
  if (!ok) {
    sub->dropReference();
    return nullptr;
  }
  // Only the bytes of the pixels are copied, without padding, because the two bitmaps can have
  // different row lengths. At 24 bits a part starting at column 10 is read from byte 30 of each
  // row.
  const int32 bytes = part.getWidth() * depth_ / 8;
  for (int32 i = 0; i < sub->height_; ++i)
    std::memcpy(sub->rowFromTop(i), rowFromTop(part.top + i) + part.left * depth_ / 8,
                static_cast<size_t>(bytes));
  sub->opacity_ = opacity_;
  sub->hasTransparent_ = hasTransparent_;
  sub->transparent_ = transparent_;
  return sub;
}

// Walks the target and looks up the source pixel for each position, so the turned picture has no
// holes. The angle is in radians, and a positive one turns clockwise on screen: at a quarter turn
// the target pixel 10 to the right of the centre takes the source pixel 10 above its centre.
// Source and target must be different bitmaps, or pixels already replaced would be read again.
bool UDIBitmap::rotate(UDIBitmap& target, const UDIBitmap& source, double angle) {
  const int32 bpp = target.depth_ / 8;
  if (!target.bits_ || !source.bits_ || target.depth_ != source.depth_ ||
      (bpp != 1 && bpp != 3 && bpp != 4))
    return false;
  const int32 tcx = target.width_ / 2, tcy = target.height_ / 2;
  const int32 scx = source.width_ / 2, scy = source.height_ / 2;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int32 y = 0; y < target.height_; ++y) {
    uint8* out = target.rowFromTop(y);
    for (int32 x = 0; x < target.width_; ++x) {
      const int32 dx = x - tcx, dy = y - tcy;
      const int32 sx = static_cast<int32>(c * dx + s * dy + scx + 0.5);
      const int32 sy = static_cast<int32>(c * dy - s * dx + scy + 0.5);
      if (sx < 0 || sx >= source.width_ || sy < 0 || sy >= source.height_) continue;
      std::memcpy(out + x * bpp, source.rowFromTop(sy) + sx * bpp, static_cast<size_t>(bpp));
    }
  }
  target.contentChanged();
  return true;
}

uint32 UDIBitmap::pixelAt(int32 x, int32 y) const {
  const uint8* in = rowFromTop(y);
  uint32 b = 0, g = 0, r = 0, a = 255;
  if (depth_ == 32) {
    b = in[4 * x], g = in[4 * x + 1], r = in[4 * x + 2], a = in[4 * x + 3];
  } else if (depth_ == 24) {
    b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
  } else if (depth_ == 16) {
    const uint32 v = static_cast<uint32>(in[2 * x]) | static_cast<uint32>(in[2 * x + 1]) << 8;
    // Scales 5 bits to the full 8-bit range: 31 becomes 255 and 16 becomes 131.
    r = ((v >> 10) & 31) * 255 / 31, g = ((v >> 5) & 31) * 255 / 31, b = (v & 31) * 255 / 31;
  } else {
    const int32 bit = x * depth_;
    // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts at bit 12,
    // which is byte 1 with a shift of 0, the low half; at 1 bit, x = 10 is byte 1 with a shift of
    // 5.
    const int32 index = (in[bit / 8] >> (8 - depth_ - bit % 8)) & ((1 << depth_) - 1);
    if (header_ && index < colorCount_) {
      const uint8* e = header_ + 40 + 4 * index;
      b = e[0], g = e[1], r = e[2];
    }
  }
  return a << 24 | r << 16 | g << 8 | b;
}

// The disabled look of this bitmap's source part, by the rule shared with every kind.
bool UDIBitmap::drawDisabledLook(UPhysicalDrawDevice& device, const URect& source,
                                 const URect& destination, bool useDefaultKey) {
  URect part(source);
  if (!bits_ || !part.intersect(URect(width_, height_))) return false;
  const uint32 key = transparent_ & 0xFFFFFFu;
  // The reader captures nothing, so it converts to the plain function pointer PixelReader; the
  // bitmap itself travels as the picture argument.
  return drawDisabledPicture(
      device, part, destination, depth_, hasTransparent_ ? &key : nullptr, useDefaultKey,
      [](const void* picture, int32 x, int32 y) {
        return static_cast<const UDIBitmap*>(picture)->pixelAt(x, y);
      },
      this);
}

// Each pixel of the part becomes grey g (blue = green = red = g) with an alpha:
// - below 32 bits: key pixels alpha 0; others g = ((red + green + blue) / 11) / 3, alpha 80;
// - 32 bits: key pixels alpha 0; others alpha / 4 and g = (red + green + blue) / 11, a third
//   of that with a key.
// The result is premultiplied, except for a 32-bit picture without a key, whose colours
// are drawn as they are.
bool UDIBitmap::drawDisabledPicture(UPhysicalDrawDevice& device, const URect& part,
                                    const URect& destination, int32 depth, const uint32* ownKey,
                                    bool useDefaultKey, PixelReader read, const void* picture) {
  if (part.isEmpty() || !read) return false;
  // The work bitmap is released on each way out below. At 32 bits it can go through drawToDevice
  // whatever the depth of the picture.
  auto* work = new (std::nothrow) UDIBitmap(UPoint(part.getWidth(), part.getHeight()), 32, nullptr);
  if (!work) return false;
  if (!work->getBits()) {
    work->dropReference();
    return false;
  }
  bool keyed = ownKey != nullptr;
  uint32 key = ownKey ? *ownKey & 0xFFFFFFu : 0;
  if (!keyed && useDefaultKey) {
    const UColor fallback = defaultKeyColor();
    keyed = true;
    key = static_cast<uint32>(fallback.red8()) << 16 | fallback.green8() << 8 | fallback.blue8();
  }
  const bool deep = depth == 32;
  beginPixelAccess(device);
  for (int32 y = 0; y < part.getHeight(); ++y) {
    uint8* out = work->rowFromTop(y);
    for (int32 x = 0; x < part.getWidth(); ++x, out += 4) {
      const uint32 p = read(picture, part.left + x, part.top + y);
      if (keyed && (p & 0xFFFFFFu) == key) {
        std::memset(out, 0, 4);
        continue;
      }
      // White sums to 765 and gives 69, stored as it is for a 32-bit picture without a key and as
      // 23 otherwise. The alpha below is then 63 for an opaque 32-bit pixel and 80 for shallower
      // depths.
      const int32 sum = static_cast<int32>((p & 255) + (p >> 8 & 255) + (p >> 16 & 255)) / 11;
      const uint8 grey = static_cast<uint8>(deep && !keyed ? sum : sum / 3);
      out[0] = out[1] = out[2] = grey;
      out[3] = static_cast<uint8>(deep ? (p >> 24) >> 2 : 80);
    }
  }
  // Brings the grey to the form that blending expects: 23 at alpha 80 becomes 7.
  if (!deep || keyed) work->premultiply();
  const bool ok =
      work->drawToDevice(device, URect(part.getWidth(), part.getHeight()), destination, 255, 6);
  work->dropReference();
  return ok;
}

// Modes 5 and 8 draw the disabled look. Opacity 0..255 blends; otherwise a bitmap without
// key colour copies its pixels, and mode 3 or an own key colour leaves the key's pixels out
// (white, the default key, for mode 3 without an own one).
bool UDIBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                     int16 mode) {
  // Tested before the opacity, so the disabled look ignores the constant opacity of the bitmap.
  if (mode == kModeDisabled || mode == kModeDisabledTransparent)
    return drawDisabledLook(device, source, destination, mode == kModeDisabledTransparent);
  // Mode and key colour play no part here; at 32 bits setTransparentColor has already cut the key
  // out of the pixels. Opacity 0 draws nothing and answers false.
  if (opacity_ >= 0 && opacity_ <= 255)
    return drawToDevice(device, source, destination, opacity_, 6);
  if (bits_ && !hasTransparent_ && mode != kModeTransparent) {
    if (!device.prepareImage()) return false;
    return drawPlainNative(device, source, destination) ||
           drawSoftware(device, source, destination, 255, true);
  }
  if (bits_) return drawKeyed(device, source, destination);
  // Reached only without pixels, where drawToDevice answers false.
  return drawToDevice(device, source, destination, 255, 0);
}

// The source part with the pixels of the key colour (the own one, else the default one)
// made fully transparent, blended onto the device; the other pixels keep their bytes
// (opaque below 32 bits, their own alpha at 32).
bool UDIBitmap::drawKeyed(UPhysicalDrawDevice& device, const URect& source,
                          const URect& destination) {
  URect part(source);
  if (!part.intersect(URect(width_, height_))) return false;
  auto* work = new (std::nothrow) UDIBitmap(UPoint(part.getWidth(), part.getHeight()), 32, nullptr);
  if (!work) return false;
  if (!work->getBits()) {
    work->dropReference();
    return false;
  }
  uint32 key = transparent_ & 0xFFFFFFu;
  if (!hasTransparent_) {
    const UColor fallback = defaultKeyColor();
    key = static_cast<uint32>(fallback.red8()) << 16 | fallback.green8() << 8 | fallback.blue8();
  }
  beginPixelAccess(device);
  for (int32 y = 0; y < part.getHeight(); ++y) {
    uint8* out = work->rowFromTop(y);
    for (int32 x = 0; x < part.getWidth(); ++x, out += 4) {
      const uint32 p = pixelAt(part.left + x, part.top + y);
      if ((p & 0xFFFFFFu) == key) {
        std::memset(out, 0, 4);
        continue;
      }
      // pixelAt reports alpha 255 below 32 bits, so pixels other than the key are opaque there.
      out[0] = static_cast<uint8>(p), out[1] = static_cast<uint8>(p >> 8),
      out[2] = static_cast<uint8>(p >> 16), out[3] = static_cast<uint8>(p >> 24);
    }
  }
  const bool ok =
      work->drawToDevice(device, URect(part.getWidth(), part.getHeight()), destination, 255, 0);
  work->dropReference();
  return ok;
}

bool UDIBitmap::drawToDevice(UPhysicalDrawDevice& device, const URect& source,
                             const URect& destination, int32 alpha, int32) {
  // Shallower depths are turned away here; drawKeyed and the disabled look can still show them
  // because they hand over a 32-bit work bitmap.
  if (alpha <= 0 || !bits_ || (depth_ != 24 && depth_ != 32)) return false;
  alpha = std::min(alpha, 255);
  return drawBlendedNative(device, source, destination, alpha) ||
         drawSoftware(device, source, destination, alpha, false);
}

// Into the pixels of an offscreen's bitmap, without stretching: a copy of the colour
// bytes, or a blend of them with the destination.
bool UDIBitmap::drawSoftware(UPhysicalDrawDevice& device, const URect& source,
                             const URect& destination, int32 alpha, bool copy) {
  if (!bits_ || (depth_ != 24 && depth_ != 32)) return false;
  // The cast on the next line is valid only for this type; for other devices the caller learns
  // that nothing was drawn.
  if (!device.isTypeOf("UOffscreen")) return false;
  UBitmap* target = static_cast<UOffscreen&>(device).getDrawnBitmap();
  if (!target || !target->getPixels() || destination.isEmpty()) return false;
  URect clip;
  device.getClipRect(clip);
  URect area(destination);
  // Writes stay inside the target and its clip because the loops run over this cut rectangle,
  // while source positions are still counted from the uncut destination. With the destination's
  // left at 100 and the source's at 5, column 103 reads source column 8; columns beyond the source
  // are skipped.
  area.intersect(URect(target->getWidth(), target->getHeight()));
  area.intersect(clip);
  const int32 step = depth_ / 8;
  beginPixelAccess(device);
  for (int32 y = area.top; y < area.bottom; ++y) {
    const int32 sy = source.top + (y - destination.top);
    if (sy < 0 || sy >= height_) continue;
    uint8* out = target->getPixels() + static_cast<size_t>(y) * target->getRowBytes();
    const uint8* in = rowFromTop(sy);
    for (int32 x = area.left; x < area.right; ++x) {
      const int32 sx = source.left + (x - destination.left);
      if (sx < 0 || sx >= width_) continue;
      const uint8* s = in + sx * step;
      uint8* d = out + 4 * x;
      // A plain copy leaves the fourth byte of the target pixel as it was; a 24-bit source has
      // none to give.
      if (copy)
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
      else
        blendPixel(d, s, step, static_cast<uint32>(alpha));
    }
  }
  // Both notices come after the last write: one for the device, one for its bitmap, whose pixels
  // were changed directly.
  endPixelAccess(device);
  target->contentChanged();
  return true;
}

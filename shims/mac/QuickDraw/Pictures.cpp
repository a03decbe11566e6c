#include "QuickDraw/Pictures.h"
#include <cstddef>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

namespace {
GWorldPtr gWorld = nullptr;
RGBColor gFore = {0, 0, 0};
RGBColor gBack = {0xFFFF, 0xFFFF, 0xFFFF};
OSErr gError = noErr;

// The largest picture decoded, in pixels (the world limits what is drawn anyway).
constexpr size_t kMaxPixels = size_t(1) << 26;

uint32_t opaque(const RGBColor& c) {
  return 0xFF000000u | static_cast<uint32_t>(c.red >> 8) << 16 |
         static_cast<uint32_t>(c.green >> 8) << 8 | static_cast<uint32_t>(c.blue >> 8);
}

// A reader over the picture's bytes: every read is checked against the end; a failed read
// leaves the reader failed and answers 0.
class Reader {
public:
  Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  bool ok() const { return ok_; }
  size_t position() const { return at_; }
  size_t left() const { return size_ - at_; }
  bool skip(size_t n) {
    if (!ok_ || n > left()) return ok_ = false;
    at_ += n;
    return true;
  }
  uint8_t u8() {
    if (!ok_ || left() < 1) return ok_ = false, 0;
    return bytes_[at_++];
  }
  uint16_t u16() {
    const uint16_t high = u8();
    return static_cast<uint16_t>(high << 8 | u8());
  }
  int16_t s16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    const uint32_t high = u16();
    return high << 16 | u16();
  }
  Rect rect() {
    Rect r;
    r.top = s16(), r.left = s16(), r.bottom = s16(), r.right = s16();
    return r;
  }
  const uint8_t* take(size_t n) {
    if (!ok_ || n > left()) return ok_ = false, nullptr;
    const uint8_t* p = bytes_ + at_;
    at_ += n;
    return p;
  }
  // Version 2 opcodes start on even offsets of the picture.
  void align() {
    if (at_ & 1) skip(1);
  }

private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

int32_t width(const Rect& r) { return static_cast<int32_t>(r.right) - r.left; }
int32_t height(const Rect& r) { return static_cast<int32_t>(r.bottom) - r.top; }
bool empty(const Rect& r) { return width(r) <= 0 || height(r) <= 0; }

// Unpacks one PackBits row of exactly `length` bytes from `in` (its `count` bytes).
bool unpackBits(const uint8_t* in, size_t count, uint8_t* out, size_t length) {
  size_t i = 0, o = 0;
  while (o < length) {
    if (i >= count) return false;
    const int8_t n = static_cast<int8_t>(in[i++]);
    if (n >= 0) {
      const size_t run = static_cast<size_t>(n) + 1;
      if (run > count - i || run > length - o) return false;
      std::memcpy(out + o, in + i, run);
      i += run, o += run;
    } else if (n != -128) {
      const size_t run = static_cast<size_t>(1 - n);
      if (i >= count || run > length - o) return false;
      std::memset(out + o, in[i++], run);
      o += run;
    }
  }
  return true;
}

// Unpacks one row of 16-bit pixels packed by pixel (runs count words, not bytes) into
// exactly `length` bytes from `in` (its `count` bytes).
bool unpackWords(const uint8_t* in, size_t count, uint8_t* out, size_t length) {
  size_t i = 0, o = 0;
  while (o < length) {
    if (i >= count) return false;
    const int8_t n = static_cast<int8_t>(in[i++]);
    if (n >= 0) {
      const size_t run = 2 * (static_cast<size_t>(n) + 1);
      if (run > count - i || run > length - o) return false;
      std::memcpy(out + o, in + i, run);
      i += run, o += run;
    } else if (n != -128) {
      const size_t run = 2 * static_cast<size_t>(1 - n);
      if (count - i < 2 || run > length - o) return false;
      for (size_t k = 0; k < run; k += 2) out[o + k] = in[i], out[o + k + 1] = in[i + 1];
      i += 2, o += run;
    }
  }
  return true;
}

// The pixels of one bit-map opcode in 0xAARRGGBB words, rows from the top, and where they go.
struct Pixels {
  Rect bounds{}, source{}, destination{};
  std::vector<uint32_t> words;
};

struct MapInfo {
  int32_t rowBytes = 0;
  bool pixMap = false;
  int16_t packType = 0;
  int16_t pixelSize = 1;
  int16_t cmpCount = 1;
};

bool readRegion(Reader& r) {
  const uint16_t size = r.u16();
  return r.ok() && size >= 10 && r.skip(size - 2u);
}

bool readColorTable(Reader& r, std::vector<uint32_t>& table) {
  r.u32(); // seed
  const uint16_t flags = r.u16();
  const int32_t count = r.s16() + 1;
  if (!r.ok() || count < 0 || count > 256 || static_cast<size_t>(count) * 8 > r.left())
    return false;
  table.assign(256, 0xFF000000u);
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t value = r.u16();
    RGBColor c;
    c.red = r.u16(), c.green = r.u16(), c.blue = r.u16();
    // A device table's entries stand in their order; other tables name each entry's index.
    const uint32_t index = (flags & 0x8000) ? static_cast<uint32_t>(i) : value;
    if (index < table.size()) table[index] = opaque(c);
  }
  return r.ok();
}

// One unpacked row into words: indexed (1, 2, 4, 8 bits through the table), direct 16-bit
// as big-endian words of 5 bits each of red, green and blue (each widened to 8 bits by
// repeating its top bits, so 31 becomes 255), direct 32-bit as planes (packing 4: red, green,
// blue, alpha first when there are four), as three bytes a pixel (packing 2) or as whole
// words (packing 1).
void convertRow(const MapInfo& m, const uint8_t* row, int32_t w, const std::vector<uint32_t>& table,
                uint32_t* out) {
  if (!m.pixMap || m.pixelSize <= 8) {
    const int32_t bits = m.pixMap ? m.pixelSize : 1;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t bit = x * bits;
      const uint32_t v = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      out[x] = table[v];
    }
    return;
  }
  if (m.pixelSize == 16) {
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t v = static_cast<uint32_t>(row[2 * x]) << 8 | row[2 * x + 1];
      const uint32_t red = (v >> 10) & 31, green = (v >> 5) & 31, blue = v & 31;
      out[x] = 0xFF000000u | (red << 3 | red >> 2) << 16 | (green << 3 | green >> 2) << 8 |
               (blue << 3 | blue >> 2);
    }
    return;
  }
  for (int32_t x = 0; x < w; ++x) {
    uint32_t red, green, blue;
    if (m.packType == 4) {
      const int32_t first = m.cmpCount == 4 ? w : 0;
      red = row[first + x], green = row[first + w + x], blue = row[first + 2 * w + x];
    } else if (m.packType == 2) {
      red = row[3 * x], green = row[3 * x + 1], blue = row[3 * x + 2];
    } else {
      red = row[4 * x + 1], green = row[4 * x + 2], blue = row[4 * x + 3];
    }
    out[x] = 0xFF000000u | red << 16 | green << 8 | blue;
  }
}

// A bit-map opcode: the map's description, colour table, rectangles, mode, mask region and
// rows. direct: the opcode carries the base address first and always a pixel map.
bool readBits(Reader& r, bool direct, bool packed, bool withRegion, Pixels& pixels) {
  if (direct) r.skip(4);
  MapInfo m;
  const uint16_t rowWord = r.u16();
  m.pixMap = direct || (rowWord & 0x8000);
  m.rowBytes = rowWord & 0x3FFF;
  pixels.bounds = r.rect();
  std::vector<uint32_t> table;
  if (m.pixMap) {
    r.u16(); // version
    m.packType = r.s16();
    r.u32(), r.u32(), r.u32(); // packed size, resolutions
    const int16_t pixelType = r.s16();
    m.pixelSize = r.s16();
    m.cmpCount = r.s16();
    const int16_t cmpSize = r.s16();
    r.skip(12); // plane bytes, table, reserved
    if (!r.ok()) return false;
    if (direct && m.pixelSize == 16) {
      // 5 bits each of red, green and blue; packing 3 (by pixel, the default) or 1 (none).
      if (pixelType != 16 || cmpSize != 5 || m.cmpCount != 3) return false;
      if (m.packType == 0) m.packType = 3;
      if (m.packType != 1 && m.packType != 3) return false;
    } else if (direct) {
      if (pixelType != 16 || m.pixelSize != 32 || cmpSize != 8 ||
          (m.cmpCount != 3 && m.cmpCount != 4))
        return false;
      if (m.packType == 0) m.packType = 4;
      if (m.packType != 1 && m.packType != 2 && m.packType != 4) return false;
    } else {
      if (pixelType != 0 ||
          (m.pixelSize != 1 && m.pixelSize != 2 && m.pixelSize != 4 && m.pixelSize != 8))
        return false;
      if (!readColorTable(r, table)) return false;
    }
  } else {
    table.assign(256, opaque(gBack));
    table[1] = opaque(gFore);
  }
  pixels.source = r.rect();
  pixels.destination = r.rect();
  r.u16(); // transfer mode: copied as it is
  if (withRegion && !readRegion(r)) return false;
  if (!r.ok() || empty(pixels.bounds)) return false;
  const int32_t w = width(pixels.bounds), h = height(pixels.bounds);
  if (m.pixMap && m.pixelSize > 8 &&
      static_cast<size_t>(w) * (m.pixelSize / 8) > static_cast<size_t>(m.rowBytes))
    return false;
  // Rows shorter than 8 bytes and rows of packing 1 and 2 are stored as they are; rows
  // stored as they are hold whole pixel words even where packing 4 was named.
  const bool rowsPacked = packed && m.rowBytes >= 8 && m.packType != 1 && m.packType != 2;
  if (m.pixMap && m.pixelSize == 32 && m.packType == 4 && !rowsPacked) m.packType = 1;
  // The bytes a row unpacks to, and the bytes it takes in the picture when not packed.
  size_t unpacked;
  if (!m.pixMap || m.pixelSize <= 8)
    unpacked = (static_cast<size_t>(w) * (m.pixMap ? m.pixelSize : 1) + 7) / 8;
  else if (m.pixelSize == 16)
    unpacked = static_cast<size_t>(w) * 2;
  else if (m.packType == 4)
    unpacked = static_cast<size_t>(w) * m.cmpCount;
  else if (m.packType == 2)
    unpacked = static_cast<size_t>(w) * 3;
  else
    unpacked = static_cast<size_t>(w) * 4;
  if (m.packType != 2 && unpacked > static_cast<size_t>(m.rowBytes)) return false;
  const size_t stored = m.packType == 2 ? unpacked : static_cast<size_t>(m.rowBytes);
  // A packed row takes at least its count and two bytes for every 128 bytes it unpacks to
  // (three bytes for every 128 pixels of 16 bits), a row stored as it is its whole length:
  // the picture must be long enough for all rows before any pixel memory is taken.
  const bool byPixel = m.pixMap && m.pixelSize == 16;
  const size_t leastPerRow = !rowsPacked ? stored
                             : byPixel   ? (m.rowBytes > 250 ? 2 : 1) + 3 * ((unpacked + 255) / 256)
                                       : (m.rowBytes > 250 ? 2 : 1) + 2 * ((unpacked + 127) / 128);
  if (leastPerRow == 0 || static_cast<size_t>(h) > r.left() / leastPerRow ||
      static_cast<size_t>(w) * static_cast<size_t>(h) > kMaxPixels)
    return false;
  pixels.words.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  std::vector<uint8_t> row(std::max(stored, unpacked));
  for (int32_t y = 0; y < h; ++y) {
    if (rowsPacked) {
      const size_t count = m.rowBytes > 250 ? r.u16() : r.u8();
      const uint8_t* in = r.take(count);
      if (!in || !(byPixel ? unpackWords(in, count, row.data(), unpacked)
                           : unpackBits(in, count, row.data(), unpacked)))
        return false;
    } else {
      const uint8_t* in = r.take(stored);
      if (!in) return false;
      std::memcpy(row.data(), in, stored);
    }
    convertRow(m, row.data(), w, table, pixels.words.data() + static_cast<size_t>(y) * w);
  }
  return true;
}

// Draws the map's source rectangle onto its destination, both mapped from the picture's
// frame to the drawing frame, nearest pixel, clipped to the map and the world.
void place(const Pixels& p, const Rect& picFrame, const Rect& frame) {
  if (!gWorld || empty(p.source) || empty(p.destination) || empty(picFrame) || empty(frame)) return;
  const int64_t fw = width(frame), fh = height(frame), pw = width(picFrame), ph = height(picFrame);
  const int64_t dl = frame.left + (p.destination.left - picFrame.left) * fw / pw;
  const int64_t dt = frame.top + (p.destination.top - picFrame.top) * fh / ph;
  const int64_t dr = frame.left + (p.destination.right - picFrame.left) * fw / pw;
  const int64_t db = frame.top + (p.destination.bottom - picFrame.top) * fh / ph;
  if (dr <= dl || db <= dt) return;
  const Rect& world = gWorld->bounds;
  const int32_t bw = width(p.bounds), bh = height(p.bounds);
  for (int64_t y = std::max<int64_t>(dt, world.top); y < std::min<int64_t>(db, world.bottom); ++y) {
    const int64_t sy = p.source.top + (y - dt) * height(p.source) / (db - dt) - p.bounds.top;
    if (sy < 0 || sy >= bh) continue;
    auto* out = reinterpret_cast<uint32_t*>(gWorld->baseAddr + (y - world.top) * gWorld->rowBytes);
    for (int64_t x = std::max<int64_t>(dl, world.left); x < std::min<int64_t>(dr, world.right);
         ++x) {
      const int64_t sx = p.source.left + (x - dl) * width(p.source) / (dr - dl) - p.bounds.left;
      if (sx < 0 || sx >= bw) continue;
      out[x - world.left] = p.words[static_cast<size_t>(sy) * bw + static_cast<size_t>(sx)];
    }
  }
}

// Nothing is drawn unless the whole picture reads.
bool drawPicture(const uint8_t* bytes, size_t size, const Rect& frame) {
  Reader r(bytes, size);
  std::vector<Pixels> maps;
  r.u16(); // the size word: the low 16 bits only; the handle's size counts
  const Rect picFrame = r.rect();
  if (r.u16() != 0x0011 || r.u16() != 0x02FF) return false; // version 2 only
  for (;;) {
    r.align();
    const uint16_t op = r.u16();
    if (!r.ok()) return false;
    switch (op) {
      case 0x0000: break;             // no operation
      case 0x001E: break;             // highlight default
      case 0x0C00: r.skip(24); break; // header
      case 0x0001:
        if (!readRegion(r)) return false;
        break; // clip region
      case 0x001A:
      case 0x001B: r.skip(6); break; // fore and back colours: not used by the bit maps
      case 0x00A0: r.skip(2); break; // short comment
      case 0x00A1: {                 // long comment
        r.u16();
        const uint16_t length = r.u16();
        r.skip(length);
        break;
      }
      case 0x0090:
      case 0x0091:
      case 0x0098:
      case 0x0099:
      case 0x009A:
      case 0x009B: {
        Pixels pixels;
        if (!readBits(r, op >= 0x009A, op >= 0x0098, op & 1, pixels)) return false;
        maps.push_back(std::move(pixels));
        break;
      }
      case 0x00FF:
        for (const Pixels& p : maps) place(p, picFrame, frame);
        return true;
      default: return false;
    }
    if (!r.ok()) return false;
  }
}
} // namespace

extern "C" {

void GetGWorld(GWorldPtr* port, GDHandle* device) {
  if (port) *port = gWorld;
  if (device) *device = nullptr;
}

void SetGWorld(GWorldPtr port, GDHandle) { gWorld = port; }

void RGBForeColor(const RGBColor* color) {
  if (color) gFore = *color;
}

void RGBBackColor(const RGBColor* color) {
  if (color) gBack = *color;
}

void DrawPicture(PicHandle picture, const Rect* frame) {
  gError = paramErr;
  if (!picture || !*picture || !frame) return;
  const Size size = GetHandleSize(reinterpret_cast<Handle>(picture));
  if (size < 10) return;
  if (drawPicture(reinterpret_cast<const uint8_t*>(*picture), static_cast<size_t>(size), *frame))
    gError = noErr;
}

OSErr QDError(void) { return gError; }
}

/*
 * Converts between BMP streams and device-independent bitmaps. Reading starts in readHeader, which
 * checks the fields, builds the palette and moves the stream to the pixels; read then reports the
 * format, compares the stream's length with the pixels it needs, creates the bitmap and copies or
 * converts it row by row. Writing sends one 54-byte header, the colour table and then the rows.
 * Both directions take their padded row length from rowBytes, and both report errors through fail,
 * which keeps the text for getErrorText.
 */
#include "UBitmapFileHandler.h"
#include "LittleEndian.h"
#include "FClass.h"
#include "FStream.h"
#include "UDIBitmap.h"
#include "UPalette.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
CmObject* newBitmapFileHandler() { return new (std::nothrow) UBitmapFileHandler; }

using littleendian::get16;
using littleendian::get32;
using littleendian::put16;
using littleendian::put32;

bool readAll(FStream& stream, void* buffer, int64 size) {
  return stream.read(buffer, size) == size;
}

// The palette entry of an index as blue, green, red; indexes beyond the table give black.
void putEntry(uint8* out, const UDibPalette& palette, int32 index) {
  const uint32 rgb = index < palette.getCount() ? palette.getEntry(index) : 0;
  out[0] = static_cast<uint8>(rgb), out[1] = static_cast<uint8>(rgb >> 8),
  out[2] = static_cast<uint8>(rgb >> 16);
}

// One file row converted into a row of the target depth (24 or 32).
void convertRow(const uint8* in, uint8* out, int32 width, int32 fileDepth, int32 targetDepth,
                const UDibPalette* palette) {
  const int32 step = targetDepth / 8;
  for (int32 x = 0; x < width; ++x, out += step) {
    // The palette is used only in this branch, and readHeader makes one for every depth up to 8,
    // so the pointer may be null for the others.
    if (fileDepth == 4 || fileDepth == 8) {
      // At depth 4 two pixels share a byte, the left one in the high half: x = 5 reads in[2] with
      // a shift of 0, the low half.
      const int32 index = fileDepth == 8 ? in[x] : (in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      putEntry(out, *palette, index);
    } else if (fileDepth == 16) {
      // 5 bits each of red, green and blue; each widened to 8 bits.
      const uint32 v = get16(in + 2 * x);
      // Repeating the top three bits at the bottom uses the full range: 31 gives 248 | 7 = 255 and
      // 0 stays 0, where a shift alone would end at 248.
      const auto widen = [](uint32 c) { return static_cast<uint8>(c << 3 | c >> 2); };
      out[0] = widen(v & 31), out[1] = widen(v >> 5 & 31), out[2] = widen(v >> 10 & 31);
    } else {
      std::memcpy(out, in + 3 * x, 3);
    }
    // The depths converted here bring no alpha of their own, so each pixel becomes opaque. 32-bit
    // files do not pass through here, as read keeps their depth.
    if (step == 4) out[3] = 255;
  }
}
} // namespace

CM_DEFINE_CLASS(UBitmapFileHandler, UGraphicFileHandler, newBitmapFileHandler, 0)

int32 UBitmapFileHandler::rowBytes(int32 depth, int32 width) {
  if (width <= 0) return 0;
  // Counted in 64 bits because width times 4 can exceed an int32. A result that does not fit comes
  // back as 0, which readHeader refuses like an unknown depth.
  int64 bytes;
  switch (depth) {
    case 1: bytes = (static_cast<int64>(width) + 7) / 8; break;
    case 4: bytes = (static_cast<int64>(width) + 1) / 2; break;
    case 8:
    case 16:
    case 24:
    case 32: bytes = static_cast<int64>(width) * (depth / 8); break;
    default: return 0;
  }
  // Rounds up to a multiple of 4: a 24-bit row of 5 pixels has 15 bytes and takes 16.
  bytes = (bytes + 3) / 4 * 4;
  return bytes > 0x7FFFFFFF ? 0 : static_cast<int32>(bytes);
}

// Answers false so that a caller can store the message and leave in one statement.
bool UBitmapFileHandler::fail(const char* text) {
  errorText_ = text;
  return false;
}

bool UBitmapFileHandler::readHeader(FStream& stream, Header& header) {
  uint8 file[14];
  if (!readAll(stream, file, 14) || file[0] != 'B' || file[1] != 'M')
    return fail("'BM' signature not found!");
  const uint32 pixelOffset = get32(file + 10);
  uint8 info[64];
  if (!readAll(stream, info, 4)) return fail("Invalid info header size!");
  const uint32 headerSize = get32(info);
  if (headerSize != 12 && headerSize != 40 && headerSize != 64)
    return fail("Invalid info header size!");
  // The size field counts itself, so four bytes fewer remain. The check of the three sizes above
  // also keeps this read within the 64 bytes of info.
  if (!readAll(stream, info + 4, headerSize - 4)) return fail("Invalid info header size!");

  int64 height;
  uint32 colorsUsed = 0;
  int32 entryBytes;
  // The short header has unsigned 16-bit sides, so it cannot be top-down. It has no colour count
  // either: colorsUsed stays 0 and a full table is read.
  if (headerSize == 12) {
    header.width = get16(info + 4);
    height = get16(info + 6);
    header.depth = get16(info + 10);
    header.horizontalResolution = header.verticalResolution = 72;
    entryBytes = 3;
  } else {
    header.width = static_cast<int32>(get32(info + 4));
    height = static_cast<int32>(get32(info + 8));
    header.depth = get16(info + 14);
    if (get32(info + 16) != 0) return fail("Bitmap decompression not supported!");
    header.horizontalResolution = static_cast<int32>(get32(info + 24));
    header.verticalResolution = static_cast<int32>(get32(info + 28));
    colorsUsed = get32(info + 32);
    entryBytes = 4;
  }
  // The sign only tells the row order. The height is held in 64 bits, so that negating the
  // smallest int32 does not overflow.
  header.topDown = height < 0;
  if (height < 0) height = -height;
  if (header.width <= 0 || height <= 0 || header.width > UBitmap::kMaxSide ||
      height > UBitmap::kMaxSide)
    return fail("Invalid image size!");
  header.height = static_cast<int32>(height);
  header.rowBytes = rowBytes(header.depth, header.width);
  if (header.rowBytes == 0) return fail("Bit depth not supported!");

  int64 tableBytes = 0;
  if (header.depth <= 8) {
    const uint32 maxColors = 1u << header.depth;
    if (colorsUsed > maxColors) return fail("Invalid color table!");
    // A count of 0 stands for the full table: at depth 4 that is 16 entries, or 64 bytes after a
    // 40-byte header.
    const int32 count = static_cast<int32>(colorsUsed < 1 ? maxColors : colorsUsed);
    tableBytes = static_cast<int64>(count) * entryBytes;
    std::vector<uint8> table(static_cast<size_t>(tableBytes));
    if (!readAll(stream, table.data(), tableBytes)) return fail("Invalid color table!");
    header.palette = new (std::nothrow) UDibPalette(count);
    if (!header.palette) return fail("Not enough memory!");
    for (int32 i = 0; i < count; ++i) {
      const uint8* e = table.data() + static_cast<size_t>(i) * entryBytes;
      header.palette->setEntry(i, static_cast<uint32>(e[2]) << 16 | e[1] << 8 | e[0]);
    }
  }
  // The pixel offset counts from the start of the file, so everything read so far is taken off. A
  // 40-byte header with 256 entries of 4 bytes ends at 14 + 40 + 1024 = 1078; an offset of 1078
  // then skips nothing.
  const int64 skip = static_cast<int64>(pixelOffset) - headerSize - 14 - tableBytes;
  if (skip > 0 && stream.seek(skip, 1) < 0) {
    // The caller takes over the palette only when this method succeeds, so a failure after its
    // creation must release it here.
    if (header.palette) header.palette->dropReference();
    header.palette = nullptr;
    return fail("File is truncated!");
  }
  return true;
}

bool UBitmapFileHandler::read(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags,
                              UGraphicMetaInfo* meta) {
  Header header;
  if (!readHeader(stream, header)) return false;
  // Drops the reference made by readHeader at each return below. It must last until the end of the
  // row loop, where convertRow still looks up colours.
  struct PaletteRelease {
    UDibPalette* p;
    ~PaletteRelease() {
      if (p) p->dropReference();
    }
  } release{header.palette};

  if (meta) {
    UGraphicFormat format;
    format.size = UPoint(header.width, header.height);
    format.horizontalResolution = header.horizontalResolution;
    format.verticalResolution = header.verticalResolution;
    format.depth = header.depth;
    format.colorKind = header.depth < 24 ? UGraphicFormat::kIndexed : UGraphicFormat::kDirect;
    meta->setFormat(format);
  }
  // A caller that asks only for the format leaves here, with the bitmap untouched.
  if (flags & kFormatOnly) return true;

  // The pixels must all be in the file before any memory is taken for them.
  const int64 pixelBytes = static_cast<int64>(header.rowBytes) * header.height;
  const int64 position = stream.tell();
  // When the stream gives no position or no end, this test is passed over and a short file is
  // noticed by the row loop instead.
  if (position >= 0) {
    const int64 end = stream.seek(0, 2);
    stream.seek(position, 0);
    if (end >= 0 && end - position < pixelBytes) return fail("File is truncated!");
  }

  // Conversions serve the target depths 24 and 32; 1- and 32-bit files keep their depth.
  int32 target = header.depth;
  if ((depth == 24 || depth == 32) && header.depth != 32 && header.depth != 1) target = depth;
  if (!bitmap.create(UPoint(header.width, header.height), target, header.palette))
    return fail("Not enough memory for the bitmap!");

  std::vector<uint8> row(static_cast<size_t>(header.rowBytes));
  for (int32 i = 0; i < header.height; ++i) {
    // A short read unloads the bitmap, so that no half-filled picture is left behind.
    if (!readAll(stream, row.data(), header.rowBytes)) {
      bitmap.unload();
      return fail("File is truncated!");
    }
    // Memory rows are bottom-up like the file's, unless the file is stored top-down.
    uint8* out = bitmap.rowFromTop(header.topDown ? i : header.height - 1 - i);
    // The copy includes the padding, so a memory row must have room for at least header.rowBytes.
    if (target == header.depth)
      std::memcpy(out, row.data(), static_cast<size_t>(header.rowBytes));
    else
      convertRow(row.data(), out, header.width, header.depth, target, header.palette);
  }
  if (target == 32) bitmap.premultiply();
  bitmap.contentChanged();
  return true;
}

bool UBitmapFileHandler::write(const UDIBitmap& bitmap, FStream& stream, int32) {
  if (!bitmap.getBits()) return fail("The bitmap has no pixels!");
  // The stream's byte order is changed for the writing and put back at the end. Failures from here
  // on are therefore carried in ok instead of returning at once.
  const int16 order = stream.getByteOrder();
  stream.setByteOrder(0);
  const int32 depth = bitmap.getDepth() == 32 ? 24 : bitmap.getDepth();
  const int32 width = bitmap.getWidth(), height = bitmap.getHeight();
  const int32 colors = bitmap.getColorCount();
  const int32 rowLength = rowBytes(depth, width);
  const uint32 imageSize = static_cast<uint32>(rowLength) * static_cast<uint32>(height);
  uint8 head[54] = {'B', 'M'};
  // Both values follow from the sizes of the parts: a 24-bit bitmap of 5 x 2 without colours has
  // rows of 16 bytes, 32 bytes of pixels starting at 54, and a file size of 86.
  put32(head + 2, imageSize + 4 * colors + 54);
  put32(head + 10, 4 * colors + 54);
  put32(head + 14, 40);
  put32(head + 18, static_cast<uint32>(width));
  put32(head + 22, static_cast<uint32>(height));
  put16(head + 26, 1);
  put16(head + 28, static_cast<uint32>(depth));
  put32(head + 34, imageSize);
  put32(head + 46, static_cast<uint32>(colors));
  bool ok = stream.write(head, 54) == 54;
  if (colors > 0) {
    // The bitmap's header holds the table as blue, green, red, 0 already.
    ok = ok && stream.write(bitmap.getHeader() + 40, 4 * colors) == 4 * colors;
  }
  // Filled with zeros for the padding: a 32-bit bitmap 5 pixels wide fills 15 of the 16 bytes when
  // narrowed, and the last one stays 0.
  std::vector<uint8> row(static_cast<size_t>(rowLength), 0);
  // The bottom row goes first, as the positive height in the header says. The loop stops at the
  // first failed write.
  for (int32 y = height - 1; ok && y >= 0; --y) {
    const uint8* in = bitmap.rowFromTop(y);
    if (bitmap.getDepth() == 32) {
      for (int32 x = 0; x < width; ++x) std::memcpy(row.data() + 3 * x, in + 4 * x, 3);
    } else {
      std::memcpy(row.data(), in, static_cast<size_t>(rowLength));
    }
    ok = stream.write(row.data(), rowLength) == rowLength;
  }
  stream.setByteOrder(order);
  return ok || fail("The file could not be written!");
}

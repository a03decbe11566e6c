// The BMP handler against files of independent writers (bmp_files.py: ImageMagick's BMP2
// and BMP3 writers, Pillow), read back pixel by pixel against the pattern they were made
// from; the files it writes are read back by the same tools (the bmp_files check test).
#include "CmOrderedArray.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "ReadDepths.h"
#include "UBitmapFileHandler.h"
#include "UDIBitmap.h"
#include "UGraphicFileHandler.h"
#include "UPalette.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// At 13 pixels a row fills 2, 7, 13 or 39 bytes at 1, 4, 8 and 24 bits, none of them a multiple of
// 4, so the reader has to skip row padding at each of these depths. An odd width also leaves half
// a byte unused at 4 bits.
constexpr int32 kW = 13, kH = 7;

// The pattern of bmp_files.py.
uint32 rgb(uint32 r, uint32 g, uint32 b) { return (r & 255) << 16 | (g & 255) << 8 | (b & 255); }
// Entry 0 is (11, 50, 200) and entry 1 is (48, 141, 253). Larger entries wrap at 256 because rgb()
// masks each component.
uint32 paletteColor(int32 i) { return rgb(i * 37 + 11, i * 91 + 50, i * 53 + 200); }
// With n = 2 this is a checkerboard, since 3x + 5y is odd exactly when x + y is. In a 13 x 7
// picture the largest sum is 36 + 30 = 66, so with n = 256 nothing wraps and the palette entries
// above 66 stay unused.
int32 patternIndex(int32 x, int32 y, int32 n) { return (3 * x + 5 * y) % n; }
// Red grows with x and green with y, so a flipped, shifted or channel-swapped picture gives other
// colours. Blue wraps: at (12, 6) it is 507, stored as 251.
uint32 directColor(int32 x, int32 y) { return rgb(19 * x, 37 * y, 7 * x * y + 3); }
// Alpha 0 is kept for the pixels where x + y is a multiple of 5; the clamp to 1 stops the other
// formula from adding more of them. Where x or y is 0, the remaining pixels have alpha 17.
int32 patternAlpha(int32 x, int32 y) {
  if ((x + y) % 5 == 0) return 0;
  const int32 a = (29 * x * y + 17) & 255;
  return a < 1 ? 1 : a;
}

// Kinds of picture: a palette of 2, 16 or 256 pattern colours, black and white, direct
// colours, direct colours with alpha.
enum Kind {
  // The indexed kinds carry their palette size as their value, because expected() hands the kind
  // to patternIndex() as n. Changing a value changes the picture that is expected.
  kIndexed2 = 2,
  kIndexed16 = 16,
  kIndexed256 = 256,
  kMono = 1,
  kDirect = 24,
  kAlpha = 32
};

// The alpha kind gives the plain colour here, not yet multiplied by alpha; matches32() does that.
// For an indexed example, kIndexed16 at (5, 1) is (15 + 5) % 16 = 4, so palette entry 4, which is
// 0x9F9E9C.
uint32 expected(Kind kind, int32 x, int32 y) {
  switch (kind) {
    case kMono: return patternIndex(x, y, 2) ? 0xFFFFFF : 0;
    case kDirect:
    case kAlpha: return directColor(x, y);
    default: return paletteColor(patternIndex(x, y, kind));
  }
}

std::string filesFolder() { return QXM_BMP_FILES; }

// A file that can't be opened gives an empty vector, not a test failure. Check for that before
// indexing into the bytes, so that the failure names the file.
std::vector<uint8> loadFile(const std::string& name) {
  std::vector<uint8> bytes;
  FILE* f = std::fopen((filesFolder() + "/" + name).c_str(), "rb");
  if (!f) return bytes;
  uint8 buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// The ASSERT ends this function alone: the test that called it is marked as failed but runs on.
// The caller passes the length, taken from the stream's position after writing.
void saveFile(const std::string& path, const FMemoryStream& stream, int64 size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(stream.getData(), 1, static_cast<size_t>(size), f);
  std::fclose(f);
}

// 0xRRGGBB (alpha in the top byte at 32 bits) of a pixel counted from the top.
uint32 pixelAt(const UDIBitmap& bitmap, int32 x, int32 y) {
  // Rows are addressed from the top whatever their order in memory, so the same pattern check
  // serves bottom-up and top-down files.
  const uint8* row = bitmap.rowFromTop(y);
  const int32 depth = bitmap.getDepth();
  // Colour bytes lie in memory as blue, green, red, hence the reversed offsets.
  if (depth == 24) return rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
  if (depth == 32) {
    const uint8* p = row + 4 * x;
    return static_cast<uint32>(p[3]) << 24 | rgb(p[2], p[1], p[0]);
  }
  int32 index = 0;
  if (depth == 8) index = row[x];
  // The left pixel of a pair is in the high four bits: x = 0 shifts by 4, x = 1 by 0.
  if (depth == 4) index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
  // The leftmost pixel is the highest bit: x = 9 is bit 6 of byte 1.
  if (depth == 1) index = (row[x / 8] >> (7 - x % 8)) & 1;
  UDibPalette* palette = bitmap.getPalette();
  // No entry of the pattern palette is 0x00DEAD, nor is black or white, so a bitmap without a
  // palette or an index past its end fails the comparison instead of matching by chance.
  const uint32 c = palette && index < palette->getCount() ? palette->getEntry(index) : 0xDEAD;
  // getPalette() hands out a reference that has to be given back for each pixel read.
  if (palette) palette->dropReference();
  return c;
}

// The bitmap is set after a failed read too, and whoever receives this struct has to drop its
// reference. The error is a string of its own because the handler that produced it is gone by
// then.
struct Read {
  bool ok;
  UDIBitmap* bitmap;
  std::string error;
};

// Each call uses a new handler, so an error text can't be left over from an earlier read. The
// stream works on the vector's own memory, hence the const_cast.
Read readBmpBytes(const std::vector<uint8>& bytes, int32 depth, int32 flags = 0,
                  UGraphicMetaInfo* meta = nullptr) {
  FMemoryStream stream(const_cast<uint8*>(bytes.data()), static_cast<int64>(bytes.size()));
  UBitmapFileHandler handler;
  auto* bitmap = new UDIBitmap;
  const bool ok = handler.read(*bitmap, stream, depth, flags, meta);
  return {ok, bitmap, handler.getErrorText()};
}

// Writes four bytes, lowest first, over what is there; at + 3 must lie inside the vector. The
// tests use it on the header fields at 10 (pixel offset), 14 (header size), 18 (width), 22
// (height) and 46 (colours used).
void put32(std::vector<uint8>& b, size_t at, uint32 v) {
  for (int32 i = 0; i < 4; ++i) b[at + i] = static_cast<uint8>(v >> (8 * i));
}
uint32 get32(const std::vector<uint8>& b, size_t at) {
  // The top byte is made unsigned before the shift, since as a plain int a value of 128 or more
  // would run into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32>(b[at + 3]) << 24;
}

// fileDepth is what the meta information must report and resultDepth what the bitmap must have. A
// requested depth of 0 keeps the depth of the file.
struct FileCase {
  const char* file;
  Kind kind;
  int32 fileDepth;
  int32 requested;
  int32 resultDepth;
};

// A request can widen a picture but does not narrow it: 24 bits asked for at 8 stay 24, and 32
// asked for at 24 stay 32. One-bit pictures keep their depth even when 32 is requested.
const FileCase kFileCases[] = {
    {"im_bmp3_1.bmp", kIndexed2, 1, 0, 1},
    {"im_bmp3_1.bmp", kIndexed2, 1, 32, 1},
    {"im_bmp3_4.bmp", kIndexed16, 4, 0, 4},
    {"im_bmp3_4.bmp", kIndexed16, 4, 24, 24},
    {"im_bmp3_4.bmp", kIndexed16, 4, 32, 32},
    {"im_bmp3_8.bmp", kIndexed256, 8, 0, 8},
    {"im_bmp3_8.bmp", kIndexed256, 8, 24, 24},
    {"im_bmp3_24.bmp", kDirect, 24, 0, 24},
    {"im_bmp3_24.bmp", kDirect, 24, 32, 32},
    {"im_bmp3_32.bmp", kAlpha, 32, 0, 32},
    {"im_bmp3_32.bmp", kAlpha, 32, 24, 32},
    {"im_bmp2_1.bmp", kIndexed2, 1, 0, 1},
    {"im_bmp2_4.bmp", kIndexed16, 4, 0, 4},
    {"im_bmp2_8.bmp", kIndexed256, 8, 0, 8},
    {"im_bmp2_8.bmp", kIndexed256, 8, 32, 32},
    {"im_bmp2_24.bmp", kDirect, 24, 0, 24},
    {"pil_1.bmp", kMono, 1, 0, 1},
    {"pil_8.bmp", kIndexed256, 8, 0, 8},
    {"pil_8.bmp", kIndexed256, 8, 24, 24},
    {"pil_24.bmp", kDirect, 24, 0, 24},
    {"pil_24.bmp", kDirect, 24, 32, 32},
    {"pil_32.bmp", kAlpha, 32, 0, 32},
    {"pil_24.bmp", kDirect, 24, 8, 24},
};

// A 32-bit pixel: premultiplied colour (within 1 of c x a / 255) and the pattern's alpha.
::testing::AssertionResult matches32(uint32 got, uint32 colour, int32 alpha) {
  // Alpha has to match exactly; the tolerance below is for the rounding of the colours.
  if (static_cast<int32>(got >> 24) != alpha)
    return ::testing::AssertionFailure() << "alpha " << (got >> 24) << " for " << alpha;
  for (int32 shift = 0; shift < 24; shift += 8) {
    // At (12, 0) the pattern has red 228 and alpha 17: 228 * 17 / 255 is 15, so 14 to 16 pass. At
    // alpha 255 the product is the colour itself.
    const int32 want = static_cast<int32>((colour >> shift & 255) * alpha / 255);
    const int32 have = static_cast<int32>(got >> shift & 255);
    if (have < want - 1 || have > want + 1)
      return ::testing::AssertionFailure() << std::hex << "colour " << got << " for " << colour
                                           << " at alpha " << std::dec << alpha;
  }
  return ::testing::AssertionSuccess();
}

// The loops follow the bitmap's own size, so a bitmap of the wrong size could still pass; callers
// that care check width and height themselves. The first wrong pixel ends the helper, but not the
// test that called it.
void expectPattern(const UDIBitmap& bitmap, Kind kind, const char* name) {
  for (int32 y = 0; y < bitmap.getHeight(); ++y)
    for (int32 x = 0; x < bitmap.getWidth(); ++x) {
      const uint32 got = pixelAt(bitmap, x, y);
      if (bitmap.getDepth() == 32) {
        // Pictures without alpha must come out opaque when they are widened to 32 bits.
        const int32 a = kind == kAlpha ? patternAlpha(x, y) : 255;
        ASSERT_TRUE(matches32(got, expected(kind, x, y), a)) << name << " at " << x << "," << y;
      } else {
        ASSERT_EQ(got, expected(kind, x, y)) << name << " at " << x << "," << y;
      }
    }
}
} // namespace

TEST(BmpFile, ReadsEveryDepthAndHeaderOfTheIndependentWriters) {
  for (const FileCase& c : kFileCases) {
    const std::vector<uint8> bytes = loadFile(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    UGraphicMetaInfo meta;
    Read r = readBmpBytes(bytes, c.requested, 0, &meta);
    ASSERT_TRUE(r.ok) << c.file << ": " << r.error;
    ASSERT_NE(r.bitmap->getBits(), nullptr) << c.file;
    EXPECT_EQ(r.bitmap->getWidth(), kW);
    EXPECT_EQ(r.bitmap->getHeight(), kH);
    EXPECT_EQ(r.bitmap->getDepth(), c.resultDepth) << c.file << " requested " << c.requested;
    expectPattern(*r.bitmap, c.kind, c.file);
    const UGraphicFormat* format = meta.getFormat();
    ASSERT_NE(format, nullptr);
    // The meta information describes the file, not the converted bitmap: a 4-bit file read at 24
    // bits still reports 4.
    EXPECT_EQ(format->depth, c.fileDepth);
    EXPECT_EQ(format->size.h, kW);
    // Kind 1 stands for pictures with a colour table, kind 2 for direct colours.
    EXPECT_EQ(format->colorKind, c.fileDepth < 24 ? 1 : 2);
    // The short header of the BMP2 files has no resolution fields, so the 72 comes from the
    // handler, not from the file.
    if (std::strncmp(c.file, "im_bmp2", 7) == 0) {
      EXPECT_EQ(format->horizontalResolution, 72);
      EXPECT_EQ(format->verticalResolution, 72);
    }
    r.bitmap->dropReference();
  }
}

// matches32() would let a colour of 1 pass at alpha 0, so this test asks for exact zeros. The
// pattern's colour at (5, 0) is (95, 0, 3), which has to vanish as well.
TEST(BmpFile, AlphaZeroPixelsBecomeAllZero) {
  Read r = readBmpBytes(loadFile("pil_32.bmp"), 0);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(pixelAt(*r.bitmap, 0, 0), 0u);
  EXPECT_EQ(pixelAt(*r.bitmap, 5, 0), 0u);
  r.bitmap->dropReference();
}

// Header forms no writer at hand produces, made from the writers' files.
TEST(BmpFile, ReadsTheLargerHeaderATopDownFileAndAnEmptyColourCount) {
  {
    std::vector<uint8> b = loadFile("pil_24.bmp");
    // The edits below count on the 40-byte header, which ends at 14 + 40 = 54.
    ASSERT_EQ(get32(b, 14), 40u);
    // 24 zero bytes after the 40-byte header make one of 64 bytes. The pixels move back by the
    // same amount, so the pixel offset has to grow by 24 too.
    b.insert(b.begin() + 54, 24, 0);
    put32(b, 14, 64);
    put32(b, 10, get32(b, 10) + 24);
    Read r = readBmpBytes(b, 0);
    ASSERT_TRUE(r.ok) << r.error;
    expectPattern(*r.bitmap, kDirect, "64-byte header");
    r.bitmap->dropReference();
  }
  {
    std::vector<uint8> b = loadFile("pil_24.bmp");
    const size_t row = UBitmapFileHandler::rowBytes(24, kW);
    std::vector<uint8> flipped(b.begin(), b.begin() + 54);
    // The source stores its bottom row first. Copying the 40-byte rows from last to first puts the
    // top row first, and the negative height set next tells the reader so; without it the picture
    // would come out upside down.
    for (int32 i = kH - 1; i >= 0; --i)
      flipped.insert(flipped.end(), b.begin() + 54 + i * row, b.begin() + 54 + (i + 1) * row);
    put32(flipped, 22, static_cast<uint32>(-kH));
    Read r = readBmpBytes(flipped, 0);
    ASSERT_TRUE(r.ok) << r.error;
    expectPattern(*r.bitmap, kDirect, "top-down");
    r.bitmap->dropReference();
  }
  {
    std::vector<uint8> b = loadFile("im_bmp3_8.bmp");
    // Zero colours used means the full table for the depth, here 256 entries. A reader that took
    // it literally would find no palette and look for the pixels correctly only through the offset
    // field.
    put32(b, 46, 0);
    Read r = readBmpBytes(b, 0);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bitmap->getColorCount(), 256);
    expectPattern(*r.bitmap, kIndexed256, "colours used 0");
    r.bitmap->dropReference();
  }
}

TEST(BmpFile, FormatOnlyDescribesTheFileAndLeavesTheBitmap) {
  UGraphicMetaInfo meta;
  // With this flag a read succeeds without giving the bitmap any pixels, so success here doesn't
  // mean that there are bits.
  Read r = readBmpBytes(loadFile("im_bmp3_4.bmp"), 0, UGraphicFileHandler::kFormatOnly, &meta);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.bitmap->getBits(), nullptr);
  ASSERT_NE(meta.getFormat(), nullptr);
  EXPECT_EQ(meta.getFormat()->depth, 4);
  EXPECT_EQ(meta.getFormat()->colorKind, 1);
  auto* copy = static_cast<UGraphicMetaInfo*>(meta.clone());
  ASSERT_NE(copy->getFormat(), nullptr);
  // The clone must own a format of its own, or changing or freeing one object would reach into the
  // other.
  EXPECT_NE(copy->getFormat(), meta.getFormat());
  EXPECT_EQ(copy->getFormat()->size.v, kH);
  copy->dropReference();
  r.bitmap->dropReference();
}

// change edits the loaded bytes in place; an empty function means that the file is refused as it
// is.
struct BadCase {
  const char* name;
  const char* file;
  void (*change)(std::vector<uint8>&);
  const char* error;
};

// The cases break one thing each, so the expected text also shows which check catches it. In
// "pixels cut" the lost byte is row padding, as 13 pixels use 39 of 40 bytes, and even that is
// refused. In "colour table cut" 300 bytes end inside the table, which starts at 54.
const BadCase kBadCases[] = {
    {"no signature", "pil_24.bmp", [](std::vector<uint8>& b) { b[0] = 'X'; },
     "'BM' signature not found!"},
    {"RLE", "im_rle8.bmp", [](std::vector<uint8>&) {}, "Bitmap decompression not supported!"},
    {"124-byte header", "im_bmp5.bmp", [](std::vector<uint8>&) {}, "Invalid info header size!"},
    {"108-byte header", "im_bmp5.bmp", [](std::vector<uint8>& b) { put32(b, 14, 108); },
     "Invalid info header size!"},
    {"depth 2", "pil_24.bmp", [](std::vector<uint8>& b) { b[28] = 2; }, "Bit depth not supported!"},
    {"depth 3", "pil_24.bmp", [](std::vector<uint8>& b) { b[28] = 3; }, "Bit depth not supported!"},
    {"zero width", "pil_24.bmp", [](std::vector<uint8>& b) { put32(b, 18, 0); },
     "Invalid image size!"},
    {"huge width", "pil_24.bmp", [](std::vector<uint8>& b) { put32(b, 18, 0x7FFFFFFF); },
     "Invalid image size!"},
    {"more colours than the depth has", "pil_8.bmp",
     [](std::vector<uint8>& b) { put32(b, 46, 257); }, "Invalid color table!"},
    {"colour table cut", "pil_8.bmp", [](std::vector<uint8>& b) { b.resize(300); },
     "Invalid color table!"},
    {"pixels cut", "pil_24.bmp", [](std::vector<uint8>& b) { b.resize(b.size() - 1); },
     "File is truncated!"},
    {"header cut", "pil_24.bmp", [](std::vector<uint8>& b) { b.resize(30); },
     "Invalid info header size!"},
    {"pixel offset past the end", "pil_24.bmp", [](std::vector<uint8>& b) { put32(b, 10, 1000); },
     "File is truncated!"},
};

TEST(BmpFile, RefusesWhatItCannotReadWithTheNamedError) {
  for (const BadCase& c : kBadCases) {
    std::vector<uint8> b = loadFile(c.file);
    ASSERT_FALSE(b.empty()) << c.file;
    c.change(b);
    Read r = readBmpBytes(b, 0);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, c.error) << c.name;
    // A refused file must leave the bitmap without pixels, not half filled.
    EXPECT_EQ(r.bitmap->getBits(), nullptr) << c.name;
    r.bitmap->dropReference();
  }
}

// The handler's error text is its last failure's: a later successful read leaves it.
TEST(BmpFile, TheErrorTextStaysUntilTheNextError) {
  std::vector<uint8> bad = loadFile("pil_24.bmp");
  ASSERT_FALSE(bad.empty());
  bad[0] = 'X';
  const std::vector<uint8> good = loadFile("pil_24.bmp");
  // Both reads have to go through this one handler; readBmpBytes() would make a new one and hide
  // what is tested.
  UBitmapFileHandler handler;
  auto* bitmap = new UDIBitmap;
  FMemoryStream badStream(bad.data(), static_cast<int64>(bad.size()));
  EXPECT_FALSE(handler.read(*bitmap, badStream, 0, 0, nullptr));
  EXPECT_STREQ(handler.getErrorText(), "'BM' signature not found!");
  FMemoryStream goodStream(const_cast<uint8*>(good.data()), static_cast<int64>(good.size()));
  EXPECT_TRUE(handler.read(*bitmap, goodStream, 0, 0, nullptr));
  EXPECT_STREQ(handler.getErrorText(), "'BM' signature not found!");
  bitmap->dropReference();
}

// Rows are rounded up to whole 4-byte units: 33 pixels at 1 bit need 5 bytes and take 8, 13 pixels
// at 24 bits need 39 and take 40. An unsupported depth such as 2 gives 0.
TEST(BmpFile, RowBytes) {
  EXPECT_EQ(UBitmapFileHandler::rowBytes(1, 13), 4);
  EXPECT_EQ(UBitmapFileHandler::rowBytes(1, 33), 8);
  EXPECT_EQ(UBitmapFileHandler::rowBytes(4, 9), 8);
  EXPECT_EQ(UBitmapFileHandler::rowBytes(8, 5), 8);
  EXPECT_EQ(UBitmapFileHandler::rowBytes(24, 13), 40);
  EXPECT_EQ(UBitmapFileHandler::rowBytes(32, 3), 12);
  EXPECT_EQ(UBitmapFileHandler::rowBytes(2, 100), 0);
}

// Files for the check by Pillow and ImageMagick (bmp_files.py check), and our own read back.
TEST(BmpFile, WritesFilesTheIndependentReadersRead) {
  struct Write {
    const char* source;
    int32 depth;
    // Names the written file and gives the Kind for reading it back. 32 is the exception: that
    // bitmap is written at 24 bits and compared as kDirect.
    int32 kind;
  } writes[] = {{"im_bmp3_1.bmp", 0, 2},
                {"im_bmp3_4.bmp", 0, 16},
                {"im_bmp3_8.bmp", 0, 256},
                {"pil_24.bmp", 0, 24},
                {"pil_24.bmp", 32, 32}};
  for (const Write& w : writes) {
    Read r = readBmpBytes(loadFile(w.source), w.depth);
    ASSERT_TRUE(r.ok) << w.source;
    FMemoryStream out;
    // Sets a byte order before writing so that the check after it can show that the handler leaves
    // the stream's setting as it found it.
    out.setByteOrder(1);
    UBitmapFileHandler handler;
    ASSERT_TRUE(handler.write(*r.bitmap, out, 0));
    EXPECT_EQ(out.getByteOrder(), 1);
    const int64 size = out.tell();
    std::vector<uint8> bytes(reinterpret_cast<const uint8*>(out.getData()),
                             reinterpret_cast<const uint8*>(out.getData()) + size);
    // 32-bit bitmaps are saved without their alpha. The source is opaque, so its premultiplied
    // colours equal the plain ones and can be compared exactly.
    const int32 fileDepth = r.bitmap->getDepth() == 32 ? 24 : r.bitmap->getDepth();
    const uint32 colours = static_cast<uint32>(r.bitmap->getColorCount());
    EXPECT_EQ(bytes[28], fileDepth);
    // The pixels follow the 54 header bytes and a table of 4 bytes per colour: 62 for 2 colours,
    // 1078 for 256.
    EXPECT_EQ(get32(bytes, 10), 54 + 4 * colours);
    EXPECT_EQ(get32(bytes, 2), static_cast<uint32>(size));
    EXPECT_EQ(get32(bytes, 14), 40u);
    if (w.kind == 32) {
      EXPECT_EQ(get32(bytes, 10), 54u);
    }
    saveFile(std::string(QXM_BMP_WRITTEN) + "/written_" + std::to_string(w.kind) + ".bmp", out,
             size);
    Read back = readBmpBytes(bytes, 0);
    ASSERT_TRUE(back.ok) << back.error;
    expectPattern(*back.bitmap, static_cast<Kind>(w.kind == 32 ? 24 : w.kind), w.source);
    back.bitmap->dropReference();
    r.bitmap->dropReference();
  }
}

TEST(BmpFile, RegistryDetectionAndStreamReader) {
  RegisterBitmapFileHandler();
  // Registering a second time must do no harm, since several tests call this and the registry
  // outlives each of them.
  RegisterBitmapFileHandler();
  UGraphicFileHandler* handler = FindGraphicFileHandler(gFileTypeBitmap);
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(handler->isTypeOf("UBitmapFileHandler"));
  EXPECT_TRUE(handler->isTypeOf("UGraphicFileHandler"));
  EXPECT_TRUE(handler->isTypeOf("CmObject"));
  EXPECT_TRUE(handler->canWrite());
  EXPECT_EQ(handler->getSettingsView(), nullptr);
  EXPECT_EQ(FindGraphicFileHandler(gFileTypeMetaBitmapImporter), nullptr);
  // A type that already has a handler keeps it, and the newcomer is refused.
  EXPECT_FALSE(RegisterGraphicFileHandler(gFileTypeBitmap, new UBitmapFileHandler));

  CmOrderedArray types;
  UDIBitmap::collectFileTypes(types, true);
  ASSERT_EQ(types.count(), 1);
  EXPECT_TRUE(types.at(0)->isEqual(&gFileTypeBitmap));

  std::vector<uint8> bytes = loadFile("im_bmp3_24.bmp");
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  // The constructor finds the format from the stream's content and the registered handlers, and
  // notes the type it found on the stream.
  auto* bitmap = new UDIBitmap(&stream, 0);
  ASSERT_NE(bitmap->getBits(), nullptr);
  EXPECT_EQ(bitmap->getOpacity(), -1);
  EXPECT_TRUE(stream.getFileType().isEqual(&gFileTypeBitmap));
  expectPattern(*bitmap, kDirect, "stream reader");
  bitmap->dropReference();

  // A GIF signature has no handler here: the bitmap stays without pixels and the stream gets the
  // general importer type.
  std::vector<uint8> text = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  FMemoryStream other(text.data(), static_cast<int64>(text.size()));
  bitmap = new UDIBitmap(&other, 0);
  EXPECT_EQ(bitmap->getBits(), nullptr);
  EXPECT_TRUE(other.getFileType().isEqual(&gFileTypeMetaBitmapImporter));
  bitmap->dropReference();
}

// Pictures 10 and 17 pixels wide, whose rows are padded differently in the files (4 bytes)
// and in memory (the platform's alignment), read through the platform's reader at each
// requested depth and written back: the pixels are the pattern, and the written file holds
// the independent writer's header fields, colour table and pixel rows byte for byte (its
// 24-bit form when the bitmap holds the picture at 32 bits).
TEST(BmpFile, OddWidthsReadAndWriteBackByteForByte) {
  struct Case {
    const char* file;
    Kind kind;
    int32 width;
    int32 requested;
    // Needed when the picture is written at another depth than its file had. With null, the
    // written file is checked against the pattern instead.
    const char* as24; // the writer's 24-bit file of the same picture; null: none
  };
  const Case cases[] = {
      {"pil_24_w10.bmp", kDirect, 10, 0, "pil_24_w10.bmp"},
      {"pil_24_w17.bmp", kDirect, 17, 0, "pil_24_w17.bmp"},
      {"pil_24_w17.bmp", kDirect, 17, 32, "pil_24_w17.bmp"},
      {"im_bmp3_24_w10.bmp", kDirect, 10, 24, "pil_24_w10.bmp"},
      {"im_bmp3_24_w17.bmp", kDirect, 17, 0, "pil_24_w17.bmp"},
      {"pil_8_w10.bmp", kIndexed256, 10, 0, "pil_8_w10_as24.bmp"},
      {"pil_8_w17.bmp", kIndexed256, 17, 24, "pil_8_w17_as24.bmp"},
      {"pil_8_w17.bmp", kIndexed256, 17, 32, "pil_8_w17_as24.bmp"},
      {"pil_1_w10.bmp", kMono, 10, 0, "pil_1_w10_as24.bmp"},
      {"pil_1_w17.bmp", kMono, 17, 0, "pil_1_w17_as24.bmp"},
      {"pil_32_w10.bmp", kAlpha, 10, 0, nullptr},
      {"pil_32_w17.bmp", kAlpha, 17, 32, nullptr},
  };
  // The stream constructor below looks its handler up in the registry, so this has to come first,
  // also when the test is run alone.
  RegisterBitmapFileHandler();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(readdepths::kPlatform) + ", " + c.file + " at " +
                 std::to_string(c.requested));
    std::vector<uint8> source = loadFile(c.file);
    ASSERT_GT(source.size(), 54u);
    FMemoryStream stream(source.data(), static_cast<int64>(source.size()));
    auto* bitmap = new UDIBitmap(&stream, c.requested);
    ASSERT_NE(bitmap->getBits(), nullptr);
    EXPECT_EQ(bitmap->getWidth(), c.width);
    EXPECT_EQ(bitmap->getHeight(), kH);
    const int32 depth = bitmap->getDepth();
    // Covers the depths that occur here, 1 bit and whole bytes. 17 pixels need 3 bytes at 1 bit
    // and 51 at 24 bits, before padding to the platform's alignment.
    const int32 needed = depth == 1 ? (c.width + 7) / 8 : depth / 8 * c.width;
    EXPECT_EQ(bitmap->getRowBytes(), readdepths::paddedRow(needed));
    expectPattern(*bitmap, c.kind, c.file);

    FMemoryStream out;
    UBitmapFileHandler handler;
    ASSERT_TRUE(handler.write(*bitmap, out, 0));
    const uint8* data = reinterpret_cast<const uint8*>(out.getData());
    const std::vector<uint8> written(data, data + out.tell());
    // The depth is a 16-bit field; the mask drops the two bytes of the next field that get32()
    // reads with it.
    const int32 fileDepth = get32(source, 28) & 0xFFFF;
    const int32 writtenDepth = depth == 32 ? 24 : depth;
    // A picture written at the depth of its file must reproduce that file. pil_8_w17.bmp read at
    // 32 bits is written at 24, so it is held against the 24-bit file of the same picture.
    const std::vector<uint8> want =
        writtenDepth == fileDepth ? source : (c.as24 ? loadFile(c.as24) : std::vector<uint8>());
    if (want.empty()) {
      // Written at 24 bits: the premultiplied colours without their alpha.
      Read back = readBmpBytes(written, 0);
      ASSERT_TRUE(back.ok) << back.error;
      ASSERT_EQ(back.bitmap->getDepth(), 24);
      ASSERT_EQ(back.bitmap->getWidth(), c.width);
      for (int32 y = 0; y < kH; ++y)
        for (int32 x = 0; x < c.width; ++x) {
          const uint32 alpha = static_cast<uint32>(patternAlpha(x, y));
          // A 24-bit pixel has no alpha, so the pattern's own is put into the top byte. This
          // leaves matches32() to judge the premultiplied colours.
          ASSERT_TRUE(matches32(pixelAt(*back.bitmap, x, y) | alpha << 24, expected(c.kind, x, y),
                                static_cast<int32>(alpha)))
              << x << "," << y;
        }
      back.bitmap->dropReference();
    } else {
      ASSERT_EQ(written.size(), want.size());
      for (const size_t at : {size_t{10}, size_t{18}, size_t{22}})
        EXPECT_EQ(get32(written, at), get32(want, at)) << "header field at " << at;
      EXPECT_EQ(written[28], want[28]) << "depth";
      // The fourth byte of each colour-table entry is written 0 (one writer puts 255 there).
      const size_t pixels = get32(want, 10);
      size_t differing = 0, first = 0;
      // The comparison starts after the headers and includes the padding bytes of the rows. In a
      // 24-bit file the pixels start at 54, so no byte is skipped; the counter records the
      // position of the first difference alone.
      for (size_t i = 54; i < want.size(); ++i)
        if (!(i < pixels && (i - 54) % 4 == 3) && written[i] != want[i] && differing++ == 0)
          first = i;
      EXPECT_EQ(differing, 0u) << "first at byte " << first;
    }
    bitmap->dropReference();
  }
}

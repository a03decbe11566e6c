// The Quartz, ATSUI and QuickDraw stand-ins' own tricky spots: the y-up base space, the
// callers' byte orders, clip and state stack, dashes, colour components, images and fonts.
#include "ATSUI/ATSUI.h"
#include "CoreGraphics/CoreGraphics.h"
#include "QuickDraw/QuickDraw.h"
#include "QxmUtf8.h"
#include <cairo.h>
#include <cstdlib>
#include <random>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct FontConfiguration {
  FontConfiguration() { setenv("FONTCONFIG_FILE", QXM_TEST_FONTCONFIG, 1); }
} gFontConfiguration;

// A 16 x 8 bitmap context in the given byte order (premultiplied alpha first).
struct Bitmap {
  explicit Bitmap(CGBitmapInfo byteOrder, uint32_t alpha = kCGImageAlphaPremultipliedFirst)
      : pixels(16 * 8 * 4, 0), order(byteOrder) {
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    context = CGBitmapContextCreate(pixels.data(), 16, 8, 8, 64, space, alpha | byteOrder);
    CGColorSpaceRelease(space);
  }
  ~Bitmap() { CGContextRelease(context); }
  const uint8_t* at(int x, int y) const { return &pixels[static_cast<size_t>(y) * 64 + x * 4]; }
  bool painted(int x, int y) const {
    return at(x, y)[order == kCGBitmapByteOrder32Little ? 3 : 0] != 0;
  }
  std::vector<uint8_t> pixels;
  CGBitmapInfo order;
  CGContextRef context = nullptr;
};

TEST(CoreGraphicsTest, BaseSpaceIsYUpAndBothByteOrdersHoldTheirBytes) {
  struct Case {
    const char* name;
    CGBitmapInfo order;
    uint8_t bytes[4];
  };
  const Case cases[] = {
      {"little-endian words", kCGBitmapByteOrder32Little, {0x00, 0x00, 0xFF, 0xFF}},
      {"default order: alpha, red, green, blue", 0, {0xFF, 0xFF, 0x00, 0x00}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b(c.order);
    ASSERT_NE(b.context, nullptr);
    CGContextSetShouldAntialias(b.context, false);
    CGContextSetRGBFillColor(b.context, 1, 0, 0, 1);
    CGContextFillRect(b.context, CGRectMake(0, 0, 1, 1));
    CGContextSynchronize(b.context);
    EXPECT_EQ(std::memcmp(b.at(0, 7), c.bytes, 4), 0); // the bottom row in memory
    const uint8_t clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b.at(0, 0), clear, 4), 0);
  }
}

TEST(CoreGraphicsTest, UnsupportedLayoutsGiveNoContext) {
  std::vector<uint8_t> pixels(16 * 8 * 4);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  EXPECT_EQ(CGBitmapContextCreate(pixels.data(), 16, 8, 8, 48, space, kCGImageAlphaNone), nullptr);
  EXPECT_EQ(
      CGBitmapContextCreate(pixels.data(), 16, 8, 16, 128, space, kCGImageAlphaPremultipliedFirst),
      nullptr);
  EXPECT_EQ(
      CGBitmapContextCreate(pixels.data(), 16, 8, 8, 32, space, kCGImageAlphaPremultipliedFirst),
      nullptr);
  EXPECT_EQ(CGBitmapContextCreate(nullptr, 16, 8, 8, 64, space, kCGImageAlphaPremultipliedFirst),
            nullptr);
  CGColorSpaceRelease(space);
}

TEST(CoreGraphicsTest, ClipStateStackDashesAndComponents) {
  Bitmap b(kCGBitmapByteOrder32Little);
  CGContextRef c = b.context;
  CGContextTranslateCTM(c, 0, 8);
  CGContextScaleCTM(c, 1, -1); // top-left origin, as the devices set it up
  CGContextSetShouldAntialias(c, false);
  CGContextSaveGState(c);
  CGContextClipToRect(c, CGRectMake(2, 0, 3, 8));
  CGContextSetRGBFillColor(c, 0, 0, 0.5, 1);
  CGContextFillRect(c, CGRectMake(0, 0, 16, 1));
  CGContextRestoreGState(c);
  // The restored state has neither the clip nor the colour.
  CGContextFillRect(c, CGRectMake(0, 2, 16, 1));
  const CGFloat dash[2] = {2, 2};
  CGContextSetLineDash(c, 0, dash, 2);
  CGContextSetRGBStrokeColor(c, 0, 1, 0, 1);
  CGContextBeginPath(c);
  CGContextMoveToPoint(c, 0, 4.5);
  CGContextAddLineToPoint(c, 16, 4.5);
  CGContextStrokePath(c);
  CGContextSynchronize(c);
  for (int x = 0; x < 16; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(b.painted(x, 0), x >= 2 && x < 5);
    EXPECT_TRUE(b.painted(x, 2));
    EXPECT_EQ(b.painted(x, 4), x % 4 < 2);
  }
  EXPECT_EQ(b.at(2, 0)[0], 128); // blue 0.5
  EXPECT_EQ(b.at(0, 2)[0], 0);   // default fill: black
  EXPECT_EQ(b.at(0, 4)[1], 255); // green stroke
}

TEST(CoreGraphicsTest, ImagesDrawUprightAndStateCallsAreCounted) {
  Bitmap source(kCGBitmapByteOrder32Little);
  CGContextSetRGBFillColor(source.context, 1, 0, 0, 1);
  CGContextFillRect(source.context, CGRectMake(0, 7, 16, 1)); // the top row in y-up space
  CGImageRef image = CGBitmapContextCreateImage(source.context);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CGImageGetWidth(image), 16u);
  Bitmap target(kCGBitmapByteOrder32Little);
  CGShimResetStateCallCount();
  CGContextDrawImage(target.context, CGRectMake(0, 0, 16, 8), image);
  EXPECT_EQ(CGShimStateCallCount(), 0u);
  CGContextSetLineWidth(target.context, 2);
  CGContextSetShadowWithColor(target.context, CGSizeMake(0, 0), 0, nullptr);
  EXPECT_EQ(CGShimStateCallCount(), 2u);
  CGImageRelease(image);
  CGContextSynchronize(target.context);
  EXPECT_EQ(target.at(3, 0)[2], 255); // the image's first row lands on top
  EXPECT_EQ(target.at(3, 1)[2], 0);
}

TEST(QuickDrawTest, PaletteColoursAndDevices) {
  RGBColor c;
  Index2Color(0, &c);
  EXPECT_EQ(c.red, 0xFFFF);
  Index2Color(255, &c);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.blue, 0);
  Index2Color(5, &c); // white, white, then blue 0
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_EQ(c.blue, 0);
  GDHandle device = GetDeviceList();
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(TestDeviceAttribute(device, screenDevice));
  EXPECT_TRUE(TestDeviceAttribute(device, screenActive));
  EXPECT_EQ((**(*device)->gdPMap).pixelSize, 32);
  EXPECT_EQ(GetNextDevice(device), nullptr);
}

TEST(AtsuiTest, FontsNamesWidthsAndConversion) {
  ItemCount count = 0;
  ASSERT_EQ(ATSUFontCount(&count), noErr);
  ASSERT_GT(count, 0u);
  std::vector<ATSUFontID> ids(count);
  ASSERT_EQ(ATSUGetFontIDs(ids.data(), count, &count), noErr);
  char name[256] = {};
  ByteCount length = 0;
  ItemCount index = 0;
  ASSERT_EQ(ATSUFindFontName(ids[0], 4, 1, 0, 0, sizeof name - 1, name, &length, &index), noErr);
  EXPECT_EQ(std::strncmp(name, "DejaVu", 6), 0); // the test configuration lists only DejaVu
  EXPECT_EQ(ATSUFindFontName(ids[0], 99, kFontNoPlatformCode, kFontNoScriptCode,
                             kFontNoLanguageCode, 0, nullptr, nullptr, nullptr),
            kATSUNoFontNameErr);
  ATSFontMetrics geneva;
  ASSERT_EQ(ATSFontGetHorizontalMetrics(3, 0, &geneva), noErr); // a classic id: fontconfig's match
  EXPECT_GT(geneva.ascent, 0.5f);
  EXPECT_LT(geneva.descent, 0.0f);
  EXPECT_NE(ATSFontGetHorizontalMetrics(999, 0, &geneva), noErr);

  ATSUStyle style = nullptr;
  ASSERT_EQ(ATSUCreateStyle(&style), noErr);
  const ATSUFontID font = ids[0];
  const Fixed size = Long2Fix(20);
  const ATSUAttributeTag tags[2] = {kATSUFontTag, kATSUSizeTag};
  const ByteCount sizes[2] = {4, 4};
  const ATSUAttributeValuePtr values[2] = {const_cast<ATSUFontID*>(&font),
                                           const_cast<Fixed*>(&size)};
  ASSERT_EQ(ATSUSetAttributes(style, 2, tags, sizes, values), noErr);
  ATSUTextLayout layout = nullptr;
  ASSERT_EQ(ATSUCreateTextLayoutWithTextPtr(nullptr, 0, 0, 0, 1, nullptr, &style, &layout), noErr);
  auto width = [&](const UniChar* text, UniCharCount n) {
    ATSUSetTextPointerLocation(layout, text, 0, n, n);
    Fixed before, after, ascent, descent;
    ATSUGetUnjustifiedBounds(layout, 0, kATSUToTextEnd, &before, &after, &ascent, &descent);
    return FixRound(after);
  };
  const UniChar ww[2] = {'W', 'W'}, ii[2] = {'i', 'i'};
  const long plain = width(ww, 2);
  EXPECT_GT(plain, width(ii, 2) * 2);
  EXPECT_EQ(width(ww, 0), 0);
  // A bold style is its own font: drawing it does not change the plain one.
  const uint8_t on = 1;
  const ATSUAttributeTag boldTag[1] = {kATSUQDBoldfaceTag};
  const ByteCount boldSize[1] = {1};
  const ATSUAttributeValuePtr boldValue[1] = {const_cast<uint8_t*>(&on)};
  auto ink = [&]() {
    std::vector<uint8_t> pixels(64 * 32 * 4, 0);
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGContextRef c =
        CGBitmapContextCreate(pixels.data(), 64, 32, 8, 256, space,
                              kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
    CGColorSpaceRelease(space);
    const ATSUAttributeTag controlTag[1] = {kATSUCGContextTag};
    const ByteCount controlSize[1] = {sizeof(CGContextRef)};
    const ATSUAttributeValuePtr controlValue[1] = {&c};
    ATSUSetLayoutControls(layout, 1, controlTag, controlSize, controlValue);
    ATSUSetTextPointerLocation(layout, ww, 0, 2, 2);
    ATSUDrawText(layout, 0, 2, Long2Fix(2), Long2Fix(8));
    CGContextRelease(c);
    int painted = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) painted += pixels[i] > 128 ? 1 : 0;
    return painted;
  };
  const int plainInk = ink();
  EXPECT_GT(plainInk, 20);
  ASSERT_EQ(ATSUSetAttributes(style, 1, boldTag, boldSize, boldValue), noErr);
  EXPECT_GT(ink(), plainInk);
  const uint8_t off = 0;
  const ATSUAttributeValuePtr plainValue[1] = {const_cast<uint8_t*>(&off)};
  ATSUSetAttributes(style, 1, boldTag, boldSize, plainValue);
  EXPECT_EQ(ink(), plainInk);
  EXPECT_EQ(width(ww, 2), plain);
  ATSUDisposeTextLayout(layout);
  ATSUDisposeStyle(style);

  TECObjectRef converter = nullptr;
  ASSERT_EQ(TECCreateConverter(&converter, 0, 0x100), noErr);
  const uint8_t roman[3] = {'A', 0x8A, 0xD0};
  uint8_t out[16];
  ByteCount read = 0, written = 0;
  ASSERT_EQ(TECConvertText(converter, roman, 3, &read, out, sizeof out, &written), noErr);
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(out[2] | out[3] << 8, 0xE4);   // a with diaeresis
  EXPECT_EQ(out[4] | out[5] << 8, 0x2013); // en dash
  TECDisposeConverter(converter);
  EXPECT_NE(TECCreateConverter(&converter, 0x7777, 0x100), noErr);
}
// The font id whose full name (Macintosh record) is the name; 0 when none.
ATSUFontID fontNamed(const char* wanted) {
  ItemCount count = 0;
  ATSUFontCount(&count);
  std::vector<ATSUFontID> ids(count);
  ATSUGetFontIDs(ids.data(), count, &count);
  for (ATSUFontID id : ids) {
    char name[256] = {};
    ByteCount length = 0;
    if (ATSUFindFontName(id, 4, 1, 0, 0, sizeof name - 1, name, &length, nullptr) == noErr &&
        std::string(name, length) == wanted)
      return id;
  }
  return 0;
}

// Ink columns of a text drawn at 48 points: the leftmost painted column of the ink's top
// and bottom rows (an upright stroke has both at the same place), and its advance.
struct Ink {
  int topLeft = -1, bottomLeft = -1;
  long advance = 0;
};
Ink inkOf(ATSUFontID font, const char* text) {
  Ink ink;
  ATSUStyle style = nullptr;
  ATSUCreateStyle(&style);
  const Fixed size = Long2Fix(48);
  const ATSUAttributeTag tags[2] = {kATSUFontTag, kATSUSizeTag};
  const ByteCount sizes[2] = {4, 4};
  const ATSUAttributeValuePtr values[2] = {&font, const_cast<Fixed*>(&size)};
  if (ATSUSetAttributes(style, 2, tags, sizes, values) != noErr) return ink;
  std::vector<UniChar> units(text, text + std::strlen(text));
  ATSUTextLayout layout = nullptr;
  ATSUCreateTextLayoutWithTextPtr(units.data(), 0, static_cast<UniCharCount>(units.size()),
                                  static_cast<UniCharCount>(units.size()), 1, nullptr, &style,
                                  &layout);
  const int w = 200, h = 80;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef c =
      CGBitmapContextCreate(pixels.data(), w, h, 8, w * 4, space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  const ATSUAttributeTag controlTag[1] = {kATSUCGContextTag};
  const ByteCount controlSize[1] = {sizeof(CGContextRef)};
  const ATSUAttributeValuePtr controlValue[1] = {&c};
  ATSUSetLayoutControls(layout, 1, controlTag, controlSize, controlValue);
  ATSUDrawText(layout, 0, kATSUToTextEnd, Long2Fix(20), Long2Fix(16));
  Fixed before, after, ascent, descent;
  ATSUGetUnjustifiedBounds(layout, 0, kATSUToTextEnd, &before, &after, &ascent, &descent);
  ink.advance = FixRound(after);
  CGContextRelease(c);
  ATSUDisposeTextLayout(layout);
  ATSUDisposeStyle(style);
  auto leftmost = [&](int y) {
    for (int x = 0; x < w; ++x)
      if (pixels[(static_cast<size_t>(y) * w + x) * 4 + 3] > 128) return x;
    return -1;
  };
  int top = -1, bottom = -1;
  for (int y = 0; y < h; ++y)
    if (leftmost(y) >= 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  if (top < 0) return ink;
  // A few rows inside the ends, clear of the stroke's rounded or cut tips.
  ink.topLeft = leftmost(top + 3);
  ink.bottomLeft = leftmost(bottom - 3);
  return ink;
}

// The Mac's standard faces are listed by their names whatever is installed (the test
// configuration has none of them), each an upright face of its kind: before, the system
// font "Lucida Grande" was missing and the framework fell back to the first listed face,
// an oblique one.
TEST(AtsuiTest, TheMacStandardFacesAreListedUprightByTheirNames) {
  for (const char* name : {"Lucida Grande", "Geneva", "Helvetica", "Times", "Courier"}) {
    SCOPED_TRACE(name);
    const ATSUFontID id = fontNamed(name);
    ASSERT_NE(id, 0u);
    const Ink l = inkOf(id, "I");
    ASSERT_GE(l.topLeft, 0);
    EXPECT_LE(std::abs(l.topLeft - l.bottomLeft), 1) << "the stroke of I leans";
  }
  // Courier is a fixed-pitch face, the others are not.
  EXPECT_EQ(inkOf(fontNamed("Courier"), "iiii").advance,
            inkOf(fontNamed("Courier"), "WWWW").advance);
  EXPECT_LT(inkOf(fontNamed("Lucida Grande"), "iiii").advance,
            inkOf(fontNamed("Lucida Grande"), "WWWW").advance);
  // The classic ids stand for the same upright matches.
  const Ink geneva = inkOf(3, "I");
  EXPECT_LE(std::abs(geneva.topLeft - geneva.bottomLeft), 1);
}
// A text's measured width is cairo's width of the whole text, to the last bit of its fixed
// point, whatever the characters (the measure keeps each character's advance once made).
// A surrogate without its other half is measured as U+FFFD; before, it was sent to cairo as
// invalid UTF-8, which made the width 0 and left cairo's shared font broken for later texts.
TEST(AtsuiTest, AMeasuredWidthIsCairosWidthOfTheWholeText) {
  ItemCount count = 0;
  ATSUFontCount(&count);
  ASSERT_GT(count, 0u);
  std::vector<ATSUFontID> ids(count);
  ATSUGetFontIDs(ids.data(), count, &count);
  // cairo's own width of UTF-16 units, with the font options the stand-in measures with.
  auto cairoWidth = [](ATSUFontID font, bool bold, double size, const std::u16string& text) {
    // What the stand-in shows for a surrogate without its other half is U+FFFD.
    const std::string utf8 = qxmutf8::fromUtf16(text.size(), [&](size_t i) { return text[i]; });
    cairo_matrix_t matrix, ctm;
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled =
        cairo_scaled_font_create(QxmATSUCairoFace(font, bold, false), &matrix, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t e = {};
    cairo_scaled_font_text_extents(scaled, utf8.c_str(), &e);
    cairo_scaled_font_destroy(scaled);
    return X2Fix(e.x_advance);
  };
  std::vector<std::u16string> texts = {u"",
                                       u"W",
                                       u"Wi",
                                       u"first line",
                                       u"gr\u00FC\u00DFe caf\u00E9",
                                       u"\u03B1\u03B2\u03B3 \u044F",
                                       u"\u65E5\u672C\u8A9E",
                                       u"a\xD800\xDF48"
                                       u"b",
                                       u"a\xD800"
                                       u"b",
                                       std::u16string(u"ab\0cd", 5),
                                       std::u16string(200, u'm')};
  std::mt19937 random(7);
  const char16_t pool[] = u"aWi .,-0\u00E9\u00FC\u03B1\u044F\u2013\u65E5\uFFFD";
  for (int n = 0; n < 40; ++n) {
    std::u16string t;
    for (int k = static_cast<int>(random() % 30); k > 0; --k)
      t += pool[random() % (sizeof pool / sizeof pool[0] - 1)];
    texts.push_back(t);
  }
  for (const ATSUFontID font : {ids[0], ids[count - 1]}) {
    for (const Fixed size : {Long2Fix(9), Long2Fix(12), X2Fix(13.5), Long2Fix(48)}) {
      for (const bool bold : {false, true}) {
        ATSUStyle style = nullptr;
        ASSERT_EQ(ATSUCreateStyle(&style), noErr);
        const uint8_t heavy = bold ? 1 : 0;
        const ATSUAttributeTag tags[3] = {kATSUFontTag, kATSUSizeTag, kATSUQDBoldfaceTag};
        const ByteCount sizes[3] = {4, 4, 1};
        const ATSUAttributeValuePtr values[3] = {const_cast<ATSUFontID*>(&font),
                                                 const_cast<Fixed*>(&size),
                                                 const_cast<uint8_t*>(&heavy)};
        ASSERT_EQ(ATSUSetAttributes(style, 3, tags, sizes, values), noErr);
        ATSUTextLayout layout = nullptr;
        ASSERT_EQ(ATSUCreateTextLayoutWithTextPtr(nullptr, 0, 0, 0, 1, nullptr, &style, &layout),
                  noErr);
        for (int pass = 0; pass < 2; ++pass) { // the second pass from the kept advances
          for (const std::u16string& t : texts) {
            ATSUSetTextPointerLocation(layout, reinterpret_cast<const UniChar*>(t.data()), 0,
                                       t.size(), t.size());
            Fixed before = 1, after = -1, ascent = 0, descent = 0;
            ASSERT_EQ(ATSUGetUnjustifiedBounds(layout, 0, kATSUToTextEnd, &before, &after, &ascent,
                                               &descent),
                      noErr);
            EXPECT_EQ(after, cairoWidth(font, bold, size / 65536.0, t))
                << "font " << font << " size " << size / 65536.0 << " bold " << bold << " length "
                << t.size();
            EXPECT_EQ(before, 0);
            EXPECT_GT(ascent, 0);
          }
        }
        ATSUDisposeTextLayout(layout);
        ATSUDisposeStyle(style);
      }
    }
  }
}

// Plain ASCII from Mac Roman comes out as the same UTF-16LE units as through the converter's
// tables; a buffer too small for the text is refused as before.
TEST(AtsuiTest, AsciiConvertsUnitForUnit) {
  TECObjectRef converter = nullptr;
  ASSERT_EQ(TECCreateConverter(&converter, 0, 0x100), noErr);
  const char* text = "Param ID ~\\ 0x7F";
  const ByteCount n = std::strlen(text);
  std::vector<uint8_t> out(2 * n + 2, 0xEE);
  ByteCount read = 0, written = 0;
  ASSERT_EQ(TECConvertText(converter, reinterpret_cast<const uint8_t*>(text), n, &read, out.data(),
                           out.size(), &written),
            noErr);
  EXPECT_EQ(read, n);
  ASSERT_EQ(written, 2 * n);
  for (ByteCount i = 0; i < n; ++i) {
    EXPECT_EQ(out[2 * i], static_cast<uint8_t>(text[i]));
    EXPECT_EQ(out[2 * i + 1], 0);
  }
  EXPECT_EQ(out[2 * n], 0xEE); // nothing written past the text
  EXPECT_NE(TECConvertText(converter, reinterpret_cast<const uint8_t*>(text), n, &read, out.data(),
                           n, &written),
            noErr);
  TECDisposeConverter(converter);
  // Shift-JIS keeps its own meaning of the bytes below 0x80: 0x5C is the yen sign.
  if (TECCreateConverter(&converter, 0x628, 0x100) == noErr) {
    const uint8_t yen[1] = {0x5C};
    uint8_t unit[2] = {};
    ASSERT_EQ(TECConvertText(converter, yen, 1, &read, unit, 2, &written), noErr);
    EXPECT_EQ(unit[0] | unit[1] << 8, 0xA5);
    TECDisposeConverter(converter);
  }
}
} // namespace

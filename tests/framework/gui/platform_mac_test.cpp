// What only the Mac device promises: Quartz state calls only when the state changes, the
// coordinate limits, the shadow record and the text conversion.
#include "CoreGraphics/CoreGraphics.h"
#include "DrawTestSupport.h"
#include "FAttributes.h"
#include "GuiTestSupport.h"
#include "UFontMetrics_mac.h"
#include "UNativeDevice_mac.h"
#include "UFontTable.h"
#include "UMenu.h"
#include "UScreen.h"
#include "UShadow.h"
#include <cstdlib>
#include <string>
#include <gtest/gtest.h>
#include <vector>

namespace {
TEST(MacDeviceTest, UnchangedStateMakesNoQuartzStateCall) {
  TestCanvas canvas(64, 64, "state calls");
  UOffscreen& d = canvas.device();
  d.setBrush(UBrush(12));
  d.fillRect(URect(0, 0, 10, 10));
  CGShimResetStateCallCount();
  for (int32 i = 0; i < 10; ++i) d.fillRect(URect(i, i, i + 10, i + 10));
  EXPECT_EQ(CGShimStateCallCount(), 0u);
  d.setBrush(UBrush(18));
  d.fillRect(URect(0, 0, 5, 5));
  EXPECT_EQ(CGShimStateCallCount(), 1u); // the fill colour only
  d.setPen(UPen(0));
  d.frameRect(URect(0, 0, 20, 20));
  CGShimResetStateCallCount();
  d.frameRect(URect(1, 1, 21, 21));
  d.setFont(UFont(1, 12, 0, 0));
  d.getStringWidth("abc");
  const uint64_t textCalls = CGShimStateCallCount();
  CGShimResetStateCallCount();
  d.getStringWidth("abc");
  EXPECT_EQ(CGShimStateCallCount(), textCalls); // measuring sets only its own antialias switch
  d.setClipRect(URect(0, 0, 30, 30));
  CGShimResetStateCallCount();
  d.fillRect(URect(0, 0, 5, 5));
  EXPECT_GE(CGShimStateCallCount(), 2u); // a new clip resets the record: clip and colour again
}

TEST(MacDeviceTest, CoordinateLimitsAndEmptyShapes) {
  UOffscreen empty;
  empty.setClipRect(URect(-30000, -30000, 30000, 30000));
  EXPECT_EQ(empty.UPhysicalDrawDevice::getMinCoordinate(), -30005);
  EXPECT_EQ(empty.UPhysicalDrawDevice::getMaxCoordinate(), 30010);
  TestCanvas canvas(40, 40, "mac shapes");
  UOffscreen& d = canvas.device();
  d.setPen(UPen(0));
  d.moveTo(UPoint(-50, 3));
  EXPECT_FALSE(d.lineTo(UPoint(-50, 30))); // outside the limits: nothing, but the pen moves
  EXPECT_EQ(d.getPenPosition(), UPoint(-50, 30));
  d.setBrush(UBrush(0));
  EXPECT_FALSE(d.fillRoundRect(URect(10, 10, 10, 20), 4));
  EXPECT_TRUE(d.fillRoundRect(URect(10, 10, 20, 20), 0));
  const UBrush before(d.getBrush());
  EXPECT_FALSE(d.invertRect(URect(0, 0, 40, 40)));
  EXPECT_TRUE(d.getBrush() == before);
  canvas.finish();
  // Corner size 0 is a plain rectangle of width - 1 and height - 0.5, shifted by half a
  // pixel: columns 10 to 18 and rows 10 to 19 are covered.
  EXPECT_EQ(canvas.row(15, 9, 20), ".#########..");
  EXPECT_EQ(canvas.column(15, 9, 20), ".##########.");
}

TEST(MacDeviceTest, QuartzComponentsAndShadows) {
  EXPECT_DOUBLE_EQ(quartzComponent(0xFF00), 1.0);
  EXPECT_DOUBLE_EQ(quartzComponent(0x8000), 0x8000 / 65280.0);
  EXPECT_DOUBLE_EQ(quartzComponent(0xFFFF), 1.0);
  UShadow shadow;
  EXPECT_EQ(shadow.offset, UPoint(1, 1));
  EXPECT_FLOAT_EQ(shadow.alpha, 0.333f);
  EXPECT_FLOAT_EQ(shadow.blurFactor, 0.0f);
  ASSERT_NE(shadow.quartzColor, nullptr);
  UShadow copy(shadow);
  EXPECT_TRUE(copy == shadow);
  // Stream form: offset h, v, the colour (red, blue, green), alpha and blur as floats.
  UShadow stored(UPoint(2, -3), UColor(0x102030), 1.5f, 0.5f);
  std::vector<uint8> expected;
  putU32(expected, 2);
  putU32(expected, static_cast<uint32>(-3));
  putU16(expected, 0x1000);
  putU16(expected, 0x3000);
  putU16(expected, 0x2000);
  putFloat(expected, 0.5f);
  putFloat(expected, 1.5f);
  EXPECT_EQ(bytesOf(stored), expected);
  UShadow back;
  EXPECT_TRUE(readBytes(back, expected));
  EXPECT_TRUE(back == stored);

  // A shadow drawn by the device lies one unit right of and one unit below the shape.
  TestCanvas canvas(20, 20, "shadow");
  UOffscreen& d = canvas.device();
  UShadow red(UPoint(1, 1), UColor(0xFF0000), 0.0f, 1.0f);
  d.setShadow(&red);
  d.setBrush(UBrush(0));
  d.fillRect(URect(5, 5, 10, 10));
  d.setShadow(nullptr);
  canvas.finish();
  EXPECT_EQ(canvas.pixel(7, 7), 0x000000u);
  EXPECT_EQ(canvas.pixel(10, 10), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(4, 4), 0xFFFFFFu);
}

// A shadow's attributes "Offset", "Color", "Alpha" and "BlurFactor" bring back an equal
// shadow; equality takes each of the four. Loading leaves the shadow's own Quartz colour
// as it was, but the device draws with a copy, whose colour carries the loaded colour and
// alpha.
TEST(MacDeviceTest, ShadowAttributesEqualityAndTheAlphaDrawn) {
  EXPECT_TRUE(UShadow().color == UColor(UColor::Standard{0}));
  const UShadow stored(UPoint(2, -3), UColor(0xFF0000), 1.5f, 0.5f);
  FAttributes a;
  ASSERT_TRUE(stored.storeAttributes(a));
  for (const char* name : {"Offset", "Color"}) EXPECT_NE(a.getAttributes(name), nullptr) << name;
  double alpha = 0, blur = 0;
  EXPECT_TRUE(a.getDouble("Alpha", alpha));
  EXPECT_TRUE(a.getDouble("BlurFactor", blur));
  EXPECT_DOUBLE_EQ(alpha, 0.5);
  EXPECT_DOUBLE_EQ(blur, 1.5);
  UShadow loaded;
  CGColorRef before = loaded.quartzColor;
  ASSERT_TRUE(loaded.loadAttributes(a));
  EXPECT_TRUE(loaded == stored);
  EXPECT_EQ(loaded.quartzColor, before);

  struct Differs {
    const char* what;
    UShadow other;
  } const differs[] = {
      {"offset", UShadow(UPoint(2, -2), UColor(0xFF0000), 1.5f, 0.5f)},
      {"colour", UShadow(UPoint(2, -3), UColor(0xFF0001), 1.5f, 0.5f)},
      {"blur", UShadow(UPoint(2, -3), UColor(0xFF0000), 1.0f, 0.5f)},
      {"alpha", UShadow(UPoint(2, -3), UColor(0xFF0000), 1.5f, 0.25f)},
  };
  for (const Differs& d : differs) EXPECT_FALSE(d.other == stored) << d.what;
  UShadow assigned;
  assigned = stored;
  EXPECT_TRUE(assigned == stored);
  EXPECT_NE(assigned.quartzColor, stored.quartzColor) << "a colour of its own";

  // Red at alpha 1 and at 0.5 over white, below right of a black square.
  struct Drawn {
    const char* what;
    float alpha;
    uint32 shadow;
  } const drawn[] = {{"opaque", 1.0f, 0xFF0000}, {"half", 0.5f, 0xFF8080}};
  for (const Drawn& c : drawn) {
    SCOPED_TRACE(c.what);
    FAttributes attributes;
    ASSERT_TRUE(UShadow(UPoint(1, 1), UColor(0xFF0000), 0.0f, c.alpha).storeAttributes(attributes));
    UShadow shadow;
    ASSERT_TRUE(shadow.loadAttributes(attributes));
    TestCanvas canvas(20, 20, "shadow alpha");
    UOffscreen& d = canvas.device();
    d.setShadow(&shadow);
    d.setBrush(UBrush(0));
    d.fillRect(URect(5, 5, 10, 10));
    d.setShadow(nullptr);
    canvas.finish();
    const uint32 got = canvas.pixel(10, 10);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int32>(got >> shift & 0xFF),
                  static_cast<int32>(c.shadow >> shift & 0xFF), 2)
          << std::hex << got;
    EXPECT_EQ(canvas.pixel(7, 7), 0x000000u);
  }
}

// The name record of a font, chosen among the stand-in's records (each font has the same
// ones, index: name code, platform, script, language): 0: 1, Mac, 0, 0; 1: 4, Mac, 0, 0;
// 2: 4, Microsoft, 1, 0x409; 3: 4, Unicode, 3, 0x409; 4: 4, Mac, 2, 7; 5: 4, Mac, 1, 7;
// 6: 4, Mac, 5, 9; 7: 4, Mac, 5, 8. Records matching what is asked come first, then the
// Macintosh platform, then Unicode, then the system's script order (the stand-in's: by
// number), then its language order.
TEST(MacTextTest, TheNameRecordOfAFont) {
  const UFontDesc* font = UFontTable::get().getDefaultFont();
  ASSERT_NE(font, nullptr);
  const auto id = static_cast<ATSUFontID>(font->fontId);
  constexpr uint32 kAny = 0xFFFFFFFFu;
  struct Case {
    const char* what;
    FontNameCode code;
    uint32 platform, script, language;
    OSStatus result;
    ItemCount index;
    uint32 gotPlatform, gotScript, gotLanguage;
  } const cases[] = {
      {"anything: the Macintosh record first", 4, kAny, kAny, kAny, noErr, 1, 1, 0, 0},
      {"the family name", 1, kAny, kAny, kAny, noErr, 0, 1, 0, 0},
      {"the platform asked for", 4, 3, kAny, kAny, noErr, 2, 3, 1, 0x409},
      {"all three given and found", 4, 3, 1, 0x409, noErr, 2, 3, 1, 0x409},
      {"all three given, none matches", 4, 1, 9, 9, noErr, 1, 1, 0, 0},
      {"Unicode before Microsoft", 4, kAny, kAny, 0x409, noErr, 3, 0, 3, 0x409},
      {"the script order between Macintosh records", 4, kAny, kAny, 7, noErr, 5, 1, 1, 7},
      {"the language order", 4, 1, 5, kAny, noErr, 7, 1, 5, 8},
      {"a script without a platform", 4, kAny, 0, kAny, -50, 0, kAny, 0, kAny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontPlatformCode platform = c.platform;
    FontScriptCode script = c.script;
    FontLanguageCode language = c.language;
    ItemCount index = 99;
    EXPECT_EQ(findFontName(id, c.code, &platform, &script, &language, 0, nullptr, nullptr, &index),
              c.result);
    if (c.result != noErr) continue;
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(platform, c.gotPlatform);
    EXPECT_EQ(script, c.gotScript);
    EXPECT_EQ(language, c.gotLanguage);
  }
  // The name comes with the record: Mac Roman for the Macintosh platform (the font list's
  // name), UTF-16 (big-endian) for Unicode.
  const std::string face = font->getFaceName();
  struct Named {
    uint32 language;
    std::string bytes;
  } const named[] = {{0, face}, {0x409, [&face] {
                                   std::string wide;
                                   for (char ch : face) wide += std::string(1, '\0') + ch;
                                   return wide;
                                 }()}};
  for (const Named& n : named) {
    FontPlatformCode platform = kAny;
    FontScriptCode script = kAny;
    FontLanguageCode language = n.language;
    char name[256] = {};
    ByteCount length = 0;
    ASSERT_EQ(
        findFontName(id, 4, &platform, &script, &language, sizeof name, name, &length, nullptr),
        noErr);
    EXPECT_EQ(std::string(name, length), n.bytes);
  }
}

TEST(MacTextTest, ConversionOfEightBitText) {
  UFont plain(1, 12, 0, 0);
  const UniChar* units = nullptr;
  UniCharCount count = 0;
  ASSERT_TRUE(convertMacText(plain, "A\x8A\xA5", units, count));
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(units[0], 0x41);
  EXPECT_EQ(units[1], 0xE4);   // Mac Roman a with diaeresis
  EXPECT_EQ(units[2], 0x2022); // Mac Roman bullet
  UFont symbol(5, 12, 0, 0);
  symbol.flags |= UFont::kSymbolFont;
  ASSERT_TRUE(convertMacText(symbol, "a\xF0", units, count));
  EXPECT_EQ(units[0], 0xF061);
  EXPECT_EQ(units[1], 0xF0F0);
  ASSERT_TRUE(convertMacText(plain, "", units, count));
  EXPECT_EQ(count, 0u);
}

TEST(MacTextTest, LayoutsAreSharedByEqualFonts) {
  UFont a(1, 13, 0, 0);
  UFont b(a);
  b.setMode(UFont::kModeOpaque); // the mode does not make a layout of its own
  b.fontId = a.fontId + 1000;
  EXPECT_EQ(a.getLayout(), b.getLayout());
  UFont bold(a);
  bold.addStyle(UFont::kBold);
  EXPECT_NE(a.getLayout(), bold.getLayout());
  UFont six;
  six.setFamily(6);
  EXPECT_STREQ(six.getFaceName(), "Chicago");
  six.setFamily(-1);
  EXPECT_STREQ(six.getFaceName(), "Chicago");
  EXPECT_STREQ(UFont::getFamilyFace(2), "Helvetica");
  // With only DejaVu installed the Mac's standard faces are still listed, as their upright
  // matches: the families take their entries.
  UFont::resolveFamilies();
  UFontTable& table = UFontTable::get();
  ASSERT_NE(table.findFont("Geneva"), nullptr);
  ASSERT_NE(table.findFont("Lucida Grande"), nullptr);
  EXPECT_EQ(UFont(1, 12, 0, 0).fontId, table.findFont("Geneva")->fontId);
  EXPECT_EQ(UFont(0, 12, 0, 0).fontId, table.findFont("Lucida Grande")->fontId);
}

// One cached layout serves every font of the same size, style, face name and colour: fonts
// differing in anything else share it, fonts differing in one of those have their own.
TEST(MacTextTest, TheLayoutCacheKeysOnSizeStyleFaceAndColour) {
  const UFont base(1, 15, 0, 0);
  struct Case {
    const char* what;
    void (*change)(UFont&);
    bool shared;
  } const cases[] = {
      {"font id", [](UFont& f) { f.fontId += 7; }, true},
      {"mode", [](UFont& f) { f.setMode(UFont::kModeOpaque); }, true},
      {"flags", [](UFont& f) { f.flags |= UFont::kSymbolFont; }, true},
      {"size", [](UFont& f) { f.size = 16; }, false},
      {"bold", [](UFont& f) { f.style |= 0x1; }, false},
      {"italic", [](UFont& f) { f.style |= 0x2; }, false},
      {"underline", [](UFont& f) { f.style |= 0x4; }, false},
      {"condensed", [](UFont& f) { f.style |= 0x10; }, false},
      {"extended", [](UFont& f) { f.style |= 0x20; }, false},
      {"face name", [](UFont& f) { f.face = "Courier"; }, false},
      {"an equal copy of the face name", [](UFont& f) { f.face = FString(f.getFaceName()).text(); },
       true},
      {"colour", [](UFont& f) { f.setColor(UColor(0x0000FF)); }, false},
  };
  UFont first(base);
  void* layout = first.getLayout();
  ASSERT_NE(layout, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UFont other(base);
    c.change(other);
    EXPECT_EQ(other.getLayout() == layout, c.shared);
  }

  // The colour is the layout's: red text, then the same font in blue, draw in their colours.
  for (uint32 colour : {kRed, kBlue}) {
    SCOPED_TRACE(colour);
    TestCanvas canvas(40, 40, "layout colour");
    UFont font(1, 30, UFont::kBold, 0);
    font.setColor(UColor(static_cast<int32>(colour)));
    canvas.device().setFont(font);
    ASSERT_TRUE(canvas.device().drawString("I", UPoint(10, 32)));
    canvas.finish();
    int32 pure = 0;
    for (int32 y = 0; y < 40; ++y)
      for (int32 x = 0; x < 40; ++x) pure += canvas.pixel(x, y) == colour;
    EXPECT_GT(pure, 20);
  }

  // A font without an id takes the font table's default font; its metrics are made again.
  const UFontDesc* fallback = UFontTable::get().getDefaultFont();
  ASSERT_NE(fallback, nullptr);
  UFont unresolved(1, 15, 0, 0);
  ASSERT_NE(unresolved.getMetrics(), nullptr);
  unresolved.fontId = 0;
  ASSERT_NE(unresolved.getLayout(), nullptr);
  EXPECT_EQ(unresolved.fontId, fallback->fontId);
  EXPECT_STREQ(unresolved.getFaceName(), fallback->getFaceName());
  EXPECT_EQ(unresolved.metrics, nullptr);

  // A font ATSUI does not know makes no layout: the first cached one stands in, every time.
  UFont unknown(1, 17, 0, 0);
  unknown.fontId = 0x7FFF0000;
  void* standIn = unknown.getLayout();
  EXPECT_NE(standIn, nullptr);
  unknown.size = 19;
  EXPECT_EQ(unknown.getLayout(), standIn);
}

namespace {
struct FontTableWatch : CmObject {
  void update(CmObject*, int32 message) override {
    if (message == 1) ++changes;
  }
  int32 changes = 0;
};
} // namespace

// The used fonts: an installed face joins once and tells the table's dependents; a face
// that is not installed gets an entry of its own (font id 0, size 12) at the end each time,
// untold, and the installed list stays as built.
TEST(MacTextTest, AFaceThatIsNotInstalledJoinsTheUsedFontsOnly) {
  UFontTable& table = UFontTable::get();
  ASSERT_GT(table.getCount(), 0);
  table.clearUsed();
  const int32 installed = table.getCount();
  const UFontDesc* listed = table.getAt(0);
  FontTableWatch watch;
  table.addDependent(&watch);
  struct Step {
    const char* face;
    int32 index;
    int32 changes; // after the step
    bool listed;
  };
  const Step steps[] = {
      {listed->getFaceName(), 0, 1, true},
      {"Unlisted Face", 1, 1, false},
      {listed->getFaceName(), 0, 1, true},
      {"Unlisted Face", 2, 1, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.face);
    EXPECT_EQ(table.useFont(s.face), s.index);
    EXPECT_EQ(watch.changes, s.changes);
    const UFontDesc* used = table.getUsedAt(s.index);
    ASSERT_NE(used, nullptr);
    EXPECT_STREQ(used->getFaceName(), s.face);
    if (s.listed) {
      EXPECT_EQ(used, listed);
    } else {
      EXPECT_EQ(used->fontId, 0);
      EXPECT_EQ(used->getSize(), 12);
      EXPECT_EQ(used->getStyle(), 0);
    }
  }
  table.removeDependent(&watch);
  EXPECT_EQ(table.getCount(), installed);
  EXPECT_EQ(table.findFont("Unlisted Face"), nullptr);
  // The font menu leaves the faces that are not installed out.
  UMenu menu("Font");
  table.fillMenu(menu);
  ASSERT_GE(menu.countItems(), 2);
  EXPECT_STREQ(menu.getItem(0)->getTitle().text(), listed->getFaceName());
  EXPECT_STREQ(menu.getItem(1)->getTitle().text(), UMenu::kSeparator);
  EXPECT_EQ(menu.countItems(), installed + 2);
  table.clearUsed();
}

// The default font is the system font, "Lucida Grande", drawn upright: before, that face
// was not in the font list and the default became the first listed face, an oblique one,
// so that all framework text was italic.
TEST(MacTextTest, TheDefaultFontIsTheSystemFontUpright) {
  UFontTable& table = UFontTable::get();
  ASSERT_NE(table.getDefaultFont(), nullptr);
  EXPECT_STREQ(table.getDefaultFont()->getFaceName(), "Lucida Grande");
  TestCanvas canvas(80, 80, "system font upright");
  UOffscreen& d = canvas.device();
  UFont font(0, 48, 0, 0); // the system font, as the schemes' fonts are
  d.setFont(font);
  d.setPenColor(0);
  ASSERT_TRUE(d.drawString("I", UPoint(20, 60)));
  canvas.finish();
  int32 top = -1, bottom = -1;
  auto leftmost = [&](int32 y) {
    for (int32 x = 0; x < 80; ++x)
      if (canvas.isSet(x, y)) return x;
    return -1;
  };
  for (int32 y = 0; y < 80; ++y)
    if (leftmost(y) >= 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  ASSERT_GE(top, 0);
  ASSERT_GT(bottom - top, 20);
  EXPECT_LE(std::abs(leftmost(top + 3) - leftmost(bottom - 3)), 1) << "the stroke of I leans";
}

// A screen on a context that a draw event gives: it draws there with the framework's
// coordinates, and at its end gives the context back in the state it came in, without
// ending or releasing it.
TEST(MacDeviceTest, AScreenOnAGivenContextLeavesItAsItCame) {
  constexpr int32 kIconSize = 32;
  std::vector<uint32> pixels(kIconSize * kIconSize, 0);
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(pixels.data(), kIconSize, kIconSize, 8, kIconSize * 4, space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  ASSERT_NE(context, nullptr);
  // The event's own coordinates: (0, 0) at the top-left corner, and a fill colour of its own.
  CGContextTranslateCTM(context, 0, kIconSize);
  CGContextScaleCTM(context, 1, -1);
  CGContextSetRGBFillColor(context, 0, 0, 1, 1);
  {
    UScreen* screen = new UScreen(nullptr, context);
    EXPECT_EQ(screen->getContext(), context);
    screen->setBrush(UBrush(UColor(0xFF0000)));
    EXPECT_TRUE(screen->fillRect(URect(0, 0, 8, 8)));
    screen->dropReference();
  }
  auto at = [&](int32 x, int32 y) {
    return pixels[static_cast<size_t>(y * kIconSize + x)] & 0xFFFFFF;
  };
  EXPECT_EQ(at(2, 2), 0xFF0000u) << "the screen drew at the top-left corner";
  // The context is still open, with its own fill colour.
  CGContextFillRect(context, CGRectMake(20, 20, 4, 4));
  EXPECT_EQ(at(21, 21), 0x0000FFu);
  CGContextRelease(context);
}
} // namespace

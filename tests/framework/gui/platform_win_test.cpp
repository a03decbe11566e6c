// What only the Windows device promises: the native font description, native objects made
// only when the wanted state changes, and the exclusive-nor copy of an offscreen.
#include "DrawTestSupport.h"
#include "UFont.h"
#include "UScreen.h"
#include <windows.h>
#include <gtest/gtest.h>

namespace {
// Moving a window's pixels leaves what the move uncovered to be painted again, without
// erasing it first.
TEST(WinScreenTest, ScrollingInvalidatesWhatTheMoveUncovers) {
  // A WS_POPUP window without border or caption has a client area of the full 100 by 100, so the
  // update rectangle can be compared with plain numbers. It is visible because a hidden window
  // collects no update region.
  HWND h = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(h, nullptr);
  // UpdateWindow delivers a pending paint at once and ValidateRect clears whatever is still
  // invalid. After both, the update region holds nothing but what the scroll adds.
  UpdateWindow(h);
  ValidateRect(h, nullptr);
  UScreen* screen = new UScreen(h, nullptr);
  // Ten pixels up: rows 10 to 99 land on rows 0 to 89 and rows 90 to 99 are uncovered, which gives
  // the update rectangle (0, 90, 100, 100) expected below.
  EXPECT_TRUE(screen->scrollRect(URect(0, 0, 100, 100), UPoint(0, -10)));
  screen->dropReference();
  RECT update = {};
  EXPECT_TRUE(GetUpdateRect(h, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, 90);
  EXPECT_EQ(update.right, 100);
  EXPECT_EQ(update.bottom, 100);
  DestroyWindow(h);
}

TEST(WinFontTest, NativeDescription) {
  struct Case {
    const char* name;
    int32 family;
    int16 style;
    LONG weight;
    BYTE italic, underline, strikeOut, charset, quality;
  };
  // The first row sets four style bits at once and expects weight 700 with italic, underline and
  // strike-out. The third has the same style as the plain one, so its character set and quality
  // can come only from the family.
  const Case cases[] = {
      {"all styles", 1, 0x0F, 700, 1, 1, 1, 0, ANTIALIASED_QUALITY},
      {"plain", 4, 0, 400, 0, 0, 0, 0, ANTIALIASED_QUALITY},
      {"symbol", 5, 0, 400, 0, 0, 0, SYMBOL_CHARSET, NONANTIALIASED_QUALITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UFont font(c.family, 17, c.style, 0);
    LOGFONTA lf;
    font.toLogFont(lf);
    // A negative lfHeight asks GDI for a character height and a positive one for a cell height, so
    // size 17 has to arrive as -17.
    EXPECT_EQ(lf.lfHeight, -17);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfUnderline, c.underline);
    EXPECT_EQ(lf.lfStrikeOut, c.strikeOut);
    EXPECT_EQ(lf.lfCharSet, c.charset);
    EXPECT_EQ(lf.lfQuality, c.quality);
    EXPECT_EQ(lf.lfOutPrecision, OUT_STRING_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, CLIP_STROKE_PRECIS);
    // lfPitchAndFamily is a single byte, hence the comparison with the low byte of the family
    // value only.
    EXPECT_EQ(lf.lfPitchAndFamily, font.getFamily() & 0xFF);
    EXPECT_STREQ(lf.lfFaceName, font.getFaceName());
  }
  // The way back from a native description: height -20 becomes size 20. The style is compared for
  // equality, so a bold bit beside the italic one would fail too.
  LOGFONTA semi = {};
  semi.lfHeight = -20;
  semi.lfWeight = 600;
  semi.lfItalic = 1;
  UFont back;
  back.fromLogFont(semi);
  EXPECT_EQ(back.getStyle(), UFont::kItalic); // weight 600 is not bold
  EXPECT_EQ(back.getSize(), 20);
}

TEST(WinDeviceTest, NativeObjectsAreMadeOnlyForNewState) {
  TestCanvas canvas(40, 40, "gdi objects");
  UOffscreen& d = canvas.device();
  HDC dc = static_cast<HDC>(d.getContext());
  d.setBrush(UBrush(12));
  d.fillRect(URect(0, 0, 5, 5));
  // The brush is read from the device context after a fill, so the test holds whether the native
  // brush is made by setBrush or by the drawing call.
  HGDIOBJ first = GetCurrentObject(dc, OBJ_BRUSH);
  d.fillRect(URect(5, 5, 10, 10));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), first);
  UBrush patterned(12);
  UBitmap* tile = new UBitmap(2, 2);
  patterned.setPattern(tile);
  // The test gives up its own reference before the brush is used, so the brush has to keep the
  // bitmap alive for the fill below.
  tile->dropReference();
  d.setBrush(patterned);
  d.fillRect(URect(10, 10, 12, 12));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), first); // only the pattern changed
  d.setBrush(UBrush(18));
  d.fillRect(URect(20, 20, 25, 25));
  EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), first);
}

TEST(WinDeviceTest, FilledEllipsesOutlineWithThePenOnlyWhenAsked) {
  struct Case {
    const char* name;
    bool usesPen;
  };
  for (const Case& c : {Case{"brush outline", false}, Case{"pen outline", true}}) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(24, 24, c.name);
    canvas.device().setBrush(UBrush(18));
    canvas.device().setPen(UPen(12));
    // The switch is static and so shared by every device. It is set around the one fill and put
    // back to false, because a later ellipse would otherwise get the pen outline too.
    UPhysicalDrawDevice::fillEllipseUsesPen = c.usesPen;
    canvas.device().fillEllipse(URect(2, 2, 22, 22));
    UPhysicalDrawDevice::fillEllipseUsesPen = false;
    canvas.finish();
    int32 red = 0;
    for (int32 y = 0; y < 24; ++y)
      for (int32 x = 0; x < 24; ++x) red += canvas.pixel(x, y) == 0xFF0000u ? 1 : 0;
    // Only exact 0xFF0000 pixels count: with the pen at least one is needed, without it a single
    // one fails. The centre must be the brush's blue in both cases.
    EXPECT_EQ(red > 0, c.usesPen);
    EXPECT_EQ(canvas.pixel(12, 12), 0x0000FFu);
  }
}

TEST(WinDeviceTest, OffscreenCopyModes) {
  struct Case {
    const char* name;
    int32 mode;
    uint32 expected;
  };
  // Mode 0 replaces the red by the green source. Mode 2 combines them: 0x00FF00 XOR 0xFF0000 is
  // 0xFFFF00, and its complement in 24 bits is 0x0000FF.
  for (const Case& c : {Case{"copy", 0, 0x00FF00u}, Case{"exclusive-nor", 2, 0x0000FFu}}) {
    SCOPED_TRACE(c.name);
    UBitmap* sourceBitmap = new UBitmap(8, 8);
    UOffscreen* source = new UOffscreen(sourceBitmap);
    source->setBrush(UBrush(UColor(0x00FF00)));
    source->fillRect(URect(8, 8));
    TestCanvas canvas(8, 8, c.name);
    canvas.device().setBrush(UBrush(UColor(0xFF0000)));
    canvas.device().fillRect(URect(8, 8));
    EXPECT_TRUE(source->draw(&canvas.device(), nullptr, c.mode));
    source->dropReference();
    sourceBitmap->dropReference();
    canvas.finish();
    // Green over red: NOT (green XOR red) is blue.
    EXPECT_EQ(canvas.pixel(3, 3), c.expected);
  }
}
} // namespace

#include "UPalette.h"

namespace {
// The entry starts zeroed, so a call that fails yields black with no flags instead of stray
// values.
PALETTEENTRY paletteEntryOf(void* palette, int32 index) {
  PALETTEENTRY e = {};
  GetPaletteEntries(static_cast<HPALETTE>(palette), static_cast<UINT>(index), 1, &e);
  return e;
}

// The native palette holds the entries' colours, with PC_NOCOLLAPSE only for the shared
// range 10 to 245; a refresh keeps those flags. A copy has a palette of its own, which
// outlives the original and does not change with it.
TEST(WinPaletteTest, NativePaletteFollowsTheEntries) {
  auto* palette = new UPalette;
  void* handle = palette->getHandle();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(handle)), static_cast<DWORD>(OBJ_PAL));
  WORD count = 0;
  // For a palette GetObject writes just a WORD with the number of entries, so a WORD is the whole
  // buffer.
  GetObjectA(static_cast<HGDIOBJ>(handle), sizeof count, &count);
  EXPECT_EQ(count, 256);
  // The indices lie on both sides of each border, 9 and 10, 245 and 246, and at both ends of the
  // palette.
  const struct {
    int32 index;
    BYTE flags;
  } flagCases[] = {{0, 0}, {9, 0}, {10, PC_NOCOLLAPSE}, {245, PC_NOCOLLAPSE}, {246, 0}, {255, 0}};
  for (const auto& c : flagCases)
    EXPECT_EQ(paletteEntryOf(handle, c.index).peFlags, c.flags) << c.index;

  // The first colour allocated in a new palette takes index 10, the lowest of the shared range.
  EXPECT_EQ(palette->allocate(0x123456), 10);
  palette->realize();
  // The refresh has to change the existing native palette in place: the handle stays the same, and
  // the entry read through it now has the new colour.
  EXPECT_EQ(palette->getHandle(), handle);
  PALETTEENTRY e = paletteEntryOf(handle, 10);
  EXPECT_EQ(e.peRed, 0x12);
  EXPECT_EQ(e.peGreen, 0x34);
  EXPECT_EQ(e.peBlue, 0x56);
  EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);

  auto* copy = static_cast<UPalette*>(palette->clone());
  ASSERT_NE(copy, nullptr);
  void* copied = copy->getHandle();
  EXPECT_NE(copied, handle);
  // The original changes the same index 10 and refreshes its native palette before it goes, so a
  // copy sharing the handle would show 0xAB and 0xEF below, or no palette at all.
  palette->setColor(0xABCDEF, 10);
  palette->realize();
  palette->dropReference();
  ASSERT_EQ(GetObjectType(static_cast<HGDIOBJ>(copied)), static_cast<DWORD>(OBJ_PAL));
  e = paletteEntryOf(copied, 10);
  EXPECT_EQ(e.peRed, 0x12);
  EXPECT_EQ(e.peBlue, 0x56);
  copy->dropReference();
}
} // namespace

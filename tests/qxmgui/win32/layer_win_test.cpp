// The Windows layer's pieces that need no window: GDI+ drawing into offscreens (pixels
// read back), bitmaps, the resource stream, fonts and strings, the drag data objects and
// the rules of the frame and text field.
#include "GdiPlusFont.h"
#include "GdiplusBitmap.h"
#include "GdiplusDrawContext.h"
#include "Win32DragDrop.h"
#include "Win32Factory.h"
#include "Win32Frame.h"
#include "Win32Support.h"
#include "Win32TextEdit.h"

#include "CBitmap.h"
#include "CFontDesc.h"
#include "CString.h"
#include "controls/COptionMenu.h"

#include <gtest/gtest.h>

#include <gdiplus.h>
#include <shlobj.h>

#include <cstring>
#include <string>

using namespace qxmgui;

namespace {

// Brings up the platform, GDI+ and OLE for each test and takes OLE and GDI+ down in reverse order.
// Objects built on them have to be released inside the test body, because TearDown runs after the
// body's locals are gone.
class Win32Layer : public ::testing::Test {
protected:
  void SetUp() override {
    installWin32Platform();
    gdiplusAddReference();
    OleInitialize(nullptr);
  }
  void TearDown() override {
    OleUninitialize();
    gdiplusReleaseReference();
  }
};

// An offscreen of a size with its pixels read back as 0xAARRGGBB.
struct Offscreen {
  // The bitmap comes first because the context draws into it; the destructor releases them the
  // other way round.
  explicit Offscreen(int w, int h) : width(w), height(h) {
    bitmap = new GdiplusBitmap(CPoint(w, h));
    context = new GdiplusDrawContext(bitmap);
  }
  ~Offscreen() {
    context->forget();
    bitmap->forget();
  }
  // Finds a pixel by whole rows and then four bytes per pixel: (3, 2) lies two rows and 12 bytes
  // after the address. The bytes are stored blue, green, red, alpha, which a little-endian read
  // turns into 0xAARRGGBB. A failed lock gives 0, which differs from all the opaque colours
  // compared here.
  uint32_t at(int x, int y) {
    IPlatformBitmapPixelAccess* access = bitmap->lockPixels(false);
    uint32_t value = 0;
    if (access) {
      std::memcpy(&value, access->getAddress() + y * access->getBytesPerRow() + 4 * x, 4);
      access->forget();
    }
    return value;
  }
  void fill(const CColor& c) {
    context->setFillColor(c);
    context->drawRect(CRect(0, 0, width, height), kDrawFilled);
  }
  int width, height;
  GdiplusBitmap* bitmap;
  GdiplusDrawContext* context;
};

// Wine's ntdll exports wine_get_version and the one of Windows does not, so finding the function
// tells them apart.
bool runsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

constexpr uint32_t kWhite = 0xffffffff, kBlack = 0xff000000, kRed = 0xffff0000, kBlue = 0xff0000ff;

TEST_F(Win32Layer, StrokedAndFilledRectanglesCoverTheirPixels) {
  Offscreen o(20, 20);
  o.fill(kWhiteCColor);
  o.context->setFrameColor(kBlackCColor);
  o.context->drawRect(CRect(0, 0, 10, 10), kDrawStroked);
  // On Windows the outline runs on pixels 0 to 9. Wine's GDI+ does not apply the half-pixel
  // offset mode to lines and puts the same ten-pixel outline one pixel lower and further
  // right: the outline's size and shape are checked there, at its place.
  const int s = runsUnderWine() ? 1 : 0;
  // The far edge of a 10-wide outline is pixel 9, and pixel 10 must stay white. With the shift of
  // 1 those become 10 and 11; the sample at (5, 5) lies inside either way and needs no shift.
  struct Case {
    const char* name;
    int x, y;
    uint32_t expected;
  } cases[] = {{"top-left corner", 0 + s, 0 + s, kBlack}, {"right edge inside", 9 + s, 5, kBlack},
               {"bottom edge", 5, 9 + s, kBlack},         {"inside", 5, 5, kWhite},
               {"beyond right edge", 10 + s, 5, kWhite},  {"beyond bottom", 5, 10 + s, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o.at(c.x, c.y), c.expected);
  }
  o.context->setFillColor(CColor(255, 0, 0, 255));
  // A fill covers the left and top edges but not the right and bottom ones: 12 to 15 are red and
  // 16 is not. Fills need no shift under Wine.
  o.context->drawRect(CRect(12, 12, 16, 16), kDrawFilled);
  EXPECT_EQ(o.at(12, 12), kRed);
  EXPECT_EQ(o.at(15, 15), kRed);
  EXPECT_EQ(o.at(16, 16), kWhite);
}

TEST_F(Win32Layer, ClearRectLeavesThePixels) {
  Offscreen o(8, 8);
  o.fill(CColor(0, 0, 255, 255));
  o.context->clearRect(CRect(0, 0, 8, 8));
  EXPECT_EQ(o.at(3, 3), kBlue);
}

TEST_F(Win32Layer, RestoredStateReachesGdiplus) {
  Offscreen o(10, 10);
  o.fill(kWhiteCColor);
  o.context->setFillColor(CColor(255, 0, 0, 255));
  o.context->setClipRect(CRect(0, 0, 10, 10));
  // Red and the full clip are saved, then replaced by blue and a 2 by 2 clip, so that a restore
  // which misses either one shows in the pixels.
  o.context->saveGlobalState();
  o.context->setFillColor(CColor(0, 0, 255, 255));
  o.context->setClipRect(CRect(0, 0, 2, 2));
  o.context->restoreGlobalState();
  // The colour and the clip in force are the restored ones, in GDI+ too.
  o.context->drawRect(CRect(0, 0, 10, 10), kDrawFilled);
  // (5, 5) lies outside the small clip and is red only if the wide clip is back. (0, 0) lies
  // inside both clips, so it checks the colour alone.
  EXPECT_EQ(o.at(5, 5), kRed);
  EXPECT_EQ(o.at(0, 0), kRed);
}

TEST_F(Win32Layer, GlobalAlphaScalesTheColoursAlpha) {
  // Half of 255 is 127.5, cut down to 127 or 0x7f. Red, green and blue (10, 20, 30 or 0a, 14, 1e)
  // are not scaled.
  EXPECT_EQ(GdiplusDrawContext::convertColor(CColor(10, 20, 30, 255), 0.5f), 0x7f0a141eu);
  EXPECT_EQ(GdiplusDrawContext::convertColor(CColor(10, 20, 30, 255), 1.f), 0xff0a141eu);
}

TEST_F(Win32Layer, GradientFollowsTheOffsetAndItsStarts) {
  Offscreen o(120, 10);
  o.fill(kWhiteCColor);
  CGraphicsPath* path = o.context->createGraphicsPath();
  path->addRect(CRect(0, 0, 100, 10));
  CGradient* gradient =
      path->createGradient(0.2, 0.8, CColor(255, 0, 0, 255), CColor(0, 0, 255, 255));
  // The offset moves the path and the gradient's end points together, so the path covers x 20 to
  // 120 and a share of the gradient is found at 20 plus that number. At 35 it is 15 %, before the
  // first stop at 20 %, and at 105 it is 85 %, past the stop at 80 %.
  o.context->setOffset(CPoint(20, 0));
  o.context->fillLinearGradient(path, *gradient, CPoint(0, 0), CPoint(100, 0));
  struct Case {
    const char* name;
    int x;
    uint32_t expected;
  } cases[] = {{"left of the moved path", 10, kWhite},
               {"first colour up to 20 %", 20 + 15, kRed},
               {"second colour from 80 %", 20 + 85, kBlue}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o.at(c.x, 5), c.expected);
  }
  // x 70 is the middle of the gradient, where both colours must show clearly; the exact mix is
  // left open.
  const uint32_t middle = o.at(20 + 50, 5);
  EXPECT_GT((middle >> 16) & 0xff, 0x40u);
  EXPECT_GT(middle & 0xff, 0x40u);
  gradient->forget();
  path->forget();
}

TEST_F(Win32Layer, BitmapKeepsItsFractionalSize) {
  // The size is answered as it was given, while the image itself has whole pixels, cut down and
  // not rounded: 10.7 becomes 10.
  GdiplusBitmap* bitmap = new GdiplusBitmap(CPoint(10.7, 20.2));
  EXPECT_EQ(bitmap->getSize().x, 10.7);
  EXPECT_EQ(bitmap->getSize().y, 20.2);
  UINT w = 0, h = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bitmap->getImage(), &w);
  Gdiplus::DllExports::GdipGetImageHeight(bitmap->getImage(), &h);
  EXPECT_EQ(w, 10u);
  EXPECT_EQ(h, 20u);
  GdiplusBitmap* empty = new GdiplusBitmap();
  EXPECT_FALSE(empty->load(CResourceDescription(4711))); // no such resource
  empty->forget();
  bitmap->forget();
}

TEST_F(Win32Layer, ResourceStreamReadsAndSeeksWithinItsBytes) {
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ResourceStream* stream = new ResourceStream(bytes, 8);
  uint8_t buffer[10] = {};
  // Preset to a value no read can give, so a count left unwritten would be noticed.
  ULONG read = 99;
  // Asking for 10 of 8 bytes is a success with a short count. Only a read that starts at the end
  // answers S_FALSE, with a count of 0.
  EXPECT_EQ(stream->Read(buffer, 10, &read), S_OK);
  EXPECT_EQ(read, 8u);
  EXPECT_EQ(stream->Read(buffer, 10, &read), S_FALSE);
  EXPECT_EQ(read, 0u);
  LARGE_INTEGER move;
  // A target must lie on an existing byte, 0 to 7. The size itself, 8, is refused, and for the
  // same reason so is a move of 0 from the end, although reading may leave the position there.
  struct Case {
    const char* name;
    LONGLONG move;
    DWORD origin;
    HRESULT expected;
  } cases[] = {{"start to the last byte", 7, STREAM_SEEK_SET, S_OK},
               {"start to the size", 8, STREAM_SEEK_SET, S_FALSE},
               {"start before the start", -1, STREAM_SEEK_SET, S_FALSE},
               {"from the end", 0, STREAM_SEEK_END, S_FALSE},
               {"unknown origin", 0, 7, STG_E_INVALIDFUNCTION}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    move.QuadPart = c.move;
    EXPECT_EQ(stream->Seek(move, c.origin, nullptr), c.expected);
  }
  // Only the first case succeeded; the refused seeks after it left the position at 7.
  EXPECT_EQ(stream->getPosition(), 7u);
  STATSTG stat;
  EXPECT_EQ(stream->Stat(&stat, 0), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 8u);
  // The count of 0 shows that the test held the last reference.
  EXPECT_EQ(stream->Release(), 0u);
}

TEST_F(Win32Layer, FontsTakeTheirStyleAndFallBack) {
  GdiPlusFont* bold = new GdiPlusFont("Arial", 12, kBoldFace | kItalicFace);
  EXPECT_TRUE(bold->hasFont());
  EXPECT_EQ(bold->getGdiplusStyle(), 1 | 2); // GDI+ bold and italic
  // There is no cap height to be had, which is told by -1, while the ascent is a real measure.
  EXPECT_EQ(bold->getCapHeight(), -1);
  EXPECT_GT(bold->getAscent(), 0);
  GdiPlusFont* unknown = new GdiPlusFont("No Such Family Here", 12, 0);
  EXPECT_TRUE(unknown->hasFont()); // the generic sans-serif family
  // A name of exactly kMaxNameLength characters is already too long. Unlike an unknown family it
  // gets no fallback: the constructor leaves an object without a font, and IPlatformFont::create
  // answers null.
  const std::string longName(GdiPlusFont::kMaxNameLength, 'A');
  GdiPlusFont* tooLong = new GdiPlusFont(longName.c_str(), 12, 0);
  EXPECT_FALSE(tooLong->hasFont());
  EXPECT_EQ(IPlatformFont::create(longName.c_str(), 12, 0), nullptr);
  tooLong->forget();
  unknown->forget();
  bold->forget();
}

TEST_F(Win32Layer, StringMeasuresAlikeWithAndWithoutAContext) {
  GdiPlusFont* font = new GdiPlusFont("Arial", 14, 0);
  CString text("Inter-sample");
  Offscreen o(100, 20);
  const CCoord withContext = font->getStringWidth(o.context, &text, true);
  // Without a context the width has to be measured by other means, so a difference of up to one
  // pixel is accepted.
  const CCoord without = font->getStringWidth(nullptr, &text, true);
  EXPECT_GT(withContext, 20);
  EXPECT_NEAR(without, withContext, 1.0);
  font->forget();
}

TEST_F(Win32Layer, WinStringBufferGrowsToTheNeedAndKeepsIt) {
  WinString* s = new WinString("short");
  // The capacity is counted in bytes: 256 hold 128 UTF-16 units, too few for the 201 needed next,
  // which take 402 bytes.
  EXPECT_EQ(s->getCapacity(), 256);
  const std::string twoHundred(200, 'x');
  s->setUTF8String(twoHundred.c_str());
  EXPECT_EQ(s->getCapacity(), 402); // 201 UTF-16 units with the terminator
  EXPECT_EQ(std::wcslen(s->getWideString()), 200u);
  s->setUTF8String("abc");
  EXPECT_EQ(s->getCapacity(), 402);
  const wchar_t* buffer = s->getWideString();
  // Null empties the text in place: the buffer stays at the same address and starts with a
  // terminator.
  s->setUTF8String(nullptr);
  EXPECT_EQ(s->getWideString(), buffer);
  EXPECT_EQ(s->getWideString()[0], L'\0');
  s->forget();
}

TEST_F(Win32Layer, WheelDistanceKeepsFineSteps) {
  // The distance is the delta divided by 120, the Windows unit for one notch, with no rounding to
  // whole notches: 60 gives 0.5 and a delta of 1 gives 1/120.
  struct Case {
    const char* name;
    int16_t delta;
    float distance;
  } cases[] = {{"one notch", 120, 1.f},      {"two back", -240, -2.f}, {"three", 360, 3.f},
               {"fine half step", 60, 0.5f}, {"one back", -120, -1.f}, {"finest", 1, 1.f / 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(Win32Frame::wheelDistance(c.delta), c.distance);
  }
}

TEST_F(Win32Layer, KeyTable) {
  // Keys without an entry, such as letters and digits, give 0. The first and last keys of the
  // keypad digits and of the function keys are checked, which pins down both runs: 24 to 33 and 40
  // to 51.
  struct Case {
    const char* name;
    WPARAM key;
    uint8_t virtualKey;
  } cases[] = {
      {"backspace", VK_BACK, 1},    {"return", VK_RETURN, 4},   {"escape", VK_ESCAPE, 6},
      {"page up", VK_PRIOR, 15},    {"page down", VK_NEXT, 16}, {"keypad 0", VK_NUMPAD0, 24},
      {"keypad 9", VK_NUMPAD9, 33}, {"F1", VK_F1, 40},          {"F12", VK_F12, 51},
      {"alt", VK_MENU, 56},         {"letter", 'A', 0},         {"digit", '7', 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Win32Frame::translateKey(c.key), c.virtualKey);
  }
}

TEST_F(Win32Layer, TooltipBreaksLinesAtBackslashN) {
  // The source text holds a backslash and the letter n as two characters, which become a carriage
  // return and line feed. A backslash before another letter stays as it is.
  EXPECT_EQ(Win32Frame::tooltipText("Peak\\nhold"), "Peak\r\nhold");
  EXPECT_EQ(Win32Frame::tooltipText("a\\b"), "a\\b");
  EXPECT_EQ(Win32Frame::tooltipText(nullptr), "");
}

TEST_F(Win32Layer, TextFieldSizeRule) {
  // The field needs the font size plus 3 pixels. For a font of 10 that is 13, centred in 20 by a
  // margin of 3.5 above and below. A font of 30 would need 33, so the field takes the full height
  // and the font shrinks to 20 - 3 = 17.
  struct Case {
    const char* name;
    CCoord fontSize;
    CRect expected;
    CCoord used;
  } cases[] = {{"10-pixel font in 20", 10, CRect(0, 3.5, 100, 16.5), 10},
               {"30-pixel font in 20", 30, CRect(0, 0, 100, 20), 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCoord used = 0;
    const CRect r = Win32TextEdit::fieldRect(CRect(0, 0, 100, 20), c.fontSize, CPoint(0, 0), &used);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(used, c.used);
  }
}

TEST_F(Win32Layer, MenuNumbersAndIdentifiers) {
  // In these cases the first argument is one more than the number of digits: 3 pads 1 to 01, 2
  // leaves 7 alone and 4 pads 11 to 011. With 0 the title gets no number.
  EXPECT_EQ(Win32OptionMenu::numberedTitle(3, 1, "One"), "01 One");
  EXPECT_EQ(Win32OptionMenu::numberedTitle(2, 7, "Seven"), "7 Seven");
  EXPECT_EQ(Win32OptionMenu::numberedTitle(4, 11, "Eleven"), "011 Eleven");
  EXPECT_EQ(Win32OptionMenu::numberedTitle(0, 3, "Plain"), "Plain");
  COptionMenu* menu = new COptionMenu(CRect(0, 0, 50, 20), nullptr, 0);
  COptionMenu* sub = new COptionMenu(CRect(0, 0, 50, 20), nullptr, 0);
  sub->addEntry("s1");
  sub->addEntry("s2");
  sub->addEntry("s3");
  menu->addEntry(sub, "sub");
  menu->addEntry("b");
  menu->addEntry("c");
  menu->addEntry("d");
  Win32OptionMenu native(nullptr);
  // Identifiers run on through the whole tree: the menu's own four entries take 0 to 3, the entry
  // that opens the submenu included, and the submenu's three take 4 to 6. The base ends as the
  // next free number, 7.
  int32_t base = 0;
  HMENU built = native.buildMenu(menu, base);
  EXPECT_EQ(base, 7);
  EXPECT_EQ(GetMenuItemCount(built), 4);
  struct Case {
    const char* name;
    int32_t id;
    COptionMenu* menu;
    int32_t index;
  } cases[] = {{"own first", 0, menu, 0},
               {"own last", 3, menu, 3},
               {"sub first", 4, sub, 0},
               {"sub last", 6, sub, 2},
               {"none", 7, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resolving counts through the tree again from 0 and must number it just as buildMenu did. It
    // starts afresh for each identifier; 7 is one past the last and finds no menu.
    int32_t resolveBase = 0;
    PlatformOptionMenuResult r = Win32OptionMenu::resolve(menu, c.id, resolveBase);
    EXPECT_EQ(r.menu, c.menu);
    EXPECT_EQ(r.index, c.index);
  }
  native.releaseIcons();
  // Destroying a menu also destroys the submenus attached to it, so only the top handle is given
  // up here.
  DestroyMenu(built);
  sub->forget();
  menu->forget();
}

// Reads a whole drag through the container over a data object of the editor's own.
struct Loop {
  // The container reads from the data object, so the object is made first and released last.
  explicit Loop(CDropSource* source) : object(new Win32DataObject(source)) {
    container = new WinDragContainer(object);
  }
  ~Loop() {
    container->forget();
    object->Release();
  }
  Win32DataObject* object;
  WinDragContainer* container;
};

// Gives the size in bytes of the memory handed out for a format, or 0 if the format is refused.
// The size is read before the medium is released, because the release frees the memory.
SIZE_T mediumSize(IDataObject* object, CLIPFORMAT format) {
  FORMATETC f = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium;
  if (object->GetData(&f, &medium) != S_OK) return 0;
  const SIZE_T size = GlobalSize(medium.hGlobal);
  ReleaseStgMedium(&medium);
  return size;
}

TEST_F(Win32Layer, DraggedTextOffersTextOnly) {
  CDropSource* source = new CDropSource("abc", 4, CDropSource::kText);
  Loop loop(source);
  FORMATETC files = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  EXPECT_EQ(loop.object->QueryGetData(&files), DV_E_FORMATETC);
  // Both sizes include the terminator: four units of two bytes for the wide text, four single
  // bytes for the other.
  EXPECT_EQ(mediumSize(loop.object, CF_UNICODETEXT), 8u);
  EXPECT_EQ(mediumSize(loop.object, CF_TEXT), 4u);
  EXPECT_EQ(loop.container->getCount(), 1);
  EXPECT_EQ(loop.container->getType(0), CDragContainer::kText);
  EXPECT_EQ(loop.container->getType(1), CDragContainer::kError);
  int32_t size = 0, type = 0;
  const char* text = static_cast<const char*>(loop.container->first(size, type));
  ASSERT_NE(text, nullptr);
  // The size given by the container leaves the terminator out: 3, not 4.
  EXPECT_EQ(std::string(text, static_cast<size_t>(size)), "abc");
  // The type that comes with the data is kUnicodeText, although getType answers kText for the same
  // entry.
  EXPECT_EQ(type, CDragContainer::kUnicodeText);
  EXPECT_EQ(loop.container->next(size, type), nullptr);
  source->forget();
}

TEST_F(Win32Layer, DraggedFilesArriveInOrder) {
  CDropSource* source = new CDropSource;
  source->add("C:\\a", 4, CDropSource::kFilePath);
  source->add("C:\\bc", 5, CDropSource::kFilePath);
  Loop two(source);
  // The 20-byte DROPFILES header is followed by the wide paths, each with its terminator, and one
  // more terminator for the list: 5 + 6 + 1 = 12 units or 24 bytes, 44 in all.
  EXPECT_EQ(mediumSize(two.object, CF_HDROP), 44u);
  source->add("C:\\d.e\\f.txt", 12, CDropSource::kFilePath);
  Loop three(source);
  EXPECT_EQ(three.container->getCount(), 3);
  for (int32_t i = 0; i < 3; i++) EXPECT_EQ(three.container->getType(i), CDragContainer::kFile);
  EXPECT_EQ(three.container->getType(3), CDragContainer::kError);
  const char* expected[] = {"C:\\a", "C:\\bc", "C:\\d.e\\f.txt"};
  int32_t size = 0, type = 0;
  for (int32_t i = 0; i < 3; i++) {
    SCOPED_TRACE(expected[i]);
    // first() starts the walk and each next() moves on by one; after the third file next() answers
    // null.
    const char* name = static_cast<const char*>(i == 0 ? three.container->first(size, type)
                                                       : three.container->next(size, type));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name, static_cast<size_t>(size)), expected[i]);
    EXPECT_EQ(type, CDragContainer::kFile);
  }
  EXPECT_EQ(three.container->next(size, type), nullptr);
  source->forget();
}

TEST_F(Win32Layer, TextWinsOverFilesAndBinaryUsesANamedFormat) {
  CDropSource* both = new CDropSource;
  both->add("C:\\a", 4, CDropSource::kFilePath);
  both->add("hi", 2, CDropSource::kText);
  Loop text(both);
  // The file was added first, yet the text is what the container reports.
  EXPECT_EQ(text.container->getType(0), CDragContainer::kText);
  both->forget();

  wchar_t name[64] = {};
  // Windows gives a name only for registered formats, not for its predefined ones.
  ASSERT_GT(GetClipboardFormatNameW(privateDragFormat(), name, 64), 0);
  EXPECT_GE(privateDragFormat(), 0xC000); // registered, not a fixed private number
  // The zeros at the start and end show that the block travels by its length and is not cut like a
  // string.
  const uint8_t block[5] = {0, 1, 2, 3, 0};
  CDropSource* binary = new CDropSource(block, 5, CDropSource::kBinary);
  Loop data(binary);
  EXPECT_EQ(data.container->getCount(), 1);
  EXPECT_EQ(mediumSize(data.object, CF_HDROP), 0u); // no file list without files
  int32_t size = 0, type = 0;
  const uint8_t* got = static_cast<const uint8_t*>(data.container->first(size, type));
  ASSERT_NE(got, nullptr);
  // The size may exceed the five bytes, since a global memory block can be larger than requested;
  // only the block's own bytes are compared.
  ASSERT_GE(size, 5);
  EXPECT_EQ(std::memcmp(got, block, 5), 0);
  EXPECT_EQ(type, CDragContainer::kUnknown);
  binary->forget();
}

TEST_F(Win32Layer, TextReadIsBoundedByTheMemorySize) {
  // UTF-16 text without a terminator: only the memory's own units are read.
  struct Unterminated : public Win32DataObject {
    // No source is needed because both methods the container reads through are replaced below.
    Unterminated() : Win32DataObject(nullptr) {}
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
      if (f->cfFormat != CF_UNICODETEXT) return DV_E_FORMATETC;
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(wchar_t));
      wchar_t* p = static_cast<wchar_t*>(GlobalLock(memory));
      // The block may be larger than the eight bytes asked for. All of it is filled, since a
      // leftover zero unit would act as a terminator and defeat the test.
      const SIZE_T units = GlobalSize(memory) / sizeof(wchar_t);
      for (SIZE_T i = 0; i < units; i++) p[i] = L'z';
      GlobalUnlock(memory);
      m->tymed = TYMED_HGLOBAL;
      m->hGlobal = memory;
      // With no release object set, whoever receives the medium frees the memory through
      // ReleaseStgMedium.
      m->pUnkForRelease = nullptr;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
      return f->cfFormat == CF_UNICODETEXT ? S_OK : DV_E_FORMATETC;
    }
  };
  Unterminated* object = new Unterminated;
  WinDragContainer* container = new WinDragContainer(object);
  int32_t size = 0, type = 0;
  const char* text = static_cast<const char*>(container->first(size, type));
  ASSERT_NE(text, nullptr);
  // At least the four requested units must arrive, and the upper bound leaves room for a block
  // that was rounded up. Each z is one byte in the result, so the size equals the number of units
  // read.
  EXPECT_GE(size, 4);
  EXPECT_LE(static_cast<size_t>(size), 64u);
  // A read past the block would most likely bring in other characters, so the whole result must
  // consist of z.
  EXPECT_EQ(std::string(text, static_cast<size_t>(size)),
            std::string(static_cast<size_t>(size), 'z'));
  container->forget();
  object->Release();
}

} // namespace

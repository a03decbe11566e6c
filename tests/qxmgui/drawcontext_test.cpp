/*
 * Checks the drawing context's state, clip and text placement, then the objects it works with:
 * line styles, transforms, paths, fonts and strings. Test doubles stand in for the platform,
 * recording draw calls and counting created fonts. The factory and the global fonts are shared
 * between tests, so font counts are compared as differences and a changed factory flag is put back
 * before the test ends.
 */
#include "CDrawContext.h"
#include "CFontDesc.h"
#include "CGraphicsPath.h"
#include "CString.h"
#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qxmtest {
namespace {

using Element = CGraphicsPath::Element;

TEST(DrawContext, InitSetsTheDefaultState) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 100, 40));
  EXPECT_EQ(context->getFrameColor(), CColor(255, 255, 255, 255));
  EXPECT_EQ(context->getFillColor(), CColor(0, 0, 0, 255));
  EXPECT_EQ(context->getFontColor(), kWhiteCColor);
  EXPECT_EQ(context->getLineWidth(), 1);
  EXPECT_EQ(context->getLineStyle(), kLineSolid);
  EXPECT_EQ(context->getFont(), kSystemFont);
  EXPECT_EQ(context->getDrawMode(), kAliasing);
  EXPECT_EQ(context->getStoredClipRect(), CRect(0, 0, 100, 40));
  EXPECT_EQ(context->getGlobalAlpha(), 1.f);
  context->forget();
}

// Setting a clip adds the current offset: (0, 0, 100, 50) moved by (10, 20) is stored as (10, 20,
// 110, 70). Reading it back subtracts the offset in force at that moment.
TEST(DrawContext, ClipIsStoredInSurfaceCoordinates) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  context->setOffset(CPoint(10, 20));
  context->setClipRect(CRect(0, 0, 100, 50));
  EXPECT_EQ(context->getStoredClipRect(), CRect(10, 20, 110, 70));
  CRect clip;
  EXPECT_EQ(context->getClipRect(clip), CRect(0, 0, 100, 50));
  // Only the offset changes here; the stored clip stays, so the same clip now reads differently.
  context->setOffset(CPoint(0, 0));
  EXPECT_EQ(context->getClipRect(clip), CRect(10, 20, 110, 70));
  context->forget();
}

TEST(DrawContext, SetFontCopiesOnlyForAnotherSizeOrStyle) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 10, 10));
  // Size 18 differs from the font's 12, so the context works with its own copy and the shared
  // global font keeps its size.
  context->setFont(kNormalFont, 18, -1);
  EXPECT_NE(context->getFont(), kNormalFont);
  EXPECT_EQ(context->getFont()->getSize(), 18);
  EXPECT_EQ(kNormalFont->getSize(), 12);
  // The size matches and -1 leaves the style as it is, so no copy is needed and the very same
  // object is used.
  context->setFont(kNormalFont, 12, -1);
  EXPECT_EQ(context->getFont(), kNormalFont);
  // A null font is ignored and the current one stays.
  context->setFont(nullptr);
  EXPECT_EQ(context->getFont(), kNormalFont);
  // Setting the current font again must not free it first.
  auto* own = new CFontDesc("Own", 10);
  context->setFont(own);
  // From here on the context holds the last reference to this font, so releasing it before taking
  // the new reference would destroy it.
  own->forget();
  context->setFont(context->getFont());
  EXPECT_STREQ(context->getFont()->getName(), "Own");
  context->forget();
}

// Saves three nested states and unwinds them in reverse order. Each level changes different
// settings, so a restore that skipped a field or mixed up two levels would show.
TEST(DrawContext, SaveAndRestoreReturnToEachState) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 10, 10));
  const CCoord dashes[2] = {1, 2};
  // Custom dash lengths check that a saved style brings back its dash array and not just its
  // simple fields.
  context->setLineStyle(
      CLineStyle(CLineStyle::kLineCapRound, CLineStyle::kLineJoinBevel, 0, 2, dashes));
  context->saveGlobalState();
  context->setFont(kNormalFontBig);
  context->setLineStyle(kLineOnOffDash);
  context->saveGlobalState();
  context->setFillColor(kRedCColor);
  context->setLineWidth(5);
  context->saveGlobalState();
  context->setGlobalAlpha(0.5f);
  context->restoreGlobalState();
  EXPECT_EQ(context->getGlobalAlpha(), 1.f);
  context->restoreGlobalState();
  EXPECT_EQ(context->getLineWidth(), 1);
  EXPECT_EQ(context->getLineStyle(), kLineOnOffDash);
  context->restoreGlobalState();
  EXPECT_EQ(context->getFont(), kSystemFont);
  EXPECT_EQ(context->getLineStyle().getDashCount(), 2);
  EXPECT_EQ(context->getLineStyle().getDashLengths()[1], 2);
  EXPECT_EQ(context->getSavedStateCount(), 0u);
  // Nothing is saved any more, so a surplus restore has to leave the state untouched.
  context->restoreGlobalState();
  EXPECT_EQ(context->getFont(), kSystemFont);
  context->forget();
}

// Five bytes of 6 units make the text 30 wide in a rectangle only 20 wide, so it overhangs. Right
// alignment starts at 30 - 30 = 0 and centring at 20 - 15 = 5; the start is not limited to the
// rectangle, the clip cuts the text instead.
TEST(DrawContext, DrawStringAlignsAndRestoresTheClip) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  context->setFont(kNormalFont); // 12 points; text is 6 units per byte
  struct Case {
    const char* name;
    CHoriTxtAlign align;
    double x;
  } cases[] = {
      {"left", kLeftText, 10},
      {"right overhangs to the left", kRightText, 10 + 20 - 30},
      {"center", kCenterText, 10 + 10 - 15},
      {"unknown value centres", static_cast<CHoriTxtAlign>(7), 10 + 10 - 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->calls.clear();
    context->drawString("abcde", CRect(10, 20, 30, 40), c.align);
    ASSERT_EQ(context->calls.size(), 1u);
    EXPECT_EQ(context->calls[0].text, "abcde");
    EXPECT_EQ(context->calls[0].offsetArg.x, c.x);
    // The baseline is the rectangle's top, plus half its height, plus half the font size, minus 1,
    // which is 35.
    EXPECT_EQ(context->calls[0].offsetArg.y, 20 + 10 + 6 - 1);
    EXPECT_EQ(context->calls[0].clip, CRect(10, 20, 30, 40));
    // The clip was narrowed to the text rectangle for the call alone and is back to the full
    // surface afterwards.
    EXPECT_EQ(context->getStoredClipRect(), CRect(0, 0, 200, 200));
  }
  EXPECT_EQ(context->getStringWidth("abc"), 18);
  context->forget();
}

TEST(DrawContext, TextWithoutFontDrawsNothingAndMeasuresMinusOne) {
  factory().noFonts = true;
  // An already cached platform font would still be used, so it has to be dropped for the factory's
  // refusal to take effect.
  kNormalFont->freePlatformFont();
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  context->setFont(kNormalFont);
  context->drawString("abc", CRect(0, 0, 10, 10));
  EXPECT_TRUE(context->calls.empty());
  EXPECT_EQ(context->getStringWidth("abc"), -1);
  // The factory is shared, so later tests would get no fonts if the flag stayed set.
  factory().noFonts = false;
  context->forget();
}

TEST(LineStyle, Equality) {
  const CCoord oneTwo[2] = {1, 2};
  // A dash count without a length array counts as no dashes, which makes this style equal to the
  // solid one.
  EXPECT_EQ(CLineStyle(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2, nullptr),
            kLineSolid);
  EXPECT_EQ(kLineOnOffDash, CLineStyle(kLineOnOffDash));
  EXPECT_NE(kLineOnOffDash,
            CLineStyle(CLineStyle::kLineCapButt, CLineStyle::kLineJoinMiter, 0, 2, oneTwo));
}

TEST(Transform, RotateBy90) {
  CGraphicsTransform t;
  t.rotate(90);
  // The cosine of a converted 90 degrees is not exactly zero in floating point, hence the
  // tolerance.
  EXPECT_NEAR(t.m11, 0, 1e-12);
  EXPECT_NEAR(t.m12, 1, 1e-12);
  EXPECT_NEAR(t.m21, -1, 1e-12);
  EXPECT_NEAR(t.m22, 0, 1e-12);
}

// A failed ASSERT leaves only this helper, not the calling test. The type is checked first because
// the arc fields have meaning only for an arc element.
void expectArc(const Element& e, CRect r, double start, double end) {
  ASSERT_EQ(e.type, Element::kArc);
  EXPECT_EQ(CRect(e.instruction.arc.rect.left, e.instruction.arc.rect.top,
                  e.instruction.arc.rect.right, e.instruction.arc.rect.bottom),
            r);
  EXPECT_EQ(e.instruction.arc.startAngle, start);
  EXPECT_EQ(e.instruction.arc.endAngle, end);
  EXPECT_TRUE(e.instruction.arc.clockwise);
}

TEST(GraphicsPath, RoundRectRecordsTheFiguresEitherWayRound) {
  // The second rectangle has left and right swapped and must produce the same figures as the
  // first.
  for (CRect r : {CRect(10, 10, 50, 30), CRect(50, 10, 10, 30)}) {
    TestGraphicsPath path;
    path.addRoundRect(r, 5);
    const auto& e = path.getElements();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].type, Element::kBeginSubpath);
    // The path starts one radius before the right edge, 50 - 5 = 45. Each corner arc lies in a box
    // of twice the radius, and the angles run clockwise from 0 at the right. The straight sides
    // are not recorded as elements of their own.
    EXPECT_EQ(e[0].instruction.point.x, 45);
    EXPECT_EQ(e[0].instruction.point.y, 10);
    expectArc(e[1], CRect(40, 10, 50, 20), 270, 360);
    expectArc(e[2], CRect(40, 20, 50, 30), 0, 90);
    expectArc(e[3], CRect(10, 20, 20, 30), 90, 180);
    expectArc(e[4], CRect(10, 10, 20, 20), 180, 270);
    EXPECT_EQ(e[5].type, Element::kCloseSubpath);
  }
}

TEST(GraphicsPath, AddPathTransformsCopiesAndDirties) {
  TestGraphicsPath source;
  source.beginSubpath(CPoint(1, 2));
  source.addLine(CPoint(3, 4));
  TestGraphicsPath path;
  EXPECT_EQ(path.getCurrentPosition(), CPoint(0, 0));
  CGraphicsTransform t;
  t.translate(5, 7);
  // The transform applies to the copied elements only: 1 + 5 = 6 and 4 + 7 = 11, while the source
  // keeps its 4. Adding a whole path counts as one change, however many elements it brings.
  path.addPath(source, &t);
  ASSERT_EQ(path.getElements().size(), 2u);
  EXPECT_EQ(path.getElements()[0].instruction.point.x, 6);
  EXPECT_EQ(path.getElements()[1].instruction.point.y, 11);
  EXPECT_EQ(source.getElements()[1].instruction.point.y, 4);
  EXPECT_EQ(path.dirtyCount, 1);
  path.addRect(CRect(0, 0, 10, 10));
  path.addRect(CRect(20, 20, 30, 30));
  EXPECT_EQ(path.dirtyCount, 3);
}

TEST(FontDesc, PlatformFontLifetime) {
  auto* font = new CFontDesc("Arial", 12, 0);
  IPlatformFont* pf = font->getPlatformFont();
  ASSERT_NE(pf, nullptr);
  // Setting the same name keeps the platform font, but setting the same size below drops it, so
  // the next request creates a new one.
  font->setName("Arial");
  EXPECT_EQ(font->getPlatformFont(), pf);
  font->setSize(12);
  // Read after setSize(), so the one creation counted belongs to the getPlatformFont() call that
  // follows.
  const int before = factory().fontsCreated;
  font->getPlatformFont();
  EXPECT_EQ(factory().fontsCreated, before + 1);
  font->forget();
}

TEST(FontDesc, EqualityAndCopies) {
  CFontDesc a("Arial", 12, 2), b("Arial", 12.0, 2), c("Arial", 12, 6);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  auto* copy = static_cast<CFontDesc*>(kNormalFont->newCopy());
  copy->setSize(18);
  EXPECT_EQ(kNormalFont->getSize(), 12);
  copy->forget();
}

TEST(FontDesc, GlobalFontsOfThisBuild) {
  struct Case {
    const char* name;
    CFontDesc* font;
    const char* family;
    double size;
  } cases[] = {
      {"very big", kNormalFontVeryBig, "Arial", 18},
      {"big", kNormalFontBig, "Arial", 14},
      {"normal", kNormalFont, "Arial", 12},
      {"small", kNormalFontSmall, "Arial", 11},
      {"smaller", kNormalFontSmaller, "Arial", 10},
      {"very small", kNormalFontVerySmall, "Arial", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.font->getName(), c.family);
    EXPECT_EQ(c.font->getSize(), c.size);
    EXPECT_EQ(c.font->getStyle(), 0);
  }
#ifdef _WIN32
  EXPECT_STREQ(kSystemFont->getName(), "Arial");
  EXPECT_EQ(kSymbolFont->getSize(), 13);
#else
  EXPECT_STREQ(kSystemFont->getName(), "Lucida Grande");
  EXPECT_EQ(kSymbolFont->getSize(), 12);
#endif
  EXPECT_STREQ(kMicroSymbol, "\xC2\xB5");
  // Makes sure there is a platform font for cleanup() to drop. The descriptors themselves stay
  // usable afterwards and create a new platform font on demand.
  kNormalFont->getPlatformFont();
  CFontDesc::cleanup();
  const int before = factory().fontsCreated;
  kNormalFont->getPlatformFont();
  EXPECT_EQ(factory().fontsCreated, before + 1);
}

// The platform string holds its own copy, so editing the caller's buffer does not reach it.
// setUTF8String() updates that same object, so the pointer fetched earlier still shows the new
// text.
TEST(String, PlatformFormIsACopy) {
  char buffer[8] = "abc";
  auto* s = new CString(buffer);
  buffer[0] = 'x';
  auto* ps = static_cast<TestString*>(s->getPlatformString());
  EXPECT_EQ(ps->text, "abc");
  s->setUTF8String(buffer);
  EXPECT_EQ(ps->text, "xbc");
  s->forget();
}

} // namespace
} // namespace qxmtest

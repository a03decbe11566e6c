#include "DrawTestSupport.h"
#include "GuiTestSupport.h"
#include "GCommand.h"
#include "UFontTable.h"
#include "UMenu.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// The bounding box of the pixels that differ from white.
URect inkBox(const TestCanvas& canvas, const URect& area) {
  URect box(area.right, area.bottom, area.left, area.top);
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x)
      if (canvas.isSet(x, y)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

UFont testFont(int32 size) { return UFont(1, size, 0, 0); }

TEST(TextTest, MetricsAndWidthsAreConsistent) {
  TestCanvas canvas(200, 60, "metrics");
  UOffscreen& d = canvas.device();
  d.setFont(testFont(20));
  UDrawDevice::FontMetrics m;
  d.getFontMetrics(m);
  EXPECT_GT(m.ascent, 10);
  EXPECT_GT(m.descent, 0);
  EXPECT_GE(m.height, m.ascent + m.descent);
  EXPECT_LE(m.height, 30);
  EXPECT_EQ(d.getStringWidth(""), 0);
  const int32 narrow = d.getStringWidth("iiii");
  const int32 wide = d.getStringWidth("WWWW");
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, narrow * 2);
  EXPECT_NEAR(d.getStringWidth("WWWWiiii"), wide + narrow, 2);
  URect bounds;
  d.getStringBounds("WWWW", bounds);
  EXPECT_EQ(bounds, URect(0, 0, wide, m.height));
  // The static helpers measure on the shared measuring offscreen with the same results.
  EXPECT_EQ(UFont::getStringWidth(testFont(20), "WWWW"), wide);
  UFont::Metrics shared;
  UFont::getFontMetrics(testFont(20), shared);
  EXPECT_EQ(shared.ascent, m.ascent);
  // A larger font is wider.
  d.setFont(testFont(40));
  EXPECT_GT(d.getStringWidth("WWWW"), wide * 3 / 2);
}

TEST(TextTest, AlignedTextLiesInsideItsRectangle) {
  struct Case {
    const char* name;
    int32 alignment;
  };
  const Case cases[] = {{"left top", 0x11}, {"right bottom", 0x22}, {"centred", 0x00}};
  const URect r(20, 10, 220, 70);
  const int32 margin = 4;
  // The ink of the string drawn at the alignment: it lies inside the advance width by the
  // side bearings of the first and last glyphs, which differ by face (the face the system
  // gives the family may be a metric-compatible one, such as Liberation).
  const auto inkAt = [&](int32 alignment, const char* name) {
    TestCanvas canvas(240, 80, name);
    UOffscreen& d = canvas.device();
    d.setFont(testFont(16));
    EXPECT_TRUE(d.drawStringInRect("Hxg", r, alignment, margin));
    canvas.finish();
    return inkBox(canvas, URect(240, 80));
  };
  // How far the last glyph's ink ends short of the advance: from the left placement, whose
  // advance starts at the margin.
  TestCanvas measure(240, 80, "measure");
  measure.device().setFont(testFont(16));
  const int32 w = measure.device().getStringWidth("Hxg");
  UDrawDevice::FontMetrics m;
  measure.device().getFontMetrics(m);
  const int32 trailingBearing = r.left + margin + w - inkAt(0x11, "trailing bearing").right;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const URect ink = inkAt(c.alignment, c.name);
    ASSERT_FALSE(ink.isEmpty());
    // The top placement lifts the baseline by the descent and the bottom one puts it on the
    // edge, so glyphs may reach one descent beyond the rectangle vertically.
    URect allowed(r);
    allowed.insetBy(0, -(m.descent + 1));
    EXPECT_TRUE(allowed.containsRect(ink))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    const int32 slack = 2;
    switch (c.alignment & 0x0F) {
      case 1: EXPECT_NEAR(ink.left, r.left + margin, slack); break;
      case 2:
        EXPECT_NEAR(ink.right, r.right - margin - trailingBearing - (kWindowsDevice ? 1 : 0),
                    slack);
        break;
      default: EXPECT_NEAR((ink.left + ink.right) / 2, (r.left + r.right) / 2, slack + 1); break;
    }
    // The ink lies within the advance width, short of it by the side bearings of the first
    // and last glyphs (a few pixels, more in metric-compatible faces such as Liberation).
    EXPECT_LE(ink.getWidth(), w + 1);
    EXPECT_GE(ink.getWidth(), w - w / 5);
    if ((c.alignment & 0xF0) == 0x20) {
      EXPECT_NEAR(ink.bottom, r.bottom + m.descent, 2);
    }
  }
}

TEST(TextTest, WrappedTextStaysInItsColumn) {
  const char* words[] = {"The",  "quick", "brown", "fox", "jumps",
                         "over", "the",   "lazy",  "dog", "again"};
  TestCanvas canvas(200, 200, "wrapped");
  UOffscreen& d = canvas.device();
  d.setFont(testFont(14));
  const URect column(10, 10, 110, 190);
  UDrawDevice::FontMetrics m;
  d.getFontMetrics(m);
  std::vector<std::string> lines(1);
  for (const char* word : words) {
    const std::string tried = lines.back().empty() ? word : lines.back() + " " + word;
    if (d.getStringWidth(tried.c_str()) > column.getWidth() && !lines.back().empty())
      lines.push_back(word);
    else
      lines.back() = tried;
  }
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 0; i < lines.size(); ++i) {
    const URect line(column.left, column.top + static_cast<int32>(i) * m.height, column.right,
                     column.top + static_cast<int32>(i + 1) * m.height);
    EXPECT_LE(d.getStringWidth(lines[i].c_str()), column.getWidth());
    d.drawStringInRect(lines[i].c_str(), line, 0x01, 0);
  }
  canvas.finish();
  const URect ink = inkBox(canvas, URect(200, 200));
  // A glyph such as "j" may reach a pixel or two left of its origin.
  URect allowed(column);
  allowed.insetBy(-2, 0);
  EXPECT_TRUE(allowed.containsRect(ink))
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  EXPECT_GT(ink.getHeight(), m.height); // more than one line was drawn
}

TEST(TextTest, OpaqueTextPaintsTheBrushBehindIt) {
  TestCanvas canvas(120, 40, "opaque text");
  UOffscreen& d = canvas.device();
  UFont font = testFont(16);
  font.setMode(UFont::kModeOpaque);
  d.setFont(font);
  d.setBrush(UBrush(UColor(0x00FF00)));
  EXPECT_TRUE(d.drawString("ii", UPoint(10, 25)));
  canvas.finish();
  const URect ink = inkBox(canvas, URect(120, 40));
  EXPECT_LE(ink.left, 10);
  EXPECT_GE(ink.bottom, 25);
  int32 green = 0;
  for (int32 y = 0; y < 40; ++y)
    for (int32 x = 0; x < 120; ++x) green += canvas.pixel(x, y) == 0x00FF00u ? 1 : 0;
  EXPECT_GT(green, 20);
}

TEST(FontTest, FamiliesAndFontTable) {
  UFont f;
  f.setFamily(7);
  EXPECT_STREQ(f.getFaceName(), UFont::getFamilyFace(0));
  UFont arial(1, 12, UFont::kBold, 0);
  EXPECT_STREQ(arial.getFaceName(), UFont::getFamilyFace(1));
  UFontTable& table = UFontTable::get();
  ASSERT_GT(table.getCount(), 0);
  // Windows takes "Arial" as the default when it is installed; the Mac takes the system
  // font, which its font list always holds.
  if (!kWindowsDevice || table.indexOf("Arial") >= 0) {
    ASSERT_NE(table.getDefaultFont(), nullptr);
  }
  for (int32 i = 1; i < table.getCount(); ++i)
    EXPECT_LE(std::strcmp(table.getAt(i - 1)->getFaceName(), table.getAt(i)->getFaceName()), 0);
  const UFontDesc* first = table.getAt(0);
  FString shouted(first->getFaceName());
  shouted.toUpper();
  EXPECT_EQ(table.findFont(shouted.text()), first);
  FString styled(first->getFaceName());
  styled += " Nonexistent";
  EXPECT_NE(table.findFont(styled.text()), nullptr);
  // A face inside a longer name is found whatever the letter case.
  FString shoutedStyled(shouted);
  shoutedStyled += " NONEXISTENT";
  EXPECT_NE(table.findFont(shoutedStyled.text()), nullptr);
  EXPECT_EQ(table.findFont("no such face anywhere"), nullptr);
  EXPECT_EQ(table.fontForSetting("Text Font", first->getFaceName()), first);
  EXPECT_EQ(table.fontForSetting("Other", first->getFaceName()), nullptr);
  table.clearUsed();
  EXPECT_EQ(table.useFont(first->getFaceName()), 0);
  EXPECT_EQ(table.useFont(*first), 0);
  EXPECT_EQ(table.getUsedAt(0), first);
  EXPECT_EQ(table.getUsedAt(1), nullptr);
  table.clearUsed();
}

namespace {
std::vector<std::string> fontMenuTitles(const UMenu& menu) {
  std::vector<std::string> titles;
  for (const UMenuItem* item : menu.getItems()) titles.push_back(item->getTitle().text());
  return titles;
}
} // namespace

// The font menu: the used fonts first, a separator when there are any, then every installed
// face in the table's order; the filter leaves fonts out of both parts.
TEST(FontTest, TheFontMenuListsTheUsedFontsThenEveryInstalledFace) {
  UFontTable& table = UFontTable::get();
  table.clearUsed();
  std::vector<std::string> installed;
  for (int32 i = 0; i < table.getCount(); ++i) installed.push_back(table.getAt(i)->getFaceName());
  // Two different faces (Windows lists a face once per character set).
  std::vector<std::string> faces;
  for (const std::string& face : installed)
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  ASSERT_GE(faces.size(), 3u);
  const std::string second = faces[1], third = faces[2];
  const auto notSecond = [&](const UFontDesc& f) { return second != f.getFaceName(); };
  struct Case {
    const char* name;
    std::vector<std::string> used;
    UFontTable::FontFilter filter;
    std::vector<std::string> expected;
  };
  std::vector<std::string> withUsed{third, second, UMenu::kSeparator};
  withUsed.insert(withUsed.end(), installed.begin(), installed.end());
  std::vector<std::string> filtered{third, UMenu::kSeparator};
  for (const std::string& face : installed)
    if (face != second) filtered.push_back(face);
  const Case cases[] = {
      {"nothing used", {}, nullptr, installed},
      {"two used", {third, second}, nullptr, withUsed},
      {"two used, one filtered out", {third, second}, notSecond, filtered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.clearUsed();
    for (const std::string& face : c.used) ASSERT_GE(table.useFont(face.c_str()), 0);
    UMenu menu("Font");
    table.fillMenu(menu, c.filter);
    EXPECT_EQ(fontMenuTitles(menu), c.expected);
  }
  table.clearUsed();
}

TEST(FontTest, AFontCommandFindsTheInstalledFaceOfItsName) {
  UFontTable& table = UFontTable::get();
  ASSERT_GT(table.getCount(), 0);
  const UFontDesc* first = table.getAt(0);
  const GCommand font("Text Font", first->getFaceName());
  const GCommand other("Text Size", first->getFaceName());
  const GCommand unknown("Text Font", "no such face anywhere");
  EXPECT_EQ(table.findFontForCommand(&font), first);
  EXPECT_EQ(table.findFontForCommand(&other), nullptr);
  EXPECT_EQ(table.findFontForCommand(&unknown), nullptr);
  EXPECT_EQ(table.findFontForCommand(nullptr), nullptr);
}

TEST(FontTest, DescriptionStreamForm) {
  UFontDesc desc(static_cast<int16>(0x0022), "Arial");
  std::vector<uint8> expected;
  putU32(expected, 0x22);
  putU32(expected, 6);
  for (char ch : std::string("Arial")) expected.push_back(static_cast<uint8>(ch));
  expected.push_back(0);
  EXPECT_EQ(bytesOf(desc), expected);
  UFontDesc back;
  EXPECT_TRUE(readBytes(back, expected));
  EXPECT_STREQ(back.getFaceName(), "Arial");
  EXPECT_EQ(back.getFamily(), 0x22);
  EXPECT_TRUE(back.isEqual(&desc));

  std::vector<uint8> notation;
  putU32(notation, static_cast<uint32>(-1));
  putU32(notation, 19);
  for (char ch : std::string("Marnovask Notation")) notation.push_back(static_cast<uint8>(ch));
  notation.push_back(0);
  UFontDesc renamed;
  EXPECT_TRUE(readBytes(renamed, notation));
  EXPECT_STREQ(renamed.getFaceName(), "Nv8Notat");
  EXPECT_EQ(renamed.getFamily(), -1);
  EXPECT_TRUE(bytesOf(UFont()).empty());
}
} // namespace

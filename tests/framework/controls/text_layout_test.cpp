// Text wrapping and fitting: line breaks by the width of the font's own measure, explicit
// breaks and their pairs, tabs, vertical alignment on a canvas, and the shortening with
// "...".
#include "CmString.h"
#include "UFont.h"
#include "UScheme.h"
#include "UTextLayout.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Both the layouts and the expected widths use this one font, so the tests hold whichever font the
// scheme gives as number 1.
UFont testFont() { return UScheme::getCurrent()->getFont(1); }
int32 widthOf(const char* text) { return UFont::getStringWidth(testFont(), text); }

// Copies the lines into strings, so that a whole layout compares with an expected list at once, by
// content and count.
std::vector<std::string> linesOf(const UTextLayout& layout) {
  std::vector<std::string> out;
  for (int32 i = 0; i < layout.countLines(); ++i) out.push_back(layout.lineAt(i));
  return out;
}

// One text, the area width to break it at, and the lines that must come out. The width is given as
// a sample text because pixel widths depend on the font.
struct BreakCase {
  const char* name;
  const char* text;
  const char* widthOfText; // the area is as wide as this text (null: very wide)
  std::vector<std::string> lines;
};

class TextLayoutBreakTest : public ViewTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(TextLayoutBreakTest, BreaksIntoLines) {
  const BreakCase& k = GetParam();
  // The pointer is tested, not the text: null gives 10000 pixels, so only explicit breaks can end
  // a line, while "" is measured like any other sample.
  const int32 width = k.widthOfText ? widthOf(k.widthOfText) : 10000;
  UTextLayout layout(k.text, URect(0, 0, width, 50), testFont());
  EXPECT_EQ(linesOf(layout), k.lines);
}

// For "alpha beta gamma" in an area as wide as "alpha beta", the second space is the last one that
// fits, so "gamma" starts line two and the space itself belongs to neither line. The case names
// become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutBreakTest,
    ::testing::Values(
        BreakCase{"WrapsAtTheLastFittingSpace",
                  "alpha beta gamma",
                  "alpha beta",
                  {"alpha beta", "gamma"}},
        BreakCase{"TwoLineFeedsGiveAnEmptyLine", "one\n\ntwo", nullptr, {"one", "", "two"}},
        BreakCase{"CarriageReturnLineFeedIsOneBreak", "one\r\ntwo", nullptr, {"one", "two"}},
        BreakCase{"LineFeedCarriageReturnIsOneBreak", "one\n\rtwo", nullptr, {"one", "two"}},
        BreakCase{"ABreakAtTheEndAddsNothing", "one\n", nullptr, {"one"}},
        BreakCase{"ALongWordStaysWhole",
                  "averyveryverylongword next",
                  "avery",
                  {"averyveryverylongword", "next"}},
        BreakCase{"SpacesAfterAWidthBreakAreSkipped", "word    next", "word", {"word", "next"}},
        BreakCase{"ALeadingTabBecomesFiveSpaces", "\tx", nullptr, {"     x"}},
        BreakCase{"ATabInsideTheLineStays", "a\tb", nullptr, {"a\tb"}},
        BreakCase{"NoWidthStillEndsEveryWord", "ab cd", "", {"ab", "cd"}}),
    [](const ::testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.name); });

using TextLayoutTest = ViewTest;

TEST_F(TextLayoutTest, ANullTextHasNoLines) {
  UTextLayout layout(nullptr, URect(0, 0, 100, 10), testFont());
  EXPECT_EQ(layout.countLines(), 0);
  EXPECT_EQ(layout.getWidestLine(), 0);
  EXPECT_EQ(layout.getHeight(), 0);
}

TEST_F(TextLayoutTest, HeightsAndExtentsCountTheLines) {
  UTextLayout layout("alpha beta gamma", URect(0, 0, widthOf("alpha beta"), 10), testFont());
  // With a line height of 0 the comparisons with 2 * getLineHeight() below could hold without
  // proving anything.
  ASSERT_GT(layout.getLineHeight(), 0);
  // The free function has to agree with the layout: at this width the text takes two lines, "alpha
  // beta" and "gamma".
  EXPECT_EQ(getWrappedTextHeight("alpha beta gamma", widthOf("alpha beta"), testFont()),
            2 * layout.getLineHeight());
  EXPECT_EQ(layout.getWidestLine(), widthOf("alpha beta"));
  UPoint size;
  // No width is passed here, so only the line feed breaks the text. The extent is the wider line
  // across and both lines down.
  EXPECT_TRUE(getTextExtent("short\na longer line", testFont(), &size));
  EXPECT_EQ(size.h, widthOf("a longer line"));
  EXPECT_EQ(size.v, 2 * layout.getLineHeight());
  EXPECT_FALSE(getTextExtent("", testFont(), &size));
}

struct AlignCase {
  const char* name;
  int32 align;
  int32 band; // 0 top third, 1 middle third, 2 bottom third
};

class TextLayoutAlignTest : public ViewTest, public ::testing::WithParamInterface<AlignCase> {};

// One line in a 90-pixel-high area: top, centred (only for align values with no vertical
// bit and no other flag) or bottom.
TEST_P(TextLayoutAlignTest, PlacesTheBlock) {
  const AlignCase& k = GetParam();
  // The canvas has the same size as the layout's area, so the bands below are exact thirds of it.
  TestCanvas canvas(200, 90, "layout");
  UFont font = testFont();
  font.setColor(UColor(0));
  canvas.device().setFont(font);
  UTextLayout layout("Hxg", URect(0, 0, 200, 90), font);
  layout.draw(&canvas.device(), k.align);
  canvas.finish();
  // The two other bands must be empty as well, so a block that reaches over a border at row 30 or
  // 60 fails. Band 1, for example, is URect(0, 30, 200, 60).
  for (int32 band = 0; band < 3; ++band) {
    const int32 set = canvas.countSet(URect(0, band * 30, 200, band * 30 + 30));
    if (band == k.band)
      EXPECT_GT(set, 0) << "band " << band;
    else
      EXPECT_EQ(set, 0) << "band " << band;
  }
}

// The horizontal bits 0x1 and 0x2 leave the block centred like 0. The flag 0x4 sets no vertical
// bit either, yet it turns centring off and the line lands at the top.
INSTANTIATE_TEST_SUITE_P(Cases, TextLayoutAlignTest,
                         ::testing::Values(AlignCase{"Zero", 0, 1}, AlignCase{"Left", 0x1, 1},
                                           AlignCase{"Right", 0x2, 1}, AlignCase{"Top", 0x10, 0},
                                           AlignCase{"Bottom", 0x20, 2},
                                           AlignCase{"OtherFlagNotCentred", 0x4, 0}),
                         [](const ::testing::TestParamInfo<AlignCase>& p) {
                           return std::string(p.param.name);
                         });

class FitTextTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The device that measures the expected widths is the one passed to fitTextToWidth, so both
    // sides use the same font.
    canvas = new TestCanvas(50, 50, "fit");
    canvas->device().setFont(testFont());
  }
  void TearDown() override {
    // The canvas goes before the base class tears down, the reverse of the order in SetUp.
    delete canvas;
    ViewTest::TearDown();
  }
  int32 width(const char* text) { return canvas->device().getStringWidth(text); }
  TestCanvas* canvas = nullptr;
};

// The area is 1 pixel wide, so the text is left alone for its length and not because it fits. This
// is the case that answers false.
TEST_F(FitTextTest, SevenCharactersAreLeftAlone) {
  FTypes::String text("1234567");
  EXPECT_FALSE(fitTextToWidth(&canvas->device(), text, URect(0, 0, 1, 10), 0));
  EXPECT_STREQ(text.text(), "1234567");
}

TEST_F(FitTextTest, ATextThatFitsStays) {
  FTypes::String text("abcdefghijklmnop");
  EXPECT_TRUE(fitTextToWidth(&canvas->device(), text, URect(0, 0, 10000, 10), 0));
  EXPECT_STREQ(text.text(), "abcdefghijklmnop");
}

TEST_F(FitTextTest, KeepingTheStartEndsWithDotsAndTheLastTwo) {
  FTypes::String text("abcdefghijklmnop");
  // The shortened text is 7 + 3 + 2 = 12 characters long. The extra pixel keeps the test clear of
  // whether an exact fit counts as fitting.
  const int32 area = width("abcdefg...op") + 1;
  EXPECT_TRUE(fitTextToWidth(&canvas->device(), text, URect(0, 0, area, 10), 0));
  EXPECT_STREQ(text.text(), "abcdefg...op") << "the longest start that fits";
}

TEST_F(FitTextTest, CuttingInTheMiddle) {
  // 16 characters: half 8; the first candidate is 6 characters, "...", from index 10 on.
  FTypes::String text("abcdefghijklmnop");
  const int32 area = width("abcdef...klmnop") + 1;
  EXPECT_TRUE(fitTextToWidth(&canvas->device(), text, URect(0, 0, area, 10), 1));
  EXPECT_STREQ(text.text(), "abcdef...klmnop");
}

TEST_F(FitTextTest, NothingFitsLeavesTheText) {
  // True does not mean that the text fits now: at width 0 each of these modes answers true and
  // hands back all 16 characters.
  for (int32 mode : {0, 1, 5}) {
    FTypes::String text("abcdefghijklmnop");
    EXPECT_TRUE(fitTextToWidth(&canvas->device(), text, URect(0, 0, 0, 10), mode));
    EXPECT_STREQ(text.text(), "abcdefghijklmnop") << "mode " << mode;
  }
}
} // namespace

// The text display on a test canvas: its value field's width and place, the value's text
// with the unit, redraw over the old text, the transparent style, the wheel, and the
// mouse-down message to the command.
#include "FMessage.h"
#include "SchemeElementLog.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextDisplay.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {
using TextDisplayTest = WindowTest;

// Reads the metric at each call, so expected rectangles follow whichever scheme is current,
// including one a test has switched in.
int32 border() { return UScheme::getCurrent()->getMetric(5); }

struct WidthCase {
  const char* name;
  int32 frameWidth;
  int32 style;
  const char* title;
  int32 valueWidth;
  int32 expectedWidth;
  int32 expectedAlignment;
};

class TextDisplayWidthTest : public TextDisplayTest,
                             public ::testing::WithParamInterface<WidthCase> {};

// A titled display with a negative value width gets 100 (at most the width minus 20) and
// left alignment.
TEST_P(TextDisplayWidthTest, WorksOutTheValueWidth) {
  const WidthCase& k = GetParam();
  UTextDisplay d(URect(0, 0, k.frameWidth, 20), k.style, nullptr, k.title, k.valueWidth);
  EXPECT_EQ(d.getValueWidth(), k.expectedWidth);
  EXPECT_EQ(d.getAlignment(), k.expectedAlignment);
}

// With no width given, a 300 wide view gets min(100, 280) = 100 and a 110 wide one min(100, 90) =
// 90. Without a title, by style or by empty text, the -1 and alignment 0 stay as they were, and a
// given 60 is kept even though there is a title.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextDisplayWidthTest,
    ::testing::Values(WidthCase{"TitledBorder", 300, UTextDisplay::kBorder, "Gain", -1, 100, 1},
                      WidthCase{"NarrowView", 110, UTextDisplay::kBorder, "Gain", -1, 90, 1},
                      WidthCase{"NoTitleStyle", 300, UTextDisplay::kNoTitle, "Gain", -1, -1, 0},
                      WidthCase{"EmptyTitle", 300, 0, "", -1, -1, 0},
                      WidthCase{"GivenWidth", 300, 0, "Gain", 60, 60, 0}),
    [](const ::testing::TestParamInfo<WidthCase>& p) { return std::string(p.param.name); });

struct TextDisplayLayoutCase {
  const char* name;
  int32 style;
  int32 valueWidth;
  // A function instead of a finished rectangle: googletest builds the parameters before any test's
  // set-up runs, while the border case needs the current scheme's metric. The test body makes the
  // call, when the scheme is in place.
  URect (*expected)();
};

class TextDisplayLayoutTest : public TextDisplayTest,
                              public ::testing::WithParamInterface<TextDisplayLayoutCase> {};

TEST_P(TextDisplayLayoutTest, PlacesTheField) {
  const TextDisplayLayoutCase& k = GetParam();
  UTextDisplay d(URect(10, 10, 210, 40), k.style, nullptr, "Title", k.valueWidth);
  // The bounds are relative to the view's own corner, so the frame's offset of 10 does not show up
  // in them.
  EXPECT_EQ(d.getBounds(), k.expected());
}

// The frame is 200 by 30. A plain field is 80 wide from the left at full height; with the title on
// the right it moves to 200 - 80 = 120. A border shifts the field right by its metric, keeps the
// 80 and takes the metric off top and bottom. The LED border gives up only the bottom row, 30 - 1
// = 29.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextDisplayLayoutTest,
    ::testing::Values(TextDisplayLayoutCase{"Plain", 0, 80, [] { return URect(0, 0, 80, 30); }},
                      TextDisplayLayoutCase{"WholeViewWithoutWidth", UTextDisplay::kNoTitle, 0,
                                            [] { return URect(0, 0, 200, 30); }},
                      TextDisplayLayoutCase{
                          "Border", UTextDisplay::kBorder, 80,
                          [] { return URect(border(), border(), border() + 80, 30 - border()); }},
                      TextDisplayLayoutCase{"LedBorder", UTextDisplay::kBorder | UTextDisplay::kLed,
                                            80, [] { return URect(0, 0, 80, 29); }},
                      TextDisplayLayoutCase{"TitleRight", UTextDisplay::kTitleRight, 80,
                                            [] { return URect(120, 0, 200, 30); }}),
    [](const ::testing::TestParamInfo<TextDisplayLayoutCase>& p) {
      return std::string(p.param.name);
    });

TEST_F(TextDisplayTest, TheTextCarriesTheUnitUnlessHidden) {
  UStringValue* value = new UStringValue("12");
  UTextDisplay d(URect(0, 0, 200, 20), UTextDisplay::kHideInactive, value, "", 0);
  d.setUnit("dB");
  FTypes::String text;
  d.getTextWithUnit(text);
  EXPECT_STREQ(text.text(), "12 dB");
  // The value stays disabled for the rest of the test, so the second display, which shares it but
  // lacks the hide style, shows that the style and not the state alone blanks the text.
  value->setEnabled(false);
  d.getTextWithUnit(text);
  EXPECT_STREQ(text.text(), "") << "hide-inactive blanks the text and the unit";
  UTextDisplay plain(URect(0, 0, 200, 20), 0, value, "", 0);
  plain.setUnit("dB");
  plain.getTextWithUnit(text);
  EXPECT_STREQ(text.text(), "12 dB");
  value->dropReference();
}

TEST_F(TextDisplayTest, AnOwnValueIsHeldOnce) {
  UTextDisplay d(URect(0, 0, 200, 20), 0, nullptr, "", 0);
  EXPECT_TRUE(d.getValue()->isTypeOf("UStringValue"));
  // A count of 1 means the display is the sole holder of the value it made for itself; an extra
  // reference would outlive the display.
  EXPECT_EQ(d.getValue()->getRefCount(), 1);
  d.setText("typed");
  FTypes::String text;
  d.getText(text);
  EXPECT_STREQ(text.text(), "typed");
}

// A fresh window on a fresh canvas after an earlier case closed the window.
class TextDisplayCaseTest : public TextDisplayTest {
protected:
  // Does nothing while the window is still open, as in the first pass of a case loop. Later passes
  // replace the finished canvas, so read its pixels before calling this.
  void reopenWindow() {
    if (window) return;
    delete canvas;
    canvas = new TestCanvas(kWindowSize, kWindowSize, "window");
    window = newShownWindow(*canvas, kWindowSize, kWindowSize);
  }
};

// Glyph pixels (not the field's brush) inside the field.
int32 glyphPixels(TestCanvas& canvas, const URect& area, uint32 brush) {
  // Right and bottom edges are excluded. Pass the brush without its top byte, as the callers do
  // with the 0xFFFFFF mask, or every pixel would count as a glyph.
  int32 n = 0;
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x)
      if (canvas.pixel(x, y) != brush) ++n;
  return n;
}

TEST_F(TextDisplayTest, AChangedValueIsDrawnOverTheOldText) {
  UStringValue* value = new UStringValue("88888");
  auto* d = new UTextDisplay(URect(20, 20, 220, 44), 0, value, "", 0);
  d->setAlignment(0x1);
  window->addView(d);
  window->paint();
  value->setText("");
  // The change has to reach the display while the window is open; otherwise the canvas would still
  // hold the first paint with its eights.
  deliverChanges();
  // Taken before the window closes, because the display belongs to the window by then and is not
  // touched afterwards.
  const uint32 brush = d->getBackgroundBrush().getColor().getRGB() & 0xFFFFFF;
  closeWindow();
  canvas->finish();
  EXPECT_EQ(glyphPixels(*canvas, URect(20, 20, 220, 44), brush), 0)
      << "the filler spaces of the new, empty text paint over the old one";
  value->dropReference();
}

TEST_F(TextDisplayTest, TheTextIsDrawnInTheField) {
  UStringValue* value = new UStringValue("88888");
  auto* d = new UTextDisplay(URect(20, 20, 220, 44), 0, value, "", 0);
  window->addView(d);
  window->paint();
  const uint32 brush = d->getBackgroundBrush().getColor().getRGB() & 0xFFFFFF;
  closeWindow();
  canvas->finish();
  // One pixel in from the field's corner, clear of the text, so it shows the background itself was
  // painted.
  EXPECT_EQ(canvas->pixel(21, 21), brush);
  EXPECT_GT(glyphPixels(*canvas, URect(20, 20, 220, 44), brush), 0);
  value->dropReference();
}

// A right-aligned text of 200 blanks and then 100 eights: the field draws only its first 200
// characters, so no eight shows; the full-text display draws the whole text.
TEST_F(TextDisplayCaseTest, TheFieldDrawsAtMost200CharactersOfItsText) {
  struct Case {
    const char* name;
    bool full;
    bool eightsShow;
  };
  const Case cases[] = {{"field", false, false}, {"full text", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopenWindow();
    UStringValue* value = new UStringValue((std::string(200, ' ') + std::string(100, '8')).c_str());
    const URect frame(20, 20, 220, 44);
    UTextDisplay* d = c.full ? new UFullTextDisplay(frame, 0, value, "", 0)
                             : new UTextDisplay(frame, 0, value, "", 0);
    // Right alignment brings the end of the text into view. Aligned left, the 200 leading blanks
    // would fill the field and neither case would show an eight.
    d->setAlignment(0x2);
    window->addView(d);
    window->paint();
    const uint32 brush = d->getBackgroundBrush().getColor().getRGB() & 0xFFFFFF;
    closeWindow();
    canvas->finish();
    EXPECT_EQ(glyphPixels(*canvas, frame, brush) > 0, c.eightsShow);
    value->dropReference();
  }
}

// The border is the scheme's data field (element 7), its sunken panel (element 8) for a
// disabled value, around the bounds grown by the field border.
TEST_F(TextDisplayTest, TheBorderIsTheSchemesFieldFrameOfTheValuesState) {
  auto* scheme = new SchemeElementLog(*UScheme::getCurrent());
  UScheme* saved = UScheme::switchCurrent(scheme);
  struct Case {
    const char* name;
    bool enabled;
    int32 kind;
  };
  const Case cases[] = {{"enabled", true, 7}, {"disabled", false, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UStringValue* value = new UStringValue("v");
    value->setEnabled(c.enabled);
    auto* d = new UTextDisplay(URect(20, 20, 220, 44), UTextDisplay::kBorder, value, "", 0);
    window->addView(d);
    // Drops what the previous case logged, so the single expected element comes from the direct
    // draw() below.
    scheme->drawn.clear();
    d->draw(d->getSizeRect());
    ASSERT_EQ(scheme->drawn.size(), 1u);
    EXPECT_EQ(scheme->drawn[0].kind, c.kind);
    URect expected = d->getBounds();
    // A negative inset grows the rectangle: with a metric of 2, bounds of (2, 2, 198, 22) become
    // (0, 0, 200, 24).
    expected.inset(-border());
    EXPECT_EQ(scheme->drawn[0].r, expected) << rectText(scheme->drawn[0].r);
    // Removing the view leaves its reference with the test, which must drop it before the next
    // case adds another.
    window->removeView(d);
    d->dropReference();
    value->dropReference();
  }
  // Restore first, then drop, so that the current scheme is not one the test has already released.
  UScheme::restoreCurrent(saved);
  scheme->dropReference();
}

// An LED title takes the scheme's named colour "ledLabelColor" when it has one.
TEST_F(TextDisplayCaseTest, AnLedTitleTakesTheNamedColour) {
  struct Case {
    const char* name;
    bool named;
  };
  const Case cases[] = {{"named", true}, {"built-in", false}};
  const uint32 green = 0x00FF00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopenWindow();
    auto* scheme = new SchemeElementLog(*UScheme::getCurrent());
    // Must be set before painting. The other case leaves the name undefined, and its built-in
    // colour must not be pure green for the check to tell them apart.
    if (c.named) scheme->setNamedColor("ledLabelColor", UColor(static_cast<int32>(green)));
    UScheme* saved = UScheme::switchCurrent(scheme);
    auto* d = new UTextDisplay(URect(20, 20, 220, 44), UTextDisplay::kLed, nullptr, "WWWW", 50);
    window->addView(d);
    window->paint();
    closeWindow();
    canvas->finish();
    int32 titlePixels = 0;
    for (int32 y = 20; y < 44; ++y)
      for (int32 x = 20 + 50; x < 220; ++x)
        if ((canvas->pixel(x, y) & 0xFFFFFF) == green) ++titlePixels;
    EXPECT_EQ(titlePixels > 0, c.named);
    UScheme::restoreCurrent(saved);
    scheme->dropReference();
  }
}

TEST_F(TextDisplayTest, ATransparentDisplayPaintsNoBackground) {
  auto* red = new ProbeView(URect(0, 0, 300, 300), "red", nullptr, 0xFF0000);
  window->addView(red);
  auto* d = new UTextDisplay(URect(20, 20, 220, 44), UTextDisplay::kTransparent, nullptr, "", 0);
  d->setText("x");
  // The display sits inside the red view, whose origin is the window's, so its coordinates are
  // also canvas coordinates. Pixel (210, 40) lies in the field but away from the "x", and must
  // show the parent's red.
  red->addView(d);
  window->paint();
  closeWindow();
  canvas->finish();
  EXPECT_EQ(canvas->pixel(210, 40), 0xFF0000u);
}

TEST_F(TextDisplayTest, TheWheelGoesOnToTheParent) {
  UTextDisplay d(URect(0, 0, 200, 20), 0, nullptr, "", 0);
  FMessage wheel("Wheel");
  wheel.setInt("Distance", 1);
  // An answer of 0 means the message was not taken, which leaves it free to go on to the parent.
  EXPECT_EQ(d.handleMessage(wheel), 0);
  EXPECT_FALSE(d.offersValueUnderMouse());
}

// Stands in for a value's command: it notes the tag and control of a mouse-down message and
// returns a preset answer. Other messages get 0 and leave the record alone.
class MouseCommand : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage("TD Mouse Down")) return 0;
    tag = m.getInt("Tag");
    control = m.getObject("Control");
    return answer;
  }
  int32 answer = 1;
  int64 tag = -1;
  CmObject* control = nullptr;
};

TEST_F(TextDisplayTest, AMouseDownIsOfferedToTheCommand) {
  UStringValue* value = new UStringValue("v");
  MouseCommand command;
  value->setCommand(&command, 42, false);
  auto* d = new UTextDisplay(URect(20, 20, 220, 44), 0, value, "", 0);
  window->addView(d);
  EXPECT_TRUE(d->onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(command.tag, 42);
  EXPECT_EQ(command.control, d);
  // The command's answer decides the result of the press: 1 claimed it above, 0 leaves it
  // unhandled.
  command.answer = 0;
  EXPECT_FALSE(d->onMouseDown(UPoint(5, 5)));
  value->setEnabled(false);
  // Back to a tag the value does not use, so a stale 42 from the earlier presses cannot pass for a
  // new question.
  command.tag = -1;
  EXPECT_FALSE(d->onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(command.tag, -1) << "a disabled value does not ask";
  // The command lives on the stack while the window's display may still hold the value, so it is
  // unhooked before it goes out of scope.
  value->setCommand(nullptr, 0, false);
  value->dropReference();
}

TEST_F(TextDisplayTest, ClassRecordsAndClones) {
  UStringValue* value = new UStringValue("v");
  UTextDisplay d(URect(0, 0, 200, 20), UTextDisplay::kBorder, value, "T", 50);
  d.setUnit("ms");
  auto* copy = static_cast<UTextDisplay*>(d.clone());
  // The clone shares the original's value object instead of copying it; style and unit carry over
  // as well.
  EXPECT_EQ(copy->getValue(), value);
  EXPECT_EQ(copy->getStyle(), UTextDisplay::kBorder);
  EXPECT_STREQ(copy->getUnit().text(), "ms");
  EXPECT_TRUE(copy->isTypeOf("UControl"));
  copy->dropReference();
  UFullTextDisplay full;
  EXPECT_TRUE(full.isTypeOf("UTextDisplay"));
  value->dropReference();
}
} // namespace

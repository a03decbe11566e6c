// Check boxes on a test canvas: what a click or Space does to the value, the mark's
// drawing in the box, sizing to the title and the class records.
#include "UBitmap.h"
#include "UKeyCode.h"
#include "UCheckBox.h"
#include "UController.h"
#include "SchemeElementLog.h"
#include "UPhysicalDrawDevice.h"
#include "UScheme.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {
using CheckBoxTest = WindowTest;

struct ToggleCase {
  const char* name;
  int32 minimum, maximum, start;
  bool radio;
  int32 after;
};

class CheckBoxToggleTest : public CheckBoxTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(CheckBoxToggleTest, SwitchesBetweenMinimumAndMaximum) {
  const ToggleCase& k = GetParam();
  UIntValue* value = new UIntValue(k.minimum, k.maximum);
  value->setValue(k.start);
  UCheckBoxBase* box =
      k.radio
          ? static_cast<UCheckBoxBase*>(new UCustomRadioButton(URect(0, 0, 100, 20), value, "r"))
          : new UCustomCheckBox(URect(0, 0, 100, 20), value, "c");
  box->toggle();
  EXPECT_EQ(value->getValue(), k.after);
  box->dropReference();
  value->dropReference();
}

// A value not at its minimum goes to the minimum; a radio box that is on stays on.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBoxToggleTest,
    ::testing::Values(ToggleCase{"OffToOn", 0, 1, 0, false, 1},
                      ToggleCase{"OnToOff", 0, 1, 1, false, 0},
                      ToggleCase{"MiddleGoesToTheMinimum", 0, 100, 50, false, 0},
                      ToggleCase{"MinimumGoesToTheMaximum", 0, 100, 0, false, 100},
                      ToggleCase{"RadioSwitchesOn", 0, 1, 0, true, 1},
                      ToggleCase{"RadioStaysOn", 0, 1, 1, true, 1}),
    [](const ::testing::TestParamInfo<ToggleCase>& p) { return std::string(p.param.name); });

TEST_F(CheckBoxTest, SpaceIsLeftToADocumentWindow) {
  auto* box = new UCheckBox(URect(10, 10, 100, 30), nullptr, "Loop");
  window->addView(box);
  EXPECT_FALSE(box->onKeyDown(UView::makeKey(UKeyCode::kKeySpace)));
  EXPECT_EQ(box->getControlValue(), 0);
  EXPECT_FALSE(box->onKeyDown(UView::makeKey(4))) << "only Space is a check box's key";
  box->setControlEnabled(false);
  EXPECT_TRUE(box->onKeyDown(UView::makeKey(UKeyCode::kKeySpace))) << "swallowed";
}

TEST_F(CheckBoxTest, ADisabledValueTakesTheClickWithoutChange) {
  auto* box = new UCheckBox(URect(10, 10, 100, 30), nullptr, "Loop");
  window->addView(box);
  box->setControlEnabled(false);
  EXPECT_TRUE(box->onMouseDown(UPoint(3, 3)));
  EXPECT_EQ(box->getControlValue(), 0);
}

TEST_F(CheckBoxTest, SizesToTheTitle) {
  UCheckBox titled(URect(10, 10, 200, 30), nullptr, "Loop");
  // The framework's box is 13 wide; the Mac's theme check box is the theme's width (14).
  const int32 mark = kWindowsDevice ? 13 : 14;
  EXPECT_EQ(titled.getMarkWidth(), mark);
  const int32 title = UFont::getStringWidth(UScheme::getCurrent()->getFont(1), "Loop");
  EXPECT_EQ(titled.getFrame(), URect(10, 10, 10 + mark + 10 + title, 30));
  UCheckBox untitled(URect(10, 10, 200, 30), nullptr, "");
  EXPECT_EQ(untitled.getFrame().getWidth(), mark + 1);
  UCheckBoxBase base(URect(0, 0, 50, 20), nullptr, "");
  base.sizeToFit(0, 0);
  EXPECT_EQ(base.getFrame().getWidth(), 1) << "no mark, no title";
}

TEST_F(CheckBoxTest, ClassRecords) {
  UCrossBox cross(URect(0, 0, 50, 20), nullptr, "x");
  EXPECT_STREQ(cross.getClassName(), "UCheckBoxBase");
  CmObject* copy = cross.clone();
  EXPECT_STREQ(copy->getClassName(), "UCheckBoxBase");
  EXPECT_EQ(static_cast<UCheckBoxBase*>(copy)->getMarkWidth(), 0) << "a plain base, no mark";
  copy->dropReference();
  UCheckBox box(URect(0, 0, 50, 20), nullptr, "x");
  EXPECT_TRUE(box.isTypeOf("UCustomCheckBox"));
  EXPECT_TRUE(box.isTypeOf("UCheckBoxBase"));
  EXPECT_TRUE(box.isTypeOf("UControl"));
  EXPECT_TRUE(box.wantsFocus());
}

// Pixels of the mark's pen inside the box (inset by 3) of a 13-pixel-high check box.
int32 markPixels(TestCanvas& canvas, int32 left, int32 top, uint32 fill) {
  int32 n = 0;
  for (int32 y = top + 3; y < top + 10; ++y)
    for (int32 x = left + 3; x < left + 10; ++x)
      if (canvas.pixel(x, y) != fill) ++n;
  return n;
}

struct MarkCase {
  const char* name;
  int32 kind; // 0 check, 1 cross, 2 radio
  bool on;
};

class CheckBoxMarkTest : public CheckBoxTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(CheckBoxMarkTest, DrawsTheMarkOnlyWhenOn) {
  const MarkCase& k = GetParam();
  UIntValue* value = new UIntValue(0, 1);
  value->setValue(k.on ? 1 : 0);
  UIntValue* off = new UIntValue(0, 1);
  auto make = [&k](const URect& frame, UValue* v) {
    return k.kind == 0   ? static_cast<UCheckBoxBase*>(new UCustomCheckBox(frame, v, ""))
           : k.kind == 1 ? static_cast<UCheckBoxBase*>(new UCrossBox(frame, v, ""))
                         : new UCustomRadioButton(frame, v, "");
  };
  // 13 high: the box at the view's top. A box that is off beside it shows the empty field.
  window->addView(make(URect(20, 20, 120, 33), value));
  window->addView(make(URect(150, 20, 250, 33), off));
  window->paint();
  closeWindow();
  canvas->finish();
  const uint32 field = canvas->pixel(156, 26);
  EXPECT_EQ(markPixels(*canvas, 150, 20, field), 0) << "an empty field is even";
  const int32 n = markPixels(*canvas, 20, 20, field);
  if (k.on)
    EXPECT_GT(n, 4);
  else
    EXPECT_EQ(n, 0);
  off->dropReference();
  value->dropReference();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBoxMarkTest,
    ::testing::Values(MarkCase{"CheckOff", 0, false}, MarkCase{"CheckOn", 0, true},
                      MarkCase{"CrossOff", 1, false}, MarkCase{"CrossOn", 1, true},
                      MarkCase{"RadioOn", 2, true}),
    [](const ::testing::TestParamInfo<MarkCase>& p) { return std::string(p.param.name); });

TEST_F(CheckBoxTest, TheCheckMarkFollowsItsStrokes) {
  // Box (0, 0, 13, 13) inset by 3: l 3, t 3, r 10, b 10; x 5, q 7, y 5: the strokes meet
  // the bottom of the tick at (5, 7), (5, 8), (5, 9).
  UIntValue* value = new UIntValue(0, 1);
  value->setValue(1);
  auto* box = new UCustomCheckBox(URect(0, 0, 100, 13), value, "");
  window->addView(box);
  window->paint();
  const uint32 mark = UScheme::getCurrent()->getPen(13).getColor().getRGB() & 0xFFFFFF;
  closeWindow();
  canvas->finish();
  EXPECT_EQ(canvas->pixel(5, 8), mark);
  EXPECT_EQ(canvas->pixel(4, 7), mark) << "the stroke towards (3, 6)";
  value->dropReference();
}
// A check box or cross box whose pressed look the test sets.
template <class Box>
struct PressableBox : Box {
  using Box::Box;
  void press(bool on) { this->setFlag(UView::kActiveLook, on); }
};

// The box is the scheme's data field (element 7), its sunken panel (element 8) while
// pressed or disabled, centred in the view's height.
TEST_F(CheckBoxTest, TheSchemeDrawsTheBox) {
  auto* scheme = new SchemeElementLog(*UScheme::getCurrent());
  UScheme* saved = UScheme::switchCurrent(scheme);
  struct Case {
    const char* name;
    bool cross, enabled, pressed;
    int32 kind;
  };
  const Case cases[] = {{"check", false, true, false, 7},
                        {"check, pressed", false, true, true, 8},
                        {"check, disabled", false, false, false, 8},
                        {"cross", true, true, false, 7},
                        {"cross, pressed", true, true, true, 8},
                        {"cross, disabled", true, false, false, 8}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 1);
    v->setValue(1);
    v->setEnabled(k.enabled);
    const URect frame(0, 0, 100, 21); // the box at t = (21 - 13) / 2 = 4
    UCheckBoxBase* box;
    if (k.cross) {
      auto* b = new PressableBox<UCrossBox>(frame, v, "");
      b->press(k.pressed);
      box = b;
    } else {
      auto* b = new PressableBox<UCustomCheckBox>(frame, v, "");
      b->press(k.pressed);
      box = b;
    }
    scheme->drawn.clear();
    box->drawSubviews(box->getSizeRect());
    ASSERT_EQ(scheme->drawn.size(), 1u);
    EXPECT_EQ(scheme->drawn[0].kind, k.kind);
    EXPECT_EQ(scheme->drawn[0].r, URect(0, 4, 13, 17)) << rectText(scheme->drawn[0].r);
    box->dropReference();
    v->dropReference();
  }
  UScheme::restoreCurrent(saved);
  scheme->dropReference();
}

// The cross is the scheme's, in its colour 13, across the box inset by 3.
TEST_F(CheckBoxTest, TheCrossIsTheSchemesCross) {
  UIntValue* value = new UIntValue(0, 1);
  value->setValue(1);
  window->addView(new UCrossBox(URect(20, 20, 120, 33), value, ""));
  window->paint();
  closeWindow();
  canvas->finish();
  UScheme* scheme = UScheme::getCurrent();
  TestCanvas reference(kWindowSize, kWindowSize, "cross");
  scheme->drawElement(reference.device(), URect(20, 20, 33, 33), 7, nullptr);
  UScheme::drawCross(reference.device(), URect(23, 23, 30, 30), scheme->getColor(13));
  reference.finish();
  const uint32 mark = scheme->getColor(13).getRGB() & 0xFFFFFF;
  int32 marked = 0;
  for (int32 y = 23; y < 30; ++y)
    for (int32 x = 23; x < 30; ++x) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(canvas->pixel(x, y) == mark, reference.pixel(x, y) == mark);
      marked += reference.pixel(x, y) == mark ? 1 : 0;
    }
  EXPECT_GT(marked, 4);
  value->dropReference();
}

// The radio mark's filled circles are outlined with the scheme's pen 8, the dot too; the
// device's switch is off again afterwards.
TEST_F(CheckBoxTest, TheRadioDotIsOutlinedWithTheFramePen) {
  UIntValue* value = new UIntValue(0, 1);
  value->setValue(1);
  window->addView(new UCustomRadioButton(URect(20, 20, 120, 33), value, ""));
  window->paint();
  EXPECT_FALSE(UPhysicalDrawDevice::fillEllipseUsesPen);
  closeWindow();
  canvas->finish();
  UScheme* scheme = UScheme::getCurrent();
  // The dot is the box (20, 20, 33, 33) inset by 4: its top edge in the middle is the
  // outline, its centre the fill.
  const uint32 dot = scheme->getBrush(13).getColor().getRGB() & 0xFFFFFF;
  EXPECT_EQ(canvas->pixel(26, 26), dot);
  EXPECT_EQ(canvas->pixel(26, 24), scheme->getPen(8).getColor().getRGB() & 0xFFFFFF);
  value->dropReference();
}
} // namespace

namespace {
// A bitmap of six 16-pixel frames, each filled with its own colour.
const uint32 kFrameColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF};
UBitmap* sixFrames() {
  UBitmap* b = new UBitmap(16, 96);
  for (int32 i = 0; i < 6; ++i) {
    UBitmap band(16, 16);
    band.fill(UColor(static_cast<int32>(kFrameColours[i])));
    b->copyFrom(band, band.getBounds(), URect(0, 16 * i, 16, 16 * i + 16));
  }
  return b;
}

TEST_F(CheckBoxTest, ABitmapCheckBoxShowsTheFrameOfItsState) {
  struct Case {
    const char* name;
    bool on, enabled;
    int32 frame;
  };
  // Frames of 96 / 6 = 16 rows: a disabled, checked box shows rows 80 to 95 (frame 5).
  const Case cases[] = {{"off", false, true, 0},
                        {"on", true, true, 3},
                        {"off, disabled", false, false, 2},
                        {"on, disabled", true, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* bitmap = sixFrames();
    TestCanvas local(60, 30, "bitmap box");
    UWindow* w = newShownWindow(local, 60, 30);
    UIntValue* v = new UIntValue(0, 1);
    v->setValue(c.on ? 1 : 0);
    v->setEnabled(c.enabled);
    auto* box = new UBitmapCheckBox(URect(0, 0, 50, 20), v, "", bitmap);
    w->addView(box);
    EXPECT_EQ(box->frameHeight(), 16);
    EXPECT_EQ(box->getMarkWidth(), 16);
    EXPECT_EQ(box->frameIndex(), c.frame);
    w->paint();
    w->setDrawDevice(nullptr);
    w->dropReference();
    local.finish();
    // The frame lies at (0, 2) to (16, 18): t = (20 - 16) / 2.
    EXPECT_EQ(local.pixel(0, 2), kFrameColours[c.frame]);
    EXPECT_EQ(local.pixel(15, 17), kFrameColours[c.frame]);
    EXPECT_NE(local.pixel(8, 1), kFrameColours[c.frame]);
    EXPECT_NE(local.pixel(8, 18), kFrameColours[c.frame]);
    v->dropReference();
    bitmap->dropReference();
  }
}

TEST_F(CheckBoxTest, ABitmapRadioButtonIsARadioSizedToItsBitmap) {
  UBitmap* bitmap = sixFrames();
  UBitmapRadioButton radio(URect(0, 0, 200, 20), nullptr, "", bitmap);
  EXPECT_TRUE(radio.isRadio());
  EXPECT_EQ(radio.getFrame().getWidth(), 16 + 1) << "untitled: mark width + 1";
  EXPECT_STREQ(radio.getClassName(), "UCheckBoxBase");
  radio.toggle();
  EXPECT_EQ(radio.getControlValue(), 100);
  radio.toggle();
  EXPECT_EQ(radio.getControlValue(), 100) << "the user cannot switch it off";
  UBitmapCheckBox none(URect(0, 0, 50, 20), nullptr, "", nullptr);
  EXPECT_EQ(none.getMarkWidth(), 0) << "without a bitmap only the title";
  EXPECT_EQ(none.frameHeight(), 0);
  bitmap->dropReference();
}
} // namespace

// Check boxes on a test canvas: what a click or Space does to the value, the mark's
// drawing in the box, sizing to the title and the class records.
#include "UBitmap.h"
#include "UCheckBox.h"
#include "UController.h"
#include "UScheme.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#if !defined(_WIN32)
#include "HIToolbox/HITheme.h"
#endif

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
  EXPECT_FALSE(box->onKeyDown(UView::makeKey(UCheckBoxBase::kKeySpace)));
  EXPECT_EQ(box->getControlValue(), 0);
  EXPECT_FALSE(box->onKeyDown(UView::makeKey(4))) << "only Space is a check box's key";
  box->setControlEnabled(false);
  EXPECT_TRUE(box->onKeyDown(UView::makeKey(UCheckBoxBase::kKeySpace))) << "swallowed";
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
  const URect frame(20, 20, 120, 33); // 13 high: the box at the view's top
  UCheckBoxBase* box = k.kind == 0
                           ? static_cast<UCheckBoxBase*>(new UCustomCheckBox(frame, value, ""))
                       : k.kind == 1 ? static_cast<UCheckBoxBase*>(new UCrossBox(frame, value, ""))
                                     : new UCustomRadioButton(frame, value, "");
  window->addView(box);
  window->paint();
  const uint32 field = UScheme::getCurrent()->getBrush(12).getColor().getRGB() & 0xFFFFFF;
  closeWindow();
  canvas->finish();
  const int32 n = markPixels(*canvas, 20, 20, field);
  if (k.on)
    EXPECT_GT(n, 4);
  else
    EXPECT_EQ(n, 0);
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

#if !defined(_WIN32)
namespace {
// A check box or radio button whose pressed look the test sets.
template <class Box>
class Pressable : public Box {
public:
  Pressable(const URect& frame, UValue* value) : Box(frame, value, "") {}
  void press() { this->setFlag(UView::kActiveLook, true); }
};

struct ThemeBoxCase {
  const char* name;
  bool radio;
  int32 height; // of the view
  bool on, enabled, windowActive, pressed, focused;
  uint32 state, adornment;
  URect box;          // where the theme draws it, from the metrics and the view's height
  uint32 edge, inner; // the stand-in's frame and the colour at the box's centre
};

// The theme metrics are 14 by 16 for a check box and 15 for a radio button; the box is at
// x = 0 and top = (height - box height) / 2 toward zero.
const ThemeBoxCase kThemeBoxCases[] = {
    {"check box off, active", false, 20, false, true, true, false, false, 1, 0, URect(0, 2, 14, 18),
     0x404040, 0xFFFFFF},
    {"check box on: the mark", false, 20, true, true, true, false, false, 1, 0, URect(0, 2, 14, 18),
     0x404040, 0x202020},
    {"disabled in an active window is inactive", false, 20, true, false, true, false, false, 0, 0,
     URect(0, 2, 14, 18), 0xA0A0A0, 0x909090},
    {"enabled in an inactive window is inactive", false, 20, false, true, false, false, false, 0, 0,
     URect(0, 2, 14, 18), 0xA0A0A0, 0xF4F4F4},
    {"pressed in an active window", false, 20, false, true, true, true, false, 2, 0,
     URect(0, 2, 14, 18), 0x404040, 0xC8C8C8},
    {"a view lower than the box: the top rounds toward zero", false, 13, false, true, true, false,
     false, 1, 0, URect(0, -1, 14, 15), 0x404040, 0xFFFFFF},
    {"focused: the focus ring", false, 20, false, true, true, false, true, 1, 4,
     URect(0, 2, 14, 18), 0x404040, 0xFFFFFF},
    {"radio button on: 15 square", true, 20, true, true, true, false, false, 1, 0,
     URect(0, 2, 15, 17), 0x404040, 0x202020},
};

TEST_F(CheckBoxTest, MacBoxesAreThemeCheckBoxesAndRadioButtons) {
  for (const ThemeBoxCase& k : kThemeBoxCases) {
    SCOPED_TRACE(k.name);
    TestCanvas local(80, 40, "theme box");
    UWindow* w = newShownWindow(local, 80, 40);
    UIntValue* v = new UIntValue(0, 1);
    v->setValue(k.on ? 1 : 0);
    v->setEnabled(k.enabled);
    const URect frame(10, 10, 70, 10 + k.height);
    UCheckBoxBase* box = nullptr;
    if (k.radio) {
      auto* b = new Pressable<URadioButton>(frame, v);
      if (k.pressed) b->press();
      box = b;
    } else {
      auto* b = new Pressable<UCheckBox>(frame, v);
      if (k.pressed) b->press();
      box = b;
    }
    w->addView(box);
    if (k.focused) UController::get().setFocusView(box);
    if (!k.windowActive) box->onActivate(false);
    EXPECT_EQ(box->isWindowActive(), k.windowActive);
    w->paint();
    QxmThemeElement drawn{};
    ASSERT_TRUE(QxmLastThemeElement(&drawn));
    UController::get().setFocusView(nullptr);
    w->setDrawDevice(nullptr);
    w->dropReference();
    local.finish();
    EXPECT_EQ(drawn.call, kCallMarkButton);
    EXPECT_EQ(drawn.kind, k.radio ? 2u : 1u);
    EXPECT_EQ(drawn.state, k.state);
    EXPECT_EQ(drawn.value, k.on ? 1u : 0u);
    EXPECT_EQ(drawn.adornment, k.adornment);
    // On the window: the view at (10, 10).
    const URect b(k.box.left + 10, k.box.top + 10, k.box.right + 10, k.box.bottom + 10);
    EXPECT_EQ(drawn.rect.origin.x, b.left);
    EXPECT_EQ(drawn.rect.origin.y, b.top);
    EXPECT_EQ(drawn.rect.size.width, b.getWidth());
    EXPECT_EQ(drawn.rect.size.height, b.getHeight());
    EXPECT_EQ(local.pixel(b.left, b.top + 3), k.edge);
    // The right column, down to the view's bottom (the view clips the box).
    EXPECT_EQ(local.pixel(b.right - 1, std::min(b.bottom, frame.bottom) - 1), k.edge);
    EXPECT_EQ(local.pixel(b.left + b.getWidth() / 2, b.top + b.getHeight() / 2), k.inner);
    // The focus ring a pixel above the box (the view clips it at the left).
    EXPECT_EQ(local.pixel(b.left + 3, b.top - 1) == 0x3060C0u, k.focused) << "the focus ring";
    v->dropReference();
  }
}
} // namespace
#endif

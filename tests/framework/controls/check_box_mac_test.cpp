// Mac check boxes and radio buttons on a test canvas: the theme button each one asks the
// theme to draw, for its value, state and focus.
#include "HIToolbox/HITheme.h"
#include "UCheckBox.h"
#include "UController.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {
using CheckBoxTest = WindowTest;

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
    // A check box is square: its frame (or the focus ring on it) down its left column and
    // its right column, down to the view's bottom (the view clips the box). A radio button
    // is round: its corners are not its frame.
    const uint32 ring = 0x3060C0u;
    if (k.radio) {
      EXPECT_NE(local.pixel(b.left, b.top), k.edge);
      EXPECT_NE(local.pixel(b.right - 1, b.bottom - 1), k.edge);
    } else {
      EXPECT_EQ(local.pixel(b.left, b.top + 3), k.focused ? ring : k.edge);
      EXPECT_EQ(local.pixel(b.right - 1, std::min(b.bottom, frame.bottom) - 1),
                k.focused ? ring : k.edge);
    }
    EXPECT_EQ(local.pixel(b.left + b.getWidth() / 2, b.top + b.getHeight() / 2), k.inner);
    // The focus ring lies whole within the box: nothing of it above.
    EXPECT_NE(local.pixel(b.left + 3, b.top - 1), ring) << "the focus ring";
    v->dropReference();
  }
}
} // namespace

// Native controls of the native build drawn only inside their parents: an edit field
// opened over a text field that its parent (or the parent's parent) covers in part draws
// its frame where the parent shows it and leaves the window's pixels alone elsewhere; a
// scroll bar partly outside its parent shows (and takes real clicks) only where the parent
// shows it, and is hidden once nothing of it is inside (pixels read back from the test
// display).
#include "HIToolbox/Controls.h"
#include "UDocWindow.h"
#include "UScrollBar.h"
#include "UScrollValue.h"
#include "UTextEdit.h"
#include "UTextEditCell.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// The stand-in's edit field frame.
constexpr uint32 kFieldFrame = 0x808080;
// The stand-in's scroll bar: its arrows (as long as the bar is thick) and its thumb.
constexpr uint32 kBarArrow = 0xC8C8C8;
constexpr uint32 kBarThumb = 0x808080;

class NativeControlClipTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(150, 150, 550, 400), UWindow::kResizable, "clipped fields");
  }
  void TearDown() override {
    if (window) window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  // Opens the field over the text field (by the focus) and checks the field's frame
  // pixels: drawn where the text field's parent shows, the window's own pixels elsewhere.
  void expectFieldOnlyInsideParent(UTextEdit* field, const std::string& shot) {
    UView* parent = field->getParent();
    ASSERT_NE(parent, nullptr);

    // Where the parent shows in the window.
    URect shown;
    ASSERT_TRUE(parent->getVisibleRect(shown));
    UPoint at;
    parent->getOffsetInWindow(at);
    shown.offset(at.h, at.v);

    // The window's pixels around the field before it opens (the field's place is known
    // once it opens: read a generous band).
    UPoint fieldAt;
    field->getOffsetInWindow(fieldAt);
    std::map<std::pair<int32, int32>, uint32> before;
    for (int32 y = fieldAt.v - 4; y < fieldAt.v + field->getHeight() + 4; ++y)
      for (int32 x = fieldAt.h - 4; x < fieldAt.h + field->getWidth() + 4; ++x)
        before[{x, y}] = windowtest::clientPixel(window, x, y);

    ASSERT_TRUE(UController::get().setFocusView(field));
    ASSERT_TRUE(runLoopUntil([&] { return field->getCell().isEditing(); }));
    Rect r{0, 0, 0, 0};
    GetControlBounds(static_cast<ControlRef>(field->getCell().getNativeEdit()), &r);
    ASSERT_GT(r.right - r.left, 4);
    // The field reaches beyond the parent: the case is what it says.
    EXPECT_TRUE(r.left < shown.left || r.top < shown.top || r.right > shown.right ||
                r.bottom > shown.bottom);

    int32 insideChecked = 0, outsideChecked = 0;
    auto onBorder = [&](int32 x, int32 y) {
      return (y == r.top || y == r.bottom - 1)
                 ? (x >= r.left && x < r.right)
                 : ((x == r.left || x == r.right - 1) && y >= r.top && y < r.bottom);
    };
    // The frame shows inside the parent (it is drawn at all) ...
    EXPECT_TRUE(runLoopUntil([&] {
      return windowtest::clientPixel(window, r.left, r.top + 2) == kFieldFrame ||
             !shown.pointInside(UPoint(r.left, r.top + 2));
    }));
    runLoopFor(100);
    for (int32 y = r.top; y < r.bottom; ++y)
      for (int32 x = r.left; x < r.right; ++x) {
        if (!onBorder(x, y)) continue;
        const uint32 p = windowtest::clientPixel(window, x, y);
        if (shown.pointInside(UPoint(x, y))) {
          ++insideChecked;
          EXPECT_EQ(p, kFieldFrame) << x << "," << y;
        } else if (before.count(std::make_pair(x, y))) {
          // ... and nowhere outside it.
          ++outsideChecked;
          const uint32 was = before[std::make_pair(x, y)];
          EXPECT_EQ(p, was) << x << "," << y;
        }
      }
    EXPECT_GT(insideChecked, 20);
    EXPECT_GT(outsideChecked, 10);
    windowtest::screenshot(window, shot);

    UController::get().clearFocus();
    runLoopFor(50);
  }
  UWindow* window = nullptr;
};

TEST_F(NativeControlClipTest, AFieldPartlyOutsideItsParentDrawsOnlyInside) {
  struct Case {
    const char* name;
    URect outer;  // in the window (the parent's parent)
    URect parent; // in the outer view
    URect field;  // the text field, in the parent
  };
  const Case cases[] = {
      {"past the parent's right edge", URect(20, 20, 380, 200), URect(10, 10, 130, 110),
       URect(40, 20, 200, 44)},
      {"past the parent's bottom edge", URect(20, 20, 380, 200), URect(10, 10, 250, 50),
       URect(20, 34, 200, 58)},
      {"past the outer view's edge", URect(20, 20, 150, 200), URect(10, 10, 300, 110),
       URect(40, 20, 200, 44)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* outer = new UView(c.outer, nullptr);
    auto* parent = new UView(c.parent, nullptr);
    auto* field = new UTextEdit(c.field, UTextEdit::kBorder, "text", nullptr, -1);
    parent->addView(field);
    outer->addView(parent);
    window->addView(outer);
    show();
    expectFieldOnlyInsideParent(field, std::string("clipped_field_") + std::to_string(&c - cases));
    window->removeView(outer);
    outer->dropReference();
    runLoopFor(50);
  }
}
TEST_F(NativeControlClipTest, AScrollBarPartlyOutsideItsParentShowsOnlyInside) {
  struct Case {
    const char* name;
    URect parent; // in the window
    URect bar;    // in the parent, 16 thick
    int32 orientation;
    URect away; // a frame wholly outside the parent
  };
  const Case cases[] = {
      {"past the parent's bottom edge", URect(20, 20, 220, 140), URect(100, 10, 116, 210),
       UScrollBar::kVertical, URect(100, 150, 116, 300)},
      {"past the parent's right edge", URect(20, 20, 220, 140), URect(60, 40, 300, 56),
       UScrollBar::kHorizontal, URect(230, 40, 400, 56)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* parent = new UView(c.parent, nullptr);
    window->addView(parent);
    show();
    URect shown;
    ASSERT_TRUE(parent->getVisibleRect(shown));
    UPoint at;
    parent->getOffsetInWindow(at);
    shown.offset(at.h, at.v);
    // The window's pixels around the bar's place before it is added (a generous band: the
    // bar may take the platform's thickness).
    URect band = c.bar;
    band.offset(at.h, at.v);
    band.inset(-4);
    std::map<std::pair<int32, int32>, uint32> before;
    for (int32 y = band.top; y < band.bottom; ++y)
      for (int32 x = band.left; x < band.right; ++x)
        before[{x, y}] = windowtest::clientPixel(window, x, y);

    auto* value = new UScrollValue;
    value->setMax(100);
    value->setVisibleSize(10);
    value->setLineStep(1);
    auto* bar = new UScrollBar(c.bar, c.orientation, value);
    parent->addView(bar);
    runLoopFor(150);
    auto native = static_cast<ControlRef>(bar->getNativeBar());
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(HIViewIsVisible(native));

    // Along the bar's edge line: its first arrow (as long as the bar is thick), then the
    // thumb (the value is 0), inside the parent.
    const bool vertical = c.orientation == UScrollBar::kVertical;
    UPoint barAt;
    bar->getOffsetInWindow(barAt);
    const URect place(barAt.h, barAt.v, barAt.h + bar->getWidth(), barAt.v + bar->getHeight());
    const int32 thick = vertical ? bar->getWidth() : bar->getHeight();
    ASSERT_GE(thick, 10);
    auto alongBar = [&](int32 i) {
      return vertical ? windowtest::clientPixel(window, place.left + 1, place.top + i)
                      : windowtest::clientPixel(window, place.left + i, place.top + 1);
    };
    for (int32 i = 0; i < thick; ++i) EXPECT_EQ(alongBar(i), kBarArrow) << i;
    EXPECT_EQ(alongBar(thick), kBarThumb);
    // Outside the parent the window's pixels are left alone.
    int32 outside = 0;
    for (const auto& [xy, was] : before) {
      if (shown.pointInside(UPoint(xy.first, xy.second))) continue;
      ++outside;
      EXPECT_EQ(windowtest::clientPixel(window, xy.first, xy.second), was)
          << xy.first << "," << xy.second;
    }
    EXPECT_GT(outside, thick * 40);
    windowtest::screenshot(window, std::string("clipped_bar_") + std::to_string(&c - cases));

    // The part that shows takes real clicks: its first arrow steps back one line.
    value->setValue(50);
    runLoopFor(50);
    UPoint arrow(vertical ? 8 : 4, vertical ? 4 : 8);
    bar->localToScreen(arrow);
    windowtest::click(arrow.h, arrow.v);
    EXPECT_TRUE(runLoopUntil([&] { return value->getValue() == 49; })) << value->getValue();
    // The part outside the parent takes none: a click on the bar's far arrow there changes
    // nothing.
    UPoint hiddenArrow(vertical ? 8 : bar->getWidth() - 4, vertical ? bar->getHeight() - 4 : 8);
    bar->localToScreen(hiddenArrow);
    windowtest::click(hiddenArrow.h, hiddenArrow.v);
    runLoopFor(300);
    EXPECT_EQ(value->getValue(), 49);

    // Wholly outside the parent the bar is hidden: it draws nothing and takes no clicks.
    bar->setFrame(c.away, true);
    runLoopFor(100);
    EXPECT_FALSE(HIViewIsVisible(native));

    window->removeView(parent);
    parent->dropReference();
    value->dropReference();
    runLoopFor(50);
  }
}
} // namespace

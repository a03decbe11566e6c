// Native controls of the native build drawn only inside their parents: an edit field
// opened over a text field that its parent (or the parent's parent) covers in part draws
// its frame where the parent shows it and leaves the window's pixels alone elsewhere
// (pixels read back from the test display).
#include "HIToolbox/Controls.h"
#include "UDocWindow.h"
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
} // namespace

// Windows: where the edit cell opens its native edit over its owner: inset by the owner's
// text inset when the owner is a text display (a text field or a value box, each by its own
// style), and over the whole owner otherwise.
#include "UDocWindow.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UValueBox.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class WinEditCellTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(120, 120, 480, 360), UWindow::kResizable, "cells");
  }
  void TearDown() override {
    window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(50);
  }
  UWindow* window = nullptr;
};

// A plain view that owns a cell.
class CellOwner : public UView {
public:
  explicit CellOwner(const URect& frame) : UView(frame, "owner") {}
  UTextEditCell cell;
  bool onMouseDown(const UPoint& where) override {
    presses.push_back(where);
    return true;
  }
  std::vector<UPoint> presses;
};

TEST_F(WinEditCellTest, TheEditIsInsetByItsOwnersTextInset) {
  struct Case {
    const char* name;
    int32 kind; // 0 text field, 1 value box, 2 plain view
    int32 style;
    int32 alignment;
    int32 inset;
  };
  const Case cases[] = {
      {"text field, left", 0, 0, 0x1, 3},
      {"text field, transparent", 0, UTextDisplay::kTransparent, 0x1, 0},
      {"value box, centred", 1, 0, 0, 1},
      {"value box, transparent", 1, UTextDisplay::kTransparent, 0x1, 0},
      {"plain view", 2, 0, 0x1, 0},
  };
  UStringValue* value = new UStringValue("12");
  show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const URect frame(20, 20, 180, 44);
    UView* owner = nullptr;
    UTextEditCell* cell = nullptr;
    if (c.kind == 0) {
      auto* field = new UTextEdit(frame, c.style | UTextDisplay::kSizeDisplay, value, nullptr, -1);
      owner = field;
      cell = &field->getCell();
    } else if (c.kind == 1) {
      auto* box = new UValueBox(frame, c.style, value, nullptr, -1);
      owner = box;
      cell = &box->getCell();
    } else {
      auto* plain = new CellOwner(frame);
      plain->cell.attach(plain, value);
      owner = plain;
      cell = &plain->cell;
    }
    window->addView(owner);
    cell->beginEdit(UScheme::getCurrent()->getFont(5), UScheme::getCurrent()->getBrush(12),
                    c.alignment);
    HWND edit = static_cast<HWND>(cell->getNativeEdit());
    ASSERT_NE(edit, nullptr);
    RECT r;
    GetWindowRect(edit, &r);
    POINT origin{r.left, r.top};
    ScreenToClient(static_cast<HWND>(window->getNativeHandle()), &origin);
    UPoint at;
    owner->getOffsetInWindow(at);
    EXPECT_EQ(origin.x, at.h + c.inset);
    EXPECT_EQ(r.right - r.left, owner->getWidth() - 2 * c.inset);
    cell->endEdit();
    window->removeView(owner);
    owner->dropReference();
  }
  value->dropReference();
}
// A press in the open edit records the buttons of the message and its place on the screen
// as the last mouse state, and is offered to the owner in the edit's coordinates.
TEST_F(WinEditCellTest, APressInTheEditRecordsTheMouseAndReachesTheOwner) {
  UStringValue* value = new UStringValue("12");
  show();
  auto* owner = new CellOwner(URect(20, 20, 180, 44));
  owner->cell.attach(owner, value);
  window->addView(owner);
  owner->cell.beginEdit(UScheme::getCurrent()->getFont(5), UScheme::getCurrent()->getBrush(12),
                        0x1);
  HWND edit = static_cast<HWND>(owner->cell.getNativeEdit());
  ASSERT_NE(edit, nullptr);
  IViewServices& services = IViewServices::get();
  services.setLastMouseButtons(0);
  services.setMousePosition(UPoint(-1, -1));
  SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(5, 6));
  EXPECT_EQ(services.getLastMouseButtons(),
            IViewServices::kLeftButton | IViewServices::kRightButton);
  POINT screen{5, 6};
  ClientToScreen(edit, &screen);
  UPoint last;
  services.getMousePosition(last);
  EXPECT_EQ(last, UPoint(screen.x, screen.y));
  ASSERT_EQ(owner->presses.size(), 1u);
  EXPECT_EQ(owner->presses.front(), UPoint(5, 6));
  owner->cell.endEdit();
  window->removeView(owner);
  owner->dropReference();
  value->dropReference();
}
} // namespace

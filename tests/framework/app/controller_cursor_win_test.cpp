// Windows: the controller's cursor with real pointer moves over a document window in the
// frame's client. Over client areas the controller's cursor shows (a view's cursor, else
// the arrow) and the wait cursor over all; borders and captions keep the system's own
// cursors. The cursor shown is read back and compared with the system's cursor handles.
#include "UController.h"
#include "UCursor.h"
#include "UCursorView.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
HCURSOR systemCursor(LPCSTR id) { return LoadCursorA(nullptr, id); }

class ControllerCursorWinTest : public ::testing::Test {
protected:
  virtual int32 mode() const { return UController::kModeMDI; }
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController& c = UController::get();
    c.exitPlatform();
    c.reset();
    ASSERT_TRUE(c.setMode(mode()));
    ASSERT_TRUE(c.initPlatform());
    cross = UCursor::createFromId(1);
    beam = UCursor::createFromId(4);
    ASSERT_NE(cross, nullptr);
    ASSERT_NE(beam, nullptr);
    window = new UDocWindow(URect(20, 20, 420, 300), UWindow::kResizable, "cursors");
    crossView = new UCursorView(URect(20, 20, 100, 100), cross, "cross");
    beamView = new UCursorView(URect(120, 20, 200, 100), beam, "beam");
    window->addView(crossView);
    window->addView(beamView);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    moveTo(inWindow(300, 200));
  }
  void TearDown() override {
    UController& c = UController::get();
    c.setWaitCursor(false);
    if (window) window->close();
    runLoopFor(30);
    c.exitPlatform();
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    c.clearQuit();
    c.reset();
    for (UCursor* k : {cross, beam})
      if (k) k->dropReference();
  }
  UPoint inWindow(int32 x, int32 y) {
    UPoint p(x, y);
    window->localToScreen(p);
    return p;
  }
  // Points on the native window's right border and in its caption, in screen coordinates.
  UPoint onRightBorder() {
    RECT r;
    GetWindowRect(static_cast<HWND>(window->getNativeHandle()), &r);
    return UPoint(r.right - 2, (r.top + r.bottom) / 2);
  }
  UPoint inCaption() {
    RECT r;
    GetWindowRect(static_cast<HWND>(window->getNativeHandle()), &r);
    return UPoint((r.left + r.right) / 2,
                  r.top + GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
  }
  void moveTo(const UPoint& p) {
    windowtest::moveMouse(p.h, p.v);
    runLoopFor(80);
  }
  bool shows(HCURSOR cursor) {
    return runLoopUntil([&] { return GetCursor() == cursor; }, 1500);
  }
  UWindow* window = nullptr;
  UCursor* cross = nullptr;
  UCursor* beam = nullptr;
  UView* crossView = nullptr;
  UView* beamView = nullptr;
};

struct Step {
  const char* name;
  int32 where; // 0 a window point, 1 the right border, 2 the caption
  UPoint local;
  LPCSTR shown;
};

TEST_F(ControllerCursorWinTest, ClientAreasShowTheControllersCursorBordersTheSystems) {
  const Step steps[] = {
      {"over the cross view", 0, UPoint(60, 60), IDC_CROSS},
      {"straight on to the I-beam view", 0, UPoint(160, 60), IDC_IBEAM},
      {"beside the views", 0, UPoint(300, 200), IDC_ARROW},
      {"on the right border", 1, UPoint(), IDC_SIZEWE},
      {"back over the cross view", 0, UPoint(60, 60), IDC_CROSS},
      {"in the caption", 2, UPoint(), IDC_ARROW},
      {"beside the views again", 0, UPoint(300, 200), IDC_ARROW},
      {"on to the border again", 1, UPoint(), IDC_SIZEWE},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    moveTo(s.where == 0 ? inWindow(s.local.h, s.local.v)
                        : (s.where == 1 ? onRightBorder() : inCaption()));
    EXPECT_TRUE(shows(systemCursor(s.shown)));
  }
}

// Only the system's WM_SETCURSOR puts the view's cursor back after something else changed
// it while the pointer stays in the view (the view took the cursor already).
TEST_F(ControllerCursorWinTest, APointerMoveInsideTheViewPutsItsCursorBack) {
  moveTo(inWindow(60, 60));
  ASSERT_TRUE(shows(systemCursor(IDC_CROSS)));
  SetCursor(systemCursor(IDC_IBEAM));
  moveTo(inWindow(64, 62));
  EXPECT_TRUE(shows(systemCursor(IDC_CROSS)));
  EXPECT_EQ(UController::get().getCursorView(), crossView);
}

TEST_F(ControllerCursorWinTest, TheWaitCursorShowsOverEveryClientAreaButNotOnBorders) {
  UController& c = UController::get();
  moveTo(inWindow(60, 60));
  ASSERT_TRUE(shows(systemCursor(IDC_CROSS)));
  c.setWaitCursor(true);
  EXPECT_EQ(GetCursor(), systemCursor(IDC_WAIT));
  const Step steps[] = {
      {"on the right border", 1, UPoint(), IDC_SIZEWE},
      {"into the I-beam view", 0, UPoint(160, 60), IDC_WAIT},
      {"on to the border again", 1, UPoint(), IDC_SIZEWE},
      {"beside the views", 0, UPoint(300, 200), IDC_WAIT},
      {"over the cross view", 0, UPoint(60, 60), IDC_WAIT},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    moveTo(s.where == 0 ? inWindow(s.local.h, s.local.v)
                        : (s.where == 1 ? onRightBorder() : inCaption()));
    EXPECT_TRUE(shows(systemCursor(s.shown)));
  }
  // The tracking stood still meanwhile: the cross view still owns the cursor, which shows
  // once the wait cursor is off.
  EXPECT_EQ(c.getCursorView(), crossView);
  c.setWaitCursor(false);
  EXPECT_EQ(GetCursor(), systemCursor(IDC_CROSS));
}
// With the frame hidden the document windows are top-level: their own procedure shows the
// controller's cursor.
class ControllerCursorTopLevelWinTest : public ControllerCursorWinTest {
protected:
  int32 mode() const override { return UController::kModeTopLevel; }
};

// Only the window's own WM_SETCURSOR handling puts the cursors back after something else
// changed them while the pointer stays put (top-level windows here get no sizing border
// of their own under the test display).
TEST_F(ControllerCursorTopLevelWinTest, TopLevelClientAreasShowTheControllersCursor) {
  struct Move {
    const char* name;
    UPoint local;
    bool wait;
    LPCSTR shown;
  };
  const Move moves[] = {
      {"inside the cross view", UPoint(60, 60), false, IDC_CROSS},
      {"beside the views", UPoint(300, 200), false, IDC_ARROW},
      {"beside the views, waiting", UPoint(304, 202), true, IDC_WAIT},
      {"inside the cross view, waiting", UPoint(60, 60), true, IDC_WAIT},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    UController::get().setWaitCursor(m.wait);
    moveTo(inWindow(m.local.h, m.local.v));
    ASSERT_TRUE(shows(systemCursor(m.shown)));
    SetCursor(systemCursor(IDC_SIZEALL));
    moveTo(inWindow(m.local.h + 3, m.local.v + 2));
    EXPECT_TRUE(shows(systemCursor(m.shown)));
  }
}
} // namespace

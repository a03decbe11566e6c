// The shared window procedure's rules, driven with the messages themselves: the opacity
// items of the system menu, the wheel's notch arithmetic, and a maximise request on a
// window without a maximise box.
#include "FMessage.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UWindowProc_win.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
class WindowProcTest : public ::testing::Test {
protected:
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "procedure");
    hwnd = static_cast<HWND>(window->getNativeHandle());
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    UController::get().clearFocus();
    window->close();
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  UWindow* window = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(WindowProcTest, OpacityItemsSetTenthsFromOneDownToATenth) {
  struct Case {
    WPARAM item;
    float opacity;
  };
  for (const Case& c : {Case{100, 1.0f}, Case{104, 0.6f}, Case{109, 0.1f}}) {
    EXPECT_EQ(UWindowProc(hwnd, WM_SYSCOMMAND, c.item, 0), 0) << c.item;
    EXPECT_FLOAT_EQ(window->getOpacity(), c.opacity) << c.item;
  }
  // Below 1 the window is layered; 1 takes the layered style away again.
  UWindowProc(hwnd, WM_SYSCOMMAND, 109, 0);
  EXPECT_NE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  UWindowProc(hwnd, WM_SYSCOMMAND, 100, 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

TEST_F(WindowProcTest, TheWheelCountsWholeNotchesTowardsZero) {
  struct Capture : UView {
    Capture() : UView(URect(0, 0, 50, 50), "capture") {}
    int32 handleMessage(FMessage& m) override {
      if (!m.isMessage("Wheel")) return 0;
      distance = static_cast<int32>(m.getInt("Distance"));
      return 1;
    }
    int32 distance = 99;
  };
  auto* capture = new Capture;
  window->addView(capture);
  UController::get().setCaptureView(capture);
  struct Case {
    int delta;
    int32 distance;
  };
  for (const Case& c : {Case{-119, 0}, Case{-240, -2}, Case{120, 1}, Case{359, 2}}) {
    const WPARAM wp = MAKEWPARAM(0, static_cast<WORD>(static_cast<int16>(c.delta)));
    EXPECT_TRUE(DispatchMouseWheel(hwnd, wp, MAKELPARAM(150, 150))) << c.delta;
    EXPECT_EQ(capture->distance, c.distance) << c.delta;
  }
  UController::get().setCaptureView(nullptr);
}

TEST_F(WindowProcTest, MaximisingWithoutAMaximiseBoxIsTurnedBack) {
  window->show();
  const LPARAM size = MAKELPARAM(window->getWidth(), window->getHeight());
  EXPECT_EQ(UWindowProc(hwnd, WM_SIZE, SIZE_MAXIMIZED, size), 0);
  EXPECT_FALSE(window->isMaximized());
}
} // namespace

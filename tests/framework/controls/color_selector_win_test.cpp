// The Windows colour dialog on the test display: it opens at (300, 300) the first time and
// where it was closed afterwards; OK takes the colour and tells the selector's dependents,
// Cancel changes nothing. A second thread finds the dialog, moves it and closes it.
#include "FDefaultPool.h"
#include "UColorSelector.h"
#include "UController.h"
#include "SystemDialog_win.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <windows.h>

namespace {
class Watcher : public CmObject {
public:
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

// Waits for the dialog, notes where it opened, moves it when asked and presses a button.
class DialogDriver {
public:
  DialogDriver(int32 button, bool move, POINT moveTo)
      : thread_([this, button, move, moveTo] { drive(button, move, moveTo); }) {}
  ~DialogDriver() { thread_.join(); }
  std::atomic<bool> seen{false};
  POINT opened = {};

private:
  void drive(int32 button, bool move, POINT moveTo) {
    for (int32 i = 0; i < 500; ++i) {
      const HWND dialog = controltest::shownSystemDialog();
      if (dialog) {
        Sleep(200);
        RECT r;
        GetWindowRect(dialog, &r);
        opened = {r.left, r.top};
        seen = true;
        if (move)
          SetWindowPos(dialog, nullptr, moveTo.x, moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Sleep(100);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return;
      }
      Sleep(20);
    }
  }
  std::thread thread_;
};

class ColorSelectorWinTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    FDefaultPool::get().reset();
  }
  void TearDown() override {
    FDefaultPool::get().reset();
    UController::get().reset();
  }
};

TEST_F(ColorSelectorWinTest, OpensWhereItWasLastClosed) {
  UColorSelector selector(UColor(0x336699), true);
  Watcher watcher;
  selector.addDependent(&watcher);
  bool chosen = true;
  POINT first = {}, second = {};
  {
    DialogDriver driver(IDCANCEL, true, POINT{420, 260});
    chosen = selector.run();
    first = driver.opened;
  }
  EXPECT_FALSE(chosen) << "cancelled";
  EXPECT_TRUE(watcher.messages.empty());
  EXPECT_EQ(selector.getColor().getRGB() & 0xFFFFFF, 0x336699);
  EXPECT_EQ(first.x, 300);
  EXPECT_EQ(first.y, 300);
  EXPECT_EQ(UColorSelector::getWindowLocation().h, 420) << "the place it was closed at";
  {
    DialogDriver driver(IDOK, false, POINT{});
    chosen = selector.run();
    second = driver.opened;
  }
  EXPECT_TRUE(chosen);
  EXPECT_EQ(second.x, 420);
  EXPECT_EQ(second.y, 260);
  EXPECT_EQ(watcher.messages, std::vector<int32>{1});
  EXPECT_EQ(selector.getColor().getRGB() & 0xFFFFFF, 0x336699) << "OK takes the shown colour";
  selector.removeDependent(&watcher);
}
} // namespace

// A window's controller that keeps a state of its own has it stored with the window's state
// for the window layouts and given back when the layout is loaded; a controller without one
// adds nothing, and a state that cannot be stored fails the window's store.
#include "FAttributes.h"
#include "IController.h"
#include "UController.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
class ZoomState : public IControllerState {
public:
  bool storeAttributes(FAttributes& a) override { return !failStore && a.setInt("Zoom", zoom); }
  bool loadAttributes(FAttributes& a) override {
    ++loads;
    return a.getInt("Zoom", zoom);
  }
  int32 zoom = 0;
  int loads = 0;
  bool failStore = false;
};

class StatefulController : public IController {
public:
  explicit StatefulController(bool keepsState) : keepsState_(keepsState) {}
  UValue* getValue(const char*) override { return nullptr; }
  IControllerState* getControllerState() override { return keepsState_ ? &state : nullptr; }
  ZoomState state;

private:
  bool keepsState_;
};

class WindowControllerStateTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    for (UWindow* w : windows) {
      w->setController(nullptr);
      w->close();
    }
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  UWindow* make(IController* controller) {
    auto* w = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "state");
    w->setController(controller);
    windows.push_back(w);
    return w;
  }
  // The controllers outlive the windows, which are closed in TearDown.
  StatefulController first{true}, second{true}, plain{false};
  std::vector<UWindow*> windows;
};

TEST_F(WindowControllerStateTest, TheControllersStateGoesWithTheWindows) {
  first.state.zoom = 7;
  FAttributes stored;
  ASSERT_TRUE(make(&first)->storeAttributes(stored));
  int32 zoom = 0;
  ASSERT_TRUE(stored.getInt("Zoom", zoom));
  EXPECT_EQ(zoom, 7);
  // The window's own state is still there beside it.
  CmObject* position = stored.getObject("Position", "UPoint");
  EXPECT_NE(position, nullptr);
  if (position) position->dropReference();

  ASSERT_TRUE(make(&second)->loadAttributes(stored));
  EXPECT_EQ(second.state.loads, 1);
  EXPECT_EQ(second.state.zoom, 7);
}

TEST_F(WindowControllerStateTest, AControllerWithoutAStateAddsNothing) {
  FAttributes stored;
  ASSERT_TRUE(make(&plain)->storeAttributes(stored));
  int32 zoom = 0;
  EXPECT_FALSE(stored.getInt("Zoom", zoom));
  // Nor does a window without a controller.
  FAttributes alone;
  ASSERT_TRUE(make(nullptr)->storeAttributes(alone));
  EXPECT_FALSE(alone.getInt("Zoom", zoom));
}

TEST_F(WindowControllerStateTest, AStateThatCannotBeStoredFailsTheStore) {
  first.state.failStore = true;
  FAttributes stored;
  EXPECT_FALSE(make(&first)->storeAttributes(stored));
}
} // namespace

// A fixture for a control on the test display: the controller set up for windows, a 0..1
// integer value whose command counts its change notifications, and the test's window,
// closed at the end.
#pragma once
#include "UController.h"
#include "UValue.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace controltest {
// Counts the change notifications of the values it is the command of.
class ChangeCounter : public CmObject {
public:
  void update(CmObject*, int32 message) override {
    if (message == UValue::kChanged) ++told;
  }
  int32 told = 0;
};

class ControlWindowTest : public ::testing::Test {
protected:
  // The message the value's command is told with.
  explicit ControlWindowTest(int32 commandMessage) : commandMessage_(commandMessage) {}
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    value = new UIntValue(0, 1);
    value->setCommand(&command, commandMessage_, false);
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    windowtest::runLoopFor(30);
    UController::get().reset();
    value->setCommand(nullptr, 0, false);
    value->dropReference();
  }

  ChangeCounter command;
  UIntValue* value = nullptr;
  UWindow* window = nullptr;

private:
  int32 commandMessage_;
};
} // namespace controltest

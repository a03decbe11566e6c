// The window mover's tests on the test display: a controller with its platform, the mover
// set for the test, and every window closed afterwards.
#pragma once
#include "UController.h"
#include "UDesktop.h"
#include "UWindowMover.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

class MoverDisplayTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    IWindowMover::set(&mover);
  }
  void TearDown() override {
    IWindowMover::set(nullptr);
    const std::vector<UWindow*> open = UDesktop::get().getWindows();
    for (UWindow* w : open) w->close();
    UController::get().exitPlatform();
    UController::get().reset();
  }
  UWindowMover mover;
};

// The fixture of the progress dialog tests: a display and a fresh controller for each test,
// and no progress steps or windows left behind after it.
#pragma once
#include "UController.h"
#include "UProgressEvents.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace progresstest {
class ProgressFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    setProgressSteps(nullptr, nullptr);
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
};
} // namespace progresstest

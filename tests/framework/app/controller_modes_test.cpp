// The controller's window mode: which modes it takes, that a running platform keeps its
// mode, and that only mode 0 (on Windows, where the frame has a multiple-document client)
// takes a background colour for the client.
#include "ControllerPlatform.h"
#include "UColor.h"
#include "UController.h"
#include <gtest/gtest.h>

namespace {
// Sets modes and the client's colour on a controller whose platform is not started, and checks
// through the getters what was taken and what was refused. The tests share the one object behind
// UController::get(), so the fixture resets it before and after each of them. The tables hold the
// expected answer per mode.
class ControllerModesTest : public ::testing::Test {
protected:
  void SetUp() override { UController::get().reset(); }
  void TearDown() override { UController::get().reset(); }
};

TEST_F(ControllerModesTest, ANewControllerRunsTopLevelWindows) {
  EXPECT_EQ(UController::get().getMode(), 1);
  EXPECT_FALSE(UController::get().isMDIMode());
  EXPECT_FALSE(UController::get().getShowFrameLater());
}

struct ModeCase {
  const char* name;
  int32 mode;
  bool taken;
};

TEST_F(ControllerModesTest, OnlyModes013AreTaken) {
  const ModeCase cases[] = {
      {"multiple-document frame", 0, true},
      {"top-level windows", 1, true},
      {"unused mode 2", 2, false},
      {"embedded", 3, true},
      {"negative", -1, false},
      {"beyond", 4, false},
  };
  UController& c = UController::get();
  for (const ModeCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts each case from mode 1, so a refused value must leave 1 behind: setMode(2) returns
    // false and getMode still answers 1.
    ASSERT_TRUE(c.setMode(1));
    EXPECT_EQ(c.setMode(k.mode), k.taken);
    EXPECT_EQ(c.getMode(), k.taken ? k.mode : 1);
    EXPECT_EQ(c.isMDIMode(), k.taken && k.mode == 0);
  }
}

TEST_F(ControllerModesTest, AResetOfAStoppedPlatformGoesBackToMode1) {
  UController& c = UController::get();
  // Mode 3 and the flag below both differ from the defaults, so the reset has something to undo.
  ASSERT_TRUE(c.setMode(3));
  c.setShowFrameLater(true);
  c.reset();
  EXPECT_EQ(c.getMode(), 1);
  EXPECT_FALSE(c.getShowFrameLater());
}

struct BackgroundCase {
  const char* name;
  int32 mode;
  bool taken;
};

TEST_F(ControllerModesTest, TheClientColourIsTakenOnlyWithAMultipleDocumentClient) {
  // Makes the expectation for mode 0 depend on the platform; the other modes refuse the colour
  // everywhere.
  const bool hasClient = apptest::controllerHasDocumentClient();
  const BackgroundCase cases[] = {
      {"multiple-document frame", 0, hasClient},
      {"top-level windows", 1, false},
      {"embedded", 3, false},
  };
  UController& c = UController::get();
  for (const BackgroundCase& k : cases) {
    SCOPED_TRACE(k.name);
    c.reset();
    ASSERT_TRUE(c.setMode(k.mode));
    EXPECT_EQ(c.setMDIBackground(UColor(0x123456)), k.taken);
    EXPECT_EQ(c.isMDIBackgroundSet(), k.taken);
    // The window system's colour reference: 0x00BBGGRR.
    if (k.taken) {
      // Red 0x12 moves to the lowest byte and blue 0x56 to the third, so 0x123456 reads
      // 0x00563412.
      EXPECT_EQ(c.getMDIBackgroundRef(), 0x00563412u);
    }
    c.resetMDIBackground();
    EXPECT_FALSE(c.isMDIBackgroundSet());
  }
  if (!hasClient) {
    EXPECT_EQ(c.getMDIClientWindow(), nullptr);
  }
}
} // namespace

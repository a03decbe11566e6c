// The controller's names, its version code and its platform interface, in both builds.
#include "FNPath.h"
#include "FString.h"
#include "IPlatform.h"
#include "UController.h"
#include <gtest/gtest.h>

namespace {
// The three inputs stand in the order osVersionCode takes them, followed by the code it must
// answer.
struct VersionCase {
  int32 platform, major, minor, code;
};

TEST(ControllerVersionTest, EachSystemVersionHasItsCode) {
  const VersionCase cases[] = {
      {1, 4, 0, 0},  {1, 4, 10, 3}, {1, 4, 90, 4}, {1, 4, 5, 8}, {2, 3, 51, 1}, {2, 4, 0, 2},
      {2, 5, 0, 5},  {2, 5, 1, 6},  {2, 5, 2, 8},  {2, 6, 0, 7}, {2, 6, 1, 8},  {2, 6, 3, 8},
      {2, 10, 0, 8}, {2, 2, 0, 8},  {0, 3, 1, 8},  {3, 5, 1, 8},
  };
  for (const VersionCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.platform << " " << k.major << "." << k.minor);
    EXPECT_EQ(UController::osVersionCode(k.platform, k.major, k.minor), k.code);
  }
  // The system running the test is not known in advance, so only the range of the codes is
  // checked.
  const int32 running = UController::getOSVersion();
  EXPECT_GE(running, 0);
  EXPECT_LE(running, 8);
}

TEST(ControllerNamesTest, TheUserAndTheComputerHaveNames) {
  // Both strings start with a marker text, so a call that answers true without writing the user
  // name is noticed.
  FString user("unchanged"), computer("unchanged");
  ASSERT_TRUE(UController::getUserName(user));
  ASSERT_TRUE(UController::getComputerName(computer));
  EXPECT_FALSE(user.isEmpty());
  EXPECT_FALSE(computer.isEmpty());
  EXPECT_STRNE(user.text(), "unchanged");
  EXPECT_LT(user.length(), 256);
  EXPECT_LT(computer.length(), 256);
}

TEST(ControllerNamesTest, AShellFolderWithoutANameIsNone) {
  EXPECT_EQ(UController::getShellFolder(nullptr), nullptr);
  EXPECT_EQ(UController::getShellFolder(""), nullptr);
  EXPECT_EQ(UController::getShellFolder("QxmNoSuchShellFolder"), nullptr);
}

TEST(ControllerPlatformTest, BothIdsGiveTheOneUncountedTable) {
  UController& c = UController::get();
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(c.queryInterface(IID_IPlatform.data(), &first), kResultOk);
  ASSERT_EQ(c.queryInterface(IID_IPlatform2.data(), &second), kResultOk);
  EXPECT_EQ(first, second);
  auto* platform = static_cast<IPlatform2*>(second);
  EXPECT_EQ(platform, c.getPlatformInterface());
  // Both calls answer 1 whatever came before, so the pointers from the queries need no matching
  // release.
  EXPECT_EQ(platform->addRef(), 1);
  EXPECT_EQ(platform->release(), 1);
  void* again = nullptr;
  EXPECT_EQ(platform->queryInterface(IID_IPlatform.data(), &again), kResultOk);
  EXPECT_EQ(again, second);
  EXPECT_TRUE(platform->isMainThread());
  EXPECT_FALSE(platform->isQuitRequested());
}
} // namespace

// What the start-up's initializers hook into the defaults: the file system's default
// folder is read from and stored under "Global Default" of "Default Paths".
#include "TempFolder.h"
#include "FDefaultPool.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <gtest/gtest.h>
#include <string>

namespace {
TEST(StartupHooks, TheFileSystemsDefaultFolderFollowsTheDefaults) {
  testsupport::TempFolder temp("startup_hooks");
  FDefaultPool& pool = FDefaultPool::get();
  pool.reset();
  pool.setFolder(temp.text().c_str());
  FNPath* folder = FNFileSystem::global().getDefaultFolder();
  ASSERT_NE(folder, nullptr);
  struct Restore {
    FNPath* folder;
    ~Restore() {
      *folder = FNPath(FPath::kFile);
      FDefaultPool::get().reset();
    }
  } restore{folder};

  // The load hooks give the folder the stored text.
  const std::string stored = temp.folderText() + "stored/";
  FDefaults* group = pool.findDefaults("Default Paths", 0, true);
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->setString("Global Default", stored.c_str()));
  ASSERT_TRUE(pool.finishLoad());
  FNPath expected(stored.c_str(), FPath::kFile);
  FString want, got;
  ASSERT_TRUE(expected.getFullPath(want));
  ASSERT_TRUE(folder->getFullPath(got));
  EXPECT_STREQ(got.text(), want.text());

  // The save hooks store the folder it holds then.
  folder->setNativePath((temp.folderText() + "chosen/").c_str());
  FString chosen;
  ASSERT_TRUE(folder->getFullPath(chosen));
  ASSERT_TRUE(pool.save(true));
  group = pool.findDefaults("Default Paths", 0, false);
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->getString("Global Default"), chosen.text());
}
} // namespace

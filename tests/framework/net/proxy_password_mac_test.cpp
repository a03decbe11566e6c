#include "FDefaultPool.h"
#include "FUrlHttpHandler.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// The Mac form keeps the proxy password in a file only the user can read, as the keychain
// would; the defaults hold a marker.
TEST(ProxyPassword, LiesInAFileOnlyTheUserCanRead) {
  testsupport::TempFolder folder("proxy");
  FDefaultPool::get().reset();
  FDefaultPool::get().setFolder(folder.text().c_str());
  ASSERT_TRUE(FUrlHttpHandler::storeProxyPassword("s3cret"));
  const std::string file = folder.file("Proxy Password");
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 6);
  FDefaults* group = FDefaultPool::get().findDefaults("HttpHandlerDefaults", 0, false);
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->getString("Proxy Passwd"), "keychain");
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), "s3cret");
  // A file that others may read is not trusted with the secret any more.
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), "");
  ASSERT_TRUE(FUrlHttpHandler::storeProxyPassword(""));
  EXPECT_NE(stat(file.c_str(), &info), 0);
  FDefaultPool::get().reset();
}
} // namespace

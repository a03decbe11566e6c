#include "FDefaultPool.h"
#include "FUrlHttpHandler.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// The Windows builds keep the proxy password as a CryptProtectData blob of the user's.
TEST(ProxyPassword, IsAProtectedBlob) {
  testsupport::TempFolder folder("proxy");
  FDefaultPool::get().reset();
  FDefaultPool::get().setFolder(folder.text().c_str());
  ASSERT_TRUE(FUrlHttpHandler::storeProxyPassword("s3cret"));
  FDefaults* group = FDefaultPool::get().findDefaults("HttpHandlerDefaults", 0, false);
  ASSERT_NE(group, nullptr);
  const std::string stored = group->getString("Proxy Passwd");
  EXPECT_EQ(stored.rfind("dpapi:", 0), 0u);
  EXPECT_GT(stored.size(), 20u);
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), "s3cret");
  // A damaged blob gives no password.
  group->setString("Proxy Passwd", (stored.substr(0, stored.size() - 8) + "AAAAAAAA").c_str());
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), "");
  // A password in the clear (from an older defaults file) is not used.
  group->setString("Proxy Passwd", "s3cret");
  EXPECT_STREQ(FUrlHttpHandler::loadProxyPassword().text(), "");
  FDefaultPool::get().reset();
}
} // namespace

#include "FPath.h"
#include "FRegistry.h"
#include "GHTMLBrowser.h"
#include "ShellServicesTestSupport.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// The browser command of the registry (of this build's own Wine prefix) is started with the
// address as one argument of its command line.
TEST(WinBrowser, StartsTheRegisteredCommandWithTheAddress) {
  testsupport::TempFolder folder("browser");
  const std::string record = folder.file("record");
  shelltest::setEnvironment("QXM_RECORD_ARGUMENTS", record.c_str());
  FRegistry registry;
  const FPath key("Software\\Classes\\HtmlDefBrowser\\shell\\open\\command\\", FPath::kFolder);
  const std::string command = "\"" + shelltest::recorderPath() + "\"";
  ASSERT_TRUE(registry.writeString(FRegistry::kLocalMachine, key, (command + " %1").c_str()));
  {
    GHTMLBrowser browser(0);
    EXPECT_STREQ(browser.getBrowserCommand().text(), command.c_str());
    const char* address = "http://127.0.0.1/a b\"c\\\" & echo x";
    ASSERT_TRUE(browser.open(address));
    ASSERT_TRUE(shelltest::waitForFile(record));
    EXPECT_EQ(shelltest::readRecord(record), std::vector<std::string>{address});
    // Kinds 2 and 3 use no command.
    EXPECT_TRUE(GHTMLBrowser(2).getBrowserCommand().isEmpty());
  }
  registry.deleteKey(FRegistry::kLocalMachine,
                     FPath("Software\\Classes\\HtmlDefBrowser\\", FPath::kFolder));
  shelltest::setEnvironment("QXM_RECORD_ARGUMENTS", nullptr);
}
} // namespace

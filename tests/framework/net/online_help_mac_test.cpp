#include "FMessenger.h"
#include "FNPath.h"
#include "GHTMLBrowser.h"
#include "ShellServicesTestSupport.h"
#include "TempFolder.h"
#include "UHelpControls.h"
#include "ULinkView.h"
#include "UOnlineHelp.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
// The Mac form's Help Viewer is the recording program: it gets the book and the page.
class MacHelp : public ::testing::Test {
protected:
  void SetUp() override {
    record_ = folder_.file("record");
    shelltest::setEnvironment("QXM_RECORD_ARGUMENTS", record_.c_str());
    shelltest::setEnvironment("QXM_HELP_VIEWER", shelltest::recorderPath().c_str());
    shelltest::setEnvironment("QXM_URL_OPENER", shelltest::recorderPath().c_str());
    help_.setHelpFolder(folder_.text().c_str());
    const std::string map = "<guide>\nintro: start.htm\n";
    ASSERT_TRUE(help_.parseMap(map.data(), static_cast<int32>(map.size())));
  }
  void TearDown() override {
    shelltest::setEnvironment("QXM_HELP_VIEWER", nullptr);
    shelltest::setEnvironment("QXM_URL_OPENER", nullptr);
    shelltest::setEnvironment("QXM_RECORD_ARGUMENTS", nullptr);
  }
  std::vector<std::string> handedOver() {
    EXPECT_TRUE(shelltest::waitForFile(record_));
    std::vector<std::string> arguments = shelltest::readRecord(record_);
    std::remove(record_.c_str());
    return arguments;
  }
  testsupport::TempFolder folder_{"help"};
  std::string record_;
  UOnlineHelp help_;
};

TEST_F(MacHelp, ShowsBookPagesAndTheContents) {
  const std::string book = std::string(FNPath::getApplicationName().text()) + " Help";
  ASSERT_TRUE(help_.showHelp("intro"));
  EXPECT_EQ(handedOver(), (std::vector<std::string>{book, "pgs/start.htm"}));
  ASSERT_TRUE(help_.showHelp("toc"));
  EXPECT_EQ(handedOver(), (std::vector<std::string>{book, ""}));
  // The index does nothing on the Mac and answers true; a missing topic answers false.
  EXPECT_TRUE(help_.showHelp("index"));
  EXPECT_FALSE(help_.showHelp("missing"));
}

TEST_F(MacHelp, LinkViewsSendMailAddressesToTheMailProgram) {
  auto* browser = new GHTMLBrowser(0);
  GHTMLBrowser::setGlobal(browser);
  auto* link = new ULinkView(URect(0, 0, 50, 10), "mailto:someone@example.invalid");
  EXPECT_TRUE(link->onMouseDown(UPoint(1, 1)));
  gMessenger->flush();
  EXPECT_EQ(handedOver(), std::vector<std::string>{"mailto:someone@example.invalid"});
  GHTMLBrowser::setGlobal(nullptr);
  browser->dropReference();
  link->dropReference();
}
} // namespace

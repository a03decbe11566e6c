#include "FMessenger.h"
#include "FNPath.h"
#include "GHTMLBrowser.h"
#include "NetTestSupport.h"
#include "TempFolder.h"
#include "UHelpControls.h"
#include "ULinkView.h"
#include "UOnlineHelp.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
// The Mac form's Help Viewer is the recording program: it gets the book and the page.
class MacHelp : public nettest::HandOverTest {
protected:
  MacHelp() : HandOverTest("help", {"QXM_HELP_VIEWER", "QXM_URL_OPENER"}) {}
  void SetUp() override {
    HandOverTest::SetUp();
    help_.setHelpFolder(folder_.text().c_str());
    const std::string map = "<guide>\nintro: start.htm\n";
    ASSERT_TRUE(help_.parseMap(map.data(), static_cast<int32>(map.size())));
  }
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

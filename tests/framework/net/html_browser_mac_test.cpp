/*
 * Checks what the browser hands over to the system's openers. Each test makes a browser of kind 0
 * open an address, a mail or a document, then compares the complete argument list the recording
 * program received, so a split or altered address fails even where the call itself returned true.
 */
#include "FNPath.h"
#include "GHTMLBrowser.h"
#include "NetTestSupport.h"
#include "ShellServicesTestSupport.h"
#include "TempFolder.h"
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
// The Mac form hands addresses to the system's handlers: here the recording program, which
// the stand-in's QXM_URL_OPENER and QXM_DOCUMENT_OPENER name.
class MacBrowser : public nettest::HandOverTest {
protected:
  MacBrowser() : HandOverTest("browser", {"QXM_URL_OPENER", "QXM_DOCUMENT_OPENER"}) {}
  GHTMLBrowser browser_{0};
};

TEST_F(MacBrowser, OpensAddressesAsOneArgument) {
  EXPECT_TRUE(browser_.getBrowserCommand().isEmpty());
  ASSERT_TRUE(browser_.open("http://127.0.0.1/a?b=c;rm%20-rf"));
  EXPECT_EQ(handedOver(), std::vector<std::string>{"http://127.0.0.1/a?b=c;rm%20-rf"});
  // No valid URL, nothing opened: false.
  EXPECT_FALSE(browser_.open("http://127.0.0.1/a b"));
  EXPECT_FALSE(browser_.open("no scheme"));
  // With the variable removed there is no opener to start, so even this valid address makes open
  // return false.
  shelltest::setEnvironment("QXM_URL_OPENER", nullptr);
  EXPECT_FALSE(browser_.open("http://127.0.0.1/"));
}

TEST_F(MacBrowser, ComposesMailAsAnEscapedAddress) {
  ASSERT_TRUE(browser_.sendMail("user@example.invalid", "Usage profile", "two words", nullptr));
  EXPECT_EQ(handedOver(),
            std::vector<std::string>{
                "mailto:user@example.invalid?subject=Usage%20profile&body=two%20words"});
}

TEST_F(MacBrowser, OpensDocumentsAtTheirAnchor) {
  { std::ofstream(folder_.at("page.html")) << "<html></html>"; }
  FNPath page(folder_.file("page.html").c_str(), FPath::kFile);
  ASSERT_TRUE(browser_.openFile(page, "part2"));
  // The anchor is joined to the path with "#", giving "page.html#part2" at the end; the null
  // anchor below leaves the path as it is.
  EXPECT_EQ(handedOver(), std::vector<std::string>{folder_.file("page.html") + "#part2"});
  ASSERT_TRUE(browser_.openFile(page, nullptr));
  EXPECT_EQ(handedOver(), std::vector<std::string>{folder_.file("page.html")});
}
} // namespace

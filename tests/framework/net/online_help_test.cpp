#include "FNPath.h"
#include "ULinkView.h"
#include "GHTMLBrowser.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UHelpControls.h"
#include "UOnlineHelp.h"
#include "UController.h"
#include "UCursor.h"
#include "TempFolder.h"
#include <fstream>
#include "NetTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace {
bool parse(UOnlineHelp& help, const std::string& map) {
  return help.parseMap(map.data(), static_cast<int32>(map.size()));
}

TEST(OnlineHelp, ReadsFilesTopicsAndComments) {
  UOnlineHelp help;
  ASSERT_TRUE(parse(help, "<guide>\r\nintro: start.htm\r\n// note\r\n"));
  ASSERT_EQ(help.countFiles(), 1);
  EXPECT_STREQ(help.getFile(0).text(), "guide");
  EXPECT_STREQ(help.getReference("intro"), "[0]start.htm");
  EXPECT_EQ(help.getReference("// note"), nullptr);

  const struct {
    const char* map;
    const char* topic;
    const char* reference;
  } cases[] = {
      {"<a>\n<tools>\nx: p.htm\n", "x", "[1]p.htm"}, // a later file's entries
      {"<a>\ntwo words : page one.htm\n", "two words", "[0]page one.htm"},
      {"<a>\n   padded   :   value   \n", "padded", "[0]value"}, // outer blanks vanish
      {"<a>\nk: first\nk: second\n", "k", "[0]first"},           // the first value stays
      {"<a>\nlast: entry", "last", "[0]entry"},                  // the end ends the entry
      {"no file: page.htm\n", "no file", "page.htm"},            // before any file: no prefix
      {"<a>\n/x: y\n", "/x", "[0]y"},                            // one slash starts a key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    UOnlineHelp h;
    EXPECT_TRUE(parse(h, c.map));
    ASSERT_NE(h.getReference(c.topic), nullptr);
    EXPECT_STREQ(h.getReference(c.topic), c.reference);
  }
  // Lines without a value, or a key without a colon, give no entry.
  UOnlineHelp empty;
  EXPECT_TRUE(parse(empty, "<a>\nnothing:\njust a key\n"));
  EXPECT_EQ(empty.getReference("nothing"), nullptr);
  EXPECT_EQ(empty.getReference("just a key"), nullptr);
}

TEST(OnlineHelp, AColonInsideAValueStopsTheMap) {
  UOnlineHelp help;
  EXPECT_FALSE(parse(help, "<a>\nbefore: b.htm\na: b:c\nafter: d.htm\n"));
  EXPECT_STREQ(help.getReference("before"), "[0]b.htm");
  EXPECT_EQ(help.getReference("a"), nullptr);
  EXPECT_EQ(help.getReference("after"), nullptr);
}

TEST(OnlineHelp, LocatesPagesContentsAndIndex) {
  UOnlineHelp help;
  help.setHelpFolder(FNPath(FPath::kFolder).getSeparator() == '\\' ? "C:\\app\\Help" : "/app/Help");
  ASSERT_TRUE(parse(help, "early: e.htm\n<guide>\n<tools>\nintro: start.htm\n"));
  UOnlineHelp::Page page;
  ASSERT_TRUE(help.locate("intro", page));
  EXPECT_EQ(page.file, 1); // "intro" follows the second declaration
  EXPECT_STREQ(page.path.text(), "start.htm");
  EXPECT_EQ(page.command, UOnlineHelp::kTopic);
  const std::string file = page.helpFile.text();
  EXPECT_NE(file.find("tools.chm"), std::string::npos) << file;
  EXPECT_NE(file.find("Help"), std::string::npos);
  // A reference without a file number is a page of file 0.
  ASSERT_TRUE(help.locate("early", page));
  EXPECT_EQ(page.file, 0);
  EXPECT_STREQ(page.path.text(), "e.htm");
  // "toc" and "index" without entries open file 0; any other missing topic gives nothing.
  ASSERT_TRUE(help.locate("toc", page));
  EXPECT_EQ(page.command, UOnlineHelp::kContents);
  EXPECT_EQ(page.file, 0);
  ASSERT_TRUE(help.locate("index", page));
  EXPECT_EQ(page.command, UOnlineHelp::kIndex);
  EXPECT_FALSE(help.locate("missing", page));
  UOnlineHelp none;
  EXPECT_FALSE(none.locate("toc", page));
}

TEST(OnlineHelp, LoadsTheMapFileAndTakesItsFolder) {
  testsupport::TempFolder folder("help");
  { std::ofstream(folder.at("help map.txt"), std::ios::binary) << "<guide>\nintro: start.htm\n"; }
  UOnlineHelp help;
  FNPath map(folder.file("help map.txt").c_str(), FPath::kFile);
  ASSERT_TRUE(help.loadMap(map));
  EXPECT_EQ(help.countFiles(), 1);
  UOnlineHelp::Page page;
  ASSERT_TRUE(help.locate("intro", page));
  EXPECT_STREQ(page.helpFile.text(), folder.file("guide.chm").c_str());
  FNPath missing(folder.file("none.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(help.loadMap(missing));
}

TEST(HelpControls, TakeTheirCaptionAndTopic) {
  auto* button = new UHelpButton(URect(0, 0, 80, 20), 7, nullptr, "intro");
  EXPECT_STREQ(button->titleString().text(), "Help");
  EXPECT_STREQ(button->getTopic().text(), "intro");
  EXPECT_TRUE(button->isTypeOf("UTextButton"));
  button->setTopic("other");
  EXPECT_STREQ(button->getTopic().text(), "other");
  button->dropReference();
  auto* toggle = new UHelpSwitch(URect(0, 0, 80, 20), "Hilfe", "intro", nullptr);
  EXPECT_STREQ(toggle->titleString().text(), "Hilfe");
  EXPECT_TRUE(toggle->isTypeOf("UTextSwitch"));
  toggle->dropReference();
}

using LinkHook = nettest::AddressHook;

TEST(LinkView, AsksTheBrowserWhenClicked) {
  auto* link = ULinkView::create(URect(0, 0, 100, 16), "Our site", "http://127.0.0.1/site");
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->getInnerView(), nullptr);
  EXPECT_STREQ(link->getUrl().text(), "http://127.0.0.1/site");
  link->setTitle("Renamed");
  EXPECT_STREQ(link->getInnerView()->titleString().text(), "Renamed");
  // Without a process-wide browser the click is an ordinary one.
  EXPECT_EQ(link->onMouseDown(UPoint(1, 1)), UView().onMouseDown(UPoint(1, 1)));
  auto* browser = new GHTMLBrowser(2);
  auto* hook = new LinkHook;
  browser->setAddressHook(hook);
  GHTMLBrowser::setGlobal(browser);
  EXPECT_TRUE(link->onMouseDown(UPoint(1, 1)));
  EXPECT_TRUE(hook->addresses.empty()); // posted, not yet delivered
  gMessenger->flush();
  ASSERT_EQ(hook->addresses.size(), 1u);
  EXPECT_EQ(hook->addresses[0], "http://127.0.0.1/site");
  // The "mailto:" test is exact: in capitals it is a web address.
  link->setUrl("MAILTO:someone");
  EXPECT_TRUE(link->onMouseDown(UPoint(1, 1)));
  gMessenger->flush();
  ASSERT_EQ(hook->addresses.size(), 2u);
  EXPECT_EQ(hook->addresses[1], "MAILTO:someone");
  // A link without an address is a plain view.
  link->setUrl("");
  EXPECT_EQ(link->onMouseDown(UPoint(1, 1)), UView().onMouseDown(UPoint(1, 1)));
  GHTMLBrowser::setGlobal(nullptr);
  browser->setAddressHook(nullptr);
  browser->dropReference();
  hook->dropReference();
  link->dropReference();
}

// Entering a link shows the pointing hand; once the arrow is back, the hand holds no more
// references than before.
TEST(LinkView, TheHandCursorKeepsNoReferenceAfterTheArrowReturns) {
  auto* link = ULinkView::create(URect(0, 0, 100, 16), "Our site", "http://127.0.0.1/site");
  ASSERT_NE(link, nullptr);
  UCursor* hand = UCursor::getStandard(4);
  ASSERT_NE(hand, nullptr);
  const int32 before = hand->getRefCount();
  link->onMouseEnter(UPoint(1, 1));
  UController::get().setCursor(nullptr, nullptr);
  EXPECT_EQ(hand->getRefCount(), before);
  hand->dropReference();
  link->dropReference();
}
} // namespace

#include "UOnlineHelp.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// HTML Help's commands as the viewer gets them, with the file (and page) each names.
struct ViewerCall {
  UINT command;
  std::string target;
  bool operator==(const ViewerCall& other) const {
    return command == other.command && target == other.target;
  }
};
std::vector<ViewerCall> gCalls;

HWND WINAPI recordViewerCall(HWND, LPCSTR target, UINT command, DWORD_PTR data) {
  gCalls.push_back({command, target ? target : ""});
  if (command == 0x1C && data) *reinterpret_cast<DWORD*>(data) = 7;
  return nullptr;
}

constexpr UINT kDisplayTopic = 0x00, kDisplayToc = 0x01, kDisplayIndex = 0x02, kCloseAll = 0x12,
               kInitialize = 0x1C, kUninitialize = 0x1D;

// Pages of another file close the open help windows first; HTML Help is initialised once,
// when the help is made, and ended once, when it goes.
TEST(HtmlHelpViewer, AnotherFilesPageClosesTheHelpWindowsOnly) {
  UOnlineHelp::setHtmlHelpEntry(reinterpret_cast<void*>(&recordViewerCall));
  gCalls.clear();
  {
    UOnlineHelp help;
    help.setHelpFolder("C:\\help");
    const std::string map = "<guide>\na: one.htm\n<tools>\nb: two.htm\n";
    ASSERT_TRUE(help.parseMap(map.data(), static_cast<int32>(map.size())));
    // The first page shown may or may not follow another file's: start from file 1.
    ASSERT_TRUE(help.showHelp("b"));
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.front().command, kInitialize);
    gCalls.clear();
    ASSERT_TRUE(help.showHelp("b"));
    ASSERT_TRUE(help.showHelp("a"));
    ASSERT_TRUE(help.showHelp("toc"));
    ASSERT_TRUE(help.showHelp("index"));
    ASSERT_TRUE(help.showHelp("b"));
    const std::vector<ViewerCall> expected = {
        {kDisplayTopic, "C:\\help\\tools.chm::two.htm"}, {kCloseAll, ""},
        {kDisplayTopic, "C:\\help\\guide.chm::one.htm"}, {kDisplayToc, "C:\\help\\guide.chm"},
        {kDisplayIndex, "C:\\help\\guide.chm"},          {kCloseAll, ""},
        {kDisplayTopic, "C:\\help\\tools.chm::two.htm"},
    };
    EXPECT_EQ(gCalls, expected);
    gCalls.clear();
  }
  const std::vector<ViewerCall> ended = {{kCloseAll, ""}, {kUninitialize, ""}};
  EXPECT_EQ(gCalls, ended);
  UOnlineHelp::setHtmlHelpEntry(nullptr);
}
} // namespace

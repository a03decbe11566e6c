// The graphic open selector with its preview on the test display, driven by real keys: the
// file list takes the focus (Shift+Tab from the name field), a typed letter selects the
// picture, which the preview then shows; Escape cancels. A second thread finds the dialog
// and types.
#include "FDefaultPool.h"
#include "FNPath.h"
#include "UBitmap.h"
#include "UController.h"
#include "UFileSelector.h"
#include "UGraphicFileSelector.h"
#include "UImage.h"
#include "UImagePreview.h"
#include "SystemDialog_win.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <windows.h>

namespace {
void shiftTab() {
  INPUT in[4];
  std::memset(in, 0, sizeof in);
  for (INPUT& i : in) i.type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_SHIFT;
  in[1].ki.wVk = VK_TAB;
  in[2].ki.wVk = VK_TAB;
  in[2].ki.dwFlags = KEYEVENTF_KEYUP;
  in[3].ki.wVk = VK_SHIFT;
  in[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, in, sizeof(INPUT));
}

// A 3 x 2 BMP of 24 bits written byte by byte.
void writeSmallBmp(const std::string& path) {
  const unsigned char bytes[] = {'B', 'M', 78,  0,   0,   0, 0, 0, 0,   0,   54,  0, 0,   0, 40, 0,
                                 0,   0,   3,   0,   0,   0, 2, 0, 0,   0,   1,   0, 24,  0, 0,  0,
                                 0,   0,   24,  0,   0,   0, 0, 0, 0,   0,   0,   0, 0,   0, 0,  0,
                                 0,   0,   0,   0,   0,   0, 0, 0, 255, 0,   255, 0, 255, 0, 0,  0,
                                 0,   0,   255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0,   0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class GraphicFileSelectorWinTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    FDefaultPool::get().reset();
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "graphic_file_selector_win_test";
    CreateDirectoryA(folder_.c_str(), nullptr);
    writeSmallBmp(folder_ + "\\picture.bmp");
  }
  void TearDown() override {
    DeleteFileA((folder_ + "\\picture.bmp").c_str());
    RemoveDirectoryA(folder_.c_str());
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  std::string folder_;
};

TEST_F(GraphicFileSelectorWinTest, SelectingAPictureInTheListShowsItInThePreview) {
  UFileSelector* selector = NewGraphicOpenSelector("Open Picture", true);
  ASSERT_NE(selector, nullptr);
  // The selector starts in the folder remembered for the first type.
  FNPath file((folder_ + "\\picture.bmp").c_str(), FPath::kFile);
  UFileSelector::rememberFolder(*selector->getFileType(0), file);
  auto* preview = static_cast<UImagePreview*>(selector->getAddedView());
  ASSERT_NE(preview, nullptr);
  std::atomic<bool> seen{false}, forced{false};
  std::thread driver([&] {
    HWND dialog = nullptr;
    for (int32 i = 0; i < 500 && !dialog; ++i) {
      dialog = controltest::shownSystemDialog();
      if (!dialog) Sleep(20);
    }
    if (!dialog) return;
    seen = true;
    Sleep(300);
    SetForegroundWindow(dialog);
    Sleep(100);
    shiftTab();
    Sleep(100);
    windowtest::typeKey('p');
    Sleep(300);
    windowtest::pressKey("Escape");
    for (int32 i = 0; i < 250 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(40);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
      forced = true;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  const int32 count = selector->run();
  driver.join();
  EXPECT_TRUE(seen) << "the dialog was shown";
  EXPECT_FALSE(forced) << "Escape closed the dialog";
  EXPECT_EQ(count, 0);
  UBitmap* shown = preview->getImage()->getCurrent();
  ASSERT_NE(shown, nullptr) << "the preview shows the selected picture";
  EXPECT_EQ(shown->getWidth(), 3);
  EXPECT_EQ(shown->getHeight(), 2);
  selector->dropReference();
}
} // namespace

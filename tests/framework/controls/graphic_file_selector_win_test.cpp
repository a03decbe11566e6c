// The graphic open selector with its preview on the test display, driven by real keys: the
// file list takes the focus (Shift+Tab from the name field), a typed letter selects the
// picture, which the preview then shows in the panel below the dialog's controls; Escape
// cancels, and the panel's window and class go with the dialog. A second thread finds the
// dialog and types.
#include "SolidBmp.h"
#include "UAddedWindow.h"
#include "FDefaultPool.h"
#include "FNPath.h"
#include "UBitmap.h"
#include "UController.h"
#include "UDIBitmap.h"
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
#include <vector>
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

using selectortest::writeSolidBmp;

// Chooses the bitmap type, whichever types the program's other handlers add before it (the
// handlers stay registered for the program's life); its index, or the count when missing.
int32 chooseBitmapType(UFileSelector& selector) {
  int32 bitmap = 0;
  while (bitmap < selector.countFileTypes() &&
         !selector.getFileType(bitmap)->isEqual(&gFileTypeBitmap))
    ++bitmap;
  if (bitmap < selector.countFileTypes()) selector.setSelectedType(bitmap);
  return bitmap;
}

using controltest::rectIn;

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
    DeleteFileA((folder_ + "\\plum.bmp").c_str());
    RemoveDirectoryA(folder_.c_str());
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  std::string folder_;
};

TEST_F(GraphicFileSelectorWinTest, SelectingAPictureInTheListShowsItInThePreview) {
  UFileSelector* selector = NewGraphicOpenSelector("Open Picture", true);
  ASSERT_NE(selector, nullptr);
  const int32 bitmap = chooseBitmapType(*selector);
  ASSERT_LT(bitmap, selector->countFileTypes());
  // The selector starts in the folder remembered for its type.
  FNPath file((folder_ + "\\picture.bmp").c_str(), FPath::kFile);
  UFileSelector::rememberFolder(*selector->getFileType(bitmap), file);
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

TEST_F(GraphicFileSelectorWinTest, ThePanelSitsBelowTheControlsAndShowsTheSelectedPicture) {
  constexpr uint32 kPlum = 0xB0287C;
  DeleteFileA((folder_ + "\\picture.bmp").c_str());
  writeSolidBmp(folder_ + "\\plum.bmp", 8, 6, kPlum);
  UFileSelector* selector = NewGraphicOpenSelector("Open Picture", true);
  ASSERT_NE(selector, nullptr);
  const int32 bitmap = chooseBitmapType(*selector);
  ASSERT_LT(bitmap, selector->countFileTypes());
  FNPath file((folder_ + "\\plum.bmp").c_str(), FPath::kFile);
  UFileSelector::rememberFolder(*selector->getFileType(bitmap), file);
  auto* preview = static_cast<UImagePreview*>(selector->getAddedView());
  ASSERT_NE(preview, nullptr);
  struct Seen {
    bool panel = false, classDuring = false;
    HWND added = nullptr;
    RECT addedInHook = {}, okInHook = {}, hookInDialog = {}, dialogClient = {};
    char title[64] = {};
    uint32 centre = 0;
  } seen;
  std::atomic<bool> forced{false};
  std::thread driver([&] {
    HWND dialog = nullptr;
    for (int32 i = 0; i < 500 && !dialog; ++i) {
      dialog = controltest::shownSystemDialog();
      if (!dialog) Sleep(20);
    }
    if (!dialog) return;
    Sleep(300);
    seen.added = controltest::addedPanel(dialog);
    if (seen.added) {
      seen.panel = true;
      HWND hook = GetParent(seen.added);
      seen.addedInHook = rectIn(seen.added, hook);
      seen.okInHook = rectIn(GetDlgItem(dialog, IDOK), hook);
      seen.hookInDialog = rectIn(hook, dialog);
      GetClientRect(dialog, &seen.dialogClient);
      GetWindowTextA(seen.added, seen.title, sizeof(seen.title));
      WNDCLASSA info;
      seen.classDuring = GetClassInfoA(GetModuleHandleA(nullptr), "AddedWindow", &info) != 0;
    }
    SetForegroundWindow(dialog);
    Sleep(100);
    shiftTab();
    Sleep(100);
    windowtest::typeKey('p');
    Sleep(600);
    if (seen.added) {
      // The middle of the view: from 105 to the OK button's right edge, 150 high.
      POINT middle = {(105 + seen.okInHook.right) / 2, seen.addedInHook.top + 75};
      MapWindowPoints(GetParent(seen.added), nullptr, &middle, 1);
      seen.centre = windowtest::screenPixel(middle.x, middle.y);
    }
    windowtest::pressKey("Escape");
    for (int32 i = 0; i < 250 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(40);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
      forced = true;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  });
  const int32 count = selector->run();
  driver.join();
  EXPECT_FALSE(forced) << "Escape closed the dialog";
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(seen.panel) << "the dialog holds the added window";
  EXPECT_STREQ(seen.title, "Added Window");
  EXPECT_TRUE(seen.classDuring) << "the class is registered while the panel is shown";
  // The added window lies at the hook dialog's left, below the standard controls (the
  // dialog moves its template's children below them), as wide as the dialog's client area
  // and as high as the 200 x 150 preview; the hook dialog ends 4 below it.
  EXPECT_EQ(seen.addedInHook.left, 0);
  EXPECT_GE(seen.addedInHook.top, seen.okInHook.bottom);
  EXPECT_EQ(seen.addedInHook.right, seen.dialogClient.right);
  EXPECT_EQ(seen.addedInHook.bottom - seen.addedInHook.top, 150);
  EXPECT_EQ(seen.hookInDialog.left, 0);
  EXPECT_EQ(seen.hookInDialog.bottom - seen.hookInDialog.top - seen.addedInHook.top, 154);
  // The view reaches from 105 to the OK button's right edge.
  const URect frame = preview->getFrame();
  EXPECT_EQ(frame.left, 105);
  EXPECT_EQ(frame.right, seen.okInHook.right);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.bottom, 150);
  EXPECT_EQ(seen.centre, kPlum) << "the panel shows the selected picture";
  // The panel goes with the dialog: its window, its class and the framework window.
  EXPECT_FALSE(IsWindow(seen.added));
  WNDCLASSA info;
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "AddedWindow", &info));
  EXPECT_EQ(selector->getAddedWindow(), nullptr);
  EXPECT_EQ(UAddedWindow::getCurrent(), nullptr);
  selector->dropReference();
}
} // namespace

// Windows: the Explorer's shell folders the controller reads, the last error shown in a
// warning box titled "Error", and clicks on the frame while a modal window is up.
#include "FNPath.h"
#include "UApplication.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "FMessage.h"
#include "TimerTicks.h"
#include "UMenu.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {
// Drives the controller through the real registry, a real message box and messages sent to the
// frame, then reads the results back with Win32 calls. UController::get() is one shared object, so
// the frame tests reset it before initPlatform and again after exitPlatform, which keeps one
// test's state out of the next. A modal loop holds the test's thread, so whatever must happen
// during it comes from outside the test body: a watcher thread for the error box, a timer's ticks
// for the modal runs.
const char* const kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Values of the test's own under the user's shell folders, removed again at the end.
class ShellFolderValues {
public:
  // RegCreateKeyExA opens the key when it exists already, so the user's real folder values stay in
  // place beside the test's.
  ShellFolderValues() {
    RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
  }
  ~ShellFolderValues() {
    // Deletes by recorded name and leaves the key itself, which also holds the user's real
    // folders.
    for (const std::string& name : names_) RegDeleteValueA(key_, name.c_str());
    if (key_) RegCloseKey(key_);
  }
  void set(const char* name, const char* text) {
    names_.push_back(name);
    // The size of a REG_SZ value counts the terminating zero, hence the + 1.
    RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(strlen(text) + 1));
  }

private:
  HKEY key_ = nullptr;
  std::vector<std::string> names_;
};

TEST(ControllerShellFolderTest, AStoredFolderIsANewFolderPathAndAnEmptyOneIsNone) {
  ShellFolderValues values;
  values.set("QxmTestFolder", "C:\\qxm shell\\folder");
  values.set("QxmTestEmpty", "");
  // The caller owns the returned path; the unique_ptr frees it even when a later assertion leaves
  // the test early.
  std::unique_ptr<FNPath> folder(UController::getShellFolder("QxmTestFolder"));
  ASSERT_NE(folder, nullptr);
  EXPECT_TRUE(folder->isFolder());
  EXPECT_STREQ(folder->getNativePath().text(), "C:\\qxm shell\\folder");
  EXPECT_EQ(UController::getShellFolder("QxmTestEmpty"), nullptr);
  EXPECT_EQ(UController::getShellFolder("QxmTestMissing"), nullptr);
}

// Written by the watcher thread and read by the test only after join, so it needs no lock.
struct BoxSeen {
  bool found = false;
  std::string texts;
  bool warningIcon = false;
};

// Called by EnumChildWindows for each child of the box. Returning TRUE keeps the enumeration
// going, so the icon and the text are both seen whatever their order.
BOOL CALLBACK readChild(HWND child, LPARAM lp) {
  auto* seen = reinterpret_cast<BoxSeen*>(lp);
  char cls[64] = {};
  GetClassNameA(child, cls, sizeof cls);
  // Skips the button, so its caption never gets into the collected texts.
  if (lstrcmpiA(cls, "Static") != 0) return TRUE;
  // The kind of a static control sits in the low style bits; without the mask, bits such as
  // WS_CHILD would make the comparison fail.
  if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    const HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    // LoadIconA hands out a shared handle for a system icon, so comparing handles is enough.
    seen->warningIcon = shown && shown == LoadIconA(nullptr, IDI_WARNING);
    return TRUE;
  }
  char text[1024] = {};
  GetWindowTextA(child, text, sizeof text);
  seen->texts += text;
  return TRUE;
}

TEST(ControllerErrorTest, TheLastErrorShowsInAWarningBoxTitledError) {
  char expected[512] = {};
  // Asks the system for the text instead of spelling it out, so the test holds in whatever
  // language Windows runs.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 ERROR_FILE_NOT_FOUND, 0, expected, sizeof expected, nullptr);
  ASSERT_NE(expected[0], 0);
  BoxSeen seen;
  std::atomic<bool> shown{false};
  // The box runs its own loop on this thread; the watcher reads it and presses OK. The
  // bound only guards against a box that never comes.
  std::thread watcher([&] {
    // At least 4000 x 5 ms, about 20 seconds. The flag ends the wait early once showLastError has
    // returned.
    for (int i = 0; i < 4000 && !shown; ++i) {
      HWND box = FindWindowA("#32770", "Error");
      if (box && IsWindowVisible(box)) {
        EnumChildWindows(box, readChild, reinterpret_cast<LPARAM>(&seen));
        seen.found = true;
        // Paints the box completely before the screenshot, which could otherwise catch it half
        // drawn.
        RedrawWindow(box, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT r{};
        GetWindowRect(box, &r);
        windowtest::screenshotScreen(URect(r.left, r.top, r.right, r.bottom),
                                     "controller_last_error");
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(5);
    }
  });
  // Set right before the call, since other API calls may replace the value. The last error is kept
  // per thread, so the watcher's own calls don't disturb it.
  SetLastError(ERROR_FILE_NOT_FOUND);
  UController::showLastError();
  shown = true;
  watcher.join();
  ASSERT_TRUE(seen.found);
  std::string want = expected;
  while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
  EXPECT_NE(seen.texts.find(want), std::string::npos) << seen.texts;
  EXPECT_TRUE(seen.warningIcon);
}

TEST(ControllerFrameTest, AClickOnTheFrameGoesToTheModalWindow) {
  UController& c = UController::get();
  c.reset();
  // Top-level windows, so that the modal window is one the system activates.
  ASSERT_TRUE(c.initPlatform());
  HWND frame = static_cast<HWND>(c.getFrameWindow());
  ASSERT_NE(frame, nullptr);
  // WM_MOUSEACTIVATE carries the hit-test code in the low word and the mouse message in the high
  // word.
  const LPARAM click = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
  // Without a modal window the frame takes the click as any window does.
  EXPECT_NE(SendMessageA(frame, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame), click),
            MA_NOACTIVATEANDEAT);
  auto* modal = new UDocWindow(URect(80, 80, 300, 220), 0, "modal");
  modal->show();
  UDesktop::get().addWindow(modal, 1);
  HWND native = static_cast<HWND>(modal->getNativeHandle());
  ASSERT_NE(native, nullptr);
  // Makes the frame active first, so the check below proves that the eaten click moved the
  // activation to the modal window.
  SetActiveWindow(frame);
  EXPECT_EQ(SendMessageA(frame, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame), click),
            MA_NOACTIVATEANDEAT);
  EXPECT_EQ(GetActiveWindow(), native);
  // A modal progress window takes its own clicks: the frame's is not eaten for the other.
  c.beginModalWindow(modal);
  EXPECT_NE(SendMessageA(frame, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame), click),
            MA_NOACTIVATEANDEAT);
  EXPECT_TRUE(c.endModalWindow(modal));
  modal->close();
  c.exitPlatform();
  c.reset();
}

// The outermost modal run takes the mouse capture from the window holding it and gives it
// back when it ends; a run inside it neither takes nor gives it.
TEST(ControllerFrameTest, AModalRunReleasesTheMouseCaptureAndGivesItBackAtTheOutermostEnd) {
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  auto* holder = new UDocWindow(URect(40, 40, 240, 180), 0, "holder");
  holder->show();
  HWND held = static_cast<HWND>(holder->getNativeHandle());
  ASSERT_NE(held, nullptr);
  auto* outer = new UDocWindow(URect(260, 40, 460, 180), 0, "outer");
  auto* inner = new UDocWindow(URect(260, 200, 460, 340), 0, "inner");
  // A marker distinct from null, because null is a real answer of GetCapture: no window of this
  // thread has the capture.
  HWND unset = reinterpret_cast<HWND>(1);
  HWND duringOuter = unset, duringInner = unset, afterInner = unset;
  bool innerRan = false;
  // Tick 2 arrives in the outer run and starts the inner one, so its call stays open. A later
  // tick, delivered by the inner loop, takes the else branch, records the capture and ends the
  // inner run. Only then does tick 2 go on, read afterInner and end the outer run.
  TimerTicks ticker([&](int32 tick) {
    if (tick == 2 && !innerRan) {
      // Set before the nested run, as the ticks arriving inside it need the flag to reach the else
      // branch.
      innerRan = true;
      duringOuter = GetCapture();
      // A capture taken inside the outer run is the inner run's to leave alone.
      SetCapture(static_cast<HWND>(outer->getNativeHandle()));
      c.runModal(inner);
      afterInner = GetCapture();
      c.endModal(outer);
    } else if (innerRan && duringInner == unset) {
      duringInner = GetCapture();
      c.endModal(inner);
    }
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  SetCapture(held);
  ASSERT_EQ(GetCapture(), held);
  EXPECT_TRUE(c.runModal(outer));
  c.removeTimer(timer);
  EXPECT_EQ(duringOuter, nullptr) << "the capture was kept for the run";
  EXPECT_EQ(duringInner, static_cast<HWND>(outer->getNativeHandle()));
  EXPECT_EQ(afterInner, static_cast<HWND>(outer->getNativeHandle()));
  EXPECT_EQ(GetCapture(), held) << "the capture was not given back";
  ReleaseCapture();
  inner->close();
  outer->close();
  holder->close();
  c.exitPlatform();
  c.reset();
}

// Builds the class name from the program's file name: C:\bin\tests.exe gives
// testsFrameWindowClass. Without a separator, npos + 1 wraps to 0 and nothing is cut from the
// front.
std::string frameClassName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  name.erase(0, name.find_last_of("\\/") + 1);
  name.erase(name.rfind('.'));
  return name + "FrameWindowClass";
}

TEST(ControllerFrameTest, TheFrameIsTheApplicationsAndItsPlacementIsKeptUnderItsName) {
  const char* const key = "Software\\Marnovask\\Frame Key Test";
  // Clears an earlier record, so the value found at the end was written by this run.
  RegDeleteKeyA(HKEY_CURRENT_USER, key);
  UController& c = UController::get();
  c.reset();
  {
    UApplication app("Frame Key Test");
    ASSERT_TRUE(c.initPlatform());
    HWND frame = static_cast<HWND>(c.getFrameWindow());
    ASSERT_NE(frame, nullptr);
    char title[128] = {};
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "Frame Key Test");
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), frameClassName().c_str(), &info));
    c.exitPlatform();
    // The classes go with the frame.
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), frameClassName().c_str(), &info));
  }
  HKEY stored = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &stored), ERROR_SUCCESS);
  // Larger than the expected record, so a longer one shows up as a wrong size.
  BYTE data[64] = {};
  DWORD size = sizeof data, type = 0;
  EXPECT_EQ(RegQueryValueExA(stored, "Framewindow", nullptr, &type, data, &size), ERROR_SUCCESS);
  RegCloseKey(stored);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  // Five 32-bit values, 5 x 4 bytes.
  EXPECT_EQ(size, 20u);
  RegDeleteKeyA(HKEY_CURRENT_USER, key);
  c.reset();
}

// Counts the menus' state questions and enables its items.
class EnableCounter : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage&) override {
    ++asked;
    return 1;
  }
  int asked = 0;
};

TEST(ControllerFrameTest, ASelectedMenuIsRefreshedUnlessAModalProgressWindowRuns) {
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  HWND frame = static_cast<HWND>(c.getFrameWindow());
  ASSERT_NE(frame, nullptr);
  EnableCounter target;
  auto* bar = new UMenuBar;
  auto* menu = new UMenu("File");
  menu->addCommandItem("Open", 1, &target);
  ASSERT_TRUE(bar->addMenu(menu));
  ASSERT_TRUE(c.setMenuBar(bar));
  // Gives up the test's own reference; the calls on the bar below rely on the one the controller
  // holds.
  bar->dropReference();
  ASSERT_TRUE(bar->attach(nullptr));
  HMENU native = GetMenu(frame);
  ASSERT_NE(native, nullptr);
  // With MF_POPUP the low word is the position of the submenu in the bar, so 0 selects File.
  const WPARAM first = MAKEWPARAM(0, MF_POPUP);
  SendMessageA(frame, WM_MENUSELECT, first, reinterpret_cast<LPARAM>(native));
  EXPECT_EQ(target.asked, 1);
  auto* progress = new UDocWindow(URect(80, 80, 300, 220), 0, "progress");
  progress->show();
  c.beginModalWindow(progress);
  SendMessageA(frame, WM_MENUSELECT, first, reinterpret_cast<LPARAM>(native));
  // Still 1: the selection during the progress window asked nothing. The next one, after its end,
  // makes it 2.
  EXPECT_EQ(target.asked, 1);
  EXPECT_TRUE(c.endModalWindow(progress));
  SendMessageA(frame, WM_MENUSELECT, first, reinterpret_cast<LPARAM>(native));
  EXPECT_EQ(target.asked, 2);
  progress->close();
  c.setMenuBar(nullptr);
  c.exitPlatform();
  c.reset();
}
} // namespace

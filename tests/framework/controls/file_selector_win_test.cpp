// The Windows open dialog on the test display, answered by real keys: a typed name and
// Return chooses the file (the chosen type's extension enforced), Escape cancels. The first
// dialog opens at the start-up place (300, 200). The added panel stays as wide as the dialog
// when the dialog is resized, and the desktop finds it under the mouse. A second thread
// finds the dialog and acts on it.
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "IFileSystem.h"
#include "UAddedWindow.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UController.h"
#include "UFileSelector.h"
#include "UView.h"
#include "SystemDialog_win.h"
#include "UCommonDialog_win.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {
class RecordingView : public UView {
public:
  int32 handleMessage(FMessage& message) override {
    const char* type = message.getString("Type");
    if (type) types.push_back(type);
    return 1;
  }
  std::vector<std::string> types;
};

// The long form of a path, in lower case (the dialog may answer either form).
std::string longPath(const std::string& path) {
  char buffer[1024] = {};
  const DWORD n = GetLongPathNameA(path.c_str(), buffer, sizeof(buffer));
  std::string text = n > 0 && n < sizeof(buffer) ? std::string(buffer) : path;
  CharLowerA(&text[0]);
  return text;
}

// Waits for the dialog, brings it to the front and acts on it, then presses the closing
// key. A dialog still open long after is cancelled so that a failing case cannot hang the
// program.
class DialogThread {
public:
  DialogThread(std::function<void(HWND)> act, std::string key)
      : thread_([this, act, key] { drive(act, key); }) {}
  ~DialogThread() { thread_.join(); }
  std::atomic<bool> seen{false};
  std::atomic<bool> forced{false};

private:
  void drive(const std::function<void(HWND)>& act, const std::string& key) {
    HWND dialog = nullptr;
    for (int32 i = 0; i < 500 && !dialog; ++i) {
      dialog = controltest::shownSystemDialog();
      if (!dialog) Sleep(20);
    }
    if (!dialog) return;
    Sleep(300);
    seen = true;
    SetForegroundWindow(dialog);
    Sleep(100);
    act(dialog);
    windowtest::pressKey(key.c_str());
    for (int32 i = 0; i < 250 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(40);
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
      forced = true;
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
  }
  std::thread thread_;
};

class FileSelectorWinTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    FDefaultPool::get().reset();
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "file_selector_win_test";
    CreateDirectoryA(folder_.c_str(), nullptr);
    HANDLE f = CreateFileA((folder_ + "\\notes").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  }
  void TearDown() override {
    DeleteFileA((folder_ + "\\notes").c_str());
    RemoveDirectoryA(folder_.c_str());
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  std::string folder_;
};

TEST_F(FileSelectorWinTest, TypedNameAndReturnChooseEscapeCancels) {
  struct Case {
    const char* name;
    const char* typed;
    const char* key;
    int32 count;
    const char* chosenName;
    const char* message;
  };
  const Case cases[] = {
      {"a typed name and Return: the type's extension is enforced", "notes", "Return", 1,
       "notes.txt", "OkClicked"},
      {"Escape cancels", "notes", "Escape", 0, nullptr, "CancelClicked"},
  };
  UFileSelector::addDefaultLocation();
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((folder_ + "\\").c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpenFile, "Pick a file", &text, &start);
    RecordingView* view = new RecordingView();
    selector.setAddedWindow(view);
    int32 count = -1;
    POINT opened = {};
    bool forced = false;
    {
      const std::string typed = c.typed;
      DialogThread driver(
          [&opened, typed](HWND dialog) {
            RECT r;
            GetWindowRect(dialog, &r);
            opened = {r.left, r.top};
            for (char k : typed) windowtest::typeKey(k);
          },
          c.key);
      count = selector.run();
      forced = driver.forced;
      EXPECT_TRUE(driver.seen) << "the dialog was shown";
    }
    EXPECT_FALSE(forced) << "the keys closed the dialog";
    EXPECT_EQ(count, c.count);
    if (c.chosenName) {
      ASSERT_NE(selector.getSelectedPath(0), nullptr);
      EXPECT_STREQ(selector.getSelectedPath(0)->getName().text(), c.chosenName);
      FString chosenFolder;
      selector.getSelectedPath(0)->getFolder(chosenFolder);
      EXPECT_EQ(longPath(chosenFolder.text()), longPath(folder_ + "\\"))
          << "the chosen file lies in the start folder";
    }
    // Entering the start folder tells the view first; the outcome comes once, last.
    ASSERT_FALSE(view->types.empty());
    EXPECT_EQ(view->types.front(), "NewSelectedPath");
    EXPECT_EQ(view->types.back(), c.message);
    EXPECT_EQ(std::count(view->types.begin(), view->types.end(), c.message), 1);
    if (first) {
      EXPECT_EQ(opened.x, 300);
      EXPECT_EQ(opened.y, 200);
    }
    first = false;
    view->dropReference();
  }
}

// The file system's component face offers the open dialog for the record's type, starting
// in the folder remembered for it: a typed name and Return choose the file, Escape answers
// false with no path.
TEST_F(FileSelectorWinTest, TheComponentFaceOffersTheFileDialog) {
  IFileSystem* face = FNFileSystem::global().getInterface();
  FileTypeRecord record{};
  std::strcpy(record.extension, "txt");
  std::strcpy(record.name, "Text");
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath inFolder((folder_ + "\\notes.txt").c_str(), FPath::kFile);
  UFileSelector::rememberFolder(text, inFolder);
  struct Case {
    const char* name;
    const char* key;
    tresult result;
  } cases[] = {{"Return chooses", "Return", kResultOk}, {"Escape cancels", "Escape", kResultFalse}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPath2* chosen = nullptr;
    tresult result = -1;
    bool forced = false;
    {
      DialogThread driver(
          [](HWND dialog) {
            for (char k : std::string("notes")) windowtest::typeKey(k);
            Sleep(200);
            RECT r;
            GetWindowRect(dialog, &r);
            windowtest::screenshotScreen(URect(r.left, r.top, r.right, r.bottom),
                                         "component_face_file_dialog");
          },
          c.key);
      result = face->selectFile(false, "Pick a file", &record, &chosen);
      forced = driver.forced;
      EXPECT_TRUE(driver.seen) << "the dialog was shown";
    }
    EXPECT_FALSE(forced) << "the keys closed the dialog";
    EXPECT_EQ(result, c.result);
    if (c.result != kResultOk) {
      EXPECT_EQ(chosen, nullptr);
      continue;
    }
    ASSERT_NE(chosen, nullptr);
    auto* path = static_cast<FNPath*>(CmObjectFromUnknown(chosen, "FNPath"));
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path->getName().text(), "notes.txt");
    FString chosenFolder;
    path->getFolder(chosenFolder);
    EXPECT_EQ(longPath(chosenFolder.text()), longPath(folder_ + "\\"))
        << "the dialog started in the remembered folder";
    chosen->release();
  }
}

// A panel of one colour; a press notes its point and the windows the desktop finds under
// the mouse and under another point then.
class PressedView : public UView {
public:
  static constexpr uint32 kColor = 0x2A9D5C;
  explicit PressedView(const URect& frame) : UView(frame, nullptr) {}
  int32 handleMessage(FMessage&) override { return 1; }
  bool draw(const URect&) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(static_cast<int32>(kColor))));
    port.fillRect(getSizeRect());
    return true;
  }
  bool onMouseDown(const UPoint& p) override {
    presses.push_back(p);
    POINT mouse;
    GetCursorPos(&mouse);
    foundUnderMouse = UDesktop::get().findWindowAt(UPoint(mouse.x, mouse.y));
    foundElsewhere = UDesktop::get().findWindowAt(UPoint(elsewhereX, elsewhereY));
    current = UAddedWindow::getCurrent();
    ++pressed;
    return true;
  }
  std::vector<UPoint> presses;
  std::atomic<int32> pressed{0};
  std::atomic<int32> elsewhereX{0}, elsewhereY{0}; // set before the press
  UWindow* foundUnderMouse = nullptr;
  UWindow* foundElsewhere = nullptr;
  UWindow* current = nullptr;
};

POINT centreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(FileSelectorWinTest, TheResizedDialogKeepsThePanelAsWideAsItsClientArea) {
  struct Case {
    const char* name;
    int32 dx, dy; // added to the dialog's size
  };
  const Case cases[] = {
      {"wider", 120, 0},
      {"wider and taller", 80, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((folder_ + "\\").c_str(), FPath::kFolder);
    UFileSelector selector(UFileSelector::kOpenFile, "Pick a file", &text, &start);
    PressedView* view = new PressedView(URect(0, 0, 100, 40));
    selector.setAddedWindow(view);
    struct Seen {
      bool panel = false, resized = false;
      RECT clientBefore = {}, clientAfter = {}, panelBefore = {}, panelAfter = {};
      RECT okBefore = {}, okAfter = {};
      uint32 nearRight = 0, beyondRight = 0;
      int32 viewRightBefore = 0;
    } seen;
    int32 count = -1;
    bool forced = false;
    {
      DialogThread driver(
          [&seen, view, &c](HWND dialog) {
            HWND panel = controltest::addedPanel(dialog);
            if (!panel) return;
            seen.panel = true;
            GetClientRect(dialog, &seen.clientBefore);
            seen.panelBefore = controltest::rectIn(panel, dialog);
            seen.okBefore = controltest::rectIn(GetDlgItem(dialog, IDOK), dialog);
            seen.viewRightBefore = view->getFrame().right;
            RECT outer;
            GetWindowRect(dialog, &outer);
            SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left + c.dx,
                         outer.bottom - outer.top + c.dy, SWP_NOMOVE | SWP_NOZORDER);
            GetClientRect(dialog, &seen.clientAfter);
            for (int32 i = 0; i < 100; ++i) {
              seen.panelAfter = controltest::rectIn(panel, dialog);
              if (seen.panelAfter.right - seen.panelAfter.left == seen.clientAfter.right) break;
              Sleep(20);
            }
            seen.resized = true;
            Sleep(300);
            seen.okAfter = controltest::rectIn(GetDlgItem(dialog, IDOK), dialog);
            // The view keeps its distance to the panel's right edge; the panel is drawn to
            // there and the dialog's face lies beyond.
            const int32 viewRight =
                seen.panelAfter.right -
                (seen.panelBefore.right - seen.panelBefore.left - seen.viewRightBefore);
            const int32 y = (seen.panelAfter.top + seen.panelAfter.bottom) / 2;
            POINT inner = {viewRight - 3, y}, beyond = {viewRight + 3, y};
            MapWindowPoints(dialog, nullptr, &inner, 1);
            MapWindowPoints(dialog, nullptr, &beyond, 1);
            seen.nearRight = windowtest::screenPixel(inner.x, inner.y);
            seen.beyondRight = windowtest::screenPixel(beyond.x, beyond.y);
          },
          "Escape");
      count = selector.run();
      forced = driver.forced;
      EXPECT_TRUE(driver.seen) << "the dialog was shown";
    }
    EXPECT_FALSE(forced) << "Escape closed the dialog";
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(seen.panel) << "the dialog holds the added panel";
    ASSERT_TRUE(seen.resized);
    EXPECT_EQ(seen.clientAfter.right - seen.clientBefore.right, c.dx);
    EXPECT_EQ(seen.clientAfter.bottom - seen.clientBefore.bottom, c.dy);
    // Before and after: the panel keeps its left edge and is as wide as the client area,
    // and as high as the view.
    EXPECT_EQ(seen.panelBefore.left, 0);
    EXPECT_EQ(seen.panelBefore.right, seen.clientBefore.right);
    EXPECT_EQ(seen.panelAfter.left, 0);
    EXPECT_EQ(seen.panelAfter.right, seen.clientAfter.right);
    EXPECT_EQ(seen.panelAfter.bottom - seen.panelAfter.top, 40);
    // The view is attached to the panel's sides: it grows with it, so that it still reaches
    // the OK button's right edge, which follows the dialog's.
    EXPECT_EQ(view->getFrame().getWidth() - (seen.viewRightBefore - 105), c.dx);
    EXPECT_EQ(seen.okAfter.right - seen.okBefore.right, c.dx);
    EXPECT_EQ(seen.nearRight, PressedView::kColor);
    EXPECT_NE(seen.beyondRight, PressedView::kColor);
    view->dropReference();
  }
}

TEST_F(FileSelectorWinTest, TheDesktopFindsThePanelUnderTheMouse) {
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((folder_ + "\\").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kOpenFile, "Pick a file", &text, &start);
  PressedView* view = new PressedView(URect(0, 0, 100, 40));
  selector.setAddedWindow(view);
  bool panel = false;
  int32 count = -1;
  bool forced = false;
  {
    DialogThread driver(
        [&panel, view](HWND dialog) {
          HWND added = controltest::addedPanel(dialog);
          if (!added) return;
          panel = true;
          // The OK button: inside the dialog, but no framework window.
          RECT ok;
          GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
          const POINT okCentre = centreOf(ok);
          view->elsewhereX = okCentre.x;
          view->elsewhereY = okCentre.y;
          // 20 right and 10 below the view's corner (the view starts at 105 in the panel).
          POINT p = {105 + 20, 10};
          MapWindowPoints(added, nullptr, &p, 1);
          windowtest::click(p.x, p.y);
          for (int32 i = 0; i < 100 && view->pressed == 0; ++i) Sleep(20);
        },
        "Escape");
    count = selector.run();
    forced = driver.forced;
    EXPECT_TRUE(driver.seen) << "the dialog was shown";
  }
  EXPECT_FALSE(forced) << "Escape closed the dialog";
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(panel) << "the dialog holds the added panel";
  ASSERT_EQ(view->presses.size(), 1u) << "the press reached the panel's view";
  EXPECT_EQ(view->presses[0], UPoint(20, 10));
  ASSERT_NE(view->current, nullptr);
  EXPECT_EQ(view->foundUnderMouse, view->current)
      << "the desktop finds the added window under the mouse";
  EXPECT_EQ(view->foundElsewhere, nullptr) << "the dialog's own controls are no framework window";
  view->dropReference();
}

// A dialog opened from inside a press (the mouse-over tracking off) still lets its panel
// take presses; the tracking is off again once the dialog has ended.
TEST_F(FileSelectorWinTest, ThePanelTakesPressesWhenAPressOpenedTheDialog) {
  const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
  FNPath start((folder_ + "\\").c_str(), FPath::kFolder);
  UFileSelector selector(UFileSelector::kOpenFile, "Pick a file", &text, &start);
  PressedView* view = new PressedView(URect(0, 0, 100, 40));
  selector.setAddedWindow(view);
  UController& c = UController::get();
  c.suspendMouseTracking(true);
  {
    DialogThread driver(
        [view](HWND dialog) {
          HWND added = controltest::addedPanel(dialog);
          if (!added) return;
          POINT p = {105 + 20, 10};
          MapWindowPoints(added, nullptr, &p, 1);
          windowtest::click(p.x, p.y);
          for (int32 i = 0; i < 100 && view->pressed == 0; ++i) Sleep(20);
        },
        "Escape");
    selector.run();
    EXPECT_TRUE(driver.seen) << "the dialog was shown";
  }
  EXPECT_EQ(view->presses.size(), 1u) << "the press reached the panel's view";
  EXPECT_TRUE(c.isMouseTrackingSuspended());
  c.suspendMouseTracking(false);
  view->dropReference();
}
} // namespace

namespace {
// The prompt the folder browser asks a new folder's name with: the owner's top-left + (20,
// 40), its texts, the typed text on Return, and the field's text handed back also when
// Escape cancels it.
TEST_F(FileSelectorWinTest, TheNativePromptHandsBackTheTypedTextAlsoWhenCancelled) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 120, 90, 300, 200,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  struct Case {
    const char* name;
    const char* key;
    bool ok;
  } cases[] = {{"Return", "Return", true}, {"Escape", "Escape", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char text[256] = "ab";
    RECT placed = {};
    char title[64] = {}, label[64] = {}, okText[16] = {}, cancelText[16] = {};
    bool answer = !c.ok;
    bool forced = false;
    {
      DialogThread driver(
          [&](HWND dialog) {
            GetWindowRect(dialog, &placed);
            GetWindowTextA(dialog, title, sizeof title);
            GetDlgItemTextA(dialog, 100, label, sizeof label);
            GetDlgItemTextA(dialog, IDOK, okText, sizeof okText);
            GetDlgItemTextA(dialog, IDCANCEL, cancelText, sizeof cancelText);
            windowtest::pressKey("End");
            for (char k : std::string("cd")) windowtest::typeKey(k);
            Sleep(100);
            windowtest::screenshotScreen(
                URect(placed.left, placed.top, placed.right, placed.bottom), "native_prompt");
          },
          c.key);
      answer = showNativePrompt(owner, "New folder", "In directory:", text);
      forced = driver.forced;
      EXPECT_TRUE(driver.seen);
    }
    EXPECT_FALSE(forced) << "the key closed the prompt";
    EXPECT_EQ(answer, c.ok);
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(placed.left, 140);
    EXPECT_EQ(placed.top, 130);
    EXPECT_STREQ(title, "New folder");
    EXPECT_STREQ(label, "In directory:");
    EXPECT_STREQ(okText, "OK");
    EXPECT_STREQ(cancelText, "Cancel");
  }
  DestroyWindow(owner);
}
} // namespace

// The hook names the current folder in the title, gives the buttons their texts (the save
// dialog's own) and keeps the dialog's place in the defaults when it closes; the next
// dialog opens there. A stored place off the main screen is not used.
TEST_F(FileSelectorWinTest, TheTitleNamesTheFolderAndThePlaceIsKeptAcrossDialogs) {
  struct Case {
    const char* name;
    int32 mode;
    const char* title;
    const char* okText;
    int32 startX, startY; // the stored place before the dialog
    bool opensThere;
    int32 movedX, movedY; // where the dialog is moved before it closes
  };
  const Case cases[] = {
      {"open", UFileSelector::kOpenFile, "Pick a file", "Open", 300, 200, true, 140, 90},
      {"save", UFileSelector::kSaveFile, "Name it", "Save", 140, 90, true, 220, 130},
      {"a stored place off the screen", UFileSelector::kOpenFile, "Pick a file", "Open", 30000,
       30000, false, 160, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FDefaultPool::get().reset();
    UFileSelector::setLocation(UPoint(c.startX, c.startY));
    const FFileType text("Text", nullptr, "txt", nullptr, nullptr);
    FNPath start((folder_ + "\\").c_str(), FPath::kFolder);
    UFileSelector selector(c.mode, c.title, &text, &start);
    std::string title;
    char okText[64] = {}, cancelText[64] = {};
    POINT opened = {};
    bool forced = false;
    {
      DialogThread driver(
          [&](HWND dialog) {
            char buffer[1024] = {};
            GetWindowTextA(dialog, buffer, sizeof(buffer));
            title = buffer;
            GetDlgItemTextA(dialog, IDOK, okText, sizeof(okText));
            GetDlgItemTextA(dialog, IDCANCEL, cancelText, sizeof(cancelText));
            RECT r;
            GetWindowRect(dialog, &r);
            opened = {r.left, r.top};
            SetWindowPos(dialog, nullptr, c.movedX, c.movedY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            Sleep(100);
          },
          "Escape");
      EXPECT_EQ(selector.run(), 0);
      forced = driver.forced;
      EXPECT_TRUE(driver.seen) << "the dialog was shown";
    }
    EXPECT_FALSE(forced) << "Escape closed the dialog";
    const std::string head = std::string(c.title) + " - [";
    ASSERT_EQ(title.compare(0, head.size(), head), 0) << title;
    ASSERT_EQ(title.back(), ']') << title;
    const std::string shown = title.substr(head.size(), title.size() - head.size() - 1);
    EXPECT_EQ(longPath(shown + "\\"), longPath(folder_ + "\\")) << title;
    EXPECT_STREQ(okText, c.okText);
    EXPECT_STREQ(cancelText, "Cancel");
    if (c.opensThere) {
      EXPECT_EQ(opened.x, c.startX);
      EXPECT_EQ(opened.y, c.startY);
    } else {
      EXPECT_FALSE(opened.x == c.startX && opened.y == c.startY);
    }
    EXPECT_EQ(UFileSelector::getLocation().h, c.movedX) << "the place is kept on closing";
    EXPECT_EQ(UFileSelector::getLocation().v, c.movedY);
  }
}

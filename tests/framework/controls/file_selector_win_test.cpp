// The Windows open dialog on the test display, answered by real keys: a typed name and
// Return chooses the file (the chosen type's extension enforced), Escape cancels. The first
// dialog opens at the start-up place (300, 200). A second thread finds the dialog and types.
#include "FDefaultPool.h"
#include "FMessage.h"
#include "UController.h"
#include "UFileSelector.h"
#include "UView.h"
#include "SystemDialog_win.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <atomic>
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

// Waits for the dialog, notes where it opened, types the name and presses the key. A dialog
// still open long after is cancelled so that a failing case cannot hang the program.
class KeyDriver {
public:
  KeyDriver(std::string typed, std::string key)
      : thread_([this, typed, key] { drive(typed, key); }) {}
  ~KeyDriver() { thread_.join(); }
  std::atomic<bool> seen{false};
  std::atomic<bool> forced{false};
  POINT opened = {};

private:
  void drive(const std::string& typed, const std::string& key) {
    HWND dialog = nullptr;
    for (int32 i = 0; i < 500 && !dialog; ++i) {
      dialog = controltest::shownSystemDialog();
      if (!dialog) Sleep(20);
    }
    if (!dialog) return;
    Sleep(300);
    RECT r;
    GetWindowRect(dialog, &r);
    opened = {r.left, r.top};
    seen = true;
    SetForegroundWindow(dialog);
    Sleep(100);
    for (char c : typed) windowtest::typeKey(c);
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
      KeyDriver driver(c.typed, c.key);
      count = selector.run();
      opened = driver.opened;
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
} // namespace

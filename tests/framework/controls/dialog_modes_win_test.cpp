// Windows: dialogs and child windows in the controller's window modes on the test display.
// A non-modal dialog lives in the frame's multiple-document client in mode 0 and is a
// window of its own otherwise; modal dialogs belong to the frame in every mode. Embedded
// (mode 3), the host's own message loop delivers the keys, so child windows and modal
// dialogs translate real key presses themselves; in the other modes they leave that to
// the framework's loop.
#include "DialogDriver.h"
#include "UChildWindow.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDialog.h"
#include "UModalDialog.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace {
HWND handleOf(UWindow* w) { return static_cast<HWND>(w->getNativeHandle()); }
HWND frameWindow() { return static_cast<HWND>(UController::get().getFrameWindow()); }
HWND clientWindow() { return static_cast<HWND>(UController::get().getMDIClientWindow()); }

class WinDialogModeTest : public controltest::DialogTest {
protected:
  void TearDown() override {
    UController& c = UController::get();
    c.exitPlatform();
    c.reset();
    controltest::DialogTest::TearDown();
  }
  void restart(int32 mode) {
    UController& c = UController::get();
    c.exitPlatform();
    c.reset();
    ASSERT_TRUE(c.setMode(mode));
    ASSERT_TRUE(c.initPlatform());
  }
};

struct DialogCase {
  const char* name;
  int32 mode;
  bool inClient;
};

TEST_F(WinDialogModeTest, NonModalDialogsLiveInTheClientOnlyInMode0) {
  const DialogCase cases[] = {
      {"multiple-document frame", UController::kModeMDI, true},
      {"hidden frame", UController::kModeTopLevel, false},
      {"embedded", UController::kModeEmbedded, false},
  };
  for (const DialogCase& k : cases) {
    SCOPED_TRACE(k.name);
    restart(k.mode);
    auto* dialog = new UDialog(URect(60, 60, 360, 260), UWindow::kCaption, "dialog");
    HWND h = handleOf(dialog);
    ASSERT_NE(h, nullptr);
    const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
    EXPECT_EQ((ex & WS_EX_MDICHILD) != 0, k.inClient);
    EXPECT_EQ((ex & WS_EX_APPWINDOW) != 0, !k.inClient);
    EXPECT_EQ(GetParent(h) == clientWindow(), k.inClient);
    EXPECT_TRUE(UDesktop::get().containsWindow(dialog));
    dialog->show();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (dialog->getStateFlags() & UWindow::kPainted) != 0; }));
    if (k.inClient) {
      // The client area's corner at the frame's corner, in the client's coordinates.
      POINT origin{0, 0};
      ClientToScreen(h, &origin);
      ScreenToClient(clientWindow(), &origin);
      EXPECT_EQ(origin.x, 60);
      EXPECT_EQ(origin.y, 60);
    }
    // Closing lets the window go.
    dialog->close();
    windowtest::runLoopFor(30);
    EXPECT_FALSE(IsWindow(h));
    if (k.inClient) {
      EXPECT_EQ(GetWindow(clientWindow(), GW_CHILD), nullptr);
    }
  }
}

TEST_F(WinDialogModeTest, ModalDialogsBelongToTheFrameInEveryMode) {
  for (int32 mode :
       {UController::kModeMDI, UController::kModeTopLevel, UController::kModeEmbedded}) {
    SCOPED_TRACE(mode);
    restart(mode);
    auto* dialog = new UModalDialog(URect(0, 0, 240, 120), 0, "modal");
    HWND h = handleOf(dialog);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetWindow(h, GW_OWNER), frameWindow());
    EXPECT_EQ(GetParent(h), frameWindow());
    dialog->dropReference();
  }
}

// Records the keys that reach it.
class KeyView : public UView {
public:
  explicit KeyView(const URect& frame) : UView(frame, "keys") {}
  bool onKeyDown(int32 key) override {
    keys.push_back(key);
    return true;
  }
  std::vector<int32> keys;
};

class KeyChild : public UChildWindow {
public:
  KeyChild(void* host, const URect& frame) : UChildWindow(host, frame, 0, "child") {}
  bool onKeyDown(int32 key) override {
    keys.push_back(key);
    return true;
  }
  std::vector<int32> keys;
};

const char* modesHostClass() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    c.lpszClassName = "DialogModeTestHost";
    RegisterClassA(&c);
    registered = true;
  }
  return "DialogModeTestHost";
}

// A host's own loop: the messages are dispatched without the framework's loop; true once
// a key press for the target was dispatched and the condition holds.
bool hostLoopUntil(HWND target, bool& delivered, const std::function<bool()>& done) {
  const uint32 start = UController::getMilliseconds();
  while (!(delivered && done())) {
    if (UController::getMilliseconds() - start > 3000) return false;
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(1);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    if (m.message == WM_KEYDOWN && m.hwnd == target) delivered = true;
  }
  return true;
}

enum class Kind { child, modal };

struct KeyCase {
  const char* name;
  Kind kind;
  int32 mode;
  bool translated;
};

TEST_F(WinDialogModeTest, EmbeddedWindowsTranslateTheKeysOfTheHostsLoop) {
  const KeyCase cases[] = {
      {"child window, embedded", Kind::child, UController::kModeEmbedded, true},
      {"child window, top-level mode", Kind::child, UController::kModeTopLevel, false},
      {"modal dialog, embedded", Kind::modal, UController::kModeEmbedded, true},
      {"modal dialog, top-level mode", Kind::modal, UController::kModeTopLevel, false},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    restart(k.mode);
    UController& c = UController::get();
    HWND host = nullptr;
    UWindow* window = nullptr;
    KeyChild* child = nullptr;
    KeyView* view = nullptr;
    if (k.kind == Kind::child) {
      host = CreateWindowExA(0, modesHostClass(), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200,
                             150, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
      ASSERT_NE(host, nullptr);
      child = new KeyChild(host, URect(20, 20, 220, 170));
      window = child;
    } else {
      window = new UModalDialog(URect(0, 0, 240, 120), 0, "modal");
      view = new KeyView(URect(10, 10, 110, 60));
      window->addView(view);
      window->show();
    }
    HWND h = handleOf(window);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    if (view) c.setFocusView(view);
    SetForegroundWindow(host ? host : h);
    SetFocus(h);
    windowtest::typeKey('a');
    const std::vector<int32>& keys = child ? child->keys : view->keys;
    bool delivered = false;
    EXPECT_TRUE(hostLoopUntil(h, delivered, [&] { return !k.translated || !keys.empty(); }));
    ASSERT_EQ(keys.size(), k.translated ? 1u : 0u);
    if (k.translated) {
      // The character and the letter's key code (its virtual key plus 80), no modifiers.
      EXPECT_EQ(keys.front() & 0xFF, 'a');
      EXPECT_EQ((keys.front() >> 8) & 0xFF, ('A' + 80) & 0xFF);
      EXPECT_EQ(keys.front() >> 16, 0);
    }
    if (view) c.clearFocus();
    // Closing lets the window go.
    window->close();
    if (host) DestroyWindow(host);
    windowtest::runLoopFor(30);
  }
}
} // namespace

// The Mac form's windows under a window manager (twm on the test's own display), which puts
// each window into a frame with a title bar: a window opens where it was left, a maximised
// window keeps its title bar below the menu bar, and the window manager is told which
// windows are dialogs and which boxes each window has.
#include "FDefaultPool.h"
#include "HIToolbox/HIToolbox.h"
#include "TempFolder.h"
#include "FMessage.h"
#include "IController.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UMenu.h"
#include "UModalDialog.h"
#include "WindowTestSupport.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
Display* display() { return static_cast<Display*>(QxmHIToolboxDisplay()); }

// The content's top-left on the screen and the top of the window manager's frame, as the
// X server has them.
void placeOf(UWindow* window, UPoint& content, int32& frameTop) {
  Display* d = display();
  const ::Window xid = QxmWindowXID(static_cast<WindowRef>(window->getNativeHandle()));
  ::Window child = 0;
  int x = 0, y = 0;
  XSync(d, False);
  XTranslateCoordinates(d, xid, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  content = UPoint(x, y);
  // The ancestor just below the root is the frame.
  ::Window frame = xid;
  for (;;) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(d, frame, &root, &parent, &children, &n);
    if (children) XFree(children);
    if (parent == root || !parent) break;
    frame = parent;
  }
  ::Window root = 0;
  int fx = 0, fy = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  XGetGeometry(d, frame, &root, &fx, &fy, &w, &h, &border, &depth);
  frameTop = fy;
}

// A window property of 32-bit values; empty when it is not set.
std::vector<long> property(UWindow* window, const char* name) {
  Display* d = display();
  const ::Window xid = QxmWindowXID(static_cast<WindowRef>(window->getNativeHandle()));
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  if (XGetWindowProperty(d, xid, XInternAtom(d, name, False), 0, 16, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32)
    out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return out;
}

class WindowManagerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(windowtest::ensureDisplay());
    // twm with fonts every X server has.
    folder_ = new testsupport::TempFolder("window_manager");
    const std::string rc = folder_->file("twmrc");
    std::ofstream(rc) << "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                         "IconFont \"fixed\"\nIconManagerFont \"fixed\"\nRandomPlacement\n"
                         "NoGrabServer\n";
    manager_ = fork();
    if (manager_ == 0) {
      execlp("twm", "twm", "-f", rc.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(manager_, 0);
    usleep(500000);
    ASSERT_EQ(waitpid(manager_, nullptr, WNOHANG), 0) << "twm did not start";
  }
  static void TearDownTestSuite() {
    if (manager_ > 0) {
      kill(manager_, SIGTERM);
      waitpid(manager_, nullptr, 0);
    }
    delete folder_;
  }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    runLoopFor(30);
    FDefaultPool::get().reset();
    UController::get().reset();
  }
  static pid_t manager_;
  static testsupport::TempFolder* folder_;
};
pid_t WindowManagerTest::manager_ = 0;
testsupport::TempFolder* WindowManagerTest::folder_ = nullptr;

// Each start restores the stored location, and the window is where it was left: before,
// the window manager placed the frame at the stored content position, so that every start
// moved the window down by its title bar.
TEST_F(WindowManagerTest, AWindowOpensWhereItWasLeft) {
  const UPoint left(240, 180);
  for (int32 start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    auto* window = new UDocWindow(URect(200, 150, 500, 350),
                                  UWindow::kCaptionClip | UWindow::kStoreLocation, "placed");
    window->setStateName("Placed Window");
    ASSERT_TRUE(window->show());
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(200);
    if (start == 0) {
      window->moveTo(left);
      runLoopFor(200);
    }
    UPoint content;
    int32 frameTop = 0;
    // The window manager frames and places the window in its own time.
    runLoopUntil([&] {
      placeOf(window, content, frameTop);
      return content == left && frameTop < content.v;
    });
    EXPECT_EQ(window->getPosition(), left);
    EXPECT_EQ(content, left) << "the content is not where the window was left";
    EXPECT_LT(frameTop, content.v) << "no window manager's frame";
    window->close();
    runLoopFor(100);
  }
}

// A maximised window fills the area below the menu bar with its frame: its title bar stays
// below the menu bar. Before, the content filled it and the title bar slid under the bar.
TEST_F(WindowManagerTest, AMaximisedWindowKeepsItsTitleBarBelowTheMenuBar) {
  UController& c = UController::get();
  auto* bar = new UMenuBar;
  bar->addMenu(new UMenu("File"));
  ASSERT_TRUE(c.setMenuBar(bar));
  bar->attach(nullptr);
  auto* window = new UDocWindow(URect(200, 150, 500, 350),
                                UWindow::kResizable | UWindow::kCaptionClip | UWindow::kMayMaximize,
                                "maximised");
  ASSERT_TRUE(window->show());
  ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  runLoopFor(200);
  ASSERT_GT(GetMBarHeight(), 0);
  ASSERT_TRUE(window->setMaximized(true));
  // The window manager moves its frame after the window has grown: wait for the frame to
  // settle below the menu bar (a loaded machine takes longer than any fixed wait would allow).
  UPoint content;
  int32 frameTop = 0;
  runLoopUntil([&] {
    placeOf(window, content, frameTop);
    return frameTop >= GetMBarHeight() && frameTop < content.v;
  });
  EXPECT_GE(frameTop, GetMBarHeight()) << "the title bar lies under the menu bar";
  EXPECT_LT(frameTop, content.v);
  window->close();
  bar->dropReference();
}

// What the window manager is told: a modal dialog (an alert) is a dialog that offers no
// minimise or maximise; a document window offers what its style has.
TEST_F(WindowManagerTest, DialogsOfferNeitherMinimiseNorMaximise) {
  constexpr long kFunctionMinimize = 8, kFunctionMaximize = 16;
  auto* dialog = new UModalDialog(
      URect(200, 150, 500, 350),
      UWindow::kCaptionClip | UWindow::kMayMaximize | UWindow::kMayMinimize, "dialog");
  auto* document = new UDocWindow(
      URect(200, 150, 500, 350),
      UWindow::kCaptionClip | UWindow::kMayMaximize | UWindow::kMayMinimize, "document");
  const std::vector<long> dialogType = property(dialog, "_NET_WM_WINDOW_TYPE");
  ASSERT_EQ(dialogType.size(), 1u);
  EXPECT_EQ(static_cast<Atom>(dialogType[0]),
            XInternAtom(display(), "_NET_WM_WINDOW_TYPE_DIALOG", False));
  const std::vector<long> dialogHints = property(dialog, "_MOTIF_WM_HINTS");
  ASSERT_EQ(dialogHints.size(), 5u);
  EXPECT_EQ(dialogHints[1] & (kFunctionMinimize | kFunctionMaximize), 0);
  const std::vector<long> documentHints = property(document, "_MOTIF_WM_HINTS");
  ASSERT_EQ(documentHints.size(), 5u);
  EXPECT_EQ(documentHints[1] & (kFunctionMinimize | kFunctionMaximize),
            kFunctionMinimize | kFunctionMaximize);
  dialog->dropReference();
  document->close();
}

// The window manager's minimise and maximise reach the window as the system's collapse and
// zoom requests: the controller hears of them and the window's state follows.
class StateLog : public IController {
public:
  int32 notify(FMessage& message) override {
    if (message.isMessage(FMessage("MinimizeWindow").getId())) log += "minimize ";
    if (message.isMessage(FMessage("MaximizeWindow").getId())) log += "maximize ";
    return kNotHandled;
  }
  UValue* getValue(const char*) override { return nullptr; }
  std::string log;
};

TEST_F(WindowManagerTest, TheWindowManagersMinimiseAndMaximiseReachTheWindow) {
  auto* window = new UDocWindow(
      URect(200, 150, 500, 350),
      UWindow::kResizable | UWindow::kCaptionClip | UWindow::kMayMinimize | UWindow::kMayMaximize,
      "managed");
  StateLog log;
  window->setController(&log);
  ASSERT_TRUE(window->show());
  ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  runLoopFor(200);
  const ::Window xid = QxmWindowXID(static_cast<WindowRef>(window->getNativeHandle()));
  // Another client asks the window manager to iconify the window, then to map it again.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XIconifyWindow(other, xid, DefaultScreen(other));
  XFlush(other);
  EXPECT_TRUE(runLoopUntil([&] { return window->isMinimized(); }));
  EXPECT_EQ(log.log, "minimize ");
  XMapWindow(other, xid);
  XFlush(other);
  EXPECT_TRUE(runLoopUntil([&] { return !window->isMinimized(); }));
  // A window manager that maximises the window says so in the window's state.
  const Atom state = XInternAtom(other, "_NET_WM_STATE", False);
  Atom both[] = {XInternAtom(other, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                 XInternAtom(other, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(other, xid, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(both), 2);
  XFlush(other);
  EXPECT_TRUE(runLoopUntil([&] { return window->isMaximized(); }));
  XChangeProperty(other, xid, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
  XFlush(other);
  EXPECT_TRUE(runLoopUntil([&] { return !window->isMaximized(); }));
  EXPECT_EQ(log.log, "minimize maximize maximize ");
  XCloseDisplay(other);
  window->setController(nullptr);
  window->close();
}

} // namespace

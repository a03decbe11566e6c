// The application shell on the test display: modal runs that block the other windows and
// enable again what they disabled, nested runs, modal progress, the idle receivers and
// handlers, objects released later, the end of the session, real Tab keys moving the focus,
// real double clicks and the console window. The exception guard and the program's
// activation events are the Mac's (shell_mac_test.cpp).
#include "FMessage.h"
#include "FMessenger.h"
#include "CmLinkedList.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "IController.h"
#include "ShellInput.h"
#include "ShellTest.h"
#include "TempFolder.h"
#include "UApplication.h"
#include "UCommandConsole.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UPanel.h"
#include "UProgressEvents.h"
#include "UScheme.h"
#include "TimerTicks.h"
#include "UTimer.h"
#include "UTranslator.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include "FTerminator.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
using apptest::ShellTest;

class IdleCounter : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    if (m.getId() == static_cast<uint32>(UController::kIdleMessage)) ++calls;
    return 1;
  }
  int32 calls = 0;
};

class Handler : public IIdleHandler {
public:
  void onIdle() override { ++calls; }
  int32 calls = 0;
};

// Counts its own destruction.
class Counted : public CmObject {
public:
  explicit Counted(int32* gone) : gone_(gone) {}
  ~Counted() override { ++*gone_; }

private:
  int32* gone_;
};

// Asks for the double click at every press.
class ClickView : public ProbeView {
public:
  ClickView(const URect& r, EventLog* log) : ProbeView(r, "click", log, 0x0000FF) {}
  bool onMouseDown(const UPoint& p) override {
    answers.push_back(UController::get().detectDoubleClick());
    ProbeView::onMouseDown(p);
    return true;
  }
  std::vector<bool> answers;
};

} // namespace

TEST_F(ShellTest, AModalRunBlocksTheOtherWindowsAndEnablesThemAgain) {
  UController& c = UController::get();
  UDocWindow* back = open(URect(60, 60, 360, 300), "behind");
  auto* probe = new ProbeView(URect(10, 10, 110, 60), "behind", &log, 0xFF0000);
  back->addView(probe);
  auto* dialog = new UDocWindow(URect(420, 80, 700, 280), 0, "dialog");
  windows.push_back(dialog);
  const UPoint target = screenOf(probe, 40, 20);
  bool clicked = false;
  bool wasModal = false;
  TimerTicks ticker([&](int32 tick) {
    // The click on the window behind, while the dialog runs; then the end.
    if (tick == 8 && !clicked) {
      clicked = true;
      wasModal = c.isModal();
      windowtest::click(target.h, target.v);
    }
    if (tick == 30) c.endModal(dialog);
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  EXPECT_TRUE(c.runModal(dialog));
  c.removeTimer(timer);
  runLoopFor(100);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(c.isInModalLoop());
  for (const std::string& e : log) EXPECT_EQ(e.find("behind:down"), std::string::npos) << e;
  // After the run the window takes clicks again.
  log.clear();
  windowtest::activate(back);
  runLoopFor(50);
  windowtest::click(target.h, target.v);
  EXPECT_TRUE(runLoopUntil([&] {
    for (const std::string& e : log)
      if (e.find("behind:down") == 0) return true;
    return false;
  }));
}

// Closing the inner of two nested modal runs leaves the windows behind the outer one blocked:
// a click on one of them while the outer run goes on reaches nothing.
TEST_F(ShellTest, NestedModalRunsEndInnermostFirst) {
  UController& c = UController::get();
  UDocWindow* main = open(URect(60, 60, 300, 240), "main");
  auto* probe = new ProbeView(URect(10, 10, 110, 60), "main", &log, 0xFF0000);
  main->addView(probe);
  const UPoint target = screenOf(probe, 40, 20);
  bool clicked = false;
  auto* outer = new UDocWindow(URect(320, 60, 560, 240), 0, "outer");
  auto* inner = new UDocWindow(URect(340, 260, 580, 440), 0, "inner");
  windows.push_back(outer);
  windows.push_back(inner);
  std::vector<std::string> steps;
  bool innerRan = false;
  TimerTicks ticker([&](int32 tick) {
    if (tick == 3 && !innerRan) {
      innerRan = true;
      steps.push_back("inner begins");
      c.runModal(inner);
      steps.push_back(c.isInModalLoop() ? "inner ended, outer runs" : "inner ended, no loop");
    }
    if (tick == 6) {
      c.endModal(inner);
    }
    if (innerRan && tick == 10 && !clicked) {
      clicked = true;
      windowtest::click(target.h, target.v);
    }
    if (tick == 25) c.endModal(outer);
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  c.runModal(outer);
  c.removeTimer(timer);
  runLoopFor(100);
  EXPECT_TRUE(clicked);
  for (const std::string& e : log) EXPECT_EQ(e.find("main:down"), std::string::npos) << e;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1], "inner ended, outer runs");
  EXPECT_FALSE(c.isInModalLoop());
  EXPECT_EQ(c.getFrontModalWindow(), nullptr);
}

TEST_F(ShellTest, ClosingTheDialogEndsItsModalRun) {
  UController& c = UController::get();
  open(URect(60, 60, 300, 240), "main");
  auto* dialog = new UDocWindow(URect(320, 60, 560, 240), 0, "closes itself");
  dialog->addReference();
  TimerTicks ticker([&](int32 tick) {
    if (tick == 3) dialog->close();
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  EXPECT_TRUE(c.runModal(dialog));
  c.removeTimer(timer);
  EXPECT_FALSE(c.isInModalLoop());
  EXPECT_GE(ticker.ticks, 3);
  dialog->dropReference();
}

TEST_F(ShellTest, IdleReceiversHandlersAndLateReleases) {
  UController& c = UController::get();
  auto* receiver = new IdleCounter;
  Handler handler;
  c.addIdleHandler(receiver);
  EXPECT_EQ(c.registerIdleHandler(&handler), 0);
  int32 gone = 0;
  c.releaseLater(new Counted(&gone));
  EXPECT_TRUE(runLoopUntil([&] { return receiver->calls >= 3 && handler.calls >= 3; }));
  EXPECT_EQ(gone, 1);
  c.removeIdleHandler(receiver);
  EXPECT_EQ(c.unregisterIdleHandler(&handler), 0);
  EXPECT_EQ(c.unregisterIdleHandler(&handler), UController::kInvalidArgument);
  const int32 r = receiver->calls, h = handler.calls;
  runLoopFor(150);
  EXPECT_EQ(receiver->calls, r);
  EXPECT_EQ(handler.calls, h);
  receiver->dropReference();
  // A view that is destroyed leaves the receivers by itself.
  auto* view = new ProbeView(URect(0, 0, 10, 10), "idle");
  c.addIdleHandler(view);
  view->dropReference();
  runLoopFor(80);
}

TEST_F(ShellTest, ModalProgressDropsOtherClicksAndTheIdlePassDoesNotNest) {
  UController& c = UController::get();
  UDocWindow* back = open(URect(60, 60, 360, 300), "behind");
  auto* probe = new ProbeView(URect(10, 10, 110, 60), "behind", &log, 0xFF0000);
  back->addView(probe);
  EXPECT_EQ(c.beginProgressWindow(nullptr), UController::kInvalidArgument);
  EXPECT_EQ(c.beginProgressWindow(probe), UController::kInvalidArgument);
  auto* progress = new UDocWindow(URect(420, 80, 700, 280), 0, "progress");
  ASSERT_EQ(c.beginProgressWindow(progress), 0);
  EXPECT_EQ(c.beginProgressWindow(progress), UController::kFail);
  EXPECT_TRUE(c.isModal());
  // The idle handler sees how deep the stack is at each call: with the idle pass nesting
  // one level deeper at every tick, the depth would keep growing.
  struct NestingProbe : IIdleHandler {
    void onIdle() override {
      // The frame's address, not a local's: with the sanitizer's check of returned frames a
      // local whose address is taken lives on a separate heap stack, where two calls at the
      // same depth can lie a megabyte apart.
      const intptr_t at = reinterpret_cast<intptr_t>(__builtin_frame_address(0));
      if (!base) base = at;
      const intptr_t d = base > at ? base - at : 0;
      if (d > deepest) deepest = d;
      ++calls;
    }
    intptr_t base = 0, deepest = 0;
    int32 calls = 0;
  } depth;
  c.registerIdleHandler(&depth);
  const UPoint target = screenOf(probe, 40, 20);
  runLoopFor(100);
  windowtest::click(target.h, target.v);
  runLoopFor(400);
  c.unregisterIdleHandler(&depth);
  EXPECT_GT(depth.calls, 10);
  EXPECT_LT(depth.deepest, 64 * 1024);
  for (const std::string& e : log) EXPECT_EQ(e.find("behind:down"), std::string::npos) << e;
  EXPECT_EQ(c.endProgress(), 0);
  EXPECT_EQ(c.endProgress(), UController::kFail);
  EXPECT_FALSE(c.isModal());
}

TEST_F(ShellTest, ACancelledProgressEndsOnTheNextIdlePass) {
  UController& c = UController::get();
  auto* progress = new UDocWindow(URect(420, 80, 700, 280), 0, "progress");
  ASSERT_EQ(c.beginProgressWindow(progress), 0);
  runLoopFor(50);
  c.setProgressCancelled(true);
  // Closing the window dropped the creator's reference.
  EXPECT_TRUE(runLoopUntil([&] { return c.getProgressWindow() == nullptr; }));
}

TEST_F(ShellTest, TheEndOfTheSessionClosesEveryWindowOrNone) {
  UController& c = UController::get();
  class Refusing : public UDocWindow {
  public:
    Refusing() : UDocWindow(URect(60, 60, 300, 200), 0, "refuses") {}
    bool requestClose() override { return refuse ? false : UDocWindow::requestClose(); }
    bool refuse = true;
  };
  auto* w = new Refusing;
  w->show();
  runLoopFor(50);
  EXPECT_FALSE(c.endSession());
  EXPECT_FALSE(c.isEndingSession());
  EXPECT_FALSE(c.isQuitRequested());
  w->refuse = false;
  EXPECT_TRUE(c.endSession());
  EXPECT_TRUE(c.isEndingSession());
  EXPECT_TRUE(c.isQuitRequested());
  EXPECT_TRUE(UDesktop::get().getWindows().empty());
  c.clearQuit();
}

TEST_F(ShellTest, RealTabKeysMoveTheFocus) {
  if (!shelltest::hasRealInput()) GTEST_SKIP() << "no real input";
  UController& c = UController::get();
  UDocWindow* w = open(URect(80, 80, 400, 300), "focus");
  auto* a = new ProbeView(URect(10, 10, 60, 40), "a", &log, 0xFF0000);
  auto* b = new ProbeView(URect(70, 10, 120, 40), "b", &log, 0x00FF00);
  auto* d = new ProbeView(URect(130, 10, 180, 40), "d", &log, 0x0000FF);
  for (ProbeView* v : {a, b, d}) {
    v->setWantsFocus(true);
    w->addView(v);
  }
  windowtest::activate(w);
  runLoopFor(100);
  w->setFocusView(a);
  c.setFocusView(a);
  shelltest::pressTab(false);
  EXPECT_TRUE(runLoopUntil([&] { return c.getFocusView() == b; }));
  shelltest::pressTab(false);
  EXPECT_TRUE(runLoopUntil([&] { return c.getFocusView() == d; }));
  shelltest::pressTab(false);
  EXPECT_TRUE(runLoopUntil([&] { return c.getFocusView() == a; }));
  shelltest::pressTab(true);
  EXPECT_TRUE(runLoopUntil([&] { return c.getFocusView() == d; }));
  shelltest::releaseShift();
  runLoopFor(50);
}

TEST_F(ShellTest, RealDoubleClicksAreDetected) {
  if (!shelltest::hasRealInput()) GTEST_SKIP() << "no real input";
  UDocWindow* w = open(URect(80, 80, 400, 300), "clicks");
  auto* view = new ClickView(URect(20, 20, 200, 150), &log);
  w->addView(view);
  windowtest::activate(w);
  runLoopFor(100);
  const UPoint p = screenOf(view, 50, 50);
  shelltest::doubleClick(p.h, p.v);
  EXPECT_TRUE(runLoopUntil([&] {
    for (bool b : view->answers)
      if (b) return true;
    return false;
  }));
  // A single click, long after: no double click.
  runLoopFor(900);
  view->answers.clear();
  windowtest::click(p.h + 40, p.v + 30);
  EXPECT_TRUE(runLoopUntil([&] { return !view->answers.empty(); }));
  runLoopFor(700);
  for (bool b : view->answers) EXPECT_FALSE(b);
}

namespace {
// An application whose start-up ends before the loop.
class StopsBeforeTheLoop : public UApplication {
public:
  StopsBeforeTheLoop() : UApplication("Dictionary Test") {}
  bool finishStartup() override { return false; }
};
} // namespace

// The run reads the dictionary ("translation.xml" in the program's folder) before any text
// shows.
TEST_F(ShellTest, TheRunReadsTheDictionaryOfTheProgramFolder) {
  testsupport::TempFolder folder("dictionary");
  const std::filesystem::path program = folder.path() / "program";
  const std::filesystem::path data = folder.path() / "data";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(data);
  std::ofstream(program / "translation.xml", std::ios::binary)
      << "<?xml version=\"1.0\"?>\n<LanguageTable>\n  <language key=\"de\">Deutsch</language>\n"
         "</LanguageTable>\n<StringTable>\n  <String Key=\"Open\"><de>Oeffnen</de></String>\n"
         "</StringTable>\n";
  FNPath::setLocationOverride(FNPath::kProgramFolder, program.string().c_str());
  FNPath::setLocationOverride(FNPath::kUserDataFolder, data.string().c_str());
  UTranslator::global().reset();
  {
    // Its end would run the terminators, undoing the start-up for the tests after it.
    FTerminator::releaseAll();
    StopsBeforeTheLoop app;
    EXPECT_FALSE(app.run());
  }
  // Its language table came with it, whatever language the machine speaks.
  ASSERT_EQ(UTranslator::global().countLanguages(), 1);
  EXPECT_STREQ(UTranslator::global().getLanguageNameAt(0), "Deutsch");
  UTranslator::global().reset();
  FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
  FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
  ASSERT_TRUE(UController::get().initPlatform());
}

namespace {
int gFullSteps = 0;
int gLightSteps = 0;
uint32 gNow = 0;
} // namespace

// Each write gives the screen the progress step that is due: a message step when the last
// one is 250 ms old, otherwise the light step every 30 ms, otherwise none.
TEST_F(ShellTest, AConsoleWriteTakesTheStepThatIsDue) {
  auto* console = new UConsole("steps", 0);
  gFullSteps = gLightSteps = 0;
  gNow = 100000;
  setProgressClock([] { return gNow; });
  setProgressSteps([] { ++gFullSteps; }, [] { ++gLightSteps; });
  resetProgressEvents(true);
  console->write(FString("a"));
  EXPECT_EQ(gFullSteps, 1);
  console->write(FString("b"));
  EXPECT_EQ(gFullSteps + gLightSteps, 1) << "no step within 30 ms";
  gNow += 31;
  console->write(FString("c"));
  EXPECT_EQ(gLightSteps, 1);
  gNow += 251;
  console->write(FString("d"));
  EXPECT_EQ(gFullSteps, 2);
  EXPECT_EQ(console->write(FString("")), 0);
  EXPECT_EQ(gFullSteps + gLightSteps, 3) << "an empty text takes no step";
  setProgressSteps(nullptr, nullptr);
  setProgressClock(nullptr);
  console->dropReference();
}

TEST_F(ShellTest, TheConsoleWindowOpensOnWriteAndClosesOnExit) {
  auto* console = new UCommandConsole(
      nullptr, "> ", "console",
      UConsole::kOpenOnWrite | UConsole::kExitCloses | UConsole::kKeysToConsole);
  // The console answers that it is there before any window.
  EXPECT_TRUE(console->isOpen());
  EXPECT_EQ(console->getWindow(), nullptr);
  console->write(FString("caf\xC3\xA9\n"));
  UWindow* w = console->getWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::screenshot(w, "console");
  // The window holds the console's main view, which holds the screen view in a scroll view
  // and gave the window its limits: at least half the columns and five rows (or the
  // window's own size), at most every row.
  ASSERT_EQ(w->countSubviews(), 1);
  UView* main = w->getSubview(0);
  ASSERT_TRUE(main->isA("UConsoleView"));
  auto* consoleView = static_cast<UConsoleView*>(main);
  EXPECT_EQ(consoleView->getScreen(), console->getView());
  const UPoint cell = console->getCellSize();
  const int32 s = UScheme::getCurrent()->getMetric(UScheme::kScrollBarWidth);
  const URect& limits = consoleView->getSizeLimits();
  EXPECT_EQ(limits.left, std::min(main->getWidth(), s + cell.h * UConsole::kColumns / 2));
  EXPECT_EQ(limits.top, std::min(main->getHeight(), s + 5 * cell.v));
  EXPECT_EQ(limits.bottom, std::max(main->getHeight(), s + cell.v * UConsole::kRows));
  // The window is asked for 80 columns and 25 rows beside the scroll bars: it is as large as
  // a plain window asked for that rectangle (where the system's frame takes its part of the
  // rectangle, the view fills what is left); the screen view holds every cell at the size
  // measured on the screen.
  UDocWindow* plain = open(
      URect(0, 0, cell.h * UConsole::kColumns + s, cell.v * UConsole::kVisibleRows + s), "plain");
  EXPECT_EQ(w->getWidth(), plain->getWidth());
  EXPECT_EQ(w->getHeight(), plain->getHeight());
  EXPECT_EQ(main->getWidth(), w->getWidth());
  EXPECT_EQ(main->getHeight(), w->getHeight());
#ifndef _WIN32
  EXPECT_EQ(main->getWidth(), cell.h * UConsole::kColumns + s);
  EXPECT_EQ(main->getHeight(), cell.v * UConsole::kVisibleRows + s);
#endif
  EXPECT_EQ(console->getView()->getWidth(), cell.h * UConsole::kColumns);
  EXPECT_EQ(console->getView()->getHeight(), cell.v * UConsole::kRows);
  // Keys reach the console through its screen view.
  console->showPrompt();
  UView* screen = console->getView();
  ASSERT_NE(screen, nullptr);
  for (char ch : std::string("exit")) EXPECT_TRUE(screen->onKeyDown(static_cast<uint8>(ch)));
  EXPECT_TRUE(screen->onKeyDown(4 << 8));
  EXPECT_TRUE(runLoopUntil([&] { return console->getWindow() == nullptr; }));
  // The text stays with the console: the name and version line, an empty line, then the
  // prompt and the text written.
  EXPECT_EQ(console->getBuffer().at(5, 2).character, 0xE9u);
  console->dropReference();
}

// A window asked for at a rectangle opens there, not moved; the console stays there to write
// to once its window has gone.
TEST_F(ShellTest, TheConsoleWindowOpensAtTheRectangleAskedFor) {
  auto* console = new UConsole("placed", 0);
  const URect asked(100, 120, 500, 420);
  console->openWindow(&asked);
  UWindow* w = console->getWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::screenshot(w, "console-placed");
  // Where a window asked for at that rectangle opens (the rectangle's corner, give or take
  // the system's frame).
  UDocWindow* plain = open(asked, "plain");
  EXPECT_EQ(w->getPosition(), plain->getPosition());
  EXPECT_LE(std::abs(w->getPosition().h - 100), 8);
  EXPECT_LE(std::abs(w->getPosition().v - 120), 8);
  console->closeWindow();
  EXPECT_TRUE(runLoopUntil([&] { return console->getWindow() == nullptr; }));
  EXPECT_TRUE(console->isOpen());
  console->dropReference();
}

namespace {
// A view that takes the keys typed into its window.
class TypedKeysProbe : public ProbeView {
public:
  TypedKeysProbe(const URect& frame, EventLog* log) : ProbeView(frame, "keys", log, 0xC0FFC0) {
    setWantsFocus(true);
  }
  bool onKeyDown(int32) override {
    note("key");
    return true;
  }
};
} // namespace

// A warning written while the user works in a window opens the console in front of it, but
// the window keeps the activation and the keyboard: the next key typed (real input) reaches
// the window, not the console.
TEST_F(ShellTest, TheConsoleOpensWithoutTakingTheKeyboard) {
  UDocWindow* main = open(URect(200, 160, 560, 420), "works here");
  auto* keys = new TypedKeysProbe(URect(0, 0, 360, 260), &log);
  main->addView(keys);
  windowtest::activate(main);
  ASSERT_TRUE(runLoopUntil([&] { return UController::get().getActiveWindow() == main; }));
  // The system's own news of the activation has come in before the user works there.
  runLoopFor(300);
  main->setFocusView(keys);
  UController::get().setFocusView(keys);
  auto* console = new UConsole("warnings", UConsole::kOpenOnWrite | UConsole::kKeysToConsole);
  console->write(FString("a warning\n"));
  UWindow* shown = console->getWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(runLoopUntil([&] { return (shown->getStateFlags() & UWindow::kPainted) != 0; }));
  runLoopFor(300);
  windowtest::screenshotScreen(URect(0, 0, 900, 700), "console-beside-main");
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(UController::get().getActiveWindow(), main);
  // In front of the window, where the warning is seen: a point of both shows the console's
  // empty cells, not the window's colour.
  const UPoint inBoth(shown->getClientOrigin().h + 240, shown->getClientOrigin().v + 140);
  ASSERT_TRUE(main->getFrame().pointInside(inBoth));
  EXPECT_EQ(windowtest::screenPixel(inBoth.h, inBoth.v), 0x000000u);
  windowtest::typeKey('k');
  EXPECT_TRUE(runLoopUntil([&] { return apptest::logged(log, "keys:key"); }));
  EXPECT_EQ(console->getBuffer().at(0, 1).character, uint32(' ')) << "the key went to the console";
  console->closeWindow();
  EXPECT_TRUE(runLoopUntil([&] { return console->getWindow() == nullptr; }));
  console->dropReference();
}

namespace {
using apptest::logged;
} // namespace

// The pointer really moves onto a view while the mouse-over tracking is off (suspended, or
// the program inactive): the view is not entered. Switching the tracking on again enters it
// at once, without another move.
TEST_F(ShellTest, TheTrackingStaysQuietWhileOffAndTracksAtOnceWhenOnAgain) {
  UController& c = UController::get();
  struct Case {
    const char* name;
    bool (UController::*set)(bool);
  };
  const Case cases[] = {
      {"suspended", &UController::suspendMouseTracking},
      {"inactive", &UController::setInactive},
  };
  UDocWindow* w = open(URect(60, 60, 360, 300), "tracking");
  auto* probe = new ProbeView(URect(40, 40, 200, 140), "probe", &log, 0x00FF00);
  w->addView(probe);
  runLoopFor(50);
  const UPoint away = screenOf(w, 10, 200);
  const UPoint over = screenOf(probe, 60, 50);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    windowtest::moveMouse(away.h, away.v);
    ASSERT_TRUE(runLoopUntil([&] { return c.getMouseOverView() != probe; }));
    runLoopFor(50);
    log.clear();
    EXPECT_FALSE((c.*k.set)(true));
    ASSERT_NO_FATAL_FAILURE(movePointerTo(over));
    runLoopFor(200);
    EXPECT_FALSE(logged(log, "probe:enter")) << "entered while the tracking was off";
    EXPECT_NE(c.getMouseOverView(), probe);
    // On again: the view under the pointer is entered before any further message.
    EXPECT_TRUE((c.*k.set)(false));
    EXPECT_TRUE(logged(log, "probe:enter"));
    EXPECT_EQ(c.getMouseOverView(), probe);
  }
}

// A real click while the tracking is off (a press or a pop-up runs) is not handled; once it
// is on again, the next click is.
TEST_F(ShellTest, ARealPressWhileTheTrackingIsOffIsIgnored) {
  UController& c = UController::get();
  UDocWindow* w = open(URect(60, 60, 360, 300), "press");
  auto* probe = new ProbeView(URect(40, 40, 200, 140), "probe", &log, 0x0000FF);
  w->addView(probe);
  windowtest::activate(w);
  runLoopFor(50);
  const UPoint at = screenOf(probe, 60, 50);
  c.suspendMouseTracking(true);
  windowtest::click(at.h, at.v);
  EXPECT_TRUE(
      runLoopUntil([&] { return c.getMouseButtons() == 0 && c.getLastMouseButtons() != 0; }));
  runLoopFor(300);
  EXPECT_FALSE(logged(log, "probe:down"));
  EXPECT_FALSE(logged(log, "probe:up"));
  c.suspendMouseTracking(false);
  windowtest::click(at.h, at.v);
  EXPECT_TRUE(runLoopUntil([&] { return logged(log, "probe:up"); }));
  EXPECT_TRUE(logged(log, "probe:down@60,50"));
}

namespace {
// Opens a modal dialog from inside its press, as a button does, and clicks the dialog's
// view while the dialog runs.
class DialogOpener : public ProbeView {
public:
  DialogOpener(const URect& r, EventLog* log, UWindow* dialog, ProbeView* inside)
      : ProbeView(r, "opener", log), dialog_(dialog), inside_(inside) {}
  bool onMouseDown(const UPoint& p) override {
    ProbeView::onMouseDown(p);
    UController& c = UController::get();
    offInPress = c.isMouseTrackingSuspended();
    TimerTicks ticker([&](int32 tick) {
      if (tick == 1) offInDialog = c.isMouseTrackingSuspended();
      if (tick == 5) {
        UPoint q(30, 20);
        inside_->localToScreen(q);
        windowtest::click(q.h, q.v);
      }
      if (tick > 5 && (clicked() || tick > 150)) c.endModal(dialog_);
    });
    UTimer* timer = c.addTimer(&ticker, 0, 20);
    c.runModal(dialog_);
    c.removeTimer(timer);
    return true;
  }
  bool clicked() const {
    return std::find_if(log_->begin(), log_->end(), [](const std::string& e) {
             return e.rfind("inside:down", 0) == 0;
           }) != log_->end();
  }
  EventLog* log_ = nullptr;
  bool offInPress = false;
  bool offInDialog = true;

private:
  UWindow* dialog_;
  ProbeView* inside_;
};
} // namespace

// The modal loop switches the tracking on for its dialog: a dialog opened from inside a
// press takes real clicks.
TEST_F(ShellTest, TheModalLoopResumesTheTrackingForItsDialog) {
  UController& c = UController::get();
  UDocWindow* w = open(URect(60, 60, 360, 300), "opener");
  auto* dialog = new UDocWindow(URect(420, 80, 700, 280), 0, "dialog");
  windows.push_back(dialog);
  auto* inside = new ProbeView(URect(20, 20, 200, 120), "inside", &log, 0xFF00FF);
  dialog->addView(inside);
  auto* opener = new DialogOpener(URect(40, 40, 200, 140), &log, dialog, inside);
  opener->log_ = &log;
  w->addView(opener);
  windowtest::activate(w);
  runLoopFor(50);
  const UPoint at = screenOf(opener, 60, 50);
  windowtest::click(at.h, at.v);
  EXPECT_TRUE(runLoopUntil([&] { return logged(log, "opener:down"); }));
  EXPECT_TRUE(runLoopUntil([&] { return !c.isInModalLoop(); }, 6000));
  EXPECT_TRUE(opener->offInPress);
  EXPECT_FALSE(opener->offInDialog);
  EXPECT_TRUE(opener->clicked()) << "the dialog's view got the click";
  runLoopFor(50);
  EXPECT_FALSE(c.isMouseTrackingSuspended());
}

// A click handed to the controller at a screen point goes to the window under it, in that
// window's coordinates; nowhere while the tracking is off, and a release not to another
// window than a running modal progress window.
TEST_F(ShellTest, ClicksAtAScreenPointReachTheWindowUnderIt) {
  UController& c = UController::get();
  UDocWindow* w = open(URect(60, 60, 360, 300), "clicks");
  auto* probe = new ProbeView(URect(40, 40, 200, 140), "probe", &log, 0x00FFFF);
  w->addView(probe);
  runLoopFor(50);
  const UPoint at = screenOf(probe, 60, 50);
  c.setLastMouseButtons(UController::kLeftButton);
  struct Case {
    const char* name;
    bool suspended;
    bool progress;
    EventLog expected;
  };
  const Case cases[] = {
      {"plain", false, false, {"probe:down@60,50", "probe:up@60,50"}},
      {"tracking off", true, false, {}},
      {"modal progress elsewhere", false, true, {"probe:down@60,50"}},
  };
  UDocWindow* progress = new UDocWindow(URect(420, 80, 700, 280), 0, "progress");
  windows.push_back(progress);
  progress->show();
  runLoopFor(50);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    log.clear();
    c.suspendMouseTracking(k.suspended);
    if (k.progress) c.beginModalWindow(progress);
    EXPECT_TRUE(c.mouseDownAt(at));
    UPoint recorded;
    c.getMousePosition(recorded);
    EXPECT_EQ(recorded, at) << "the point is the mouse position";
    EXPECT_TRUE(c.mouseUpAt(at));
    if (k.progress) c.endModalWindow(progress);
    c.suspendMouseTracking(false);
    // Only the presses and releases: the tracking that comes back on after each may also
    // move over the probe, wherever an earlier test left the pointer.
    EventLog clicks;
    for (const std::string& e : log)
      if (e.find(":down") != std::string::npos || e.find(":up") != std::string::npos)
        clicks.push_back(e);
    EXPECT_EQ(clicks, k.expected);
  }
  // Over no window of the program.
  log.clear();
  EXPECT_TRUE(c.mouseDownAt(UPoint(1270, 1010)));
  EXPECT_TRUE(c.mouseUpAt(UPoint(1270, 1010)));
  EXPECT_EQ(log, EventLog{});
}

namespace {
// Records the modal-run messages it hears and the dialog they name.
class ModalLog : public IController {
public:
  int32 notify(FMessage& message) override {
    if (message.isMessage(FMessage("Window beginModal").getId())) {
      ++begins;
      named = message.getObject("UWindow");
    }
    return kNotHandled;
  }
  UValue* getValue(const char*) override { return nullptr; }
  int32 begins = 0;
  CmObject* named = nullptr;
};
} // namespace

// A modal run tells the dialog's controller that it begins, naming the dialog; the front
// panel loses its active look for the run and has it back afterwards. A dialog without a
// controller runs as well.
TEST_F(ShellTest, AModalRunTellsTheDialogsControllerAndDimsTheFrontPanel) {
  UController& c = UController::get();
  auto* panel = new UPanel(URect(60, 300, 260, 420), 0, "panel");
  panel->show();
  windowtest::activate(panel);
  runLoopFor(50);
  for (const bool withController : {true, false}) {
    SCOPED_TRACE(withController ? "with a controller" : "without a controller");
    panel->setActiveState(true);
    ModalLog heard;
    auto* dialog = new UDocWindow(URect(320, 60, 560, 240), 0, "modal");
    if (withController) dialog->setController(&heard);
    bool panelLitDuringRun = true;
    TimerTicks ticker([&](int32 tick) {
      if (tick == 3) {
        panelLitDuringRun = shelltest::looksActive(panel);
        c.endModal(dialog);
      }
    });
    UTimer* timer = c.addTimer(&ticker, 0, 20);
    EXPECT_TRUE(c.runModal(dialog));
    c.removeTimer(timer);
    EXPECT_FALSE(panelLitDuringRun);
    EXPECT_TRUE(shelltest::looksActive(panel));
    EXPECT_EQ(heard.begins, withController ? 1 : 0);
    EXPECT_EQ(heard.named, withController ? dialog : nullptr);
    dialog->setController(nullptr);
    dialog->close();
    runLoopFor(30);
  }
  panel->close();
  runLoopFor(30);
}

namespace {
// Counts the messages it is handed.
class Heard : public CmObject {
public:
  int32 handleMessage(FMessage&) override {
    ++count;
    return 1;
  }
  int32 count = 0;
};
} // namespace

// Without a pending message the pending step delivers what was posted and answers true; the
// sleep lasts until the tick time and not at all for one that has passed.
TEST_F(ShellTest, APendingStepDeliversThePostedMessagesAndTheSleepEndsAtItsTime) {
  UController& c = UController::get();
  runLoopFor(50);
  while (c.hasPendingMessage()) c.processNextMessage();
  Heard heard;
  gMessenger->post(&heard, new FMessage("noted"));
  EXPECT_TRUE(c.processPendingMessage());
  EXPECT_EQ(heard.count, 1);
  const auto start = std::chrono::steady_clock::now();
  c.sleepUntil(UController::tickCount() + 40);
  const auto slept = std::chrono::steady_clock::now() - start;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(slept).count(), 30);
  const auto again = std::chrono::steady_clock::now();
  c.sleepUntil(UController::tickCount() - 1000);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                  again)
                .count(),
            1000);
}

// A search through a folder tree keeps the user interface going: between folders it takes
// the messages that wait, so what was posted before the search is delivered during it.
TEST_F(ShellTest, AFileSearchDeliversWaitingMessagesBetweenFolders) {
  UController& c = UController::get();
  runLoopFor(50);
  while (c.hasPendingMessage()) c.processNextMessage();
  testsupport::TempFolder folder("search");
  std::filesystem::create_directories(folder.at("a/b"));
  std::ofstream(folder.at("a/b/wanted.txt")) << "x";
  std::ofstream(folder.at("wanted.txt")) << "x";
  FNPath root(folder.text().c_str(), FPath::kFolder);
  Heard heard;
  gMessenger->post(&heard, new FMessage("noted"));
  CmLinkedList found;
  found.setOwnership(CmContainer::kOwning);
  EXPECT_FALSE(FNFileSystem::global().findFiles("wanted.txt", &root, found));
  EXPECT_EQ(found.count(), 2);
  EXPECT_EQ(heard.count, 1);
  // Without a running loop the search takes no message.
  c.exitPlatform();
  gMessenger->post(&heard, new FMessage("noted"));
  found.removeAll();
  EXPECT_FALSE(FNFileSystem::global().findFiles("wanted.txt", &root, found));
  EXPECT_EQ(found.count(), 2);
  EXPECT_EQ(heard.count, 1);
  gMessenger->cancelMessages(&heard);
  ASSERT_TRUE(c.initPlatform());
}

// A pending activation gives the plane's front window the active look and its activation on
// the next idle pass, once.
TEST_F(ShellTest, APendingActivationActivatesThePlanesFrontWindowOnTheNextIdlePass) {
  UController& c = UController::get();
  UDocWindow* w = open(URect(60, 60, 300, 240), "activated");
  runLoopFor(50);
  w->setActiveState(false);
  c.onWindowActivated(w, false);
  ASSERT_EQ(c.getActiveWindow(), nullptr);
  c.setPendingActivation(UDesktop::get().getPlane(UDesktop::kDocumentPlane));
  c.onIdle(false);
  EXPECT_NE(w->getFlags() & UView::kActiveLook, 0u);
  EXPECT_EQ(c.getActiveWindow(), w);
}

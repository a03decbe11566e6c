// The Mac shell on the test display: the exception guard of the loop's steps and the
// program's activation events.
#include "HIToolbox/HIToolbox.h"
#include "ShellTest.h"
#include "IController.h"
#include "TimerTicks.h"
#include "UDocWindow.h"
#include "UMenu.h"
#include "UPanel.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <stdexcept>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
using apptest::logged;
using apptest::ShellTest;
} // namespace

// Natively the step's exceptions travel through the loop's own code only; under Windows a
// C++ exception must not cross the system's dispatch, so the guard is not tested there.
TEST_F(ShellTest, AnExceptionInAStepIsReportedAndTheLoopGoesOn) {
  UController& c = UController::get();
  static int32 reports = 0;
  reports = 0;
  c.setExceptionReporter([](const char*) { ++reports; });
  TimerTicks ticker([](int32 tick) {
    // A handler that throws while it has the tracking off (a press does that).
    if (tick == 2) {
      UController::get().suspendMouseTracking(true);
      throw std::runtime_error("broken handler");
    }
  });
  UTimer* timer = c.addTimer(&ticker, 0, 20);
  EXPECT_TRUE(runLoopUntil([&] { return ticker.ticks >= 5; }));
  c.removeTimer(timer);
  EXPECT_EQ(reports, 1);
  // Otherwise every later press would be ignored.
  EXPECT_FALSE(c.isMouseTrackingSuspended()) << "the failed step switched the tracking back on";
  c.setExceptionReporter(nullptr);
}

namespace {
// A view that takes the keyboard focus.
class FocusHolder : public UView {
public:
  FocusHolder() : UView(URect(0, 0, 100, 60), "focus") { setWantsFocus(true); }
  void setFocusLook(bool on) override {
    look = on;
    UView::setFocusLook(on);
  }
  bool look = false;
};

void sendApplicationEvent(UInt32 kind) {
  EventRef event = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassApplication, kind, 0, 0, &event), noErr);
  SendEventToEventTarget(event, GetApplicationEventTarget());
  ReleaseEvent(event);
}
} // namespace

// The system's activation events of the program: deactivated (kind 2) takes the focus
// from the focus view, activated (kind 1) gives it back.
TEST_F(ShellTest, TheProgramsActivationEventsMoveTheFocus) {
  UController& c = UController::get();
  UDocWindow* w = open(URect(60, 60, 300, 240), "focus");
  auto* view = new FocusHolder;
  w->addView(view);
  ASSERT_TRUE(c.setFocusView(view));
  struct Case {
    const char* name;
    UInt32 kind;
    bool active;
  };
  const Case cases[] = {
      {"deactivated", 2, false},
      {"activated", 1, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    sendApplicationEvent(k.kind);
    EXPECT_EQ(c.isAppActive(), k.active);
    EXPECT_EQ(c.isInactive(), !k.active);
    EXPECT_EQ(c.getFocusView() == view, k.active);
    EXPECT_EQ(view->look, k.active);
  }
}

// Deactivated, the program tracks nothing; activated again, the view under the pointer is
// entered at once and stays the mouse-over view.
TEST_F(ShellTest, TheProgramsActivationTracksTheViewUnderThePointerAgain) {
  UController& c = UController::get();
  UDocWindow* w = open(URect(60, 60, 360, 300), "activation");
  auto* probe = new ProbeView(URect(40, 40, 200, 140), "probe", &log, 0x808000);
  w->addView(probe);
  runLoopFor(50);
  const UPoint away = screenOf(w, 10, 200);
  const UPoint over = screenOf(probe, 60, 50);
  windowtest::moveMouse(away.h, away.v);
  ASSERT_TRUE(runLoopUntil([&] { return c.getMouseOverView() != probe; }));
  sendApplicationEvent(2);
  EXPECT_TRUE(c.isInactive());
  log.clear();
  ASSERT_NO_FATAL_FAILURE(movePointerTo(over));
  runLoopFor(200);
  EXPECT_FALSE(logged(log, "probe:enter")) << "entered while inactive";
  sendApplicationEvent(1);
  EXPECT_FALSE(c.isInactive());
  EXPECT_TRUE(logged(log, "probe:enter"));
  EXPECT_EQ(c.getMouseOverView(), probe) << "the activation does not take the view away again";
}

// The menu bar is disabled while a modal dialog runs: a dialog run from another leaves it
// disabled when it ends, and the outer dialog's end enables it again.
TEST_F(ShellTest, TheMenuBarIsDisabledUntilTheOutermostModalRunEnds) {
  UController& c = UController::get();
  auto* bar = new UMenuBar;
  auto* tools = new UMenu("Tools");
  tools->addCommandItem("A", 0, nullptr);
  bar->addMenu(tools);
  ASSERT_TRUE(c.setMenuBar(bar));
  auto disabled = [&] {
    return (bar->getFlags() & UMenuBar::kDisabled) != 0 && !tools->isEnabled();
  };
  auto* outer = new UDocWindow(URect(320, 60, 560, 240), 0, "outer");
  auto* inner = new UDocWindow(URect(340, 90, 580, 270), 0, "inner");
  bool inOuter = false, inInner = false, afterInner = true, innerRunning = false, innerDone = false;
  TimerTicks innerTicks([&](int32 tick) {
    if (tick != 2) return;
    inInner = disabled();
    c.endModal(inner);
  });
  TimerTicks outerTicks([&](int32 tick) {
    if (innerRunning) return;
    if (!innerDone && tick == 2) {
      inOuter = disabled();
      innerRunning = true;
      UTimer* timer = c.addTimer(&innerTicks, 0, 20);
      c.runModal(inner);
      c.removeTimer(timer);
      innerRunning = false;
      innerDone = true;
      afterInner = disabled();
    } else if (innerDone) {
      c.endModal(outer);
    }
  });
  EXPECT_FALSE(disabled());
  UTimer* timer = c.addTimer(&outerTicks, 0, 20);
  EXPECT_TRUE(c.runModal(outer));
  c.removeTimer(timer);
  EXPECT_TRUE(innerDone);
  EXPECT_TRUE(inOuter);
  EXPECT_TRUE(inInner);
  EXPECT_TRUE(afterInner);
  EXPECT_FALSE(disabled());
  inner->close();
  outer->close();
  runLoopFor(30);
  c.setMenuBar(nullptr);
  bar->release();
}

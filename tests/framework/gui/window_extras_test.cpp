// Real windows on the test display: the order of document windows on their plane and on
// the screen, window outlines with holes the mouse passes through, and tooltips that come
// after the mouse rests on a view and go when it leaves.
#include "UControl.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UScheme.h"
#include "UValue.h"
#include "UToolTip.h"
#include "UWindowShape.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

class WindowExtrasTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    for (UWindow* w : windows) w->close();
    windows.clear();
    runLoopFor(30);
    UToolTipCollection::get().releaseView();
    UController::get().reset();
  }
  // A shown, painted document window filled by one probe view of the colour.
  UWindow* open(const URect& frame, uint32 colour, const char* name, ProbeView** probe = nullptr) {
    auto* w = new UDocWindow(frame, 0, name);
    EXPECT_NE(w->getNativeHandle(), nullptr);
    auto* p = new ProbeView(URect(0, 0, frame.getWidth(), frame.getHeight()), name, &log,
                            static_cast<int32>(colour));
    p->takesClicks = true;
    w->addView(p);
    w->show();
    EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    windows.push_back(w);
    if (probe) *probe = p;
    return w;
  }
  static UPoint screenOf(UWindow* w, int32 x, int32 y) {
    const UPoint o = w->getClientOrigin();
    return UPoint(o.h + x, o.v + y);
  }
  bool clickedOn(const char* name) {
    const std::string prefix = std::string(name) + ":down";
    for (const std::string& line : log)
      if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }

  std::vector<UWindow*> windows;
  EventLog log;
};

TEST_F(WindowExtrasTest, TheFrontWindowOfThePlaneIsTheOneOnTopOfTheScreen) {
  UWindow* back = open(URect(200, 200, 440, 400), kRed, "back");
  UWindow* front = open(URect(260, 240, 500, 440), kGreen, "front");
  UDesktop& d = UDesktop::get();
  EXPECT_EQ(d.getFrontDocumentWindow(), front);
  const UPoint overlap = screenOf(front, 30, 30);
  ASSERT_TRUE(runLoopUntil([&] { return d.findWindowAt(overlap) == front; }));
  // The window system shows the painted window a little later on a busy machine.
  EXPECT_TRUE(
      runLoopUntil([&] { return windowtest::screenPixel(overlap.h, overlap.v) == kGreen; }));

  back->bringToFront();
  EXPECT_EQ(d.getFrontDocumentWindow(), back);
  ASSERT_TRUE(runLoopUntil([&] { return d.findWindowAt(overlap) == back; }));
  back->invalidate();
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(overlap.h, overlap.v) == kRed; }));
  windowtest::click(overlap.h, overlap.v);
  ASSERT_TRUE(runLoopUntil([&] { return clickedOn("back") || clickedOn("front"); }));
  EXPECT_TRUE(clickedOn("back"));
  EXPECT_FALSE(clickedOn("front"));
  // Outside every window of the program.
  EXPECT_EQ(d.findWindowAt(UPoint(1270, 1010)), nullptr);
}

namespace {
// A control that may refuse to offer its value under the mouse.
class OfferingControl : public UControl {
public:
  OfferingControl(const URect& frame, bool offers)
      : UControl(frame, "control", 5, 0, 10), offers_(offers) {}
  bool offersValueUnderMouse() const override { return offers_; }

private:
  bool offers_;
};
} // namespace

TEST_F(WindowExtrasTest, TheControlUnderTheMouseIsTheDeepestViewThere) {
  ProbeView* probe = nullptr;
  UWindow* w = open(URect(200, 200, 440, 400), kRed, "probe", &probe);
  auto* offering = new OfferingControl(URect(10, 10, 60, 40), true);
  auto* silent = new OfferingControl(URect(10, 60, 60, 90), false);
  probe->addView(offering);
  probe->addView(silent);
  UDesktop& d = UDesktop::get();
  struct Case {
    const char* name;
    UPoint client;
    UControl* onlyOffering;
    UControl* any;
  };
  const Case cases[] = {
      {"over the offering control", UPoint(30, 20), offering, offering},
      {"over the control that keeps its value", UPoint(30, 70), nullptr, silent},
      {"over the window's plain view", UPoint(150, 150), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UPoint at = screenOf(w, c.client.h, c.client.v);
    windowtest::moveMouse(at.h, at.v);
    ASSERT_TRUE(runLoopUntil([&] {
      UPoint mouse;
      UController::get().getMousePosition(mouse);
      return mouse == at;
    }));
    EXPECT_EQ(d.findControlUnderMouse(true), c.onlyOffering);
    EXPECT_EQ(d.findControlUnderMouse(false), c.any);
    IValue* value = d.getControlUnderMouse();
    if (c.onlyOffering) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->getValue(), 5);
      value->release();
    } else {
      EXPECT_EQ(value, nullptr);
    }
  }
}

TEST_F(WindowExtrasTest, ATopmostWindowStaysAboveAWindowBroughtToTheFront) {
  UWindow* top = open(URect(200, 200, 440, 400), kRed, "top");
  UWindow* other = open(URect(260, 240, 500, 440), kGreen, "other");
  const UPoint overlap = screenOf(other, 30, 30);
  top->setTopmost(true);
  EXPECT_TRUE(top->isTopmost());
  // Wine here answers SetWindowPos(HWND_TOPMOST) with success but keeps the window out of
  // the topmost band.
  if (!windowtest::isNativeTopmost(top)) GTEST_SKIP() << "the window system keeps no topmost band";
  other->bringToFront();
  runLoopFor(100);
  ASSERT_TRUE(runLoopUntil([&] { return UDesktop::get().findWindowAt(overlap) == top; }));
  top->invalidate();
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(overlap.h, overlap.v) == kRed; }));
  // Back in the normal band: the window brought to the front covers it.
  top->setTopmost(false);
  other->bringToFront();
  ASSERT_TRUE(runLoopUntil([&] { return UDesktop::get().findWindowAt(overlap) == other; }));
}

// Taking the shape away from a window that has none changes nothing: no outline is given
// again and nothing is drawn again.
TEST_F(WindowExtrasTest, NoShapeForAWindowWithoutOneLeavesItAlone) {
  ProbeView* probe = nullptr;
  UWindow* w = open(URect(200, 200, 440, 400), kGreen, "plain", &probe);
  ASSERT_EQ(w->getShape(), nullptr);
  runLoopFor(200);
  const int32 draws = probe->draws;
  ASSERT_TRUE(windowtest::invalidBounds(w).isEmpty());
  w->setShape(nullptr);
  EXPECT_TRUE(windowtest::invalidBounds(w).isEmpty());
  runLoopFor(200);
  EXPECT_EQ(probe->draws, draws) << "drawn again";
  EXPECT_EQ(w->getShape(), nullptr);
}

TEST_F(WindowExtrasTest, AHoleInTheOutlineShowsAndTakesTheMouseForTheWindowBehind) {
  UWindow* back = open(URect(200, 200, 440, 400), kRed, "back");
  UWindow* front = open(URect(200, 200, 440, 400), kGreen, "front");
  // The outline: the whole window without a 60 x 60 square in its client area.
  const UPoint client = front->getClientOrigin();
  const int32 dx = client.h - front->getFrame().left, dy = client.v - front->getFrame().top;
  auto* shape =
      new UWindowShape(URect(0, 0, front->getFrame().getWidth(), front->getFrame().getHeight()));
  auto* hole = new UWindowShape(URect(dx + 80, dy + 60, dx + 140, dy + 120));
  shape->combine(*hole, UShapeRegion::kDifference);
  hole->release();
  front->setShape(shape);
  shape->release();
  const UPoint inHole = screenOf(front, 110, 90);
  const UPoint outside = screenOf(front, 20, 20);
  ASSERT_TRUE(runLoopUntil([&] { return UDesktop::get().findWindowAt(inHole) == back; }));
  EXPECT_EQ(UDesktop::get().findWindowAt(outside), front);
  back->invalidate();
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(inHole.h, inHole.v) == kRed; }));
  EXPECT_TRUE(
      runLoopUntil([&] { return windowtest::screenPixel(outside.h, outside.v) == kGreen; }));
  windowtest::click(inHole.h, inHole.v);
  ASSERT_TRUE(runLoopUntil([&] { return clickedOn("back") || clickedOn("front"); }));
  EXPECT_TRUE(clickedOn("back"));
  EXPECT_FALSE(clickedOn("front"));
  // The rectangular outline again: the point is the front window's.
  front->setShape(nullptr);
  EXPECT_EQ(front->getShape(), nullptr);
  ASSERT_TRUE(runLoopUntil([&] { return UDesktop::get().findWindowAt(inHole) == front; }));
}

TEST_F(WindowExtrasTest, ATooltipComesAfterTheMouseRestsAndGoesWhenItLeaves) {
  ProbeView* probe = nullptr;
  UWindow* w = open(URect(150, 150, 450, 350), kRed, "tipped", &probe);
  auto* plain = new ProbeView(URect(200, 120, 280, 190), "plain", &log, kGreen);
  w->addView(plain);
  probe->setFrame(URect(0, 0, 150, 100), true);
  probe->setTooltip("Probe tip");
  windowtest::activate(w);
  runLoopFor(100);
  ASSERT_FALSE(windowtest::toolTipShown(w));

  const uint32 start = UController::getMilliseconds();
  const UPoint onProbe = screenOf(w, 40, 40);
  windowtest::moveMouse(onProbe.h - 2, onProbe.v - 2);
  runLoopFor(30);
  windowtest::moveMouse(onProbe.h, onProbe.v);
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::toolTipShown(w); }, 4000));
  const uint32 waited = UController::getMilliseconds() - start;
  std::string text;
  ASSERT_TRUE(windowtest::toolTipShown(w, &text));
  EXPECT_EQ(text, "Probe tip");
  EXPECT_EQ(UToolTipCollection::get().getCurrentView(), probe);
  // The platform's rest time passed first (600 ms on the Mac, the control's initial delay of
  // half a second or so on Windows).
  EXPECT_GE(waited, 400u);

  // Onto a view without a tip: it goes.
  const UPoint onPlain = screenOf(w, 240, 150);
  windowtest::moveMouse(onPlain.h, onPlain.v);
  ASSERT_TRUE(runLoopUntil([&] { return !windowtest::toolTipShown(w); }, 2000));
  EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
  windowtest::screenshot(w, "tooltip_window");
}

TEST_F(WindowExtrasTest, ClosingAWindowReleasesItsTooltip) {
  ProbeView* probe = nullptr;
  UWindow* w = open(URect(150, 150, 450, 350), kRed, "closing", &probe);
  probe->setTooltip("Closing tip");
  const UPoint onProbe = screenOf(w, 60, 60);
  windowtest::moveMouse(onProbe.h - 2, onProbe.v);
  runLoopFor(30);
  windowtest::moveMouse(onProbe.h, onProbe.v);
  ASSERT_TRUE(runLoopUntil([&] { return UToolTipCollection::get().getCurrentView() == probe; }));
  windows.clear();
  // Held past its close, so that its tooltip control can still be asked.
  w->addReference();
  w->close();
  EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
  runLoopFor(800);
  EXPECT_FALSE(windowtest::toolTipShown(w));
  w->dropReference();
}
// A scheme that records the windows it was asked to prepare, and as what.
class ExtrasPreparingScheme : public UScheme {
public:
  void prepareWindow(UWindow* window, int32 kind) override { prepared.emplace_back(window, kind); }
  std::vector<std::pair<UWindow*, int32>> prepared;
};

TEST_F(WindowExtrasTest, TheSchemePreparesADocumentWindowUnlessItsStyleSaysNot) {
  UScheme* saved = UScheme::getDefault();
  saved->addReference();
  auto* scheme = new ExtrasPreparingScheme;
  UScheme::setDefault(scheme);
  struct Case {
    uint32 style;
    bool prepared;
  };
  for (const Case& c : {Case{0, true}, Case{UDocWindow::kNoSchemePreparation, false},
                        Case{UWindow::kResizable | UWindow::kCaption, true}}) {
    scheme->prepared.clear();
    auto* w = new UDocWindow(URect(40, 40, 140, 120), c.style, "prepared");
    if (c.prepared) {
      ASSERT_EQ(scheme->prepared.size(), 1u) << std::hex << c.style;
      EXPECT_EQ(scheme->prepared[0].first, w);
      EXPECT_EQ(scheme->prepared[0].second, 17);
    } else {
      EXPECT_TRUE(scheme->prepared.empty()) << std::hex << c.style;
    }
    w->close();
  }
  UScheme::setDefault(saved);
  UScheme::setCurrent(saved);
  saved->dropReference();
  scheme->dropReference();
}
} // namespace

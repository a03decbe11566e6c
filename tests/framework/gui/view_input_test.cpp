// Input routed down the tree: the view under a point, focus moves, keys, mouse-over enter
// and leave, and invalidation of what is visible.
#include "FMessage.h"
#include "UKeyCode.h"
#include "IController.h"
#include "UScrollView.h"
#include "UScrollValue.h"
#include "IWindowMover.h"
#include "ViewTestSupport.h"
#include <functional>

namespace {

// Probes made through add() share one log, so a test can compare the order of events across views
// and not only what each view got.
class InputTest : public WindowTest {
protected:
  // The name prefixes the probe's log entries, as in "upper:down@10,20", where the point is in the
  // probe's own coordinates. A view added later to the same parent lies above the earlier ones.
  ProbeView* add(UView* parent, const URect& frame, const char* name) {
    ProbeView* v = new ProbeView(frame, name, &log);
    parent->addView(v);
    return v;
  }
  EventLog log;
};

// A right click asks the window's controller first, with the deepest view under the
// point and the screen point of the window's client origin; an answer of 1 takes it.
TEST_F(InputTest, ARightClickAsksTheControllerWithTheClientOriginOnTheScreen) {
  // Answers 1 for the right click alone, which takes it; other messages get 0.
  struct Recorder : IController {
    UValue* getValue(const char*) override { return nullptr; }
    int32 notify(FMessage& m) override {
      if (!m.isMessage("RightMouseClick")) return 0;
      view = static_cast<UView*>(m.getObject("MouseView"));
      if (auto* at = static_cast<UPoint*>(m.getObject("Position"))) position = *at;
      return 1;
    }
    // Null and (-1, -1) are not expected results, so a message that never came or lacked an object
    // fails the checks.
    UView* view = nullptr;
    UPoint position{-1, -1};
  } recorder;
  ProbeView* outer = add(window, URect(40, 30, 200, 150), "outer");
  ProbeView* inner = add(outer, URect(10, 10, 60, 60), "inner");
  // Moving the window away from the screen's corner keeps the client origin apart from both (0, 0)
  // and the press point (55, 45).
  window->moveTo(UPoint(70, 90));
  window->setController(&recorder);
  // onMouseDown gets only a point, so the button has to be set in the controller before the press.
  UController::get().setLastMouseButtons(UController::kRightButton);
  // The point lies in both probes: (55, 45) is (15, 15) in outer, which is inside inner's frame of
  // 10 to 60.
  EXPECT_TRUE(window->onMouseDown(UPoint(55, 45)));
  // The recorder is a local of this test while the window belongs to the fixture, so the window
  // must let go of it before the test ends.
  window->setController(nullptr);
  EXPECT_EQ(recorder.view, inner);
  // Not the press point: the client area's corner where the window was moved to.
  EXPECT_EQ(recorder.position, window->getClientOrigin());
  // The bounds' corner is the client area's offset inside the window's frame, so the origin on the
  // screen is the position moved to plus that offset.
  EXPECT_EQ(window->getClientOrigin().h, 70 + window->getBounds().left);
  EXPECT_EQ(window->getClientOrigin().v, 90 + window->getBounds().top);
  EXPECT_TRUE(log.empty()) << "the controller took it: " << ::testing::PrintToString(log);
}

TEST_F(InputTest, OverlapGoesToTheLaterViewThenTheEarlier) {
  ProbeView* lower = add(window, URect(0, 0, 100, 100), "lower");
  ProbeView* upper = add(window, URect(50, 50, 150, 150), "upper");
  // The point is inside both frames. Upper starts at (50, 50), so (60, 70) reaches it as (10, 20).
  window->onMouseDown(UPoint(60, 70));
  EXPECT_EQ(log, (EventLog{"upper:down@10,20"}));
  log.clear();
  // The probe still logs the press but no longer takes it, so the same press goes on to the view
  // below, which starts at (0, 0) and sees (60, 70) unchanged.
  upper->takesClicks = false;
  window->onMouseDown(UPoint(60, 70));
  EXPECT_EQ(log, (EventLog{"upper:down@10,20", "lower:down@60,70"}));
  (void)lower;
}

// Unlike a view that refuses a press, a disabled one is not even asked: upper covers lower
// completely, yet leaves no entry in the log.
TEST_F(InputTest, ADisabledViewSwallowsNothing) {
  add(window, URect(0, 0, 100, 100), "lower");
  ProbeView* upper = add(window, URect(0, 0, 100, 100), "upper");
  upper->setEnabled(false);
  window->onMouseDown(UPoint(10, 10));
  EXPECT_EQ(log, (EventLog{"lower:down@10,10"}));
}

TEST_F(InputTest, ABorderClickReachesTheFrameHandler) {
  struct Spy : UScrollView {
    explicit Spy(EventLog* l)
        : UScrollView(URect(10, 10, 110, 110), kThickBorder, nullptr, 0), spyLog(l) {}
    // The point comes in frame coordinates, counted from the outer corner of the border and not
    // from the bounds.
    bool onFrameMouseDown(const UPoint& p) override {
      spyLog->push_back("frame@" + std::to_string(p.h) + "," + std::to_string(p.v));
      return true;
    }
    EventLog* spyLog;
  };
  Spy* spy = new Spy(&log);
  window->addView(spy);
  // The frame is 100 by 100 and the thick border takes 2 from each side, which leaves 2 to 98.
  EXPECT_EQ(spy->getBounds(), URect(2, 2, 98, 98));
  // 11 - 10 = 1 across and 50 - 10 = 40 down in the frame; 1 is less than the bounds' left edge of
  // 2, so the press is on the border.
  window->onMouseDown(UPoint(11, 50));
  EXPECT_EQ(log, (EventLog{"frame@1,40"}));
}

// Container and field both want focus, so the presses at (20, 20) and (15, 15) could go to either
// and show that the deeper one wins. (100, 100) is in the container only.
TEST_F(InputTest, FocusFollowsLeftClicksToTheDeepestView) {
  ProbeView* container = add(window, URect(0, 0, 200, 200), "container");
  container->setWantsFocus(true);
  ProbeView* field = add(container, URect(10, 10, 60, 30), "field");
  field->setWantsFocus(true);
  window->onMouseDown(UPoint(20, 20));
  EXPECT_EQ(UController::get().getFocusView(), field);
  UController::get().setLastMouseButtons(UController::kRightButton);
  window->onMouseDown(UPoint(100, 100));
  EXPECT_EQ(UController::get().getFocusView(), field) << "the right button moves no focus";
  UController::get().setLastMouseButtons(UController::kLeftButton);
  window->onMouseDown(UPoint(15, 15));
  EXPECT_EQ(UController::get().getFocusView(), field) << "inside the focus view it stays";
  // The same point as the right click above, now with the left button, so the button alone makes
  // the difference.
  window->onMouseDown(UPoint(100, 100));
  EXPECT_EQ(UController::get().getFocusView(), container);
  EXPECT_TRUE(container->hasFocus());
}

TEST_F(InputTest, FocusEventsInOrder) {
  ProbeView* a = add(window, URect(0, 0, 50, 50), "a");
  ProbeView* b = add(window, URect(60, 0, 110, 50), "b");
  a->setWantsFocus(true);
  b->setWantsFocus(true);
  window->onMouseDown(UPoint(10, 10));
  // Drops what the first press logged, so that only the change from a to b is compared.
  log.clear();
  window->onMouseDown(UPoint(70, 10));
  // The old view loses focus before the new one gains it, and both happen before the press is
  // delivered, so a view already holds focus when it handles its press.
  EXPECT_EQ(log, (EventLog{"a:focus-", "b:focus+", "b:down@10,10"}));
}

// No press comes first, so the release is routed by its point alone: 70 - 60 = 10 across in b.
TEST_F(InputTest, MouseUpGoesToTheViewWhoseBoundsHoldThePoint) {
  add(window, URect(0, 0, 50, 50), "a");
  add(window, URect(60, 0, 110, 50), "b");
  window->onMouseUp(UPoint(70, 5));
  EXPECT_EQ(log, (EventLog{"b:up@10,5"}));
}

// Inner covers 110 to 120 in window coordinates, so (115, 115) hits it. A shallow search stops at
// the window's direct subview, and a point over no subview gives the view that was asked.
TEST_F(InputTest, FindViewAtDeepAndShallow) {
  ProbeView* box = add(window, URect(100, 100, 200, 200), "box");
  ProbeView* inner = add(box, URect(10, 10, 20, 20), "inner");
  EXPECT_EQ(window->findViewAt(UPoint(115, 115), true), inner);
  EXPECT_EQ(window->findViewAt(UPoint(115, 115), false), box);
  EXPECT_EQ(window->findViewAt(UPoint(150, 150), true), box);
  EXPECT_EQ(window->findViewAt(UPoint(5, 5), true), window);
  // Press routing passes over disabled views but this search does not; only hiding the view takes
  // it out of the result.
  inner->setEnabled(false);
  EXPECT_EQ(window->findViewAt(UPoint(115, 115), true), inner) << "disabled views are found";
  inner->hide();
  EXPECT_EQ(window->findViewAt(UPoint(115, 115), true), box);
}

TEST_F(InputTest, MouseOverEntersAndLeavesInOrder) {
  ProbeView* a = add(window, URect(0, 0, 50, 50), "a");
  ProbeView* b = add(window, URect(60, 0, 110, 50), "b");
  UController& c = UController::get();
  c.trackMouseOver(window, UPoint(10, 10));
  EXPECT_EQ(c.getMouseOverView(), a);
  c.trackMouseOver(window, UPoint(12, 10));
  c.trackMouseOver(window, UPoint(70, 10));
  EXPECT_EQ(c.getMouseOverView(), b);
  // The first point over a view gives an enter and no move. The leave carries the new point in the
  // coordinates of the view being left, so (70, 10) lies outside a, while b sees 70 - 60 = 10.
  EXPECT_EQ(log, (EventLog{"a:enter@10,10", "a:move@12,10", "a:leave@70,10", "b:enter@10,10"}));
}

// While the tracking is suspended, the program is inactive or the wait cursor shows, the
// mouse-over view keeps the mouse and nobody gets an enter, a leave or a move.
TEST_F(InputTest, MouseOverTrackingIsQuietWhileSuspendedInactiveOrWaiting) {
  ProbeView* a = add(window, URect(0, 0, 50, 50), "a");
  add(window, URect(60, 0, 110, 50), "b");
  struct Case {
    const char* name;
    std::function<void(UController&)> quiet;
  };
  // The two switches that answer their previous state are checked to have been off, which shows
  // that the reset before each case worked.
  const Case cases[] = {
      {"suspended", [](UController& c) { EXPECT_FALSE(c.suspendMouseTracking(true)); }},
      {"inactive", [](UController& c) { EXPECT_FALSE(c.setInactive(true)); }},
      {"wait cursor", [](UController& c) { c.setWaitCursor(true); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UController& c = UController::get();
    // The controller is shared between the cases, so the switch set by one must be undone, and the
    // mouse-over view forgotten, before the next one starts.
    c.reset();
    c.trackMouseOver(window, UPoint(10, 10));
    ASSERT_EQ(c.getMouseOverView(), a);
    log.clear();
    k.quiet(c);
    // The first point stays in a and would give a move; the second crosses into b and would give a
    // leave and an enter.
    c.trackMouseOver(window, UPoint(12, 10));
    c.trackMouseOver(window, UPoint(70, 10));
    EXPECT_EQ(log, EventLog{});
    EXPECT_EQ(c.getMouseOverView(), a);
    c.reset();
  }
}

// Both switches answer the state they had before.
TEST_F(InputTest, TrackingSwitchesAnswerTheirPreviousState) {
  // Member pointers let one loop test both switches. The brackets in (c.*k.get)() are needed
  // because a call binds more tightly than the .* operator.
  struct Case {
    const char* name;
    bool (UController::*set)(bool);
    bool (UController::*get)() const;
  };
  const Case cases[] = {
      {"suspend", &UController::suspendMouseTracking, &UController::isMouseTrackingSuspended},
      {"inactive", &UController::setInactive, &UController::isInactive},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UController& c = UController::get();
    c.reset();
    EXPECT_FALSE((c.*k.get)()) << "a new controller tracks";
    EXPECT_FALSE((c.*k.set)(true));
    // Setting it a second time tells the previous state from a fixed answer: the first call
    // answers false, this one true.
    EXPECT_TRUE((c.*k.set)(true));
    EXPECT_TRUE((c.*k.get)());
    c.reset();
  }
}

namespace {
// Records whether the tracking was off while it handled a press, and presses the window
// once more from inside its own press.
class NestingProbe : public ProbeView {
public:
  NestingProbe(const URect& r, EventLog* log) : ProbeView(r, "nest", log) {}
  // The tracking state is read before anything else, then the base class logs the press. A nested
  // press that got through would therefore leave a second entry in the log.
  bool onMouseDown(const UPoint& p) override {
    offDuringPress = UController::get().isMouseTrackingSuspended();
    ProbeView::onMouseDown(p);
    // Without this guard a nested press that did reach the view would press again from inside
    // itself without end.
    if (!nested) {
      nested = true;
      nestedAnswer = getWindow()->onMouseDown(UPoint(5, 5));
    }
    return true;
  }
  bool offDuringPress = false;
  bool nested = false;
  // Starts as true, so the test's check for false passes only if the nested press was really made
  // and refused.
  bool nestedAnswer = true;
};
} // namespace

// A press switches the tracking off while it is handled; a press that comes while it is off
// (a press inside a press, or any press while a pop-up has it off) is not handled, and
// neither is a release.
TEST_F(InputTest, APressWhileTheTrackingIsOffIsIgnored) {
  UController& c = UController::get();
  auto* probe = new NestingProbe(URect(0, 0, 50, 50), &log);
  window->addView(probe);
  // Stands for a pop-up that has the tracking off: here the state is set from outside and not by a
  // press.
  c.suspendMouseTracking(true);
  EXPECT_FALSE(window->onMouseDown(UPoint(10, 10)));
  EXPECT_FALSE(window->onMouseUp(UPoint(10, 10)));
  EXPECT_EQ(log, EventLog{});
  EXPECT_TRUE(c.isMouseTrackingSuspended()) << "an ignored press changes nothing";
  c.reset();
  EXPECT_TRUE(window->onMouseDown(UPoint(10, 10)));
  EXPECT_TRUE(probe->offDuringPress);
  EXPECT_FALSE(probe->nestedAnswer);
  EXPECT_EQ(log, EventLog{"nest:down@10,10"}) << "the nested press never reached the view";
  EXPECT_FALSE(c.isMouseTrackingSuspended()) << "on again after the press";
  EXPECT_TRUE(window->onMouseUp(UPoint(10, 10)));
  EXPECT_FALSE(c.isMouseTrackingSuspended()) << "on again after the release";
}

// Records the activation each view is given, in the shared log.
class ActivationProbe : public ProbeView {
public:
  using ProbeView::ProbeView;
  // The note comes before the base class call, so a view is logged ahead of the subviews that the
  // base call passes the activation to.
  bool onActivate(bool on) override {
    note(on ? "activate" : "deactivate");
    return ProbeView::onActivate(on);
  }
};

TEST_F(InputTest, ActivationReachesTheSubviewsFromTheTopOneDown) {
  ActivationProbe* lower = new ActivationProbe(URect(0, 0, 50, 50), "lower", &log);
  ActivationProbe* upper = new ActivationProbe(URect(0, 0, 50, 50), "upper", &log);
  ActivationProbe* inner = new ActivationProbe(URect(0, 0, 10, 10), "inner", &log);
  window->addView(lower);
  window->addView(upper);
  lower->addView(inner);
  EXPECT_TRUE(window->onActivate(true));
  // Upper was added last and lies on top, so it comes first; inner follows its parent lower.
  EXPECT_EQ(log, (EventLog{"upper:activate", "lower:activate", "inner:activate"}));
  log.clear();
  lower->setEnabled(false);
  EXPECT_FALSE(lower->onActivate(false)) << "a disabled view passes nothing on";
  // Lower's own entry is still there because the override logs before the base class looks at the
  // enabled state; inner gets nothing.
  EXPECT_EQ(log, (EventLog{"lower:deactivate"}));
  // The qualified call goes past the probe's override, so this is the plain answer of a view with
  // nothing to pass the activation to.
  EXPECT_FALSE(inner->UView::onActivate(true)) << "no subviews";
}

// Focus searches take the views that can hold focus: wanting it, attached, enabled and
// with something visible; the last one is found from the end of the tree.
TEST_F(InputTest, FocusSearchesFindTheFirstAndLastViewThatCanTakeFocus) {
  ProbeView* panel = add(window, URect(0, 0, 100, 100), "panel");
  ProbeView* first = add(panel, URect(0, 0, 10, 10), "first");
  ProbeView* hidden = add(panel, URect(10, 0, 20, 10), "hidden");
  ProbeView* last = add(window, URect(50, 50, 60, 60), "last");
  ProbeView* disabled = add(window, URect(60, 60, 70, 70), "disabled");
  ProbeView* outside = add(window, URect(400, 400, 410, 410), "outside");
  // Panel is left out, so the forward search must pass over it to reach first. From the end,
  // outside and disabled both want focus but cannot take it, which leaves last.
  for (ProbeView* v : {first, hidden, outside, last, disabled}) v->setWantsFocus(true);
  hidden->hide();
  disabled->setEnabled(false);
  EXPECT_EQ(window->findFocusView(), first);
  EXPECT_EQ(window->findLastFocusView(), last);
  std::string order;
  // The walk hands its data on as a const pointer; casting that away is allowed because the string
  // behind it is not const. Answering false keeps the walk going, so it visits all it can reach.
  auto record = [](UView* v, const void* data) {
    *static_cast<std::string*>(const_cast<void*>(data)) += v->titleString().text();
    *static_cast<std::string*>(const_cast<void*>(data)) += " ";
    return false;
  };
  window->findSubviewBefore(record, &order, last);
  // Going backwards, a parent comes after its subviews. The walk does not filter: hidden is
  // visited although it cannot take focus. The start view itself and the two added after it are
  // not.
  EXPECT_EQ(order, "hidden first panel ") << "only what comes after the start view";
}

// A scroll view that keeps the focus looks it is asked for.
class FocusLookScroll : public UScrollView {
public:
  using UScrollView::UScrollView;
  // Keeps the requests in order instead of passing them to the base class, so both their number
  // and their values can be checked.
  void setFocusLook(bool on) override { looks.push_back(on); }
  std::vector<bool> looks;
};

// After a view that wants focus is drawn, whether it holds focus is shown by the nearest
// scroll view around it.
TEST_F(InputTest, ADrawnFocusViewHandsItsFocusLookToTheScrollViewAroundIt) {
  UView* content = new UView(URect(0, 0, 100, 400), "content");
  FocusLookScroll* scroll = new FocusLookScroll(URect(0, 0, 100, 200), 0, content, 0);
  window->addView(scroll);
  ProbeView* field = add(content, URect(0, 0, 50, 20), "field");
  field->setWantsFocus(true);
  ProbeView* plain = add(content, URect(0, 30, 50, 50), "plain");
  // Building the tree is not part of the test; only the two draws below should count.
  scroll->looks.clear();
  field->drawWithSubviews(URect(0, 0, 50, 20));
  plain->drawWithSubviews(URect(0, 0, 50, 20));
  EXPECT_EQ(scroll->looks, std::vector<bool>{false}) << "only a view that wants focus";
  UController::get().setFocusView(field);
  // Cleared after the focus change, so that the entry checked below comes from drawing the field
  // and not from setting the focus.
  scroll->looks.clear();
  field->drawWithSubviews(URect(0, 0, 50, 20));
  EXPECT_EQ(scroll->looks, std::vector<bool>{true});
  ProbeView* outside = add(window, URect(150, 0, 200, 20), "outside");
  outside->setFocusLook(true); // no scroll view around it: nothing happens
}

TEST_F(InputTest, KeysPageTheNearestScrollView) {
  UView* content = new UView(URect(0, 0, 100, 1000), "content");
  UScrollView* scroll = new UScrollView(URect(0, 0, 100, 200), 0, content, 0);
  window->addView(scroll);
  UView* inner = new UView(URect(0, 0, 10, 10), "inner");
  content->addView(inner);
  UScrollValue* v = scroll->getVScrollValue();
  // A page is 180 for a view 200 high, so 20 of the old page stay in sight.
  ASSERT_EQ(v->getPageStep(), 180);
  EXPECT_FALSE(inner->onKeyDown(UView::makeKey(UKeyCode::kKeyPageDown, 1))) << "Shift held";
  // The key goes to a view inside the content, not to the scroll view, so it has to find its way
  // up the parents.
  EXPECT_TRUE(inner->onKeyDown(UView::makeKey(UKeyCode::kKeyPageDown)));
  deliverChanges();
  EXPECT_EQ(v->getValue(), 180);
  // Scrolling down moves the content up: a value of 180 puts its top at -180.
  EXPECT_EQ(content->getFrame().top, -180);
  EXPECT_TRUE(inner->onKeyDown(UView::makeKey(UKeyCode::kKeyPageUp)));
  EXPECT_EQ(v->getValue(), 0);
  EXPECT_FALSE(window->onKeyDown(UView::makeKey(UKeyCode::kKeyPageDown))) << "no scroll view";
}

TEST_F(InputTest, InvalidatingAHalfHiddenViewMarksOnlyTheVisibleHalf) {
  UView* box = new UView(URect(100, 100, 200, 200), "box");
  window->addView(box);
  UView* v = new UView(URect(50, 10, 150, 30), "v");
  box->addView(v);
  // Clears what adding the views may have marked, so that the update rectangle comes from v alone.
  window->clearUpdate();
  v->invalidate();
  // V starts at 100 + 50 = 150 across and 100 + 10 = 110 down, and would end at 250; box cuts it
  // off at 200.
  EXPECT_EQ(window->getUpdateRect(), URect(150, 110, 200, 130));
  UView* lone = new UView(URect(0, 0, 10, 10), nullptr);
  EXPECT_FALSE(lone->invalidate()) << "no window";
  lone->dropReference();
}

// A window mover that counts the ends of its tool actions.
class EndCountingMover : public IWindowMover {
public:
  bool updateCursor(UWindow*, const UPoint&) override { return false; }
  bool mouseDown(UWindow*) override { return false; }
  void trackMove(UWindow*) override {}
  // The other members are stubs that answer false or do nothing, so the count is the mover's only
  // effect.
  void endMove(UWindow*) override { ++ends; }
  bool trackSize(UWindow*, int32, int32) override { return false; }
  bool disableMoving() override { return false; }
  bool enableMoving() override { return false; }
  int32 ends = 0;
};

TEST_F(InputTest, EveryReleaseEndsAToolActionAlsoWhileATrackingLoopRuns) {
  EndCountingMover mover;
  IWindowMover* saved = IWindowMover::get();
  // The mover is a local put in a global place, so the saved one has to be set again before the
  // test returns.
  IWindowMover::set(&mover);
  auto* tools = new UWindow(URect(0, 0, 100, 100), "tools", UWindow::kToolActions);
  tools->setDrawDevice(&canvas->device());
  tools->show();
  auto* plain = new UWindow(URect(0, 0, 100, 100), "plain", 0);
  plain->setDrawDevice(&canvas->device());
  plain->show();
  struct Case {
    UWindow* window;
    bool trackingOff;
    int32 ends;
  };
  // Only a window with kToolActions ends a tool action, once for each release. The state of the
  // tracking must make no difference, although a release is otherwise ignored while it is off.
  for (const Case& c :
       {Case{tools, false, 1}, Case{tools, true, 1}, Case{plain, false, 0}, Case{plain, true, 0}}) {
    mover.ends = 0;
    // The previous state is put back after the release, so that one case does not change the next.
    const bool was = UController::get().suspendMouseTracking(c.trackingOff);
    c.window->onMouseUp(UPoint(10, 10));
    UController::get().suspendMouseTracking(was);
    EXPECT_EQ(mover.ends, c.ends) << c.window->titleString().text() << " tracking off "
                                  << c.trackingOff;
  }
  IWindowMover::set(saved);
  for (UWindow* w : {tools, plain}) {
    w->setDrawDevice(nullptr);
    w->dropReference();
  }
}
} // namespace

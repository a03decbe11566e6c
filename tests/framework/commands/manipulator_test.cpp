// The manipulators' decisions without a display: the direct manipulator's axis lock and
// visible bounds, the size manipulator's step (one edge keeps the other coordinate, the
// horizontal limit, snapping) and its action, the line's ends, the null manipulator, and
// the size tool's edge choice.
#include "CmArray.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GEditController.h"
#include "GEditUnitController.h"
#include "GEditModifierPool.h"
#include "GManipulator.h"
#include "GTool.h"
#include "GView.h"
#include "UController.h"
#include "FAttributes.h"
#include "CmString.h"
#include "GModel.h"
#include "GSelection.h"
#include "UDataPackage.h"
#include "UCrossHairCursor.h"
#include "UCrossHairPreference.h"
#include "USecondsValue.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// A viewer that snaps to a 10-pixel grid when asked, records the actions it is sent and
// holds one object.
class RecordingViewer : public GViewer {
public:
  RecordingViewer() : GViewer(URect(0, 0, 400, 300), nullptr) {}
  ~RecordingViewer() override {
    // The viewer holds one reference to the action it recorded last and gives it back here.
    if (last) last->dropReference();
  }
  bool snapPoint(UPoint& p, CmObject*) override {
    if (grid) {
      // Rounds to the nearest multiple of 10 by integer division, for coordinates from 0 up: 233
      // becomes 238 / 10 * 10 = 230, and 235 becomes 240.
      p.h = (p.h + 5) / 10 * 10;
      p.v = (p.v + 5) / 10 * 10;
    }
    return true;
  }
  CmObject* objectAt(const UPoint& p) override { return box.pointInside(p) ? &object : nullptr; }
  bool getObjectBounds(CmObject* o, URect& out) override {
    // An object other than the viewer's own has no bounds here, and out stays as it was.
    if (o != &object) return false;
    out = box;
    return true;
  }
  int32 handleMessage(FMessage& m) override {
    // The cast is unchecked, so whatever is sent under "Action" must be a GAction. Messages
    // without one go on to the base viewer.
    auto* action = static_cast<GAction*>(m.getObject("Action"));
    if (!action) return GViewer::handleMessage(m);
    if (last) last->dropReference();
    last = action;
    // The reference keeps the action readable after its sender has let go of it; only the latest
    // action is kept.
    last->addReference();
    return 1;
  }
  bool grid = false;
  URect box{100, 100, 200, 160};
  CmObject object;
  GAction* last = nullptr;
};

TEST(GDirectManipulator, CtrlLocksToTheAxisOfTheLargerWayAndReleasingItFreesTheMove) {
  RecordingViewer viewer;
  GDirectManipulator m(&viewer, UPoint(100, 100), 0, GDirectManipulator::kAxisLock);
  const URect visible(0, 0, 400, 300);
  struct Step {
    UPoint mouse;
    bool ctrl;
    UPoint expected;
  };
  // The steps build on each other, since one manipulator goes through them all. In the third, the
  // mouse is 50 across and 90 down from the press at (100, 100), which would choose the vertical
  // if the axis were chosen anew; the lock taken in the second step keeps it horizontal.
  const Step steps[] = {
      {UPoint(130, 110), false, UPoint(130, 110)}, // free
      {UPoint(140, 120), true, UPoint(140, 100)},  // Ctrl: horizontal, the larger way
      {UPoint(150, 190), true, UPoint(150, 100)},  // held: stays horizontal
      {UPoint(150, 190), false, UPoint(150, 190)}, // released: free
      {UPoint(110, 110), true, UPoint(100, 110)},  // a tie locks vertically
      {UPoint(500, -20), false, UPoint(400, 0)},   // kept inside the visible part
  };
  for (const Step& s : steps) {
    // The second argument tells whether Ctrl was down at the press, the third whether it is down
    // now.
    const UPoint got = m.constrain(s.mouse, false, s.ctrl, visible);
    EXPECT_EQ(got, s.expected) << s.mouse.h << "," << s.mouse.v << (s.ctrl ? " ctrl" : "");
  }
  // Ctrl held at the press: the axis follows the larger way at every step.
  EXPECT_EQ(m.constrain(UPoint(150, 110), true, true, visible), UPoint(150, 100));
  // The step before went 50 across and 10 down and stayed horizontal; this one goes 10 across and
  // 50 down and turns vertical, so no axis is remembered in this mode.
  EXPECT_EQ(m.constrain(UPoint(110, 150), true, true, visible), UPoint(100, 150));
  // With both free flags set the visible part no longer holds the point: (500, -20) comes back
  // unchanged, where the manipulator above gave (400, 0).
  GDirectManipulator free(&viewer, UPoint(100, 100), 0,
                          GDirectManipulator::kFreeHorizontal | GDirectManipulator::kFreeVertical);
  EXPECT_EQ(free.constrain(UPoint(500, -20), false, false, visible), UPoint(500, -20));
}

TEST(GSizeManipulator, OneEdgeKeepsTheOtherCoordinateAndStaysWithinTheHorizontalLimit) {
  RecordingViewer viewer;
  // The object is 100 wide and 60 high. The limit lies 100 beyond it on the left and on the right,
  // but just 40 below it, which the bottom-edge drag uses.
  const URect old(100, 100, 200, 160), limit(0, 0, 300, 200);
  GSizeManipulator left(&viewer, UPoint(100, 130), GSizeManipulator::kLeft, old, limit, nullptr);
  EXPECT_EQ(left.step(UPoint(60, 190)), UPoint(60, 130)) << "a left-edge drag never changes v";
  URect r;
  left.getNewRect(r);
  // Just the left edge follows the step, from 100 to 60; the other three keep the values of the
  // old rectangle.
  EXPECT_EQ(r, URect(60, 100, 200, 160));
  EXPECT_EQ(left.step(UPoint(-50, 130)), UPoint(0, 130)) << "not past the limit's left";
  GSizeManipulator right(&viewer, UPoint(200, 130), GSizeManipulator::kRight, old, limit, nullptr);
  EXPECT_EQ(right.step(UPoint(350, 130)), UPoint(300, 130)) << "not past the limit's right";
  GSizeManipulator bottom(&viewer, UPoint(150, 160), GSizeManipulator::kBottom, old, limit,
                          nullptr);
  // The limit ends at 200, yet 400 is let through. The mouse's 10 across is dropped in favour of
  // the 150 of the press, as this drag moves a horizontal edge.
  EXPECT_EQ(bottom.step(UPoint(10, 400)), UPoint(150, 400)) << "the vertical is not limited";
  bottom.getNewRect(r);
  EXPECT_EQ(r, URect(100, 100, 200, 400));
  // Snapping applies unless switched off; the raw position is recorded unless asked.
  viewer.grid = true;
  GSizeManipulator snapped(&viewer, UPoint(200, 130), GSizeManipulator::kRight, old, limit,
                           nullptr);
  // The point given back and the rectangle kept can differ: step answers the snapped 230, while
  // the new rectangle takes the mouse's 233.
  EXPECT_EQ(snapped.step(UPoint(233, 130)), UPoint(230, 130));
  snapped.getNewRect(r);
  EXPECT_EQ(r.right, 233) << "the raw position without flag 0x80";
  GSizeManipulator recorded(&viewer, UPoint(200, 130),
                            GSizeManipulator::kRight | GSizeManipulator::kRecordSnapped, old, limit,
                            nullptr);
  recorded.step(UPoint(233, 130));
  // With kRecordSnapped the rectangle takes the same 230 that step answers.
  recorded.getNewRect(r);
  EXPECT_EQ(r.right, 230);
  GSizeManipulator raw(&viewer, UPoint(200, 130),
                       GSizeManipulator::kRight | GSizeManipulator::kNoSnapping, old, limit,
                       nullptr);
  // The viewer's grid is still on, so the unchanged 233 comes from the flag alone.
  EXPECT_EQ(raw.step(UPoint(233, 130)), UPoint(233, 130));
}

TEST(GSizeManipulator, TheSizeActionCarriesTheRectanglesAndNoActionWhenNothingChanged) {
  RecordingViewer viewer;
  const URect old(100, 100, 200, 160), limit(0, 0, 300, 200);
  GSizeManipulator same(&viewer, UPoint(200, 130), GSizeManipulator::kRight, old, limit,
                        &viewer.object);
  // No step was made, so the new rectangle equals the old one. That counts as success: finish
  // answers true and sends nothing to the viewer.
  EXPECT_TRUE(same.finish());
  EXPECT_EQ(viewer.last, nullptr) << "an unchanged rectangle makes no action";

  // The pool is shared and the category stays in it after this test, so its entry is set back to 0
  // at the end.
  GEditModifierPool& pool = GEditModifierPool::get();
  auto* sizing = new GEditModifiers("Size Objects");
  sizing->setEntry("Disable Snapping", UController::kShift);
  pool.addCategory(sizing);
  struct Case {
    int32 held;
    bool noSnapping;
  };
  // The held keys must equal the entry exactly: Shift alone switches snapping off, Shift together
  // with Ctrl does not, and neither does holding nothing.
  for (const Case c : {Case{UController::kShift, true},
                       Case{UController::kShift | UController::kCtrl, false}, Case{0, false}}) {
    // The keys come from the shared controller and not from the manipulator's arguments, so each
    // case sets them before the drag.
    UController::get().setModifierFlags(c.held);
    GSizeManipulator m(&viewer, UPoint(200, 130),
                       GSizeManipulator::kRight | GSizeManipulator::kSizeSelection, old, limit,
                       &viewer.object);
    m.step(UPoint(250, 130));
    // finish sends the action to the viewer while it runs, so viewer.last already holds this
    // case's action on the next line.
    ASSERT_TRUE(m.finish());
    ASSERT_NE(viewer.last, nullptr);
    EXPECT_TRUE(viewer.last->is("Edit", "Size"));
    // The right edge went from 200 to 250. The casts rely on the action carrying its rectangles as
    // URect objects under these names.
    EXPECT_EQ(*static_cast<URect*>(viewer.last->getObject("NewSize")), URect(100, 100, 250, 160));
    EXPECT_EQ(*static_cast<URect*>(viewer.last->getObject("OldSize")), old);
    EXPECT_EQ(*static_cast<URect*>(viewer.last->getObject("MaxSize")), limit);
    // The action carries the object itself, not a copy of it.
    EXPECT_EQ(viewer.last->getObject("Object"), &viewer.object);
    EXPECT_EQ(viewer.last->getInt("SizeSelection"), 1);
    EXPECT_EQ(viewer.last->getInt("No Snapping"), c.noSnapping ? 1 : 0) << c.held;
    // Nothing was added to the viewer's selection, and the attribute is then left out altogether,
    // even with kSizeSelection set.
    EXPECT_FALSE(viewer.last->hasAttribute("Additional Objects"));
  }
  // The held keys are shared state as well; a Shift or Ctrl left behind would change later drags.
  UController::get().setModifierFlags(0);
  sizing->setEntry("Disable Snapping", 0);
}

// The moving edge's change on each axis; 0 for an axis whose edges stay.
TEST(GSizeManipulator, TheDeltasAreThoseOfTheMovingEdges) {
  RecordingViewer viewer;
  const URect old(100, 100, 200, 160), limit(0, 0, 300, 400);
  struct Case {
    int32 edges;
    UPoint start, to;
    int32 horizontal, vertical;
  };
  // The sign follows the coordinates and not the growth: a left edge going from 100 to 70 gives
  // -30 although the rectangle gets wider. The last case moves two edges at once and has a change
  // on both axes.
  const Case cases[] = {
      {GSizeManipulator::kLeft, UPoint(100, 130), UPoint(70, 130), -30, 0},
      {GSizeManipulator::kRight, UPoint(200, 130), UPoint(240, 130), 40, 0},
      {GSizeManipulator::kTop, UPoint(150, 100), UPoint(150, 90), 0, -10},
      {GSizeManipulator::kBottom, UPoint(150, 160), UPoint(150, 200), 0, 40},
      {GSizeManipulator::kRight | GSizeManipulator::kBottom, UPoint(200, 160), UPoint(230, 170), 30,
       10},
  };
  for (const Case& c : cases) {
    GSizeManipulator m(&viewer, c.start, c.edges, old, limit, nullptr);
    // Before the first step the new rectangle is still the old one, so the change is 0.
    EXPECT_EQ(m.getHorizontalDelta(), 0) << c.edges << " before any step";
    m.step(c.to);
    EXPECT_EQ(m.getHorizontalDelta(), c.horizontal) << c.edges;
    EXPECT_EQ(m.getVerticalDelta(), c.vertical) << c.edges;
  }
}

// A viewer and hooks that write down the phases they are told, in order.
class PhaseViewer : public GViewer {
public:
  PhaseViewer() : GViewer(URect(0, 0, 400, 300), nullptr) {}
  bool onManipulatorPhase(GManipulator* m, const UPoint&) override {
    // Writes the phase the manipulator reports during the call, so one string shows both who was
    // told and in which phase.
    log += "view" + std::to_string(m->getPhase()) + " ";
    return true;
  }
  std::string log;
};

class PhaseHook : public GManipulationHook {
public:
  explicit PhaseHook(std::string& log) : log_(log) {}
  void notify(GManipulator* m, const UPoint&) override {
    log_ += "hook" + std::to_string(m->getPhase()) + " ";
  }

private:
  // The viewer's own log: view and hooks write into one string, which is what makes their order
  // visible. The viewer must outlive the manipulator that holds the hook.
  std::string& log_;
};

class PhaseText : public GStringFeedbackManipHook::TextSource {
public:
  explicit PhaseText(int32& asked) : asked_(asked) {}
  bool getFeedbackText(GViewer*, const UPoint&, FString&) override {
    // Counts the question and answers that there is no text, so the test can tell whether the text
    // hook was reached without anything to show.
    ++asked_;
    return false;
  }

private:
  int32& asked_;
};

// A step reaches the view before the hooks; the cross-hair hooks alone are told to show
// and hide the viewer's cross-hair, and the step's phase stays what it was.
TEST(GManipulator, TheViewHearsAStepFirstAndTheCrossHairHooksShowAndHideAlone) {
  PhaseViewer viewer;
  GManipulator m(&viewer, UPoint(10, 10));
  m.addHook(new PhaseHook(viewer.log));
  // The last argument decides whether the view is told besides the hooks. In the log kMove reads
  // as 2 and kEnd as 3.
  m.notifyPhase(UPoint(20, 20), GManipulator::kMove, true);
  EXPECT_EQ(viewer.log, "view2 hook2 ");
  viewer.log.clear();
  m.notifyPhase(UPoint(20, 20), GManipulator::kEnd, false);
  EXPECT_EQ(viewer.log, "hook3 ") << "the view only when asked";

  int32 asked = 0;
  m.addHook(new GStringFeedbackManipHook(new PhaseText(asked), true));
  m.addHook(new GCrossHairCursorManipHook);
  // Brings the phase back from kEnd to kMove and lets the text hook hear one step. The number of
  // questions after it is the mark that the last check compares with, so the test needs no fixed
  // count.
  m.notifyPhase(UPoint(30, 40), GManipulator::kMove, false);
  const int32 askedByStep = asked;
  viewer.log.clear();
  UPoint at;
  m.notifyCrossHairHooks(true, UPoint(30, 40));
  // The result tells whether a cross-hair is shown, and the position comes back through the
  // argument; after hiding, the same call answers false.
  ASSERT_TRUE(viewer.getCrossHairPosition(at));
  EXPECT_EQ(at, UPoint(30, 40));
  // The phase set by the last step is still there although hooks were called in between.
  EXPECT_EQ(m.getPhase(), GManipulator::kMove);
  m.notifyCrossHairHooks(false, UPoint(30, 40));
  EXPECT_FALSE(viewer.getCrossHairPosition(at));
  EXPECT_EQ(m.getPhase(), GManipulator::kMove);
  EXPECT_EQ(viewer.log, "") << "other hooks and the view hear nothing";
  EXPECT_EQ(asked, askedByStep) << "nor does the text hook";
}

TEST(GLineManipulator, AClickMakesNoActionAndTheEndStaysInTheVisiblePartAndLimit) {
  RecordingViewer viewer;
  GLineManipulator click(&viewer, UPoint(50, 50));
  // Finished without a step, the line still ends where it began. That is a success without an
  // action, so nothing reaches the viewer.
  EXPECT_TRUE(click.finish());
  EXPECT_EQ(viewer.last, nullptr);
  GLineManipulator backwards(&viewer, UPoint(90, 40));
  const URect visible(0, 0, 400, 300);
  // Each coordinate is held on its own: -5 comes up to the left edge 0, and 400 goes down to the
  // bottom edge 300, which itself is still allowed.
  EXPECT_EQ(backwards.keepInside(UPoint(-5, 400), visible), UPoint(0, 300));
  backwards.setLimit(URect(20, 20, 100, 100));
  // The limit now applies inside the visible part: 10 is visible but left of the limit, so it
  // becomes 20, while 80 fits both and stays.
  EXPECT_EQ(backwards.keepInside(UPoint(10, 80), visible), UPoint(20, 80));
}

// A manipulator carries named attributes, none of its own making; a copy has its own.
TEST(GManipulator, AttributesAreCarriedAndCopiedWithTheManipulator) {
  RecordingViewer viewer;
  GDirectManipulator m(&viewer, UPoint(10, 10), 3, 0);
  EXPECT_EQ(m.count(), 0) << "the manipulators set none themselves";
  ASSERT_TRUE(m.setInt("Tag", 42));
  ASSERT_TRUE(m.setString("Name", "drag", 0));
  CmObject* copy = m.clone();
  ASSERT_NE(copy, nullptr);
  auto* c = static_cast<GDirectManipulator*>(copy);
  // getInt tells by its result whether the attribute exists and gives the value through the
  // argument.
  int64 tag = 0;
  EXPECT_TRUE(c->getInt("Tag", tag));
  EXPECT_EQ(tag, 42);
  // The manipulator's own tag, given as 3 at construction, is separate from the attribute named
  // "Tag" and is copied too.
  EXPECT_EQ(c->getTag(), 3);
  // The copy's list is its own: a change to it leaves the original as it was.
  ASSERT_TRUE(c->setInt("Tag", 7));
  EXPECT_TRUE(m.getInt("Tag", tag));
  EXPECT_EQ(tag, 42);
  // "Tag" and "Name" came along with the copy, and setting "Tag" again replaced its value instead
  // of adding a third attribute.
  EXPECT_EQ(c->count(), 2);
  copy->dropReference();
}

TEST(GNullManipulator, ItsResultIsTheOneGivenAndItIsItsOwnInterpreter) {
  GNullManipulator yes(true), no(false);
  EXPECT_TRUE(yes.finish());
  EXPECT_FALSE(no.finish());
  EXPECT_EQ(yes.getInterpreter(), &yes);
  EXPECT_FALSE(yes.notifiesController()) << "a click needs no bracket";
  // The clone is counted by reference, so the pointer's deleter drops the reference and does not
  // call delete.
  std::unique_ptr<GNullManipulator, void (*)(GNullManipulator*)> copy(
      static_cast<GNullManipulator*>(yes.clone()), [](GNullManipulator* m) { m->dropReference(); });
  // The pointer to the interpreter must not simply be copied: the clone would then still name the
  // original as its interpreter and be left with a dangling pointer once that is gone.
  EXPECT_EQ(copy->getInterpreter(), copy.get());
  EXPECT_TRUE(copy->isTypeOf("GManipulator"));
  EXPECT_STREQ(copy->getClassName(), "GNullManipulator");
}

TEST(GSizeTool, TheEdgeUnderThePressFollowsTheMaskAndTheObjectsMiddle) {
  RecordingViewer viewer;
  struct Case {
    int32 mask;
    UPoint p;
    int32 edges;
  };
  // The object's box runs from (100, 100) to (200, 160), so its middle is (150, 130). A press at
  // 120 is left of it and takes the left edge; one at exactly 150 takes the right. Where the mask
  // allows one edge of an axis, that edge is taken wherever the press lies, as for 110 with
  // kRight. A press outside the object takes none.
  const Case cases[] = {
      {GSizeTool::kLeft | GSizeTool::kRight, UPoint(120, 130), GSizeTool::kLeft},
      {GSizeTool::kLeft | GSizeTool::kRight, UPoint(150, 130), GSizeTool::kRight},
      {GSizeTool::kRight, UPoint(110, 130), GSizeTool::kRight},
      {GSizeTool::kLeft | GSizeTool::kTop, UPoint(190, 150), GSizeTool::kLeft | GSizeTool::kTop},
      {15, UPoint(190, 150), GSizeTool::kRight | GSizeTool::kBottom},
      {15, UPoint(10, 10), 0},
  };
  for (const Case& c : cases) {
    GSizeTool tool(nullptr, c.mask);
    EXPECT_EQ(tool.edgesAt(&viewer, c.p), c.edges) << c.mask << " at " << c.p.h << "," << c.p.v;
  }
}
} // namespace

namespace {
TEST(CCursorWidthValue, ShowsTheFullBandWidthAndTakesATypedOne) {
  CCursorWidthValue v;
  struct Case {
    const char* typed;
    int32 value;
    const char* shown;
  };
  // "4" stores 2 (shown as 3); beyond the range the value is clamped.
  const Case cases[] = {{"5", 3, "5"},
                        {"4", 2, "3"},
                        {"1", 1, "1"},
                        {"9", 3, "5"},
                        {"x", 3, "5"},
                        {"8589934593", 3, "5"},
                        {"-9223372036854775808", 1, "1"},
                        {"9223372036854775807", 3, "5"}};
  // A value n is shown as 2n - 1, so 1, 2 and 3 read 1, 3 and 5, and a typed t becomes (t + 1) /
  // 2: "4" gives 2. 8589934593 is 2^33 + 1, which cut to 32 bits would be 1, so the expected 3
  // needs the full width up to the clamping. For the largest 64-bit number, adding 1 before
  // clamping would overflow.
  for (const Case& c : cases) {
    // One value object takes all the entries in turn, so "x", which is no number, comes after a
    // "9" that left the value at 3.
    v.setTextNotifying(c.typed);
    FString text;
    v.toString(text);
    EXPECT_EQ(v.getValue(), c.value) << c.typed;
    EXPECT_EQ(text, FString(c.shown)) << c.typed;
  }
}
} // namespace

namespace {
// A viewer that answers every message with a fixed number and counts them.
class AnsweringViewer : public GViewer {
public:
  explicit AnsweringViewer(int32 a) : GViewer(URect(0, 0, 10, 10), nullptr), answer(a) {}
  int32 handleMessage(FMessage&) override {
    // Counted before the answer, so asked tells whether the routing reached this viewer at all,
    // whatever it said.
    ++asked;
    return answer;
  }
  int32 answer;
  int32 asked = 0;
};

// An action target that counts its do message.
class CountingTarget : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    // Other messages get the same answer 1 but are not counted, so done is the number of times the
    // action was really run.
    if (m.getId() == static_cast<uint32>(GAction::kDo)) ++done;
    // The target marks the action as done itself; a message without an action is tolerated.
    if (auto* a = static_cast<GAction*>(m.getObject("Action"))) a->setDone(true);
    return 1;
  }
  int32 done = 0;
};

TEST(GEditUnitController, AnAnswerOf2StillReachesEveryViewerAndRunsTheActionOnce) {
  struct Case {
    int32 answers[3];
    int32 result;
    int32 askedLast;
  };
  // A 1 ends the routing, so in the second case the third viewer is not asked. After a 2 the
  // routing goes on, even past a later 1, and the 2 stays the result although the last viewer says
  // -1. Zeros let the next viewer try: the result is then the -1 at the end, or 0 when nobody
  // answers.
  const Case cases[] = {
      {{2, 1, -1}, 2, 1}, {{0, 1, -1}, 1, 0}, {{0, 0, -1}, -1, 1}, {{0, 0, 0}, 0, 1}};
  for (const Case& c : cases) {
    GEditUnitController unit;
    AnsweringViewer* viewers[3];
    for (int32 i = 0; i < 3; ++i) {
      viewers[i] = new AnsweringViewer(c.answers[i]);
      unit.addView(viewers[i]);
    }
    FMessage m("Anything");
    EXPECT_EQ(unit.handleMessage(m), c.result) << c.answers[0] << c.answers[1] << c.answers[2];
    EXPECT_EQ(viewers[2]->asked, c.askedLast);
    for (AnsweringViewer* v : viewers) {
      // Each viewer leaves the unit before its reference is dropped, so the unit does not go on
      // listing one that is gone.
      unit.removeView(v);
      v->dropReference();
    }
  }
  // Through the edit controller an answer of 2 runs the message's action through its
  // processor, once, and is handled.
  auto* unit = new GEditUnitController;
  // A single viewer that answers 2, so the controller gets a 2 from its unit and has to run the
  // action itself.
  auto* viewer = new AnsweringViewer(2);
  unit->addView(viewer);
  GEditController controller;
  controller.addUnit(unit);
  auto* processor = new GActionProcessor;
  controller.setActionProcessor(processor);
  CountingTarget target;
  GAction action("Edit", "Move");
  action.setTarget(&target);
  FMessage m(GAction::kPerform);
  m.setObject("Action", &action, false);
  // The unit's 2 does not reach the caller: the controller runs the action and answers a plain 1.
  EXPECT_EQ(controller.handleMessage(m), 1);
  EXPECT_EQ(target.done, 1);
  EXPECT_EQ(processor->getUndoAction(), &action);
  // The undo stack still holds the action, which lives on this test's stack with its target. Both
  // are destroyed before the controller, so the processor must let go of the action first.
  processor->clear();
  unit->removeView(viewer);
  viewer->dropReference();
  controller.removeUnit(unit);
  unit->dropReference();
}
} // namespace

namespace {
TEST(UCrossHairPreference, DefaultsGiveALightGreenMaskAndOnlyApplyChangesTheSettings) {
  // A full copy, put back at the end. The settings are shared, and the checks below expect white
  // at the start, so a test that changes them has to restore them.
  const UCrossHairSettings saved = UCrossHairSettings::get();
  UCrossHairPreference preference;
  // Values are looked up by name, and an unknown name gives null. The cast relies on "maskColor"
  // being a colour value.
  auto* mask = static_cast<UColorValue*>(preference.getValue("maskColor"));
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->getRGB(), 0xFFFFFFu) << "white at start";
  EXPECT_EQ(preference.getValue("noSuchValue"), nullptr);
  // Changes the preference's own values; the shared settings keep white until apply copies the
  // values over.
  preference.restoreDefault();
  EXPECT_EQ(mask->getRGB(), 0xAAFFAAu);
  EXPECT_EQ(UCrossHairSettings::get().maskColor, 0xFFFFFFu) << "the settings wait for apply";
  FString shown;
  preference.getValue("maskWidth")->toString(shown);
  EXPECT_EQ(shown, FString("3")) << "width 2 shows its full band of 3";
  preference.apply();
  EXPECT_EQ(UCrossHairSettings::get().maskColor, 0xAAFFAAu);
  // Stored and read back under the attribute names.
  FAttributes a;
  ASSERT_TRUE(preference.storeAttributes(a));
  int64 v = 0;
  ASSERT_TRUE(a.getInt64("UserMaskColor", v));
  EXPECT_EQ(v, 0xAAFFAA);
  // Neither the default nor the stored colour, so the next check can pass only if loading writes
  // the stored one. No apply follows: loading reaches the shared settings directly.
  UCrossHairSettings::get().maskColor = 0x123456;
  preference.loadAttributes(a);
  EXPECT_EQ(UCrossHairSettings::get().maskColor, 0xAAFFAAu);
  // The command switches the cross-hair and is always possible.
  GAction action("Preferences", "Tools - Use Cross Hair Cursor");
  FMessage query(GAction::kQuery);
  query.setObject("Action", &action, false);
  EXPECT_EQ(preference.handleMessage(query), 1);
  const bool before = UCrossHairSettings::get().enabled;
  FMessage perform(GAction::kPerform);
  perform.setObject("Action", &action, false);
  EXPECT_EQ(preference.handleMessage(perform), 1);
  // Performing flips the shared setting at once, without apply, and the preference's own "enabled"
  // value follows it.
  EXPECT_NE(UCrossHairSettings::get().enabled, before);
  EXPECT_EQ(preference.getValue("enabled")->getValue(), before ? 0 : 1);
  GAction other("Preferences", "Something Else");
  FMessage otherQuery(GAction::kQuery);
  otherQuery.setObject("Action", &other, false);
  // The category alone is not enough: another name under "Preferences" is answered 0, as not
  // handled.
  EXPECT_EQ(preference.handleMessage(otherQuery), 0);
  UCrossHairSettings::get() = saved;
}
} // namespace

namespace {
// A viewer whose selection is an area, and whose objects inside any rectangle are the ones
// given; with a drag object when set.
class SourceViewer : public GViewer {
public:
  SourceViewer() : GViewer(URect(0, 0, 200, 100), nullptr) {}
  ~SourceViewer() override {
    // The viewer owns one reference to its drag object, given to it by the test that sets it.
    if (dragObject) dragObject->dropReference();
  }
  CmObject* createDragObject(GSelection*) override {
    // The caller gets a reference of its own, and the viewer keeps its own for the next call.
    // Without a drag object the answer is null.
    if (dragObject) dragObject->addReference();
    return dragObject;
  }
  bool getSelectionBounds(GSelection*, URect& out) override {
    // The same area for any selection; what lies in it is decided by inside alone.
    out = URect(0, 0, 50, 50);
    return true;
  }
  bool collectObjectsInRect(const URect&, CmContainer& out) override {
    // The rectangle is ignored: whatever the test put into inside counts as lying there, in that
    // order and with repeats.
    for (CmObject* o : inside) out.add(o);
    return true;
  }
  CmObject* dragObject = nullptr;
  // Borrowed pointers: the test keeps the objects alive and releases them itself.
  std::vector<CmObject*> inside;
};

class AreaSelection : public GSelectionList {
public:
  explicit AreaSelection(GViewer* viewer) : GSelectionList(viewer) {}
  // Just the kind differs from a list selection. An area can still hold objects of its own, which
  // the tests use to show that those do not count.
  int32 getKind() const override { return kKindArea; }
};

// The package's items after the target prepared it, or "refused".
std::string preparedItems(GViewer& target, GSelection* selection) {
  auto* pack = new UDataPackage;
  // Without a selection the target is given an empty pack.
  if (selection) pack->add(selection);
  // The target changes the pack in place, so the names read afterwards are those of the items it
  // put there.
  const bool prepared = target.prepareDragPack(pack);
  std::string out = prepared ? "" : "refused";
  for (int32 i = 0; prepared && i < pack->count(); ++i)
    out += (i ? " " : "") + std::string(pack->getItem(i)->getClassName());
  // The class names are already copied into out, so the pack and what it holds may go.
  pack->dropReference();
  return out;
}
} // namespace

// A viewer that takes model objects only.
class ModelTarget : public GViewer {
public:
  ModelTarget() : GViewer(URect(0, 0, 200, 100), nullptr) {}
  bool acceptsObject(const UPoint&, CmObject* object) override {
    // The null check comes first, as a missing object has no type to ask for.
    return object && object->isTypeOf("GModel");
  }
};

// Another viewer's area selection is accepted by the objects inside the area, a list
// selection by its own objects.
TEST(GViewer, AnAreaFromAnotherViewerIsAcceptedByTheObjectsInsideIt) {
  SourceViewer source;
  ModelTarget target;
  auto* model = new GModel("shape");
  auto* plain = new CmString("text");
  auto* area = new AreaSelection(&source);
  auto* list = new GSelectionList(&source);
  // Both selections hold the same text, which the target does not take. A model accepted for the
  // area can thus come only from the objects inside it.
  area->add(plain);
  list->add(plain);
  struct Case {
    GSelection* selection;
    std::vector<CmObject*> inside;
    bool accepted;
    const char* what;
  };
  // The first and the last case have the same model inside the area; the kind of the selection
  // alone turns the answer from true to false. An area with nothing in it is refused.
  const Case cases[] = {
      {area, {model}, true, "a model inside the area"},
      {area, {plain, plain}, false, "nothing acceptable inside the area"},
      {area, {}, false, "an empty area"},
      {list, {model}, false, "a list of text, whatever lies inside"},
  };
  for (const Case& c : cases) {
    source.inside = c.inside;
    // A fresh pack for each case, because the target may change the pack it is asked about.
    auto* pack = new UDataPackage;
    pack->add(c.selection);
    EXPECT_EQ(target.acceptsDragPack(UPoint(10, 10), pack), c.accepted) << c.what;
    pack->dropReference();
  }
  // The list now holds the text and then the model, and the area is empty, so one acceptable
  // object in the list is enough.
  list->add(model);
  source.inside = {};
  auto* pack = new UDataPackage;
  pack->add(list);
  EXPECT_TRUE(target.acceptsDragPack(UPoint(10, 10), pack)) << "a model in the list";
  pack->dropReference();
  list->dropReference();
  area->dropReference();
  plain->dropReference();
  model->dropReference();
}

// Packs without a selection are taken by their items, from the last one; a selection of
// no viewer is refused; a source's drag object stands for its whole selection.
TEST(GViewer, AForeignPackIsTakenByItsItemsOrByTheSourcesDragObject) {
  ModelTarget target;
  auto* model = new GModel("shape");
  auto* plain = new CmString("text");
  struct Case {
    std::vector<CmObject*> items;
    bool accepted;
    const char* what;
  };
  // One acceptable item is enough wherever it stands, and a pack with nothing in it is accepted.
  const Case cases[] = {
      {{}, true, "an empty pack"},
      {{plain}, false, "text only"},
      {{plain, model}, true, "a model last"},
      {{model, plain}, true, "a model first"},
  };
  for (const Case& c : cases) {
    auto* pack = new UDataPackage;
    for (CmObject* o : c.items) pack->add(o);
    EXPECT_EQ(target.acceptsDragPack(UPoint(10, 10), pack), c.accepted) << c.what;
    pack->dropReference();
  }
  // The selection holds a model the target would take, so the refusal below comes from the missing
  // viewer and not from the contents.
  auto* orphan = new GSelectionList(nullptr);
  orphan->add(model);
  auto* pack = new UDataPackage;
  pack->add(orphan);
  EXPECT_FALSE(target.acceptsDragPack(UPoint(10, 10), pack)) << "a selection of no viewer";
  pack->dropReference();
  orphan->dropReference();

  SourceViewer source;
  auto* list = new GSelectionList(&source);
  list->add(plain);
  // The list holds text only. With the model as drag object the pack is accepted, with the text it
  // is refused, so the drag object decides and not the selection.
  for (CmObject* standIn : {static_cast<CmObject*>(model), static_cast<CmObject*>(plain)}) {
    SCOPED_TRACE(standIn->getClassName());
    // This reference belongs to the source. It is dropped at the end of the round and the pointer
    // cleared, otherwise the source's destructor would drop it a second time.
    standIn->addReference();
    source.dragObject = standIn;
    pack = new UDataPackage;
    pack->add(list);
    EXPECT_EQ(target.acceptsDragPack(UPoint(10, 10), pack), standIn == model);
    // Asking is enough to change the pack: the selection has gone and the drag object has taken
    // its place.
    ASSERT_EQ(pack->count(), 1);
    EXPECT_EQ(pack->getItem(0), standIn) << "the drag object alone is carried on";
    pack->dropReference();
    source.dragObject->dropReference();
    source.dragObject = nullptr;
  }
  list->dropReference();
  plain->dropReference();
  model->dropReference();
}

TEST(GViewer, APackFromAnotherViewersSelectionCarriesItsModelObjects) {
  SourceViewer source;
  GViewer target(URect(0, 0, 200, 100), nullptr);
  auto* model = new GModel("shape");
  auto* plain = new CmString("text");

  auto* list = new GSelectionList(&source);
  // Runs before the list is filled; the same list is accepted once it holds objects.
  EXPECT_EQ(preparedItems(target, list), "refused") << "an empty selection";
  list->add(model);
  list->add(plain);
  EXPECT_EQ(preparedItems(target, list), "GModel CmString") << "models, and the others as they are";
  EXPECT_EQ(preparedItems(target, nullptr), "refused") << "no selection";

  auto* area = new AreaSelection(&source);
  area->add(plain);
  // The same model twice gives two items, so repeats are kept. The text held by the area itself
  // does not show up in the result.
  source.inside = {model, model};
  EXPECT_EQ(preparedItems(target, area), "GModel GModel") << "the objects inside the area";

  // The source takes over the reference made by new and drops it in its destructor. The list still
  // holds a model and a text, yet the one drag object replaces both.
  source.dragObject = new CmString("drag");
  EXPECT_EQ(preparedItems(target, list), "CmString") << "the source's drag object";
  // The drag object is still set, so the refusal comes from the target being the viewer that owns
  // the selection.
  EXPECT_EQ(preparedItems(source, list), "refused") << "the package's own viewer";

  area->dropReference();
  list->dropReference();
  plain->dropReference();
  model->dropReference();
}

namespace {
// The arrow commands' names and the key numbers and extend flags they stand for; only the
// four directions have "Add" forms.
TEST(GEditUnitController, ArrowCommandNamesGiveTheirKeysAndTheExtendFlag) {
  struct Case {
    const char* name;
    bool known;
    int32 key;
    bool extend;
  };
  const Case cases[] = {{"Left", true, 11, false},     {"Add Left", true, 11, true},
                        {"Right", true, 13, false},    {"Add Right", true, 13, true},
                        {"Up", true, 12, false},       {"Add Up", true, 12, true},
                        {"Down", true, 14, false},     {"Add Down", true, 14, true},
                        {"Top", true, 10, false},      {"Bottom", true, 9, false},
                        {"Add Top", false, -7, false}, {"Add Bottom", false, -7, false},
                        {"Sideways", false, -7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value -7 is no key in the table: finding it again after an unknown name shows that key
    // was left alone. extend starts as true, so false shows that it is written in every case,
    // known name or not.
    int32 key = -7;
    bool extend = true;
    EXPECT_EQ(GEditUnitController::parseArrowCommand(c.name, key, extend), c.known);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(extend, c.extend);
  }
  int32 key = 0;
  bool extend = true;
  // A null name is treated like an unknown one, and extend is cleared here as well.
  EXPECT_FALSE(GEditUnitController::parseArrowCommand(nullptr, key, extend));
  EXPECT_FALSE(extend);
}

// A viewer brought to the front is asked first; a viewer added twice is listed once, and
// removing one that is not listed changes nothing. Context-menu queries are not the unit's;
// message 1000 is handled by the unit itself.
TEST(GEditUnitController, TheViewListKeepsItsOrderAndTheUnitAnswersItsOwnMessages) {
  GEditUnitController unit;
  auto* first = new AnsweringViewer(0);
  auto* second = new AnsweringViewer(1);
  unit.addView(first);
  unit.addView(second);
  // The second adding neither lists the viewer again nor moves it.
  unit.addView(first);
  EXPECT_EQ(unit.countViews(), 2);
  auto* stranger = new AnsweringViewer(0);
  unit.removeView(stranger);
  EXPECT_EQ(unit.countViews(), 2);
  unit.bringViewToFront(second);
  // The viewers were added as first, second; the one brought forward changes places and the other
  // stays listed behind it.
  EXPECT_EQ(unit.getView(0), second);
  EXPECT_EQ(unit.getView(1), first);
  FMessage any("Anything");
  EXPECT_EQ(unit.handleMessage(any), 1);
  EXPECT_EQ(second->asked, 1);
  EXPECT_EQ(first->asked, 0) << "the front viewer's 1 ends the routing";
  FMessage contextMenu(static_cast<uint32>(2005));
  FMessage own(static_cast<uint32>(1000));
  // The unit answers this itself, although the front viewer would have said 1.
  EXPECT_EQ(unit.handleMessage(contextMenu), 0);
  EXPECT_EQ(unit.handleMessage(own), 1);
  // The one question counted is the "Anything" from before.
  EXPECT_EQ(second->asked + first->asked, 1) << "neither reached the viewers";
  for (AnsweringViewer* v : {first, second}) {
    unit.removeView(v);
    v->dropReference();
  }
  stranger->dropReference();
}
} // namespace

namespace {
// The viewer answers only the enable query of the standard edit actions: "Select All"
// always, the actions on the selection only while it holds an object.
TEST(GViewer, TheEditQueryFollowsTheSelection) {
  GViewer viewer(URect(0, 0, 50, 50), nullptr);
  struct Case {
    const char* category;
    const char* name;
    int32 empty;
    int32 withObject;
  };
  // "Undo" under "Edit" and "Copy" under "File" get 0 in both states: the first is not among the
  // viewer's actions, the second has the wrong category.
  const Case cases[] = {{"Edit", "Select All", 1, 1},  {"Edit", "Delete", 0, 1},
                        {"Edit", "Cut", 0, 1},         {"Edit", "Copy", 0, 1},
                        {"Edit", "Select None", 0, 1}, {"Edit", "Undo", 0, 0},
                        {"File", "Copy", 0, 0}};
  // Sends a fresh action under the given message number: 2001 asks whether it is possible, 2000
  // tells the viewer to perform it.
  auto ask = [&viewer](const Case& c, uint32 id) {
    GAction action(c.category, c.name);
    FMessage m(id);
    m.setObject("Action", &action, false);
    return viewer.handleMessage(m);
  };
  for (const Case& c : cases) EXPECT_EQ(ask(c, 2001), c.empty) << c.category << "/" << c.name;
  CmObject object;
  ASSERT_TRUE(viewer.getSelection()->add(&object));
  for (const Case& c : cases) {
    EXPECT_EQ(ask(c, 2001), c.withObject) << c.category << "/" << c.name;
    // Even an action that was just reported as possible is not carried out here.
    EXPECT_EQ(ask(c, 2000), 0) << "performing is the concrete viewer's";
  }
  FMessage noAction(static_cast<uint32>(2001));
  // A query without an action gets -1, unlike the 0 for an action the viewer does not know.
  EXPECT_EQ(viewer.handleMessage(noAction), -1);
  // The object is declared after the viewer and destroyed before it, so the selection must let go
  // of it first.
  viewer.getSelection()->removeAll();
}
} // namespace

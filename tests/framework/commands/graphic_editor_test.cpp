// The graphic editor on the test display, edited with real input through its edit
// controller: a window whose edit frame holds one viewer of a small drawing (rectangles and
// lines), a unit with the select, size and line tools, and the controller's own action
// processor for undo and redo.
#include "CaptureLoss.h"
#include "GActionProcessor.h"
#include "GEditController.h"
#include "GEditUnitController.h"
#include "GManipulator.h"
#include "GDragFeedback.h"
#include "GTool.h"
#include "Gesture.h"
#include "GraphicTestModel.h"
#include "UCrossHairCursor.h"
#include "UCursor.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "URubberBand.h"
#include "UScheme.h"
#include "UScrollView.h"
#include "UValue.h"
#include "RubberBandFigures.h"
#include "ServerKeys.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace graphictest;
using controltest::Gesture;
using controltest::Key;
using controltest::play;
using controltest::screenOf;

namespace {
class GraphicEditorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 460, 380), UWindow::kResizable, "drawing");
    ASSERT_NE(window->getNativeHandle(), nullptr);
    drawing = new Drawing;
    a = drawing->add(URect(20, 20, 80, 60));
    b = drawing->add(URect(120, 30, 170, 90));
    controller = new GEditController;
    processor = new GActionProcessor;
    processor->addReference();
    controller->setActionProcessor(processor);
    unit = new GEditUnitController;
    unit->addTool(selectTool = new GSelectTool);
    unit->addTool(sizeTool = new GSizeTool(nullptr, GSizeTool::kLeft | GSizeTool::kRight));
    unit->addTool(lineTool = new GLineTool);
    controller->addUnit(unit);
    window->setController(controller);
    frame = new GEditFrame(URect(0, 0, 360, 280), unit);
    frame->setAttachment(UView::kAttachAll);
    viewer = new DrawingViewer(URect(0, 0, 360, 280), drawing);
    viewer->setAttachment(UView::kAttachAll);
    frame->addView(viewer);
    controltest::showInWindow(window, frame);
  }
  void TearDown() override {
    window->setController(nullptr);
    window->close();
    windowtest::runLoopFor(30);
    controller->dropReference();
    unit->dropReference();
    for (GTool* t : {static_cast<GTool*>(selectTool), static_cast<GTool*>(sizeTool),
                     static_cast<GTool*>(lineTool)})
      t->dropReference();
    processor->dropReference();
    drawing->dropReference();
    UController::get().reset();
    UCursor::releaseCache();
  }
  void selectTool_(int32 index) {
    controller->selectToolIndex(index);
    windowtest::runLoopFor(50);
  }
  // A press at the first point, moves through the others, the release at the last.
  void drag(Gesture& g, std::vector<UPoint> points) {
    const UPoint first = screenOf(viewer, points[0].h, points[0].v);
    g.move(first.h, first.v).pause(150).press().pause(150);
    for (size_t i = 1; i < points.size(); ++i) {
      const UPoint p = screenOf(viewer, points[i].h, points[i].v);
      g.move(p.h, p.v).pause(150);
    }
    g.release().pause(100);
  }
  // The same drag for a tool whose manipulation tells the viewer each step: each move and
  // the release wait until the manipulation has taken the step before (the press, the
  // pointer at the point before), so that on a busy machine no step overtakes the one
  // before it.
  void trackedDrag(Gesture& g, const std::vector<UPoint>& points,
                   const std::function<void(Gesture&, size_t)>& afterStep = {}) {
    reached_.clear();
    for (size_t i = 0; i < points.size(); ++i)
      reached_.push_back(std::make_unique<std::atomic<bool>>(false));
    viewer->onPhase = [this, points](GManipulator* m, const UPoint&) {
      if (m->getPhase() == GManipulator::kEnd) return;
      *reached_[0] = true;
      // Where the manipulation last read the pointer.
      UPoint at;
      IViewServices::get().getMousePosition(at);
      viewer->screenToView(at);
      for (size_t i = 1; i < points.size(); ++i)
        if (at == points[i]) *reached_[i] = true;
    };
    const UPoint first = screenOf(viewer, points[0].h, points[0].v);
    g.move(first.h, first.v).pause(150).press().waitFor(*reached_[0]);
    if (afterStep) afterStep(g, 0);
    for (size_t i = 1; i < points.size(); ++i) {
      const UPoint p = screenOf(viewer, points[i].h, points[i].v);
      g.move(p.h, p.v).waitFor(*reached_[i]);
      if (afterStep) afterStep(g, i);
    }
    g.release().pause(100);
  }
  // Which points of the last tracked drag the manipulation took ("1 1 0").
  std::string reachedSteps() const {
    std::string steps;
    for (const auto& r : reached_) steps += *r ? "1 " : "0 ";
    return steps;
  }
  uint32 pixel(int32 x, int32 y) {
    UPoint p(x, y);
    viewer->localToWindow(p);
    return windowtest::clientPixel(window, p.h, p.v) & 0xFFFFFF;
  }
  // Presses or lets go a modifier key through the window server; true once the key state
  // shows it.
  static bool holdModifier(Key key, int32 flag, bool down) {
    if (!sendServerKey(key, down)) return false;
    return windowtest::runLoopUntil([flag, down] {
      IViewServices::get().yield();
      return ((IViewServices::get().getModifierFlags() & flag) != 0) == down;
    });
  }
  static bool holdAlt(bool down) { return holdModifier(Key::Alt, IViewServices::kAlt, down); }
  int32 selected() { return viewer->getSelection()->count(); }
  // A click on A, which selects it alone; true once the selection holds one object.
  bool clickToSelectA() {
    Gesture click;
    const UPoint inA = screenOf(viewer, 50, 40);
    click.move(inA.h, inA.v).pause(150).press().pause(80).release().pause(100);
    return play(click, [&] { return selected() == 1; });
  }
  int32 undoCount() { return processor->getUndoStack().count(); }

  UDocWindow* window = nullptr;
  Drawing* drawing = nullptr;
  Shape *a = nullptr, *b = nullptr;
  GEditController* controller = nullptr;
  GActionProcessor* processor = nullptr;
  GEditUnitController* unit = nullptr;
  GSelectTool* selectTool = nullptr;
  GSizeTool* sizeTool = nullptr;
  GLineTool* lineTool = nullptr;
  GEditFrame* frame = nullptr;
  DrawingViewer* viewer = nullptr;
  std::vector<std::unique_ptr<std::atomic<bool>>> reached_;
};

TEST_F(GraphicEditorTest, TheViewerJoinsItsUnitAndWorksWithItsOwnCopyOfTheTool) {
  EXPECT_EQ(viewer->getEditUnit(), unit);
  EXPECT_EQ(viewer->getEditController(), controller);
  EXPECT_EQ(controller->getCurrentUnit(), unit);
  ASSERT_NE(viewer->getTool(), nullptr);
  EXPECT_STREQ(viewer->getTool()->getClassName(), "GSelectTool");
  EXPECT_NE(viewer->getTool(), selectTool) << "a copy, not the unit's tool";
  EXPECT_EQ(viewer->getTool()->getView(), viewer);
  EXPECT_EQ(controller->getToolIndex()->getMax(), 2);
}

TEST_F(GraphicEditorTest, AClickSelectsAnObjectAndARubberBandSelectsThoseInside) {
  ASSERT_TRUE(clickToSelectA());
  EXPECT_TRUE(viewer->getSelection()->contains(a));
  // The repaint comes when the window's queue is empty: on a busy machine after a while.
  windowtest::runLoopUntil([&] { return pixel(20, 40) == kSelected; });
  EXPECT_EQ(pixel(20, 40), kSelected) << "the selected rectangle drawn in red";
  EXPECT_EQ(pixel(120, 50), kInk);

  // A band from empty space around both: the press empties the selection, the release
  // selects what lies inside.
  Gesture band;
  const std::vector<UPoint> around = {UPoint(10, 10), UPoint(100, 80), UPoint(200, 120)};
  trackedDrag(band, around);
  bool banded = play(band, [&] { return selected() == 2; });
  if (!banded && !*reached_[0]) {
    // The press never reached the viewer (a loaded display lost it): the band once more.
    std::fprintf(stderr, "the band's press was lost; played again\n");
    Gesture again;
    trackedDrag(again, around);
    banded = play(again, [&] { return selected() == 2; });
  }
  ASSERT_TRUE(banded) << "steps the manipulation took: " << reachedSteps();
  EXPECT_TRUE(viewer->getSelection()->contains(b));
  windowtest::screenshot(window, "graphic_rubber_band_selection");
  EXPECT_EQ(undoCount(), 0) << "selecting is no edit";

  // A band that catches nothing, started on empty space without modifiers, empties it.
  Gesture empty;
  trackedDrag(empty, {UPoint(200, 150), UPoint(260, 200)});
  ASSERT_TRUE(play(empty, [&] { return selected() == 0; }));
  viewer->onPhase = nullptr;
}

// With Ctrl held a band toggles what it catches: the selected A leaves, B joins.
TEST_F(GraphicEditorTest, ACtrlBandTogglesTheObjectsItCatches) {
  ASSERT_TRUE(clickToSelectA());
  ASSERT_TRUE(viewer->getSelection()->contains(a));
  ASSERT_TRUE(holdModifier(Key::Ctrl, IViewServices::kCtrl, true));
  Gesture band;
  trackedDrag(band, {UPoint(10, 10), UPoint(100, 80), UPoint(200, 120)});
  const bool played = play(band, [&] { return !viewer->getSelection()->contains(a); });
  EXPECT_TRUE(holdModifier(Key::Ctrl, IViewServices::kCtrl, false));
  viewer->onPhase = nullptr;
  ASSERT_TRUE(played);
  EXPECT_EQ(selected(), 1);
  EXPECT_TRUE(viewer->getSelection()->contains(b));
}

TEST_F(GraphicEditorTest, SizingAnEdgeIsOneUndoableAction) {
  selectTool_(1);
  ASSERT_STREQ(viewer->getTool()->getClassName(), "GSizeTool");
  Gesture g;
  // On the right half of A: the right edge follows, the vertical stays at the start's.
  trackedDrag(g, {UPoint(70, 40), UPoint(90, 70), UPoint(110, 90)});
  ASSERT_TRUE(play(g, [&] { return undoCount() == 1; }));
  viewer->onPhase = nullptr;
  EXPECT_EQ(a->rect, URect(20, 20, 110, 60));
  EXPECT_EQ(pixel(109, 40), kSelected);
  windowtest::screenshot(window, "graphic_sized");
  processor->undo();
  EXPECT_EQ(a->rect, URect(20, 20, 80, 60));
  processor->redo();
  EXPECT_EQ(a->rect, URect(20, 20, 110, 60));
  // Undo through the handler chain, as the Edit menu fires it.
  GAction undo("Edit", "Undo");
  FMessage m(GAction::kPerform);
  m.setObject("Action", &undo, false);
  EXPECT_EQ(controller->handleMessage(m), 1);
  EXPECT_EQ(a->rect, URect(20, 20, 80, 60));
}

// A single edge keeps the other coordinate before the scroll test: the pointer below the
// view while a right edge moves asks for no scroll; past the right side it does.
TEST_F(GraphicEditorTest, ASizedEdgeScrollsOnlyAlongTheCoordinateItFollows) {
  selectTool_(1);
  ASSERT_STREQ(viewer->getTool()->getClassName(), "GSizeTool");
  Gesture below;
  trackedDrag(below, {UPoint(70, 40), UPoint(90, 300), UPoint(110, 320)});
  ASSERT_TRUE(play(below, [&] { return undoCount() == 1; }));
  EXPECT_EQ(a->rect, URect(20, 20, 110, 60));
  EXPECT_TRUE(viewer->scrollRequests.empty()) << viewer->scrollRequests.size() << " requests";
  Gesture beside;
  trackedDrag(beside, {UPoint(105, 40), UPoint(300, 40), UPoint(380, 40)});
  ASSERT_TRUE(play(beside, [&] { return undoCount() == 2; }));
  viewer->onPhase = nullptr;
  EXPECT_FALSE(viewer->scrollRequests.empty()) << "past the right side";
}

// A tool whose gesture is a direct manipulation that scrolls and locks its axis with Ctrl.
class DirectTool : public GTool {
public:
  CmObject* clone() const override { return new (std::nothrow) DirectTool(*this); }
  GManipulator* createManipulator(GViewer* v, const UPoint& p) override {
    return new (std::nothrow)
        GDirectManipulator(v, p, 0, GDirectManipulator::kScroll | GDirectManipulator::kAxisLock);
  }
};

// The direct manipulator locks its axis before the scroll test: with Ctrl held, a move
// mostly to the right keeps the start's vertical, so the pointer below the view asks for
// no scroll.
TEST_F(GraphicEditorTest, ADirectMoveLockedToTheHorizontalDoesNotScrollVertically) {
  auto* tool = new DirectTool;
  viewer->setTool(tool);
  tool->dropReference();
  ASSERT_NE(dynamic_cast<DirectTool*>(viewer->getTool()), nullptr);
  std::vector<UPoint> reached;
  viewer->onDirect = [&](const UPoint& p) { reached.push_back(p); };
  // Ctrl goes down after a first move mostly to the right, and up after the release.
  Gesture g;
  trackedDrag(g, {UPoint(50, 40), UPoint(150, 50), UPoint(340, 300)},
              [](Gesture& gesture, size_t step) {
                if (step == 1) gesture.keyDown(Key::Ctrl).pause(200);
              });
  g.keyUp(Key::Ctrl);
  ASSERT_TRUE(play(g, [] { return true; }));
  viewer->onPhase = nullptr;
  viewer->onDirect = nullptr;
  ASSERT_FALSE(reached.empty());
  EXPECT_EQ(reached.back(), UPoint(340, 40)) << "the horizontal lock keeps the start's v";
  EXPECT_TRUE(viewer->scrollRequests.empty()) << viewer->scrollRequests.size() << " requests";
  // Without Ctrl the pointer past the right side asks for a scroll, and the position stays
  // inside the visible part.
  reached.clear();
  viewer->onDirect = [&](const UPoint& p) { reached.push_back(p); };
  Gesture free;
  trackedDrag(free, {UPoint(50, 40), UPoint(200, 60), UPoint(400, 60)});
  ASSERT_TRUE(play(free, [] { return true; }));
  viewer->onPhase = nullptr;
  viewer->onDirect = nullptr;
  EXPECT_FALSE(viewer->scrollRequests.empty());
  ASSERT_FALSE(reached.empty());
  URect visible;
  viewer->getVisibleRect(visible);
  EXPECT_EQ(reached.back(), UPoint(visible.right, 60)) << "kept at the visible part's right";
}

TEST_F(GraphicEditorTest, EscapeCancelsASizeAndLeavesTheModelAsItWas) {
  selectTool_(1);
  std::atomic<bool> moved{false};
  Gesture g;
  const UPoint start = screenOf(viewer, 70, 40), far = screenOf(viewer, 130, 40);
  g.move(start.h, start.v).pause(150).press().pause(150).move(far.h, far.v).pause(200);
  g.keyDown(Key::Escape).pause(200).release().keyUp(Key::Escape).pause(100);
  ASSERT_TRUE(play(g, [] { return true; }));
  windowtest::runLoopFor(200);
  EXPECT_EQ(a->rect, URect(20, 20, 80, 60));
  EXPECT_EQ(undoCount(), 0);
}

TEST_F(GraphicEditorTest, LosingTheCaptureDuringADragCancelsItAndLeavesTheModelAsItWas) {
  auto* other = new UDocWindow(URect(520, 100, 640, 200), UWindow::kResizable, "other");
  other->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (other->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(window);
  windowtest::runLoopFor(100);
  struct Drag {
    const char* tool;
    int32 index;
    UPoint from, mid, to;
  };
  const Drag drags[] = {
      {"size", 1, UPoint(70, 40), UPoint(90, 40), UPoint(130, 40)},
      {"line", 2, UPoint(300, 200), UPoint(260, 180), UPoint(220, 160)},
  };
  const CaptureLoss* losses = nullptr;
  const int32 count = captureLosses(losses);
  for (int32 i = 0; i < count; ++i) {
    for (const Drag& d : drags) {
      SCOPED_TRACE(std::string(losses[i].what) + ", " + d.tool);
      selectTool_(d.index);
      std::atomic<bool> taken{false};
      bool ended = false;
      viewer->onPhase = [&](GManipulator* m, const UPoint& p) {
        if (m->getPhase() == GManipulator::kEnd) ended = true;
        if (m->getPhase() == GManipulator::kMove && !taken && !(p == m->getStartPoint())) {
          losses[i].take(other);
          taken = true;
        }
      };
      Gesture g;
      const UPoint from = screenOf(viewer, d.from.h, d.from.v),
                   mid = screenOf(viewer, d.mid.h, d.mid.v), to = screenOf(viewer, d.to.h, d.to.v);
      g.move(from.h, from.v).pause(150).press().pause(150).move(mid.h, mid.v).waitFor(taken);
      g.move(to.h, to.v).pause(150).release().pause(100);
      EXPECT_TRUE(play(g, [&] { return ended; }));
      viewer->onPhase = nullptr;
      endCaptureLoss(window, other);
      windowtest::runLoopFor(100);
      EXPECT_TRUE(taken);
      EXPECT_EQ(a->rect, URect(20, 20, 80, 60));
      EXPECT_EQ(drawing->count(), 2);
      EXPECT_EQ(undoCount(), 0);
    }
  }
  windowtest::screenshot(window, "graphic_capture_lost");
  other->close();
  windowtest::runLoopFor(30);

  // The same drag without a loss still sizes (the capture is the window's own until the
  // release).
  selectTool_(1);
  Gesture g;
  trackedDrag(g, {UPoint(70, 40), UPoint(90, 40), UPoint(130, 40)});
  ASSERT_TRUE(play(g, [&] { return undoCount() == 1; }));
  viewer->onPhase = nullptr;
  EXPECT_EQ(a->rect, URect(20, 20, 130, 60));
}

TEST_F(GraphicEditorTest, TheLineToolDrawsALineFromLeftToRight) {
  selectTool_(2);
  Gesture g;
  // Drawn from right to left: the action's start is where the drag ended.
  trackedDrag(g, {UPoint(300, 200), UPoint(260, 180), UPoint(220, 160)});
  ASSERT_TRUE(play(g, [&] { return drawing->count() == 3; }));
  viewer->onPhase = nullptr;
  Shape* line = drawing->at(2);
  EXPECT_TRUE(line->isLine);
  EXPECT_EQ(line->rect, URect(220, 160, 300, 200));
  EXPECT_EQ(pixel(260, 180), kInk);
  windowtest::screenshot(window, "graphic_line");
  processor->undo();
  EXPECT_EQ(drawing->count(), 2);
  processor->redo();
  EXPECT_EQ(drawing->count(), 3);

  // A click without movement draws nothing.
  Gesture click;
  const UPoint p = screenOf(viewer, 250, 230);
  click.move(p.h, p.v).pause(150).press().pause(100).release().pause(100);
  ASSERT_TRUE(play(click, [] { return true; }));
  windowtest::runLoopFor(100);
  EXPECT_EQ(drawing->count(), 3);
  EXPECT_EQ(undoCount(), 1);
}

TEST_F(GraphicEditorTest, DraggingTheSelectionMovesItAndAltDraggingCopiesIt) {
  Gesture g;
  // A press on A drags the selection; the drop moves it by the mouse's way.
  drag(g, {UPoint(50, 40), UPoint(60, 50), UPoint(80, 70), UPoint(110, 120)});
  ASSERT_TRUE(play(g, [&] { return undoCount() == 1; }));
  EXPECT_EQ(a->rect, URect(80, 100, 140, 140));
  EXPECT_EQ(drawing->count(), 2);
  windowtest::screenshot(window, "graphic_moved");
  processor->undo();
  EXPECT_EQ(a->rect, URect(20, 20, 80, 60));

  // Alt goes through the window server, where the key state of both builds keeps it for
  // the whole drag.
  Gesture copy;
  const UPoint from = screenOf(viewer, 50, 40), mid = screenOf(viewer, 70, 60),
               to = screenOf(viewer, 250, 200);
  copy.move(from.h, from.v).pause(150).press().pause(150);
  copy.move(mid.h, mid.v).pause(150).move(to.h, to.v).pause(200).release().pause(100);
  ASSERT_TRUE(holdAlt(true));
  const bool copied = play(copy, [&] { return drawing->count() == 3; });
  EXPECT_TRUE(holdAlt(false));
  ASSERT_TRUE(copied);
  EXPECT_EQ(a->rect, URect(20, 20, 80, 60)) << "the original stays";
  EXPECT_EQ(drawing->at(2)->rect, URect(220, 180, 280, 220));
  windowtest::screenshot(window, "graphic_copied");
  EXPECT_EQ(processor->getUndoAction()->getName(), FString("Duplicate"));
  processor->undo();
  EXPECT_EQ(drawing->count(), 2);
}

// A viewer that keeps the last action of a drop and accepts it.
class DropRecorder : public GViewer {
public:
  explicit DropRecorder(uint32 flags) : GViewer(URect(0, 0, 300, 200), nullptr) {
    setViewerFlags(flags);
  }
  ~DropRecorder() override {
    if (last) last->dropReference();
  }
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(m.getObject("Action"));
    if (m.getId() != static_cast<uint32>(GAction::kPerform) || !action) return 0;
    if (last) last->dropReference();
    last = action->copy();
    origin = *static_cast<UPoint*>(action->getObject("Origin"));
    destination = *static_cast<UPoint*>(action->getObject("Destination"));
    return 1;
  }
  GAction* last = nullptr;
  UPoint origin, destination;
};

TEST_F(GraphicEditorTest, ADropOfTheOwnSelectionMovesOrCopiesByTheHeldModifiers) {
  struct Case {
    const char* name;
    int32 held;
    const char* action;
    bool light;
    int32 effect;
  };
  const Case cases[] = {
      {"ShiftAlt", UController::kShift | UController::kAlt, "Duplicate", true, UDragPack::kCopied},
      {"Alt", UController::kAlt, "Duplicate", false, UDragPack::kCopied},
      {"Shift", UController::kShift, "Move", false, UDragPack::kMoved},
      {"Ctrl", UController::kCtrl, "Move", false, UDragPack::kMoved},
      {"CtrlAlt", UController::kCtrl | UController::kAlt, "Duplicate", false, UDragPack::kCopied},
      {"None", 0, "Move", false, UDragPack::kMoved}};
  for (const Case& c : cases) {
    DropRecorder recorder(GViewer::kDragBothAxes);
    frame->addView(&recorder);
    recorder.addReference();
    UController::get().setMousePosition(screenOf(&recorder, 40, 50));
    auto* pack = new UDragPack(recorder.getSelection(), &recorder, 11);
    UController::get().setModifierFlags(c.held);
    EXPECT_EQ(recorder.drop(UPoint(90, 20), pack), c.effect) << c.name;
    ASSERT_NE(recorder.last, nullptr) << c.name;
    EXPECT_TRUE(recorder.last->is("Edit", c.action)) << c.name;
    EXPECT_EQ(recorder.last->getInt("LightCopy"), c.light ? 1 : 0) << c.name;
    EXPECT_EQ(recorder.destination.h - recorder.origin.h, 50) << c.name;
    pack->dropReference();
    frame->removeView(&recorder);
  }
  UController::get().setModifierFlags(0);
  // Without free two-axis moves the vertical coordinates are left as they are; with them a
  // destination above the top edge becomes 0.
  for (const uint32 flags : {0u, static_cast<uint32>(GViewer::kDragBothAxes)}) {
    DropRecorder recorder(flags);
    frame->addView(&recorder);
    recorder.addReference();
    UController::get().setMousePosition(screenOf(&recorder, 40, 50));
    auto* pack = new UDragPack(recorder.getSelection(), &recorder, 11);
    recorder.drop(UPoint(60, -30), pack);
    EXPECT_EQ(recorder.destination.v, flags ? 0 : -30) << flags;
    pack->dropReference();
    frame->removeView(&recorder);
  }
  // A foreign pack is not this viewer's to drop.
  DropRecorder other(0);
  auto* foreign = new UDragPack(nullptr, viewer, 11);
  EXPECT_EQ(other.drop(UPoint(10, 10), foreign), UDragPack::kNothing);
  EXPECT_EQ(other.last, nullptr);
  foreign->dropReference();
}

TEST_F(GraphicEditorTest, EditorWindowsOpenAndCloseManyTimesWithTheWindowGoingFirst) {
  for (int32 cycle = 0; cycle < 12; ++cycle) {
    auto* w = new UDocWindow(URect(140, 140, 400, 340), UWindow::kResizable, "cycle");
    auto* c = new GEditController;
    auto* u = new GEditUnitController;
    auto* tool = new GSelectTool;
    u->addTool(tool);
    c->addUnit(u);
    w->setController(c);
    auto* f = new GEditFrame(URect(0, 0, 260, 200), u);
    auto* v = new DrawingViewer(URect(0, 0, 260, 200), drawing);
    f->addView(v);
    controltest::showInWindow(w, f);
    ASSERT_EQ(v->getEditUnit(), u) << cycle;
    if (cycle % 4 == 0) {
      Gesture g;
      const UPoint p = screenOf(v, 50, 40);
      g.move(p.h, p.v).pause(100).press().pause(60).release().pause(60);
      ASSERT_TRUE(play(g, [&] { return v->getSelection()->count() == 1; })) << cycle;
    }
    // The window (the viewers' parent) goes first; the viewers leave their unit on the way.
    w->setController(nullptr);
    w->close();
    windowtest::runLoopFor(20);
    EXPECT_EQ(u->countViews(), 0) << cycle;
    c->dropReference();
    u->dropReference();
    tool->dropReference();
  }
  EXPECT_EQ(drawing->count(), 2);
}

TEST_F(GraphicEditorTest, ToolCommandsWrapAndTool7SelectsTheLast) {
  GAction next("Tool", "Next Tool");
  EXPECT_TRUE(controller->performToolCommand(&next, true));
  controller->selectToolIndex(2);
  EXPECT_TRUE(controller->performToolCommand(&next, false));
  EXPECT_EQ(controller->getToolIndex()->getValue(), 0);
  GAction previous("Tool", "Previous Tool");
  EXPECT_TRUE(controller->performToolCommand(&previous, false));
  EXPECT_EQ(controller->getToolIndex()->getValue(), 2);
  GAction seventh("Tool", "Tool 7");
  controller->selectToolIndex(0);
  EXPECT_TRUE(controller->performToolCommand(&seventh, false));
  EXPECT_EQ(controller->getToolIndex()->getValue(), 2);
  EXPECT_STREQ(viewer->getTool()->getClassName(), "GLineTool");
  GAction byName("Tool", "Select Tool");
  EXPECT_TRUE(controller->performToolCommand(&byName, false));
  EXPECT_EQ(controller->getToolIndex()->getValue(), 0);
  GAction unknown("Tool", "No Such Tool");
  EXPECT_FALSE(controller->performToolCommand(&unknown, false));
  // The query of Undo is never answered positively here.
  GAction undo("Edit", "Undo");
  FMessage q(GAction::kQuery);
  q.setObject("Action", &undo, false);
  EXPECT_EQ(controller->handleMessage(q), -1);
}

TEST_F(GraphicEditorTest, TheCrossHairDrawsItsMaskBandsAndLines) {
  UCrossHairSettings saved = UCrossHairSettings::get();
  UCrossHairSettings::get() = {true, 2, 0xAAFFAA, 0x000000, 0};
  viewer->showCrossHair(UPoint(200, 150), nullptr);
  windowtest::runLoopFor(100);
  // Mask width 2: the vertical mask covers x - 1 to x + 1, the line lies on x.
  EXPECT_EQ(pixel(200, 200), kInk);
  EXPECT_EQ(pixel(199, 200), 0xAAFFAAu);
  EXPECT_EQ(pixel(201, 200), 0xAAFFAAu);
  EXPECT_EQ(pixel(202, 200), kPaper);
  EXPECT_EQ(pixel(198, 200), kPaper);
  EXPECT_EQ(pixel(250, 150), kInk);
  EXPECT_EQ(pixel(250, 149), 0xAAFFAAu);
  EXPECT_EQ(pixel(250, 152), kPaper);
  URect vertical, horizontal;
  viewer->getCrossHair()->getBands(vertical, horizontal);
  EXPECT_EQ(vertical.left, 198);
  EXPECT_EQ(vertical.right, 204);
  EXPECT_EQ(horizontal.top, 148);
  EXPECT_EQ(horizontal.bottom, 154);
  windowtest::screenshot(window, "graphic_cross_hair");
  // A horizontal move repaints the vertical band only; the horizontal line stays whole.
  viewer->moveCrossHair(UPoint(240, 150), nullptr);
  windowtest::runLoopFor(100);
  EXPECT_EQ(pixel(200, 200), kPaper);
  EXPECT_EQ(pixel(240, 200), kInk);
  EXPECT_EQ(pixel(200, 150), kInk) << "the horizontal line drawn again across the old band";
  viewer->hideCrossHair();
  windowtest::runLoopFor(100);
  EXPECT_EQ(pixel(240, 200), kPaper);
  EXPECT_EQ(pixel(250, 150), kPaper);
  UCrossHairSettings::get() = saved;
}

// A cross-hair view on white paper.
class PaperCrossHairView : public UCrossHairView {
public:
  PaperCrossHairView() : UCrossHairView(URect(0, 0, 200, 150), "cross hair") {}
  bool drawSubviews(const URect& update) override {
    {
      UDrawPort port(this);
      UBrush paper{UColor(static_cast<int32>(kPaper))};
      port.setBrush(paper);
      port.fillRect(getSizeRect());
    }
    return UCrossHairView::drawSubviews(update);
  }
};

TEST_F(GraphicEditorTest, ACrossHairViewShowsItsCursorWhereTheMouseIsAndHidesItWhenItLeaves) {
  UCrossHairSettings saved = UCrossHairSettings::get();
  UCrossHairSettings::get() = {true, 2, 0xAAFFAA, 0x000000, 0};
  auto* own = new UDocWindow(URect(520, 100, 820, 250), UWindow::kResizable, "cross hair");
  auto* view = new PaperCrossHairView;
  controltest::showInWindow(own, view);
  UCrossHairCursor* cursor = view->getCursor();
  ASSERT_NE(cursor, nullptr);
  const auto at = [&](int32 x, int32 y) {
    UPoint p(x, y);
    view->localToWindow(p);
    return windowtest::clientPixel(own, p.h, p.v) & 0xFFFFFF;
  };
  Gesture g;
  const UPoint in = screenOf(view, 60, 50), further = screenOf(view, 120, 50),
               out = screenOf(view, 250, 50);
  g.move(in.h, in.v).pause(100).move(further.h, further.v);
  ASSERT_TRUE(
      play(g, [&] { return cursor->isShown() && cursor->getPosition() == UPoint(120, 50); }));
  windowtest::runLoopFor(50);
  EXPECT_EQ(at(120, 100), kInk) << "the vertical line";
  EXPECT_EQ(at(119, 100), 0xAAFFAAu) << "on its mask";
  EXPECT_EQ(at(20, 50), kInk) << "the horizontal line";
  EXPECT_EQ(at(60, 100), kPaper) << "the old line is gone";
  windowtest::screenshot(own, "graphic_cross_hair_view");
  Gesture leave;
  leave.move(out.h, out.v);
  ASSERT_TRUE(play(leave, [&] { return !cursor->isShown(); }));
  windowtest::runLoopFor(50);
  EXPECT_EQ(at(120, 100), kPaper);
  own->close();
  windowtest::runLoopFor(30);
  UCrossHairSettings::get() = saved;
}

// A viewer in a scroll view whose dragged block has its corner at a given point.
class ScrolledViewer : public GViewer {
public:
  ScrolledViewer() : GViewer(URect(0, 0, 1000, 1000), nullptr) {}
  bool getObjectBounds(CmObject*, URect& out) override {
    out = URect(corner.h, corner.v, corner.h + 30, corner.v + 30);
    return true;
  }
  UPoint corner;
};

// When the dragged block's corner leaves the visible part, the axis asked for scrolls so
// that the visible part starts 20 pixels before the corner.
TEST_F(GraphicEditorTest, AutoScrollBringsTheBlocksCornerTwentyPixelsInside) {
  auto* scrolled = new UDocWindow(URect(150, 150, 450, 350), 0, "scrolled");
  auto* content = new ScrolledViewer;
  auto* scroll = new UScrollView(URect(0, 0, 300, 200), 0, content, 0);
  scrolled->addView(scroll);
  scrolled->show();
  CmObject block;
  struct Case {
    UPoint corner;
    bool horizontal, vertical;
    bool moved;
    int32 h, v;
    const char* what;
  };
  const Case cases[] = {
      {UPoint(50, 50), true, true, false, 0, 0, "inside: nothing scrolls"},
      {UPoint(500, 50), true, false, true, 480, 0, "right of the visible part"},
      {UPoint(500, 600), true, false, false, 480, 0, "below, but only horizontal asked"},
      {UPoint(500, 600), false, true, true, 480, 580, "below"},
      {UPoint(100, 100), true, true, true, 80, 80, "left of and above it"},
  };
  for (const Case& c : cases) {
    content->corner = c.corner;
    EXPECT_EQ(content->autoScroll(&block, c.horizontal, c.vertical), c.moved) << c.what;
    // The content has moved when its frame has.
    EXPECT_TRUE(windowtest::runLoopUntil([&] {
      return scroll->getHorizontalPosition() == c.h && scroll->getVerticalPosition() == c.v &&
             content->getFrame().left == -c.h && content->getFrame().top == -c.v;
    })) << c.what
        << ": at " << scroll->getHorizontalPosition() << ", " << scroll->getVerticalPosition()
        << ", content at " << content->getFrame().left << ", " << content->getFrame().top;
  }
  scrolled->close();
  windowtest::runLoopFor(30);
}

// Feedback drawn through the manipulator's overlay port lies over the drawing until the
// overlay gives back the picture under it, over the manipulator's view or the one given.
TEST_F(GraphicEditorTest, TheOverlayDrawsOverTheViewAndGivesThePictureBack) {
  constexpr uint32 kMark = 0xFF0000;
  GLineManipulator m(viewer, UPoint(40, 100));
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return pixel(220, 170) == kPaper; }));
  for (UView* given : {static_cast<UView*>(nullptr), static_cast<UView*>(viewer)}) {
    SCOPED_TRACE(given ? "the view given" : "the manipulator's view");
    {
      std::unique_ptr<UDrawPort> port(m.createOverlayPort(given));
      ASSERT_NE(port, nullptr);
      UBrush mark{UColor(static_cast<int32>(kMark))};
      port->setBrush(mark);
      port->fillRect(URect(200, 150, 240, 190));
    }
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return pixel(220, 170) == kMark; }));
    if (!given) windowtest::screenshot(window, "graphic_overlay_drawn");
    m.drawOverlay(URect(200, 150, 240, 190), given);
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return pixel(201, 151) == kPaper && pixel(238, 188) == kPaper; }));
    EXPECT_EQ(pixel(120, 50), kInk) << "the drawing itself is untouched";
  }
}

TEST_F(GraphicEditorTest, TheTextHookShowsItsBoxBelowRightOfThePointerAndTakesItAway) {
  // A text left of x 200, none right of it.
  struct Source : GStringFeedbackManipHook::TextSource {
    bool getFeedbackText(GViewer*, const UPoint& p, FString& text) override {
      if (p.h >= 200) return false;
      text = "120 x 40";
      return true;
    }
  };
  GLineManipulator m(viewer, UPoint(40, 100));
  auto* hook = new GStringFeedbackManipHook(new Source, true);
  m.addHook(hook);
  m.addHook(new GManipulationHook);
  const auto edge = [&](const URect& r) {
    return windowtest::clientPixel(window, r.left, (r.top + r.bottom) / 2) & 0xFFFFFF;
  };
  m.notifyPhase(UPoint(40, 100), GManipulator::kBegin, false);
  windowtest::runLoopFor(50);
  const URect box = hook->getShownBox();
  UPoint at(40, 100);
  viewer->localToWindow(at);
  EXPECT_EQ(box.left, at.h + 15);
  EXPECT_EQ(box.top, at.v + 2 + box.getHeight()) << "moved down by its own height";
  EXPECT_GT(box.getWidth(), 10) << "the text's width and 5 on either side";
  EXPECT_EQ(edge(box), kInk) << "framed in colour 0";
  windowtest::screenshot(window, "graphic_text_feedback");

  // The next step takes the old box away and shows the new one.
  m.notifyPhase(UPoint(70, 130), GManipulator::kMove, false);
  windowtest::runLoopFor(50);
  const URect moved = hook->getShownBox();
  EXPECT_EQ(moved.left, box.left + 30);
  EXPECT_EQ(edge(box), kPaper);
  EXPECT_EQ(edge(moved), kInk);

  // No text: no box. Hiding the text hooks keeps the phase.
  m.notifyPhase(UPoint(250, 130), GManipulator::kMove, false);
  windowtest::runLoopFor(50);
  EXPECT_TRUE(hook->getShownBox().isEmpty());
  EXPECT_EQ(edge(moved), kPaper);
  m.notifyPhase(UPoint(70, 130), GManipulator::kMove, false);
  m.notifyStringFeedbackHooks(false, UPoint(70, 130));
  windowtest::runLoopFor(50);
  EXPECT_TRUE(hook->getShownBox().isEmpty());
  EXPECT_EQ(edge(moved), kPaper);
  EXPECT_EQ(m.getPhase(), GManipulator::kMove);
  m.notifyStringFeedbackHooks(true, UPoint(70, 130));
  EXPECT_EQ(hook->getShownBox(), moved);
  m.notifyPhase(UPoint(70, 130), GManipulator::kEnd, false);
  windowtest::runLoopFor(50);
  EXPECT_TRUE(hook->getShownBox().isEmpty());
  EXPECT_EQ(edge(moved), kPaper);
}

TEST_F(GraphicEditorTest, TheDragFrameIsADottedOutlineOfTheBlockWhereTheDropWillPlaceIt) {
  GSelection* selection = viewer->getSelection();
  selection->add(a);
  selection->add(b);
  windowtest::runLoopFor(50);
  // The drag starts at (50, 40) in A; the mouse is now 100 right and 120 down of it.
  UController::get().setMousePosition(screenOf(viewer, 50, 40));
  auto* pack = new UDragPack(selection, viewer, 11);
  GDragFeedback feedback(viewer, pack);
  EXPECT_EQ(pack->getItemRect(), URect(20, 20, 170, 90)) << "the selection's bounds";
  feedback.show(pack, viewer);
  feedback.move(pack, viewer, screenOf(viewer, 150, 160));
  windowtest::runLoopFor(50);
  // The block's frame: its corner moved by the mouse's way, its size the block's, the
  // outline drawn from (left, top) to (right - 1, bottom - 1).
  const URect f(120, 140, 270, 210);
  EXPECT_EQ(feedback.getFrame(), f);
  int32 inkTop = 0, inkLeft = 0;
  for (int32 x = f.left; x < f.right; ++x) inkTop += pixel(x, f.top) == kInk ? 1 : 0;
  for (int32 y = f.top; y < f.bottom; ++y) inkLeft += pixel(f.left, y) == kInk ? 1 : 0;
  EXPECT_GT(inkTop, f.getWidth() / 4) << "a dotted line along the top";
  EXPECT_LT(inkTop, f.getWidth()) << "dotted, not solid";
  EXPECT_GT(inkLeft, f.getHeight() / 4);
  EXPECT_GT(pixel(f.right - 1, f.top + 1) == kInk || pixel(f.right - 1, f.top + 2) == kInk, 0);
  EXPECT_EQ(pixel(f.right, f.top + 5), kPaper) << "nothing right of right - 1";
  EXPECT_EQ(pixel(150, 170), kPaper) << "the inside stays";
  EXPECT_EQ(pixel(20, 40), kSelected) << "the objects stay where they are until the drop";
  windowtest::screenshot(window, "graphic_drag_frame");
  // The next step takes the old frame away.
  feedback.move(pack, viewer, screenOf(viewer, 60, 200));
  windowtest::runLoopFor(50);
  int32 left = 0;
  for (int32 x = f.left; x < f.right; ++x) left += pixel(x, f.top) == kInk ? 1 : 0;
  EXPECT_EQ(left, 0);
  feedback.hide(pack, viewer);
  windowtest::runLoopFor(50);
  const URect g = feedback.getFrame();
  EXPECT_TRUE(g.isEmpty());
  EXPECT_EQ(pixel(30, 180), kPaper) << "hidden";
  pack->dropReference();
}

// A tool that counts the moves it is told of over its view.
class CountingTool : public GTool {
public:
  void onMouseOver(const UPoint& p, bool inside) override {
    if (inside) ++overs;
    last = p;
  }
  int32 overs = 0;
  UPoint last;
};

TEST_F(GraphicEditorTest, TheModifierKeysReachTheViewersOwnToolAndItsCursorAtOnce) {
  auto* tool = new CountingTool;
  viewer->setTool(tool);
  tool->dropReference();
  // The mouse rests over the viewer.
  UController::get().setMousePosition(screenOf(viewer, 60, 70));
  windowtest::runLoopFor(50);
  struct Case {
    int32 key, bit;
  };
  for (const Case& c : {Case{54, 1}, Case{55, 4}, Case{56, 2}, Case{53, 0}, Case{14, 0}}) {
    SCOPED_TRACE(c.key);
    tool->setModifierState(0);
    tool->overs = 0;
    viewer->onKeyDown(UView::makeKey(c.key));
    EXPECT_EQ(tool->getModifierState(), c.bit);
    // A change runs the viewer's mouse move where the mouse is, so the cursor follows.
    EXPECT_EQ(tool->overs, c.bit ? 1 : 0);
    if (c.bit) {
      EXPECT_EQ(tool->last, UPoint(60, 70));
    }
    viewer->onKeyDown(UView::makeKey(c.key));
    EXPECT_EQ(tool->overs, c.bit ? 1 : 0) << "no change, no move";
    tool->setModifierState(7);
    viewer->onKeyUp(UView::makeKey(c.key));
    EXPECT_EQ(tool->getModifierState(), 7 & ~c.bit);
  }
  // The mouse outside the viewer: the state changes, no move is run.
  UController::get().setMousePosition(screenOf(viewer, 400, 70));
  tool->setModifierState(0);
  tool->overs = 0;
  viewer->onKeyDown(UView::makeKey(54));
  EXPECT_EQ(tool->getModifierState(), 1);
  EXPECT_EQ(tool->overs, 0);
  // Leaving the viewer forgets the keys.
  viewer->onMouseLeave(UPoint(400, 70));
  EXPECT_EQ(tool->getModifierState(), 0);

  // A viewer inside another uses the outer tool but leaves its keys alone.
  auto* inner = new DrawingViewer(URect(10, 10, 100, 100), drawing);
  viewer->addView(inner);
  ASSERT_EQ(inner->getTool(), tool);
  inner->onKeyDown(UView::makeKey(55));
  EXPECT_EQ(tool->getModifierState(), 0);
  // Nor does it make a cross-hair of its own: the outermost viewer shows it.
  EXPECT_NE(inner->showCrossHair(UPoint(20, 20), nullptr), 0);
  EXPECT_EQ(inner->getCrossHair(), nullptr);
}

// A viewer of rows 50 high that moves blocks only sideways (no free two-dimensional
// moves): points snap to the nearest row; left of x 200 it names the drop.
class RowViewer : public DrawingViewer {
public:
  RowViewer(const URect& frame, Drawing* drawing) : DrawingViewer(frame, drawing) {
    setViewerFlags(kCopyUnitTool);
  }
  bool snapPoint(UPoint& p, CmObject*) override {
    p.v = (p.v + 25) / 50 * 50;
    return true;
  }
  bool queryDropText(const UPoint& p, CmObject*, FString& text) override {
    if (p.h >= 200) return false;
    text = "drop here";
    return true;
  }
};

TEST_F(GraphicEditorTest, WithoutFreeMovesTheDragFrameKeepsItsRowAndTheTextBoxGoesWithIt) {
  // The row viewer lies over the fixture's viewer, at the same place.
  auto* rows = new RowViewer(URect(0, 0, 360, 280), drawing);
  frame->addView(rows);
  GSelection* selection = rows->getSelection();
  selection->add(a);
  windowtest::runLoopFor(50);
  // The drag starts at (50, 40) in A (20, 20, 80, 60): the start snaps to row 50.
  UController::get().setMousePosition(screenOf(rows, 50, 40));
  auto* pack = new UDragPack(selection, rows, 0);
  GDragFeedback feedback(rows, pack);
  feedback.setFlags(GDragFeedback::kShowCrossHair);
  EXPECT_EQ(feedback.getPosition(), UPoint(20, 50));
  EXPECT_EQ(feedback.getGrabOffset(), UPoint(30, -10));
  feedback.show(pack, rows);
  windowtest::runLoopFor(50);
  UPoint cross;
  ASSERT_TRUE(rows->getCrossHairPosition(cross)) << "the cross-hair shows while dragging";
  EXPECT_EQ(cross, UPoint(20, 50));

  // The mouse 100 right and 12 down: the frame moves sideways only, the cross-hair with it.
  const URect block(120, 20, 180, 60);
  feedback.move(pack, rows, screenOf(rows, 150, 52));
  windowtest::runLoopFor(50);
  EXPECT_EQ(feedback.getPosition(), UPoint(120, 50));
  ASSERT_TRUE(rows->getCrossHairPosition(cross));
  EXPECT_EQ(cross, UPoint(120, 50));
  // The text box lies right of and above the mouse, 5 and 3 pixels away, and is part of
  // the area the next step paints again.
  const URect shown = feedback.getFrame();
  EXPECT_EQ(shown.left, block.left);
  EXPECT_EQ(shown.bottom, block.bottom);
  EXPECT_GT(shown.right, block.right) << "the text's width and 5 on either side";
  EXPECT_LT(shown.top, 52 - 3);
  EXPECT_EQ(pixel(shown.right - 1, 52 - 4), kInk) << "the box's right edge ends the area";
  EXPECT_EQ(pixel(155, 52 - 6), kInk) << "the box's left edge 5 right of the mouse";
  EXPECT_EQ(pixel(157, 52 - 4), kInk) << "the box's bottom edge, 3 above the mouse";
  EXPECT_EQ(pixel(157, 52 - 3), kPaper);
  EXPECT_EQ(pixel(153, 52 - 10), kPaper) << "nothing between the mouse and the box";
  windowtest::screenshot(window, "graphic_drag_row_text");

  // Right of x 200 the viewer names no drop: no box, and the old one goes.
  feedback.move(pack, rows, screenOf(rows, 250, 40));
  windowtest::runLoopFor(50);
  EXPECT_EQ(feedback.getFrame(), URect(220, 20, 280, 60)) << "the frame alone";
  EXPECT_EQ(pixel(157, 52 - 4), kPaper) << "the old box is taken away";

  // The mouse itself picks the row: up to 24 below a row's line it stays, at 25 the frame
  // takes the next row.
  feedback.move(pack, rows, screenOf(rows, 250, 74));
  EXPECT_EQ(feedback.getFrame(), URect(220, 20, 280, 60));
  feedback.move(pack, rows, screenOf(rows, 250, 75));
  EXPECT_EQ(feedback.getFrame(), URect(220, 70, 280, 110));
  feedback.hide(pack, rows);
  windowtest::runLoopFor(50);
  EXPECT_FALSE(rows->getCrossHairPosition(cross)) << "the cross-hair goes with the feedback";
  EXPECT_EQ(pixel(220, 90), kPaper);
  pack->dropReference();
}

TEST_F(GraphicEditorTest, TheCrossHairOfOneViewerIsEchoedInTheOthersOfItsUnit) {
  // Two viewers side by side in the unit's frame.
  viewer->setFrame(URect(0, 0, 180, 280), true);
  auto* right = new DrawingViewer(URect(180, 0, 360, 280), drawing);
  frame->addView(right);
  ASSERT_EQ(right->getEditUnit(), unit) << "it joins the frame's unit";
  windowtest::runLoopFor(50);
  UPoint at;
  viewer->showCrossHair(UPoint(100, 50), nullptr);
  ASSERT_TRUE(right->getCrossHairPosition(at)) << "shown in the other viewer too";
  EXPECT_EQ(at, UPoint(-80, 50)) << "in the other viewer's own coordinates";
  right->moveCrossHair(UPoint(20, 70), nullptr);
  ASSERT_TRUE(viewer->getCrossHairPosition(at));
  EXPECT_EQ(at, UPoint(200, 70));
  ASSERT_TRUE(right->getCrossHairPosition(at));
  EXPECT_EQ(at, UPoint(20, 70));
  right->hideCrossHair();
  EXPECT_FALSE(viewer->getCrossHairPosition(at));
  EXPECT_FALSE(right->getCrossHairPosition(at));
  // A quiet cross-hair stays in its own viewer.
  viewer->showCrossHair(UPoint(100, 50), nullptr, false, true);
  EXPECT_FALSE(right->getCrossHairPosition(at));
  viewer->hideCrossHair();

  // The viewer under the mouse: left and top edges inside, right and bottom outside.
  struct Case {
    DrawingViewer* in;
    int32 x, y;
    DrawingViewer* found;
  };
  // The window's client area may cut the viewers off at its bottom.
  URect shown;
  viewer->getVisibleRect(shown);
  ASSERT_EQ(shown.right, 180);
  const Case cases[] = {{viewer, 10, 10, viewer},   {viewer, 179, shown.bottom - 1, viewer},
                        {viewer, 180, 10, right},   {right, 0, 0, right},
                        {right, 180, 100, nullptr}, {viewer, 100, shown.bottom, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.in == viewer ? "left" : "right") << " " << c.x << "," << c.y);
    UController::get().setMousePosition(screenOf(c.in, c.x, c.y));
    EXPECT_EQ(frame->findViewUnderMouse(), c.found);
  }
}

TEST_F(GraphicEditorTest, TheRubberBandShowsItsFrameAndDrawingItTwiceRemovesIt) {
  URubberBand band(viewer, URect(200, 150, 260, 200), UPoint(200, 150), URubberBand::kRight);
  band.draw();
  windowtest::runLoopFor(50);
  const BandProbe* probes = nullptr;
  const int32 count = rubberBandFigures(viewer->getScheme()->getBrush(30).getColor(), probes);
  ASSERT_GT(count, 0);
  for (int32 i = 0; i < count; ++i) {
    const BandProbe& p = probes[i];
    SCOPED_TRACE(p.what);
    const uint32 got = shownPixel(viewer, p.x, p.y);
    for (int shift = 0; shift < 24; shift += 8) {
      const int32 channel = static_cast<int32>((got >> shift) & 0xFF);
      const int32 expected = static_cast<int32>((p.colour >> shift) & 0xFF);
      EXPECT_NEAR(channel, expected, p.tolerance)
          << std::hex << got << " at " << std::dec << p.x << "," << p.y;
    }
  }
  windowtest::screenshot(window, "graphic_rubber_band");
  // As the user sees it (the Mac band lies on a window in front).
  windowtest::screenshotScreen(window->getFrame(), "graphic_rubber_band_screen");
  band.erase();
  windowtest::runLoopFor(50);
  for (int32 i = 0; i < count; ++i) {
    SCOPED_TRACE(probes[i].what);
    EXPECT_EQ(shownPixel(viewer, probes[i].x, probes[i].y), kPaper) << "erased";
  }
}
} // namespace

/*
 * Checks how containers and the frame pass mouse events to children, lay them out, hold references
 * to them and draw them. Probe views write each call to a shared log, so tests can compare who was
 * asked and in which order. Points and rectangles change coordinates at each container: a child
 * gets them relative to its parent's origin, and an invalid rectangle is translated back on its
 * way to the platform frame. Containers built without a frame are released by the test, which also
 * releases their children.
 */
#include "CBitmap.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct ContainerFixture : ::testing::Test {
  FrameFixture f;
  EventLog log;
};

TEST_F(ContainerFixture, OverlapGoesToTheTopChildAndTransparencyLetsItThrough) {
  auto* below = new ProbeView(CRect(0, 0, 50, 50), &log, "below");
  auto* above = new ProbeView(CRect(20, 20, 70, 70), &log, "above");
  // The upper view declines the press, yet the lower one is not asked: an opaque child ends the
  // search even when it does nothing. With transparency set, the search goes on below it.
  above->downResult = kMouseNotHandled;
  f.frame->addView(below);
  f.frame->addView(above);
  CPoint p(30, 30);
  EXPECT_EQ(f.frame->onMouseDown(p, kLButton), kMouseNotHandled);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"above:down"}));
  log.clear();
  above->setTransparency(true);
  EXPECT_EQ(f.frame->onMouseDown(p, kLButton), kMouseHandled);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"above:down", "below:down"}));
}

TEST_F(ContainerFixture, CaptureRoutesMovesAndReleaseUntilAnotherAnswer) {
  auto* parent = new CViewContainer(CRect(100, 100, 200, 200));
  auto* child = new ProbeView(CRect(0, 0, 10, 10), &log, "child");
  parent->addView(child);
  f.frame->addView(parent);
  CPoint down(105, 105);
  EXPECT_EQ(f.frame->onMouseDown(down, kLButton), kMouseHandled);
  // The child sees the point relative to its parent's origin: 105 - 100 = 5.
  EXPECT_EQ(child->lastPoint, CPoint(5, 5));
  CPoint far(250, 250);
  f.frame->onMouseMoved(far, kLButton);
  // The point lies outside both child and parent, but the press captured the mouse, so the move
  // still arrives, as 250 - 100 = 150.
  EXPECT_EQ(child->lastPoint, CPoint(150, 150));
  // The move that gets this answer is still delivered, and its result ends the capture. The log is
  // therefore cleared after it, and the next move and the release must not arrive.
  child->movedResult = kMouseNotHandled;
  f.frame->onMouseMoved(far, kLButton);
  log.clear();
  f.frame->onMouseMoved(far, kLButton);
  f.frame->onMouseUp(far, kLButton);
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "child:moved"), 0);
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "child:up"), 0);
}

TEST_F(ContainerFixture, NoMoreEventsMeansNoCapture) {
  auto* child = new ProbeView(CRect(0, 0, 10, 10), &log, "child");
  // The press is handled but asks for no capture, so the release is not passed on, although the
  // pointer is still over the child.
  child->downResult = kMouseHandledNoMoreEvents;
  f.frame->addView(child);
  CPoint p(5, 5);
  EXPECT_EQ(f.frame->onMouseDown(p, kLButton), kMouseHandledNoMoreEvents);
  log.clear();
  f.frame->onMouseUp(p, kLButton);
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "child:up"), 0);
}

struct TestControl : CControl {
  TestControl(const CRect& r, CControlListener* l, EventLog* lg) : CControl(r, l, 1), log(lg) {
    setWantsFocus(true);
  }
  // Leaves exactly one drawRect in the recording, which lets the focus ring test see whether the
  // ring came before or after the control.
  void draw(CDrawContext* context) override {
    context->drawRect(size);
    setDirty(false);
  }
  CBaseObject* newCopy() const override { return nullptr; }
  CMouseResult onMouseDown(CPoint&, const CButtonState&) override {
    log->add("control", "down");
    return kMouseHandled;
  }
  EventLog* log;
};

TEST_F(ContainerFixture, ModifierClickHandledByTheListenerNeverReachesTheControl) {
  TestListener listener;
  // The listener claims the click. The right button counts as a modifier click, so the frame
  // reports it handled, and the control gets neither the press nor the focus.
  listener.modifierAnswer = 1;
  auto* control = new TestControl(CRect(0, 0, 10, 10), &listener, &log);
  f.frame->addView(control);
  CPoint p(5, 5);
  EXPECT_EQ(f.frame->onMouseDown(p, kRButton), kMouseHandled);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(f.frame->getFocusView(), nullptr);
  // A plain left click does not ask the listener, whose answer is still 1, and so reaches the
  // control and focuses it.
  EXPECT_EQ(f.frame->onMouseDown(p, kLButton), kMouseHandled);
  EXPECT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(f.frame->getFocusView(), control);
}

TEST_F(ContainerFixture, InvalidRectIsTranslatedAndClipped) {
  auto* c = new CViewContainer(CRect(100, 100, 200, 200));
  f.frame->addView(c);
  f.platform->invalidRects.clear();
  c->invalidRect(CRect(-10, -10, 5, 5));
  ASSERT_EQ(f.platform->invalidRects.size(), 1u);
  // Moved by 100 the rectangle is 90 to 105, and the container's edge cuts it to 100 to 105.
  EXPECT_EQ(f.platform->invalidRects[0], CRect(100, 100, 105, 105));
  // Lies wholly outside the 100 by 100 container, so nothing is passed on and the count stays at
  // 1.
  c->invalidRect(CRect(200, 200, 300, 300));
  EXPECT_EQ(f.platform->invalidRects.size(), 1u);
}

TEST(Container, AutosizeByFlags) {
  struct Case {
    const char* name;
    int32_t containerFlags;
    int32_t childFlags;
    CRect expected[3];
  } cases[] = {
      {"right moves",
       0,
       kAutosizeRight,
       {CRect(30, 0, 40, 10), CRect(40, 0, 50, 10), CRect(50, 0, 60, 10)}},
      {"left and right stretch",
       0,
       kAutosizeLeft | kAutosizeRight,
       {CRect(0, 0, 40, 10), CRect(10, 0, 50, 10), CRect(20, 0, 60, 10)}},
      {"no flags stay", 0, 0, {CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), CRect(20, 0, 30, 10)}},
      {"column",
       kAutosizeColumn,
       0,
       {CRect(0, 0, 20, 10), CRect(20, 0, 40, 10), CRect(40, 0, 60, 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* container = new CViewContainer(CRect(0, 0, 30, 10));
    container->setAutosizeFlags(c.containerFlags);
    CView* children[3];
    for (int i = 0; i < 3; i++) {
      children[i] = new CView(CRect(10. * i, 0, 10. * i + 10, 10));
      children[i]->setAutosizeFlags(c.childFlags);
      container->addView(children[i]);
    }
    // The container grows by 30. A right flag alone shifts a child by 30, while left and right
    // together move just its right edge. A column container shares the growth instead: each of
    // three children gets 10 more, and each starts where the one before it ends, at 0, 20 and 40.
    container->setViewSize(CRect(0, 0, 60, 10));
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(children[i]->getViewSize(), c.expected[i]);
    }
    container->forget();
  }
}

TEST(Container, AddBeforeNullGoesInFrontOfTheLastChild) {
  auto* c = new CViewContainer(CRect(0, 0, 100, 100));
  auto* a = new CView(CRect(0, 0, 1, 1));
  auto* b = new CView(CRect(0, 0, 1, 1));
  auto* v = new CView(CRect(0, 0, 1, 1));
  c->addView(a);
  c->addView(b);
  // The cast names the CView pointer overload. A null position does not append: the order becomes
  // a, v, b.
  c->addView(v, static_cast<CView*>(nullptr));
  EXPECT_EQ(c->getView(0), a);
  EXPECT_EQ(c->getView(1), v);
  EXPECT_EQ(c->getView(2), b);
  // 5 is past the end and is held at the last index, 2.
  EXPECT_TRUE(c->changeViewZOrder(a, 5));
  EXPECT_EQ(c->getView(2), a);
  EXPECT_FALSE(c->addView(nullptr));
  c->forget();
}

TEST(Container, ViewAtAndContainerAt) {
  auto* root = new CViewContainer(CRect(0, 0, 100, 100));
  auto* sub = new CViewContainer(CRect(10, 10, 50, 50));
  root->addView(sub);
  // The deep search enters sub, finds no child there and returns null rather than the container
  // itself. The shallow search below stops at sub.
  EXPECT_EQ(root->getViewAt(CPoint(20, 20), true), nullptr);
  EXPECT_EQ(root->getContainerAt(CPoint(20, 20), true), sub);
  EXPECT_EQ(root->getContainerAt(CPoint(80, 80), true), root);
  EXPECT_EQ(root->getViewAt(CPoint(20, 20), false), sub);
  root->forget();
}

TEST(Container, RemoveViewWithAndWithoutForget) {
  auto* c = new CViewContainer(CRect(0, 0, 100, 100));
  auto* v = new CView(CRect(0, 0, 10, 10));
  c->addView(v);
  // The count runs 1 from new, 2 after addView, 3 after remember, 2 after removal without forget,
  // 3 after adding again and 1 after removal with forget. So withForget gives up the creator's
  // reference too, which is how a container comes to own its children.
  EXPECT_EQ(v->getNbReference(), 2);
  v->remember();
  EXPECT_TRUE(c->removeView(v, false));
  EXPECT_EQ(v->getNbReference(), 2);
  EXPECT_FALSE(c->removeView(v, false));
  c->addView(v);
  EXPECT_TRUE(c->removeView(v, true));
  EXPECT_EQ(v->getNbReference(), 1);
  v->forget();
  c->forget();
}

TEST(Container, BackgroundColourAndTransparency) {
  struct Case {
    const char* name;
    bool transparent;
    uint8_t alpha;
    size_t rects;
  } cases[] = {
      {"opaque", false, 255, 1},
      {"transparent with opaque colour", true, 255, 0},
      {"transparent with translucent colour", true, 128, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* container = new CViewContainer(CRect(10, 10, 60, 60));
    // Transparency suppresses an opaque background colour but not a translucent one, which is
    // still blended over what lies behind.
    container->setTransparency(c.transparent);
    container->setBackgroundColor(CColor(1, 2, 3, c.alpha));
    auto* context = new RecordingDrawContext(CRect(0, 0, 100, 100));
    container->draw(context);
    const auto rects = context->callsOf("drawRect");
    EXPECT_EQ(rects.size(), c.rects);
    if (!rects.empty()) {
      // The container draws in its own coordinates, from 0 to 50, with the context moved to its
      // origin.
      EXPECT_EQ(rects[0].rect, CRect(0, 0, 50, 50));
      EXPECT_EQ(rects[0].contextOffset, CPoint(10, 10));
      EXPECT_EQ(rects[0].fill, CColor(1, 2, 3, c.alpha));
    }
    // The offset must be restored, or whatever is drawn next would be displaced.
    EXPECT_EQ(context->getOffset(), CPoint(0, 0));
    context->forget();
    container->forget();
  }
}

TEST(Container, SizeToFitKeepsTheMargin) {
  auto* c = new CViewContainer(CRect(0, 0, 500, 500));
  c->addView(new CView(CRect(10, 10, 50, 40))); // the container's removeAll(true) releases both
  c->addView(new CView(CRect(40, 20, 90, 60)));
  EXPECT_TRUE(c->sizeToFit());
  // The children cover 10, 10 to 90, 60. The margin of 10 at the left and top is repeated at the
  // right and bottom, which gives 100 by 70.
  EXPECT_EQ(c->getViewSize(), CRect(0, 0, 100, 70));
  c->forget();
}

TEST_F(ContainerFixture, FocusRingIsDrawnAroundTheFocusedChild) {
  f.frame->setFocusDrawingEnabled(true);
  f.frame->setFocusWidth(3);
  auto* plain = new ProbeView(CRect(10, 10, 30, 30), &log, "plain");
  plain->setWantsFocus(true);
  f.frame->addView(plain);
  f.frame->setFocusView(plain);
  auto* context = new RecordingDrawContext(CRect(0, 0, 300, 300));
  f.frame->draw(context);
  const auto paths = context->callsOf("drawGraphicsPath");
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].mode, CDrawContext::kPathFilledEvenOdd);
  EXPECT_EQ(paths[0].fill, kRedCColor);
  // The ring reaches 3 beyond the view on each side: 10 - 3 and 30 + 3. The even-odd fill leaves
  // its inside open.
  EXPECT_EQ(paths[0].rect, CRect(7, 7, 33, 33));
  EXPECT_EQ(context->calls.back().op, "drawGraphicsPath"); // after the children
  context->forget();

  TestListener listener;
  auto* control = new TestControl(CRect(50, 50, 60, 60), &listener, &log);
  f.frame->addView(control);
  f.frame->setFocusView(control);
  context = new RecordingDrawContext(CRect(0, 0, 300, 300));
  f.frame->draw(context);
  const auto controlPaths = context->callsOf("drawGraphicsPath");
  ASSERT_EQ(controlPaths.size(), 1u);
  EXPECT_EQ(controlPaths[0].rect, CRect(47, 47, 63, 63));
  // For a control the ring comes first, so the last call recorded is the control's own rectangle.
  EXPECT_NE(context->calls.back().op, "drawGraphicsPath"); // before the control
  context->forget();
}

TEST_F(ContainerFixture, ChildrenDrawWithTheirAlphaAndClip) {
  auto* c = new CViewContainer(CRect(100, 100, 200, 200));
  auto* bitmap = new CBitmap(10, 10);
  auto* v = new CView(CRect(5, 5, 15, 15));
  v->setBackground(bitmap);
  v->setAlphaValue(0.5f);
  c->addView(v);
  f.frame->addView(c);
  auto* context = new RecordingDrawContext(CRect(0, 0, 300, 300));
  f.frame->drawRect(context, CRect(0, 0, 300, 300));
  const auto bitmaps = context->callsOf("drawBitmap");
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0].alpha, 0.5f);
  EXPECT_EQ(bitmaps[0].contextOffset, CPoint(100, 100));
  // The clip is in frame coordinates, the child's 5 to 15 plus the container's 100, and the offset
  // is the container's origin.
  EXPECT_EQ(bitmaps[0].clip, CRect(105, 105, 115, 115));
  // Drawing has to clear the dirty state, or the container would be drawn again without need.
  EXPECT_FALSE(c->isDirty());
  context->forget();
  bitmap->forget();
}

} // namespace
} // namespace qxmtest

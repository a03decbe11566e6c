/*
 * Feeds mouse, key, activation and size events to a frame and checks what reaches its views, its
 * editor and its platform window. Probe views write each event to a shared log under a short name,
 * so the order of delivery can be compared as text. The frame keeps hovered, captured, focused and
 * modal views between calls, so each step in a test builds on the state left by the one before.
 */
#include "CTooltipSupport.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct FrameTest : ::testing::Test {
  // Constructed before the frame fixture, which is given its address.
  TestEditor editor;
  FrameFixture f{CRect(0, 0, 300, 300), &editor};
  EventLog log;
  // The log without the hover moves the frame offers to tracked views.
  std::vector<std::string> crossings() {
    std::vector<std::string> result;
    for (const std::string& e : log.entries) {
      if (e.find(":moved") == std::string::npos) {
        result.push_back(e);
      }
    }
    // Emptying the log makes each call report only what happened since the previous one.
    log.clear();
    return result;
  }
};

TEST_F(FrameTest, HoverTrackingEntersAndExitsInOrder) {
  auto* p = new ProbeContainer(CRect(0, 0, 200, 200), &log, "P");
  auto* a = new ProbeView(CRect(10, 10, 20, 20), &log, "A");
  auto* b = new ProbeView(CRect(30, 10, 40, 20), &log, "B");
  auto* q = new ProbeContainer(CRect(100, 100, 150, 150), &log, "Q");
  // Child positions are relative to the container: inside Q at (100, 100) this view covers (105,
  // 105) to (115, 115), so the point (110, 110) hits it.
  auto* e = new ProbeView(CRect(5, 5, 15, 15), &log, "E");
  p->addView(a);
  p->addView(b);
  q->addView(e);
  p->addView(q);
  f.frame->addView(p);
  CPoint overA(15, 15), overB(35, 15), overP(60, 60), overE(110, 110), outside(250, 250);
  f.frame->onMouseMoved(overA, 0);
  EXPECT_EQ(crossings(), (std::vector<std::string>{"P:entered", "A:entered"}));
  // Moving between siblings stays inside P, so P gets neither an exit nor a second enter.
  f.frame->onMouseMoved(overB, 0);
  EXPECT_EQ(crossings(), (std::vector<std::string>{"A:exited", "B:entered"}));
  // B is left here, over bare P. The next move enters Q and then E, the outer view before the
  // inner one.
  f.frame->onMouseMoved(overP, 0);
  f.frame->onMouseMoved(overE, 0);
  EXPECT_EQ(crossings(), (std::vector<std::string>{"B:exited", "Q:entered", "E:entered"}));
  f.frame->onMouseExited(outside, 0);
  // Leaving the frame also reports the outer view first.
  EXPECT_EQ(crossings(), (std::vector<std::string>{"P:exited", "Q:exited", "E:exited"}));
  EXPECT_TRUE(f.frame->getMouseViews().empty());
}

TEST_F(FrameTest, CaptureSuppressesHoverAndWheel) {
  auto* a = new ProbeView(CRect(10, 10, 20, 20), &log, "A");
  auto* b = new ProbeView(CRect(30, 10, 40, 20), &log, "B");
  f.frame->addView(a);
  f.frame->addView(b);
  CPoint overA(15, 15), overB(35, 15);
  f.frame->onMouseMoved(overA, 0);
  // A accepts the press and so captures the mouse until the button is released.
  f.frame->onMouseDown(overA, kLButton);
  log.clear();
  // The pointer is over B, yet the move goes to A and no view is entered or left while the capture
  // lasts.
  f.frame->onMouseMoved(overB, kLButton);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"A:moved"}));
  EXPECT_FALSE(f.frame->onWheel(overB, 1.f, 0));
  log.clear();
  // The extra shift modifier does not stop the release. A gets its button-up first, and only then
  // does the hover state catch up with the pointer.
  f.frame->onMouseUp(overB, kLButton | kShift);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"A:up", "A:exited", "B:entered"}));
}

TEST_F(FrameTest, TabTraversalAndKeyboardHook) {
  auto* a = new ProbeView(CRect(0, 0, 10, 10), &log, "A");
  auto* b = new ProbeView(CRect(20, 0, 30, 10), &log, "B");
  auto* hidden = new ProbeView(CRect(40, 0, 50, 10), &log, "H");
  for (ProbeView* v : {a, b, hidden}) {
    v->setWantsFocus(true);
    f.frame->addView(v);
  }
  // A hidden view is passed over in the tab order even though it wants the focus.
  hidden->setVisible(false);
  QxmKeyCode tab = key(2), shiftTab = key(2, 1);
  EXPECT_EQ(f.frame->onKeyDown(tab), 1);
  EXPECT_EQ(f.frame->getFocusView(), a);
  EXPECT_EQ(f.frame->onKeyDown(tab), 1);
  EXPECT_EQ(f.frame->getFocusView(), b);
  EXPECT_EQ(f.frame->onKeyDown(shiftTab), 1);
  EXPECT_EQ(f.frame->getFocusView(), a);
  f.frame->onKeyDown(tab);
  // B is the last candidate and the traversal does not wrap around: the key counts as unhandled
  // and the focus is dropped.
  EXPECT_EQ(f.frame->onKeyDown(tab), -1);
  EXPECT_EQ(f.frame->getFocusView(), nullptr);

  struct Hook : IKeyboardHook {
    int32_t onKeyDown(const QxmKeyCode&, CFrame*) override { return 1; }
    int32_t onKeyUp(const QxmKeyCode&, CFrame*) override { return -1; }
  } hook;
  f.frame->setFocusView(a);
  log.clear();
  f.frame->setKeyboardHook(&hook);
  QxmKeyCode x = key(0, 0, 'x');
  // The hook answers 1, which ends the handling before the focused view sees the key.
  EXPECT_EQ(f.frame->onKeyDown(x), 1);
  EXPECT_TRUE(log.entries.empty());
  // The hook is a local object while the frame lives on in the fixture, so it has to be detached
  // before the test returns.
  f.frame->setKeyboardHook(nullptr);
}

// The view's integer answer becomes a bool by comparison with 1, not by being nonzero, so 2 counts
// as not handled.
TEST_F(FrameTest, PlatformKeyAnswerIsTrueOnlyForOne) {
  auto* a = new ProbeView(CRect(0, 0, 10, 10), &log, "A");
  a->setWantsFocus(true);
  f.frame->addView(a);
  f.frame->setFocusView(a);
  QxmKeyCode x = key(0, 0, 'x');
  struct Case {
    const char* name;
    int32_t answer;
    bool expected;
  } cases[] = {{"one", 1, true}, {"two", 2, false}, {"unhandled", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->keyResult = c.answer;
    EXPECT_EQ(f.frame->platformOnKeyDown(x), c.expected);
  }
}

TEST_F(FrameTest, ActivationRestoresTheFocus) {
  auto* a = new ProbeView(CRect(0, 0, 10, 10), &log, "A");
  auto* b = new ProbeView(CRect(20, 0, 30, 10), &log, "B");
  a->setWantsFocus(true);
  b->setWantsFocus(true);
  f.frame->addView(a);
  f.frame->addView(b);
  f.frame->onActivate(true); // unchanged: nothing
  EXPECT_EQ(f.frame->getFocusView(), nullptr);
  f.frame->setFocusView(b);
  // Deactivation clears the focus but remembers B, which gets it back on the next activation.
  f.frame->onActivate(false);
  EXPECT_EQ(f.frame->getFocusView(), nullptr);
  f.frame->onActivate(true);
  EXPECT_EQ(f.frame->getFocusView(), b);
  // With no focus to remember, activation falls back to the first view that wants it, which is A.
  f.frame->setFocusView(nullptr);
  f.frame->onActivate(false);
  f.frame->onActivate(true);
  EXPECT_EQ(f.frame->getFocusView(), a);
}

TEST_F(FrameTest, ModalViewTakesEverything) {
  auto* a = new ProbeView(CRect(0, 0, 100, 100), &log, "A");
  auto* modal = new ProbeView(CRect(150, 150, 200, 200), &log, "M");
  auto* other = new ProbeView(CRect(0, 0, 10, 10));
  f.frame->addView(a);
  EXPECT_TRUE(f.frame->setModalView(modal));
  // A second modal view is refused while one is set, so this one never enters the frame and the
  // test still has to release it.
  EXPECT_FALSE(f.frame->setModalView(other));
  CPoint inA(50, 50), inModal(160, 160);
  // The point lies on A, but outside the modal view nothing is hit or handled.
  EXPECT_EQ(f.frame->onMouseDown(inA, kLButton), kMouseNotHandled);
  EXPECT_EQ(f.frame->getViewAt(inA, true), nullptr);
  EXPECT_EQ(f.frame->getViewAt(inModal, true), modal);
  EXPECT_EQ(f.frame->onMouseDown(inModal, kLButton), kMouseHandled);
  f.frame->onMouseUp(inModal, kLButton);
  EXPECT_TRUE(f.frame->setModalView(nullptr));
  // Ending the modal state leaves the caller's reference in place, so the test releases the view
  // itself.
  EXPECT_EQ(modal->getNbReference(), 1);
  modal->forget();
  other->forget();
}

// An unchanged size returns false without asking anyone. Otherwise both the editor and the
// platform have to agree before the frame takes the new size; a refusal by either leaves it as it
// was.
TEST_F(FrameTest, SetSizeAsksTheEditorAndThePlatform) {
  EXPECT_FALSE(f.frame->setSize(300, 300));
  EXPECT_TRUE(editor.sizeRequests.empty());
  editor.allowSize = false;
  EXPECT_FALSE(f.frame->setSize(400, 300));
  EXPECT_EQ(f.frame->getViewSize(), CRect(0, 0, 300, 300));
  editor.allowSize = true;
  f.platform->refuseSize = true;
  EXPECT_FALSE(f.frame->setSize(400, 300));
  f.platform->refuseSize = false;
  EXPECT_TRUE(f.frame->setSize(400, 350));
  EXPECT_EQ(f.frame->getViewSize(), CRect(0, 0, 400, 350));
  EXPECT_EQ(f.platform->size, CRect(0, 0, 400, 350));
}

TEST_F(FrameTest, FocusSettingsDefaults) {
  EXPECT_EQ(f.frame->getFocusWidth(), 2.0);
  EXPECT_EQ(f.frame->getFocusColor(), kRedCColor);
  EXPECT_FALSE(f.frame->focusDrawingEnabled());
  f.frame->setFocusColor(CColor(1, 2, 3, 4));
  f.frame->setFocusWidth(5);
  f.frame->setFocusDrawingEnabled(true);
  EXPECT_EQ(f.frame->getFocusColor(), CColor(1, 2, 3, 4));
  EXPECT_EQ(f.frame->getFocusWidth(), 5.0);
  EXPECT_TRUE(f.frame->focusDrawingEnabled());
}

TEST_F(FrameTest, RemovingAContainerHoldingTheFocusClearsIt) {
  f.frame->setFocusDrawingEnabled(true);
  auto* c = new CViewContainer(CRect(0, 0, 100, 100));
  auto* a = new ProbeView(CRect(10, 10, 20, 20), &log, "A");
  a->setWantsFocus(true);
  c->addView(a);
  f.frame->addView(c);
  f.frame->setFocusView(a);
  f.platform->invalidRects.clear();
  // The focused view is a grandchild of the frame, so the frame must look inside the removed
  // container. The container is given up with this call and must not be used afterwards.
  f.frame->removeView(c, true);
  EXPECT_EQ(f.frame->getFocusView(), nullptr);
  EXPECT_FALSE(f.platform->invalidRects.empty());
}

// Closes the frame from inside its own mouse handler. That also releases this view, so after
// close() the handler touches no member and only returns a constant.
struct Closer : ProbeView {
  Closer(CFrame* f) : ProbeView(CRect(0, 0, 10, 10)), frame(f) {}
  CMouseResult onMouseDown(CPoint&, const CButtonState&) override {
    frame->close();
    return kMouseHandled;
  }
  CFrame* frame;
};

TEST(Frame, HandlerThatClosesTheFrameReturnsNormally) {
  const int before = TestPlatformFrame::liveCount;
  auto* frame = new CFrame(CRect(0, 0, 100, 100), testParent(), nullptr);
  // Fetched beforehand because the frame pointer may no longer be used once the handler has run.
  TestPlatformFrame* platform = factory().lastFrame;
  frame->addView(new Closer(frame)); // close() releases it
  CPoint p(5, 5);
  // The event enters through the platform callback, so the frame has to survive until the handler
  // returns. The live count then shows that the platform frame is gone.
  EXPECT_EQ(platform->callback->platformOnMouseDown(p, kLButton), kMouseHandled);
  EXPECT_EQ(TestPlatformFrame::liveCount, before);
}

TEST(Frame, ActivateAfterCloseDoesNothingAndCopiesAreRefused) {
  auto* frame = new CFrame(CRect(0, 0, 100, 100), testParent(), nullptr);
  // A member-wise copy would share (and later release twice) the platform frame.
  EXPECT_EQ(frame->newCopy(), nullptr);
  // The extra reference keeps the object valid after close() so that it can still be queried.
  frame->remember();
  frame->close();
  frame->platformOnActivate(false);
  // The deactivation is ignored after close(), so the frame still reports its former state.
  EXPECT_TRUE(frame->isActive());
  EXPECT_EQ(frame->getTicks(), 0xFFFFFFFFu);
  frame->forget();
}

TEST_F(FrameTest, ScrollFallsBackToInvalidation) {
  f.platform->invalidRects.clear();
  f.frame->scrollRect(CRect(0, 0, 10, 10), CPoint(0, 5));
  EXPECT_EQ(f.platform->invalidRects.size(), 1u);
  f.platform->canScroll = true;
  // When the platform scrolls by itself no rectangle is added, so the count stays at the one from
  // the first call.
  f.frame->scrollRect(CRect(0, 0, 10, 10), CPoint(0, 5));
  EXPECT_EQ(f.platform->invalidRects.size(), 1u);
}

TEST_F(FrameTest, EditorLinks) {
  editor.knobMode = 2;
  EXPECT_EQ(f.frame->getKnobMode(), 2);
  f.frame->beginEdit(3);
  f.frame->endEdit(3);
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 3", "end 3"}));
  f.platform->drawContextNull = true;
  EXPECT_EQ(f.frame->createDrawContext(), nullptr);
  f.platform->drawContextNull = false;
  CDrawContext* context = f.frame->createDrawContext();
  ASSERT_NE(context, nullptr);
  context->forget();
  CCoord x = -1, y = -1;
  EXPECT_TRUE(f.frame->getPosition(x, y));
  // Without a parent there is no platform window behind this frame, so position calls report
  // failure, and opening it with a null parent fails too. It is released with forget() alone.
  auto* unopened = new CFrame(CRect(0, 0, 1, 1), nullptr, nullptr);
  EXPECT_FALSE(unopened->getPosition(x, y));
  EXPECT_FALSE(unopened->setPosition(1, 1));
  EXPECT_FALSE(unopened->initFrame(nullptr));
  unopened->forget();
}

} // namespace
} // namespace qxmtest

// Nothing in a view tree keeps pointing at a removed or released view: focus, capture,
// mouse-over, the cursor owner, idle views, the scroll client's content and a separator's
// panes. Run under AddressSanitizer and LeakSanitizer in the native build.
#include "FMessage.h"
#include "UCursor.h"
#include "UExpandView.h"
#include "UMultiPane.h"
#include "URowColumn.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "USeparatorView.h"
#include "ViewTestSupport.h"

namespace {

using LifetimeTest = WindowTest;

// The view is made focus, capture, mouse-over, cursor and idle view at once, then leaves in one of
// two ways: taken out of its parent but still alive, or released together with the parent.
TEST_F(LifetimeTest, RemovedOrReleasedViewsLeaveTheController) {
  struct Case {
    const char* name;
    bool release;
  };
  const Case cases[] = {{"removed", false}, {"released", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UController& controller = UController::get();
    UView* box = new UView(URect(0, 0, 100, 100), "box");
    ProbeView* v = new ProbeView(URect(10, 10, 50, 50), "v");
    // The first pass leaves its box in the window. The second box is added later and lies above
    // it, so (20, 20) meets the new v.
    window->addView(box);
    box->addView(v);
    v->setWantsFocus(true);
    ASSERT_TRUE(controller.setFocusView(v));
    controller.setCaptureView(v);
    controller.trackMouseOver(window, UPoint(20, 20));
    // The null checks further down prove something only if the controller held the view before;
    // the asserts make sure of that.
    ASSERT_EQ(controller.getMouseOverView(), v);
    v->setIdleEnabled(true);
    v->setCursor(UCursor::createFromId(1));
    ASSERT_EQ(controller.getCursorView(), v);
    if (c.release) {
      // The whole box goes: the subtree is released with it.
      ASSERT_TRUE(window->removeView(box));
      box->dropReference();
    } else {
      ASSERT_TRUE(box->removeView(v));
    }
    EXPECT_EQ(controller.getFocusView(), nullptr);
    EXPECT_EQ(controller.getCaptureView(), nullptr);
    EXPECT_EQ(controller.getMouseOverView(), nullptr);
    EXPECT_EQ(controller.getCursorView(), nullptr);
    EXPECT_EQ(controller.getCursor(), nullptr) << "the cursor reference is released";
    if (!c.release) {
      EXPECT_TRUE(controller.isIdleView(v)) << "a removed view keeps its idle registration";
      v->dropReference();
    }
    // The idle registration ends with the view's release, not with its removal. By now v is gone
    // in both cases and serves only as a value to look up, so nothing may be read through it.
    EXPECT_FALSE(controller.isIdleView(v));
    // Routing afterwards touches only live views.
    window->onMouseDown(UPoint(20, 20));
    controller.trackMouseOver(window, UPoint(30, 30));
    window->paint();
  }
}

// Under the wait cursor the cursor requests change nothing, but a cursor owner that goes is
// forgotten all the same: the next request, which looks at the owner, meets no freed view.
TEST_F(LifetimeTest, ACursorOwnerReleasedUnderTheWaitCursorIsForgotten) {
  UController& controller = UController::get();
  // Removal and release can come in either order, and both must clear the owner while the wait
  // cursor shows.
  for (bool removeFirst : {false, true}) {
    SCOPED_TRACE(removeFirst ? "removed, then released" : "released in its window");
    ProbeView* v = new ProbeView(URect(10, 10, 50, 50), "v");
    window->addView(v);
    v->setCursor(UCursor::createFromId(1));
    ASSERT_EQ(controller.getCursorView(), v);
    controller.setWaitCursor(true);
    if (removeFirst) {
      ASSERT_TRUE(window->removeView(v));
    }
    v->dropReference();
    if (!removeFirst) {
      ASSERT_TRUE(window->removeView(v));
    }
    EXPECT_EQ(controller.getCursorView(), nullptr);
    // The wait cursor must be off here, or the request below would change nothing and could not
    // show that a new owner is accepted.
    controller.setWaitCursor(false);
    ProbeView* next = new ProbeView(URect(60, 10, 90, 50), "next");
    window->addView(next);
    next->setCursor(UCursor::createFromId(2));
    EXPECT_EQ(controller.getCursorView(), next);
    // Leaves the window without this view, so the second pass starts like the first.
    ASSERT_TRUE(window->removeView(next));
    next->dropReference();
  }
}

// The view was never in a window, so no removal could have cleared the capture: the release alone
// has to do it.
TEST_F(LifetimeTest, ADestroyedCaptureViewIsDropped) {
  UView* v = new UView(URect(0, 0, 10, 10), nullptr);
  UController::get().setCaptureView(v);
  v->dropReference();
  EXPECT_EQ(UController::get().getCaptureView(), nullptr);
}

TEST_F(LifetimeTest, TheScrollClientForgetsReleasedContent) {
  UView* content = new UView(URect(0, 0, 500, 500), nullptr);
  UScrollView* scroll = new UScrollView(URect(0, 0, 100, 100), 0, content, 0);
  window->addView(scroll);
  ASSERT_EQ(scroll->getContentView(), content);
  // The content is a subview of the client and not of the scroll view itself, so it is removed
  // there.
  ASSERT_TRUE(scroll->getClient()->removeView(content));
  content->dropReference();
  EXPECT_EQ(scroll->getContentView(), nullptr);
  // This call and those after it work on the content when there is one; without it they have to
  // return without touching the freed view.
  scroll->setVerticalPosition(30);
  scroll->updateScrollBars();
  FMessage wheel("Wheel");
  wheel.setInt("Distance", 1);
  scroll->handleMessage(wheel);
  FMessage other("Other");
  EXPECT_EQ(scroll->handleMessage(other), 0);
  EXPECT_TRUE(scroll->setContentView(new UView(URect(0, 0, 300, 300), nullptr)));
  // The range is the content's height less the visible height: 300 - 100 = 200.
  EXPECT_EQ(scroll->getVScrollValue()->getMax(), 200);
  // Replacing content releases the old one.
  EXPECT_TRUE(scroll->setContentView(new UView(URect(0, 0, 100, 100), nullptr)));
  window->paint();
}

TEST_F(LifetimeTest, TheScrollViewForgetsARemovedClient) {
  UScrollView* scroll =
      new UScrollView(URect(0, 0, 100, 100), 0, new UView(URect(0, 0, 500, 500), nullptr), 0);
  window->addView(scroll);
  UView* client = scroll->getClient();
  // The content goes with the client it sits in, so the scroll view has to forget both pointers.
  ASSERT_TRUE(scroll->removeView(client));
  client->dropReference();
  EXPECT_EQ(scroll->getClient(), nullptr);
  EXPECT_EQ(scroll->getContentView(), nullptr);
  scroll->setVerticalPosition(10);
  scroll->setFrame(URect(0, 0, 120, 120), true);
  UView* other = new UView(URect(0, 0, 10, 10), nullptr);
  EXPECT_FALSE(scroll->setContentView(other)) << "no client to hold it";
  // The refused view was not taken over, so the test still has to release it.
  other->dropReference();
  window->paint();
}

TEST_F(LifetimeTest, AnExpandViewForgetsARemovedExpansionView) {
  UExpandView* e = new UExpandView(URect(0, 0, 100, 20), 0, nullptr);
  window->addView(e);
  UView* body = new UView(URect(0, 0, 100, 50), nullptr);
  e->setExpansionView(body);
  ASSERT_TRUE(e->setExpanded(true));
  ASSERT_TRUE(e->removeView(body));
  EXPECT_EQ(e->getExpansionView(), nullptr);
  EXPECT_FALSE(e->setExpanded(false)) << "the expansion view is gone";
  // Only the test's own reference is left, so the expand view kept none after the removal.
  EXPECT_EQ(body->getRefCount(), 1);
  body->dropReference();
}

TEST_F(LifetimeTest, AViewJoinsOneListOnlyAndNeverItsOwnSubtree) {
  UView* a = new UView(URect(0, 0, 50, 50), nullptr);
  UView* b = new UView(URect(0, 0, 50, 50), nullptr);
  window->addView(a);
  window->addView(b);
  UView* child = new UView(URect(0, 0, 5, 5), nullptr);
  ASSERT_TRUE(a->addView(child));
  // A view has one parent at a time: it must be removed from the first before another can take it.
  // The refused call leaves the parent as it was.
  EXPECT_FALSE(b->addView(child)) << "already a subview of another view";
  EXPECT_EQ(child->getParent(), a);
  // A is the parent of child, so accepting it would close a ring in which a walk down the tree
  // never ends.
  EXPECT_FALSE(child->addView(a)) << "an ancestor cannot become a subview";
  EXPECT_FALSE(a->addView(a));
}

TEST_F(LifetimeTest, ASeparatorHoldsItsPanes) {
  UView* a = new UView(URect(0, 0, 100, 200), "a");
  UView* b = new UView(URect(105, 0, 200, 200), "b");
  window->addView(a);
  window->addView(b);
  USeparatorView* bar = new USeparatorView(a, b, 0, nullptr);
  window->addView(bar);
  // The panes leave the window and are released by it; the separator still holds them.
  ASSERT_TRUE(window->removeView(a));
  a->dropReference();
  // The reference left is the separator's own, which keeps the pane alive outside the window.
  EXPECT_EQ(a->getRefCount(), 1);
  bar->moveBy(10, true);
  // The pane's edge still follows the bar, from 100 to 110, although the pane is no longer in the
  // window.
  EXPECT_EQ(a->getFrame().right, 110);
  EXPECT_TRUE(bar->removePane(b));
  EXPECT_FALSE(bar->containsPane(b));
  // Resizes the window while one pane is held by the separator alone and the other has been given
  // up, so a layout that used a stale pane would fail here.
  window->setFrame(URect(0, 0, 150, 200), false);
  // Releasing the separator releases the panes it still holds.
  ASSERT_TRUE(window->removeView(bar));
  bar->dropReference();
}

// Runs layout, painting, input and release over nested containers in one go; apart from the
// column's height, its result is what the sanitizers report.
TEST_F(LifetimeTest, CreateLayOutPaintRouteAndDestroy) {
  URowColumn* column = new URowColumn(URect(0, 0, 10, 10), 0);
  column->setSpacing(2, 2);
  window->addView(column);
  UMultiPane* tabs = new UMultiPane(URect(0, 0, 150, 100), UMultiPane::kTabsAbove);
  column->addView(tabs);
  for (int32 i = 0; i < 3; ++i) tabs->addView(new ProbeView(URect(0, 0, 50, 50), "pane"));
  UScrollView* scroll = new UScrollView(URect(0, 0, 150, 60), UScrollView::kThickBorder,
                                        new ProbeView(URect(0, 0, 400, 400), "content"), 0);
  column->addView(scroll);
  window->invalidate();
  window->paint();
  window->onMouseDown(UPoint(30, 40));
  window->onMouseUp(UPoint(30, 40));
  tabs->setActivePane(2);
  scroll->setVerticalPosition(100);
  // The tabs take 2 to 102 and the scroll view 104 to 164, so a point at 150 is over the scroll
  // view.
  UController::get().trackMouseOver(window, UPoint(20, 150));
  window->paint();
  // The column grows from its first height of 10 to fit both subviews, with a spacing of 2 above,
  // between and below them: 166.
  EXPECT_EQ(column->getFrame().getHeight(), 2 + 100 + 2 + 60 + 2);
}

} // namespace

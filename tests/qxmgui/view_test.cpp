/*
 * Checks how a single view behaves alone and inside a frame: hit testing, resizing, repaint
 * requests, attributes, copying, wheel direction, controller lookup and dragging. Tests that need
 * a parent build a FrameFixture and add views to its frame; repaint requests are then read from
 * the rectangle list of the fixture's platform object. A view handed to a container is not
 * released by the test afterwards, while a view that stays loose ends with forget().
 */
#include "CBitmap.h"
#include "CDropSource.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

// Counts size-change messages and still passes each message on to the container, so the normal
// parent behaviour stays in force while it is watched.
struct SizeWatcher : CViewContainer {
  SizeWatcher() : CViewContainer(CRect(0, 0, 100, 100)) {}
  CMessageResult notify(CBaseObject* sender, CMessage message) override {
    if (message == kMsgViewSizeChanged) {
      count++;
    }
    return CViewContainer::notify(sender, message);
  }
  int count = 0;
};

TEST(View, HitTestCountsEveryEdgeUnlikePointInside) {
  auto* v = new CView(CRect(0, 0, 10, 10));
  EXPECT_TRUE(v->hitTest(CPoint(10, 10)));
  EXPECT_FALSE(CRect(0, 0, 10, 10).pointInside(CPoint(10, 10)));
  // The far edge at exactly 10 still hits; half a unit beyond it does not.
  EXPECT_FALSE(v->hitTest(CPoint(10.5, 5)));
  v->forget();
}

TEST(View, SetViewSizeNotifiesTheParentOnlyOnChange) {
  FrameFixture f;
  auto* parent = new SizeWatcher();
  auto* v = new CView(CRect(0, 0, 10, 10));
  f.frame->addView(parent);
  parent->addView(v);
  // Starts from a clean flag, so that the isDirty checks below show the effect of setViewSize
  // alone.
  v->setDirty(false);
  v->setViewSize(CRect(0, 0, 10, 10));
  EXPECT_EQ(parent->count, 0);
  EXPECT_FALSE(v->isDirty());
  // With false as second argument the parent is still told of the new size, but the view is not
  // marked dirty. The mouseable area stays 10 wide although the view is now 20 wide.
  v->setViewSize(CRect(0, 0, 20, 10), false);
  EXPECT_EQ(parent->count, 1);
  EXPECT_FALSE(v->isDirty());
  EXPECT_EQ(v->getMouseableArea(), CRect(0, 0, 10, 10));
}

TEST(View, VisibilityAndInvalidation) {
  FrameFixture f;
  auto* v = new CView(CRect(5, 5, 15, 15));
  f.frame->addView(v);
  f.platform->invalidRects.clear();
  v->setVisible(true);
  EXPECT_EQ(f.platform->invalidRects.size(), 1u);
  v->setVisible(false);
  EXPECT_EQ(f.platform->invalidRects.size(), 2u);
  // Hiding a hidden view and invalidating it both add nothing, so the count stays at 2.
  v->setVisible(false);
  v->invalidRect(CRect(0, 0, 50, 50));
  EXPECT_EQ(f.platform->invalidRects.size(), 2u);
  // A view without a parent has no frame to ask for a repaint; the call must simply return.
  auto* loose = new CView(CRect(0, 0, 10, 10));
  loose->invalidRect(CRect(0, 0, 10, 10));
  loose->forget();
  v->setVisible(true);
  f.frame->setDirty(false);
  f.platform->invalidRects.clear();
  // Setting the flag records no rectangle by itself. The next idle call of the frame turns it into
  // one invalidation of the view's own rectangle.
  v->setDirty(true);
  EXPECT_TRUE(f.platform->invalidRects.empty());
  f.frame->idle();
  ASSERT_EQ(f.platform->invalidRects.size(), 1u);
  EXPECT_EQ(f.platform->invalidRects[0], CRect(5, 5, 15, 15));
}

TEST(View, Attributes) {
  auto* v = new CView(CRect(0, 0, 10, 10));
  const uint32_t four = 0x01020304;
  const uint64_t eight = 0x0102030405060708ull;
  int32_t size = 0;
  EXPECT_FALSE(v->setAttribute(1, 0, &four));
  EXPECT_FALSE(v->setAttribute(1, 4, nullptr));
  EXPECT_FALSE(v->getAttributeSize(1, size));
  EXPECT_TRUE(v->setAttribute(1, 4, &four));
  uint16_t small = 0;
  // A two-byte buffer is refused for the four-byte value instead of receiving part of it.
  EXPECT_FALSE(v->getAttribute(1, 2, &small, size));
  EXPECT_TRUE(v->setAttribute(1, 8, &eight));
  uint64_t out = 0;
  EXPECT_TRUE(v->getAttribute(1, 8, &out, size));
  EXPECT_EQ(size, 8);
  EXPECT_EQ(out, eight);
  EXPECT_TRUE(v->removeAttribute(1));
  EXPECT_FALSE(v->removeAttribute(1));
  v->forget();
}

TEST(View, CopyTakesEverythingButTheParents) {
  FrameFixture f;
  auto* background = new CBitmap(10, 10);
  auto* v = new CView(CRect(1, 2, 3, 4));
  v->setBackground(background);
  // Four bytes are the three letters and the terminator, which lets the copy's value be compared
  // as a string.
  v->setAttribute(7, 4, "abc");
  v->setAutosizeFlags(kAutosizeAll);
  f.frame->addView(v);
  auto* copy = static_cast<CView*>(v->newCopy());
  EXPECT_EQ(copy->getNbReference(), 1);
  EXPECT_EQ(copy->getBackground(), background);
  // The three references are the test's own, the view's and the copy's: the copy shares the
  // bitmap.
  EXPECT_EQ(background->getNbReference(), 3);
  EXPECT_EQ(copy->getAutosizeFlags(), kAutosizeAll);
  EXPECT_EQ(copy->getParentView(), nullptr);
  char text[4] = {};
  int32_t size = 0;
  EXPECT_TRUE(copy->getAttribute(7, 4, text, size));
  EXPECT_STREQ(text, "abc");
  // A copy of an attached view used to keep the attached flag and be refused by every container.
  EXPECT_FALSE(copy->isAttached());
  EXPECT_TRUE(f.frame->addView(copy));
  background->forget();
}

TEST(View, HorizontalWheelNegatesUnlessShiftIsHeld) {
  auto* v = new ProbeView(CRect(0, 0, 10, 10));
  struct Case {
    const char* name;
    CMouseWheelAxis axis;
    int32_t buttons;
    float expected;
  } cases[] = {
      {"vertical", kMouseWheelAxisY, 0, 2},
      {"horizontal", kMouseWheelAxisX, 0, -2},
      {"horizontal with shift", kMouseWheelAxisX, kShift, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v->onWheel(CPoint(1, 1), c.axis, 2.f, c.buttons);
    EXPECT_EQ(v->lastDistance, c.expected);
  }
  v->forget();
}

struct Controller : IController {};

TEST(View, ControllerLookupGoesOneLevelUp) {
  // Only the pointers are stored as attributes. The controllers are declared before the fixture
  // and so outlive the frame whose views point to them.
  Controller grand, parentController;
  IController* gp = &grand;
  IController* pp = &parentController;
  auto* grandparent = new CViewContainer(CRect(0, 0, 100, 100));
  auto* parent = new CViewContainer(CRect(0, 0, 50, 50));
  auto* child = new CView(CRect(0, 0, 10, 10));
  grandparent->setAttribute(kCViewControllerAttribute, sizeof(gp), &gp);
  FrameFixture f;
  f.frame->addView(grandparent);
  grandparent->addView(parent);
  parent->addView(child);
  EXPECT_EQ(getViewController(child, false), nullptr);
  EXPECT_EQ(getViewController(child, true), nullptr); // the grandparent is not asked
  parent->setAttribute(kCViewControllerAttribute, sizeof(pp), &pp);
  EXPECT_EQ(getViewController(child, true), pp);
}

TEST(View, DragWithoutFrameIsAnError) {
  auto* v = new CView(CRect(0, 0, 10, 10));
  auto* source = new CDropSource("a", 2, CDropSource::kText);
  EXPECT_EQ(v->doDrag(source), kDragError);
  FrameFixture f;
  f.frame->addView(v);
  // The same source serves both attempts, so a failed drag must leave the caller's reference
  // intact.
  EXPECT_EQ(v->doDrag(source), kDragCopied);
  source->forget();
}

} // namespace
} // namespace qxmtest

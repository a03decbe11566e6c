// The view tree: ownership, frames and strips, the attachment layout, coordinates, push
// insertion and the searches.
#include "FClassRegistry.h"
#include "UScrollView.h"
#include "ViewTestSupport.h"

namespace {

TEST_F(ViewTest, ParentOwnsItsSubviewsAndRemoveHandsOneBack) {
  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  UView* child = new UView(URect(10, 10, 20, 20), nullptr);
  ASSERT_TRUE(parent->addView(child));
  // The count of 2 is the creator's reference, which the parent adopts, plus the one taken by the
  // subview list. removeView gives up only the list's, so a removed child lives on with a count of
  // 1 and the caller has to drop it.
  EXPECT_EQ(child->getRefCount(), 2);
  EXPECT_EQ(child->getParent(), parent);
  ASSERT_TRUE(parent->removeView(child));
  EXPECT_EQ(child->getRefCount(), 1);
  EXPECT_EQ(child->getParent(), nullptr);
  child->dropReference();
  parent->dropReference();
}

TEST_F(ViewTest, RemoveViewOfANonChildLeavesItUntouched) {
  UView* a = new UView(URect(0, 0, 100, 100), nullptr);
  UView* b = new UView(URect(0, 0, 100, 100), nullptr);
  UView* child = new UView(URect(10, 10, 20, 20), nullptr);
  a->addView(child);
  // b gets a subview of its own so that the failing search runs through an existing list.
  b->addView(new UView(URect(0, 0, 5, 5), nullptr));
  EXPECT_FALSE(b->removeView(child));
  EXPECT_EQ(child->getParent(), a);
  EXPECT_EQ(child->getRefCount(), 2);
  UView* lone = new UView;
  EXPECT_FALSE(lone->removeView(child)) << "no subview list";
  EXPECT_FALSE(a->removeView(nullptr));
  lone->dropReference();
  a->dropReference();
  b->dropReference();
}

TEST_F(ViewTest, SizeOnlyChangeInvalidatesTwoStrips) {
  RecordingView* parent = new RecordingView(URect(0, 0, 200, 200));
  UView* v = new UView(URect(0, 0, 100, 50), nullptr);
  parent->addView(v);
  parent->invalidated.clear();
  // With the origin unchanged, each axis that changed gives one strip, from one unit before the
  // smaller edge to the larger edge. The right edge goes from 100 to 80, so that strip runs from
  // 80 - 1 = 79 to 100; the bottom goes from 50 to 70, so the other runs from 50 - 1 = 49 to 70.
  v->setFrame(URect(0, 0, 80, 70), true);
  ASSERT_EQ(parent->invalidated.size(), 2u);
  EXPECT_EQ(parent->invalidated[0], URect(79, 0, 100, 50)) << rectText(parent->invalidated[0]);
  EXPECT_EQ(parent->invalidated[1], URect(0, 49, 80, 70)) << rectText(parent->invalidated[1]);
  parent->invalidated.clear();
  // The size stays 80 x 70 but the left edge moves from 0 to 5, so strips along the far edges
  // would not cover the change.
  v->setFrame(URect(5, 0, 85, 70), true);
  ASSERT_EQ(parent->invalidated.size(), 2u) << "a move invalidates the old and the new frame";
  EXPECT_EQ(parent->invalidated[0], URect(0, 0, 80, 70));
  EXPECT_EQ(parent->invalidated[1], URect(5, 0, 85, 70));
  parent->dropReference();
}

TEST_F(ViewTest, SameFrameDoesNothing) {
  RecordingView* parent = new RecordingView(URect(0, 0, 200, 200));
  ProbeView* v = new ProbeView(URect(0, 0, 100, 50), "v");
  parent->addView(v);
  ChangeCounter counter;
  v->addDependent(&counter);
  parent->invalidated.clear();
  v->setFrame(URect(0, 0, 100, 50), true);
  EXPECT_TRUE(parent->invalidated.empty());
  EXPECT_EQ(v->resizes, 0);
  EXPECT_TRUE(counter.messages.empty());
  // Dependents are told of a real change even when the second argument is false.
  v->setFrame(URect(0, 0, 100, 60), false);
  EXPECT_EQ(counter.messages, std::vector<int32>{UView::kChangedFrame});
  // The counter is a local object, so it is taken off the view's list while the view still exists;
  // dropping the parent can destroy the view.
  v->removeDependent(&counter);
  parent->dropReference();
}

// The parent grows by 30 across and 20 down. An edge attached to the right or bottom follows that
// side, and one attached at the left or top holds still: right only shifts the view from 10..40 to
// 40..70, left and right together stretch it to 10..70. With no bits set the view stays where it
// is, just as with left only.
TEST_F(ViewTest, AttachmentLayoutWhenTheParentGrows) {
  struct Case {
    const char* name;
    uint16 attachment;
    URect expected;
  };
  const Case cases[] = {
      {"none", 0, URect(10, 10, 40, 40)},
      {"left only", 0x100, URect(10, 10, 40, 40)},
      {"right only", 0x400, URect(40, 10, 70, 40)},
      {"left and right", 0x500, URect(10, 10, 70, 40)},
      {"bottom only", 0x800, URect(10, 30, 40, 60)},
      {"all sides", 0xF00, URect(10, 10, 70, 60)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
    UView* s = new UView(URect(10, 10, 40, 40), nullptr);
    s->setAttachment(c.attachment);
    parent->addView(s);
    parent->setFrame(URect(0, 0, 130, 120), false);
    EXPECT_EQ(s->getFrame(), c.expected) << rectText(s->getFrame());
    parent->dropReference();
  }
}

TEST_F(ViewTest, ShrinkingBelowTheMarginsGivesAnEmptyFrame) {
  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  UView* s = new UView(URect(10, 10, 90, 90), nullptr);
  s->setAttachment(0xF00);
  parent->addView(s);
  // Both margins are kept, so the right edge would land at 90 - 85 = 5, to the left of the left
  // edge at 10. The result has to count as empty.
  parent->setFrame(URect(0, 0, 15, 15), false);
  EXPECT_TRUE(s->getFrame().isEmpty());
  parent->dropReference();
}

TEST_F(ViewTest, FixedSubviewsStayButTheChangeIsSent) {
  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  UView* s = new UView(URect(10, 10, 40, 40), nullptr);
  s->setAttachment(0xF00);
  parent->addView(s);
  // This flag on the parent switches off the layout of its subviews; otherwise the attachment
  // would stretch this one to (10, 10, 70, 70).
  parent->setFlag20(true);
  ChangeCounter counter;
  parent->addDependent(&counter);
  parent->setFrame(URect(0, 0, 130, 130), false);
  EXPECT_EQ(s->getFrame(), URect(10, 10, 40, 40));
  EXPECT_EQ(counter.messages, std::vector<int32>{UView::kChangedFrame});
  parent->removeDependent(&counter);
  parent->dropReference();
}

TEST_F(ViewTest, AlwaysRelayoutGetsOnResizedWithItsOwnBounds) {
  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  ProbeView* s = new ProbeView(URect(10, 10, 40, 40), "s");
  // No attachment is set here, so it is this flag, set on the subview and not on the parent, that
  // brings the resize call. The probe counts calls, so only their number is checked, not the
  // rectangle handed over.
  s->setFlag40(true);
  parent->addView(s);
  parent->setFrame(URect(0, 0, 130, 130), false);
  EXPECT_EQ(s->resizes, 1);
  parent->dropReference();
}

TEST_F(ViewTest, SizeToFitKeepsARightEdgeWithANegativeMargin) {
  UView* parent = new UView(URect(5, 5, 305, 105), nullptr);
  parent->addView(new UView(URect(0, 0, 50, 30), nullptr));
  parent->addView(new UView(URect(0, 40, 50, 70), nullptr));
  // A negative margin leaves its axis alone, so the right edge stays at 305. The height is fitted
  // to the lowest subview: its bottom at 70 plus the margin of 10 gives 80, and from the top at 5
  // that is 85.
  parent->sizeToFit(-1, 10);
  EXPECT_EQ(parent->getFrame(), URect(5, 5, 305, 85));
  parent->dropReference();
}

TEST_F(ViewTest, BringToFrontAndSendToBack) {
  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  UView* a = new UView(URect(0, 0, 5, 5), nullptr);
  UView* b = new UView(URect(0, 0, 5, 5), nullptr);
  UView* c = new UView(URect(0, 0, 5, 5), nullptr);
  parent->addView(a);
  parent->addView(b);
  parent->addView(c);
  // The list runs from back to front, so the last subview is the front one. c is already last and
  // the order stays a, b, c. Bringing a to the front then gives b, c, a, and sending c to the back
  // gives c, b, a.
  parent->bringToFront(c);
  EXPECT_EQ(parent->getLastSubview(), c);
  EXPECT_EQ(parent->getFirstSubview(), a);
  parent->bringToFront(a);
  EXPECT_EQ(parent->getLastSubview(), a);
  parent->sendToBack(c);
  EXPECT_EQ(parent->getFirstSubview(), c);
  EXPECT_EQ(parent->getSubviewAfter(c), b);
  // Reordering moves the entry within the list, so the count is the same as after addView.
  EXPECT_EQ(a->getRefCount(), 2);
  parent->dropReference();
}

TEST_F(ViewTest, CoordinateConversionsThroughABorder) {
  TestCanvas canvas(200, 200, "coordinates");
  UWindow* window = newShownWindow(canvas, 200, 200);
  // A view at (20, 30) whose bounds are inset by 2 (a border).
  class Bordered : public UView {
  public:
    // A virtual call made while UView's constructor runs cannot reach this class's override, so
    // the inset bounds are set from this constructor's body.
    Bordered() : UView(URect(20, 30, 120, 130), nullptr) { fitBoundsToFrame(); }
    void fitBoundsToFrame() override {
      bounds_ = URect(2, 2, frame_.getWidth() - 2, frame_.getHeight() - 2);
    }
  };
  Bordered* outer = new Bordered;
  UView* inner = new UView(URect(5, 6, 25, 26), nullptr);
  window->addView(outer);
  outer->addView(inner);
  UPoint p(1, 1);
  inner->localToWindow(p);
  // Going up adds the frame's origin and the inset of the bounds: inner adds 5 and 6, outer adds
  // 20 and 30 plus its border of 2, giving (28, 39). Without the border a child of a bordered view
  // would be 2 units off.
  EXPECT_EQ(p, UPoint(1 + 5 + 20 + 2, 1 + 6 + 30 + 2));
  inner->windowToLocal(p);
  EXPECT_EQ(p, UPoint(1, 1));
  UPoint f(0, 0);
  outer->frameToWindow(f);
  // The frame's corner lies outside the border, so the inset of 2 is not added here.
  EXPECT_EQ(f, UPoint(20, 30));
  UPoint q(3, 4);
  outer->parentToLocal(q);
  // Going down subtracts origin and border together, 22 and 32, so (3, 4) becomes (-19, -28): a
  // point outside the view is converted, not clamped.
  EXPECT_EQ(q, UPoint(3 - 22, 4 - 32));
  URect visible;
  EXPECT_TRUE(inner->getVisibleRect(visible));
  EXPECT_EQ(visible, URect(0, 0, 20, 20));
  // The canvas is a local of the test while the window lives by its reference count, so the device
  // is taken away while both still exist.
  window->setDrawDevice(nullptr);
  window->dropReference();
}

TEST_F(ViewTest, VisibleRectIsClippedByEveryAncestor) {
  TestCanvas canvas(100, 100, "visible");
  UWindow* window = newShownWindow(canvas, 100, 100);
  UView* box = new UView(URect(50, 50, 150, 150), nullptr);
  UView* v = new UView(URect(-10, 20, 30, 60), nullptr);
  window->addView(box);
  box->addView(v);
  URect visible;
  EXPECT_TRUE(v->getVisibleRect(visible));
  // In window coordinates v covers (40, 70, 80, 110). box cuts the left to 50 and the window cuts
  // the bottom to 100, leaving (50, 70, 80, 100); less v's origin (40, 70) that is (10, 0, 40,
  // 30).
  EXPECT_EQ(visible, URect(10, 0, 40, 30)) << rectText(visible);
  window->setDrawDevice(nullptr);
  window->dropReference();
}

// A bordered view pushed past the window's corner: the visible rectangle is given in local
// coordinates (inside the border), the visible frame in frame-relative ones.
TEST_F(ViewTest, VisibleRectAndFrameOfABorderedViewPartlyOutside) {
  TestCanvas canvas(100, 100, "visible frame");
  UWindow* window = newShownWindow(canvas, 100, 100);
  UScrollView* bordered =
      new UScrollView(URect(-10, -10, 50, 50), UScrollView::kThickBorder, nullptr, 0);
  window->addView(bordered);
  ASSERT_EQ(bordered->getBounds(), URect(2, 2, 58, 58));
  URect visible;
  EXPECT_TRUE(bordered->getVisibleRect(visible));
  // Local zero lies inside the border, at window position -10 + 2 = -8. The window's edge at 0 is
  // therefore local 8, and the far inner edge, at 50 - 2 = 48 in the window, is local 56.
  EXPECT_EQ(visible, URect(8, 8, 56, 56)) << rectText(visible);
  EXPECT_TRUE(bordered->getVisibleFrame(visible));
  // Measured from the frame's corner at -10, the window's edge is at 10 and the frame's far side
  // at 60, border included.
  EXPECT_EQ(visible, URect(10, 10, 60, 60)) << rectText(visible);
  bordered->setFrame(URect(-70, 0, -10, 60), false);
  EXPECT_FALSE(bordered->getVisibleRect(visible)) << "wholly outside";
  EXPECT_FALSE(bordered->getVisibleFrame(visible));
  window->setDrawDevice(nullptr);
  window->dropReference();
}

TEST_F(ViewTest, HiddenWindowAttachesOnShow) {
  UWindow* window = new UWindow(URect(0, 0, 100, 100), "w");
  ProbeView* v = new ProbeView(URect(0, 0, 10, 10), "v");
  // A view added to a hidden window has a parent but is not attached yet, and the window collects
  // no update area until it is shown.
  window->addView(v);
  EXPECT_EQ(v->attaches, 0);
  EXPECT_FALSE(v->isAttached());
  EXPECT_TRUE(window->getUpdateRect().isEmpty());
  window->show();
  EXPECT_EQ(v->attaches, 1);
  EXPECT_TRUE(v->isAttached());
  window->dropReference();
}

TEST_F(ViewTest, InsertPushingMovesAColumnByHeightAndDistance) {
  UView* parent = new UView(URect(0, 0, 100, 300), nullptr);
  UView* col[3];
  for (int32 i = 0; i < 3; ++i) {
    col[i] = new UView(URect(0, 20 + 30 * i, 100, 50 + 30 * i), nullptr);
    parent->addView(col[i]);
  }
  UView* lone = new UView(URect(0, 250, 50, 260), nullptr);
  EXPECT_TRUE(parent->insertViewPushing(lone, 5, UView::kPushDown));
  EXPECT_EQ(col[2]->getFrame().top, 80) << "a view touching nothing is only added";
  UView* v = new UView(URect(0, 20, 100, 40), nullptr);
  // The shift is the inserted height plus the distance, 20 + 5 = 25, and is the same for each
  // view, so the spacing of the column survives.
  EXPECT_TRUE(parent->insertViewPushing(v, 5, UView::kPushDown));
  for (int32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(col[i]->getFrame().top, 20 + 30 * i + 25);
  }
  EXPECT_EQ(lone->getFrame().top, 275) << "below and across the inserted view: pushed too";
  // The column now starts at 45 and v ends at 40. Closing with distance 0 brings the column back
  // to v's top at 20, a move of 25, so the gap of 5 goes along with the height of 20.
  EXPECT_TRUE(parent->removeViewClosingGap(v, 0, UView::kPushDown));
  for (int32 i = 0; i < 3; ++i) EXPECT_EQ(col[i]->getFrame().top, 20 + 30 * i);
  EXPECT_EQ(lone->getFrame().top, 250);
  v->dropReference();
  parent->dropReference();
}

// A view attached on both sides along the axis gives way by moving only the edge that faces
// the inserted view; the views beyond its far edge stay. Closing the gap grows it back.
TEST_F(ViewTest, PushingShrinksAViewAttachedOnBothSidesAndLeavesWhatLiesBeyond) {
  struct Case {
    const char* name;
    int32 direction;
    URect inserted;
    URect squeezed;
  };
  const Case cases[] = {
      {"down", UView::kPushDown, URect(0, 20, 100, 30), URect(0, 30, 100, 200)},
      {"up", UView::kPushUp, URect(0, 190, 100, 200), URect(0, 20, 100, 190)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UView* parent = new UView(URect(0, 0, 100, 300), nullptr);
    UView* above = new UView(URect(0, 0, 100, 20), nullptr);
    UView* middle = new UView(URect(0, 20, 100, 200), nullptr);
    // Attached at top and bottom, the view can give way along the push axis. Pushed down by 10,
    // its top goes from 20 to 30; pushed up, its bottom goes from 200 to 190.
    middle->setAttachment(UView::kAttachTop | UView::kAttachBottom);
    UView* below = new UView(URect(0, 200, 100, 220), nullptr);
    for (UView* v : {above, middle, below}) parent->addView(v);
    UView* v = new UView(c.inserted, nullptr);
    EXPECT_TRUE(parent->insertViewPushing(v, 0, c.direction));
    EXPECT_EQ(middle->getFrame(), c.squeezed) << rectText(middle->getFrame());
    EXPECT_EQ(above->getFrame(), URect(0, 0, 100, 20));
    EXPECT_EQ(below->getFrame(), URect(0, 200, 100, 220));
    EXPECT_TRUE(parent->removeViewClosingGap(v, 0, c.direction));
    EXPECT_EQ(middle->getFrame(), URect(0, 20, 100, 200)) << rectText(middle->getFrame());
    EXPECT_EQ(above->getFrame(), URect(0, 0, 100, 20));
    EXPECT_EQ(below->getFrame(), URect(0, 200, 100, 220));
    EXPECT_EQ(v->getParent(), nullptr);
    v->dropReference();
    parent->dropReference();
  }
}

// Highlight and enabled state repaint the view's frame through the parent, the active look
// the whole view itself; each only when the state changes.
TEST_F(ViewTest, StateChangesInvalidateOnlyWhenTheStateChanges) {
  struct Case {
    const char* name;
    bool (*set)(UView&, bool);
    // The state a new view is in, so setting it first must change nothing. The enabled case starts
    // from true because its flag, kDisabled, has the opposite sense.
    bool from;
    uint32 flag;
    // Picks the recording to look at and with it the coordinates: the parent sees (10, 20, 60,
    // 50), the view itself the same area as (0, 0, 50, 30).
    bool throughParent;
  };
  const Case cases[] = {
      {"hilite", [](UView& v, bool on) { return v.setHilite(on); }, false, UView::kHilite, true},
      {"enabled", [](UView& v, bool on) { return v.setEnabled(on); }, true, UView::kDisabled, true},
      {"active look", [](UView& v, bool on) { return v.setActiveState(on); }, false,
       UView::kActiveLook, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingView* parent = new RecordingView(URect(0, 0, 200, 200));
    RecordingView* v = new RecordingView(URect(10, 20, 60, 50));
    parent->addView(v);
    parent->invalidated.clear();
    const uint32 before = v->getFlags() & c.flag;
    // The answer is true although nothing changes, so it cannot be read as a sign of a change.
    EXPECT_TRUE(c.set(*v, c.from));
    EXPECT_TRUE(parent->invalidated.empty() && v->invalidated.empty()) << "no change";
    EXPECT_TRUE(c.set(*v, !c.from));
    EXPECT_NE(v->getFlags() & c.flag, before);
    const std::vector<URect>& seen = c.throughParent ? parent->invalidated : v->invalidated;
    const URect expected = c.throughParent ? URect(10, 20, 60, 50) : URect(0, 0, 50, 30);
    EXPECT_EQ(seen, std::vector<URect>{expected});
    EXPECT_TRUE(c.set(*v, !c.from));
    EXPECT_EQ(seen.size(), 1u) << "the same state again";
    parent->dropReference();
  }
}

// Removing all subviews lets go of the list's reference and the adopted one.
TEST_F(ViewTest, RemoveAllViewsDropsBothReferences) {
  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  UView* a = new UView(URect(0, 0, 10, 10), nullptr);
  UView* b = new UView(URect(0, 10, 10, 20), nullptr);
  parent->addView(a);
  parent->addView(b);
  // The extra references keep both views alive for the checks: the count falls from 3 to 1, and
  // that last one is dropped in the loop.
  a->addReference();
  b->addReference();
  EXPECT_TRUE(parent->removeAllViews());
  EXPECT_EQ(parent->getFirstSubview(), nullptr);
  for (UView* v : {a, b}) {
    EXPECT_EQ(v->getRefCount(), 1);
    EXPECT_EQ(v->getParent(), nullptr);
    v->dropReference();
  }
  parent->dropReference();
}

// Views and sub-view records are made by name; a copy of a view keeps its state but no
// place in a tree.
TEST_F(ViewTest, MadeByNameAndCopiedWithoutAPlaceInATree) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  CmObject* made = registry->createObject("UView");
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->isA("UView"));
  UView* empty = static_cast<UView*>(made);
  EXPECT_EQ(empty->getFlags(), UView::kVisible);
  EXPECT_EQ(empty->getFrame(), URect());
  EXPECT_EQ(empty->getBounds(), URect());
  EXPECT_TRUE(empty->titleString().isEmpty());
  EXPECT_FALSE(empty->hasTooltip());
  empty->dropReference();

  UView* parent = new UView(URect(0, 0, 100, 100), nullptr);
  UView* v = new UView(URect(5, 6, 45, 36), "title");
  parent->addView(v);
  // The original has both a parent and a subview, so the null checks on the copy show that clone
  // carries over neither.
  v->addView(new UView(URect(0, 0, 5, 5), nullptr));
  v->setTooltip("tip");
  v->setWantsFocus(true);
  v->setAttachment(UView::kAttachRight);
  CmObject* copied = v->clone();
  ASSERT_NE(copied, nullptr);
  UView* copy = static_cast<UView*>(copied);
  EXPECT_EQ(copy->getFlags(), v->getFlags());
  EXPECT_EQ(copy->getFrame(), URect(5, 6, 45, 36));
  EXPECT_EQ(copy->getBounds(), URect(0, 0, 40, 30));
  EXPECT_STREQ(copy->titleString().text(), "title");
  FString tip;
  copy->getTooltip(tip, UPoint());
  EXPECT_STREQ(tip.text(), "tip");
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_EQ(copy->getFirstSubview(), nullptr);
  UPoint offset;
  EXPECT_EQ(copy->getDrawDevice(offset), nullptr);
  copy->dropReference();
  parent->dropReference();

  CmObject* record = registry->createObject("USubView");
  ASSERT_NE(record, nullptr);
  USubView* sub = static_cast<USubView*>(record);
  sub->setRect(URect(1, 2, 3, 4));
  sub->setValue(-7);
  CmObject* again = sub->clone();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<USubView*>(again)->getRect(), URect(1, 2, 3, 4));
  EXPECT_EQ(static_cast<USubView*>(again)->getValue(), -7);
  again->dropReference();
  sub->dropReference();
}

TEST_F(ViewTest, SearchOrders) {
  UView* root = new UView(URect(0, 0, 100, 100), "root");
  UView* a = new UView(URect(0, 0, 10, 10), "a");
  UView* a1 = new UView(URect(0, 0, 5, 5), "a1");
  UView* b = new UView(URect(0, 0, 10, 10), "b");
  root->addView(a);
  a->addView(a1);
  root->addView(b);
  std::string order;
  // The callback reaches the string through the walk's const data pointer; casting const away is
  // allowed because order itself is not const. Returning false means no match, so the walk goes on
  // to the remaining views.
  auto record = [](UView* v, const void* data) {
    *static_cast<std::string*>(const_cast<void*>(data)) += v->titleString().text();
    return false;
  };
  root->forEachSubview(record, &order);
  EXPECT_EQ(order, "a1ab") << "a subtree before its view";
  order.clear();
  // The siblings swap places, but a1 still comes before a, so this is not the mirror image of the
  // forward walk, which would be b, a, a1.
  root->forEachSubviewReverse(record, &order);
  EXPECT_EQ(order, "ba1a");
  order.clear();
  root->findSubviewAfter(record, &order, a);
  EXPECT_EQ(order, "b") << "the start view and its subtree are skipped";
  // The last argument chooses the depth: a1 is a grandchild of root, so it is found with true and
  // missed with false, where only direct subviews count.
  EXPECT_EQ(root->findSubviewIf(UView::isView, a1, true), a1);
  EXPECT_EQ(root->findSubviewIf(UView::isView, a1, false), nullptr);
  std::vector<UView*> all;
  root->collectViews("UView", all, true);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_TRUE(root->containsView(a1));
  EXPECT_TRUE(a1->isDescendantOf(root));
  root->dropReference();
}

} // namespace

// Layout views: rows and columns, racks and slots, separators, scroll ranges and wheel
// steps, expand views, align views and multi-panes, as tables of their figures.
#include "FAttributes.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "UKeyCode.h"
#include "FMessage.h"
#include "UAlignView.h"
#include "UAlternateView.h"
#include "UExpandView.h"
#include "UMultiPane.h"
#include "URowColumn.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "UBitmap.h"
#include "UCursor.h"
#include "USeparatorView.h"
#include "UValue.h"
#include "ViewTestSupport.h"

namespace {

using LayoutTest = ViewTest;
using WindowLayoutTest = WindowTest;

// Makes a nameless view at the origin, as only its size matters to a layout that places it. The
// container it is added to takes it over: the tests drop the container alone.
UView* item(int32 w, int32 h) { return new UView(URect(0, 0, w, h), nullptr); }

TEST_F(LayoutTest, ColumnStacksAndSizesItself) {
  URowColumn* col = new URowColumn(URect(0, 0, 10, 10), 0);
  // The arguments are the horizontal and vertical margins, then the horizontal and vertical
  // spacing.
  col->setLayout(4, 4, 0, 2);
  UView* a = item(50, 20);
  // This frame has a width but no height, which is enough to count as empty. It also takes no
  // spacing: c follows a directly at 24 + 2 = 26.
  UView* empty = new UView(URect(7, 7, 57, 7), nullptr);
  UView* c = item(50, 30);
  col->addView(a);
  col->addView(empty);
  col->addView(c);
  EXPECT_EQ(a->getFrame(), URect(4, 4, 54, 24));
  EXPECT_EQ(empty->getFrame(), URect(7, 7, 57, 7)) << "an empty frame keeps its place";
  EXPECT_EQ(c->getFrame(), URect(4, 26, 54, 56));
  // The column shrinks or grows to its content plus margins: 4 + 50 + 4 = 58 wide and 56 + 4 = 60
  // high.
  EXPECT_EQ(col->getFrame(), URect(0, 0, 58, 60));
  col->dropReference();
}

// Equal size in a row levels the heights to the tallest item, here 40, and leaves the widths
// alone. With a spacing of 3 the items start at 0, 10 + 3 = 13 and 33 + 3 = 36.
TEST_F(LayoutTest, RowWithEqualSizeAndCellSize) {
  URowColumn* row =
      new URowColumn(URect(0, 0, 10, 10), UViewLayouter::kHorizontal | UViewLayouter::kEqualSize);
  row->setLayout(0, 0, 3, 0);
  UView* a = item(10, 10);
  UView* b = item(20, 40);
  UView* c = item(10, 25);
  row->addView(a);
  row->addView(b);
  row->addView(c);
  struct Case {
    const char* name;
    UView* view;
    URect frame;
  };
  const Case cases[] = {{"a", a, URect(0, 0, 10, 40)},
                        {"b", b, URect(13, 0, 33, 40)},
                        {"c", c, URect(36, 0, 46, 40)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.view->getFrame(), k.frame) << rectText(k.view->getFrame());
  }
  // The field is written directly, so layout() has to be called for it to take effect. The items
  // then start every 15 + 3 = 18 pixels, and b's own width of 20 does not push c further than 36.
  row->cellSize = 15;
  row->layout();
  EXPECT_EQ(b->getFrame().left, 18);
  EXPECT_EQ(c->getFrame().left, 36);
  row->dropReference();
}

// The room between the margins is divided among the items whatever their own size. With a margin
// of 10, 100 - 20 = 80 over 4 gives cells of 20; when the division leaves a rest, as with 100 over
// 3, the last cell takes it (66 to 100).
TEST_F(LayoutTest, EqualDivisionCells) {
  struct Case {
    const char* name;
    int32 size, count, margin;
    std::vector<std::pair<int32, int32>> cells;
  };
  const Case cases[] = {
      {"100 over 3", 100, 3, 0, {{0, 33}, {33, 66}, {66, 100}}},
      {"100 over 4 with margin 10", 100, 4, 10, {{10, 30}, {30, 50}, {50, 70}, {70, 90}}},
      {"10 over 3", 10, 3, 0, {{0, 3}, {3, 6}, {6, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    URowColumn* row = new URowColumn(URect(0, 0, c.size, 20),
                                     UViewLayouter::kHorizontal | UViewLayouter::kEqualDivision);
    // Set before the first item is added, so the layouts that follow already use it.
    row->marginH = c.margin;
    std::vector<UView*> items;
    for (int32 i = 0; i < c.count; ++i) {
      items.push_back(item(5, 5));
      row->addView(items.back());
    }
    for (int32 i = 0; i < c.count; ++i) {
      EXPECT_EQ(items[static_cast<size_t>(i)]->getFrame().left,
                c.cells[static_cast<size_t>(i)].first);
      EXPECT_EQ(items[static_cast<size_t>(i)]->getFrame().right,
                c.cells[static_cast<size_t>(i)].second);
    }
    // Division follows resizes.
    row->setFrame(URect(0, 0, c.size * 2, 20), false);
    // The last cell ends exactly at the far margin after the resize too, so no rounding rest is
    // left over.
    EXPECT_EQ(items.back()->getFrame().right, c.size * 2 - c.margin);
    row->dropReference();
  }
}

// Three items of 40 need 120 pixels. At a width of 100 the third starts a new row below the first,
// at 15; at 130 it fits and moves up to 80.
TEST_F(LayoutTest, FlowRowWrapsAtTheWidth) {
  URowColumn* flow = new URowColumn(URect(0, 0, 100, 200), UViewLayouter::kWordWrap);
  UView* items[3] = {item(40, 15), item(40, 15), item(40, 15)};
  for (UView* v : items) flow->addView(v);
  EXPECT_EQ(items[0]->getFrame().getTopLeft(), UPoint(0, 0));
  EXPECT_EQ(items[1]->getFrame().getTopLeft(), UPoint(40, 0));
  EXPECT_EQ(items[2]->getFrame().getTopLeft(), UPoint(0, 15));
  flow->setFrame(URect(0, 0, 130, 200), false);
  EXPECT_EQ(items[2]->getFrame().getTopLeft(), UPoint(80, 0)) << "a row flow follows its width";
  // A change of height alone must not move the items of a row flow.
  flow->setFrame(URect(0, 0, 130, 100), false);
  EXPECT_EQ(items[2]->getFrame().getTopLeft(), UPoint(80, 0));
  flow->dropReference();
}

// Flows keep their margins, put the spacing between items and move to the next row (column)
// by the first item's height (width) and the spacing.
TEST_F(LayoutTest, FlowsKeepMarginsAndSpacing) {
  // Each case gives the frame to flow in, the common item size and the expected corner of every
  // item.
  struct Case {
    const char* name;
    int32 flags;
    URect frame;
    UPoint size;
    UPoint places[4];
  };
  const Case cases[] = {
      {"row flow",
       UViewLayouter::kWordWrap,
       URect(0, 0, 100, 200),
       UPoint(30, 10),
       {UPoint(2, 3), UPoint(36, 3), UPoint(2, 18), UPoint(36, 18)}},
      {"column flow",
       UViewLayouter::kWordWrap | UViewLayouter::kHorizontal,
       URect(0, 0, 200, 100),
       UPoint(20, 30),
       {UPoint(2, 3), UPoint(2, 38), UPoint(26, 3), UPoint(26, 38)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    URowColumn* flow = new URowColumn(c.frame, c.flags);
    // Holds the layout back while the items are added. The count has to be lowered again before
    // setLayout, whose layout is the one checked.
    ++flow->suspended;
    UView* items[4];
    for (UView*& v : items) {
      v = item(c.size.h, c.size.v);
      flow->addView(v);
    }
    --flow->suspended;
    flow->setLayout(2, 3, 4, 5);
    // In the row flow the second item starts at 2 + 30 + 4 = 36. A third would end at 70 + 30 =
    // 100, past the margin at 98, so it goes to the next row at 3 + 10 + 5 = 18. The column flow
    // does the same downwards: 3 + 30 + 5 = 38, then a new column at 2 + 20 + 4 = 26.
    for (int32 i = 0; i < 4; ++i) EXPECT_EQ(items[i]->getFrame().getTopLeft(), c.places[i]) << i;
    flow->dropReference();
  }
}

TEST_F(LayoutTest, ClipHidesWhatDoesNotFit) {
  URowColumn* row =
      new URowColumn(URect(0, 0, 100, 20), UViewLayouter::kHorizontal | UViewLayouter::kClip);
  UView* a = item(80, 10);
  UView* b = item(40, 10);
  row->addView(a);
  row->addView(b);
  // An item that does not fit still gets its place, ending at 120 in a row of 100. Clipping
  // changes its visibility, not its frame.
  EXPECT_EQ(b->getFrame(), URect(80, 0, 120, 10));
  EXPECT_TRUE(a->isVisible()) << "the first item is never hidden";
  EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(row->getFrame(), URect(0, 0, 100, 20)) << "clip keeps the size";
  row->setFrame(URect(0, 0, 130, 20), false);
  EXPECT_TRUE(b->isVisible());
  // With this flag the first item loses its exemption: it is 80 wide and the row shrinks to 60.
  // The flag is written directly and takes effect with the setFrame below.
  row->layoutFlags |= UViewLayouter::kClipFirst;
  row->setFrame(URect(0, 0, 60, 20), false);
  EXPECT_FALSE(a->isVisible());
  row->dropReference();
}

// A table makes each column as wide as its widest item over all rows: the larger of 30 and 20 for
// the first, of 10 and 50 for the second.
TEST_F(LayoutTest, TableAlignsTheItemsOfRows) {
  URowColumn* table = new URowColumn(URect(0, 0, 200, 200), UViewLayouter::kTable);
  URowColumn* rows[2] = {new URowColumn(URect(0, 0, 10, 10), UViewLayouter::kHorizontal),
                         new URowColumn(URect(0, 30, 10, 40), UViewLayouter::kHorizontal)};
  rows[0]->addView(item(30, 10));
  rows[0]->addView(item(10, 10));
  rows[1]->addView(item(20, 10));
  rows[1]->addView(item(50, 10));
  table->addView(rows[0]);
  table->addView(rows[1]);
  EXPECT_EQ(rows[0]->getSubview(0)->getFrame().getWidth(), 30);
  EXPECT_EQ(rows[1]->getSubview(0)->getFrame().getWidth(), 30);
  EXPECT_EQ(rows[0]->getSubview(1)->getFrame().getWidth(), 50);
  // The table owns its rows and they own their items, so this one call releases the whole tree.
  table->dropReference();
}

// With a step of 0 the values count pixels; with a step they count whole steps. For 16, the client
// shows 300 / 16 = 18 full steps, the content needs 63 (62.5 rounded up), and the maximum is 63 -
// 18 = 45.
TEST_F(LayoutTest, ScrollRangesFromTheContent) {
  struct Case {
    const char* name;
    int32 content, client, step;
    int32 lineStep, pageStep, visible, maximum;
  };
  const Case cases[] = {
      {"pixels", 1000, 300, 0, 60, 270, 300, 700},
      {"steps of 16", 1000, 300, 16, 1, 17, 18, 45},
      {"content smaller than the client", 200, 300, 0, 60, 270, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UView* content = new UView(URect(0, 0, c.content, 50), nullptr);
    UScrollView* scroll = new UScrollView(URect(0, 0, c.client, 100), 0, content, 0);
    scroll->setScrollSteps(c.step, 0);
    UScrollValue* h = scroll->getHScrollValue();
    EXPECT_EQ(h->getLineStep(), c.lineStep);
    EXPECT_EQ(h->getPageStep(), c.pageStep);
    EXPECT_EQ(h->getVisibleSize(), c.visible);
    EXPECT_EQ(h->getMax(), c.maximum);
    // Far beyond each maximum, so the value must hold itself at its limit.
    h->setValue(1000);
    deliverChanges();
    EXPECT_EQ(h->getValue(), c.maximum);
    // The position is turned back into pixels: 45 steps of 16 move the content by 720. The content
    // is moved when the value's change is delivered, so this is read after deliverChanges().
    EXPECT_EQ(content->getFrame().left, -c.maximum * (c.step > 0 ? c.step : 1));
    scroll->dropReference();
  }
}

TEST_F(LayoutTest, ScrollRangesFollowResizesAndBars) {
  UView* content = new UView(URect(0, 0, 1000, 1000), nullptr);
  UScrollView* scroll = new UScrollView(
      URect(0, 0, 300, 200), UScrollView::kVerticalBar | UScrollView::kThinBorder, content, 0);
  // Bounds inset by 1, the vertical bar's 18 pixels off the client.
  EXPECT_EQ(scroll->getClientRect(), URect(0, 0, 280, 198));
  // The range is the content's height less the client's, so it shrinks from 802 to 602 when the
  // frame grows by 200.
  EXPECT_EQ(scroll->getVScrollValue()->getMax(), 1000 - 198);
  scroll->setFrame(URect(0, 0, 300, 400), false);
  EXPECT_EQ(scroll->getClientHeight(), 398);
  EXPECT_EQ(scroll->getVScrollValue()->getMax(), 1000 - 398);
  scroll->dropReference();
}

// A wheel step of -1 means a fifth of the client, 40 pixels down or 60 across; a positive step is
// taken as it is, so 25 with a distance of 2 moves 50. A positive distance lowers the vertical
// position but, with Shift, raises the horizontal one.
TEST_F(LayoutTest, WheelSteps) {
  struct Case {
    const char* name;
    int32 modifiers, wheelStep, distance;
    int32 vertical, horizontal;
  };
  // Client 300 x 200, both values at 100.
  const Case cases[] = {
      {"a notch up scrolls up a fifth of the height", 0, -1, 1, 60, 100},
      {"a notch down", 0, -1, -1, 140, 100},
      {"Shift scrolls sideways by a fifth of the width", UController::kShift, -1, 1, 100, 160},
      {"a wheel step", 0, 25, 2, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Larger than the client both ways, so a step from 100 is not held at either end of the range.
    UView* content = new UView(URect(0, 0, 2000, 2000), nullptr);
    UScrollView* scroll = new UScrollView(URect(0, 0, 300, 200), 0, content, 0);
    scroll->setWheelSteps(c.wheelStep, c.wheelStep);
    scroll->setVerticalPosition(100);
    scroll->setHorizontalPosition(100);
    UController::get().setModifierFlags(c.modifiers);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", c.distance);
    EXPECT_EQ(scroll->handleMessage(wheel), 1);
    EXPECT_EQ(scroll->getVerticalPosition(), c.vertical);
    EXPECT_EQ(scroll->getHorizontalPosition(), c.horizontal);
    // The controller is shared by all tests, so the modifiers are put back; otherwise Shift would
    // turn the next case sideways.
    UController::get().setModifierFlags(0);
    scroll->dropReference();
  }
}

// The view scrolls by the least amount that shows the rectangle. With 200 visible rows a bottom
// edge at 210 needs 10. The return value tells whether anything had to move.
TEST_F(WindowLayoutTest, ScrollRectVisible) {
  UView* content = new UView(URect(0, 0, 300, 1000), nullptr);
  UScrollView* scroll = new UScrollView(URect(0, 0, 300, 200), 0, content, 0);
  window->addView(scroll);
  EXPECT_FALSE(content->scrollRectVisible(URect(0, 50, 10, 60))) << "already visible";
  EXPECT_TRUE(content->scrollRectVisible(URect(0, 200, 10, 210)));
  // Changes are delivered between requests, so that each request is judged against content that
  // has already moved.
  deliverChanges();
  EXPECT_EQ(scroll->getVerticalPosition(), 10);
  EXPECT_TRUE(content->scrollRectVisible(URect(0, 0, 10, 5)));
  deliverChanges();
  EXPECT_EQ(scroll->getVerticalPosition(), 0);
  // Taller than the visible part and sticking out below: its top comes to the top.
  EXPECT_TRUE(content->scrollRectVisible(URect(0, 20, 10, 450)));
  deliverChanges();
  EXPECT_EQ(scroll->getVerticalPosition(), 20);
  EXPECT_FALSE(content->scrollRectVisible(URect(0, 20, 10, 450))) << "starts at the top, taller";
  EXPECT_TRUE(content->scrollRectVisible(URect(0, 0, 10, 5)));
  deliverChanges();
  EXPECT_EQ(scroll->getVerticalPosition(), 0);
  // From here on positions count steps of 16 and not pixels.
  scroll->setScrollSteps(0, 16);
  deliverChanges();
  EXPECT_TRUE(content->scrollRectVisible(URect(0, 230, 10, 240)));
  EXPECT_EQ(scroll->getVerticalPosition(), 2) << "40 pixels in whole steps of 16";
  // A view that is not inside a scroll view has nothing to scroll and answers false.
  UView* lone = new UView(URect(0, 0, 10, 10), nullptr);
  EXPECT_FALSE(lone->scrollRectVisible(URect(0, 0, 1, 1)));
  lone->dropReference();
}

namespace {
// A scroll view of a class of its own, as the tree and table views are.
class NamedScrollView : public UScrollView {
public:
  using UScrollView::UScrollView;
  // Matches this class's own name only, unlike isTypeOf, which also asks the base. A search for
  // the enclosing scroll view by exact class would therefore pass this one over.
  bool isA(const char* className) const override {
    return CmSameClassName(className, "NamedScrollView");
  }
  const char* getClassName() const override { return "NamedScrollView"; }
  bool isTypeOf(const char* className) const override {
    return CmSameClassName(className, "NamedScrollView") || UScrollView::isTypeOf(className);
  }
};
} // namespace

// The content of a derived scroll view finds it and is scrolled by it (it found none).
TEST_F(WindowLayoutTest, AScrollViewOfADerivedClassScrollsItsContent) {
  UView* content = new UView(URect(0, 0, 300, 1000), nullptr);
  UScrollView* scroll = new NamedScrollView(URect(0, 0, 300, 200), 0, content, 0);
  window->addView(scroll);
  EXPECT_EQ(content->findScrollView(), scroll);
  EXPECT_TRUE(content->scrollRectVisible(URect(0, 200, 10, 210)));
  deliverChanges();
  EXPECT_EQ(scroll->getVerticalPosition(), 10);
}

TEST_F(WindowLayoutTest, ScrollingRepaintsTheUncoveredStripOrEverything) {
  UView* content = new UView(URect(0, 0, 300, 1000), nullptr);
  UScrollView* scroll =
      new UScrollView(URect(0, 0, 300, 200), UScrollView::kInvalidateOnScroll, content, 0);
  window->addView(scroll);
  window->paint();
  // While drawing is suspended the invalid area stays pending and can be read. It is the whole
  // client here, not the 20-pixel strip the scroll uncovers.
  window->setDrawingSuspended(true);
  scroll->setVerticalPosition(20);
  deliverChanges();
  EXPECT_EQ(window->getUpdateRect(), URect(0, 0, 300, 200)) << "suspended: the client";
  EXPECT_EQ(content->getFrame().top, -20);
  window->setDrawingSuspended(false);
  window->paint();
  // 900 lies past the range: 1000 rows of content less 200 visible leave a maximum of 800.
  scroll->setVerticalPosition(900);
  deliverChanges();
  EXPECT_EQ(content->getFrame().top, -800) << "held at the maximum";
}

// The panes overlap from 100 to 106. The bar is centred on the middle, 103, and reaches 2 pixels
// to each side, so both panes give way: the first ends at 101 and the second starts at 105.
TEST_F(LayoutTest, SeparatorConstructionSplitsTheOverlap) {
  UView* parent = new UView(URect(0, 0, 200, 300), nullptr);
  UView* a = new UView(URect(0, 0, 200, 106), nullptr);
  UView* b = new UView(URect(0, 100, 200, 300), nullptr);
  parent->addView(a);
  parent->addView(b);
  USeparatorView* bar = new USeparatorView(a, b, USeparatorView::kHorizontalBar, nullptr);
  parent->addView(bar);
  EXPECT_EQ(a->getFrame().bottom, 101);
  EXPECT_EQ(b->getFrame().top, 105);
  EXPECT_EQ(bar->getFrame(), URect(0, 101, 200, 105));
  EXPECT_EQ(a->getAttachment(), 0x700u);
  EXPECT_EQ(b->getAttachment(), 0xF00u);
  EXPECT_TRUE(bar->getFlags() & UView::kStorable);
  parent->dropReference();
}

// The construction rules for each style: which pane keeps its edge, how an image's extent or
// the thickness sets the gap, the cross-axis overlap and the attachments of each side.
TEST_F(LayoutTest, SeparatorConstructionFollowsItsStyle) {
  using S = USeparatorView;
  // Each row gives the two panes before construction, then the frames and attachments that all
  // three views must have after it.
  struct Case {
    const char* what;
    uint32 style;
    URect a, b;
    int32 imageExtent; // 0: no image
    URect wantA, wantB, wantBar;
    uint32 attachA, attachB, attachBar;
  };
  // The two pairs start from opposite faults: the first overlaps by 6 pixels, the second leaves a
  // gap of only 2.
  const URect top(0, 0, 200, 106), bottom(0, 100, 200, 300);
  const URect left(0, 0, 100, 200), right(102, 0, 200, 200);
  // Without an image a kept pane gets a 5-pixel bar at its edge (106 to 111, or 95 to 100), while
  // a centred bar reaches 2 pixels to each side. An image of 8 reaches 4 to each side, 99 to 107.
  // A gap of 10 is wide enough and stays, and the simple style keeps even the gap of 2. Across its
  // direction the bar covers only what both panes share: 10 to 180 in the wide gap case.
  const Case cases[] = {
      {"keep-tl", S::kHorizontalBar | S::kKeepTopLeft, top, bottom, 0, top, URect(0, 111, 200, 300),
       URect(0, 106, 200, 111), 0x700, 0xF00, 0x700},
      {"keep-br", S::kHorizontalBar | S::kKeepBottomRight, top, bottom, 0, URect(0, 0, 200, 95),
       bottom, URect(0, 95, 200, 100), 0x700, 0xF00, 0x700},
      {"attach-tl", S::kHorizontalBar | S::kAttachTopLeft, top, bottom, 0, URect(0, 0, 200, 101),
       URect(0, 105, 200, 300), URect(0, 101, 200, 105), 0xF00, 0xD00, 0xD00},
      {"image", S::kHorizontalBar, top, bottom, 8, URect(0, 0, 200, 99), URect(0, 107, 200, 300),
       URect(0, 99, 200, 107), 0x700, 0xF00, 0x700},
      {"image keep-tl", S::kHorizontalBar | S::kKeepTopLeft, top, bottom, 8, top,
       URect(0, 114, 200, 300), URect(0, 106, 200, 114), 0x700, 0xF00, 0x700},
      {"wide gap", S::kHorizontalBar, URect(10, 0, 200, 100), URect(0, 110, 180, 300), 0,
       URect(10, 0, 200, 100), URect(0, 110, 180, 300), URect(10, 100, 180, 110), 0x700, 0xF00,
       0x700},
      {"vertical", 0, left, right, 0, URect(0, 0, 99, 200), URect(103, 0, 200, 200),
       URect(99, 0, 103, 200), 0xB00, 0xF00, 0xB00},
      {"vertical attach-tl", S::kAttachTopLeft, left, right, 0, URect(0, 0, 99, 200),
       URect(103, 0, 200, 200), URect(99, 0, 103, 200), 0xF00, 0xE00, 0xE00},
      {"simple", S::kSimple, left, right, 0, left, right, URect(100, 0, 102, 200), 0xB00, 0xF00,
       0xB00},
  };
  for (const Case& c : cases) {
    UView* parent = new UView(URect(0, 0, 300, 300), nullptr);
    UView* a = new UView(c.a, nullptr);
    UView* b = new UView(c.b, nullptr);
    parent->addView(a);
    parent->addView(b);
    // Only the height matters to the horizontal bars that get an image; it becomes the thickness
    // of the bar.
    UBitmap* image = c.imageExtent ? new UBitmap(200, c.imageExtent) : nullptr;
    auto* bar = new USeparatorView(a, b, c.style, image);
    // The test's reference has done its work once the bar is built.
    if (image) image->dropReference();
    parent->addView(bar);
    EXPECT_EQ(a->getFrame(), c.wantA) << c.what;
    EXPECT_EQ(b->getFrame(), c.wantB) << c.what;
    EXPECT_EQ(bar->getFrame(), c.wantBar) << c.what;
    EXPECT_EQ(a->getAttachment(), c.attachA) << c.what;
    EXPECT_EQ(b->getAttachment(), c.attachB) << c.what;
    EXPECT_EQ(bar->getAttachment(), c.attachBar) << c.what;
    parent->dropReference();
  }
}

// "tl-max" takes the first pane's width as the second minimum and "br-max" the second
// pane's as the first; the minimum each holds cannot be set afterwards.
TEST_F(LayoutTest, SeparatorMaxStylesTakeAPanesWidthAsTheirRoom) {
  UView* parent = new UView(URect(0, 0, 300, 300), nullptr);
  UView* a = new UView(URect(0, 0, 80, 200), nullptr);
  UView* b = new UView(URect(85, 0, 300, 200), nullptr);
  parent->addView(a);
  parent->addView(b);
  // The first pane is 80 wide, and that becomes the minimum after the bar. The setter for it is
  // then without effect, while the other minimum can still be changed.
  auto* tl = new USeparatorView(a, b, USeparatorView::kTopLeftMax, nullptr);
  EXPECT_EQ(tl->getMinimumAfter(), 80);
  tl->setMinimumAfter(10);
  tl->setMinimumBefore(12);
  EXPECT_EQ(tl->getMinimumAfter(), 80);
  EXPECT_EQ(tl->getMinimumBefore(), 12);
  auto* br = new USeparatorView(a, b, USeparatorView::kBottomRightMax, nullptr);
  // The second pane's width, 300 - 85 = 215.
  EXPECT_EQ(br->getMinimumBefore(), 215);
  br->setMinimumBefore(10);
  br->setMinimumAfter(12);
  EXPECT_EQ(br->getMinimumBefore(), 215);
  EXPECT_EQ(br->getMinimumAfter(), 12);
  // These bars were not added to the parent, so it does not release them. They go before the
  // parent because they were built on its panes.
  tl->dropReference();
  br->dropReference();
  parent->dropReference();
}

// Gives each test a window with a split that can be dragged. The window owns the three views; the
// pointers here are only borrowed.
class SeparatorTest : public WindowTest {
protected:
  // The base comes first because it makes the window. The gap between the panes is as wide as a
  // plain bar, so the construction leaves both frames as they are.
  void SetUp() override {
    WindowTest::SetUp();
    // Two 100-pixel panes around a 5-pixel vertical bar.
    a = new UView(URect(0, 0, 100, 200), "a");
    b = new UView(URect(105, 0, 205, 200), "b");
    window->addView(a);
    window->addView(b);
    bar = new USeparatorView(a, b, 0, nullptr);
    window->addView(bar);
  }
  // Drags the bar: the mouse goes down at x in the bar and moves through the positions.
  void drag(std::vector<int32> xs) {
    UController& c = UController::get();
    size_t i = 0;
    c.setMouseButtons(UController::kLeftButton);
    // The bar calls this while it tracks the mouse. Each call supplies the next position; when
    // none is left, releasing the button ends the drag.
    c.setPump([&]() {
      if (i >= xs.size()) {
        c.setMouseButtons(0);
        return false;
      }
      c.setMousePosition(UPoint(xs[i++], 50));
      return true;
    });
    // The grab point is the bar's left edge, so a position in the path is also the place where
    // that edge should land.
    UPoint start = bar->getFrame().getTopLeft();
    c.setMousePosition(start);
    // Returns only when the drag is over, so the pump may refer to the local path and index.
    bar->onMouseDown(UPoint(0, 50));
    // The pump refers to locals of this function and must not outlive it.
    c.setPump(nullptr);
  }
  UView* a = nullptr;
  UView* b = nullptr;
  USeparatorView* bar = nullptr;
};

TEST_F(SeparatorTest, DragLimitsKeepThePaneMinimums) {
  EXPECT_EQ(bar->getFrame(), URect(100, 0, 105, 200));
  // Both limits are positions of the bar's left edge: 0 + 35 on the left and 205 - 35 = 170 on the
  // right.
  int32 low, high;
  bar->getDragLimits(low, high);
  EXPECT_EQ(low, 35);
  EXPECT_EQ(high, 205 - 35);
  struct Case {
    const char* name;
    std::vector<int32> path;
    int32 aRight, bLeft;
  };
  // The cases share one bar, so each drag starts where the one before ended. Positions beyond the
  // limits are held: 0 becomes 35 and 300 becomes 170, with b starting 5 pixels further on.
  const Case cases[] = {
      {"to the far left", {60, 10, 0}, 35, 40},
      {"to the far right", {300}, 170, 175},
      {"back to the middle", {100}, 100, 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag(c.path);
    EXPECT_EQ(a->getFrame().right, c.aRight);
    EXPECT_EQ(b->getFrame().left, c.bLeft);
    EXPECT_EQ(bar->getFrame().left, c.aRight);
    EXPECT_EQ(b->getFrame().right, 205);
  }
}

TEST_F(SeparatorTest, DragWithoutUpdateMovesOnceOnRelease) {
  int32 moves = 0;
  // Counts the frame changes of the pane it is attached to. A bar that moved the panes at each of
  // the three positions would be counted three times.
  class Watch : public CmObject {
  public:
    explicit Watch(int32* n) : count(n) {}
    void update(CmObject*, int32 m) override {
      if (m == UView::kChangedFrame) ++*count;
    }
    int32* count;
  } watch(&moves);
  a->addDependent(&watch);
  drag({90, 80, 70});
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(a->getFrame().right, 70);
  // The watcher is a local object while the pane lives on in the window, so it has to be taken off
  // before the test returns.
  a->removeDependent(&watch);
}

// Over the bar the resize cursor of its direction shows (8 across a vertical bar, 9 across a
// horizontal one); leaving the bar gives the arrow back, except while the bar is dragged.
TEST_F(SeparatorTest, TheBarShowsTheResizeCursorOfItsDirection) {
  UController& c = UController::get();
  // This second pair lies below the first, which ends at 200, and leaves a 5-pixel gap from 250 to
  // 255 for a horizontal bar.
  UView* top = new UView(URect(0, 210, 100, 250), "top");
  UView* bottom = new UView(URect(0, 255, 100, 295), "bottom");
  window->addView(top);
  window->addView(bottom);
  auto* across = new USeparatorView(top, bottom, USeparatorView::kHorizontalBar, nullptr);
  window->addView(across);
  struct Case {
    const char* name;
    USeparatorView* bar;
    int32 cursor;
  };
  for (const Case& k : {Case{"vertical", bar, 8}, Case{"horizontal", across, 9}}) {
    SCOPED_TRACE(k.name);
    EXPECT_TRUE(k.bar->onMouseEnter(UPoint(1, 1)));
    EXPECT_EQ(c.getCursorView(), k.bar);
    // The lookup hands out a reference, which is dropped below. It may also give null, and then
    // the controller must hold no cursor either.
    UCursor* expected = UCursor::getStandard(k.cursor);
    EXPECT_EQ(c.getCursor(), expected);
    if (expected) expected->dropReference();
    // The point lies left of the bar, so the mouse has really left it; no drag is running.
    EXPECT_TRUE(k.bar->onMouseLeave(UPoint(-5, 1)));
    EXPECT_EQ(c.getCursorView(), nullptr);
  }
  // The standard cursors made here go with the cache.
  UCursor::releaseCache();
}

TEST_F(SeparatorTest, StoreAndLoadRestoreTheSplit) {
  FAttributes stored;
  // The split is stored at 70, moved on to 120 and must come back to 70 in all three frames, not
  // in the bar's alone.
  bar->moveBy(-30, true);
  ASSERT_TRUE(bar->storeAttributes(stored));
  bar->moveBy(50, true);
  EXPECT_EQ(a->getFrame().right, 120);
  ASSERT_TRUE(bar->loadAttributes(stored));
  EXPECT_EQ(a->getFrame(), URect(0, 0, 70, 200));
  EXPECT_EQ(b->getFrame(), URect(75, 0, 205, 200));
  EXPECT_EQ(bar->getFrame(), URect(70, 0, 75, 200));
  FAttributes none;
  // Attributes without a stored split are reported as a failure.
  EXPECT_FALSE(bar->loadAttributes(none));
}

TEST_F(SeparatorTest, ResizeRestoresTheStretchingPanesMinimum) {
  // b stretches with the window (attached on all sides); shrink it below 35.
  window->setFrame(URect(0, 0, 220, 300), false);
  // The right edge of b comes in from 205 to 125, which would leave 20 pixels from 105 on. To keep
  // 35, b has to start at 90, so the bar goes to 85 and the first pane gives up 15.
  EXPECT_EQ(b->getFrame().getWidth(), 35) << "the bar moved left to make room";
  EXPECT_EQ(a->getFrame().right, 85);
  EXPECT_EQ(bar->getFrame(), URect(85, 0, 90, 300 - 100));
}

// Collapsed, the view is its 20-pixel title. Expanded, it grows by the height of the expansion
// view, which is placed below the title and widened to the full 150.
TEST_F(LayoutTest, ExpandViewGrowsAndShrinks) {
  UView* parent = new UView(URect(0, 0, 200, 400), nullptr);
  UExpandView* e = new UExpandView(URect(0, 0, 150, 20), 0, "e");
  parent->addView(e);
  UView* body = new UView(URect(0, 0, 10, 100), nullptr);
  EXPECT_FALSE(e->setExpanded(true)) << "nothing to show yet";
  e->setExpansionView(body);
  EXPECT_TRUE(e->setExpanded(true));
  EXPECT_EQ(e->getFrame(), URect(0, 0, 150, 120));
  EXPECT_EQ(body->getFrame(), URect(0, 20, 150, 120));
  // A new frame for the body carries the container along: its bottom at 150 makes the whole view
  // 150 high.
  e->setSubviewFrame(body, URect(0, 20, 150, 150), false);
  EXPECT_EQ(e->getFrame().getHeight(), 150);
  EXPECT_TRUE(e->setExpanded(false));
  EXPECT_EQ(e->getFrame(), URect(0, 0, 150, 20));
  // The body may be gone after the collapse, so the test does not touch its pointer again.
  EXPECT_EQ(e->getExpansionView(), nullptr) << "released without static-expand";
  parent->dropReference();
}

TEST_F(LayoutTest, RackExpandsOneAtATime) {
  // The rack is a column of three 20-pixel titles, 60 in all. An open one adds its 50, which gives
  // 110.
  URackView* rack = new URackView(URect(0, 0, 200, 10));
  UExpandView* e[3];
  for (int32 i = 0; i < 3; ++i) {
    // With this flag a collapsed view keeps its expansion view, so the same one can be opened
    // again later in the test.
    e[i] = new UExpandView(URect(0, 0, 200, 20), UExpandView::kStaticExpand, nullptr);
    // The states are stored and restored by name, so the views need distinct ones.
    e[i]->setName(i == 0 ? "one" : i == 1 ? "two" : "three");
    e[i]->setExpansionView(new UView(URect(0, 0, 200, 50), nullptr));
    rack->addView(e[i]);
  }
  EXPECT_EQ(rack->getFrame().getHeight(), 60);
  rack->setExpandedView(e[1], true);
  EXPECT_EQ(rack->getExpandedIndex(), 1);
  EXPECT_EQ(rack->getFrame().getHeight(), 110);
  // The first title ends at 20 and the open second view takes 20 + 50 more.
  EXPECT_EQ(e[2]->getFrame().top, 90) << "the column restacks";
  rack->expandNext();
  EXPECT_EQ(rack->getExpandedIndex(), 2);
  rack->expandNext();
  EXPECT_EQ(rack->getExpandedIndex(), 0) << "wraps around";
  EXPECT_FALSE(e[1]->isExpanded());
  FAttributes states;
  rack->storeExpandedStates(states);
  // Everything is closed first, so that an open view afterwards can only come from the stored
  // states.
  rack->setAllExpanded(false);
  EXPECT_TRUE(rack->isAllCollapsed());
  rack->restoreExpandedStates(states);
  EXPECT_TRUE(rack->isExpandedByName("one"));
  EXPECT_FALSE(rack->isExpandedByName("two"));
  rack->dropReference();
}

TEST_F(LayoutTest, TitleClicksByModifier) {
  struct Case {
    const char* name;
    int32 modifiers;
    bool expected[3];
  };
  // The first view is open before the click on the second. A plain click therefore closes it,
  // while Ctrl leaves it as it is.
  const Case cases[] = {
      {"no modifier: exclusive", 0, {false, true, false}},
      {"Alt: all", UController::kAlt, {true, true, true}},
      {"Ctrl: only this one", UController::kCtrl, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    URackView* rack = new URackView(URect(0, 0, 200, 10));
    UExpandView* e[3];
    for (int32 i = 0; i < 3; ++i) {
      e[i] = new UExpandView(URect(0, 0, 200, 20),
                             UExpandView::kStaticExpand | UExpandView::kTitleExpand, nullptr);
      e[i]->setExpansionView(new UView(URect(0, 0, 200, 50), nullptr));
      rack->addView(e[i]);
    }
    e[0]->setExpanded(true);
    UController::get().setModifierFlags(c.modifiers);
    // The point lies in the 20-pixel title. The modifiers are read from the shared controller
    // during the click, so they are set just before it and cleared right after.
    EXPECT_TRUE(e[1]->onMouseDown(UPoint(5, 5)));
    UController::get().setModifierFlags(0);
    for (int32 i = 0; i < 3; ++i) EXPECT_EQ(e[i]->isExpanded(), c.expected[i]) << i;
    rack->dropReference();
  }
}

TEST_F(LayoutTest, AlignPlacesTheFirstSubview) {
  struct Case {
    const char* name;
    uint32 flags;
    URect subview;
    UPoint expected;
  };
  // The cases show the bits: 0x1 centres across and 0x2 down, 0x4 goes to the right edge and 0x8
  // to the bottom. A direction without a bit keeps the subview's own position, as the 4 in the
  // third case. Centring halves the free room, (100 - 30) / 2 = 35; when the room is negative, -5
  // / 2 is cut towards zero and gives -2.
  const Case cases[] = {
      {"centred", 0x3, URect(0, 0, 30, 10), UPoint(35, 20)},
      {"right and bottom", 0xC, URect(0, 0, 30, 10), UPoint(70, 40)},
      {"centre wins over right", 0x5, URect(3, 4, 33, 14), UPoint(35, 4)},
      {"wider than the view", 0x1, URect(0, 0, 105, 10), UPoint(-2, 0)},
      {"no flags", 0, URect(3, 4, 33, 14), UPoint(3, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UAlignView* align = new UAlignView(URect(0, 0, 100, 50), c.flags);
    UView* s = new UView(c.subview, nullptr);
    align->addView(s);
    EXPECT_EQ(s->getFrame().getTopLeft(), c.expected);
    EXPECT_EQ(s->getFrame().getWidth(), c.subview.getWidth());
    align->dropReference();
  }
  UAlignView* align = new UAlignView(URect(0, 0, 100, 50), 0x3);
  UView* first = item(30, 10);
  UView* second = new UView(URect(1, 2, 11, 12), nullptr);
  align->addView(first);
  align->addView(second);
  align->setFrame(URect(0, 0, 200, 100), false);
  // The first subview is placed again on a resize: (200 - 30) / 2 = 85 and (100 - 10) / 2 = 45.
  EXPECT_EQ(first->getFrame().getTopLeft(), UPoint(85, 45));
  EXPECT_EQ(second->getFrame(), URect(1, 2, 11, 12)) << "later subviews keep their frames";
  align->dropReference();
}

TEST_F(LayoutTest, MultiPaneSwitchesPanes) {
  UMultiPane* tabs = new UMultiPane(URect(0, 0, 300, 200), UMultiPane::kTabsAbove);
  // Inset 2 on every side, the 20-pixel tab strip above.
  EXPECT_EQ(tabs->getBounds(), URect(2, 22, 298, 198));
  UView* panes[3];
  for (int32 i = 0; i < 3; ++i) {
    panes[i] = new UView(URect(0, 0, 100, 100), "pane");
    // With this attachment a pane follows the size of the multi-pane, which the resize further
    // down relies on.
    panes[i]->setAttachment(0xF00);
    tabs->addView(panes[i]);
  }
  // The first pane added becomes the active one, and only the active pane is a subview. The others
  // are held apart, so countSubviews() is not the number of panes.
  EXPECT_EQ(tabs->getActivePane(), 0);
  EXPECT_EQ(tabs->countSubviews(), 1);
  // Ctrl with Shift steps backwards, and from pane 0 that wraps to the last one.
  EXPECT_TRUE(
      tabs->onKeyDown(UView::makeKey(UKeyCode::kKeyTab, UController::kCtrl | UController::kShift)));
  EXPECT_EQ(tabs->getActivePane(), 2);
  EXPECT_EQ(tabs->getFirstSubview(), panes[2]);
  // Built with an empty range on purpose: connecting it must set both its maximum and its value
  // from the panes.
  UIntValue* selection = new UIntValue(0, 0);
  tabs->setSelectionValue(selection);
  EXPECT_EQ(selection->getMax(), 2);
  EXPECT_EQ(selection->getValue(), 2);
  // The link works both ways, and the pane switches once the change has been delivered.
  selection->setValue(1);
  deliverChanges();
  EXPECT_EQ(tabs->getActivePane(), 1);
  tabs->setFrame(URect(0, 0, 330, 220), false);
  // The frame grew by 30 and 20, and so did a pane that was not showing at the time.
  EXPECT_EQ(panes[0]->getFrame(), URect(0, 0, 130, 120)) << "hidden panes stretch too";
  // The answer is false although the pane leaves the list, as the count below shows. The removed
  // pane then belongs to the test, which drops it.
  EXPECT_FALSE(tabs->removeView(panes[1]));
  EXPECT_EQ(tabs->getActivePane(), 0) << "removing the active pane activates pane 0";
  EXPECT_EQ(tabs->getPaneCount(), 2);
  panes[1]->dropReference();
  selection->dropReference();
  tabs->dropReference();
}

// A pane that records the activations it is told of.
class ActivatedPane : public UView {
public:
  using UView::UView;
  // Notes the index only when the message names this very pane, and hands every message on, so the
  // pane behaves as usual.
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("SetActivePane") && message.getObject("View") == this)
      indexes.push_back(static_cast<int32>(message.getInt("Index")));
    return UView::handleMessage(message);
  }
  std::vector<int32> indexes;
};

// Adds nothing to WindowTest; it only names the suite.
class MultiPaneWindowTest : public WindowTest {};

// In a window the tabs are as wide as the longest title in the bold tab font plus 18, laid
// out from 6 pixels in; a click on a tab activates its pane, which is told its index, and a
// disabled selection value swallows the click.
TEST_F(MultiPaneWindowTest, TabsFitTheBoldTitlesAndClicksActivateTheirPanes) {
  auto* tabs = new UMultiPane(URect(0, 0, 280, 200), UMultiPane::kTabsAbove);
  ActivatedPane* panes[3];
  const char* titles[] = {"A", "BB", "CCC"};
  for (int32 i = 0; i < 3; ++i) {
    panes[i] = new ActivatedPane(URect(0, 0, 100, 100), titles[i]);
    tabs->addView(panes[i]);
  }
  window->addView(tabs);
  // The expected widths are measured with the same bold font the tabs use, since fixed numbers
  // would depend on the fonts of the machine.
  UFont bold = tabs->getScheme()->getFont(UScheme::kTabFont);
  bold.setStyle(static_cast<int16>(bold.getStyle() | UFont::kBold));
  int32 widest = 0;
  for (const char* t : titles) widest = std::max(widest, UFont::getStringWidth(bold, t));
  // With a width of zero the tab figures below would prove nothing.
  ASSERT_GT(widest, 0);
  EXPECT_EQ(tabs->getTabWidth(), widest + 18);
  const int32 th = tabs->getScheme()->getMetric(UScheme::kTabHeight);
  EXPECT_EQ(tabs->getTabRect(2), URect(6 + 2 * (widest + 18), 0, 6 + 3 * (widest + 18), th));
  const URect second = tabs->getTabRect(1);
  EXPECT_TRUE(tabs->onFrameMouseDown(UPoint(second.left + 1, second.top + 1)));
  EXPECT_EQ(tabs->getActivePane(), 1);
  EXPECT_EQ(panes[1]->indexes.back(), 1);
  // A click in the strip that hits no tab is reported as not handled, unlike one on a tab.
  EXPECT_FALSE(tabs->onFrameMouseDown(UPoint(279, th / 2))) << "beside the tabs";
  UIntValue* selection = new UIntValue(0, 2);
  tabs->setSelectionValue(selection);
  selection->setEnabled(false);
  const URect third = tabs->getTabRect(2);
  // The click counts as handled although nothing changes.
  EXPECT_TRUE(tabs->onFrameMouseDown(UPoint(third.left + 1, third.top + 1)));
  EXPECT_EQ(tabs->getActivePane(), 1) << "a disabled selection keeps the pane";
  // The view stays in the window after the test's reference to the value is dropped, so the link
  // is cut first.
  tabs->setSelectionValue(nullptr);
  selection->dropReference();
}

// A slot provider backed by a plain list. Tests change the list directly and then have to tell the
// view through updateSlot or a message, because the provider itself reports nothing.
class Slots : public USlotProvider {
public:
  explicit Slots(std::vector<bool> f) : filled(std::move(f)) {}
  int32 countSlots(int32) override { return static_cast<int32>(filled.size()); }
  // The index is not checked, so it has to be below countSlots().
  bool isSlotEmpty(int32, int32 i) override { return !filled[static_cast<size_t>(i)]; }
  // Each view is named after its slot, which lets slotNames() read back which slots are shown.
  UView* makeSlotView(int32, int32 i) override {
    return new UView(URect(0, 0, 50, 10), std::to_string(i).c_str());
  }
  std::vector<bool> filled;
};

// Joins the titles in subview order. With single-digit slots each character stands for one slot.
std::string slotNames(const UView& v) {
  std::string s;
  for (int32 i = 0; i < v.countSubviews(); ++i) s += v.getSubview(i)->titleString().text();
  return s;
}

TEST_F(LayoutTest, SlotsShowTheFilledSlotsAndOneMore) {
  struct Case {
    const char* name;
    std::vector<bool> filled;
    const char* shown;
  };
  // All slots up to the last filled one are shown, empty ones between them too, and then one more.
  // Slots 0 and 2 thus show 0 to 3. When the last slot is filled there is no further one to add.
  const Case cases[] = {
      {"slots 0 and 2 of 5", {true, false, true, false, false}, "0123"},
      {"all empty", {false, false, false}, "0"},
      {"the last filled", {false, false, true}, "012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slots provider(c.filled);
    USlotsView* slots = new USlotsView(URect(0, 0, 50, 10), 0, &provider);
    EXPECT_EQ(slotNames(*slots), c.shown);
    slots->dropReference();
  }
  // The provider is declared before the view that uses it, and the view is dropped first.
  Slots provider({true, false, true, false, false});
  USlotsView* slots = new USlotsView(URect(0, 0, 50, 10), 0, &provider);
  provider.filled[3] = true;
  EXPECT_TRUE(slots->updateSlot(3));
  EXPECT_EQ(slotNames(*slots), "01234");
  provider.filled[3] = false;
  // Both 3 and 2 are empty now, so slot 0 is the last filled one. A single update for slot 2 must
  // remove all the views behind slot 1.
  provider.filled[2] = false;
  EXPECT_TRUE(slots->updateSlot(2));
  EXPECT_EQ(slotNames(*slots), "01");
  EXPECT_FALSE(slots->updateSlot(9));
  slots->dropReference();
}

} // namespace

namespace {

class AlternateTest : public ViewTest {
protected:
  // The parent takes over the views; they are alike because the tests tell them apart by index
  // only.
  void fill(UView* parent, int32 count) {
    for (int32 i = 0; i < count; ++i) parent->addView(new UView(URect(0, 0, 80, 40), nullptr));
  }
};

TEST_F(AlternateTest, TheValueSelectsTheShownSubview) {
  UIntValue* value = new UIntValue(0, 10);
  // Set before any subview exists, so the selection has to be applied as they are added.
  value->setValue(1);
  UAlternateView* alt = new UAlternateView(URect(10, 10, 200, 200), value, 0);
  fill(alt, 3);
  struct Case {
    const char* name;
    int32 index;
  };
  // The value may go up to 10 while there are three subviews; an index without a subview hides and
  // disables all of them.
  const Case cases[] = {{"index 1", 1}, {"index 5: none", 5}, {"index 0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setValue(c.index);
    deliverChanges();
    for (int32 i = 0; i < 3; ++i) {
      EXPECT_EQ(alt->getSubview(i)->isVisible(), i == c.index) << i;
      EXPECT_EQ(alt->getSubview(i)->isEnabled(), i == c.index) << i;
    }
  }
  // Disabling the value disables the alternate view itself, not just its subviews.
  value->setEnabled(false);
  deliverChanges();
  EXPECT_FALSE(alt->isEnabled());
  EXPECT_FALSE(alt->isTypeOf("UControl"));
  EXPECT_TRUE(alt->isTypeOf("UView"));
  FMessage wheel("Wheel");
  EXPECT_EQ(alt->handleMessage(wheel), 0);
  alt->dropReference();
  // The view's release leaves the test's own reference to the value, which is dropped here.
  value->dropReference();
}

TEST_F(AlternateTest, ResizeToTheShownSubview) {
  struct Case {
    const char* name;
    uint32 flags;
    URect child;
    URect expected;
    URect parentExpected;
  };
  // The new size comes from the child's right and bottom edges. A child at (5, 5, 80, 40) is only
  // 75 wide, yet the view still ends at 10 + 80 = 90. With 0x2 added the parent is cut to the
  // view's far edges, (90, 50); without 0x1 that bit has no effect.
  const Case cases[] = {
      {"to the child", 0x1, URect(0, 0, 80, 40), URect(10, 10, 90, 50), URect(0, 0, 300, 300)},
      {"far edges, not the size", 0x1, URect(5, 5, 80, 40), URect(10, 10, 90, 50),
       URect(0, 0, 300, 300)},
      {"and the ancestors", 0x3, URect(0, 0, 80, 40), URect(10, 10, 90, 50), URect(0, 0, 90, 50)},
      {"ancestors alone do nothing", 0x2, URect(0, 0, 80, 40), URect(10, 10, 200, 200),
       URect(0, 0, 300, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UView* parent = new UView(URect(0, 0, 300, 300), nullptr);
    UIntValue* value = new UIntValue(0, 10);
    UAlternateView* alt = new UAlternateView(URect(10, 10, 200, 200), value, c.flags);
    parent->addView(alt);
    // The value is 0, so this first child is the selected one and adding it triggers the resize.
    alt->addView(new UView(c.child, nullptr));
    EXPECT_EQ(alt->getFrame(), c.expected) << rectText(alt->getFrame());
    EXPECT_EQ(parent->getFrame(), c.parentExpected) << rectText(parent->getFrame());
    parent->dropReference();
    value->dropReference();
  }
}

// A row-column ancestor is laid out again by its layouter: the view below the alternate
// view follows its new height.
TEST_F(AlternateTest, ARowColumnAncestorIsLaidOutAgain) {
  URowColumn* col = new URowColumn(URect(0, 0, 10, 10), 0);
  col->setLayout(4, 4, 0, 2);
  UIntValue* value = new UIntValue(0, 10);
  UAlternateView* alt = new UAlternateView(URect(0, 0, 10, 10), value, 0x3);
  alt->addView(new UView(URect(0, 0, 80, 40), nullptr));
  alt->addView(new UView(URect(0, 0, 80, 10), nullptr));
  col->addView(alt);
  UView* below = item(50, 20);
  col->addView(below);
  // The first subview, 80 x 40, sets the size at the margin of 4, and the next item starts at 44 +
  // 2 = 46.
  EXPECT_EQ(alt->getFrame(), URect(4, 4, 84, 44)) << rectText(alt->getFrame());
  EXPECT_EQ(below->getFrame(), URect(4, 46, 54, 66)) << rectText(below->getFrame());
  value->setValue(1);
  deliverChanges();
  // The second subview is only 10 high, so the view ends at 14 and the item below moves up to 16.
  EXPECT_EQ(alt->getFrame(), URect(4, 4, 84, 14)) << rectText(alt->getFrame());
  EXPECT_EQ(below->getFrame(), URect(4, 16, 54, 36)) << rectText(below->getFrame());
  col->dropReference();
  value->dropReference();
}

// A subview that takes every message.
class TakingView : public UView {
public:
  TakingView() : UView(URect(0, 0, 20, 20), nullptr) {}
  // Counts and accepts everything without asking the base, so a count of 0 proves that a message
  // did not arrive.
  int32 handleMessage(FMessage& message) override {
    ++seen;
    (void)message;
    return 1;
  }
  int32 seen = 0;
};

TEST_F(AlternateTest, MessagesGoToTheShownSubviewButWheelReachesNone) {
  UIntValue* value = new UIntValue(0, 10);
  value->setValue(1);
  UAlternateView* alt = new UAlternateView(URect(0, 0, 100, 100), value, 0);
  auto* first = new TakingView;
  auto* second = new TakingView;
  alt->addView(first);
  alt->addView(second);
  FMessage wheel("Wheel");
  // The shown subview would have answered 1, so the 0 comes from the alternate view itself.
  EXPECT_EQ(alt->handleMessage(wheel), 0);
  EXPECT_EQ(second->seen, 0) << "the shown subview does not see the wheel";
  FMessage other("Other");
  // Here the 1 is the subview's answer passed back.
  EXPECT_EQ(alt->handleMessage(other), 1);
  EXPECT_EQ(second->seen, 1);
  EXPECT_EQ(first->seen, 0);
  alt->dropReference();
  value->dropReference();
}

// Without a value (a description naming a value its controller does not have) nothing is
// selected: subviews keep their visibility and enabled state, messages go to the control.
TEST_F(AlternateTest, WithoutAValueItSelectsNothing) {
  // Both resize flags are set, so the unchanged frame below shows that there is nothing to size to
  // without a selection.
  UAlternateView* alt = new UAlternateView(URect(10, 10, 200, 200), nullptr, 0x3);
  UView* shown = new UView(URect(0, 0, 80, 40), nullptr);
  UView* hidden = new UView(URect(0, 0, 80, 40), nullptr);
  // The two subviews start in opposite states, so a selection applied by mistake would change at
  // least one of them.
  hidden->hide();
  hidden->setEnabled(false);
  EXPECT_TRUE(alt->addView(shown));
  EXPECT_TRUE(alt->addView(hidden));
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->isEnabled());
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(hidden->isEnabled());
  EXPECT_EQ(alt->getFrame(), URect(10, 10, 200, 200));
  FMessage other("Other");
  (void)alt->handleMessage(other);
  // Calls the notification directly, as no value exists that could send it. It must cope with a
  // null sender and leave the subviews alone.
  alt->update(nullptr, UValue::kChanged);
  EXPECT_TRUE(shown->isVisible());
  alt->dropReference();
}

// Neither container is in the class registry: descriptions make them, never names.
TEST_F(AlternateTest, NeitherContainerIsInTheClassRegistry) {
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  // The registry is what finds classes by name; a null result means a name alone cannot lead to
  // this class.
  EXPECT_EQ(registry->find("UAlignView"), nullptr);
  EXPECT_EQ(registry->find("UAlternateView"), nullptr);
  // A local object, so it needs no dropReference().
  UAlignView align(URect(0, 0, 10, 10), 0);
  EXPECT_TRUE(align.isTypeOf("UAlignView"));
  EXPECT_TRUE(align.isTypeOf("UView"));
  EXPECT_TRUE(align.isTypeOf("CmObject"));
  EXPECT_FALSE(align.isTypeOf("UControl"));
  // The class description is there even though the registry does not list it.
  EXPECT_STREQ(align.getClass()->getName(), "UAlignView");
}

} // namespace

namespace {

using ScrollPaintTest = WindowTest;

TEST_F(ScrollPaintTest, ASmallScrollRepaintsOnlyTheUncoveredStrip) {
  UView* content = new UView(URect(0, 0, 300, 1000), nullptr);
  UScrollView* scroll = new UScrollView(URect(0, 0, 300, 200), 0, content, 0);
  window->addView(scroll);
  // Painting everything first empties the update area, so what is pending afterwards comes from
  // the scroll alone.
  window->invalidate();
  window->paint();
  scroll->setVerticalPosition(20);
  deliverChanges();
  EXPECT_EQ(content->getFrame().top, -20);
  // The device moves the pixels: only the uncovered strip repaints.
  EXPECT_EQ(window->getUpdateRect(), URect(0, 180, 300, 200)) << rectText(window->getUpdateRect());
  window->paint();
  // The jump of 680 is larger than the 200 visible rows, so no pixels can be reused. Nothing is
  // left pending because the drawing has already happened.
  scroll->setVerticalPosition(700);
  deliverChanges();
  EXPECT_EQ(window->getUpdateRect(), URect()) << "a jump past the visible area redraws at once";
  UScrollView* opaque = new UScrollView(URect(0, 0, 300, 200), UScrollView::kOpaqueContent,
                                        new UView(URect(0, 0, 300, 1000), nullptr), 0);
  window->addView(opaque);
  window->paint();
  opaque->setVerticalPosition(700);
  deliverChanges();
  EXPECT_EQ(window->getUpdateRect(), URect()) << "opaque content: invalidated and painted at once";
  EXPECT_EQ(opaque->getContentView()->getFrame().top, -700);
}

TEST_F(ScrollPaintTest, TheHeaderFollowsHorizontalScrolling) {
  UView* content = new UView(URect(0, 0, 1000, 300), nullptr);
  UScrollView* scroll = new UScrollView(
      URect(0, 0, 300, 200), UScrollView::kHeader | UScrollView::kHeaderFollows, content, 20);
  window->addView(scroll);
  UView* header = new UView(URect(0, 0, 300, 20), nullptr);
  ASSERT_TRUE(scroll->setHeaderView(header));
  // The 20-pixel header takes the top of the frame, and the client starts below it.
  EXPECT_EQ(scroll->getClientRect(), URect(0, 20, 300, 200));
  scroll->setHorizontalPosition(50);
  deliverChanges();
  // Only the left edge of the header moves. Its right edge stays at 300, so it becomes 350 wide
  // and still covers the whole width.
  EXPECT_EQ(header->getFrame(), URect(-50, 0, 300, 20));
  EXPECT_EQ(content->getFrame().left, -50);
  UScrollView* plain = new UScrollView(URect(0, 0, 100, 100), 0, nullptr, 0);
  UView* refused = new UView(URect(0, 0, 10, 10), nullptr);
  EXPECT_FALSE(plain->setHeaderView(refused)) << "a header needs style 0x8";
  // A refused header remains the caller's, so the test has to release it.
  refused->dropReference();
  plain->dropReference();
}

// The message does what a direct updateSlot() call does, with the slot in "Index". Slot 2 is the
// last of three, so no extra empty one follows it. A message of another name is answered with 0.
TEST_F(LayoutTest, SlotsAnswerTheUpdateMessage) {
  Slots provider({true, false, false});
  USlotsView* slots = new USlotsView(URect(0, 0, 50, 10), 0, &provider);
  EXPECT_EQ(slotNames(*slots), "01");
  provider.filled[2] = true;
  FMessage message("Update Slot");
  message.setInt("Index", 2);
  EXPECT_EQ(slots->handleMessage(message), 1);
  EXPECT_EQ(slotNames(*slots), "012");
  FMessage other("Other");
  EXPECT_EQ(slots->handleMessage(other), 0);
  slots->dropReference();
}

} // namespace

namespace {

TEST_F(ViewTest, LinkedBarsMoveTogether) {
  UView* parent = new UView(URect(0, 0, 200, 300), nullptr);
  UView* p1 = new UView(URect(0, 0, 200, 100), nullptr);
  UView* p2 = new UView(URect(0, 105, 200, 200), nullptr);
  UView* p3 = new UView(URect(0, 205, 200, 300), nullptr);
  for (UView* p : {p1, p2, p3}) parent->addView(p);
  USeparatorView* bar1 = new USeparatorView(p1, p2, USeparatorView::kHorizontalBar, nullptr);
  // This bar alone carries the flag that links it to the bar above.
  USeparatorView* bar2 = new USeparatorView(
      p2, p3, USeparatorView::kHorizontalBar | USeparatorView::kMultiple, nullptr);
  parent->addView(bar1);
  parent->addView(bar2);
  ASSERT_EQ(bar1->getFrame(), URect(0, 100, 200, 105));
  ASSERT_EQ(bar2->getFrame(), URect(0, 200, 200, 205));
  struct Case {
    const char* name;
    int32 step;
    int32 p1Bottom, p2Top, p2Bottom, p3Top;
  };
  // The cases add up: the second starts from the positions of the first, so 190 + 20 = 210. The
  // middle pane is moved and not resized, staying 95 high from 95 to 190 and from 115 to 210.
  const Case cases[] = {
      {"up: the bar above moves first", -10, 90, 95, 190, 195},
      {"down: the bar above follows", 20, 110, 115, 210, 215},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar2->moveBy(c.step, true);
    EXPECT_EQ(p1->getFrame().bottom, c.p1Bottom);
    EXPECT_EQ(p2->getFrame().top, c.p2Top);
    EXPECT_EQ(p2->getFrame().bottom, c.p2Bottom);
    EXPECT_EQ(p3->getFrame().top, c.p3Top);
  }
  // The link works in one direction only: moving the upper bar leaves the lower one, and with it
  // the third pane, in place.
  bar1->moveBy(-5, true);
  EXPECT_EQ(p3->getFrame().top, 215) << "the upper bar has no linked bars of its own";
  parent->dropReference();
}

} // namespace

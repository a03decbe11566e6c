/*
 * Checks that a scroll view keeps its bars, its container and the content's position in step. The
 * fixture builds a 200 by 100 view with 16 wide bars over larger content. Bar values become
 * offsets through valueChanged, while other tests set the container's offset directly or let a
 * focus change move it.
 */
#include "CScrollView.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct ScrollTest : ::testing::Test {
  FrameFixture f{CRect(0, 0, 400, 400)};
  CScrollView* view(int32_t style, CRect content = CRect(0, 0, 400, 1000)) {
    auto* v = new CScrollView(CRect(0, 0, 200, 100), content, f.frame, style, 16);
    f.frame->addView(v);
    return v;
  }
};

TEST_F(ScrollTest, LayoutWithBothBars) {
  CScrollView* v = view(CScrollView::kScrollHorizontal | CScrollView::kScrollVertical);
  // The bars overlap by one pixel where they meet (184 to 185), and the container is inset by one
  // pixel for the frame.
  EXPECT_EQ(v->getHorizontalScrollbar()->getViewSize(), CRect(0, 84, 185, 100));
  EXPECT_EQ(v->getVerticalScrollbar()->getViewSize(), CRect(184, 0, 200, 85));
  EXPECT_EQ(v->getContainer()->getViewSize(), CRect(1, 1, 184, 84));
  EXPECT_TRUE(v->getContainer()->getTransparency());
  // Bars and container are not counted: a caller sees just the views it added.
  EXPECT_EQ(v->getNbViews(), 0);
  v->setStyle(CScrollView::kScrollVertical | CScrollView::kScrollNoFrame);
  EXPECT_FALSE(v->getHorizontalScrollbar()->isVisible());
  EXPECT_EQ(v->getContainer()->getViewSize(), CRect(0, 0, 184, 100));
}

TEST_F(ScrollTest, BarMovesTheContent) {
  CScrollView* v = view(CScrollView::kScrollVertical | CScrollView::kScrollNoFrame);
  auto* content = new CView(CRect(0, 0, 184, 1000));
  v->addView(content);
  EXPECT_EQ(v->getNbViews(), 1);
  v->getVerticalScrollbar()->setValue(0.5f);
  v->valueChanged(v->getVerticalScrollbar());
  // Content 1000 high in a view 100 high leaves 900 to scroll, and half of that is 450.
  EXPECT_EQ(v->getScrollOffset().y, 450);
  EXPECT_EQ(content->getViewSize().top, -450);
  f.platform->invalidRects.clear();
  v->getContainer()->setScrollOffset(CPoint(0, 450.2));
  EXPECT_TRUE(f.platform->invalidRects.empty()); // same rounded offset: nothing
  v->getContainer()->setScrollOffset(CPoint(0, 5000));
  // The container stops at the content height of 1000, which is further than the 900 the bar
  // reaches.
  EXPECT_EQ(v->getScrollOffset().y, 1000);
}

TEST_F(ScrollTest, SmallContentResetsTheOffset) {
  CScrollView* v = view(CScrollView::kScrollVertical, CRect(0, 0, 100, 50));
  EXPECT_EQ(v->getVerticalScrollbar()->getScrollerLength(), 0);
  v->getContainer()->setScrollOffset(CPoint(0, 20));
  // The content fits, so there is no thumb, and the bar's message puts the offset back to 0.
  v->valueChanged(v->getVerticalScrollbar());
  EXPECT_EQ(v->getScrollOffset().y, 0);
}

TEST_F(ScrollTest, FocusedViewIsScrolledIntoSight) {
  CScrollView* v = view(CScrollView::kScrollVertical | CScrollView::kScrollNoFrame);
  auto* field = new CView(CRect(10, 500, 60, 520));
  field->setWantsFocus(true);
  v->addView(field);
  f.frame->setFocusView(field);
  // The field starts at 500, far below the 100 visible pixels, so taking the focus must scroll.
  // The exact offset is left open.
  EXPECT_GT(v->getScrollOffset().y, 0);
  CRect visible = field->getVisibleSize();
  EXPECT_GT(visible.getHeight(), 0);
}

} // namespace
} // namespace qxmtest

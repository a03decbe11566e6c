/*
 * Checks that a tab view shows one page at a time and keeps its buttons, their tags and the
 * selected index in agreement. The fixture owns the tab bitmap, whose size sets that of the
 * buttons, and tabs() adds a new view to the frame. Pages are handed over with addTab; clicks go
 * through the frame, so they depend on where the buttons lie.
 */
#include "CBitmap.h"
#include "TestViews.h"
#include "CTabView.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct TabTest : ::testing::Test {
  FrameFixture f{CRect(0, 0, 600, 600)};
  CBitmap* tabBitmap = new CBitmap(100, 40);
  // This body runs before f is destroyed, so tab views still in the frame outlive the fixture's
  // hold on the bitmap.
  ~TabTest() override { tabBitmap->forget(); }
  CTabView* tabs(CTabView::TabPosition position = CTabView::kTabTop) {
    auto* t = new CTabView(CRect(0, 0, 500, 300), f.frame, tabBitmap, nullptr, position);
    f.frame->addView(t);
    return t;
  }
  CView* page() { return new CView(CRect(0, 0, 10, 10)); }
};

TEST_F(TabTest, FirstTabIsShownAndButtonsAreHalfTheBitmap) {
  CTabView* t = tabs();
  CView* first = page();
  CView* second = page();
  EXPECT_TRUE(t->addTab(first, "One"));
  EXPECT_TRUE(t->addTab(second, "Two"));
  EXPECT_FALSE(t->addTab(nullptr, "x"));
  // Just the selected page is a child; the other waits outside the view tree until its tab is
  // chosen.
  EXPECT_TRUE(t->isChild(first));
  EXPECT_FALSE(t->isChild(second));
  // The 10 by 10 page is stretched to the area left below the 20 high buttons.
  EXPECT_EQ(first->getViewSize(), CRect(0, 20, 500, 300));
  EXPECT_EQ(t->getTabButton(1)->getViewSize(), CRect(100, 0, 200, 20));
  EXPECT_EQ(t->getTabButton(0)->getValue(), 1.f);
  EXPECT_FALSE(t->selectTab(2));
  EXPECT_FALSE(t->selectTab(-1));
  EXPECT_TRUE(t->selectTab(1));
  EXPECT_TRUE(t->isChild(second));
  EXPECT_FALSE(t->isChild(first));
  // clicking the shown tab keeps it shown and on
  CPoint onSecond(150, 10);
  f.frame->onMouseDown(onSecond, kLButton);
  EXPECT_EQ(t->getCurrentSelectedTab(), 1);
  EXPECT_EQ(t->getTabButton(1)->getValue(), 1.f);
}

TEST_F(TabTest, AlignCenter) {
  CTabView* t = tabs();
  for (int i = 0; i < 4; i++) {
    t->addTab(page(), "t");
  }
  t->alignTabs(CTabView::kTabAlignCenter);
  // Four buttons of 100 leave 100 of the 500 free, so 50 goes in front and the last one starts at
  // 50 + 300 = 350.
  EXPECT_EQ(t->getTabButton(0)->getViewSize().left, 50);
  EXPECT_EQ(t->getTabButton(3)->getViewSize().left, 350);
}

// Removing a tab left the later buttons' tags naming positions that no longer exist.
TEST_F(TabTest, TagsFollowRemoval) {
  CTabView* t = tabs();
  CView* pages[3] = {page(), page(), page()};
  for (CView* p : pages) {
    t->addTab(p, "t");
  }
  // Keeps the page alive past its removal, so the count of 1 shows that the tab view let go of its
  // own reference.
  pages[1]->remember();
  EXPECT_TRUE(t->removeTab(pages[1]));
  EXPECT_EQ(pages[1]->getNbReference(), 1);
  pages[1]->forget();
  EXPECT_EQ(t->getNumberOfTabs(), 2);
  EXPECT_EQ(t->getTabButton(1)->getTag(), CTabView::kTabButtonTagStart + 1);
  CPoint onThird(250, 10); // the third button keeps its place
  // The click at 250 must select index 1, the new position of the old third tab; its tag had to be
  // renumbered for that.
  f.frame->onMouseDown(onThird, kLButton);
  EXPECT_EQ(t->getCurrentSelectedTab(), 1);
  EXPECT_TRUE(t->isChild(pages[2]));
  EXPECT_FALSE(t->removeTab(pages[1]));
  EXPECT_TRUE(t->removeAllTabs());
  EXPECT_EQ(t->getCurrentSelectedTab(), -1);
}

TEST_F(TabTest, BackgroundOnlyBelowTopTabs) {
  struct Case {
    const char* name;
    CTabView::TabPosition position;
    bool drawn;
  } cases[] = {{"top", CTabView::kTabTop, true},
               {"left", CTabView::kTabLeft, false},
               {"bottom", CTabView::kTabBottom, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTabView* t = tabs(c.position);
    t->setTransparency(false);
    t->addTab(page(), "t");
    auto* context = new RecordingDrawContext(CRect(0, 0, 600, 600));
    t->drawBackgroundRect(context, CRect(0, 0, 500, 300));
    const auto rects = context->callsOf("drawRect");
    ASSERT_EQ(rects.size(), 1u);
    CRect clip(rects[0].clip);
    // The rectangle is issued in each case; for left and bottom tabs an empty clip keeps it from
    // showing.
    EXPECT_EQ(!clip.isEmpty(), c.drawn);
    if (c.drawn) {
      EXPECT_EQ(clip.top, 20);
    }
    context->forget();
    f.frame->removeView(t);
  }
}

} // namespace
} // namespace qxmtest

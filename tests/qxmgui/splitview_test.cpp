/*
 * Checks how a split view places panes and separators, shares out a change of size, and obeys a
 * controller's limits and stored sizes. Panes and separators are children of one list, so with
 * three panes the panes are 0, 2 and 4 and the separators 1 and 3. The controller reaches the view
 * through an attribute, and has to be set before the view joins the frame and stay alive until it
 * leaves.
 */
#include "CSplitView.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

struct Limits : IController, ISplitViewController {
  // Pane 0 must stay within 30 to 120. The -1 pair given for the others does not stop them from
  // taking up the change.
  bool getViewSizeLimits(int32_t index, CCoord& mn, CCoord& mx, CSplitView*) override {
    mn = index == 0 ? 30 : -1;
    mx = index == 0 ? 120 : -1;
    return true;
  }
  ISplitViewSeparatorDrawer* getSeparatorDrawer(CSplitView*) override { return nullptr; }
  bool saveViewSize(int32_t index, const CCoord& s, CSplitView*) override {
    saved[index] = s;
    return true;
  }
  bool loadViewSize(int32_t index, CCoord& s, CSplitView*) override {
    // Looked up with count because operator[] would insert a 0 and pass it off as a stored size.
    if (saved.count(index) == 0) {
      return false;
    }
    s = saved[index];
    return true;
  }
  std::map<int32_t, CCoord> saved;
};

// Three panes of 100 and two separators of 10 fill the 320 exactly. The caller owns the result and
// must release it or give it to a frame.
CSplitView* threePanes(CSplitView::ResizeMethod method) {
  auto* split = new CSplitView(CRect(0, 0, 320, 100), CSplitView::kSplitHorizontal, 10);
  split->setResizeMethod(method);
  for (int i = 0; i < 3; i++) {
    split->addView(new CView(CRect(0, 0, 100, 50)));
  }
  return split;
}

TEST(SplitView, PanesAndSeparators) {
  auto* split = new CSplitView(CRect(0, 0, 320, 100), CSplitView::kSplitHorizontal, 10);
  split->addView(new CView(CRect(0, 0, 100, 50)));
  EXPECT_EQ(split->getNbViews(), 1);
  split->addView(new CView(CRect(0, 0, 100, 50)));
  ASSERT_EQ(split->getNbViews(), 3);
  EXPECT_EQ(split->getView(1)->getViewSize(), CRect(100, 0, 110, 100));
  EXPECT_EQ(split->getView(2)->getViewSize(), CRect(110, 0, 210, 100));
  auto* extra = new CView(CRect(0, 0, 1, 1));
  // The cast selects the overload that takes a view to insert before. The refused pane stays with
  // the caller, hence the forget.
  EXPECT_FALSE(split->addView(extra, static_cast<CView*>(nullptr)));
  extra->forget();
  split->forget();
}

TEST(SplitView, ResizeEqualSharesTheChange) {
  CSplitView* split = threePanes(CSplitView::kResizeEqual);
  split->setViewSize(CRect(0, 0, 350, 100));
  // The extra 30 is split into 10 for each of the three panes.
  EXPECT_EQ(split->getView(0)->getViewSize(), CRect(0, 0, 110, 100));
  EXPECT_EQ(split->getView(3)->getViewSize(), CRect(230, 0, 240, 100)); // second separator moved 20
  EXPECT_EQ(split->getView(4)->getViewSize(), CRect(240, 0, 350, 100));
  split->forget();
}

TEST(SplitView, SeparatorDragHonoursLimits) {
  Limits limits; // outlives the frame, which removes the split view at the end
  FrameFixture f(CRect(0, 0, 400, 200));
  IController* controller = &limits;
  CSplitView* split = threePanes(CSplitView::kResizeLast);
  // The attribute stores the bytes of the pointer, so it must already be an IController*: Limits
  // has two bases, whose addresses can differ.
  split->setAttribute(kCViewControllerAttribute, sizeof(controller), &controller);
  f.frame->addView(split);
  CView* separator = split->getView(1);
  // Too large a pane refuses the whole move, whereas too small a one is stopped at the limit.
  EXPECT_FALSE(
      split->requestNewSeparatorSize(separator, CRect(150, 0, 160, 100))); // pane 0 over 120
  EXPECT_EQ(separator->getViewSize(), CRect(100, 0, 110, 100));
  EXPECT_TRUE(
      split->requestNewSeparatorSize(separator, CRect(0, 0, 10, 100))); // stops at the minimum 30
  EXPECT_EQ(separator->getViewSize(), CRect(30, 0, 40, 100));
  CPoint press(35, 50), drag(55, 50);
  EXPECT_EQ(separator->onMouseDown(press, kLButton | kRButton), kMouseNotHandled);
  separator->onMouseDown(press, kLButton);
  separator->onMouseMoved(drag, kLButton);
  separator->onMouseUp(drag, kLButton);
  // The drag runs from 35 to 55, so the separator moves by 20, from 30 to 50.
  EXPECT_EQ(separator->getViewSize(), CRect(50, 0, 60, 100));
  split->remember();
  f.frame->removeView(split);
  EXPECT_EQ(limits.saved[0], 50);
  // Leaving the frame stored 50. The width is changed to 90 here so that reading 50 later proves
  // it was loaded.
  split->getView(0)->setViewSize(CRect(0, 0, 90, 100));
  f.frame->addView(split);
  EXPECT_EQ(split->getView(0)->getWidth(), 50);
}

TEST(SplitView, RemovingTheFirstPaneKeepsTheFollowingSeparator) {
  CSplitView* split = threePanes(CSplitView::kResizeLast);
  CView* first = split->getView(0);
  split->removeView(first, true);
  // One separator stays in front, so five children become four and not three.
  EXPECT_EQ(split->getNbViews(), 4);
  EXPECT_EQ(split->getView(0)->getViewSize(), CRect(100, 0, 110, 100));
  split->forget();
}

} // namespace
} // namespace qxmtest

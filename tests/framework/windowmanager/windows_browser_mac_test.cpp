// The window browser's "Minimize" in mode "Cascaded" under real clicks (Mac stand-in): the
// selected window goes with its owned windows, the others stay, the follow flag is restored.
#include "ScreenshotSupport.h"
#include "WindowsBrowserTestSupport.h"

namespace {
using namespace browsertest;

TEST_F(BrowserTest, MinimizeInModeCascadedTakesTheOwnedWindowsAlong) {
  UDocWindow* a = document("Alpha", URect(60, 60, 260, 200));
  UDocWindow* owned = document("Alpha Tools", URect(80, 220, 240, 320));
  UDocWindow* other = document("Other", URect(300, 60, 500, 200));
  a->addChildWindow(owned);
  GWindowsBrowserWindow* b = browser();
  GWindowsBrowserView* view = b->getContent();
  ASSERT_TRUE(selectWindow(view, a));
  view->getModeValue()->setValue(GWindowsBrowserView::kCascaded);
  const bool follow = UWindow::setFollowMinimize(false);
  UControl* minimize = buttonWithTag(view, GWindowsBrowserView::kMinimize);
  ASSERT_NE(minimize, nullptr);
  clickView(minimize);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return a->isMinimized() && owned->isMinimized(); }));
  EXPECT_FALSE(other->isMinimized());
  // The follow flag has its old value again.
  EXPECT_FALSE(UWindow::setFollowMinimize(follow));
  b->close();
}

} // namespace

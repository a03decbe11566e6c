// The window browser on the test display: its placement kept in the defaults, the tree of
// the open windows (owned windows below their owners) rebuilt when the desktop changes, and
// its buttons clicked for real: "Close Windows" in mode "All", "Minimize" in mode "Cascaded",
// and the dialog's "OK" without a selection.
#include "FDefaultPool.h"
#include "FMessage.h"
#include "GTree.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "GWindowsBrowser.h"
#include "IViewServices.h"
#include "UControl.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UStringValue.h"
#include "UTimer.h"
#include "WindowManagerTestSupport.h"
#include "WindowTestSupport.h"
#include <string>
#include <vector>

namespace {
UControl* buttonWithTag(UView* root, int32 tag) {
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (auto* control = static_cast<UControl*>(CmObjectCast("UTextButton", v)))
      if (control->getValue() && control->getValue()->getTag() == tag) return control;
    if (UControl* found = buttonWithTag(v, tag)) return found;
  }
  return nullptr;
}

void clickView(UView* view) {
  UPoint p(view->getWidth() / 2, view->getHeight() / 2);
  view->localToScreen(p);
  windowtest::click(p.h, p.v);
}

bool shown(UWindow* w) {
  return w && UDesktop::get().findPlaneOf(w) >= 0 && w->isVisible() &&
         (w->getStateFlags() & UWindow::kPainted);
}

// The windows the browser's tree holds, depth first, as "title" or "  title" (owned).
std::string treeText(GWindowsBrowserView* view) {
  std::string out;
  GTree* tree = view->getInformer()->getTree();
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    auto* w = static_cast<UWindow*>(CmObjectCast("UWindow", e->getDataObject()));
    if (!w || w == &UDesktop::get()) continue;
    if (!out.empty()) out += ',';
    if (w->getOwner() && w->getOwner() != &UDesktop::get()) out += '>';
    out += w->titleString().text();
  }
  return out;
}

// Selects the window's row in the browser's tree.
bool selectWindow(GWindowsBrowserView* view, UWindow* window) {
  GTreeViewer* viewer = view->getTreeView()->getViewer();
  GTree* tree = view->getInformer()->getTree();
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e->getDataObject() != window) continue;
    const int32 row = viewer->rowOfEntry(e);
    return row >= 0 && viewer->setRowSelected(row, true);
  }
  return false;
}

int32 countSelected(GWindowsBrowserView* view) {
  CmLinkedList selected;
  view->collectSelected(selected);
  return selected.count();
}

class BrowserTest : public wmtest::WindowManagerTest {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    WindowManagerTest::SetUp();
    FDefaultPool::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    group = FDefaultPool::get().findDefaults("GWindowsBrowser", 0, true);
    ASSERT_NE(group, nullptr);
    group->setInt("XPos", -1);
    group->setInt("YPos", -1);
    group->setInt("Width", 350);
    group->setInt("Height", 350);
  }
  void TearDown() override {
    WindowManagerTest::TearDown();
    UController::get().exitPlatform();
    FDefaultPool::get().reset();
  }
  UDocWindow* document(const char* title, const URect& frame) {
    auto* w = new UDocWindow(frame, UWindow::kResizable | UWindow::kMayMinimize | UWindow::kCaption,
                             title);
    w->setStateName(title);
    w->show(); // its reference goes when it closes
    return w;
  }
  GWindowsBrowserWindow* browser() {
    auto* b = new GWindowsBrowserWindow(true);
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return shown(b); }));
    return b;
  }
  FDefaults* group = nullptr;
};

TEST_F(BrowserTest, TheFirstOpeningIsCentredAndTheNextRestoresThePlacement) {
  GWindowsBrowserWindow* b = browser();
  EXPECT_STREQ(b->titleString().text(), "Windows");
  EXPECT_EQ(b->getSize(), UPoint(350, 350));
  b->syncFrameFromNative();
  URect screen;
  UDesktop::getMainScreenRect(screen);
  const UPoint at = b->getPosition();
  EXPECT_LE(std::abs(at.h + 175 - (screen.left + screen.right) / 2), 40);
  windowtest::screenshot(b, "windows_browser");
  ASSERT_TRUE(b->moveTo(UPoint(100, 80)));
  ASSERT_TRUE(b->setSize(UPoint(400, 300)));
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return b->getSize() == UPoint(400, 300); }));
  b->close();
  ASSERT_TRUE(windowtest::runLoopUntil([] {
    return UDesktop::get().findWindowIf(
               [](UWindow* w) { return w->isTypeOf("GWindowsBrowserWindow"); }) == nullptr;
  }));
  EXPECT_EQ(group->getInt("Width"), 400);
  EXPECT_EQ(group->getInt("Height"), 300);
  EXPECT_EQ(group->getInt("XPos"), 100);
  EXPECT_EQ(group->getInt("YPos"), 80);
  GWindowsBrowserWindow* again = browser();
  again->syncFrameFromNative();
  EXPECT_EQ(again->getSize(), UPoint(400, 300));
  EXPECT_EQ(again->getPosition(), UPoint(100, 80));
  again->close();
}

TEST_F(BrowserTest, TheTreeShowsOwnedWindowsBelowTheirOwnersAndFollowsTheDesktop) {
  UDocWindow* a = document("Alpha", URect(60, 60, 260, 200));
  UDocWindow* owned = document("Alpha Tools", URect(80, 220, 240, 320));
  a->addChildWindow(owned);
  GWindowsBrowserWindow* b = browser();
  GWindowsBrowserView* view = b->getContent();
  ASSERT_NE(view, nullptr);
  const std::string before = treeText(view);
  EXPECT_NE(before.find("Alpha,>Alpha Tools"), std::string::npos) << before;
  EXPECT_NE(before.find("Windows"), std::string::npos) << before;
  ASSERT_TRUE(selectWindow(view, a));
  EXPECT_EQ(countSelected(view), 1);
  windowtest::screenshot(b, "windows_browser_tree");
  // A window opened meanwhile: the tree is made again and the selection is gone.
  document("Beta", URect(300, 60, 500, 200));
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return treeText(view).find("Beta") != std::string::npos; }));
  EXPECT_EQ(countSelected(view), 0);
  b->close();
}

TEST_F(BrowserTest, CloseWindowsInModeAllClosesEveryTopLevelWindow) {
  document("One", URect(60, 60, 260, 200));
  document("Two", URect(300, 60, 500, 200));
  GWindowsBrowserWindow* b = browser();
  GWindowsBrowserView* view = b->getContent();
  view->getModeValue()->setValue(GWindowsBrowserView::kAll);
  UControl* close = buttonWithTag(view, GWindowsBrowserView::kClose);
  ASSERT_NE(close, nullptr);
  clickView(close);
  EXPECT_TRUE(
      windowtest::runLoopUntil([] { return UDesktop::get().getPlane4()->countWindows() == 0; }));
}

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

// Clicks the dialog's "OK" once the modal loop shows it (closes it after a while should the
// click not arrive: a guard only).
class OkClicker : public CmObject {
public:
  int32 handleMessage(FMessage&) override {
    auto* dialog = static_cast<GWindowsBrowserDialog*>(UDesktop::get().findWindowIf(
        [](UWindow* w) { return w->isTypeOf("GWindowsBrowserDialog"); }));
    if (!dialog) return 1;
    if (++ticks > 200) {
      (void)dialog->close();
      return 1;
    }
    if (clicked || !shown(dialog)) return 1;
    windowtest::screenshot(dialog, "windows_browser_dialog");
    if (UControl* ok = buttonWithTag(dialog, GWindowsBrowserView::kOk)) {
      clickView(ok);
      clicked = true;
    }
    return 1;
  }
  bool clicked = false;
  int32 ticks = 0;
};

TEST_F(BrowserTest, TheDialogsOkWithoutASelectionOnlyCloses) {
  UDocWindow* one = document("One", URect(60, 60, 260, 200));
  OkClicker clicker;
  UTimer* timer = UController::get().addTimer(&clicker, 0, 50);
  auto* dialog = new GWindowsBrowserDialog(true);
  EXPECT_TRUE(dialog->runModal());
  dialog->dropReference();
  UController::get().removeTimer(timer);
  EXPECT_TRUE(clicker.clicked);
  EXPECT_LE(clicker.ticks, 200) << "the click did not close the dialog";
  EXPECT_TRUE(UDesktop::get().containsWindow(one));
  EXPECT_FALSE(one->isMinimized());
}
} // namespace

// The window browser tests' fixture and helpers: document windows, the browser window,
// the tree's text and selection, and real clicks on the browser's buttons.
#pragma once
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
#include "UTextDisplay.h"

namespace browsertest {
// Depth first: a child is tested before its own subviews, and the first match wins. A control that
// is no "UTextButton" is passed over, but its subviews are still searched. Null when no button's
// value has the tag.
inline UControl* buttonWithTag(UView* root, int32 tag) {
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (auto* control = static_cast<UControl*>(CmObjectCast("UTextButton", v)))
      if (control->getValue() && control->getValue()->getTag() == tag) return control;
    if (UControl* found = buttonWithTag(v, tag)) return found;
  }
  return nullptr;
}

// Looks at the direct subviews only, unlike buttonWithTag: a toggle nested deeper gives null.
inline UTextDisplay* modeToggle(UView* root) {
  for (int32 i = 0; i < root->countSubviews(); ++i)
    if (auto* toggle =
            static_cast<UTextDisplay*>(CmObjectCast("UOptionToggle", root->getSubview(i))))
      return toggle;
  return nullptr;
}

// The click takes screen coordinates, so the view's middle is converted first; a view of 100 by 22
// is clicked at its local point (50, 11).
inline void clickView(UView* view) {
  UPoint p(view->getWidth() / 2, view->getHeight() / 2);
  view->localToScreen(p);
  windowtest::click(p.h, p.v);
}

// The desktop is asked before the window's own state is read: a window that has closed is on no
// plane, so the check ends there.
inline bool shown(UWindow* w) {
  return w && UDesktop::get().findPlaneOf(w) >= 0 && w->isVisible() &&
         (w->getStateFlags() & UWindow::kPainted);
}

// The windows the browser's tree holds, depth first, as "title" or "  title" (owned).
inline std::string treeText(GWindowsBrowserView* view) {
  std::string out;
  GTree* tree = view->getInformer()->getTree();
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    auto* w = static_cast<UWindow*>(CmObjectCast("UWindow", e->getDataObject()));
    // The desktop can come up as an entry too; it and entries that hold no window are left out.
    if (!w || w == &UDesktop::get()) continue;
    if (!out.empty()) out += ',';
    // Being owned by the desktop counts as not owned. A window A followed by its owned window B
    // gives "A,>B".
    if (w->getOwner() && w->getOwner() != &UDesktop::get()) out += '>';
    out += w->titleString().text();
  }
  return out;
}

// Selects the window's row in the browser's tree.
inline bool selectWindow(GWindowsBrowserView* view, UWindow* window) {
  GTreeViewer* viewer = view->getTreeView()->getViewer();
  GTree* tree = view->getInformer()->getTree();
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e->getDataObject() != window) continue;
    // An entry without a row gives a negative number, which is reported as false and never passed
    // to the viewer.
    const int32 row = viewer->rowOfEntry(e);
    return row >= 0 && viewer->setRowSelected(row, true);
  }
  return false;
}

inline int32 countSelected(GWindowsBrowserView* view) {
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
    // Comes after the base SetUp, which resets the controller.
    ASSERT_TRUE(UController::get().initPlatform());
    group = FDefaultPool::get().findDefaults("GWindowsBrowser", 0, true);
    ASSERT_NE(group, nullptr);
    group->setInt("XPos", -1);
    group->setInt("YPos", -1);
    group->setInt("Width", 350);
    group->setInt("Height", 350);
  }
  // The base closes the test's windows while the platform still runs; the pool is emptied last, so
  // nothing stored during the closing reaches the next test.
  void TearDown() override {
    WindowManagerTest::TearDown();
    UController::get().exitPlatform();
    FDefaultPool::get().reset();
  }
  UDocWindow* document(const char* title, const URect& frame) {
    auto* w = new UDocWindow(frame, UWindow::kResizable | UWindow::kMayMinimize | UWindow::kCaption,
                             title);
    // The title doubles as the state name, so find() and planeOrder() know the window by it.
    w->setStateName(title);
    w->show(); // its reference goes when it closes
    return w;
  }
  // Returns once the window is on a plane, visible and painted, so its buttons can be clicked. A
  // failed wait is only recorded and the window is returned all the same.
  GWindowsBrowserWindow* browser() {
    auto* b = new GWindowsBrowserWindow(true);
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return shown(b); }));
    return b;
  }
  // Looked up anew in each SetUp after the pool's reset; a test can change the stored frame here
  // before it calls browser().
  FDefaults* group = nullptr;
};

} // namespace browsertest

// The desktop's planes (without native windows): plane by class, front and back windows,
// search order, bounded closing, panels, the window disabler and the one-monitor answers.
#include "UDesktop.h"
#include "UWindowDisabler.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
// A panel (plane 2 by its class name).
class UPanel : public UWindow {
public:
  using UWindow::UWindow;
  // addWindow without a plane goes by this answer: the name "UPanel" is what brings the window to
  // plane 2 instead of plane 4.
  bool isTypeOf(const char* name) const override {
    return CmSameClassName(name, "UPanel") || UWindow::isTypeOf(name);
  }
};

// A window that stays on its plane when closed.
class StubbornWindow : public UWindow {
public:
  using UWindow::UWindow;
  // Refuses and counts. As the window stays where it is, a loop that closes the windows of a class
  // finds it again each time.
  bool close() override {
    ++closes;
    return false;
  }
  int32 closes = 0;
};

class DesktopTest : public ViewTest {
protected:
  void TearDown() override {
    for (UWindow* w : made) {
      // Removed before its reference is dropped, so that the shared desktop keeps no pointer to a
      // deleted window.
      UDesktop::get().removeWindow(w);
      w->dropReference();
    }
    ViewTest::TearDown();
  }
  // W needs a constructor from a rectangle and a title. A window that needs more, such as a style,
  // is built by hand and must be put into the list too, or TearDown will not remove it.
  template <class W = UWindow>
  W* make(const char* title, int32 plane = -1) {
    auto* w = new W(URect(0, 0, 100, 100), title);
    made.push_back(w);
    UDesktop::get().addWindow(w, plane);
    return w;
  }
  std::vector<UWindow*> made;
};

TEST_F(DesktopTest, TheSecondWindowOfAPlaneIsItsFrontAndSendingItBackTurnsThatAround) {
  UDesktop& d = UDesktop::get();
  UWindow* a = make("a");
  UWindow* b = make("b");
  EXPECT_EQ(d.getFrontDocumentWindow(), b);
  d.getPlane4()->sendToBack(b);
  EXPECT_EQ(d.getFrontDocumentWindow(), a);
  d.bringToFront(b);
  EXPECT_EQ(d.getFrontDocumentWindow(), b);
  // Changing the order neither loses a window nor enters one twice.
  EXPECT_EQ(d.countWindows(), 2);
}

TEST_F(DesktopTest, WindowsGoToThePlaneOfTheirClassAndSearchesRunPlaneByPlane) {
  UDesktop& d = UDesktop::get();
  UWindow* doc = make("doc");
  UWindow* panel = make<UPanel>("panel");
  // A plain UWindow like the first one; the plane given here wins over the plane of its class.
  UWindow* modal = make("modal", UDesktop::kModalPlane);
  EXPECT_EQ(d.findPlaneOf(doc), 4);
  EXPECT_EQ(d.findPlaneOf(panel), 2);
  EXPECT_EQ(d.getFrontWindowOfPlane1(), modal);
  EXPECT_EQ(d.getFrontWindowOfPlane2(), panel);
  EXPECT_EQ(d.getBackWindowOfPlane2(), panel);
  // The windows were made as doc, panel, modal but come out the other way round: the plane
  // decides, not the time of adding.
  const std::vector<UWindow*> order = d.getWindows();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], modal);
  EXPECT_EQ(order[1], panel);
  EXPECT_EQ(order[2], doc);
  EXPECT_EQ(d.findWindowByTitle("panel"), panel);
  EXPECT_EQ(d.findWindowByTitle("none"), nullptr);
  std::vector<UWindow*> panels;
  d.collectWindows("UPanel", panels);
  EXPECT_EQ(panels, std::vector<UWindow*>{panel});
  // The plane takes windows only.
  UView plain(URect(0, 0, 1, 1), "view");
  EXPECT_FALSE(d.getPlane4()->addView(&plain));
}

TEST_F(DesktopTest, ClosingWindowsOfAClassStopsAfterAThousandCloses) {
  auto* w = make<StubbornWindow>("stubborn");
  // The answer is true because a window of the class was found, even though it never closed. The
  // limit of 1000 closes is what ends the loop; a class without windows answers false.
  EXPECT_TRUE(UDesktop::get().closeWindowsOfClass("UWindow"));
  EXPECT_EQ(w->closes, 1000);
  EXPECT_FALSE(UDesktop::get().closeWindowsOfClass("UNoSuchWindow"));
}

TEST_F(DesktopTest, TheDisablerHidesThePanelsAndCountsUntilEnabled) {
  UWindow* doc = make("doc");
  UWindow* panel = make<UPanel>("panel");
  // Needs the style that exempts a panel from hiding, so it cannot come from make().
  auto* keep = new UPanel(URect(0, 0, 50, 50), "kept", UDesktop::kPanelKeepVisible);
  made.push_back(keep);
  UDesktop::get().addWindow(keep);
  // Windows without a native window are shown onto their device.
  TestCanvas canvas(200, 200, "desktop");
  for (UWindow* w : {doc, panel, static_cast<UWindow*>(keep)}) {
    w->setDrawDevice(&canvas.device());
    w->show();
  }
  // Taken before the disabler exists, as the base for checking that it adds one reference and
  // gives it back.
  const int32 refs = doc->getRefCount();
  {
    UWindowDisabler disabler;
    // With no window given it takes the front document window, here doc, and holds a reference to
    // it while active.
    disabler.disable(nullptr);
    EXPECT_EQ(disabler.getWindow(), doc);
    EXPECT_EQ(doc->getRefCount(), refs + 1);
    EXPECT_EQ(UWindowDisabler::getActiveCount(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(keep->isVisible());
    // A second disable while active changes nothing.
    disabler.disable(nullptr);
    EXPECT_EQ(UWindowDisabler::getActiveCount(), 1);
  }
  // The destructor undid it.
  EXPECT_EQ(UWindowDisabler::getActiveCount(), 0);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(doc->getRefCount(), refs);
  // The canvas is a local and ends before TearDown, while the windows live on; without this they
  // would keep a pointer to a dead device.
  for (UWindow* w : made) w->setDrawDevice(nullptr);
}

TEST_F(DesktopTest, OneMonitorAnswersIndexZeroAndTheScreen) {
  UDesktop& d = UDesktop::get();
  if (d.updateMonitorCount() != 1) GTEST_SKIP() << "more than one monitor";
  EXPECT_EQ(d.getPrimaryMonitorIndex(), 0);
  // A point far off the screen still gets an index, while moveRectOntoMonitor below refuses a
  // point outside.
  EXPECT_EQ(d.getMonitorIndexAt(UPoint(-5000, -5000)), 0);
  URect whole, desk;
  ASSERT_TRUE(d.getMonitorRect(0, whole, false));
  UDesktop::getDesktopRect(desk);
  EXPECT_EQ(whole.left, 0);
  EXPECT_EQ(whole.top, 0);
  EXPECT_EQ(whole.getWidth(), desk.getWidth());
  URect r(-100, -100, 50, 50);
  // The first point selects the monitor and 5 is the distance kept from its edges: the corner at
  // (-100, -100) moves to (5, 5).
  EXPECT_TRUE(d.moveRectOntoMonitor(UPoint(10, 10), r, 5));
  EXPECT_EQ(r.getTopLeft(), UPoint(5, 5));
  EXPECT_FALSE(d.moveRectOntoMonitor(UPoint(-1, -1), r, 5));
}
} // namespace

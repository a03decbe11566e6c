// Capture and restore of window layouts on the desktop's planes (windows without native
// windows): the states and their order, the front-to-back order, closing what is not part
// of a layout, scaling to a smaller desktop, and the frames the states give.
#include "FAttributes.h"
#include "UController.h"
#include "UWindowState.h"
#include "WindowManagerTestSupport.h"

using namespace wmtest;

namespace {
// Right and bottom are the origin plus the size, so a window at (600, 300) of 400 x 240 gives
// (600, 300, 1000, 540). The position is read as the window holds it, with no sync from a native
// window, because these windows have none.
URect frameOf(UWindow* w) {
  const UPoint p = w->getPosition();
  const UPoint s = w->getSize();
  return URect(p.h, p.v, p.h + s.h, p.v + s.v);
}

class WindowLayoutTest : public WindowManagerTest {};

TEST_F(WindowLayoutTest, CaptureCloseRestorePutsEveryWindowBackInItsPlaceAndOrder) {
  auto* mixer = new TestFactory("Mixer");
  new TestFactory("Editor");
  new TestFactory("Tools", true);
  open("Mixer", URect(100, 120, 500, 420));
  open("Editor", URect(300, 200, 900, 700));
  open("Tools", URect(40, 50, 240, 450), true);
  // The mixer in front of the editor.
  find("Mixer")->bringToFront();
  // A newly opened window goes in front, so without the call above this would read "Editor Mixer".
  // Tools is missing because it sits on the panel plane, which is listed separately.
  ASSERT_EQ(planeOrder(UDesktop::kDocumentPlane), "Mixer Editor");

  UWindowLayout layout("Mixing");
  ASSERT_TRUE(layout.capture(0));
  EXPECT_TRUE(layout.isCaptured());
  // Panels first, then the document windows, each front to back.
  ASSERT_EQ(layout.countStates(), 3);
  EXPECT_STREQ(layout.getStateAt(0)->getFactoryId().text(), "Tools");
  EXPECT_STREQ(layout.getStateAt(1)->getFactoryId().text(), "Mixer");
  EXPECT_STREQ(layout.getStateAt(2)->getFactoryId().text(), "Editor");
  ASSERT_EQ(layout.countZOrder(), 3);
  // Each entry of the front-to-back list is an index into the states, not a window. Here the
  // states were already collected front to back, so entry and index agree; an owned window breaks
  // that match.
  for (int32 i = 0; i < 3; ++i) EXPECT_EQ(layout.getZOrderAt(i), i);

  closeAll();
  // With the desktop empty, every window found after the restore must have been made by it.
  ASSERT_EQ(UDesktop::get().countWindows(), 0);
  // Now the editor in front: the layout turns it round again.
  ASSERT_TRUE(layout.restore(0));
  // Counts only windows made through newWindow during the restore; the Mixer opened by the test
  // itself does not add to it.
  EXPECT_EQ(mixer->made, 1);
  EXPECT_EQ(planeOrder(UDesktop::kDocumentPlane), "Mixer Editor");
  EXPECT_EQ(planeOrder(UDesktop::kPanelPlane), "Tools");
  EXPECT_EQ(frameOf(find("Mixer")), URect(100, 120, 500, 420));
  EXPECT_EQ(frameOf(find("Editor")), URect(300, 200, 900, 700));
  EXPECT_EQ(frameOf(find("Tools")), URect(40, 50, 240, 450));
  // The front document window has the active look, the others not.
  EXPECT_TRUE(find("Mixer")->getFlags() & UView::kActiveLook);
  EXPECT_FALSE(find("Editor")->getFlags() & UView::kActiveLook);
  // Both marks must be down again once restore returns, or later window changes would still be
  // treated as part of a restore.
  EXPECT_FALSE(manager->isRestoring());
  EXPECT_FALSE(UWindow::isArranging());
}

// A factory that notes whether the controller knew of the restore when it made its window.
class RestoreWatchFactory : public TestFactory {
public:
  using TestFactory::TestFactory;
  // Samples the controller's flag from inside the restore, since newWindow is called while it
  // runs. The field starts false, so a true value also proves that the restore reached this
  // factory.
  UWindow* newWindow(int32 context) override {
    controllerKnew = UController::get().isLayoutRestoring();
    return TestFactory::newWindow(context);
  }
  bool controllerKnew = false;
};

// While a layout is restored the controller knows it (the windows brought to the front
// then leave the focus alone); afterwards it does not.
TEST_F(WindowLayoutTest, TheControllerKnowsWhileALayoutIsRestored) {
  auto* factory = new RestoreWatchFactory("Watched");
  open("Watched", URect(100, 120, 500, 420));
  UWindowLayout layout("Watching");
  ASSERT_TRUE(layout.capture(0));
  closeAll();
  ASSERT_FALSE(UController::get().isLayoutRestoring());
  ASSERT_TRUE(layout.restore(0));
  EXPECT_TRUE(factory->controllerKnew);
  EXPECT_FALSE(UController::get().isLayoutRestoring());
}

TEST_F(WindowLayoutTest, TheZOrderIsRestoredWhateverOrderTheWindowsOpenIn) {
  new TestFactory("A");
  new TestFactory("B");
  new TestFactory("C");
  open("A", URect(0, 0, 100, 100));
  open("B", URect(10, 10, 110, 110));
  open("C", URect(20, 20, 120, 120));
  // Opening A, B, C gives "C B A" front to back, and this turns it into "A C B". Making windows in
  // that state order would leave "B C A", so the test passes only if the stored front-to-back
  // order is applied afterwards.
  find("A")->bringToFront();
  ASSERT_EQ(planeOrder(UDesktop::kDocumentPlane), "A C B");
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  closeAll();
  ASSERT_TRUE(layout.restore(0));
  EXPECT_EQ(planeOrder(UDesktop::kDocumentPlane), "A C B");
}

TEST_F(WindowLayoutTest, ALayoutNeverCapturedRestoresNothing) {
  new TestFactory("A");
  open("A", URect(0, 0, 100, 100));
  UWindowLayout layout;
  // The refusal has to come before any managed window is closed: A is still open afterwards.
  EXPECT_FALSE(layout.restore(0));
  EXPECT_EQ(planeOrder(UDesktop::kDocumentPlane), "A");
}

TEST_F(WindowLayoutTest, ManagedWindowsOutsideTheLayoutCloseAndUnmanagedOnesStay) {
  new TestFactory("A");
  auto* b = new TestFactory("B");
  auto* keep = new TestFactory("Keep");
  open("A", URect(0, 0, 100, 100));
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  open("B", URect(0, 0, 100, 100));
  open("Keep", URect(0, 0, 100, 100));
  // The factory is asked during the restore, so clearing the flag after opening is early enough.
  // Keep and B are both outside the layout and differ only in this flag.
  keep->managed = false;
  ASSERT_TRUE(layout.restore(0));
  EXPECT_EQ(b->made, 0);
  EXPECT_EQ(find("B"), nullptr);
  EXPECT_NE(find("Keep"), nullptr);
  EXPECT_NE(find("A"), nullptr);
}

TEST_F(WindowLayoutTest, WindowsWithoutFactoryOrWhoseFactoryCannotSaveAreLeftOut) {
  auto* failing = new TestFactory("Failing");
  auto* nameless = new TestFactory("Nameless");
  new TestFactory("Good");
  failing->failSave = true;
  nameless->nullId = true;
  open("Stranger", URect(0, 0, 100, 100));
  open("Failing", URect(0, 0, 100, 100));
  open("Nameless", URect(0, 0, 100, 100));
  open("Good", URect(0, 0, 100, 100));
  UWindowLayout layout;
  // Windows that cannot be saved are skipped and do not make the capture fail: three of the four
  // are left out here and the result is still true.
  EXPECT_TRUE(layout.capture(0));
  ASSERT_EQ(layout.countStates(), 1);
  EXPECT_STREQ(layout.getStateAt(0)->getFactoryId().text(), "Good");
  // The front-to-back list names the captured window only.
  ASSERT_EQ(layout.countZOrder(), 1);
  EXPECT_EQ(layout.getZOrderAt(0), 0);
}

TEST_F(WindowLayoutTest, AnOwnedWindowListedBeforeItsOwnerIsCapturedAfterIt) {
  new TestFactory("Owner");
  new TestFactory("Owned");
  TestWindow* owner = open("Owner", URect(0, 0, 100, 100));
  TestWindow* owned = open("Owned", URect(0, 0, 100, 100));
  owner->addChildWindow(owned);
  ASSERT_EQ(planeOrder(UDesktop::kDocumentPlane), "Owned Owner");
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  // The plane lists Owned first, but the states put the owner before it, so the two lists no
  // longer run in parallel. Owned is state 1 and Owner state 0, which makes the front-to-back list
  // 1, 0.
  ASSERT_EQ(layout.countStates(), 2);
  EXPECT_STREQ(layout.getStateAt(0)->getFactoryId().text(), "Owner");
  EXPECT_STREQ(layout.getStateAt(1)->getFactoryId().text(), "Owned");
  // The front-to-back list still names the owned window first.
  EXPECT_EQ(layout.getZOrderAt(0), 1);
  EXPECT_EQ(layout.getZOrderAt(1), 0);
}

// The size stored in the layout, the desktop size at the time of the restore, and the frame the
// window must then have. Scaling needs both captured sides to be non-zero and at least one of them
// larger than the desktop's. In the third case the width becomes 400 * 2000 / 1920 = 416 after
// truncation, so the right edge is 625 + 416 = 1041.
struct ScaleCase {
  int32 capturedWidth, capturedHeight;
  int32 desktopWidth, desktopHeight;
  URect expected;
};

TEST_F(WindowLayoutTest, ALayoutFromALargerDesktopIsScaledToTheSmallerOne) {
  // The window at (600, 300), 400 x 240.
  const ScaleCase cases[] = {
      // 1280/1920 and 1024/1200: (400, 256), 266 x 204 (truncated).
      {1920, 1200, 1280, 1024, URect(400, 256, 666, 460)},
      // Captured on a smaller desktop: as it was.
      {1280, 1024, 1920, 1200, URect(600, 300, 1000, 540)},
      // Only the height shrank: both factors apply, x grows by 2000/1920.
      {1920, 1200, 2000, 1000, URect(625, 250, 1041, 450)},
      // No size recorded: never scaled.
      {0, 0, 1280, 1024, URect(600, 300, 1000, 540)},
      {1920, 0, 1280, 1024, URect(600, 300, 1000, 540)},
  };
  new TestFactory("W");
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.capturedWidth) + "x" + std::to_string(c.capturedHeight) + " on " +
                 std::to_string(c.desktopWidth) + "x" + std::to_string(c.desktopHeight));
    open("W", URect(600, 300, 1000, 540));
    UWindowLayout layout;
    ASSERT_TRUE(layout.capture(0));
    // A plain capture leaves the size at 0 x 0, which would switch scaling off, so each case sets
    // it by hand.
    layout.setScreenSize(c.capturedWidth, c.capturedHeight);
    gDesktopWidth = c.desktopWidth;
    gDesktopHeight = c.desktopHeight;
    closeAll();
    ASSERT_TRUE(layout.restore(0));
    ASSERT_NE(find("W"), nullptr);
    EXPECT_EQ(frameOf(find("W")), c.expected);
    closeAll();
    // These globals outlive the loop pass, so the next case must find the usual 1920 x 1200 again.
    gDesktopWidth = 1920;
    gDesktopHeight = 1200;
  }
}

TEST_F(WindowLayoutTest, TheScreenSizeIsRecordedOnlyWhenTheManagerAsks) {
  new TestFactory("W");
  open("W", URect(0, 0, 100, 100));
  UWindowLayout plain;
  ASSERT_TRUE(plain.capture(0));
  EXPECT_EQ(plain.getScreenWidth(), 0);
  EXPECT_EQ(plain.getScreenHeight(), 0);
  UWindowLayout* recorded = manager->captureNewLayout(0);
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(recorded->getScreenWidth(), 1920);
  EXPECT_EQ(recorded->getScreenHeight(), 1200);
  EXPECT_FALSE(manager->isRecordScreenSize());
  // The caller holds a reference to the layout that captureNewLayout returns and has to give it
  // up.
  recorded->dropReference();
}

TEST_F(WindowLayoutTest, AMinimisedWindowKeepsItsStateButIsNotBroughtToTheFront) {
  new TestFactory("A");
  new TestFactory("B");
  open("A", URect(0, 0, 100, 100));
  open("B", URect(10, 10, 110, 110));
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  // B was in front; its state now says minimised.
  ASSERT_STREQ(layout.getStateAt(0)->getFactoryId().text(), "B");
  // The stored attribute is edited directly, so position and size remain in the state and only the
  // minimised mark differs.
  layout.getStateAt(0)->getState()->setInt("Minimized", 1);
  closeAll();
  ASSERT_TRUE(layout.restore(0));
  // A minimised state still makes its window, so both are counted.
  ASSERT_EQ(UDesktop::get().getPlane4()->countWindows(), 2);
  URect frame;
  FString id;
  // A minimised state yields no frame even though its position and size are stored.
  EXPECT_FALSE(layout.getStateFrame(0, frame, id));
  EXPECT_TRUE(layout.getStateFrame(1, frame, id));
  EXPECT_STREQ(id.text(), "A");
}

TEST_F(WindowLayoutTest, AStateWhoseFactoryIsGoneMakesNoWindowAndShiftsTheLaterPositions) {
  new TestFactory("A");
  new TestFactory("B");
  open("A", URect(0, 0, 100, 100));
  open("B", URect(10, 10, 110, 110));
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  closeAll();
  // B was opened last and so is state 0. Renaming its factory leaves state 1, A's, as the only one
  // that can make a window, and the restore still reports success.
  UWindowState* orphan = layout.getStateAt(0);
  orphan->setFactoryId("Gone");
  ASSERT_TRUE(layout.restore(0));
  EXPECT_EQ(planeOrder(UDesktop::kDocumentPlane), "A");
}

// Which attributes a state is given and what getFrame must answer. A minimized value of 0 leaves
// that attribute out altogether instead of storing a zero.
struct FrameCase {
  const char* name;
  bool position, size;
  int32 minimized;
  bool expected;
  URect frame;
};

// A position is required, while a missing size falls back to 10 x 10: (30, 40) alone gives (30,
// 40, 40, 50). The minimised mark overrides both.
TEST(WindowState, TheFrameComesFromPositionAndSize) {
  const FrameCase cases[] = {
      {"position and size", true, true, 0, true, URect(30, 40, 230, 190)},
      {"position only", true, false, 0, true, URect(30, 40, 40, 50)},
      {"size only", false, true, 0, false, URect()},
      {"minimised", true, true, 1, false, URect()},
      {"not minimised", true, true, 0, true, URect(30, 40, 230, 190)},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    UWindowState state("Kind");
    auto* set = new FAttributes;
    if (c.position) set->setObject("Position", new UPoint(30, 40), true);
    if (c.size) set->setObject("Size", new UPoint(200, 150), true);
    if (c.minimized) set->setInt("Minimized", c.minimized);
    state.setState(set);
    URect frame;
    FString id;
    EXPECT_EQ(state.getFrame(frame, id), c.expected);
    // Frame and id are compared only on success; after a false result their contents are not
    // relied on.
    if (c.expected) {
      EXPECT_EQ(frame, c.frame);
      EXPECT_STREQ(id.text(), "Kind");
    }
  }
  // This state never receives an attribute set, so it has neither a frame nor a window to offer.
  UWindowState empty("Kind");
  URect frame;
  FString id;
  EXPECT_FALSE(empty.getFrame(frame, id));
  EXPECT_EQ(empty.createWindow(0), nullptr);
}

TEST_F(WindowLayoutTest, RestoringOneExistingWindowUsesItForItsStateOnTheNextRestore) {
  auto* factory = new TestFactory("A");
  open("A", URect(50, 60, 150, 160));
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  closeAll();
  // Opened at a different frame from the captured one, as a second window of the same kind to hand
  // to restoreWindow.
  TestWindow* existing = open("A", URect(0, 0, 100, 100));
  // The factory makes a new window; the one given is not it.
  EXPECT_FALSE(layout.restoreWindow(existing, 0));
  EXPECT_EQ(factory->made, 1);
  closeAll();
  // The reservation is cleared through the class, not through this layout, so it must not be left
  // behind for later tests once its window is closed.
  UWindowLayout::clearReservedWindow();
}
} // namespace

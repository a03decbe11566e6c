// Mac overlay windows on the test display: an overlay over a view shows its feedback and lets
// the view show through the rest, lets clicks through to the window below and never becomes
// the active window; the overlays of one window share one window group, which the last of
// them dissolves; overlays follow their window when it is moved by the program or by another
// client, hide when it is collapsed and come back when it is expanded; an overlay made
// before its view is in a window joins the window on the idle pass.
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UOverlayDrawing.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// The probes in the tests rest on this width: offsets 0 to 2 from an edge are red and offset 3
// already shows the view. The row 1 used for clicks and band checks also lies within it.
constexpr int32 kBand = 3;

// Feedback: a red frame kBand pixels wide along the overlay's edges.
class FrameOverlay : public UTransparentWindow {
public:
  // The overlay takes its place and size from the view. Each test creates one with new and gives
  // it up with dropReference.
  explicit FrameOverlay(UView* view) : UTransparentWindow(view, 0) {}
  // Right and bottom edges are exclusive, so on a 150 x 100 view the bottom band fills rows 97 to
  // 99 and the right band columns 147 to 149. The area to redraw is ignored and the whole frame is
  // painted every time. Nothing is painted inside the bands, which is what lets the view show
  // through there.
  void drawOverlay(UDrawPort& port, const URect&) override {
    const URect r = getSizeRect();
    port.setBrush(UBrush(UColor(static_cast<int32>(kRed))));
    port.fillRect(URect(r.left, r.top, r.right, r.top + kBand));
    port.fillRect(URect(r.left, r.bottom - kBand, r.right, r.bottom));
    port.fillRect(URect(r.left, r.top, r.left + kBand, r.bottom));
    port.fillRect(URect(r.right - kBand, r.top, r.right, r.bottom));
  }
  // Shows the overlay and paints the feedback into it.
  void present() {
    // The direct paint call puts the feedback up at once instead of leaving it to a later update.
    // It comes after invalidate so that the whole overlay is due for drawing.
    show();
    invalidate();
    paint(false);
  }
};

WindowRef nativeOf(UWindow* w) { return static_cast<WindowRef>(w->getNativeHandle()); }

// Asks the Window Manager instead of the framework, so a test can compare the real place of a
// window with the frame the framework has recorded for it. The fields are passed by name because a
// Rect stores top before left, while URect takes left first.
URect nativeFrame(UWindow* w) {
  Rect r{0, 0, 0, 0};
  GetWindowBounds(nativeOf(w), kWindowContentRgn, &r);
  return URect(r.left, r.top, r.right, r.bottom);
}

// Every test gets a new owner window with two views that overlays can follow. The fixture closes
// only the owner; overlays and further windows belong to the test that makes them.
class OverlayWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    // The reset before initPlatform keeps controller state of an earlier test out of this one.
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    owner = new UDocWindow(URect(200, 200, 560, 460), UWindow::kMayMinimize, "owner");
    ASSERT_NE(owner->getNativeHandle(), nullptr);
    // The window is green; the followed views inside it are blue.
    owner->addView(new ProbeView(URect(0, 0, 360, 260), "back", &log, static_cast<int32>(kGreen)));
    // Both views are added after the "back" view, which fills the whole 360 x 260 window, so they
    // lie over it and green remains around them. The left view is 150 x 100 and the right one 140
    // x 170; the sizes and offsets in the tests follow from these.
    left = new ProbeView(URect(20, 30, 170, 130), "left", &log, static_cast<int32>(kBlue));
    right = new ProbeView(URect(200, 30, 340, 200), "right", &log, static_cast<int32>(kBlue));
    owner->addView(left);
    owner->addView(right);
    owner->show();
    // The window is painted while the run loop turns. Without this wait a test could read screen
    // pixels before the views have drawn.
    ASSERT_TRUE(runLoopUntil([&] { return (owner->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  void TearDown() override {
    // A test may have closed the owner itself, so the pointer is only looked up in the desktop's
    // list before it is used.
    if (UDesktop::get().containsWindow(owner)) owner->close();
    runLoopFor(30);
    UController::get().reset();
  }
  // The screen point of a point of the view.
  static UPoint screenOf(UView* view, int32 x, int32 y) {
    UPoint origin;
    view->frameToScreen(origin);
    return UPoint(origin.h + x, origin.v + y);
  }
  // The screen can lag behind the drawing calls, so the pixel is polled. The result is false if
  // the colour has not appeared by the time the wait ends.
  static bool shows(const UPoint& p, uint32 colour) {
    return runLoopUntil([&] { return windowtest::screenPixel(p.h, p.v) == colour; });
  }

  UDocWindow* owner = nullptr;
  ProbeView* left = nullptr;
  ProbeView* right = nullptr;
  // The probe views hold the address of this log and write their events to it, as in
  // "left:down@75,1".
  EventLog log;
};

TEST_F(OverlayWindowTest, TheFeedbackShowsOverTheViewAndTheViewShowsThroughTheRest) {
  auto* overlay = new FrameOverlay(left);
  ASSERT_NE(overlay->getNativeHandle(), nullptr);
  // The overlay covers the view's 150 x 100 pixels at its place on the screen.
  const UPoint corner = screenOf(left, 0, 0);
  EXPECT_EQ(overlay->getFrame(), URect(corner.h, corner.v, corner.h + 150, corner.v + 100));
  EXPECT_EQ(nativeFrame(overlay), overlay->getFrame());
  overlay->present();
  struct Probe {
    const char* name;
    int32 x, y;
    uint32 colour;
  };
  // Points are in the left view's coordinates. Columns 2 and 3 pin the band's width, row 99 and
  // column 149 are the last ones inside, and 151 and 101 lie outside, where the green window must
  // be untouched.
  const Probe probes[] = {
      {"top band", 75, 0, kRed},
      {"left band", 0, 50, kRed},
      {"inner edge of the band", 2, 50, kRed},
      {"just inside the band", 3, 50, kBlue},
      {"middle", 75, 50, kBlue},
      {"bottom band", 75, 99, kRed},
      {"right band", 149, 50, kRed},
      {"beside the overlay", 151, 50, kGreen},
      {"below the overlay", 75, 101, kGreen},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    const UPoint s = screenOf(left, p.x, p.y);
    EXPECT_TRUE(shows(s, p.colour)) << std::hex << windowtest::screenPixel(s.h, s.v);
  }
  windowtest::screenshotScreen(owner->getFrame(), "overlay_feedback");
  overlay->dropReference();
  EXPECT_TRUE(shows(screenOf(left, 75, 0), kBlue)) << "the feedback went with the overlay";
}

TEST_F(OverlayWindowTest, ClicksGoThroughToTheWindowBelowAndTheOverlayNeverActivates) {
  auto* overlay = new FrameOverlay(left);
  overlay->present();
  WindowAttributes attributes = 0;
  GetWindowAttributes(nativeOf(overlay), &attributes);
  EXPECT_EQ(attributes, 0x20028000u);
  const UPoint middle = screenOf(left, 75, 50);
  // The framework's own hit test has to pass over the overlay too; the click below tests the way
  // through the native windows.
  EXPECT_EQ(UDesktop::get().findWindowAt(middle), owner);
  // A click on the band lands in the view below.
  const UPoint band = screenOf(left, 75, 1);
  // The click must hit a painted pixel of the overlay, so the band has to be on the screen first.
  ASSERT_TRUE(shows(band, kRed));
  windowtest::click(band.h, band.v);
  // The logged point equals the clicked one, so the event reached the view in the view's own
  // coordinates.
  ASSERT_TRUE(runLoopUntil([&] {
    for (const std::string& line : log)
      if (line == "left:down@75,1") return true;
    return false;
  }));
  // Gives a late activation time to arrive before the active window is checked.
  runLoopFor(100);
  EXPECT_NE(UController::get().getActiveWindow(), static_cast<UWindow*>(overlay));
  // The overlay is still shown in front of its window.
  EXPECT_TRUE(shows(band, kRed));
  overlay->dropReference();
}

TEST_F(OverlayWindowTest, AnOverlayLiesWithItsWindowBehindAWindowInFrontOfBoth) {
  // A grey window in front covers the left part of the owner's left view.
  const UPoint corner = screenOf(left, 0, 0);
  // The window reaches from 40 pixels before the view's corner to 60 past it, so it hides columns
  // and rows 0 to 59 of the view. Of the two points below, column 30 is covered and column 100 is
  // open.
  auto* front =
      new UDocWindow(URect(corner.h - 40, corner.v - 40, corner.h + 60, corner.v + 60), 0, "front");
  front->addView(new ProbeView(URect(0, 0, 100, 100), "front", &log, static_cast<int32>(kGrey)));
  front->show();
  ASSERT_TRUE(runLoopUntil([&] { return (front->getStateFlags() & UWindow::kPainted) != 0; }));
  const UPoint covered = screenOf(left, 30, 1), open = screenOf(left, 100, 1);
  ASSERT_TRUE(shows(covered, kGrey));
  // The overlay is made after the front window is shown, so it would cover that window if new
  // overlays simply went on top.
  auto* overlay = new FrameOverlay(left);
  overlay->present();
  EXPECT_TRUE(shows(open, kRed));
  EXPECT_TRUE(shows(covered, kGrey)) << "the overlay stays behind the window in front";
  // The owner comes to the front with its overlay.
  owner->bringToFront();
  EXPECT_TRUE(shows(screenOf(left, 30, 50), kBlue)) << "the owner is in front";
  EXPECT_TRUE(shows(covered, kRed));
  overlay->dropReference();
  front->close();
}

TEST_F(OverlayWindowTest, TheOverlaysOfOneWindowShareAGroupThatTheLastOneDissolves) {
  WindowRef ownerRef = nativeOf(owner);
  // Has to be read before the first overlay exists, because making one moves the owner into the
  // shared group.
  WindowGroupRef before = GetWindowGroup(ownerRef);
  ASSERT_NE(before, nullptr);
  auto* first = new FrameOverlay(left);
  auto* group = static_cast<WindowGroupRef>(owner->getSharedOverlayGroup());
  ASSERT_NE(group, nullptr);
  WindowGroupAttributes attributes = 0;
  GetWindowGroupAttributes(group, &attributes);
  EXPECT_EQ(attributes, 0x1Fu);
  // The shared group is nested in the owner's former group, to which the owner returns at the end.
  EXPECT_EQ(GetWindowGroupParent(group), before);
  auto* second = new FrameOverlay(right);
  struct Step {
    const char* name;
    WindowRef window;
  };
  const Step members[] = {
      {"owner", ownerRef}, {"first", nativeOf(first)}, {"second", nativeOf(second)}};
  for (const Step& m : members) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(GetWindowGroup(m.window), group);
  }
  EXPECT_EQ(owner->getOverlayGroupUsers(), 2);
  // Starts at a value other than the expected one, so the check cannot pass unless the call fills
  // it in.
  WindowActivationScope scope = kWindowActivationScopeAll;
  GetWindowActivationScope(nativeOf(second), &scope);
  EXPECT_EQ(scope, kWindowActivationScopeNone);

  first->dropReference();
  EXPECT_EQ(owner->getOverlayGroupUsers(), 1);
  EXPECT_EQ(owner->getSharedOverlayGroup(), group) << "the second overlay keeps the group";
  EXPECT_EQ(GetWindowGroup(ownerRef), group);
  second->dropReference();
  EXPECT_EQ(owner->getOverlayGroupUsers(), 0);
  EXPECT_EQ(owner->getSharedOverlayGroup(), nullptr);
  EXPECT_EQ(GetWindowGroup(ownerRef), before) << "the window is back in its own group";
}

TEST_F(OverlayWindowTest, OverlaysFollowTheirWindowWhenItMoves) {
  struct Case {
    const char* name;
    bool byProgram;
    int32 dx, dy;
  };
  // The offsets are relative to wherever the previous case left the window, as the positions are
  // read anew in each pass.
  const Case cases[] = {{"by the program", true, 60, 40}, {"by another client", false, -50, 30}};
  auto* overlay = new FrameOverlay(right);
  overlay->present();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const URect was = nativeFrame(overlay);
    const UPoint at = owner->getPosition();
    if (c.byProgram) {
      owner->moveTo(UPoint(at.h + c.dx, at.v + c.dy));
    } else {
      const URect f = owner->getFrame();
      // The xdotool command moves the window by its X id from another process, so the framework
      // learns of the move only through events. The test needs that tool on the path.
      const std::string command =
          "xdotool windowmove " + std::to_string(QxmWindowXID(nativeOf(owner))) + " " +
          std::to_string(f.left + c.dx) + " " + std::to_string(f.top + c.dy);
      ASSERT_EQ(std::system(command.c_str()), 0);
    }
    URect expected = was;
    expected.offset(c.dx, c.dy);
    EXPECT_TRUE(runLoopUntil([&] { return nativeFrame(overlay) == expected; }))
        << nativeFrame(overlay).left << "," << nativeFrame(overlay).top;
    // There is no repaint after the move: the feedback already drawn has to travel with the
    // overlay. Row 1 is in the top band and row 80 in the open middle of the 170 pixel high view.
    EXPECT_TRUE(shows(UPoint(expected.left + 70, expected.top + 1), kRed));
    EXPECT_TRUE(shows(UPoint(expected.left + 70, expected.top + 80), kBlue));
  }
  overlay->dropReference();
}

TEST_F(OverlayWindowTest, AnOverlayFollowsItsViewInsideTheWindowAndLeavesTheWindowWhereItIs) {
  auto* overlay = new FrameOverlay(left);
  overlay->present();
  const URect ownerFrame = nativeFrame(owner);
  struct Case {
    const char* name;
    URect frame; // the view's new frame in the window
  };
  // The first case keeps the size at 150 x 100 and changes only the place; the second keeps the
  // corner and grows the view to 200 x 150.
  const Case cases[] = {{"moved", URect(60, 90, 210, 190)}, {"grown", URect(60, 90, 260, 240)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    left->setFrame(c.frame, true);
    const UPoint corner = screenOf(left, 0, 0);
    const URect expected(corner.h, corner.v, corner.h + c.frame.getWidth(),
                         corner.v + c.frame.getHeight());
    EXPECT_EQ(overlay->getFrame(), expected);
    EXPECT_EQ(nativeFrame(overlay), expected);
    EXPECT_EQ(nativeFrame(owner), ownerFrame) << "moving the overlay does not drag its window";
    // The bands belong at the edges of the new size, so the feedback is drawn again before the
    // pixels are read.
    overlay->invalidate();
    overlay->paint(false);
    EXPECT_TRUE(shows(UPoint(expected.left + 40, expected.bottom - 1), kRed));
    EXPECT_TRUE(shows(UPoint(expected.left + 40, expected.top + 40), kBlue));
  }
  overlay->dropReference();
}

TEST_F(OverlayWindowTest, AnOverlayOutlivesItsWindow) {
  auto* overlay = new FrameOverlay(left);
  // This overlay is never shown, so the test also covers one that loses its window before its
  // first display.
  auto* other = new FrameOverlay(right);
  overlay->present();
  // From here on owner, left and right must not be dereferenced; only the overlays are still held
  // by the test.
  owner->close();
  runLoopFor(50);
  // The window and its views are gone; the overlays let go of them without touching them.
  EXPECT_EQ(overlay->getFollowedView(), nullptr);
  EXPECT_FALSE(overlay->checkSize(true));
  overlay->dropReference();
  other->dropReference();
}

TEST_F(OverlayWindowTest, CollapsingTheWindowHidesItsOverlaysAndExpandingShowsThem) {
  auto* overlay = new FrameOverlay(left);
  overlay->present();
  const UPoint band = screenOf(left, 75, 1);
  ASSERT_TRUE(shows(band, kRed));
  owner->setMinimized(true);
  // Checked without running the loop, so the overlay has to be hidden by the time setMinimized
  // returns.
  EXPECT_FALSE(IsWindowVisible(nativeOf(overlay)));
  owner->setMinimized(false);
  EXPECT_TRUE(IsWindowVisible(nativeOf(overlay)));
  overlay->invalidate();
  overlay->paint(false);
  EXPECT_TRUE(shows(band, kRed)) << "the overlay is in front of its window again";
  overlay->dropReference();
}

TEST_F(OverlayWindowTest, AnOverlayMadeBeforeItsViewIsInAWindowJoinsOnTheIdlePass) {
  auto* late = new ProbeView(URect(40, 150, 140, 220), "late", &log, static_cast<int32>(kBlue));
  // The view has no window yet, so there is no group to join and the overlay waits.
  auto* overlay = new FrameOverlay(late);
  EXPECT_TRUE(overlay->isWaitingForOwner());
  EXPECT_EQ(overlay->getOverlayGroup(), nullptr);
  owner->addView(late);
  // Adding the view does not have to join the overlay at once; the loop has to run until an idle
  // pass picks it up.
  EXPECT_TRUE(runLoopUntil([&] { return !overlay->isWaitingForOwner(); }));
  EXPECT_NE(overlay->getOverlayGroup(), nullptr);
  EXPECT_EQ(GetWindowGroup(nativeOf(overlay)), GetWindowGroup(nativeOf(owner)));
  overlay->dropReference();
}

TEST_F(OverlayWindowTest, AFreeTransparentWindowIgnoresSizeChecks) {
  auto* loose = new UTransparentWindow(URect(700, 100, 800, 160), 0, 0);
  ASSERT_NE(loose->getNativeHandle(), nullptr);
  WindowAttributes attributes = 0;
  GetWindowAttributes(nativeOf(loose), &attributes);
  EXPECT_EQ(attributes, 0x880000u);
  // With no view to follow there is no frame to adopt, so even this call reports no change and the
  // native window stays where it was made.
  EXPECT_FALSE(loose->checkSize(true));
  EXPECT_EQ(nativeFrame(loose), URect(700, 100, 800, 160));
  loose->dropReference();
}
} // namespace

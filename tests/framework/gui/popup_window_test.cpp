// Real pop-up windows and panels on the test display: a pop-up that closes itself on
// deactivation goes away on a real click outside it and stays on a click inside; pop-ups
// and panels stay on the screen above a document window brought to the front; the delay
// of an auto-closing pop-up; the figures of empty frames and titles; a full-screen window
// covers the screen in its own plane; a panel's scheme, drops and place in the
// multiple-document client.
#include "PopupWindowPlatform.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UFullScreenWindow.h"
#include "UPanel.h"
#include "UPopupWindow.h"
#include "UScheme.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

// Shared ground for the tests: open() shows a window filled by one coloured probe view, whose
// clicks go into the log under its name. The list of held windows lets TearDown release them
// however a test ends.
class PopupWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    for (UWindow* w : held) {
      // A window that closed itself has already lost the creator's reference, so close() is called
      // only for one still on the desktop. The drop then releases the reference the list stands
      // for.
      if (UDesktop::get().containsWindow(w)) w->close();
      w->dropReference();
    }
    held.clear();
    // Lets the event loop handle what the closes left behind before the controller is reset.
    runLoopFor(30);
    UController::get().reset();
  }
  // Shows the window filled by one probe view of the colour and keeps a reference of the
  // test on it, so that a window that closes itself can still be asked.
  template <class W>
  W* open(W* w, uint32 colour, const char* name) {
    // The native window must exist before show(), since the view is sized and added while the
    // window is still hidden.
    EXPECT_NE(w->getNativeHandle(), nullptr);
    const UPoint size = w->getSize();
    auto* p = new ProbeView(URect(0, 0, size.h, size.v), name, &log, static_cast<int32>(colour));
    p->takesClicks = true;
    w->addView(p);
    // The window now has two references, the creator's, which goes with the close, and the test's.
    // It is listed before show(), so a failure later on still leaves it to TearDown.
    w->addReference();
    held.push_back(w);
    w->show();
    // Painting happens in the event loop, so the helper waits for the painted flag; tests can then
    // read pixels or click without racing the first paint.
    EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    return w;
  }
  UDocWindow* openDocument(const URect& frame, uint32 colour) {
    return open(new UDocWindow(frame, 0, "document"), colour, "document");
  }
  // Turns a point of the window's content into a screen point. It starts from the client origin,
  // so a title bar or frame does not shift it.
  static UPoint screenOf(UWindow* w, int32 x, int32 y) {
    const UPoint o = w->getClientOrigin();
    return UPoint(o.h + x, o.v + y);
  }
  static bool isOpen(UWindow* w) { return UDesktop::get().containsWindow(w); }
  static bool showsColour(const UPoint& p, uint32 colour) {
    // Polls instead of reading once, because the screen catches up only as the loop runs. The
    // result is false if the colour never appears in time.
    return runLoopUntil([&] { return windowtest::screenPixel(p.h, p.v) == colour; });
  }

  std::vector<UWindow*> held;
  EventLog log;
};

TEST_F(PopupWindowTest, APopupThatClosesOnDeactivationGoesOnAClickOutsideAndStaysOnOneInside) {
  UDocWindow* document = openDocument(URect(200, 200, 500, 450), kRed);
  auto* popup = open(new UPopupWindow(URect(260, 260, 380, 340), 0, "popup"), kBlue, "popup");
  popup->setCloseOnDeactivate(true);
  const UPoint inside = screenOf(popup, 40, 30);
  ASSERT_TRUE(showsColour(inside, kBlue));

  windowtest::click(inside.h, inside.v);
  // The first log entry shows that the click has arrived. The extra time after it gives an
  // unwanted close the chance to happen before the pop-up is checked.
  ASSERT_TRUE(runLoopUntil([&] { return log.size() > 0; }));
  runLoopFor(200);
  EXPECT_TRUE(isOpen(popup)) << "a click inside keeps the pop-up open";

  // With the document's content at (200, 200) this is (450, 400), beyond the pop-up's right edge
  // at 380 and bottom edge at 340 but still inside the document.
  const UPoint outside = screenOf(document, 250, 200);
  windowtest::click(outside.h, outside.v);
  EXPECT_TRUE(runLoopUntil([&] { return !isOpen(popup); }));
  // Two references after open(), the creator's and the test's; the close takes one, so one is
  // left.
  EXPECT_EQ(popup->getRefCount(), 1) << "the creator's reference went with the close";
  // The pop-up was opened last, so it is the last entry. It leaves the list before its final
  // reference is dropped, or TearDown would touch a deleted window.
  held.pop_back();
  popup->dropReference();
  EXPECT_TRUE(showsColour(inside, kRed)) << "the document shows where the pop-up was";
}

TEST_F(PopupWindowTest, APopupWithoutTheFlagStaysOpenOnAClickOutside) {
  UDocWindow* document = openDocument(URect(200, 200, 500, 450), kRed);
  auto* popup = open(new UPopupWindow(URect(260, 260, 380, 340), 0, "popup"), kBlue, "popup");
  const UPoint outside = screenOf(document, 250, 200);
  windowtest::click(outside.h, outside.v);
  // Waits for the document's own click entry, whose first 13 characters are "document:down".
  // Without it the test could pass because the click never arrived.
  ASSERT_TRUE(runLoopUntil([&] {
    for (const std::string& line : log)
      if (line.compare(0, 13, "document:down") == 0) return true;
    return false;
  }));
  runLoopFor(200);
  EXPECT_TRUE(isOpen(popup));
}

TEST_F(PopupWindowTest, PopupsAndPanelsStayAboveADocumentBroughtToTheFront) {
  struct Case {
    const char* name;
    bool panel;
  };
  const Case cases[] = {{"pop-up", false}, {"panel", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two open() calls return different pointer types, and the cast gives the conditional
    // expression a common one.
    UWindow* floating =
        c.panel ? static_cast<UWindow*>(
                      open(new UPanel(URect(260, 260, 400, 360), 0, "panel"), kBlue, "panel"))
                : open(new UPopupWindow(URect(260, 260, 400, 360), 0, "popup"), kBlue, "popup");
    // Opened after the floating window and overlapping it, so plain opening order would put the
    // document on top.
    UDocWindow* document = openDocument(URect(200, 200, 500, 450), kRed);
    EXPECT_EQ(UDesktop::get().findPlaneOf(floating), c.panel ? 2 : 0);
    // When the platform's style check says no, the rest of this case is left out. Both windows are
    // closed first, so they do not lie under the next case.
    if (!popuptest::checkFloatingStyles(floating, c.panel)) {
      document->close();
      floating->close();
      continue;
    }
    document->bringToFront();
    // Forces a new paint of the document, which would draw red over the floating window if the
    // document had been raised above it.
    document->invalidate();
    const UPoint over = screenOf(floating, 50, 40);
    const UPoint beside = screenOf(document, 10, 10);
    // The spot beside is tested first: red there shows the document is painted, so blue at the
    // other point means the floating window covers it, not that the paint is still to come.
    EXPECT_TRUE(showsColour(beside, kRed));
    EXPECT_TRUE(showsColour(over, kBlue)) << "the document was raised over it";
    EXPECT_EQ(UDesktop::get().findWindowAt(over), floating);
    document->close();
    floating->close();
  }
}

TEST_F(PopupWindowTest, AnArmedPopupClosesOnTheFirstIdlePassAfterItsDelay) {
  auto* armed = open(new UPopupWindow(URect(100, 100, 200, 160), 0, "armed"), kGreen, "armed");
  auto* disarmed =
      open(new UPopupWindow(URect(300, 100, 400, 160), 0, "disarmed"), kGreen, "disarmed");
  // Arming and then setting 0 checks that 0 cancels a running delay, which a pop-up that was never
  // armed would not show.
  disarmed->setAutoClose(150);
  disarmed->setAutoClose(0);
  EXPECT_FALSE(disarmed->isAutoCloseArmed());
  armed->setAutoClose(150);
  EXPECT_TRUE(armed->isAutoCloseArmed());
  EXPECT_EQ(armed->getAutoCloseDelay(), 150);
  // The limit of 5000 is far above the delay of 150 because the close waits for an idle pass. The
  // loop then runs another 300, twice the delay the disarmed pop-up once had.
  EXPECT_TRUE(runLoopUntil([&] { return !isOpen(armed); }, 5000));
  runLoopFor(300);
  EXPECT_TRUE(isOpen(disarmed)) << "a disarmed pop-up does not close by itself";
}

// A window that answers the full-screen class's type test.
class FullScreenLikeWindow : public UDocWindow {
public:
  FullScreenLikeWindow(const URect& frame) : UDocWindow(frame, 0, "full screen") {}
  // Answers to the full-screen name as well as to its inherited ones, so code that asks by name
  // treats it as full screen while its small frame leaves the other windows uncovered.
  bool isTypeOf(const char* className) const override {
    return std::string(className) == "UFullScreenWindow" || UDocWindow::isTypeOf(className);
  }
};

TEST_F(PopupWindowTest, PopupsAndFullScreenWindowsLeaveTheActiveWindowAlone) {
  UDocWindow* document = openDocument(URect(200, 200, 500, 450), kRed);
  document->onActivated();
  ASSERT_EQ(UController::get().getActiveWindow(), document);
  struct Case {
    const char* name;
    UWindow* window;
    bool takesActivation;
  };
  // All three windows are opened while the table is built, before the loop starts, and showing
  // them may itself move the activation. The loop therefore makes the document active again for
  // each case.
  const Case cases[] = {
      {"pop-up", open(new UPopupWindow(URect(260, 260, 380, 340), 0, "popup"), kBlue, "popup"),
       false},
      {"full screen", open(new FullScreenLikeWindow(URect(40, 40, 140, 120)), kGreen, "full"),
       false},
      {"document", open(new UDocWindow(URect(520, 200, 640, 300), 0, "other"), kBlue, "other"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UController::get().onWindowActivated(document, true);
    c.window->onActivated();
    // The document case moves the active window to itself and then to none. For the other two both
    // calls must change nothing, so the document stays active throughout.
    EXPECT_EQ(UController::get().getActiveWindow(), c.takesActivation ? c.window : document);
    c.window->onDeactivated();
    EXPECT_EQ(UController::get().getActiveWindow(), c.takesActivation ? nullptr : document);
  }
  // A real click on the pop-up leaves the document the active window.
  UController::get().onWindowActivated(document, true);
  const UPoint inside = screenOf(cases[0].window, 40, 30);
  ASSERT_TRUE(showsColour(inside, kBlue));
  windowtest::click(inside.h, inside.v);
  // The entry in the log proves the click reached the pop-up; only then does an unchanged active
  // window mean anything.
  ASSERT_TRUE(runLoopUntil([&] {
    for (const std::string& line : log)
      if (line.compare(0, 10, "popup:down") == 0) return true;
    return false;
  }));
  runLoopFor(100);
  EXPECT_EQ(UController::get().getActiveWindow(), document);
}

TEST_F(PopupWindowTest, EmptyFramesAndTitlesTakeTheirDefaults) {
  auto* popup = new UPopupWindow(URect(), 0, "");
  // Listed without a second reference, as the window is never shown: the entry stands for the
  // creator's reference, which TearDown drops.
  held.push_back(popup);
  // An empty frame becomes 50 by 50 pixels at (50, 50).
  EXPECT_EQ(popup->getFrame(), URect(50, 50, 100, 100));
  EXPECT_TRUE(popup->isTypeOf("UPopupWindow"));
  EXPECT_EQ(UDesktop::get().planeOfClass(popup), 0);

  auto* panel = new UPanel(URect(20, 30, 220, 130), 0, "");
  held.push_back(panel);
  EXPECT_TRUE(panel->hasTitleText("Panel"));
  EXPECT_EQ(panel->getSize(), UPoint(200, 100));
  EXPECT_EQ(UDesktop::get().planeOfClass(panel), 2);
}

TEST_F(PopupWindowTest, ACopyOfAPopupKeepsItsDelayAndStartWithoutANativeWindow) {
  auto* popup = new UPopupWindow(URect(40, 40, 140, 100), 0, "timed");
  held.push_back(popup);
  // Long enough that the delay cannot run out during the test.
  popup->setAutoClose(5000);
  CmObject* copied = popup->clone();
  ASSERT_NE(copied, nullptr);
  ASSERT_TRUE(copied->isTypeOf("UPopupWindow"));
  auto* copy = static_cast<UPopupWindow*>(copied);
  EXPECT_EQ(copy->getNativeHandle(), nullptr);
  EXPECT_EQ(copy->getAutoCloseDelay(), 5000);
  EXPECT_EQ(copy->getAutoCloseStart(), popup->getAutoCloseStart());
  // Equal start values would also hold if both were 0, so this shows that arming recorded a start
  // and the copy took it over.
  EXPECT_NE(copy->getAutoCloseStart(), 0);
  copy->dropReference();
}

TEST_F(PopupWindowTest, APopupClosesOnRequestWhileAModalWindowBlocksTheDocuments) {
  UDocWindow* modal = openDocument(URect(300, 300, 500, 420), kBlue);
  UDocWindow* document = openDocument(URect(60, 260, 260, 400), kRed);
  auto* popup = open(new UPopupWindow(URect(80, 80, 180, 140), 0, "popup"), kGreen, "popup");
  UController& c = UController::get();
  // From here until endModalWindow the document refuses to close while the pop-up may still send
  // events and close. The calls have to be paired, as the document's close at the end succeeds
  // only after the block is lifted.
  c.beginModalWindow(modal);
  EXPECT_FALSE(document->requestClose()) << "documents wait for the modal window";
  EXPECT_TRUE(isOpen(document));
  EXPECT_TRUE(popup->maySendEvents());
  windowtest::screenshotScreen(URect(40, 40, 520, 440), "popup_over_modal_window");
  EXPECT_TRUE(popup->requestClose());
  EXPECT_FALSE(isOpen(popup));
  c.endModalWindow(modal);
  EXPECT_TRUE(document->requestClose());
}

// A scheme that notes the windows it is asked to prepare.
class PreparingScheme : public UScheme {
public:
  // Only records the call and does not pass it on to UScheme, so the panel gets no preparation
  // from the base class.
  void prepareWindow(UWindow* window, int32 kind) override {
    prepared.push_back(window);
    kinds.push_back(kind);
  }
  std::vector<UWindow*> prepared;
  std::vector<int32> kinds;
};

TEST_F(PopupWindowTest, APanelTakesTheDefaultSchemeWhichPreparesItUnlessTheStyleSaysNot) {
  UScheme* oldDefault = UScheme::getDefault();
  // Keeps the old default scheme alive while another takes its place, so that it can be put back
  // at the end.
  oldDefault->addReference();
  auto* scheme = new PreparingScheme;
  auto* other = new UScheme;
  // Default and current are two different schemes here; with one scheme for both, the test could
  // not tell which of them the panel took.
  UScheme::setDefault(scheme);
  UScheme::setCurrent(other);
  auto* prepared = new UPanel(URect(20, 30, 220, 130), 0, "prepared");
  held.push_back(prepared);
  auto* plain = new UPanel(URect(20, 30, 220, 130), UPanel::kNoSchemePreparation, "plain");
  held.push_back(plain);
  EXPECT_EQ(prepared->getScheme(), scheme) << "the default scheme, not the current one";
  // Compared as a whole list after both panels exist: exactly one call, for the first panel, so
  // the panel with the style bit caused none.
  EXPECT_EQ(scheme->prepared, std::vector<UWindow*>{prepared});
  EXPECT_EQ(scheme->kinds, std::vector<int32>{19});
  // Panels take drops of other programs.
  EXPECT_TRUE(popuptest::takesSystemDrops(prepared));
  UScheme::setCurrent(nullptr);
  UScheme::setDefault(oldDefault);
  oldDefault->dropReference();
  scheme->dropReference();
  other->dropReference();
}

TEST_F(PopupWindowTest, APanelFrameIsRelativeToTheMultipleDocumentClient) {
  UController& c = UController::get();
  // The controller runs in the multiple-document mode for this test only.
  struct ModeBack {
    UController& c;
    int32 mode;
    // Runs on every way out, including a failed ASSERT and the skip, both of which return early.
    // The platform is left and the controller reset before the mode changes, the same order as in
    // the test body.
    ~ModeBack() {
      c.exitPlatform();
      c.reset();
      EXPECT_TRUE(c.setMode(mode));
      EXPECT_TRUE(c.initPlatform());
    }
  } back{c, c.getMode()};
  c.exitPlatform();
  c.reset();
  ASSERT_TRUE(c.setMode(UController::kModeMDI));
  ASSERT_TRUE(c.initPlatform());
  int32 x = 0, y = 0;
  // The Mac has no multiple-document client.
  if (!popuptest::mdiClientOrigin(x, y)) GTEST_SKIP() << "no multiple-document client here";
  auto* panel = new UPanel(URect(10, 10, 210, 110), 0, "placed");
  // The frame's corner (10, 10) is counted from the client's origin, so the panel's content starts
  // 10 pixels right of and below it on the screen.
  EXPECT_EQ(panel->getClientOrigin(), UPoint(x + 10, y + 10));
  EXPECT_EQ(panel->getSize(), UPoint(200, 100));
  panel->close();
}

TEST_F(PopupWindowTest, AFullScreenWindowCoversTheScreenInItsPlane) {
  URect desk;
  UDesktop::getDesktopRect(desk);
  // Covers the point (150, 150), which is read twice: green while the full-screen window lies over
  // it, red again once that window is closed.
  UDocWindow* document = openDocument(URect(100, 100, 300, 250), kRed);
  auto* full = open(new UFullScreenWindow(0x10001), kGreen, "full screen");
  EXPECT_TRUE(full->hasTitleText("FullScreen"));
  // Only the low 16 bits of the style are kept: 0x10001 becomes 0x0001, which is the hide-pointer
  // flag.
  EXPECT_EQ(full->getStyleFlags(), UFullScreenWindow::kHidePointer) << "16 bits of the style";
  // At the screen's corner, and at least as large as the desktop's usable area.
  const URect frame = full->getFrame();
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  // At least, not equal: the usable area can be smaller than the screen, for example by a task
  // bar.
  EXPECT_GE(frame.right, desk.right);
  EXPECT_GE(frame.bottom, desk.bottom);
  EXPECT_EQ(UDesktop::planeOfClass(full), UDesktop::kFullScreenPlane);
  EXPECT_TRUE(UDesktop::get().containsWindow(full));
  // Corners of the screen and the place of the document window show the full-screen window.
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(150, 150) == kGreen; }));
  EXPECT_EQ(windowtest::screenPixel(desk.left + 1, desk.top + 1), kGreen);
  // The right and bottom edges are exclusive, so minus 2 is one pixel in from the last one,
  // matching the plus 1 at the other corner.
  EXPECT_EQ(windowtest::screenPixel(desk.right - 2, desk.bottom - 2), kGreen);
  full->close();
  EXPECT_TRUE(runLoopUntil([&] { return windowtest::screenPixel(150, 150) == kRed; }));
  (void)document;
}

} // namespace

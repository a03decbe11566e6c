// The window browser on the test display: its placement kept in the defaults, the tree of
// the open windows (owned windows below their owners) rebuilt when the desktop changes, and
// its buttons and its "Mode" toggle clicked for real: "Close Windows" in mode "All", the toggle
// stepping to the next mode, the dialog's "OK" without a selection, and "Minimize" in mode
// "Cascaded" taking the selected window's owned windows along while the others stay.
#include "DialogDriver.h"
#include "ScreenshotSupport.h"
#include "TimerSteps.h"
#include "UFont.h"
#include "UHelpButton.h"
#include "UScheme.h"
#include "WindowsBrowserTestSupport.h"

namespace {
using namespace browsertest;

TEST_F(BrowserTest, TheFirstOpeningIsCentredAndTheNextRestoresThePlacement) {
  GWindowsBrowserWindow* b = browser();
  EXPECT_STREQ(b->titleString().text(), "Windows");
  EXPECT_EQ(b->getSize(), UPoint(350, 350));
  b->syncFrameFromNative();
  URect screen;
  UDesktop::getMainScreenRect(screen);
  const UPoint at = b->getPosition();
  EXPECT_LE(std::abs(at.h + 175 - (screen.left + screen.right) / 2), 40);
  wmshots::settledScreenshot(b, "windows_browser");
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
  wmshots::settledScreenshot(b, "windows_browser_tree");
  // A window opened meanwhile: the tree is made again and the selection is gone.
  document("Beta", URect(300, 60, 500, 200));
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return treeText(view).find("Beta") != std::string::npos; }));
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

// The "Mode" toggle: its title stands before the value, which has room for the longest
// mode and ends the toggle.
TEST_F(BrowserTest, TheModeToggleShowsItsTitleBeforeAValueWideEnoughForEveryMode) {
  GWindowsBrowserWindow* b = browser();
  UTextDisplay* toggle = modeToggle(b->getContent());
  ASSERT_NE(toggle, nullptr);
  const URect value = toggle->getBounds();
  EXPECT_EQ(value.right, toggle->getFrame().getWidth());
  EXPECT_GE(value.left, UFont::getStringWidth(toggle->getScheme()->getFont(1), "Mode"));
  EXPECT_GE(value.getWidth(), UFont::getStringWidth(toggle->getScheme()->getFont(5), "Cascaded"));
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
    wmshots::settledScreenshot(dialog, "windows_browser_dialog");
    if (UControl* ok = buttonWithTag(dialog, GWindowsBrowserView::kOk)) {
      clickView(ok);
      clicked = true;
    }
    return 1;
  }
  bool clicked = false;
  int32 ticks = 0;
};

TEST_F(BrowserTest, ARealClickOnTheModeToggleStepsToTheNextMode) {
  GWindowsBrowserWindow* b = browser();
  GWindowsBrowserView* view = b->getContent();
  UTextDisplay* toggle = modeToggle(view);
  ASSERT_NE(toggle, nullptr);
  ASSERT_EQ(view->getModeValue()->getValue(), GWindowsBrowserView::kSelected);
  clickView(toggle);
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] { return view->getModeValue()->getValue() == GWindowsBrowserView::kCascaded; }));
  wmshots::settledScreenshot(b, "windows_browser_cascaded");
}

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

// "Close Windows" in the modal dialog closes the selected windows while the dialog runs, and
// the dialog's "OK" closes it afterwards.
// "Close Windows" in the modal dialog works while the dialog runs: mode "Selected" closes the
// selected window and "OK" closes the dialog afterwards; mode "All" asks every top-level
// window, the dialog among them, which ends its run.
TEST_F(BrowserTest, CloseWindowsInTheDialogClosesWindowsWhileItRuns) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "All" : "Selected");
    UDocWindow* one = document("One", URect(60, 60, 260, 200));
    UDocWindow* two = document("Two", URect(300, 60, 500, 200));
    auto* dialog = new GWindowsBrowserDialog(true);
    GWindowsBrowserView* view = dialog->getContent();
    ASSERT_NE(view, nullptr);
    using controltest::DialogDriver;
    auto button = [&](int32 tag) {
      return DialogDriver::clickView([view, tag](UWindow*) { return buttonWithTag(view, tag); });
    };
    std::vector<DialogDriver::Step> steps{DialogDriver::waitForDialog()};
    if (all) {
      view->getModeValue()->setValue(GWindowsBrowserView::kAll);
      steps.push_back(button(GWindowsBrowserView::kClose));
    } else {
      steps.push_back([&] { return selectWindow(view, one); });
      steps.push_back(button(GWindowsBrowserView::kClose));
      steps.push_back([&] { return !UDesktop::get().containsWindow(one); });
      steps.push_back(button(GWindowsBrowserView::kOk));
    }
    DialogDriver driver(std::move(steps));
    // A guard only: the dialog ends should the steps not get through.
    bool guarded = false;
    int32 ticks = 0;
    TimerSteps guard({[&] {
      if (++ticks < 400) return false;
      guarded = true;
      dialog->close();
      return true;
    }});
    driver.start();
    guard.start();
    (void)dialog->runModal();
    guard.stop();
    driver.stop();
    dialog->dropReference();
    EXPECT_FALSE(guarded) << "steps done: " << driver.done();
    EXPECT_TRUE(driver.finished());
    EXPECT_FALSE(UDesktop::get().containsWindow(one));
    EXPECT_EQ(UDesktop::get().containsWindow(two), !all);
    if (!all) {
      EXPECT_TRUE(two->requestClose()) << "the window takes events after the dialog";
    }
    ASSERT_TRUE(windowtest::runLoopUntil([] {
      return UDesktop::get().findWindowIf(
                 [](UWindow* w) { return w->isTypeOf("GWindowsBrowserDialog"); }) == nullptr;
    }));
  }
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
} // namespace

namespace {
using namespace browsertest;

UHelpButton* helpButtonIn(UView* root) {
  for (int32 i = 0; i < root->countSubviews(); ++i)
    if (auto* help = static_cast<UHelpButton*>(CmObjectCast("UHelpButton", root->getSubview(i))))
      return help;
  return nullptr;
}

// While an online help exists the column ends in a help button for the browser's topic, at
// the column's foot; it keeps to the column's corner when the window grows.
TEST_F(BrowserTest, TheHelpButtonStandsAtTheColumnsFootOnlyWhileAHelpExists) {
  GWindowsBrowserWindow* plain = browser();
  EXPECT_EQ(helpButtonIn(plain->getContent()), nullptr);
  plain->close();
  UModalDialog::setHelpAvailable(true);
  GWindowsBrowserWindow* b = browser();
  UModalDialog::setHelpAvailable(false);
  GWindowsBrowserView* content = b->getContent();
  UHelpButton* help = helpButtonIn(content);
  ASSERT_NE(help, nullptr);
  EXPECT_STREQ(help->getLocator().text(), "window/windows");
  UScheme* scheme = content->getScheme();
  const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1);
  UControl* ok = buttonWithTag(content, GWindowsBrowserView::kOk);
  ASSERT_NE(ok, nullptr);
  auto check = [&] {
    const URect f = help->getFrame();
    EXPECT_EQ(f.bottom, content->getHeight() - m0);
    EXPECT_EQ(f.getHeight(), m1);
    EXPECT_EQ(f.left, ok->getFrame().left);
    EXPECT_EQ(f.right, ok->getFrame().right);
  };
  check();
  wmshots::settledScreenshot(b, "windows_browser_help");
  ASSERT_TRUE(b->setSize(UPoint(500, 420)));
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return content->getWidth() > 450; }));
  check();
  b->close();
}
} // namespace

// The about box on the test display: its picture centred on the screen, the name box
// without a picture, the status line, and a real click that closes it, splash and modal;
// the application's splash: the start-up status it shows, the wait it holds the start-up
// for, and its closing when the start-up finishes.
#include "ScreenshotSupport.h"
#include "FMessage.h"
#include "MoverDisplayTest.h"
#include "UAboutDialog.h"
#include "UApplication.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "IViewServices.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
class AboutDialogTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    UController::get().exitPlatform();
    UController::get().reset();
  }
  static UPoint centre(UWindow* w) {
    w->syncFrameFromNative();
    const UPoint p = w->getPosition();
    const UPoint s = w->getSize();
    return UPoint(p.h + s.h / 2, p.v + s.v / 2);
  }
  static bool shown(UWindow* w) { return UDesktop::get().findPlaneOf(w) >= 0 && w->isVisible(); }
};

TEST_F(AboutDialogTest, ThePictureIsCentredAndARealClickClosesTheSplash) {
  auto* picture = new UBitmap(240, 160);
  picture->fill(UColor(0x2060A0));
  auto* about = new UAboutDialog(true, "About", picture, false);
  picture->dropReference();
  EXPECT_TRUE(about->hasPicture());
  EXPECT_EQ(about->getStyleFlags() & UAboutDialog::kUnframedStyle, UAboutDialog::kUnframedStyle);
  EXPECT_EQ(about->getSize(), UPoint(240, 160));
  about->present();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return shown(about); }));
  windowtest::runLoopFor(200);
  URect screen;
  UDesktop::getDesktopRect(screen);
  const UPoint c = centre(about);
  EXPECT_LE(std::abs(c.h - (screen.left + screen.right) / 2), 1);
  EXPECT_LE(std::abs(c.v - (screen.top + screen.bottom) / 2), 1);
  EXPECT_EQ(windowtest::screenPixel(c.h, c.v), 0x2060A0u);
  wmshots::settledScreenshot(about, "about_splash_picture");
  windowtest::click(c.h, c.v);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return !shown(about); }));
  about->dropReference();
}

TEST_F(AboutDialogTest, WithoutAPictureTheBoxShowsTheApplicationsNameAndTheStatus) {
  UApplication app("Test About Box");
  auto* about = new UAboutDialog(true, "About", 31999, false);
  EXPECT_FALSE(about->hasPicture());
  EXPECT_EQ(about->getSize(), UPoint(300, 200));
  // The name box has a frame: no "no frame" and "no erase", the caption bits.
  EXPECT_EQ(UAboutDialog::styleFor(true, false, false), 0x80F0u);
  EXPECT_EQ(about->getStyleFlags() & 0x100082F0u, 0x80F0u);
  // Without a status label the status does nothing.
  about->setStatusText("ignored");
  UView* status = about->addLabel(URect(12, 164, 288, 190), "Starting", nullptr, 0x1);
  ASSERT_NE(status, nullptr);
  about->setStatusLabel(status);
  about->present();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return shown(about); }));
  about->setStatusText("Initializing: Fonts");
  EXPECT_STREQ(status->titleString().text(), "Initializing: Fonts");
  windowtest::runLoopFor(200);
  wmshots::settledScreenshot(about, "about_name_box");
  const UPoint c = centre(about);
  windowtest::click(c.h, c.v);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return !shown(about); }));
  about->dropReference();
}

// Clicks the middle of the box's client area once the modal loop shows it; closes it after
// a while should the click not arrive (only a guard against a hang).
class Clicker : public CmObject {
public:
  int32 handleMessage(FMessage&) override {
    UWindow* about =
        UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UAboutDialog"); });
    if (!about || !about->isVisible()) return 1;
    if (++ticks > 200) {
      about->close();
      return 1;
    }
    if (clicked || !(about->getStateFlags() & UWindow::kPainted)) return 1;
    UPoint middle(about->getWidth() / 2, about->getHeight() / 2);
    about->localToScreen(middle);
    windowtest::click(middle.h, middle.v);
    clicked = true;
    return 1;
  }
  bool clicked = false;
  int32 ticks = 0;
};

TEST_F(AboutDialogTest, TheModalAboutBoxRunsUntilARealClickAndIsReleased) {
  auto* picture = new UBitmap(200, 120);
  picture->fill(UColor(0x806020));
  auto* about = new UAboutDialog(false, "About", picture, true);
  picture->dropReference();
  EXPECT_EQ(about->getStyleFlags() & UAboutDialog::kFramedStyle, UAboutDialog::kFramedStyle);
  Clicker clicker;
  UTimer* timer = UController::get().addTimer(&clicker, 0, 50);
  about->present();
  UController::get().removeTimer(timer);
  EXPECT_TRUE(clicker.clicked);
  EXPECT_LE(clicker.ticks, 200) << "the click did not close the about box";
  EXPECT_EQ(UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UAboutDialog"); }),
            nullptr);
}

// An application whose splash is an about box with a status line.
class SplashApplication : public UApplication {
public:
  SplashApplication() : UApplication("Splash Test") {}
  void showAbout(bool splash) override {
    if (!splash) return;
    auto* about = new UAboutDialog(true, "Splash", 31999, false);
    about->setStatusLabel(about->addLabel(URect(12, 164, 288, 190), "", nullptr, 0x1));
    setSplash(about);
    about->present();
  }
  using UApplication::setSplash;
  using UApplication::waitWithSplash;
};

TEST_F(AboutDialogTest, TheSplashShowsTheStartupStatusUntilTheStartupFinishes) {
  SplashApplication app;
  // Without a splash the status and the close do nothing.
  app.showStartupStatus("Fonts");
  app.closeSplash();
  app.showAbout(true);
  auto* about = static_cast<UAboutDialog*>(CmObjectCast("UAboutDialog", app.getSplash()));
  ASSERT_NE(about, nullptr);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return shown(about); }));
  app.showStartupStatus("Fonts");
  EXPECT_STREQ(about->getStatusLabel()->titleString().text(), "Initializing: Fonts");
  wmshots::settledScreenshot(about, "about_splash_status");
  // The end of the start-up closes the splash and lets it go.
  about->addReference();
  EXPECT_TRUE(app.finishStartup());
  EXPECT_EQ(app.getSplash(), nullptr);
  EXPECT_FALSE(shown(about));
  EXPECT_EQ(about->getRefCount(), 1);
  about->dropReference();
}

TEST_F(AboutDialogTest, ASplashWindowThatIsNoDialogIsClosed) {
  SplashApplication app;
  auto* window = new UDocWindow(URect(100, 100, 300, 200), 0, "Splash Window");
  window->show();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return shown(window); }));
  window->addReference();
  app.setSplash(window);
  // The status goes to an about box only.
  app.showStartupStatus("Fonts");
  app.closeSplash();
  EXPECT_EQ(app.getSplash(), nullptr);
  EXPECT_EQ(UDesktop::get().findPlaneOf(window), -1);
  EXPECT_EQ(window->getRefCount(), 1);
  window->dropReference();
}

TEST_F(AboutDialogTest, TheSplashWaitEndsAfterItsTimeOrWhenAModifierIsHeld) {
  const int32 savedWait = UApplication::getSplashWaitTime();
  EXPECT_EQ(savedWait, 8000);
  SplashApplication app;
  IViewServices& services = IViewServices::get();
  // Without a splash there is no wait at all, whatever the time.
  UApplication::setSplashWaitTime(60000);
  uint32 start = IViewServices::getMilliseconds();
  app.waitWithSplash(start);
  EXPECT_LT(IViewServices::getMilliseconds() - start, 30000u);
  app.showAbout(true);
  ASSERT_NE(app.getSplash(), nullptr);
  // A held modifier ends it at once.
  services.setModifierFlags(IViewServices::kShift);
  start = IViewServices::getMilliseconds();
  app.waitWithSplash(start);
  EXPECT_LT(IViewServices::getMilliseconds() - start, 30000u);
  services.setModifierFlags(0);
  // Otherwise it lasts its time.
  UApplication::setSplashWaitTime(300);
  start = IViewServices::getMilliseconds();
  app.waitWithSplash(start);
  EXPECT_GE(IViewServices::getMilliseconds() - start, 300u);
  UApplication::setSplashWaitTime(savedWait);
  app.closeSplash();
}
} // namespace

namespace {
using AboutMoveTest = MoverDisplayTest;

// Pressed and moved, the picture takes the box along through the window mover and the box
// stays open; a label inset from the box's edges starts where the flags move them in.
TEST_F(AboutMoveTest, PressingAndMovingMovesTheBoxInsteadOfClosingIt) {
  auto* picture = new UBitmap(240, 160);
  picture->fill(UColor(0x2060A0));
  auto* about = new UAboutDialog(true, "About", picture, false);
  picture->dropReference();
  UView* inset = about->addLabelInset("Version", nullptr, 0x11, 10, 20);
  ASSERT_NE(inset, nullptr);
  EXPECT_EQ(inset->getFrame().left, 10);
  EXPECT_EQ(inset->getFrame().top, 20);
  // Aligned to the bottom, the label keeps to the bottom edge moved in.
  UView* bottom = about->addLabelInset("Build", nullptr, 0x20, 10, 20);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->getFrame().bottom, 140);
  about->present();
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return about->isVisible() && (about->getStateFlags() & UWindow::kPainted); }));
  about->syncFrameFromNative();
  const UPoint start = about->getPosition();
  EXPECT_TRUE(dragBy(about, UPoint(start.h + 120, start.v + 100), UPoint(60, 40)));
  EXPECT_TRUE(UDesktop::get().findPlaneOf(about) >= 0 && about->isVisible());
  about->close();
  about->dropReference();
}
} // namespace

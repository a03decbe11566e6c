// The popup slider hides the pointer while it runs on the Mac, and shows it again once it
// has closed; a real press on the test display opens it.
#include "DialogDriver.h"
#include "Gesture.h"
#include "HIToolbox/Appearance.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UKnob.h"
#include "UPopupSlider.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>

using controltest::DialogDriver;
using controltest::Gesture;
using controltest::play;
using controltest::screenOf;

namespace {
// Opens a knob's popup slider with a played press and samples the cursor's hidden state twice:
// from a driver step while the popup is visible, and again once it has closed. The flag set by
// that step ties the two sides together: the gesture keeps the button down until the sample is
// taken, so the release cannot come before it.
UWindow* openPopupSlider() {
  return UDesktop::get().findWindowIf([](UWindow* w) { return w->isTypeOf("UPopupSlider"); });
}
} // namespace

TEST(PopupSliderMacTest, ThePointerIsHiddenWhileThePopupRuns) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new UDocWindow(URect(100, 100, 400, 300), UWindow::kResizable, "pointer");
  auto* value = new UIntValue(0, 100);
  value->setValue(50);
  auto* knob = new UKnob(URect(60, 60, 100, 100), UKnob::kPopupSlider, value);
  controltest::showInWindow(window, knob);
  // A cursor already hidden here would let the check on the open popup pass without proving
  // anything.
  ASSERT_FALSE(QxmCursorHidden());

  bool hiddenWhileOpen = false;
  std::atomic<bool> seen{false};
  DialogDriver driver({[&] {
    UWindow* p = openPopupSlider();
    if (!p || !p->isVisible()) return false;
    hiddenWhileOpen = QxmCursorHidden();
    seen = true;
    return true;
  }});
  driver.start();
  const UPoint press = screenOf(knob, 20, 20);
  Gesture g;
  g.move(press.h, press.v).pause(150).press().pause(300).waitFor(seen);
  g.release().pause(100);
  // Play ends on both conditions, the sample taken and the popup gone, so the last cursor check
  // does not run against a popup that is still open.
  ASSERT_TRUE(play(g, [&] { return driver.finished() && !openPopupSlider(); }));
  driver.stop();
  EXPECT_TRUE(hiddenWhileOpen);
  EXPECT_FALSE(QxmCursorHidden()) << "each hide is matched by one show";

  window->removeView(knob);
  knob->dropReference();
  value->dropReference();
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

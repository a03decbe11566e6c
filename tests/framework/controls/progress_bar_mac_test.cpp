// The Mac build's progress bar on the native progress-bar control of a shown window: the
// native value in 0 to 10000, the range of a disabled bar, the indeterminate state set
// before and after the attach, redisplay requests, detaching, the label drawn over the
// native bar and the bar's pixels read back from the window.
#include "FDependencies.h"
#include "HIToolbox/Controls.h"
#include "UDocWindow.h"
#include "UProgressBar.h"
#include "UProgressDialog.h"
#include "UProgressEvents.h"
#include "UYesNoValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using windowtest::clientPixel;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// The bar's frame in the window: 200 wide, 25 high at (20, 30).
constexpr int32 kLeft = 20, kTop = 30, kWidth = 200, kHeight = 25;

// Compares progress bars with the native controls they get when their window is shown. A test adds
// bars to the fixture's window, shows it, and then reads the native range, value and indeterminate
// flag, and in places the window's pixels, against the state of the bar. A bar has its native
// control just from attach to detach, so native() gives null before show() and after removeView().
// After setControlValue() a test has to call deliver() before it reads the native value.
class MacProgressBarTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    // Both steps are set to functions that do nothing while a test runs; TearDown puts them back
    // to null so they do not carry over into the next test.
    setProgressSteps([] {}, [] {});
    window = new UDocWindow(URect(100, 100, 420, 260), 0, "progress");
  }
  void TearDown() override {
    window->close();
    // The loop runs for a moment between the close and the reset, so that events left by the
    // closing window are handled while the controller is still set up.
    runLoopFor(30);
    setProgressSteps(nullptr, nullptr);
    UController::get().reset();
  }
  // The maximum is set before the value, so that a value up to 100 is in range when it arrives.
  // The window keeps the bar from here on; a test drops the reference itself only after taking the
  // bar out with removeView().
  UProgressBar* addBar(int32 style, int32 value) {
    auto* bar = new UProgressBar(URect(kLeft, kTop, kLeft + kWidth, kTop + kHeight), style);
    bar->setMaximum(100);
    bar->setControlValue(value);
    window->addView(bar);
    return bar;
  }
  // A failed ASSERT in here leaves this helper but not the calling test, so tests that use the
  // native control still check it for null afterwards.
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
  }
  // Value changes reach their controls deferred (a progress report delivers them).
  static void deliver() {
    if (gDependencies) gDependencies->flushDeferred(nullptr);
  }
  static ControlRef native(UProgressBar* bar) {
    return static_cast<ControlRef>(bar->getNativeControl());
  }
  static uint8 indeterminate(ControlRef c) {
    // Starting at 0xFF keeps a call that writes nothing from looking like a plain 0. The result
    // code and the size are checked too, since 0xFF alone would satisfy the tests that expect a
    // non-zero flag.
    uint8 flag = 0xFF;
    Size got = 0;
    EXPECT_EQ(GetControlData(c, 0, kControlProgressBarIndeterminateTag, 1, &flag, &got), noErr);
    EXPECT_EQ(got, 1);
    return flag;
  }
  // Whether a pixel darker than mid-grey lies in the rectangle of window coordinates.
  bool hasDarkPixel(int32 left, int32 top, int32 right, int32 bottom) {
    for (int32 y = top; y < bottom; ++y)
      for (int32 x = left; x < right; ++x) {
        const uint32 p = clientPixel(window, x, y);
        // All three channels must be below 0x80, so a strong colour such as pure blue, 0x0000FF,
        // does not count as dark.
        if (((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80) return true;
      }
    return false;
  }
  UWindow* window = nullptr;
};

TEST_F(MacProgressBarTest, NativeValueTruncatesThePosition) {
  struct Case {
    const char* name;
    float position;
    int32 native;
  };
  // 0.99999 of 10000 is 9999.9: truncation gives 9999 where rounding would give 10000, so a bar
  // that is not quite done does not read as full.
  const Case cases[] = {
      {"half", 0.5f, 5000},       {"just under one truncates", 0.99999f, 9999},
      {"empty", 0.0f, 0},         {"full", 1.0f, 10000},
      {"a quarter", 0.25f, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UNativeProgressBar::nativeValue(c.position), c.native);
  }
}

TEST_F(MacProgressBarTest, TheClassChainRunsThroughTheNativeBar) {
  UProgressBar* bar = addBar(0, 0);
  for (const char* name :
       {"UProgressBar", "UNativeProgressBar", "UDialogControl", "UControl", "UView", "CmObject"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(bar->isTypeOf(name));
  }
  EXPECT_STREQ(bar->getClassName(), "UProgressBar");
  EXPECT_EQ(bar->getNativeControl(), nullptr) << "no native control before the window shows";
  // The clone takes over the frame but is never added to a window, so it has no native control and
  // the test must drop it itself.
  auto* copy = static_cast<UProgressBar*>(bar->clone());
  EXPECT_EQ(copy->getNativeControl(), nullptr);
  EXPECT_EQ(copy->getFrame(), bar->getFrame());
  copy->dropReference();
}

TEST_F(MacProgressBarTest, AttachedBarCarriesTheValue) {
  UProgressBar* bar = addBar(0, 50);
  show();
  ControlRef c = native(bar);
  ASSERT_NE(c, nullptr);
  // The control's reference holds the address of the bar, which leads from a native control back
  // to its view.
  EXPECT_EQ(GetControlReference(c), reinterpret_cast<SRefCon>(bar));
  EXPECT_EQ(GetControl32BitMinimum(c), 0);
  EXPECT_EQ(GetControl32BitMaximum(c), 10000);
  EXPECT_EQ(GetControl32BitValue(c), 5000);
  EXPECT_EQ(indeterminate(c), 0);
  // Ten pixels high whatever the frame, at the view's place in the window.
  Rect r{};
  GetControlBounds(c, &r);
  EXPECT_EQ(r.left, kLeft);
  EXPECT_EQ(r.top, kTop);
  EXPECT_EQ(r.right, kLeft + kWidth);
  EXPECT_EQ(r.bottom, kTop + 10);

  // Requests are compared with a starting count, not with zero, because showing the window may
  // already have asked for redisplay.
  const int32 requests = QxmControlDisplayRequests(c);
  bar->update(bar->getValue(), UValue::kChanged);
  EXPECT_EQ(QxmControlDisplayRequests(c), requests) << "an equal value changes nothing";
  bar->setControlValue(75);
  deliver();
  EXPECT_EQ(GetControl32BitValue(c), 7500);
  EXPECT_GT(QxmControlDisplayRequests(c), requests);

  // The pixels: three quarters of the inner width (198) filled from the left.
  runLoopFor(150);
  // The frame takes one pixel on each side, which leaves 198 of 200. In integers 198 * 3 / 4 is
  // 148, so the fill ends near x = 20 + 1 + 148 = 169, and the probes at 167 and 171 stay two
  // pixels clear of that edge.
  const int32 filledRight = kLeft + 1 + 198 * 3 / 4;
  EXPECT_EQ(clientPixel(window, kLeft, kTop + 5), kQxmProgressFrameColor);
  EXPECT_EQ(clientPixel(window, kLeft + 3, kTop + 5), kQxmProgressFillColor);
  EXPECT_EQ(clientPixel(window, filledRight - 2, kTop + 5), kQxmProgressFillColor);
  EXPECT_EQ(clientPixel(window, filledRight + 2, kTop + 5), kQxmProgressTrackColor);
  EXPECT_EQ(clientPixel(window, kLeft + kWidth - 3, kTop + 5), kQxmProgressTrackColor);
}

TEST_F(MacProgressBarTest, ADisabledBarHasAnEmptyNativeRange) {
  UProgressBar* bar = addBar(0, 40);
  show();
  ControlRef c = native(bar);
  ASSERT_NE(c, nullptr);
  // Disabling acts on the native control at once, without deliver(). The bar's value of 40
  // survives it, so enabling brings back both the range and the "40 %" label.
  bar->setControlEnabled(false);
  EXPECT_EQ(GetControl32BitMinimum(c), 0);
  EXPECT_EQ(GetControl32BitMaximum(c), 0);
  EXPECT_FALSE(IsControlActive(c));
  EXPECT_TRUE(bar->getValue()->isEnabled()) << "the bound value is not touched";
  EXPECT_STREQ(bar->getNativeLabel().text(), "") << "no label on an empty range";
  bar->setControlEnabled(true);
  EXPECT_EQ(GetControl32BitMinimum(c), 0);
  EXPECT_EQ(GetControl32BitMaximum(c), 10000);
  EXPECT_TRUE(IsControlActive(c));
  EXPECT_STREQ(bar->getNativeLabel().text(), "40 %");
}

TEST_F(MacProgressBarTest, IndeterminateBeforeAndAfterTheAttach) {
  // Two bars cover both orders: this one has the busy style before its native control exists, the
  // other gains and loses it while attached.
  UProgressBar* busy = addBar(UProgressBar::kBusy, 0);
  auto* later = new UProgressBar(URect(kLeft, 80, kLeft + kWidth, 105), 0);
  window->addView(later);
  show();
  ASSERT_NE(native(busy), nullptr);
  ASSERT_NE(native(later), nullptr);
  EXPECT_NE(indeterminate(native(busy)), 0) << "created indeterminate";
  EXPECT_EQ(indeterminate(native(later)), 0);
  later->addStyle(UProgressBar::kBusy);
  EXPECT_NE(indeterminate(native(later)), 0) << "switched when attached";
  later->removeStyle(UProgressBar::kBusy);
  EXPECT_EQ(indeterminate(native(later)), 0);
  EXPECT_EQ(busy->getAnimation(), nullptr) << "no drawn animation in this build";
  // The indeterminate bar's bands: fill and track colour in turn, six pixels each.
  runLoopFor(150);
  // Counting starts after the one-pixel frame: fill covers offsets 1 to 6, track 7 to 12, and the
  // next fill begins at 13. The probes sit on those edges, so a band one pixel too wide or narrow
  // fails.
  EXPECT_EQ(clientPixel(window, kLeft + 1, kTop + 5), kQxmProgressFillColor);
  EXPECT_EQ(clientPixel(window, kLeft + 6, kTop + 5), kQxmProgressFillColor);
  EXPECT_EQ(clientPixel(window, kLeft + 7, kTop + 5), kQxmProgressTrackColor);
  EXPECT_EQ(clientPixel(window, kLeft + 12, kTop + 5), kQxmProgressTrackColor);
  EXPECT_EQ(clientPixel(window, kLeft + 13, kTop + 5), kQxmProgressFillColor);
}

TEST_F(MacProgressBarTest, MovingAndFocusAndDetaching) {
  UProgressBar* bar = addBar(0, 10);
  show();
  ControlRef c = native(bar);
  ASSERT_NE(c, nullptr);
  const int32 requests = QxmControlDisplayRequests(c);
  bar->onMoved();
  EXPECT_EQ(QxmControlDisplayRequests(c), requests) << "already in place: no redisplay";
  // A real move reaches the native frame without deliver(): left becomes 20 + 10 = 30 and top 30 +
  // 5 = 35.
  bar->setFrame(URect(kLeft + 10, kTop + 5, kLeft + 10 + kWidth, kTop + 5 + kHeight), true);
  HIRect frame{};
  ASSERT_EQ(HIViewGetFrame(c, &frame), noErr);
  EXPECT_EQ(frame.origin.x, kLeft + 10);
  EXPECT_EQ(frame.origin.y, kTop + 5);

  WindowRef w = static_cast<WindowRef>(window->getNativeHandle());
  // Focus left over from showing the window is cleared first, so a control found below could only
  // have got it from onFocusGained().
  ClearKeyboardFocus(w);
  bar->getValue()->setEnabled(false);
  bar->onFocusGained();
  ControlRef focused = nullptr;
  GetKeyboardFocus(w, &focused);
  EXPECT_EQ(focused, nullptr) << "a disabled value takes no focus";
  bar->getValue()->setEnabled(true);

  // The check uses the difference, since the window may hold controls besides the bar's own.
  const int32 before = QxmCountControls(w);
  window->removeView(bar); // the view is the caller's now
  EXPECT_EQ(bar->getNativeControl(), nullptr);
  EXPECT_EQ(QxmCountControls(w), before - 1);
  bar->dropReference();
}

TEST_F(MacProgressBarTest, TheLabelIsDrawnOverTheNativeBar) {
  UProgressBar* labelled = addBar(0, 50);
  labelled->setText("Copying");
  auto* plain =
      new UProgressBar(URect(kLeft, 80, kLeft + kWidth, 105), UProgressBar::kNoPercentage);
  plain->setMaximum(100);
  plain->setControlValue(50);
  window->addView(plain);
  show();
  // Text and percentage are joined, 50 of 100 giving "(50 %)" after the text. With kNoPercentage
  // and no text nothing is left to draw.
  EXPECT_STREQ(labelled->getNativeLabel().text(), "Copying (50 %)");
  EXPECT_STREQ(plain->getNativeLabel().text(), "");
  // Below the ten-pixel bar only the label can darken the view.
  EXPECT_TRUE(hasDarkPixel(kLeft, kTop + 11, kLeft + kWidth, kTop + kHeight));
  // The plain bar is the counter-check: it has the same value and the same strip below its bar but
  // no label, so dark pixels in the first strip come from the label and not from the background.
  EXPECT_FALSE(hasDarkPixel(kLeft, 80 + 11, kLeft + kWidth, 105));
}

// The Mac build's yes-no value is a plain value in every respect, its class names included.
TEST(MacYesNoValueTest, IsAPlainValue) {
  UValue* v = new UYesNoValue;
  EXPECT_STREQ(v->getClassName(), "UValue");
  EXPECT_TRUE(v->isTypeOf("UValue"));
  // Asking for the class by its own name fails here, so code that must recognise a yes-no value
  // has to go by its kind.
  EXPECT_FALSE(v->isTypeOf("UYesNoValue"));
  EXPECT_EQ(v->getKind(), UValue::kBoolKind);
  v->setValue(1);
  EXPECT_EQ(v->getValue(), 1);
  v->dropReference();
}

TEST_F(MacProgressBarTest, TheProgressDialogsBarIsNative) {
  auto* d = new UProgressDialog("Copying", nullptr, 0);
  d->show();
  // The dialog is a window of its own, so the fixture's show() does not cover it and its painted
  // flag is awaited here.
  ASSERT_TRUE(runLoopUntil([&] { return (d->getStateFlags() & UWindow::kPainted) != 0; }));
  ASSERT_TRUE(d->getBar()->isTypeOf("UNativeProgressBar"));
  ControlRef c = native(d->getBar());
  ASSERT_NE(c, nullptr);
  // 30 becomes 3000 although the test sets no maximum: the dialog's bar already runs to 100.
  d->setValue(30);
  deliver();
  EXPECT_EQ(GetControl32BitValue(c), 3000);
  d->close();
  // Closing does not use up the reference from new, so the test drops it afterwards.
  d->dropReference();
}
} // namespace

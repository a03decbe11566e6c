// Progress dialogs on the test display, driven by real input while the operation runs and
// reports progress: the layout against the scheme's metrics (margin 8, button height 22),
// the Abort button clicked, and the application's
// own progress dialog cancelled with Escape (a second one refused meanwhile).
#include "DialogDriver.h"
#include "ProgressTestSupport.h"
#include "UController.h"
#include "UMultiStepProgressDialog.h"
#include "UProgressBar.h"
#include "UProgressDialog.h"
#include "UTextButton.h"
#include "UProgressEvents.h"
#include "UTextView.h"
#include "WindowTestSupport.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using controltest::DialogDriver;
using controltest::kDialogButtonHeight;
using controltest::kDialogMargin;

namespace {

// Plays a long operation while a progress dialog is up. operate() reports in a loop, the reports
// let the message steps run, and through them the click or key scripted in a DialogDriver reaches
// the dialog and ends the loop. The driver therefore has to be started before operate() and
// stopped before its result is read. The multi-step test needs no input: it leaves its dialog
// hidden and checks only layout and arithmetic.
class ProgressWindowTest : public progresstest::ProgressFixture {
protected:
  // The operation: reports until done answers true (at most a bounded number of reports).
  static void operate(const std::function<void()>& report, const std::function<bool()>& done) {
    // The limit ends the test with failed checks instead of a hang when the input never arrives.
    // done() is asked before each report, so nothing is reported after an abort.
    for (int32 n = 0; n < 20000 && !done(); ++n) {
      report();
      // Lets the clock move on: a message step only becomes due after some milliseconds, and
      // without one no input is handled.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

TEST_F(ProgressWindowTest, AbortButtonStopsTheOperation) {
  // Starts as true so that the check below can tell that the constructor cleared it.
  bool abort = true;
  auto* d = new UProgressDialog("Copying", &abort, UProgressDialog::kTimeEstimate);
  EXPECT_FALSE(abort) << "the flag starts false";
  const int32 w = d->getWidth(), h = d->getHeight();
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 140);
  EXPECT_EQ(d->getTextView()->getFrame(), URect(kDialogMargin, 30, w - kDialogMargin, 50));
  EXPECT_EQ(d->getBar()->getFrame(), URect(kDialogMargin, 50, w - kDialogMargin, 75));
  ASSERT_NE(d->getTimeView(), nullptr);
  EXPECT_EQ(d->getTimeView()->getFrame(), URect(kDialogMargin, 85, w - kDialogMargin, 105));
  UView* abortButton = UModalDialog::findControlWithTag(d, UProgressDialog::kAbortTag);
  ASSERT_NE(abortButton, nullptr);
  ASSERT_TRUE(abortButton->isTypeOf("UTextButton"));
  EXPECT_EQ(static_cast<UTextButton*>(abortButton)->getOptions(), 0)
      << "style 0: the focus does not make Abort the default";
  // With the 400 by 140 dialog this is 292, 110, 392, 132: 100 wide, 22 high, and 8 from the right
  // and bottom edges.
  EXPECT_EQ(abortButton->getFrame(),
            URect(w - kDialogMargin - 100, h - kDialogMargin - kDialogButtonHeight,
                  w - kDialogMargin, h - kDialogMargin));
  EXPECT_EQ(d->getBar()->getMaximum(), 100);
  EXPECT_TRUE(d->getBar()->getStyle() & UProgressBar::kFramed);

  DialogDriver driver({DialogDriver::waitForDialog(),
                       DialogDriver::clickView([&](UWindow*) { return abortButton; })});
  driver.start();
  // Returns with the dialog still open and modal, so the operation can go on in this same
  // function.
  d->show();
  EXPECT_EQ(UController::get().getModalWindow(), d);
  d->setText("Copying files");
  operate(
      [&] {
        d->setValue(50);
        d->setText("Copying files");
      },
      [&] { return abort; });
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(d->getBar()->getControlValue(), 50);
  EXPECT_TRUE(abort);
  EXPECT_TRUE(d->isAborted());
  EXPECT_TRUE(d->isVisible()) << "aborting leaves closing to the operation";
  EXPECT_FALSE(d->requestClose()) << "a close request only aborts";
  // Only this call by the operation hides the dialog and gives up its place as the modal window;
  // the reference is dropped after that.
  d->close();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(UController::get().getModalWindow(), nullptr);
  d->dropReference();
}

// The fraction is the finished steps plus the part of the current one, divided by the number of
// steps: (1 + 0.5) / 4 = 0.375. With 0 steps the divisor is 1, which leaves 0.25.
TEST_F(ProgressWindowTest, MultiStepLayoutAndFractionDone) {
  // The dialog is not shown: its reports run no message steps.
  setProgressSteps([] {}, [] {});
  auto* d = new UMultiStepProgressDialog(nullptr, nullptr, UProgressDialog::kTimeEstimate);
  const int32 w = d->getWidth();
  EXPECT_EQ(d->getHeight(), 210);
  EXPECT_STREQ(d->titleString().text(), "Progress");
  EXPECT_TRUE(d->isTypeOf("UProgressDialog"));
  EXPECT_EQ(d->getTextView()->getTextFlags(), 0x2000);
  EXPECT_EQ(d->getStepTextView()->getFrame(), URect(kDialogMargin, 110, w - kDialogMargin, 130));
  EXPECT_EQ(d->getStepBar()->getFrame(), URect(kDialogMargin, 130, w - kDialogMargin, 155));
  // No abort flag was passed, so there is no Abort button, unlike in the test above.
  EXPECT_EQ(UModalDialog::findControlWithTag(d, UProgressDialog::kAbortTag), nullptr);
  struct Case {
    const char* name;
    int32 steps, done, inner;
    float fraction;
  };
  const Case cases[] = {
      {"second of four steps half done", 4, 1, 50, 0.375f},
      {"no steps: divided by one", 0, 0, 25, 0.25f},
      {"all steps done", 4, 4, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->setStepMaximum(c.steps);
    d->getStepBar()->getValue()->setValue(c.done);
    d->getBar()->getValue()->setValue(c.inner);
    EXPECT_EQ(d->getStepValue(), c.done);
    EXPECT_FLOAT_EQ(d->getFractionDone(), c.fraction);
  }
  d->dropReference();
  setProgressSteps(nullptr, nullptr);
}

TEST_F(ProgressWindowTest, EscapeCancelsTheApplicationProgress) {
  UController& c = UController::get();
  // The controller makes, shows and keeps this dialog. The test therefore never drops a reference
  // to it and ends it with endProgress().
  ASSERT_EQ(c.beginProgress("Loading"), 0);
  UWindow* w = c.getProgressWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isTypeOf("UProgressDialog"));
  auto* d = static_cast<UProgressDialog*>(w);
  EXPECT_STREQ(d->titleString().text(), "Application Disabled");
  EXPECT_STREQ(d->getTextView()->titleString().text(), "Loading");
  EXPECT_TRUE(d->getBar()->getStyle() & UProgressBar::kBusy);
  EXPECT_EQ(c.beginProgress("Again"), UController::kFail) << "one progress at a time";
  EXPECT_EQ(c.getProgressWindow(), w);
  DialogDriver driver({DialogDriver::waitForDialog(), DialogDriver::key("Escape")});
  driver.start();
  // The busy bar has no value to set, so the report is the bare call that runs the message steps.
  operate([] { processProgressEvents(); }, [&] { return c.isProgressCancelled(); });
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(c.isProgressCancelled());
  EXPECT_TRUE(w->isVisible());
  // Cancelling only raises the flag and leaves the window up. Ending the progress removes the
  // window and clears the flag for the next one.
  EXPECT_EQ(c.endProgress(), 0);
  EXPECT_EQ(c.getProgressWindow(), nullptr);
  EXPECT_EQ(c.getModalWindow(), nullptr);
  EXPECT_FALSE(c.isProgressCancelled());
}
} // namespace

// Progress without a display: the remaining-time estimate on a fake clock (the first one
// after half a second, small rises kept, falls shown, the rounding of long estimates, the
// hour, minute and second forms), which message step a progress report runs when (250 ms
// for a full step, 30 ms for the light one, no nesting from inside a step, idle held back),
// and the bar's label, fraction and area.
#include "UController.h"
#include "UProgressBar.h"
#include "UProgressEstimate.h"
#include "UProgressEvents.h"
#include "UProgressIntValue.h"
#include "UTotalProgressCalculator.h"
#include "UProgressHook.h"
#include "UProgressAnimation.h"
#include "UStringValue.h"
#include "FDependencies.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Tests the progress classes with time under the test's control: a test writes gNow, and the code
// under test reads it through fakeClock, so no result depends on how fast the machine runs.
// Several tests feed a table of cases to one object, so a row begins with the state the row before
// it left and the order of rows matters. Message steps are replaced by functions that record or do
// nothing. Where one value follows another, deliver() passes the queued changes on before the
// result is checked. The clock and the steps are global, so the fixtures set both back to null
// after each test.
uint32 gNow = 0;
uint32 fakeClock() { return gNow; }

// Aliased below as EstimateTest and ProgressStepTest, so both groups share this clock and still
// appear under their own names in the results.
class ProgressClockTest : public ::testing::Test {
protected:
  void SetUp() override {
    gNow = 0;
    setProgressClock(&fakeClock);
  }
  // Clears the steps as well, although SetUp sets none: the step tests install theirs and rely on
  // this to remove them, even when an assertion ends a test early.
  void TearDown() override {
    setProgressSteps(nullptr, nullptr);
    setProgressClock(nullptr);
  }
};

using EstimateTest = ProgressClockTest;

const std::string kLead = "Estimated Time Remaining: ";

// One call of update() and its expected outcome. The reports of a case go to the same estimate, so
// each is judged against the text shown last.
struct Report {
  uint32 now; // ms since timing began
  float f;
  const char* shown; // null: the shown text stays
};

struct EstimateCase {
  const char* name;
  std::vector<Report> reports;
};

// The expected seconds follow from elapsed * (1 - f) / f. With 10 s gone, f = 0.5 gives 10 s, f =
// 10/23 gives 13 s (a rise of 3, kept) and f = 10/19 gives 9 s (a fall, shown). At 1 s and f =
// 0.005 the result is 199 s, rounded down to 190, which reads 3 minutes 10.
TEST_F(EstimateTest, ShownTexts) {
  // In the last case the report of 0 at 4000 starts the timing again. The one at 4400 is then only
  // 400 ms in and shows nothing, while at 5000 one second has passed for half the work, so 1 s
  // remains.
  const EstimateCase cases[] = {
      {"nothing before half a second", {{499, 0.25f, nullptr}, {500, 0.25f, "2sec"}}},
      {"a rise of 3 s is kept, a fall of 1 s shown",
       {{10000, 0.5f, "10sec"}, {10000, 10.0f / 23.0f, nullptr}, {10000, 10.0f / 19.0f, "9sec"}}},
      {"a rise of exactly 5 s is kept", {{10000, 0.5f, "10sec"}, {10000, 0.4f, nullptr}}},
      {"a rise of 6 s is shown", {{10000, 0.5f, "10sec"}, {10000, 10.0f / 26.0f, "16sec"}}},
      {"hours and minutes", {{3725000, 0.5f, "1hour 02minutes"}}},
      {"minutes and seconds", {{125000, 0.5f, "2minutes 05sec"}}},
      {"below 1 % rounded down to 10 s", {{1000, 0.005f, "3minutes 10sec"}}},
      {"below 3 % rounded down to 5 s", {{2000, 0.02f, "1minutes 35sec"}}},
      {"short estimates are not rounded", {{1000, 0.02f, "49sec"}}},
      {"more than done counts as done", {{5000, 2.0f, "0sec"}}},
      {"nothing done begins timing again",
       {{4000, 0.0f, nullptr}, {4400, 0.5f, nullptr}, {5000, 0.5f, "1sec"}}},
  };
  for (const EstimateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back before the estimate is made, so that a report's time is also the time since timing
    // began.
    gNow = 0;
    UProgressEstimate estimate;
    // Keeps the text across reports. If update() answers false where a text is due, the old
    // content stays here and the comparison below fails too.
    FString shown("untouched");
    for (const Report& r : c.reports) {
      gNow = r.now;
      FString text;
      const bool changed = estimate.update(r.f, text);
      // The answer itself is checked for every report, so a row with a null text proves that the
      // estimate asked for no redraw.
      EXPECT_EQ(changed, r.shown != nullptr) << "at " << r.now;
      if (changed) shown = text;
      if (r.shown) {
        EXPECT_EQ(std::string(shown.text()), kLead + r.shown);
      }
    }
  }
}

// Before the first text the remembered estimate is -1. Afterwards it is the shown one in seconds,
// here 3725 for 3725000 ms at one half, and an estimate that is held back does not replace it.
TEST_F(EstimateTest, FirstEstimateIsAlwaysShownAndRemembered) {
  UProgressEstimate estimate;
  EXPECT_EQ(estimate.getLastShown(), -1);
  gNow = 3725000;
  FString text;
  EXPECT_TRUE(estimate.update(0.5f, text));
  EXPECT_EQ(estimate.getLastShown(), 3725);
  // The same estimate again, and one 37 s higher (within 1 %), keep the text.
  EXPECT_FALSE(estimate.update(0.5f, text));
  // One percent of 3725 is 37.25, so a rise of 37 s is just inside the limit, although it is far
  // above the 5 s that a short estimate may rise unseen.
  gNow = 3762000;
  EXPECT_FALSE(estimate.update(0.5f, text));
  EXPECT_EQ(estimate.getLastShown(), 3725);
}

// Progress steps ------------------------------------------------------------------------

std::vector<char> gSteps;
// Written by recordFull while the step runs and read after it. The tests learn the idle state
// through the answer of setIdleSuppressed.
bool gIdleHeldInStep = false;
// Installed as the full step. Its checks run inside processProgressEvents(), the one moment at
// which nesting can be observed. A nested step would also leave a second entry in gSteps and break
// the count in the table test.
void recordFull() {
  gSteps.push_back('F');
  // A report made by a handler inside the step does not step again.
  EXPECT_EQ(processProgressEvents(), kNoStep);
  EXPECT_TRUE(isInProgressEvents());
  gIdleHeldInStep = UController::get().setIdleSuppressed(true);
}
void recordLight() { gSteps.push_back('L'); }

using ProgressStepTest = ProgressClockTest;

// Two times are kept apart. The light step at 1250 leaves the full one timed from 1000, so 1251 is
// 251 ms on and due. That full step does not touch the light one's time, so 1281 is 31 ms after
// 1250 and due, though only 30 ms after 1251. At 1200 the unsigned difference to 1251 wraps to a
// huge number and counts as long overdue.
TEST_F(ProgressStepTest, StepsByTheTimeSinceTheLastOnes) {
  struct Case {
    const char* name;
    uint32 now;
    ProgressStep step;
  };
  // The last steps ran at 1000.
  const Case cases[] = {
      {"10 ms later: nothing", 1010, kNoStep},
      {"30 ms: not yet", 1030, kNoStep},
      {"31 ms: light step", 1031, kLightStep},
      {"19 ms after it: nothing", 1050, kNoStep},
      {"31 ms after it: light step", 1062, kLightStep},
      {"250 ms after the full one: a light step only", 1250, kLightStep},
      {"251 ms: full step", 1251, kFullStep},
      {"31 ms after the light one: a full step does not time it", 1281, kLightStep},
      {"9 ms later: nothing", 1290, kNoStep},
      {"the clock going back: a full step (unsigned difference)", 1200, kFullStep},
  };
  setProgressSteps(&recordFull, &recordLight);
  gNow = 1000;
  // With false both times start at the current clock, so nothing is due yet; the idle test below
  // passes true to have a full step due at once.
  resetProgressEvents(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the record is emptied. The times of the last steps carry over, which is why the rows
    // cannot be reordered.
    gSteps.clear();
    gNow = c.now;
    EXPECT_EQ(processProgressEvents(), c.step);
    EXPECT_EQ(gSteps.size(), c.step == kNoStep ? 0u : 1u);
  }
  EXPECT_FALSE(isInProgressEvents());
}

TEST_F(ProgressStepTest, IdleIsHeldBackDuringAStepAndRestoredAfter) {
  setProgressSteps(&recordFull, &recordLight);
  UController& c = UController::get();
  // Starts from a known state, as the controller is shared by all tests.
  c.setIdleSuppressed(false);
  gIdleHeldInStep = false;
  gNow = 5000;
  resetProgressEvents(true);
  EXPECT_EQ(processProgressEvents(), kFullStep);
  EXPECT_TRUE(gIdleHeldInStep);
  // recordFull leaves the suppression switched on, so finding it off here shows that the state
  // from before the step was put back, not the one the handler set.
  EXPECT_FALSE(c.setIdleSuppressed(false));
}

// The bar -------------------------------------------------------------------------------

class ProgressBarTest : public WindowTest {
protected:
  // The window has to exist first. The steps are then made empty because setting a bar's value
  // reports progress, which could otherwise run real message steps in the middle of a test.
  void SetUp() override {
    WindowTest::SetUp();
    gNow = 0;
    setProgressClock(&fakeClock);
    setProgressSteps(&noStep, &noStep);
  }
  // Undoes SetUp in reverse, so the steps and the clock are back before the window goes.
  void TearDown() override {
    setProgressSteps(nullptr, nullptr);
    setProgressClock(nullptr);
    WindowTest::TearDown();
  }
  static void noStep() {}
};

// The bar is never added to the window: the label depends on text, style, range and value alone.
// One of three is 33.3 percent and reads 33 %, and a range from 0 to 0 has no percentage to show.
TEST_F(ProgressBarTest, LabelByTextStyleAndRange) {
  struct Case {
    const char* name;
    const char* text;
    int32 style;
    int32 maximum;
    int32 value;
    bool disabled;
    const char* label;
  };
  const Case cases[] = {
      {"percentage alone", nullptr, 0, 100, 50, false, "50 %"},
      {"text and percentage", "Copying", 0, 100, 50, false, "Copying (50 %)"},
      {"no percentage: the text alone", "Copying", UProgressBar::kNoPercentage, 100, 50, false,
       "Copying"},
      {"no percentage and no text: nothing", nullptr, UProgressBar::kNoPercentage, 100, 50, false,
       ""},
      {"empty range: no percentage", nullptr, 0, 0, 0, false, ""},
      {"empty range keeps the text", "Copying", 0, 0, 0, false, "Copying"},
      {"busy: the text alone", "Waiting", UProgressBar::kBusy, 100, 50, false, "Waiting"},
      {"disabled value: no percentage", nullptr, 0, 100, 50, true, ""},
      {"a third truncates", nullptr, 0, 3, 1, false, "33 %"},
      {"done", nullptr, 0, 100, 100, false, "100 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* bar = new UProgressBar(URect(10, 10, 210, 35), c.style);
    bar->setText(c.text);
    // A new bar ends at 1, so the maximum has to be raised before a value such as 50 is set.
    bar->setMaximum(c.maximum);
    bar->setControlValue(c.value);
    if (c.disabled) bar->getValue()->setEnabled(false);
    EXPECT_EQ(std::string(bar->getLabel().text()), c.label);
    bar->dropReference();
  }
}

// The area is in the bar's own coordinates: a frame from (10, 10) to (210, 35) gives 200 by 25
// starting at 0. A framed bar gives up 2 pixels on each side, hence 2, 2, 198, 23.
TEST_F(ProgressBarTest, ValueAndAreaOfTheBar) {
  auto* bar = new UProgressBar(URect(10, 10, 210, 35), 0);
  EXPECT_TRUE(bar->getValue()->isTypeOf("UProgressIntValue"));
  EXPECT_EQ(bar->getMinimum(), 0);
  EXPECT_EQ(bar->getMaximum(), 1);
  EXPECT_EQ(bar->getBarArea(), URect(0, 0, 200, 25));
  bar->addStyle(UProgressBar::kFramed);
  EXPECT_EQ(bar->getBarArea(), URect(2, 2, 198, 23));
  bar->removeStyle(UProgressBar::kFramed);
  EXPECT_EQ(bar->getStyle(), 0);
  bar->dropReference();
}

TEST_F(ProgressBarTest, SettingTheValueReportsProgress) {
  // Static because the lambdas are passed as plain functions and cannot capture a local; set to 0
  // again below for a repeated run in the same process.
  static int32 steps = 0;
  steps = 0;
  setProgressSteps([] { ++steps; }, [] { ++steps; });
  gNow = 100000;
  // Makes a step due at once, so the single setValue() must run exactly one, whichever of the two
  // kinds it is.
  resetProgressEvents(true);
  auto* v = new UProgressIntValue(0, 100);
  v->setValue(10);
  EXPECT_EQ(v->getValue(), 10);
  EXPECT_EQ(steps, 1);
  v->dropReference();
}

} // namespace

// The total of steps ------------------------------------------------------------------------

namespace {
// Changes of a value reach its dependents only when the queue is flushed. The queue object is a
// global that may be null, and then there is nothing to flush.
void deliver() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
}

// Each step is worth 10000 in the target. Step 2 of 4 at 50 of 100 gives 2 * 10000 + 5000 = 25000
// of 40000. A current step of 9 is taken as 3, the last, so with 100 inside it the total is full
// at 40000.
TEST(TotalProgressTest, StepAndProgressInsideItMakeTheTotal) {
  auto* source = new UIntValue(0, 100);
  auto* target = new UIntValue(0, 1);
  auto* total = new UTotalProgressCalculator(source, target);
  struct Case {
    const char* name;
    int32 steps;
    int32 current;
    int32 inside;
    int32 maximum; // the target's
    int32 value;   // the target's
  };
  const Case cases[] = {
      {"third of four steps, half done", 4, 2, 50, 40000, 25000},
      {"first step, nothing done", 4, 0, 0, 40000, 0},
      {"a current step past the last is the last", 4, 9, 100, 40000, 40000},
      {"no steps count as one", 0, 0, 25, 10000, 2500},
      {"negative steps count as one", -3, 0, 50, 10000, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    total->setTotal(c.steps);
    total->setCurrent(c.current);
    // Moves the source away from the wanted value first, so that setting it is a real change in
    // every row and the total is worked out with the new steps.
    source->setValue(c.inside == 0 ? 1 : 0);
    deliver();
    source->setValue(c.inside);
    deliver();
    EXPECT_EQ(target->getMax(), c.maximum);
    EXPECT_EQ(target->getValue(), c.value);
  }
  total->setTotal(3);
  EXPECT_EQ(total->getCurrent(), 0);
  EXPECT_EQ(total->next(), 1);
  EXPECT_EQ(total->next(), 2);
  EXPECT_EQ(total->next(), 2) << "stays at the last step";
  total->resetCurrent();
  EXPECT_EQ(total->getCurrent(), 0);
  total->dropReference();
  source->dropReference();
  target->dropReference();
}

// The range 1 to 6 stands for 6 - 1 = 5 steps, and its value 3 for step 3 - 1 = 2, counted from 0.
// At value 6 the step would be 5, which is held at 4.
TEST(TotalProgressTest, ARangeValueGivesTheStepsAndTheCurrentOne) {
  auto* source = new UIntValue(0, 100);
  auto* target = new UIntValue(0, 1);
  auto* range = new UIntValue(1, 6);
  range->setValue(3);
  auto* total = new UTotalProgressCalculator(source, target);
  total->setRange(range);
  EXPECT_EQ(total->getTotal(), 5);
  EXPECT_EQ(total->getCurrent(), 2);
  EXPECT_EQ(target->getMax(), 50000);
  range->setValue(6);
  deliver();
  EXPECT_EQ(total->getCurrent(), 4) << "at most the last step";
  range->setMax(3);
  deliver();
  EXPECT_EQ(total->getTotal(), 2);
  EXPECT_EQ(target->getMax(), 20000);
  // The range goes away before the calculator: it is forgotten.
  range->dropReference();
  deliver();
  // Two steps remain from the range's last state and the current one is the last, step 1: 10000
  // for it and 5000 for the half done make 15000.
  source->setValue(50);
  deliver();
  EXPECT_EQ(target->getValue(), 15000);
  total->dropReference();
  source->dropReference();
  target->dropReference();
}
} // namespace

// The progress hook ---------------------------------------------------------------------------

namespace {
// The hook only forwards to the values bound to it, so the same calls are made first with none
// bound and then with both.
TEST(ProgressHookTest, ActsOnTheBoundValuesOnly) {
  UProgressHook hook;
  // Nothing bound: nothing happens, the value reads 0.
  hook.setMaximum(10);
  hook.setValue(5);
  hook.increment(2);
  hook.setText("ignored");
  EXPECT_EQ(hook.getValue(), 0);
  hook.signalAbort();

  auto* progress = new UIntValue(0, 1);
  auto* text = new UStringValue("");
  hook.setProgressValue(progress);
  hook.setTextValue(text);
  // The range comes before the value, since the new value object only reaches from 0 to 1 and
  // would not take 5.
  hook.setMinimum(2);
  hook.setMaximum(20);
  hook.setValue(5);
  hook.increment(3);
  EXPECT_EQ(progress->getMin(), 2);
  EXPECT_EQ(progress->getMax(), 20);
  EXPECT_EQ(hook.getValue(), 8);
  hook.increment(100);
  EXPECT_EQ(hook.getValue(), 20) << "the value's range holds";
  hook.setText("Reading");
  FString shown;
  text->toString(shown);
  EXPECT_STREQ(shown.text(), "Reading");

  EXPECT_FALSE(hook.isCancelled());
  hook.setCancelled(true);
  EXPECT_TRUE(hook.isCancelled());
  hook.setCancelled(false);
  EXPECT_FALSE(hook.isCancelled());

  bool abort = false;
  // The flag belongs to the caller; the hook keeps its address and signalAbort() writes true
  // through it.
  hook.setAbortFlag(&abort);
  EXPECT_EQ(hook.getAbortFlag(), &abort);
  hook.signalAbort();
  EXPECT_TRUE(abort);

  EXPECT_EQ(hook.retain(), 1);
  EXPECT_EQ(hook.retain(), 2);
  EXPECT_EQ(hook.release(), 1);
  // Reaching 0 does not destroy the hook: it lives on the stack here and is still used below.
  EXPECT_EQ(hook.release(), 0);
  EXPECT_EQ(hook.getUseCount(), 0);
  // Unbound before the test gives up its references, because the hook itself lives until the end
  // of the function.
  hook.setProgressValue(nullptr);
  hook.setTextValue(nullptr);
  progress->dropReference();
  text->dropReference();
}
} // namespace

// The busy bar ----------------------------------------------------------------------------------

namespace {
// A tick moves the position by 10 pixels and the ticks add up over the rows. After 10 and 19 more
// it is 290, with the block from 190; the next tick makes 300, which turns it. From 150 it then
// takes 25 ticks to reach -100.
TEST_F(ProgressBarTest, TheBusyBlockMovesAndTurnsRound) {
  auto* bar = new UProgressBar(URect(0, 0, 200, 20), UProgressBar::kBusy);
  UProgressAnimation animation(bar);
  const URect area(2, 2, 198, 18);
  struct Case {
    const char* name;
    int32 steps; // ticks before the block is asked for
    int32 left;  // the block's left edge then
    bool right;
  };
  // Position 0, moving right: the block is the 100 pixels left of the position; at or past
  // the area's right + 100 (298) it turns (300 becomes 200) and is the 100 pixels right of
  // it; at or before the area's left - 100 (-98) it turns again (-100 becomes 0).
  const Case cases[] = {
      {"at the start", 0, -100, true},        {"ten ticks on", 10, 0, true},
      {"just before turning", 19, 190, true}, {"position 300 turns left", 1, 200, false},
      {"moving left", 5, 150, false},         {"position -100 turns right", 25, -100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32 i = 0; i < c.steps; ++i) animation.step();
    const URect block = animation.busyBlock(area);
    // The block keeps its full width of 100 even where it lies outside the area, as at the start
    // with its left edge at -100.
    EXPECT_EQ(block, URect(c.left, 2, c.left + 100, 18));
    EXPECT_EQ(animation.isMovingRight(), c.right);
  }
  bar->dropReference();
}

} // namespace

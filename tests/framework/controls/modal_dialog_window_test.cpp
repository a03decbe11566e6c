// Modal dialogs on the test display: the OK/Cancel buttons' places against the scheme's
// metrics (margin 8, button height 22, button width 80, "scrollbarwidth" with a size grip),
// Return and Escape with and without a default button, the size and position stored on
// close by the style, the standard dialog's answer, a dialog run for a worker thread, and
// the colour selector dialog's reactions and its run through the colour selector.
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "UColorCell.h"
#include "UColorSelector.h"
#include "UColorSelectorDialog.h"
#include "UController.h"
#include "USecondsValue.h"
#include "USlider.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UStandardDialog.h"
#include "UTextButton.h"
#include "UTextEdit.h"
#include "UThreadUI.h"
#include "WindowTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using controltest::DialogDriver;
using controltest::kDialogButtonHeight;
using controltest::kDialogButtonWidth;
using controltest::kDialogMargin;

namespace {

class ModalDialogTest : public controltest::DialogTest {};

// The button that reports to the dialog with the tag.
UView* buttonWithTag(UWindow* w, int32 tag) { return UModalDialog::findControlWithTag(w, tag); }

TEST_F(ModalDialogTest, StyleFlagsOfTheDialog) {
  struct Case {
    const char* name;
    int32 style;
    uint32 flags;
  };
  // Style bits are added to the dialog's own 0x400F2, so 0x1000 gives 0x410F2. The frameless style
  // takes 0xF0 away again and keeps 0x40002. The value -2 is a case of its own and not a set of
  // bits: taken as bits it would set nearly all of them, but the result is 0x40040.
  const Case cases[] = {
      {"dialog style added", 0, 0x400F2},
      {"remember size kept", 0x1000, 0x410F2},
      {"no frame clears the caption bits", 0x10000000, 0x10040002},
      {"plain window", -2, 0x40040},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UModalDialog(URect(100, 100, 400, 300), c.style, "Style");
    EXPECT_EQ(d->getStyleFlags(), c.flags);
    EXPECT_TRUE(d->isTypeOf("UModalDialog"));
    EXPECT_TRUE(d->isTypeOf("UWindow"));
    d->dropReference();
  }
}

TEST_F(ModalDialogTest, OkAndCancelStandAtTheBottomRight) {
  // Read from the scheme the dialogs use, so the expected shift follows the metric instead of a
  // fixed number.
  const int32 grip =
      UModalDialog::getDialogScheme()->getMetric(UModalDialog::kMetricScrollBarWidth);
  struct Case {
    const char* name;
    int32 style;
    int32 cancelTag;
    int32 shift;
  };
  const Case cases[] = {
      {"OK alone", 0, UModalDialog::kNoCancel, 0},
      {"OK and Cancel", 0, 2, 0},
      {"size grip moves both left", 0x800, 2, grip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UModalDialog(URect(100, 100, 400, 300), c.style, "Buttons");
    UPoint okCorner;
    // The call returns the pointer it was given, after filling in the OK button's top-left corner.
    EXPECT_EQ(d->addOkCancelButtons(1, c.cancelTag, &okCorner), &okCorner);
    const int32 w = d->getWidth(), h = d->getHeight();
    const bool withCancel = c.cancelTag != UModalDialog::kNoCancel;
    // Places are counted from the right edge. For a width of 300, margin 8 and button width 80
    // without a grip, Cancel covers 212 to 292 and OK ends at 300 - 8 - 88 = 204, so it starts at
    // 124. Alone, OK takes the place Cancel would have.
    const int32 okRight =
        w - kDialogMargin - c.shift - (withCancel ? kDialogButtonWidth + kDialogMargin : 0);
    UView* ok = buttonWithTag(d, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getFrame(),
              URect(okRight - kDialogButtonWidth, h - kDialogMargin - kDialogButtonHeight, okRight,
                    h - kDialogMargin));
    EXPECT_EQ(okCorner,
              UPoint(okRight - kDialogButtonWidth, h - kDialogMargin - kDialogButtonHeight));
    EXPECT_EQ(d->getDefaultButton(), ok);
    EXPECT_TRUE(static_cast<UTextButton*>(ok)->hasDefaultLook());
    // kNoCancel says that there is no button, so it is not looked up as a tag; the count of
    // subviews below shows that no second button was added.
    UView* cancel = withCancel ? buttonWithTag(d, c.cancelTag) : nullptr;
    EXPECT_EQ(cancel != nullptr, withCancel);
    if (cancel) {
      EXPECT_EQ(cancel->getFrame(), URect(w - kDialogMargin - c.shift - kDialogButtonWidth,
                                          h - kDialogMargin - kDialogButtonHeight,
                                          w - kDialogMargin - c.shift, h - kDialogMargin));
    }
    EXPECT_EQ(d->countSubviews(), withCancel ? 2 : 1);
    d->dropReference();
  }
}

TEST_F(ModalDialogTest, DefaultButtonMovesItsLook) {
  auto* d = new UModalDialog(URect(100, 100, 400, 300), 0, "Default");
  auto* a = new UTextButton(URect(10, 10, 90, 32), 0, nullptr, "A");
  auto* b = new UTextButton(URect(100, 10, 180, 32), 0, nullptr, "B");
  d->addView(a);
  d->addView(b);
  // The dialog gives the look to the new default button and takes it from the old one, so at most
  // one button has it. A null button clears both the look and the default.
  d->setDefaultButton(a);
  EXPECT_TRUE(a->hasDefaultLook());
  d->setDefaultButton(b);
  EXPECT_FALSE(a->hasDefaultLook());
  EXPECT_TRUE(b->hasDefaultLook());
  d->setDefaultButton(nullptr);
  EXPECT_FALSE(b->hasDefaultLook());
  EXPECT_EQ(d->getDefaultButton(), nullptr);
  d->dropReference();
}

using Answer = controltest::DialogAnswer;

TEST_F(ModalDialogTest, ReturnPressesTheDefaultButtonAndEscapeCloses) {
  struct Case {
    const char* name;
    bool withButtons;
    const char* key;
    int32 tag; // what the buttons reported
  };
  // Escape leaves the tag at 0 even where a Cancel button with tag 8 exists, so it closes the
  // dialog without pressing Cancel.
  const Case cases[] = {
      {"Return presses OK", true, "Return", 7},
      {"Escape closes without an answer", true, "Escape", 0},
      {"Escape closes without Cancel", false, "Escape", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UModalDialog(URect(100, 100, 400, 300), 0, "Keys");
    Answer answer;
    answer.dialog = d;
    if (c.withButtons) {
      d->addOkCancelButtons(7, 8, nullptr);
      // The buttons are made with their tags only; the recording command has to be attached to
      // each before the dialog runs, or a press would leave no trace in the answer.
      static_cast<UControl*>(buttonWithTag(d, 7))->setCommand(&answer, 7);
      static_cast<UControl*>(buttonWithTag(d, 8))->setCommand(&answer, 8);
    }
    // runModal blocks until the dialog closes, so the keys are played by the driver while it runs.
    // It answers true after Escape as well: the answer does not tell how the dialog was closed,
    // the recorded tag does.
    EXPECT_TRUE(drive({DialogDriver::waitForDialog(), DialogDriver::key(c.key)},
                      [&] { EXPECT_TRUE(d->runModal()); }));
    EXPECT_EQ(answer.tag, c.tag);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(UController::get().isInModalLoop());
    d->dropReference();
  }
}

TEST_F(ModalDialogTest, ReturnWithoutDefaultButtonKeepsTheDialog) {
  auto* d = new UModalDialog(URect(100, 100, 400, 300), 0, "No default");
  bool openAfterReturn = false;
  int32 ticks = 0;
  // A step is repeated until it answers true. Counting to more than 10 gives a wrongly handled
  // Return time to close the dialog before the next step looks whether it is still shown. Escape
  // then ends the loop, without which runModal would not return.
  EXPECT_TRUE(drive(
      {DialogDriver::waitForDialog(), DialogDriver::key("Return"), [&] { return ++ticks > 10; },
       [&] {
         openAfterReturn = DialogDriver::shownDialog() == d;
         return true;
       },
       DialogDriver::key("Escape")},
      [&] { d->runModal(); }));
  EXPECT_TRUE(openAfterReturn);
  d->dropReference();
}

// Return in a text field commits it and reaches the dialog's default button as well, with
// or without the top style bit (the prompts have it; the name dialogs rely on it without).
TEST_F(ModalDialogTest, ReturnInAFieldPressesTheDefaultButton) {
  struct Case {
    const char* name;
    uint32 style;
  };
  // The top bit does not fit a positive int32, so the styles are kept unsigned and cast for the
  // constructor.
  const Case cases[] = {{"top bit", 0x80000000u}, {"without it", 0x2000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UModalDialog(URect(100, 100, 400, 300), static_cast<int32>(c.style), "Field");
    Answer answer;
    answer.dialog = d;
    d->addOkCancelButtons(7, UModalDialog::kNoCancel, nullptr);
    static_cast<UControl*>(buttonWithTag(d, 7))->setCommand(&answer, 7);
    auto* field = new UTextEdit(URect(10, 10, 150, 32), 0, "abc", "", -1);
    d->addView(field);
    // Both waiting steps share this counter: the first ends at 6, the second at 61, so Return has
    // 55 further polls to close the dialog before Escape is played.
    int32 ticks = 0;
    // The dialog closes on Return, before the steps after it are played; should Return not
    // close it, Escape does, so that the test fails rather than waits.
    (void)drive(
        {DialogDriver::waitForDialog(), DialogDriver::clickView([&](UWindow*) { return field; }),
         [&] { return ++ticks > 5; }, DialogDriver::key("Return"), [&] { return ++ticks > 60; },
         DialogDriver::key("Escape")},
        [&] { EXPECT_TRUE(d->runModal()); });
    // This tells the two ways of closing apart: Return through the default button records 7, the
    // fallback Escape records nothing.
    EXPECT_EQ(answer.tag, 7);
    EXPECT_FALSE(d->isVisible());
    d->dropReference();
  }
}

TEST_F(ModalDialogTest, CloseStoresWhatTheStyleAsks) {
  struct Case {
    const char* name;
    int32 style;
    bool size;
    bool location;
  };
  // The two bits are independent: 0x1000 stores the size, 0x2000 the position, and 0x3000 is both
  // together.
  const Case cases[] = {
      {"size only", 0x1000, true, false},
      {"position only", 0x2000, false, true},
      {"both", 0x3000, true, true},
  };
  FDefaultPool& pool = FDefaultPool::get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores under a group of its own, so a size or position kept by one case cannot be
    // found by another that expects none.
    const std::string group = std::string("Dialog test ") + c.name;
    auto* d = new UModalDialog(URect(100, 100, 400, 300), c.style, "Stored");
    // Set before the dialog runs, because the values are stored under this name when it closes.
    d->setStateName(group.c_str());
    EXPECT_TRUE(drive({DialogDriver::waitForDialog(), DialogDriver::key("Escape")},
                      [&] { d->runModal(); }));
    EXPECT_EQ(pool.getObject(group.c_str(), "Size", nullptr, 0) != nullptr, c.size);
    EXPECT_EQ(pool.getObject(group.c_str(), "Location", nullptr, 0) != nullptr, c.location);
    // The pool outlives the dialog; entries left in it could restore an old place, or hide a value
    // that is no longer stored, the next time the group is used.
    pool.removeDefaults(group.c_str(), 0);
    d->dropReference();
  }
}

TEST_F(ModalDialogTest, StandardDialogAnswersWhetherConfirmed) {
  struct Case {
    const char* name;
    bool withCancel;
    int32 press; // tag clicked, 0 for Escape
    bool expected;
  };
  // The standard dialog's OK has tag 1 and its Cancel tag -1. Escape counts as a refusal only if
  // there is a Cancel button; a dialog with OK alone has nothing to refuse, so it confirms.
  const Case cases[] = {
      {"OK confirms", true, 1, true},
      {"Cancel refuses", true, -1, false},
      {"Escape refuses", true, 0, false},
      {"without Cancel Escape still confirms", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* content = new UView(URect(0, 0, 120, 60), "Content");
    DialogDriver::Step act =
        c.press ? DialogDriver::clickView([&](UWindow* w) { return buttonWithTag(w, c.press); })
                : DialogDriver::key("Escape");
    // Starts as the opposite of what is expected, so a run that never sets it fails the check.
    bool answer = !c.expected;
    EXPECT_TRUE(drive({DialogDriver::waitForDialog(), act}, [&] {
      answer = UStandardDialog::run(content, 0, c.withCancel, "Standard");
    }));
    EXPECT_EQ(answer, c.expected);
  }
}

TEST_F(ModalDialogTest, StandardDialogIsWideEnoughForItsButtons) {
  auto* content = new UView(URect(0, 0, 20, 20), "Small");
  auto* d = new UStandardDialog(content, 0, true, nullptr, nullptr, nullptr);
  // Two buttons: 2 * bw + 3 * m.
  EXPECT_GE(d->getWidth(), 2 * kDialogButtonWidth + 3 * kDialogMargin);
  EXPECT_EQ(content->getFrame().getTopLeft(), UPoint(kDialogMargin, kDialogMargin));
  // No title is given, so the dialog takes the name of its content view.
  EXPECT_STREQ(d->titleString().text(), "Small");
  // Before a button is pressed the dialog already counts as cancelled, so closing it without OK
  // needs no further step to be a refusal.
  EXPECT_TRUE(d->isCancelled());
  d->dropReference();
}

TEST_F(ModalDialogTest, WorkerRunsADialogOnTheMainThread) {
  auto* d = new UModalDialog(URect(100, 100, 400, 300), 0, "For a worker");
  Answer answer;
  answer.dialog = d;
  d->addOkCancelButtons(5, UModalDialog::kNoCancel, nullptr);
  static_cast<UControl*>(buttonWithTag(d, 5))->setCommand(&answer, 5);
  // The driver is started by hand here and not through drive(), because the blocking call is made
  // by the worker while this thread has to run the event loop.
  DialogDriver driver({DialogDriver::waitForDialog(),
                       DialogDriver::clickView([](UWindow* w) { return buttonWithTag(w, 5); })});
  driver.start();
  // Written by the worker and read by the main thread's loop condition, hence atomic.
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    UThreadUI::runModal(d);
    returned = true;
  });
  // The dialog runs on this thread, so the loop must turn here until the worker is released;
  // joining at once would leave both threads waiting for each other.
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return returned.load(); }, 15000));
  // The worker uses the dialog and this function's locals by reference, so it is joined before any
  // of them goes away.
  worker.join();
  driver.stop();
  EXPECT_EQ(answer.tag, 5);
  d->dropReference();
}
// Closing a dialog that is not running (or already closed) must not end another dialog's
// modal loop.
TEST_F(ModalDialogTest, ClosingAnIdleDialogLeavesTheRunningOneOpen) {
  auto* running = new UModalDialog(URect(100, 100, 400, 300), 0, "Running");
  auto* idle = new UModalDialog(URect(120, 120, 300, 200), 0, "Idle");
  bool stillOpen = false;
  int32 ticks = 0;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [&] {
                       // The first call closes a dialog that never ran, the second one that is
                       // already closed; neither may touch the loop of the other dialog.
                       idle->close();
                       idle->close();
                       return true;
                     },
                     [&] { return ++ticks > 5; },
                     [&] {
                       // Both are checked after a few polls, because a loop told to end would do
                       // so only on a later turn: the dialog must still be shown and the
                       // controller still in its modal loop.
                       stillOpen = DialogDriver::shownDialog() == running &&
                                   UController::get().isInModalLoop();
                       return true;
                     },
                     DialogDriver::key("Escape")},
                    [&] { running->runModal(); }));
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(running->isVisible());
  idle->dropReference();
  running->dropReference();
}

// Counts the colour selector's change notifications.
class SelectorWatcher : public CmObject {
public:
  // Other messages from the selector are ignored, so the count stands for colour changes alone.
  void update(CmObject*, int32 message) override {
    if (message == UColorSelector::kChanged) ++told;
  }
  int32 told = 0;
};

// Drops the top byte, so that colours compare by red, green and blue only.
int32 rgbOf(const UColor& c) { return c.getRGB() & 0xFFFFFF; }

// One change after the other, each checked against the channels, brightness and base the
// dialog then shows (white's channel is 255, so brightness is the largest channel).
TEST_F(ModalDialogTest, TheColourSelectorDialogFollowsEachOfItsValues) {
  UColorSelector selector(UColor(0x336699), false);
  auto* d = new UColorSelectorDialog(URect(0, 0, 400, 310), &selector);
  // The steps build on each other: each starts from the colour and base the one before it left, so
  // their order matters.
  struct Step {
    const char* name;
    std::function<void()> change;
    int32 rgb, brightness, base;
  };
  // A brightness change gives base * brightness / largest channel of the base, and leaves the base
  // alone. With base C84040 (200, 64, 64) and brightness 100 that is (100, 32, 32), or 642020. A
  // black base could never become brighter this way, so black sets the base to white, and 128 then
  // gives 808080. Setting a channel, a standard colour or text makes the new colour the base, with
  // its largest channel as the brightness: 1E for 0A141E.
  const std::vector<Step> steps = {
      {"the selector's colour, on a white base", [] {}, 0x336699, 0x99, 0xFFFFFF},
      {"black from the standard colours: the base turns white",
       [&] { d->getStandard()->setValueNotifying(0); }, 0x000000, 0, 0xFFFFFF},
      {"the brightness slider then gives greys",
       [&] { d->getBrightnessSlider()->getValue()->setValueNotifying(128); }, 0x808080, 128,
       0xFFFFFF},
      {"the brightness box does the same", [&] { d->getBrightness()->setValueNotifying(64); },
       0x404040, 64, 0xFFFFFF},
      {"a channel makes the colour the base", [&] { d->getChannel(0)->setValueNotifying(200); },
       0xC84040, 200, 0xC84040},
      {"the brightness scales the base, rounded",
       [&] { d->getBrightness()->setValueNotifying(100); }, 0x642020, 100, 0xC84040},
      {"a standard colour: its channels", [&] { d->getStandard()->setValueNotifying(1); },
       rgbOf(UColor::standard(1)), 255, rgbOf(UColor::standard(1))},
      {"typed text", [&] { d->getText()->setTextNotifying("#0A141E"); }, 0x0A141E, 0x1E, 0x0A141E},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    k.change();
    EXPECT_EQ(rgbOf(d->currentColor()), k.rgb);
    // The box and the slider show the same number whichever of them was changed, so both are
    // checked after each step.
    EXPECT_EQ(d->getBrightness()->getValue(), k.brightness);
    EXPECT_EQ(d->getBrightnessSlider()->getValue()->getValue(), k.brightness);
    EXPECT_EQ(rgbOf(d->getBaseColor()), k.base);
    EXPECT_EQ(rgbOf(d->getPreview()->getColor()), k.rgb) << "the preview shows it";
  }
  // The dialog works on a colour of its own; the selector still has the one it started with after
  // all eight steps.
  EXPECT_EQ(rgbOf(selector.getColor()), 0x336699) << "nothing given before OK or Apply";
  d->dropReference();
}

// Apply gives the colour to the selector without closing; Cancel afterwards keeps it.
TEST_F(ModalDialogTest, TheColourSelectorRunsItsDialogApplyThenCancel) {
  UColorSelector selector(UColor(0x336699), false);
  SelectorWatcher watcher;
  selector.addDependent(&watcher);
  bool openAfterApply = false;
  bool answer = false;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [] {
                       // The selector makes the dialog inside run(), so the test can reach it only
                       // as the dialog now shown.
                       auto* d = static_cast<UColorSelectorDialog*>(DialogDriver::shownDialog());
                       // Only the red channel changes, 33 to FF, which turns 336699 into the
                       // FF6699 expected at the end.
                       d->getChannel(0)->setValueNotifying(255);
                       return true;
                     },
                     DialogDriver::clickView([](UWindow* w) { return buttonWithTag(w, 1); }),
                     [&] {
                       // Repeated until the dialog is still open and the watcher has been told, so
                       // Cancel is not clicked before Apply has taken effect.
                       openAfterApply = DialogDriver::shownDialog() != nullptr;
                       return openAfterApply && watcher.told > 0;
                     },
                     DialogDriver::clickView([](UWindow* w) { return buttonWithTag(w, 2); })},
                    [&] { answer = selector.run(); }));
  // The last click was Cancel, yet run() answers true, because Apply had already given the
  // selector a new colour.
  EXPECT_TRUE(answer);
  EXPECT_TRUE(openAfterApply);
  EXPECT_EQ(rgbOf(selector.getColor()), 0xFF6699);
  EXPECT_GE(watcher.told, 1);
  EXPECT_FALSE(UController::get().isInModalLoop());
  // The watcher is declared after the selector and so destroyed before it; left registered, the
  // selector would keep a pointer to a dead object.
  selector.removeDependent(&watcher);
}
} // namespace

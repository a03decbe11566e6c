// The screen without memory: each allocation that making a dialog or a control asks for
// fails in turn (the n-th, for every n until one is made whole). Whatever fails, nothing
// crashes or leaks (the address checker of the native build sees both); a dialog with a
// missing part is not shown and its owner answers its failure; a control whose own value
// cannot be made shows the disabled stand-in value.
#include "ProgressTestSupport.h"
#include "failing_allocation.h"
#include "UColorSelector.h"
#include "UColorSelectorDialog.h"
#include "UPlugProgress.h"
#include "UProgressDialog.h"
#include "URadioGroup.h"
#include "URationalValueBox.h"
#include "UTextDisplay.h"
#include "UValueBox.h"
#include <gtest/gtest.h>

namespace {
class AllocationFailureTest : public progresstest::ProgressFixture {
protected:
  void TearDown() override {
    failing_allocation::failNth(0);
    progresstest::ProgressFixture::TearDown();
  }
  // Makes the object with its n-th allocation failing, for n = 1, 2, ... until it is made
  // without a failure, and checks each (null when it could not be made at all; whether an
  // allocation failed); answers the number of runs with a failure.
  template <typename T, typename Make, typename Check>
  static int32 eachFailure(Make make, Check check) {
    int32 n = 1;
    for (; n < 2000; ++n) {
      failing_allocation::failNth(n);
      T* made = make();
      const bool failed = failing_allocation::hasFailed();
      failing_allocation::failNth(0);
      check(made, failed);
      if (!failed) break;
    }
    return n - 1;
  }
};

TEST_F(AllocationFailureTest, AColorDialogWithAMissingPartIsNotShown) {
  UColorSelector selector;
  const URect frame(0, 0, UColorSelectorDialog::kWidth, UColorSelectorDialog::kHeight);
  int32 incomplete = 0;
  const int32 runs = eachFailure<UColorSelectorDialog>(
      [&] { return new (std::nothrow) UColorSelectorDialog(frame, &selector); },
      [&](UColorSelectorDialog* dialog, bool failed) {
        if (!dialog) return;
        if (!dialog->isComplete()) {
          ++incomplete;
          // Not shown: the modal run answers at once.
          EXPECT_FALSE(dialog->runModal());
        } else if (!failed) {
          // Whole: its views are all there.
          EXPECT_NE(dialog->getBrightnessSlider(), nullptr);
          EXPECT_NE(dialog->getPreview(), nullptr);
        }
        dialog->dropReference();
      });
  EXPECT_GT(runs, 10);
  EXPECT_GT(incomplete, 5);
}

// A progress object and what its start answered.
struct Started {
  UPlugProgress* progress = nullptr;
  tresult result = kResultOk;
};

TEST_F(AllocationFailureTest, AProgressThatCannotBeMadeWholeFailsItsStart) {
  for (const int32 kind :
       {Plug::IProgress::kWithTimeEstimate, Plug::IProgress::kBusy, Plug::IProgress::kMultiStep}) {
    SCOPED_TRACE(kind);
    int32 refused = 0;
    Started started;
    const int32 runs = eachFailure<Started>(
        [&]() -> Started* {
          started.progress = new (std::nothrow) UPlugProgress;
          if (!started.progress) return nullptr;
          started.result = started.progress->start(kind, "Progress", nullptr);
          return &started;
        },
        [&](Started* s, bool) {
          if (!s) return;
          if (s->result == kResultOk) {
            // Started: its dialog is whole and takes the calls.
            EXPECT_NE(s->progress->getDialog(), nullptr);
            if (s->progress->getDialog()) {
              EXPECT_TRUE(s->progress->getDialog()->isComplete());
            }
            EXPECT_EQ(s->progress->setValue(1), kResultOk);
            s->progress->finish();
          } else {
            EXPECT_EQ(s->result, kInternalError);
            EXPECT_EQ(s->progress->getDialog(), nullptr);
            ++refused;
          }
          s->progress->release();
        });
    EXPECT_GT(runs, 2);
    EXPECT_GT(refused, 1);
  }
}

TEST_F(AllocationFailureTest, AControlWithoutItsOwnValueShowsTheDisabledStandIn) {
  struct Case {
    const char* name;
    UControl* (*make)();
    // The rational box keeps the display's value when its fraction cannot be made, so a
    // single failure never leaves it with the stand-in.
    bool standIn;
  };
  const Case cases[] = {
      {"text display",
       []() -> UControl* {
         return new (std::nothrow) UTextDisplay(URect(0, 0, 80, 20), 0, nullptr, "t", -1);
       },
       true},
      {"value box",
       []() -> UControl* {
         return new (std::nothrow) UValueBox(URect(0, 0, 80, 20), 0, nullptr, "v", -1);
       },
       true},
      {"rational box",
       []() -> UControl* {
         return new (std::nothrow) URationalValueBox(URect(0, 0, 80, 20), 0, "r", nullptr);
       },
       false},
      {"radio group",
       []() -> UControl* {
         return new (std::nothrow) URadioGroupControl(URect(0, 0, 80, 60), 0, nullptr, nullptr);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32 standIns = 0;
    eachFailure<UControl>(c.make, [&](UControl* control, bool) {
      if (!control) return;
      UValue* value = control->getValue();
      ASSERT_NE(value, nullptr);
      UValue* standIn = UValue::orStandIn(nullptr);
      if (value == standIn) {
        ++standIns;
        EXPECT_FALSE(value->isEnabled());
      }
      standIn->dropReference();
      control->dropReference();
    });
    EXPECT_EQ(standIns > 0, c.standIn);
    // The stand-in outlives every control that showed it.
    UValue* standIn = UValue::orStandIn(nullptr);
    EXPECT_FALSE(standIn->isEnabled());
    standIn->dropReference();
  }
}
} // namespace

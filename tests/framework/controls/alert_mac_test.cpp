// Mac alerts on the test display: show puts up the system's note alert, showWithDontAsk the
// caution alert, the save-changes question for a second button "Don't Save", and the
// framework's alert with its check box; Escape presses the cancel button, which is the
// third button only when it reads "Cancel". Answered with real clicks and keys.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "HIToolbox/Dialogs.h"
#include "UAlert.h"
#include "UController.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

using controltest::DialogDriver;

namespace {
class MacAlertTest : public controltest::DialogTest {};

TEST_F(MacAlertTest, SystemAlertsAnswerByButtonAndKey) {
  struct Case {
    const char* name;
    bool dontAskForm; // through showWithDontAsk without a check box
    const char* b1;
    const char* b2;
    const char* b3;
    int32 click;     // button clicked (by argument, 0-based), or -1 for the key
    const char* key; // with click -1
    AlertType type;
    bool saveChanges;
    const char* shown[3];
    int32 expected;
  };
  const Case cases[] = {
      {"no buttons give OK",
       false,
       nullptr,
       nullptr,
       nullptr,
       -1,
       "Return",
       kAlertNoteAlert,
       false,
       {"OK", "", ""},
       1},
      {"Escape presses Cancel",
       false,
       "Delete",
       "Cancel",
       nullptr,
       -1,
       "Escape",
       kAlertNoteAlert,
       false,
       {"Delete", "Cancel", ""},
       2},
      {"a third Cancel is the cancel button",
       false,
       "Yes",
       "No",
       "Cancel",
       -1,
       "Escape",
       kAlertNoteAlert,
       false,
       {"Yes", "No", "Cancel"},
       3},
      {"the third button clicked",
       false,
       "Yes",
       "No",
       "Maybe",
       2,
       nullptr,
       kAlertNoteAlert,
       false,
       {"Yes", "No", "Maybe"},
       3},
      {"save buttons through show stay a note alert",
       false,
       "Save",
       "Don't Save",
       "Cancel",
       1,
       nullptr,
       kAlertNoteAlert,
       false,
       {"Save", "Don't Save", "Cancel"},
       2},
      {"save buttons through the don't-ask form ask to save",
       true,
       "Save",
       "Don't Save",
       "Cancel",
       1,
       nullptr,
       kAlertCautionAlert,
       true,
       {"Save", "Don't Save", "Cancel"},
       2},
      {"save question cancelled with Escape",
       true,
       "Save",
       "Don't Save",
       "Cancel",
       -1,
       "Escape",
       kAlertCautionAlert,
       true,
       {"Save", "Don't Save", "Cancel"},
       3},
      {"caution alert of the don't-ask form",
       true,
       "Go",
       "Stop",
       nullptr,
       0,
       nullptr,
       kAlertCautionAlert,
       false,
       {"Go", "Stop", ""},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxmAlertState state;
    controltest::ShownAlert shown;
    DialogDriver driver({[&] { return QxmRunningAlert(&state) && controltest::shownAlert(&shown); },
                         [&] {
                           if (c.click < 0) {
                             windowtest::pressKey(c.key);
                           } else {
                             const URect& f = shown.frames[c.click];
                             windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
                           }
                           return true;
                         }});
    driver.start();
    const int32 result = c.dontAskForm
                             ? UAlert::showWithDontAsk("The text", c.b1, c.b2, c.b3, nullptr)
                             : UAlert::show("The text", c.b1, c.b2, c.b3);
    driver.stop();
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(state.type, c.type);
    EXPECT_EQ(state.saveChanges, c.saveChanges);
    EXPECT_EQ(shown.text, "The text");
    if (!c.saveChanges) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(shown.buttons[i], c.shown[i]) << i;
    }
  }
}

TEST_F(MacAlertTest, CheckBoxFormIsTheFrameworkAlert) {
  bool dontAsk = true;
  DialogDriver driver({DialogDriver::waitForDialog(), DialogDriver::key("Return")});
  driver.start();
  const int32 result = UAlert::showWithDontAsk("Again?", "Yes", "Don't Save", nullptr, &dontAsk);
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(dontAsk);
}
} // namespace

// Mac alerts on the test display: show puts up the system's note alert, showWithDontAsk the
// caution alert, the save-changes question for a second button "Don't Save", and the
// framework's alert with its check box; Escape presses the cancel button, which is the
// third button only when it reads "Cancel". Answered with real clicks and keys.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "HIToolbox/Dialogs.h"
#include "UAlert.h"
#include "UCarbonEventHandler.h"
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

// The system's alerts show the sign of their kind at their top left: the caution alert a
// yellow warning triangle, the note alert a blue disc; the text lies beside it. Before, they
// had no icon.
TEST_F(MacAlertTest, SystemAlertsShowTheSignOfTheirKind) {
  struct Case {
    const char* name;
    bool caution;
    uint32 colour; // the sign's fill
  };
  for (const Case& c : {Case{"caution", true, 0xF4C20D}, Case{"note", false, 0x3C78D8}}) {
    SCOPED_TRACE(c.name);
    QxmAlertState state;
    int32 matching = 0;
    DialogDriver driver({[&] { return QxmRunningAlert(&state); },
                         [&] {
                           windowtest::runLoopFor(100);
                           const Rect& r = state.iconBounds;
                           for (int32 y = r.top; y < r.bottom; y += 2)
                             for (int32 x = r.left; x < r.right; x += 2)
                               matching += windowtest::screenPixel(x, y) == c.colour ? 1 : 0;
                           windowtest::screenshotScreen(
                               URect(r.left - 16, r.top - 16, r.left + 420, r.top + 110),
                               c.caution ? "alert_caution" : "alert_note");
                           windowtest::pressKey("Return");
                           return true;
                         }});
    driver.start();
    if (c.caution)
      static_cast<void>(UAlert::showWithDontAsk("Careful", "Go", "Stop", nullptr, nullptr));
    else
      static_cast<void>(UAlert::show("Noted", nullptr, nullptr, nullptr));
    driver.stop();
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(state.iconBounds.right - state.iconBounds.left, 64);
    EXPECT_GT(matching, 100) << "no sign in the icon square";
  }
}

// A word wider than the alert's text (a long path) is broken where it reaches the edge: no
// ink stands in the alert's right margin, and the alert grows by the lines it takes.
TEST_F(MacAlertTest, ALongWordIsBrokenAtTheEdgeOfTheText) {
  const std::string path = "'/tmp/" + std::string(150, 'x') + "/other.xml'";
  struct Shown {
    int32 height = 0;
    int32 inkInMargin = -1;
  };
  auto show = [](const std::string& text, const char* picture = "alert_long_word") {
    Shown shown;
    QxmAlertState state;
    DialogDriver driver(
        {[&] { return QxmRunningAlert(&state); },
         [&] {
           windowtest::runLoopFor(100);
           const Rect& r = state.bounds;
           shown.height = r.bottom - r.top;
           shown.inkInMargin = 0;
           for (int32 y = r.top + 8; y < state.buttonBounds[0].top - 4; ++y)
             for (int32 x = r.right - 12; x < r.right - 1; ++x)
               shown.inkInMargin += (windowtest::screenPixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
           windowtest::screenshotScreen(URect(r.left, r.top, r.right, r.bottom), picture);
           windowtest::pressKey("Return");
           return true;
         }});
    driver.start();
    static_cast<void>(UAlert::show(text.c_str(), nullptr, nullptr, nullptr));
    driver.stop();
    EXPECT_TRUE(driver.finished());
    return shown;
  };
  const Shown shortText = show("Noted");
  const Shown longWord = show(path + " is no valid skin file for this application!");
  EXPECT_EQ(longWord.inkInMargin, 0) << "the text runs into the margin";
  EXPECT_GT(longWord.height, shortText.height);
  // The Windows form of such a path, as the framework alert's test shows it.
  const Shown windowsPath = show("'C:\\Users\\Someone\\" + std::string(150, 'x') +
                                     "\\skins\\other.xml' was not found as a skin.",
                                 "alert_long_windows_path");
  EXPECT_EQ(windowsPath.inkInMargin, 0) << "the text runs into the margin";
  EXPECT_GT(windowsPath.height, shortText.height);
}

// The framework's texts are MacRoman: an accented text and button reach the alert as the
// characters they stand for. Before, they were read as UTF-8, failed, and no alert came up.
TEST_F(MacAlertTest, TextsAreReadInTheDefaultEncoding) {
  controltest::ShownAlert shown;
  QxmAlertState state;
  DialogDriver driver({[&] { return QxmRunningAlert(&state) && controltest::shownAlert(&shown); },
                       [&] {
                         windowtest::runLoopFor(100);
                         const Rect& r = state.bounds;
                         windowtest::screenshotScreen(URect(r.left, r.top, r.right, r.bottom),
                                                      "alert_accented");
                         windowtest::pressKey("Return");
                         return true;
                       }});
  driver.start();
  const int32 result = UAlert::show("Caf\x8E cr\x8Fme", "\x83t\x8E", nullptr, nullptr);
  driver.stop();
  ASSERT_TRUE(driver.finished());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown.text, "Caf\xC3\xA9 cr\xC3\xA8me");
  EXPECT_EQ(shown.buttons[0], "\xC3\x89t\xC3\xA9");
}

// While a system alert is up the program's handlers take no text input and no key releases,
// and the note and caution alerts keep the idle pass running; afterwards each handler takes
// again exactly what it took before. Before, the types were taken from the application's
// handler, which never had them, so the program kept its keys during the alert and the
// application's handler gained both types after it.
TEST_F(MacAlertTest, AlertsTakeTheKeysFromTheProgramWhileTheyRun) {
  struct KeyCounts {
    int32 appText, appKeyUp, dispatcherText, dispatcherKeyUp, idleUsers;
    bool operator==(const KeyCounts& o) const {
      return appText == o.appText && appKeyUp == o.appKeyUp && dispatcherText == o.dispatcherText &&
             dispatcherKeyUp == o.dispatcherKeyUp && idleUsers == o.idleUsers;
    }
  };
  auto countKeys = [] {
    const UInt32 text = qxmFourCC("text");
    return KeyCounts{
        QxmCountHandlers(GetApplicationEventTarget(), text, 2),
        QxmCountHandlers(GetApplicationEventTarget(), kEventClassKeyboard, kEventRawKeyUp),
        QxmCountHandlers(GetEventDispatcherTarget(), text, 2),
        QxmCountHandlers(GetEventDispatcherTarget(), kEventClassKeyboard, kEventRawKeyUp),
        UCarbonEventHandler::get().getIdleTimerUsers()};
  };
  ASSERT_NE(UCarbonEventHandler::get().getApplicationHandler(), nullptr);
  struct Case {
    const char* name;
    bool dontAskForm;
    const char* b2;
    bool idles; // the idle timer runs during the alert
  };
  const Case cases[] = {{"note alert", false, "No", true},
                        {"caution alert", true, "No", true},
                        {"save-changes question", true, "Don't Save", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyCounts before = countKeys();
    EXPECT_EQ(before.dispatcherKeyUp, 1);
    KeyCounts during{};
    QxmAlertState state;
    DialogDriver driver({[&] { return QxmRunningAlert(&state); },
                         [&] {
                           during = countKeys();
                           windowtest::pressKey("Escape");
                           return true;
                         }});
    driver.start();
    static_cast<void>(c.dontAskForm
                          ? UAlert::showWithDontAsk("Keys", "Yes", c.b2, "Cancel", nullptr)
                          : UAlert::show("Keys", "Yes", c.b2, "Cancel"));
    driver.stop();
    ASSERT_TRUE(driver.finished());
    EXPECT_EQ(during.appText + during.appKeyUp + during.dispatcherText + during.dispatcherKeyUp, 0);
    EXPECT_EQ(during.idleUsers, before.idleUsers + (c.idles ? 1 : 0));
    EXPECT_TRUE(countKeys() == before) << "the handlers' types are not as before the alert";
  }
}

TEST_F(MacAlertTest, CheckBoxFormIsTheFrameworkAlert) {
  bool dontAsk = true;
  DialogDriver driver({DialogDriver::waitForDialog(),
                       [] {
                         windowtest::screenshot(DialogDriver::shownDialog(), "alert_framework");
                         return true;
                       },
                       DialogDriver::key("Return")});
  driver.start();
  const int32 result = UAlert::showWithDontAsk("Again?", "Yes", "Don't Save", nullptr, &dontAsk);
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(dontAsk);
}
} // namespace

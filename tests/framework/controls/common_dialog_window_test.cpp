// The one-line prompts on the test display, answered with real typing, Return and clicks on
// Cancel: the number prompts answer 0 when cancelled and say so through their confirmed
// flag, so that a confirmed 0 is told apart; the text prompts hand the text over only when
// confirmed.
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "UCommonDialog.h"
#include "UController.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using controltest::DialogDriver;

namespace {
// Keeps no state of its own: a test builds its input with steps(), then hands it to drive()
// together with a lambda that opens the prompt. A test that needs other input edits the returned
// list before driving it.
class CommonDialogTest : public controltest::DialogTest {
protected:
  // The steps for an input: typed characters (after one BackSpace when asked) then Return,
  // or a click on Cancel.
  static std::vector<DialogDriver::Step> steps(const std::string& typed, bool erase, bool cancel) {
    // The wait comes first so that no key is sent before there is a dialog to receive it.
    std::vector<DialogDriver::Step> s{DialogDriver::waitForDialog()};
    if (erase) s.push_back(DialogDriver::key("BackSpace"));
    // One step per character, each capturing ch by value because the steps run long after this
    // loop has ended. "42" with erase gives wait, BackSpace, 4, 2 and then the ending step.
    for (char ch : typed)
      s.push_back([ch] {
        windowtest::typeKey(ch);
        return true;
      });
    if (cancel)
      s.push_back(DialogDriver::clickView(
          [](UWindow* w) { return UModalDialog::findControlWithTag(w, -1); }));
    else
      s.push_back(DialogDriver::key("Return"));
    return s;
  }
  static void drive(std::vector<DialogDriver::Step> s, const std::function<void()>& run) {
    DialogDriver driver(std::move(s));
    // The driver must be started before run(), which returns only once the prompt has been
    // answered. The lambda may capture the caller's locals by reference because it is called
    // before drive() returns.
    driver.start();
    run();
    driver.stop();
    EXPECT_TRUE(driver.finished());
  }
};

TEST_F(CommonDialogTest, IntegerPromptTellsCancelFromZero) {
  struct Case {
    const char* name;
    int32 initial, minimum;
    const char* typed;
    bool erase, cancel;
    int32 answer;
    bool confirmed;
  };
  // One BackSpace is enough for the first case, as the initial 5 is a single digit. The last case
  // has a minimum of 5, so its 0 shows that a cancelled answer is not raised into the range
  // 5..100.
  const Case cases[] = {
      {"typed number", 5, 0, "42", true, false, 42, true},
      {"confirmed zero", 0, 0, "", false, false, 0, true},
      {"cancelled answers 0 outside the range", 7, 5, "", false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of the expected flag, so a prompt that never writes it fails the
    // case; likewise -1 is no case's answer.
    bool confirmed = !c.confirmed;
    int32 answer = -1;
    drive(steps(c.typed, c.erase, c.cancel), [&] {
      answer = UCommonDialog::askInteger("Number", "Count", c.initial, c.minimum, 100, &confirmed);
    });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(confirmed, c.confirmed);
  }
}

TEST_F(CommonDialogTest, FloatPromptTellsCancelFromZero) {
  struct Case {
    const char* name;
    float initial;
    bool cancel;
    float answer;
    bool confirmed;
  };
  // Nothing is typed here: the initial value itself has to come back on Return. The cancelled case
  // starts from 0.75, so its 0 cannot be the initial value.
  const Case cases[] = {
      {"initial confirmed", 0.25f, false, 0.25f, true},
      {"zero confirmed", 0.f, false, 0.f, true},
      {"cancelled", 0.75f, true, 0.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool confirmed = !c.confirmed;
    float answer = -1.f;
    drive(steps("", false, c.cancel), [&] {
      answer = UCommonDialog::askFloat("Number", "Gain", c.initial, 0.f, 1.f, &confirmed);
    });
    EXPECT_FLOAT_EQ(answer, c.answer);
    EXPECT_EQ(confirmed, c.confirmed);
  }
}

TEST_F(CommonDialogTest, TextPromptHandsOverOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    bool password, cancel;
    bool confirmed;
    const char* answer;
  };
  const Case cases[] = {
      {"text confirmed", false, false, true, "xy"},
      {"password confirmed", true, false, true, "xy"},
      {"cancel leaves the answer", false, true, false, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FString answer("before");
    bool confirmed = !c.confirmed;
    // The cancelled case types "xy" too, so it shows that typed text is dropped and "before"
    // survives.
    drive(steps("xy", false, c.cancel),
          [&] { confirmed = UCommonDialog::askText("Text", "Name", "", &answer, c.password); });
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_STREQ(answer.text(), c.answer);
  }
}

TEST_F(CommonDialogTest, LoginPromptHandsOverNameAndPassword) {
  struct Case {
    const char* name;
    bool cancel;
    bool confirmed;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {"confirmed", false, true, "joe", "pw"},
      {"cancel leaves both", true, false, "before", "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name first (the focus starts there), Tab to the password field, then the end.
    std::vector<DialogDriver::Step> s = steps("joe", false, false);
    // Takes off the closing Return, which would end the dialog before the password is typed. This
    // relies on steps() adding exactly one ending step. The confirmed case then plays wait, j, o,
    // e, Tab, p, w, Return.
    s.pop_back();
    s.push_back(DialogDriver::key("Tab"));
    for (char ch : std::string("pw"))
      s.push_back([ch] {
        windowtest::typeKey(ch);
        return true;
      });
    if (c.cancel)
      s.push_back(DialogDriver::clickView(
          [](UWindow* w) { return UModalDialog::findControlWithTag(w, -1); }));
    else
      s.push_back(DialogDriver::key("Return"));
    FString user("before"), password("before");
    bool confirmed = !c.confirmed;
    drive(s, [&] {
      confirmed = UCommonDialog::askLogin("Authentication needed", "", "", "", &user, &password);
    });
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_STREQ(user.text(), c.user);
    EXPECT_STREQ(password.text(), c.password);
  }
}
} // namespace

// The Windows text button's native child window: its styles, font, enabled state, the
// dialog control's rule that a native child shows only while the whole view is visible, and
// the modal dialog's default button following the focus to a button with that option.
#include "DialogDriver.h"
#include "UDocWindow.h"
#include "UModalDialog.h"
#include "UTextButton.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <windows.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Checks the native child window behind a UTextButton by asking Windows itself for its text,
// style, rectangle, enabled state and visibility after changes made on the view. The fixture's
// tests add the button to the window, call show, and then query the handle that native returns.
// The dialog test uses another fixture: it runs a modal dialog under scripted keys and compares
// the default button's tag and the command that Return reaches.
class WinButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The controller is shared by all tests in the process, so it is reset before the platform is
    // set up again.
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 420, 340), UWindow::kResizable, "buttons");
  }
  void TearDown() override {
    window->close();
    // Let the loop handle what the closing left pending before the controller is reset.
    runLoopFor(30);
    UController::get().reset();
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(50);
  }
  static HWND native(UDialogControl* c) { return static_cast<HWND>(c->getNativeControl()); }
  UWindow* window = nullptr;
};

TEST_F(WinButtonTest, TheNativeButtonFollowsTheView) {
  auto* b = new UTextButton(URect(20, 30, 120, 56), 0, nullptr, "Caption");
  window->addView(b);
  show();
  HWND h = native(b);
  ASSERT_NE(h, nullptr);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "Button");
  char text[32] = {};
  GetWindowTextA(h, text, sizeof text);
  EXPECT_STREQ(text, "Caption");
  EXPECT_EQ(GetParent(h), static_cast<HWND>(window->getNativeHandle()));
  RECT r;
  GetWindowRect(h, &r);
  // GetWindowRect gives screen coordinates, so the corner is mapped into the parent's client area
  // before it is compared with the view's frame.
  POINT origin{r.left, r.top};
  ScreenToClient(GetParent(h), &origin);
  EXPECT_EQ(origin.x, 20);
  EXPECT_EQ(origin.y, 30);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 26);
  // WM_GETFONT answers 0 when a control has no font set and draws with the system font.
  EXPECT_NE(SendMessageA(h, WM_GETFONT, 0, 0), 0) << "the scheme's label font";
  // The low four bits of a button's style hold its type as a number, not as separate flags, so
  // they are masked out and compared whole.
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & 0xF, BS_PUSHBUTTON);

  b->setTitle("Other");
  GetWindowTextA(h, text, sizeof text);
  EXPECT_STREQ(text, "Other");
  b->setDefaultLook(true);
  // The handle is still the one fetched at the start, so the style has to change on the existing
  // window; creating a new one would fail here.
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
  b->setControlEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(h));
  b->setControlEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(h));

  b->setFrame(URect(40, 50, 160, 80), true);
  GetWindowRect(h, &r);
  origin = POINT{r.left, r.top};
  ScreenToClient(GetParent(h), &origin);
  EXPECT_EQ(origin.x, 40);
  EXPECT_EQ(r.right - r.left, 120);

  window->removeView(b);
  EXPECT_FALSE(IsWindow(h)) << "detaching destroys the native button";
}

TEST_F(WinButtonTest, ADisabledButtonLeavesTheFocusOrder) {
  UIntValue* value = new UIntValue(0, 1);
  value->setEnabled(false);
  auto* b = new UTextButton(URect(20, 30, 120, 56), 0, value, "Off");
  window->addView(b);
  show();
  EXPECT_FALSE(IsWindowEnabled(native(b)));
  EXPECT_FALSE(b->wantsFocus());
  value->setEnabled(true);
  // The change of the value may reach the button through the run loop, so it is polled rather than
  // checked at once.
  ASSERT_TRUE(runLoopUntil([&] { return IsWindowEnabled(native(b)) != FALSE; }));
  EXPECT_TRUE(b->wantsFocus());
  // Gives up the test's own reference; the window with the button is closed later, in TearDown.
  value->dropReference();
}

TEST_F(WinButtonTest, APartlyHiddenControlHidesItsNativeWindow) {
  // The clip view is 70 - 10 = 60 wide and the button inside it 100, so 40 pixels are cut off and
  // the native window must be hidden as a whole.
  auto* clip = new UView(URect(10, 10, 70, 50), "clip");
  auto* b = new UTextButton(URect(0, 0, 100, 26), 0, nullptr, "Wide");
  clip->addView(b);
  window->addView(clip);
  show();
  ASSERT_NE(native(b), nullptr);
  EXPECT_FALSE(IsWindowVisible(native(b))) << "only 60 of 100 pixels are visible";
  // Now 180 by 80, which holds the 100 by 26 button. The button itself is not touched, so the
  // parent's new frame alone has to bring the native window back.
  clip->setFrame(URect(20, 20, 200, 100), true);
  EXPECT_TRUE(IsWindowVisible(native(b))) << "fully visible again";
}

class WinButtonDialogTest : public controltest::DialogTest {};

TEST_F(WinButtonDialogTest, AFocusedButtonWithTheOptionBecomesTheDefault) {
  struct Case {
    const char* name;
    int32 secondOptions; // of the button right of OK
    int32 defaultAfterTabs;
    int32 answered; // Return after the two tabs (the focused button does not take it)
  };
  // Tag 7 is OK and tag 8 the second button. With the option, the two tabs make 8 the default and
  // Return answers 8; without it both stay at 7.
  const Case cases[] = {
      {"the option takes the default", UTextButton::kDefaultOnFocus, 8, 8},
      {"without it OK stays the default", 0, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UModalDialog(URect(100, 100, 400, 300), 0, "Focus");
    controltest::DialogAnswer answer;
    answer.dialog = d;
    d->addOkCancelButtons(7, UModalDialog::kNoCancel, nullptr);
    auto* ok = static_cast<UControl*>(UModalDialog::findControlWithTag(d, 7));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(static_cast<UTextButton*>(ok)->getOptions() & UTextButton::kDefaultOnFocus,
              UTextButton::kDefaultOnFocus)
        << "the dialog's own buttons have the option";
    // Both buttons report to the same answer object, so its tag tells which one Return pressed.
    ok->setCommand(&answer, 7);
    auto* second = new UTextButton(URect(10, 10, 90, 32), c.secondOptions, nullptr, "Second");
    second->setTag(8);
    second->setCommand(&answer, 8);
    d->addView(second);
    // The focused button would take Return itself: the focus leaves it before the key.
    second->setWantsFocus(true);
    // Stays 0 if the dialog has no default button when the step looks.
    int32 defaultTag = 0;
    // The default button is read inside a step because it has to be seen while runModal is still
    // running, after the tabs and before Return ends the dialog.
    EXPECT_TRUE(drive({controltest::DialogDriver::waitForDialog(),
                       controltest::DialogDriver::key("Tab"), controltest::DialogDriver::key("Tab"),
                       [&] {
                         windowtest::runLoopFor(30);
                         auto* b = static_cast<UControl*>(
                             CmObjectCast("UControl", d->getDefaultButton()));
                         defaultTag = b ? b->getTag() : 0;
                         UController::get().clearFocus();
                         return true;
                       },
                       controltest::DialogDriver::key("Return")},
                      [&] { EXPECT_TRUE(d->runModal()); }));
    EXPECT_EQ(defaultTag, c.defaultAfterTabs);
    EXPECT_EQ(answer.tag, c.answered);
    // Each pass builds its own dialog, and its reference is dropped after the answer has been
    // checked.
    d->dropReference();
  }
}
} // namespace

// Text switches with "edit" on the test display with real input: a single click acts as a
// switch, a double click opens an edit field over the switch, typing and Return hand the
// text to the switch's text value, and the field goes after its own notification, leaving
// the new text as the title on the switch's face.
#include "ControlWindowTest.h"
#include "UDocWindow.h"
#include "UStringValue.h"
#include "USwitch.h"
#include "UTextEdit.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class TextSwitchEditTest : public controltest::ControlWindowTest {
protected:
  TextSwitchEditTest() : ControlWindowTest(1) {}
  void open(int32 style) {
    window = new UDocWindow(URect(140, 140, 460, 340), UWindow::kResizable, "text switch");
    button = new UTextSwitch(URect(40, 40, 200, 64), nullptr, "Quiet", style, value);
    window->addView(button);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(800); // a click of an earlier test is past the double-click time
  }
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    button->localToScreen(p);
    return p;
  }
  // The switch's face, as the window shows it.
  std::vector<uint32> face() { return windowtest::clientArea(window, URect(44, 44, 196, 60)); }
  UTextSwitch* button = nullptr;
};

TEST_F(TextSwitchEditTest, ASingleClickActsAsASwitchAndADoubleClickEditsTheTitle) {
  struct Case {
    const char* name;
    int32 style;
    bool editable;
  };
  const Case cases[] = {{"with edit", USwitchBase::kOnOff | USwitchBase::kEditable, true},
                        {"without edit", USwitchBase::kOnOff, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setValue(0);
    command.told = 0;
    open(c.style);
    const UPoint p = screenOf(30, 12);
    windowtest::click(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 1; })) << "a single click toggles";
    EXPECT_EQ(command.told, 1);
    EXPECT_EQ(button->getEditField(), nullptr);
    runLoopFor(800);

    windowtest::click(p.h, p.v);
    windowtest::click(p.h, p.v);
    if (!c.editable) {
      runLoopFor(800);
      EXPECT_EQ(button->getEditField(), nullptr) << "no field without edit";
      EXPECT_EQ(button->countSubviews(), 0);
    } else {
      ASSERT_TRUE(runLoopUntil([&] { return button->getEditField() != nullptr; }))
          << "a double click opens the field";
      UTextEdit* field = button->getEditField();
      EXPECT_EQ(field->getFrame(), URect(0, 0, 160, 24)) << "over the switch's bounds";
      EXPECT_EQ(field->getStyle(), UTextEdit::kLed);
      EXPECT_EQ(field->getAlignment(), 1);
      EXPECT_EQ(field->getValue(), button->getTextValue());
      ASSERT_TRUE(runLoopUntil([&] { return UController::get().getFocusView() == field; }));
      runLoopFor(100);
      // The field opens with all selected: typing replaces the text.
      for (char k : std::string("loud")) windowtest::typeKey(k);
      runLoopFor(100);
      windowtest::pressKey("Return");
      ASSERT_TRUE(runLoopUntil([&] { return button->getEditField() == nullptr; }))
          << "the field goes after its notification";
      EXPECT_EQ(button->countSubviews(), 0);
      EXPECT_STREQ(button->getTextValue()->getString().text(), "loud");
      EXPECT_STREQ(button->titleString().text(), "loud");
      // The face with the new title differs from the same state with the old one.
      runLoopFor(100);
      const std::vector<uint32> loud = face();
      button->setTitle("Quiet");
      EXPECT_TRUE(runLoopUntil([&] { return face() != loud; })) << "the face shows the title";
    }
    window->close();
    window = nullptr;
    runLoopFor(30);
  }
}
} // namespace

// The text field and its edit cell without a display: how a text reaches the value, what
// the field shows, the keys the cell takes while no field is open, and the class records.
#include "FClassRegistry.h"
#include "UKeyCode.h"
#include "FMessage.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Records the command notifications and the edit brackets of a value, in order.
class RecordingCommand : public CmObject {
public:
  void update(CmObject* changed, int32) override {
    auto* v = static_cast<UValue*>(changed);
    log.push_back(v->isEditing() ? "notify(editing)" : "notify");
  }
  std::vector<std::string> log;
};

std::string textOf(const UTextEdit& field) {
  FString t;
  field.getText(t);
  return t.text();
}

TEST(TextEdit, AFieldShowsItsOwnTextAndHandsNewTextToTheValue) {
  UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, "start", nullptr, -1);
  EXPECT_EQ(textOf(field), "start");
  field.setText("changed");
  EXPECT_EQ(textOf(field), "changed");
  FString stored;
  field.getValue()->toString(stored);
  EXPECT_STREQ(stored.text(), "changed");
}

TEST(TextEdit, TheCellShowsWhatTheValueAccepted) {
  auto* number = new UIntValue(0, 100);
  UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, number, nullptr, -1);
  number->dropReference();
  field.setText("250");
  // The value clamps to its range; the field shows the clamped value, not what was typed.
  EXPECT_EQ(number->getValue(), 100);
  EXPECT_EQ(textOf(field), "100");
}

TEST(TextEdit, AnEditWrappedValueGetsItsTextInsideOneEdit) {
  auto* value = new UStringValue("a");
  RecordingCommand command;
  value->setCommand(&command, 1, false);
  value->setEditWrapped(true);
  UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, value, nullptr, -1);
  field.setText("b");
  // Begin (notified inside the edit), the text's own notification, end (notified after).
  ASSERT_GE(command.log.size(), 2u);
  EXPECT_EQ(command.log.front(), "notify(editing)");
  EXPECT_EQ(command.log.back(), "notify");
  EXPECT_FALSE(value->isEditing());
  value->setCommand(nullptr, 0, false);
  value->dropReference();
}

TEST(TextEdit, ADisabledValueTakesNoText) {
  auto* value = new UStringValue("kept");
  UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, value, nullptr, -1);
  value->setEnabled(false);
  field.setText("lost");
  EXPECT_STREQ(value->getString().text(), "kept");
  value->dropReference();
}

TEST(TextEdit, HideInactiveShowsNothingForADisabledValue) {
  UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay | UTextEdit::kHideInactive, "x",
                  nullptr, -1);
  field.getValue()->setEnabled(false);
  EXPECT_EQ(textOf(field), "");
  field.getValue()->setEnabled(true);
  EXPECT_EQ(textOf(field), "x");
}

TEST(TextEdit, ArrowKeysStepRangeAndListValuesOnly) {
  struct Case {
    const char* name;
    int32 style;
    int32 key;
    bool taken;
    int32 expected;
  };
  const Case cases[] = {
      {"up on a range", UValue::kRange, UKeyCode::kKeyUp, true, 6},
      {"down on a list", UValue::kList, UKeyCode::kKeyDown, true, 4},
      {"up on a toggle value", UValue::kToggle, UKeyCode::kKeyUp, false, 5},
  };
  for (const Case& c : cases) {
    auto* v = new UIntValue(0, 10);
    v->setValue(5);
    if (c.style) v->setStyle(c.style);
    UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, v, nullptr, -1);
    v->dropReference();
    EXPECT_EQ(field.onKeyDown(UView::makeKey(c.key)), c.taken) << c.name;
    EXPECT_EQ(v->getValue(), c.expected) << c.name;
  }
}

TEST(TextEdit, TheCellAnswersEditCommandsOnlyWhileEditing) {
  UTextEdit field(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, "x", nullptr, -1);
  FMessage idle(1000u);
  EXPECT_EQ(field.getCell().handleMessage(idle), 1);
  FMessage query(1003u);
  query.setInt("Tag", 10);
  EXPECT_EQ(field.getCell().handleMessage(query), 0);
  // Without an open field nothing refuses a character and no limit applies.
  field.getCell().setMaxLength(0);
  EXPECT_FALSE(field.getCell().refusesCharacter());
  EXPECT_FALSE(field.onKeyDown('a'));
}

TEST(TextEdit, StylesDecideFocusOrderAndImmediateEditing) {
  UTextEdit plain(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, "", nullptr, -1);
  EXPECT_TRUE(plain.wantsFocus());
  UTextEdit doubleClick(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay | UTextEdit::kDoubleClick, "",
                        nullptr, -1);
  EXPECT_FALSE(doubleClick.wantsFocus());
  UTextEdit immediate(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay | UTextEdit::kImmediate, "",
                      nullptr, -1);
  EXPECT_NE(immediate.getCell().getFlags() & UTextEditCell::kImmediate, 0);
  UPasswordDisplay secret(URect(0, 0, 100, 20), UTextEdit::kSizeDisplay, "abcd", nullptr, -1);
  EXPECT_NE(secret.getCell().getFlags() & UTextEditCell::kPassword, 0);
  // Outside drawing the password display gives its real text.
  FString t;
  secret.getText(t);
  EXPECT_STREQ(t.text(), "abcd");
}

TEST(TextEdit, TheClassesAreRegisteredByName) {
  for (const char* name : {"UTextEdit", "UPasswordDisplay", "UTextEditCell"}) {
    CmObject* o = FClassRegistry::instance()->createObject(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->isA(name)) << name;
    o->dropReference();
  }
  UPasswordDisplay secret;
  EXPECT_TRUE(secret.isTypeOf("UTextEdit"));
  EXPECT_TRUE(secret.isTypeOf("UControl"));
}

class FocusCountingView : public UView {
public:
  FocusCountingView() : UView(URect(0, 0, 20, 20), "focus") {}
  void onFocusGained() override { ++gained; }
  int32 gained = 0;
};

// The text engine's "MLTE Set Focus" gives the focus to its "Parent" view; without one the
// message is still taken, and nothing gains the focus.
TEST(TextEditTest, TheEnginesSetFocusMessageFocusesItsParent) {
  UStringValue* value = new UStringValue("text");
  UTextEdit edit(URect(0, 0, 100, 20), 0, value, nullptr, -1);
  value->dropReference();
  FocusCountingView parent;
  FMessage withParent("MLTE Set Focus");
  withParent.setObject("Parent", &parent, false);
  EXPECT_EQ(edit.getCell().handleMessage(withParent), 1);
  EXPECT_EQ(parent.gained, 1);
  FMessage alone("MLTE Set Focus");
  EXPECT_EQ(edit.getCell().handleMessage(alone), 1);
  EXPECT_EQ(parent.gained, 1);
  // Through the edit itself.
  EXPECT_EQ(edit.handleMessage(withParent), 1);
  EXPECT_EQ(parent.gained, 2);
}
} // namespace

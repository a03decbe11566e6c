/*
 * Checks when a text edit takes over typed text and when it reports a change. Setting the focus
 * starts an edit and creates a platform field, reached as TestTextField::current, and typing goes
 * into that field. Return, a lost focus or, in immediate mode, each keystroke commits the text;
 * Escape drops it. The editor's begin and end pairs, under tag 6, show how many commits took
 * place.
 */
#include "TestViews.h"
#include "controls/CTextEdit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qxmtest {
namespace {

bool parseNumber(const char* text, float& result, void*) {
  char* end = nullptr;
  const float v = std::strtof(text, &end);
  // No character was used, so there is no number and result stays untouched. Trailing text is
  // accepted: "12ab" gives 12.
  if (end == text) {
    return false;
  }
  result = v;
  return true;
}

struct TextEditTest : ::testing::Test {
  TestEditor editor;
  FrameFixture f{CRect(0, 0, 300, 300), &editor};
  TestListener listener;
  CTextEdit* edit(int32_t style = 0) {
    auto* e = new CTextEdit(CRect(10, 10, 110, 30), &listener, 6, "abc", nullptr, style);
    f.frame->addView(e);
    return e;
  }
};

TEST_F(TextEditTest, EscapeLeavesEverythingUntouched) {
  CTextEdit* e = edit();
  f.frame->setFocusView(e);
  ASSERT_TRUE(e->isEditing());
  TestTextField::current->type("xyz");
  QxmKeyCode escape = key(6);
  EXPECT_TRUE(e->platformOnKeyDown(escape));
  EXPECT_FALSE(e->isEditing());
  EXPECT_STREQ(e->getText(), "abc");
  EXPECT_TRUE(listener.events.empty());
  EXPECT_FALSE(e->getReturnPressed());
}

TEST_F(TextEditTest, ReturnCommitsOnlyAChange) {
  CTextEdit* e = edit();
  f.frame->setFocusView(e);
  QxmKeyCode ret = key(4);
  EXPECT_EQ(f.frame->onKeyDown(ret), 1);
  // The text is still "abc", so Return sends no event, though it is remembered as pressed.
  EXPECT_TRUE(listener.events.empty());
  EXPECT_TRUE(e->getReturnPressed());
  f.frame->setFocusView(nullptr); // Return ends the edit; the focus stays until it moves
  f.frame->setFocusView(e);
  TestTextField::current->type("d");
  EXPECT_EQ(f.frame->onKeyDown(ret), 1);
  EXPECT_STREQ(e->getText(), "abcd");
  EXPECT_EQ(editor.edits, (std::vector<std::string>{"begin 6", "end 6"}));
}

TEST_F(TextEditTest, ValueRoundTripsThroughTheText) {
  CTextEdit* e = edit();
  e->setStringToValueProc(parseNumber);
  e->setValue(0.123f);
  EXPECT_STREQ(e->getText(), "0.12");
  // The value is read back from the text, so 0.123 becomes the 0.12 that two decimals can hold.
  EXPECT_FLOAT_EQ(e->getValue(), 0.12f);
}

TEST_F(TextEditTest, ImmediateChangeCommitsEachKeystroke) {
  CTextEdit* e = edit();
  e->setImmediateTextChange(true);
  f.frame->setFocusView(e);
  TestTextField::current->type("xyz");
  // Three characters give three begin and end pairs. Losing the focus adds none, as the last
  // keystroke already committed the text.
  EXPECT_EQ(editor.edits.size(), 6u);
  f.frame->setFocusView(nullptr);
  EXPECT_EQ(editor.edits.size(), 6u);
}

TEST_F(TextEditTest, DoubleClickStyleAndFrameClicks) {
  CTextEdit* e = edit(CTextEdit::kDoubleClickStyle);
  e->setWantsFocus(false); // the press reaches onMouseDown without taking the focus first
  CPoint p(20, 20);
  // In this style a single press is left unhandled and the double click starts the edit.
  EXPECT_EQ(e->onMouseDown(p, kLButton), kMouseNotHandled);
  EXPECT_EQ(e->onMouseDown(p, kLButton | kDoubleClick), kMouseHandledNoMoreEvents);
  EXPECT_TRUE(e->isEditing());
  e->setViewSize(CRect(10, 10, 120, 30));
  // Resizing the view during an edit must also move the open platform field.
  EXPECT_EQ(TestTextField::current->sizeUpdates, 1);
  EXPECT_EQ(e->platformGetSize(), CRect(10, 10, 120, 30));
  e->setWantsFocus(true);
  f.frame->setFocusView(e);
  TestTextField::current->type("!");
  CPoint elsewhere(200, 200);
  // A press outside takes the focus away, which commits the text.
  f.frame->onMouseDown(elsewhere, kLButton);
  EXPECT_FALSE(e->isEditing());
  EXPECT_STREQ(e->getText(), "abc!");
  EXPECT_TRUE(e->isTypeOf("CTextLabel"));
}

} // namespace
} // namespace qxmtest

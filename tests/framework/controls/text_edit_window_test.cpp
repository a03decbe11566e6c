// Text fields in a real window on the test display: a click opens the native field, real
// typing edits it, Return commits and Escape drops the typing, a maximum length refuses
// typed characters and pastes beyond it, "immediate" hands every character to the value,
// a password display draws its text masked (pixels read back from the window system), and
// copy and paste go through the system clipboard that other programs use, and a password
// never goes there.
#include "SystemClipboard.h"
#include "UDocWindow.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UpdateCounter.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
using Counter = controltest::UpdateCounter;

using controltest::SystemClipboard;

class TextEditWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(140, 140, 500, 400), UWindow::kResizable, "text fields");
  }
  void TearDown() override {
    if (window) window->close();
    runLoopFor(30);
    for (UValue* v : values) v->dropReference();
    UController::get().reset();
  }
  UStringValue* newValue(const char* text) {
    auto* v = new UStringValue(text);
    values.push_back(v);
    return v;
  }
  UTextEdit* addField(UValue* value, int32 top, int32 style = 0) {
    auto* field =
        new UTextEdit(URect(20, top, 220, top + 24),
                      style | UTextEdit::kSizeDisplay | UTextEdit::kBorder, value, nullptr, -1);
    window->addView(field);
    return field;
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  // Clicks into the field (unless the window's focus opened it already) and waits for its
  // native field. Either way the field opens with its whole text selected.
  void openEdit(UTextEdit* field) {
    if (field->getCell().isEditing()) return;
    UPoint p(field->getWidth() / 2, field->getHeight() / 2);
    field->localToScreen(p);
    windowtest::click(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return field->getCell().isEditing(); }));
    runLoopFor(50);
  }
  void type(const char* text) {
    for (const char* c = text; *c; ++c) windowtest::typeKey(*c);
  }
  std::string shownText(UTextEdit* field) {
    FString t;
    field->getCell().getText(t);
    return t.text();
  }
  std::vector<uint32> pixels(UView* view) {
    std::vector<uint32> out;
    UPoint at;
    view->getOffsetInWindow(at);
    const int32 w = view->getWidth() - 4, h = view->getHeight() - 4;
    if (w <= 0 || h <= 0) return out;
    const std::vector<uint32> area =
        windowtest::clientArea(window, URect(at.h + 2, at.v + 2, at.h + 2 + w, at.v + 2 + h));
    for (int32 y = 0; y < h; y += 2)
      for (int32 x = 0; x < w; ++x) out.push_back(area[static_cast<size_t>(y) * w + x]);
    return out;
  }

  UWindow* window = nullptr;
  std::vector<UValue*> values;
  SystemClipboard clipboard;
};

TEST_F(TextEditWindowTest, TypingAndReturnCommitTheTextAndRedrawTheField) {
  UStringValue* value = newValue("");
  Counter command;
  value->setCommand(&command, 1, false);
  UTextEdit* field = addField(value, 20);
  show();
  const std::vector<uint32> before = pixels(field);
  openEdit(field);
  type("abc");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "abc"; }));
  // Nothing reaches the value before the edit ends.
  EXPECT_STREQ(value->getString().text(), "");
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  EXPECT_STREQ(value->getString().text(), "abc");
  EXPECT_GE(command.calls, 1);
  runLoopFor(150);
  // The field now draws the committed text.
  EXPECT_NE(pixels(field), before);
  windowtest::screenshot(window, "text_edit_commit");
  value->setCommand(nullptr, 0, false);
}

TEST_F(TextEditWindowTest, EscapeDropsTheTypingWithoutAChangeNotification) {
  UStringValue* value = newValue("keep");
  Counter dependent;
  value->addDependent(&dependent);
  struct Unhook {
    UValue* value;
    Counter* dependent;
    ~Unhook() { value->removeDependent(dependent); }
  } unhook{value, &dependent};
  UTextEdit* field = addField(value, 20);
  show();
  openEdit(field);
  type("xyz");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "xyz"; })) << shownText(field);
  const int32 before = dependent.calls;
  windowtest::pressKey("Escape");
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  EXPECT_STREQ(value->getString().text(), "keep");
  EXPECT_EQ(dependent.calls, before);
  EXPECT_TRUE(value->isEnabled());
}

TEST_F(TextEditWindowTest, AMaximumLengthRefusesTypingAndPastesBeyondIt) {
  UStringValue* value = newValue("");
  UTextEdit* field = addField(value, 20);
  field->getCell().setMaxLength(4);
  show();
  openEdit(field);
  type("abcde");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "abcd"; }));
  runLoopFor(100);
  EXPECT_EQ(shownText(field), "abcd");
  // Cursor keys and Backspace still work at the limit.
  windowtest::pressKey("Left");
  windowtest::pressKey("BackSpace");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "abd"; }));
  type("x");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "abxd"; }));
  // A paste that would make six characters is refused whole: nothing is cut.
  clipboard.put("123456");
  field->getCell().setSelection(0, 1);
  runLoopFor(50);
  windowtest::typeShortcut('v');
  runLoopFor(300);
  EXPECT_EQ(shownText(field), "abxd");
  // One that fits replaces the selection.
  clipboard.put("Z");
  windowtest::typeShortcut('v');
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "Zbxd"; }));
  if (SystemClipboard::offersTextOutsideTheEncoding()) {
    // A text that cannot be read in the framework's encoding cannot be measured: refused too
    // (it was let through as if it were empty).
    clipboard.put("\xE6\x97\xA5"); // one CJK character
    field->getCell().setSelection(0, 1);
    runLoopFor(50);
    windowtest::typeShortcut('v');
    runLoopFor(300);
    EXPECT_EQ(shownText(field), "Zbxd");
  }
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  EXPECT_STREQ(value->getString().text(), "Zbxd");
}

TEST_F(TextEditWindowTest, ImmediateFieldsHandEveryCharacterToTheValue) {
  UStringValue* value = newValue("");
  UTextEdit* field = addField(value, 20, UTextEdit::kImmediate);
  show();
  openEdit(field);
  windowtest::typeKey('q');
  ASSERT_TRUE(runLoopUntil([&] { return std::string(value->getString().text()) == "q"; }));
  windowtest::typeKey('r');
  ASSERT_TRUE(runLoopUntil([&] { return std::string(value->getString().text()) == "qr"; }));
  EXPECT_TRUE(field->getCell().isEditing());
}

TEST_F(TextEditWindowTest, APasswordDisplayDrawsOneStarPerCharacter) {
  UStringValue* secret = newValue("abcd");
  UStringValue* stars = newValue("****");
  // Out of the focus order, so that neither opens its field on its own.
  const int32 style = UTextEdit::kSizeDisplay | UTextEdit::kBorder | UTextEdit::kDoubleClick;
  auto* password = new UPasswordDisplay(URect(20, 20, 220, 44), style, secret, nullptr, -1);
  window->addView(password);
  auto* plain = new UTextEdit(URect(20, 60, 220, 84), style, stars, nullptr, -1);
  window->addView(plain);
  show();
  runLoopFor(100);
  ASSERT_FALSE(password->getCell().isEditing());
  // The masked field looks exactly like a plain field showing four stars.
  EXPECT_EQ(pixels(password), pixels(plain));
  UController::get().setFocusView(password);
  ASSERT_TRUE(runLoopUntil([&] { return password->getCell().isEditing(); }));
  EXPECT_NE(password->getCell().getFlags() & UTextEditCell::kPassword, 0);
  windowtest::pressKey("Escape");
  ASSERT_TRUE(runLoopUntil([&] { return !password->getCell().isEditing(); }));
  EXPECT_STREQ(secret->getString().text(), "abcd");
}
TEST_F(TextEditWindowTest, APasswordNeverReachesTheClipboard) {
  UStringValue* secret = newValue("");
  auto* password = new UPasswordDisplay(
      URect(20, 20, 220, 44), UTextEdit::kSizeDisplay | UTextEdit::kBorder, secret, nullptr, -1);
  window->addView(password);
  show();
  clipboard.put("before");
  openEdit(password);
  type("hunter2");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(password) == "hunter2"; }));
  // Copy and cut of the whole text: the clipboard keeps what it had, the field its text.
  for (char shortcut : {'c', 'x'}) {
    SCOPED_TRACE(shortcut);
    password->getCell().setSelection(0, -1);
    runLoopFor(50);
    windowtest::typeShortcut(shortcut);
    runLoopFor(300);
    EXPECT_EQ(clipboard.read(), "before");
    EXPECT_EQ(shownText(password), "hunter2");
  }
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return !password->getCell().isEditing(); }));
  EXPECT_STREQ(secret->getString().text(), "hunter2");
}

TEST_F(TextEditWindowTest, CopyAndPasteGoThroughTheSystemClipboard) {
  UStringValue* value = newValue("");
  UTextEdit* field = addField(value, 20);
  show();
  openEdit(field);
  type("helloworld");
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "helloworld"; }));
  // Copy: another program reads the selected text.
  field->getCell().setSelection(5, 10);
  runLoopFor(50);
  windowtest::typeShortcut('c');
  ASSERT_TRUE(runLoopUntil([&] { return clipboard.read() == "world"; }, 5000)) << clipboard.read();
  // Cut: the selection leaves the field and is on the clipboard.
  field->getCell().setSelection(0, 5);
  runLoopFor(50);
  windowtest::typeShortcut('x');
  ASSERT_TRUE(runLoopUntil([&] { return shownText(field) == "world"; })) << shownText(field);
  EXPECT_EQ(clipboard.read(), "hello");
  struct Case {
    const char* name;
    std::string offered;  // another program's clipboard text
    std::string expected; // the field's text after selecting all and pasting
  };
  std::string large(3000, 'y'); // longer than any fixed buffer a paste could cut to
  large[1000] = 'z';
  const Case cases[] = {
      {"short", "pasted", "pasted"},
      {"line breaks become spaces in a single-line field", "one\ntwo", "one two"},
      {"long text arrives whole", large, large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clipboard.put(c.offered);
    field->getCell().setSelection(0, -1);
    runLoopFor(50);
    windowtest::typeShortcut('v');
    EXPECT_TRUE(runLoopUntil([&] { return shownText(field) == c.expected; }))
        << shownText(field).size();
  }
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return !field->getCell().isEditing(); }));
  EXPECT_EQ(std::string(value->getString().text()), large);
}
} // namespace

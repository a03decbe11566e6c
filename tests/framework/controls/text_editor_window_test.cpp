// The text editor in a real window on the test display: the buffer's text shown when the
// view is attached and kept with what was typed when it is detached, typing and Shift with
// the caret keys (real keys), storing to the value when the focus goes, the background
// and the typed text read back as pixels, finding, the edit commands of the menus, the
// keys of the command manager's key table. The Windows native controls have tests of their
// own (text_editor_window_win_test.cpp).
#include "CmBuffer.h"
#include "ControlInput.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "TextEditorWindowTest.h"
#include "UDocWindow.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorValue.h"
#include "UTextEditorView.h"
#include "UpdateCounter.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
using Counter = controltest::UpdateCounter;

std::string bufferText(UTextEditorBuffer* buffer) {
  FString t;
  buffer->getText(t);
  return t.text();
}

// Records the actions that reach the command manager's handler list.
class ActionRecorder : public CmObject {
public:
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action) return 0;
    if (m.isMessage(static_cast<uint32>(GAction::kQuery))) return 1;
    if (!m.isMessage(static_cast<uint32>(GAction::kPerform))) return 0;
    performed.push_back(std::string(action->getCategory().text()) + "/" + action->getName().text());
    return 1;
  }
  std::vector<std::string> performed;
};

using controltest::TextEditorWindowTest;
using controltest::textOf;

// The attach answers whether the native control exists, on both platforms (a control
// that cannot be made answers false: text_editor_services_mac_test.cpp).
TEST_F(TextEditorWindowTest, AnEditorWithItsNativeControlAnswersItsAttachWithTrue) {
  UTextEditorView* view = addEditor("x", 0);
  show();
  ASSERT_NE(view->getNativeControl(), nullptr);
  EXPECT_TRUE(view->onAttached(window));
  EXPECT_EQ(textOf(view), "x");
}

TEST_F(TextEditorWindowTest, DetachingKeepsTheTypedTextAndAttachingShowsItAgain) {
  buffer->setCursor(2);
  UTextEditorView* view = addEditor("alpha\nbeta", UTextEditorView::kSyncOnDetach);
  show();
  ASSERT_NE(view->getNativeControl(), nullptr);
  EXPECT_EQ(textOf(view), "alpha\nbeta");
  EXPECT_EQ(view->getCaretPosition(), 2);
  EXPECT_EQ(buffer->getView(), view);
  focus(view);
  type("xy");
  ASSERT_TRUE(runLoopUntil([&] { return textOf(view) == "alxypha\nbeta"; })) << textOf(view);
  window->removeView(view); // the caller's reference stays with the test
  EXPECT_EQ(view->getNativeControl(), nullptr);
  EXPECT_EQ(bufferText(buffer), "alxypha\nbeta");
  EXPECT_EQ(buffer->getCursor(), 4);
  window->addView(view);
  ASSERT_NE(view->getNativeControl(), nullptr);
  EXPECT_EQ(textOf(view), "alxypha\nbeta");
  EXPECT_EQ(view->getCaretPosition(), 4);
}

TEST_F(TextEditorWindowTest, ShiftWithTheArrowsSelectsAndTypingReplacesTheSelection) {
  UTextEditorView* view = addEditor("one\ntwo", 0);
  show();
  focus(view);
  view->setCaret(0);
  for (int i = 0; i < 3; ++i) controltest::pressShifted("Right");
  int32 start = -1, end = -1;
  EXPECT_TRUE(runLoopUntil([&] {
    view->getSelection(start, end);
    return start == 0 && end == 3;
  })) << start
      << ".." << end;
  FString selected;
  EXPECT_TRUE(view->getSelectedText(selected));
  EXPECT_STREQ(selected.text(), "one");
  type("z");
  EXPECT_TRUE(runLoopUntil([&] { return textOf(view) == "z\ntwo"; })) << textOf(view);
  // Shift and Down from the start of the first line reach the start of the second.
  view->setCaret(0);
  controltest::pressShifted("Down");
  EXPECT_TRUE(runLoopUntil([&] {
    view->getSelection(start, end);
    return start == 0 && end == 2;
  })) << start
      << ".." << end;
}

TEST_F(TextEditorWindowTest, LosingTheFocusStoresTheTextAndTellsTheCommandOnce) {
  UTextEditorView* view = addEditor("", UTextEditorView::kSyncOnFocus);
  Counter command;
  view->getValue()->setCommand(&command, 0, false);
  show();
  focus(view);
  type("abc");
  ASSERT_TRUE(runLoopUntil([&] { return textOf(view) == "abc"; })) << textOf(view);
  EXPECT_EQ(bufferText(buffer), "");
  UController::get().clearFocus();
  runLoopFor(100);
  EXPECT_EQ(bufferText(buffer), "abc");
  EXPECT_EQ(buffer->getCursor(), 3);
  EXPECT_EQ(command.calls, 1);
  FString asText;
  view->getValue()->toString(asText);
  EXPECT_STREQ(asText.text(), "abc");
  view->getValue()->setCommand(nullptr, 0, false);
}

TEST_F(TextEditorWindowTest, TheBackgroundAndTheTypedTextAreOnTheScreen) {
  UTextEditorView* view = addEditor("", 0);
  view->setBackgroundColor(UColor(0xC0E0A0));
  show();
  UPoint at;
  view->getOffsetInWindow(at);
  const UPoint origin = window->getClientOrigin();
  // Away from the edges and the scroll bars: the editor's own background.
  EXPECT_EQ(windowtest::clientPixel(window, at.h + 150, at.v + 120), 0xC0E0A0u);
  auto darkPixels = [&] {
    int32 n = 0;
    for (int32 y = 2; y < 24; ++y)
      for (int32 x = 2; x < 120; ++x) {
        const uint32 p = windowtest::screenPixel(origin.h + at.h + x, origin.v + at.v + y);
        if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++n;
      }
    return n;
  };
  // The screen's pictures: Wine's rich edit control shows its text on the screen only, not in
  // the window's own surface.
  const URect onScreen(origin.h, origin.v, origin.h + window->getWidth(),
                       origin.v + window->getHeight());
  windowtest::screenshotScreen(onScreen, "text_editor_empty");
  // At most the caret (one pixel wide) before anything is typed.
  const int32 empty = darkPixels();
  EXPECT_LE(empty, 24);
  focus(view);
  type("mmmm");
  ASSERT_TRUE(runLoopUntil([&] { return textOf(view) == "mmmm"; }));
  // The picture waits for the control's paint (a loaded machine's Wine may take seconds).
  EXPECT_TRUE(runLoopUntil([&] { return darkPixels() > empty + 40; }, 20000)) << darkPixels();
  windowtest::screenshotScreen(onScreen, "text_editor_typed");
}

TEST_F(TextEditorWindowTest, FindSelectsTheNextMatchWithCaseAndWholeWords) {
  UTextEditorView* view = addEditor("xx ABC abcd abc", 0);
  show();
  view->setCaret(0);
  struct Case {
    const char* name;
    const char* text;
    int32 flags;
    int32 start, end;
  };
  const Case cases[] = {
      {"case ignored", "abc", 0, 3, 6},
      {"the next one", "abc", 0, 7, 10},
      {"case kept", "ABC", UTextEditorView::kMatchCase, 3, 6},
      {"whole words skip abcd", "abc", UTextEditorView::kMatchCase | UTextEditorView::kWholeWord,
       12, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flags & UTextEditorView::kMatchCase) view->setCaret(0);
    EXPECT_TRUE(view->findText(c.text, c.flags));
    int32 start = -1, end = -1;
    view->getSelection(start, end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
  EXPECT_STREQ(view->getSearchText().text(), "abc");
  view->setCaret(13);
  if (controltest::editorFindWrapsAround()) {
    // Nothing after the caret: the search starts once more from the beginning.
    EXPECT_TRUE(view->findText("xx", 0));
    int32 start = -1, end = -1;
    view->getSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
  } else {
    // The search runs from the selection to the end only.
    EXPECT_FALSE(view->findText("xx", 0));
  }
}

TEST_F(TextEditorWindowTest, TheMenusEditCommandsAreTakenWhileTheControlExists) {
  UTextEditorView* view = addEditor("some text", 0);
  struct Case {
    const char* name;
    int32 id;
    int32 tag;
    int32 answer;
  };
  const Case cases[] = {
      {"undo is enabled", 1003, 8, 1},
      {"select none is enabled", 1003, 15, 1},
      {"select all is run", 1002, 14, 1},
      {"another command is swallowed", 1002, 99, 1},
  };
  show();
  view->setCaret(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMessage m(c.id);
    m.setInt("Tag", c.tag);
    EXPECT_EQ(view->handleMessage(m), c.answer);
  }
  int32 start = -1, end = -1;
  view->getSelection(start, end);
  if (controltest::editorMenuCommandsRunAtOnce()) {
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 9);
  } else {
    // The menu leaves the keystroke to the native control: nothing happened here.
    EXPECT_EQ(end, 0);
  }
  // Without the native control the control's own handling answers.
  window->removeView(view);
  view->dropReference();
  FMessage query(1003);
  query.setInt("Tag", 8);
  EXPECT_EQ(UTextEditorView(URect(0, 0, 10, 10), 0).handleMessage(query), 0);
}

// The key rules ask the command manager's key table: a key of the editor's own commands
// (find, save, the extra editor commands) fires its command and is not typed; an edit key
// acts on the text; a key of any other command, or of none, is typed.
TEST_F(TextEditorWindowTest, KeysOfTheKeyTableFireCommandsOrEditAndOtherKeysAreTyped) {
  constexpr uint8 kShortcut = 4; // Ctrl on Windows, Command on the Mac
  const GKeyCommandRecord bindings[] = {
      {"Edit", "Find", 'q', 0, 0},   {"File", "Save", 'g', 0, kShortcut},
      {"Macro", "Stamp", 'j', 0, 0}, {"Edit", "Select All", 'k', 0, 0},
      {"Edit", "Undo", 'u', 0, 0},   {"View", "Zoom", 'z', 0, 0},
  };
  GCommandManager& manager = GCommandManager::get();
  manager.addKeyCommands(bindings, static_cast<int32>(sizeof bindings / sizeof bindings[0]));
  UTextEditorView::registerEditorCommand("Macro", "Stamp");
  ActionRecorder recorder;
  manager.addHandler(&recorder);

  UTextEditorView* view = addEditor("", 0);
  show();
  focus(view);
  struct Case {
    const char* name;
    const char* before; // typed first
    char key;
    bool shortcut;
    const char* fired; // the command the key fired, or ""
    const char* text;  // the text after the key and then a typed "w"
  };
  const Case cases[] = {
      {"find fires and is not typed", "", 'q', false, "Edit/Find", "wabc"},
      {"the save shortcut fires", "", 'g', true, "File/Save", "wabc"},
      {"an extra editor command fires", "", 'j', false, "Macro/Stamp", "wabc"},
      {"another command's key is typed", "", 'z', false, "", "zwabc"},
      {"an unbound key is typed", "", 'r', false, "", "rwabc"},
      // Not typed and not ignored: the typed x goes again.
      {"the undo key undoes in the control", "x", 'u', false, "", "wabc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->setText("abc");
    view->setCaret(0);
    type(c.before);
    const std::string typed = std::string(c.before) + "abc";
    ASSERT_TRUE(runLoopUntil([&] { return textOf(view) == typed; })) << textOf(view);
    recorder.performed.clear();
    if (c.shortcut)
      windowtest::typeShortcut(c.key);
    else
      windowtest::typeKey(c.key);
    // The w shows that the key before it has been handled (the keys come in order).
    windowtest::typeKey('w');
    EXPECT_TRUE(runLoopUntil([&] { return textOf(view) == c.text; })) << textOf(view);
    const std::vector<std::string> fired =
        *c.fired ? std::vector<std::string>{c.fired} : std::vector<std::string>{};
    EXPECT_EQ(recorder.performed, fired);
  }
  // The select-all key selects the whole text and types nothing (the rich edit control
  // counts its final line end in the selection).
  view->setText("abc");
  view->setCaret(1);
  windowtest::typeKey('k');
  int32 start = -1, end = -1;
  EXPECT_TRUE(runLoopUntil([&] {
    view->getSelection(start, end);
    return start == 0 && end >= 3;
  })) << start
      << ".." << end;
  EXPECT_EQ(textOf(view), "abc");

  manager.removeHandler(&recorder);
  for (const GKeyCommandRecord& b : bindings) manager.removeCommand(b.category, b.name);
}

} // namespace

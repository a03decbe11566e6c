// The built-in key-command editor on the test display, driven with real input: a key typed
// into the key field and assigned to a command (the menu item shows it), a command found
// through the search dialog, the key removed again (after the question), the list of all
// keys, the macro pane, and the key field's own rules.
#include "AlertInput.h"
#include "CommandsDisplaySupport.h"
#include "DialogDriver.h"
#include "FNPath.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandEditor.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "Gesture.h"
#include "KeyTestSupport.h"
#include "TempFolder.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UCursor.h"
#include "UDocWindow.h"
#include "UKeyCodeEdit.h"
#include "ULabel.h"
#include "UListKeyDialog.h"
#include "UMatrixClient.h"
#include "UMenu.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UStringList.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using Step = DialogDriver::Step;
using commandstest::answerAlert;
using commandstest::clickCenter;
using commandstest::clickRow;
using commandstest::driveSteps;
using commandstest::findButton;
using commandstest::rowOf;
using commandstest::waitMs;

namespace editortest {
// The front modal window as a key-command editor, once it is shown.
GCommandEditor* shownEditor() {
  return static_cast<GCommandEditor*>(CmObjectCast("GCommandEditor", DialogDriver::shownDialog()));
}

class KeyCommandEditorTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.text().c_str());
    manager().removeAllCommands();
    GApplication::registerDefaultKeyCommands();
    GCommandEditor::lastCommand() = GCommand();
    // A window whose menu bar has an Edit menu with the Copy command.
    window = new UDocWindow(URect(40, 40, 340, 240), UWindow::kResizable, "Menus");
    bar = new UMenuBar;
    UMenu* edit = new UMenu("Edit");
    copyItem = edit->insertCommand("Edit", "Copy", "Copy", -1, 11, nullptr);
    bar->addMenu(edit);
    window->setMenuBar(bar);
    window->show();
    UListKeyDialog::registerDefaults();
  }
  void TearDown() override {
    window->close();
    bar->dropReference();
    manager().removeAllCommands();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    // The header's resize cursor stays cached until released.
    UCursor::releaseCache();
    DialogTest::TearDown();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  std::vector<std::string> keysOf(const char* category, const char* name) {
    return commandstest::keysOf(manager(), category, name);
  }
  // Steps that select the category and the command by their shown texts.
  static std::vector<Step> selectCommand(const char* category, const char* command) {
    const std::string c = category, n = command;
    return {[c] {
              GCommandEditor* e = shownEditor();
              if (!e) return false;
              UStringList* list = e->getEditorView()->getCategoryList();
              return clickRow(list, rowOf(list, c.c_str()));
            },
            [n] {
              GCommandEditor* e = shownEditor();
              if (!e) return false;
              UStringList* list = e->getEditorView()->getCommandList();
              const int32 row = rowOf(list, n.c_str());
              return row >= 0 && clickRow(list, row);
            },
            [n] {
              GCommandEditor* e = shownEditor();
              GCommand* shown = e ? e->getEditorView()->getCurrentCommand() : nullptr;
              return shown && shown->getTitle() == n.c_str();
            }};
  }
  static Step clickButton(int32 tag) {
    return [tag] {
      GCommandEditor* e = shownEditor();
      if (!e) return false;
      UView* button = e->getEditorView()->getButton(tag);
      if (!button) button = UModalDialog::findControlWithTag(e, tag);
      return clickCenter(button);
    };
  }
  static Step screenshot(const char* name) {
    const std::string n = name;
    return [n] {
      if (UWindow* w = DialogDriver::shownDialog()) windowtest::screenshot(w, n);
      return true;
    };
  }
  static void run() {
    auto* editor = new GCommandEditor(&GCommandManager::get());
    editor->runModal();
    editor->dropReference();
  }

  testsupport::TempFolder folder{"keyeditor"};
  UDocWindow* window = nullptr;
  UMenuBar* bar = nullptr;
  UMenuItem* copyItem = nullptr;
};

// The key field under real key strokes: a modifier alone, Tab, Shift+Tab and F1 are left to
// the dialog (Tab moves the focus on); with another modifier Tab and F1 are captured, and a
// letter is kept in upper case.
TEST_F(KeyCommandEditorTest, TheKeyFieldCapturesKeysAndLeavesTabF1AndModifiersToTheDialog) {
  struct Case {
    const char* chord;
    bool captured;
    bool focusMoves;
    uint8 character, virtualKey, modifiers;
  };
  const Case cases[] = {
      {"Shift", false, false, 0, 0, 0},       {"Tab", false, true, 0, 0, 0},
      {"Shift+Tab", false, true, 0, 0, 0},    {"F1", false, false, 0, 0, 0},
      {"Shortcut+Tab", true, false, 0, 2, 4}, {"Shift+F1", true, false, 0, 40, 1},
      {"a", true, false, 'A', 0, 0},          {"Shift+a", true, false, 'A', 0, 1},
  };
  auto* dialog = new UModalDialog(URect(0, 0, 300, 110), 0x3001, "Key Field");
  auto* field = new UKeyCodeEdit(URect(10, 10, 250, 32), UTextDisplay::kBorder);
  auto* other = new UKeyCodeEdit(URect(10, 45, 250, 67), UTextDisplay::kBorder);
  dialog->addView(field);
  dialog->addView(other);
  struct Seen {
    UKeyCode key;
    std::string text;
    bool focused = false;
  };
  std::vector<Seen> seen(std::size(cases));
  std::vector<Step> steps{DialogDriver::waitForDialog()};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case c = cases[i];
    steps.push_back([field] {
      field->clear();
      return clickCenter(field);
    });
    steps.push_back([field] { return field->hasFocus(); });
    steps.push_back([c] {
      windowtest::pressChord(c.chord);
      return true;
    });
    // A captured key shows at once; a refused one is given time to arrive anyway.
    Step settle = waitMs(400);
    steps.push_back([c, field, other, settle] {
      if (c.captured) return !field->getKey().isEmpty();
      return settle() && (!c.focusMoves || other->hasFocus());
    });
    steps.push_back([&seen, i, field] {
      seen[i].key = field->getKey();
      FTypes::String text;
      field->getText(text);
      seen[i].text = text.text();
      seen[i].focused = field->hasFocus();
      return true;
    });
  }
  steps.push_back([dialog] {
    windowtest::screenshot(dialog, "key_field");
    dialog->close();
    return true;
  });
  EXPECT_TRUE(driveSteps(std::move(steps), [dialog] { dialog->runModal(); }));
  dialog->dropReference();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.chord);
    EXPECT_EQ(seen[i].focused, !c.focusMoves);
    if (!c.captured) {
      EXPECT_TRUE(seen[i].key.isEmpty());
      EXPECT_EQ(seen[i].text, "");
      continue;
    }
    // A letter may come with its key number too: the keys compare by their normal codes.
    const UKeyCode wanted(c.character, c.virtualKey, c.modifiers);
    EXPECT_EQ(seen[i].key.getNormalCode(), wanted.getNormalCode());
    EXPECT_EQ(seen[i].key.character, c.character ? c.character : seen[i].key.character);
    EXPECT_EQ(seen[i].key.modifiers, c.modifiers);
    FString expected;
    wanted.toString(expected, true);
    EXPECT_EQ(seen[i].text, expected.text());
  }
}

// The list of all keys under real input: a key pressed in the table selects the row of its
// binding and an unbound key leaves the selection; the Commands column narrowed by a drag
// on the header keeps its width for the next list and for the search dialog.
TEST_F(KeyCommandEditorTest, TheKeyListJumpsToAPressedKeyAndKeepsAColumnNarrowed) {
  CmLinkedList records;
  records.setOwnership(CmContainer::kOwning);
  const struct {
    const char* category;
    const char* command;
    UKeyCode key;
  } shown[] = {{"Edit", "Copy", UKeyCode('C', 0, 4)},   {"Edit", "Cut", UKeyCode('X', 0, 4)},
               {"Edit", "Paste", UKeyCode('V', 0, 4)},  {"File", "Save", UKeyCode('S', 0, 4)},
               {"Navigate", "Top", UKeyCode(0, 10, 0)}, {"File", "Open", UKeyCode('O', 0, 4)}};
  for (const auto& r : shown) records.append(new GKeyCommand(r.category, r.command, r.key));
  auto* dialog = new UListKeyDialog(URect(0, 0, 420, 300), 0x3001, "Key Commands List", &records);
  UMatrixKeyView* table = dialog->getTable();
  ASSERT_NE(table, nullptr);
  UColumnList* columns = table->getColumnList();
  int32 before = 0, after = 0, selectedByKey = -1, selectedAfterUnbound = -1;
  // The header's drag lets go only once the column has taken the last move: the resizing
  // loop reads the pointer as it is, so a release that came with the last move on a busy
  // machine would end it short.
  std::atomic<bool> narrowed{false};
  controltest::Gesture narrowing;
  std::vector<Step> steps{
      DialogDriver::waitForDialog(),
      [table] { return clickRow(table, 0); },
      [table] { return table->getFirstSelected() == 0 && table->getMatrixClient()->hasFocus(); },
      [] {
        windowtest::typeShortcut('v');
        return true;
      },
      [&] {
        if (table->getFirstSelected() != 2) return false;
        selectedByKey = 2;
        windowtest::typeKey('q');
        return true;
      },
      waitMs(400),
      [&] {
        selectedAfterUnbound = table->getFirstSelected();
        // The right edge of "Commands" in the header, dragged 40 pixels left.
        UView* header = table->getHeaderView();
        int32 left = 0, right = 0;
        if (!header || !columns->getColumnBounds(2, left, right)) return false;
        before = columns->columnAt(2)->getWidth();
        UPoint from(right - 1, header->getHeight() / 2);
        UPoint to(right - 41, header->getHeight() / 2);
        header->localToScreen(from);
        header->localToScreen(to);
        narrowing.move(from.h, from.v).pause(100).press();
        for (int32 step = 1; step <= 4; ++step)
          narrowing.pause(60).move(from.h + (to.h - from.h) * step / 4, from.v);
        narrowing.waitFor(narrowed).release();
        narrowing.start();
        return true;
      },
      [&] {
        if (columns->columnAt(2)->getWidth() == before - 40) narrowed = true;
        return narrowed || narrowing.finished();
      },
      [&] {
        // Read once the header has seen the release.
        auto* header =
            static_cast<UColumnView*>(CmObjectCast("UColumnView", table->getHeaderView()));
        if (!header || header->isTracking()) return false;
        after = columns->columnAt(2)->getWidth();
        return after < before;
      },
      screenshot("key_list"),
      [dialog] { return clickCenter(findButton(dialog, "OK")); }};
  EXPECT_TRUE(driveSteps(std::move(steps), [dialog] { dialog->runModal(); }));
  dialog->dropReference();
  EXPECT_EQ(selectedByKey, 2);
  EXPECT_EQ(selectedAfterUnbound, 2);
  EXPECT_EQ(after, before - 40);
  // Closed: the next list and the search dialog show the narrowed column.
  UColumnList* stored = UListKeyDialog::storedColumns();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->columnAt(2)->getWidth(), after);
  stored->dropReference();
  auto* search = new UCommandSearchDialog;
  ASSERT_NE(search->getTable(), nullptr);
  EXPECT_EQ(search->getTable()->getColumnList()->columnAt(2)->getWidth(), after);
  search->close();
  search->dropReference();
}

// The macro pane under real input: shown and hidden twice the dialog keeps its size and
// minimum size; "New Macro" opens the new macro's name for editing at once and the typed
// name renames it; "Add Command" inserts the shown command after the selected step, and
// "Edit"/"Undo" is refused with a message.
TEST_F(KeyCommandEditorTest, TheMacroPaneKeepsTheSizeNamesANewMacroAndInsertsAfterTheSelection) {
  URect startSize, startLimits, endSize, endLimits, shownSize;
  bool editedAtOnce = false;
  std::string refusal;
  auto editor = [] { return shownEditor(); };
  auto macroView = [] { return shownEditor()->getMacroView(); };
  auto toggle = [editor] { return clickCenter(editor()->getShowMacrosButton()); };
  auto macroButton = [macroView](int32 tag) {
    return [macroView, tag] { return macroView() && clickCenter(macroView()->getButton(tag)); };
  };
  auto steps_ = [](GMacroCommand* m) {
    std::vector<std::string> out;
    for (int32 i = 0; m && i < m->countSteps(); ++i) out.push_back(m->getStep(i)->getName().text());
    return out;
  };
  std::vector<std::vector<std::string>> stepsSeen;
  auto macro = [] {
    return static_cast<GMacroCommand*>(
        CmObjectCast("GMacroCommand", manager().findCommand("Macro", "Tidy")));
  };
  std::vector<Step> steps{DialogDriver::waitForDialog(), [&] {
                            startSize = editor()->getFrame();
                            editor()->getSizeLimits(startLimits);
                            return toggle();
                          }};
  steps.push_back([&] { return editor()->areMacrosShown(); });
  steps.push_back([&] {
    shownSize = editor()->getFrame();
    return toggle();
  });
  steps.push_back([&] { return !editor()->areMacrosShown() && toggle(); });
  steps.push_back([&] { return editor()->areMacrosShown(); });
  steps.push_back(screenshot("macro_pane"));
  steps.push_back(macroButton(GMacroCommandView::kNewMacro));
  steps.push_back([&] {
    UView* edit = macroView()->getMacroTable()->getEditView();
    if (!edit) return false;
    editedAtOnce = edit->hasFocus();
    return true;
  });
  steps.push_back([] {
    windowtest::pressChord("Shortcut+a");
    windowtest::pressChord("Shift+t");
    for (char c : std::string("idy")) windowtest::typeKey(c);
    // Tab ends the edit (Return would also reach the dialog's default button).
    windowtest::pressKey("Tab");
    return true;
  });
  steps.push_back([&] { return macro() != nullptr; });
  // Copy, then Paste, then Cut after the first step.
  for (const char* name : {"Copy", "Paste"}) {
    for (Step& s : selectCommand("Edit", name)) steps.push_back(s);
    steps.push_back(macroButton(GMacroCommandView::kAddCommand));
    const std::string n = name;
    steps.push_back([&, n] {
      return macro() && macro()->countSteps() > 0 &&
             macro()->getStep(macro()->countSteps() - 1)->getName() == n.c_str();
    });
  }
  steps.push_back([&] {
    stepsSeen.push_back(steps_(macro()));
    return clickRow(macroView()->getCommandTable(), 0);
  });
  steps.push_back([&] { return macroView()->getCommandTable()->getFirstSelected() == 0; });
  for (Step& s : selectCommand("Edit", "Cut")) steps.push_back(s);
  steps.push_back(macroButton(GMacroCommandView::kAddCommand));
  steps.push_back([&] {
    if (macro()->countSteps() != 3) return false;
    stepsSeen.push_back(steps_(macro()));
    return true;
  });
  steps.push_back(screenshot("macro_steps"));
  for (Step& s : selectCommand("Edit", "Undo")) steps.push_back(s);
  steps.push_back(macroButton(GMacroCommandView::kAddCommand));
  steps.push_back([&] {
    controltest::ShownAlert alert;
    if (!controltest::shownAlert(&alert)) return false;
    refusal = alert.text;
    return true;
  });
  steps.push_back(answerAlert("OK"));
  steps.push_back([&] { return !controltest::shownAlert(nullptr) && toggle(); });
  steps.push_back([&] {
    if (editor()->areMacrosShown()) return false;
    endSize = editor()->getFrame();
    editor()->getSizeLimits(endLimits);
    return true;
  });
  steps.push_back(clickButton(GCommandEditor::kOk));
  EXPECT_TRUE(driveSteps(std::move(steps), [] { run(); }));
  EXPECT_GT(shownSize.getHeight(), startSize.getHeight());
  EXPECT_EQ(endSize.getWidth(), startSize.getWidth());
  EXPECT_EQ(endSize.getHeight(), startSize.getHeight());
  EXPECT_EQ(endLimits.top, startLimits.top);
  EXPECT_EQ(endLimits.left, startLimits.left);
  EXPECT_TRUE(editedAtOnce);
  ASSERT_EQ(stepsSeen.size(), 2u);
  EXPECT_EQ(stepsSeen[0], (std::vector<std::string>{"Copy", "Paste"}));
  EXPECT_EQ(stepsSeen[1], (std::vector<std::string>{"Copy", "Cut", "Paste"}));
  EXPECT_EQ(refusal, "This command is not allowed to be used in a macro!");
}

// The manager's open-editor operation (what File > Key Commands... does) shows the built-in
// editor modally and answers when it closes.
TEST_F(KeyCommandEditorTest, OpeningTheEditorShowsTheBuiltInEditorUntilItCloses) {
  bool shown = false;
  std::vector<Step> steps{DialogDriver::waitForDialog(),
                          [&] {
                            shown = shownEditor() != nullptr;
                            return shown;
                          },
                          clickButton(GCommandEditor::kOk)};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { manager().openKeyCommandEditor(false); }));
  EXPECT_TRUE(shown);
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
}

// The key panel's six buttons, sized to their texts, lie side by side inside the panel, and
// the key list spans the panel.
TEST_F(KeyCommandEditorTest, TheKeyPanelsButtonsLieInsideItSideBySide) {
  std::vector<URect> frames;
  URect panel, keys;
  std::vector<Step> steps{
      DialogDriver::waitForDialog(),
      [&] {
        GCommandEditorView* v = shownEditor()->getEditorView();
        panel = v->getKeyPanel()->getFrame();
        keys = v->getKeyList()->getFrame();
        for (int32 tag : {GCommandEditorView::kAssign, GCommandEditorView::kRemove,
                          GCommandEditorView::kReset, GCommandEditorView::kImport,
                          GCommandEditorView::kExport, GCommandEditorView::kShowList})
          if (UView* b = v->getButton(tag)) frames.push_back(b->getFrame());
        return true;
      },
      clickButton(GCommandEditor::kOk)};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { run(); }));
  ASSERT_EQ(frames.size(), 6u);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(frames[i].left, 0);
    EXPECT_LE(frames[i].right, panel.getWidth());
    for (size_t j = i + 1; j < frames.size(); ++j)
      EXPECT_FALSE(frames[i].intersects(frames[j])) << "button " << j;
  }
  EXPECT_EQ(keys.left, 0);
  EXPECT_EQ(keys.right, panel.getWidth());
}

TEST_F(KeyCommandEditorTest, AKeyTypedIsAssignedShownInTheMenuFoundBySearchAndRemovedAgain) {
  std::vector<Step> steps{DialogDriver::waitForDialog(), screenshot("key_command_editor")};
  for (Step& s : selectCommand("Edit", "Copy")) steps.push_back(s);
  steps.push_back([] {
    GCommandEditor* e = shownEditor();
    return e && clickCenter(e->getEditorView()->getKeyInput());
  });
  steps.push_back([] {
    windowtest::typeShortcut('k');
    return true;
  });
  steps.push_back([] {
    GCommandEditor* e = shownEditor();
    return e && e->getEditorView()->getKeyInput()->getKey().virtualKey == 'K' + 0x50;
  });
  steps.push_back(screenshot("key_command_editor_key_typed"));
  steps.push_back(clickButton(GCommandEditorView::kAssign));
  steps.push_back([] {
    GCommandEditor* e = shownEditor();
    return e && e->getEditorView()->getKeyList()->getCount() == 2;
  });
  steps.push_back(screenshot("key_command_editor_assigned"));
  // The menu item shows the command's last key.
  std::vector<std::string> afterAssign;
  UKeyCode menuKeyAfterAssign;
  steps.push_back([&] {
    afterAssign = keysOf("Edit", "Copy");
    copyItem->getKeyCode(menuKeyAfterAssign);
    return true;
  });
  // The search finds "Paste" and the editor shows it.
  steps.push_back(clickButton(GCommandEditor::kSearch));
  steps.push_back(
      [] { return CmObjectCast("UCommandSearchDialog", DialogDriver::shownDialog()) != nullptr; });
  for (char ch : std::string("paste"))
    steps.push_back([ch] {
      windowtest::typeKey(ch);
      return true;
    });
  steps.push_back([] {
    auto* search = static_cast<UCommandSearchDialog*>(
        CmObjectCast("UCommandSearchDialog", DialogDriver::shownDialog()));
    return search && search->getResults().count() == 1 && clickRow(search->getTable(), 0);
  });
  steps.push_back(screenshot("command_search"));
  steps.push_back([] {
    auto* search = static_cast<UCommandSearchDialog*>(
        CmObjectCast("UCommandSearchDialog", DialogDriver::shownDialog()));
    return search && search->getTable()->getFirstSelected() == 0 &&
           clickCenter(UModalDialog::findControlWithTag(search, 1));
  });
  steps.push_back([] {
    GCommandEditor* e = shownEditor();
    GCommand* shown = e ? e->getEditorView()->getCurrentCommand() : nullptr;
    return shown && shown->getName() == "Paste";
  });
  // Back to Copy: its new key is removed after the question.
  for (Step& s : selectCommand("Edit", "Copy")) steps.push_back(s);
  steps.push_back([] {
    GCommandEditor* e = shownEditor();
    UStringList* keys = e ? e->getEditorView()->getKeyList() : nullptr;
    return keys && clickRow(keys, rowOf(keys, "Ctrl+K"));
  });
  steps.push_back(clickButton(GCommandEditorView::kRemove));
  steps.push_back(answerAlert("Remove"));
  steps.push_back([] {
    GCommandEditor* e = shownEditor();
    return e && e->getEditorView()->getKeyList()->getCount() == 1;
  });
  steps.push_back(screenshot("key_command_editor_removed"));
  steps.push_back(clickButton(GCommandEditor::kOk));
  EXPECT_TRUE(driveSteps(std::move(steps), [] { run(); }));
  EXPECT_EQ(afterAssign, (std::vector<std::string>{"Ctrl+C", "Ctrl+K"}));
  EXPECT_EQ(menuKeyAfterAssign.virtualKey, 'K' + 0x50);
  // Removed again: the menu shows the key before it.
  EXPECT_EQ(keysOf("Edit", "Copy"), (std::vector<std::string>{"Ctrl+C"}));
  UKeyCode shown;
  ASSERT_TRUE(copyItem->getKeyCode(shown));
  EXPECT_EQ(shown.character, 'C');
  EXPECT_EQ(shown.modifiers, 4);
  // "OK" saved the key commands; the editor remembers the command it showed last.
  EXPECT_TRUE(std::filesystem::exists(folder.at("Key Commands.xml")));
  EXPECT_EQ(GCommandEditor::lastCommand().getName(), "Copy");
}
} // namespace editortest

namespace editortest {
// The macro pane's delete and remove buttons act on the selected macro and the selected
// step; without a selected macro they do nothing.
TEST_F(KeyCommandEditorTest, TheMacroPaneRemovesTheSelectedStepAndDeletesTheSelectedMacro) {
  GMacroCommand* tidy = manager().findOrAddMacro("Tidy", nullptr);
  ASSERT_NE(tidy, nullptr);
  GCommand* copy = manager().findCommand("Edit", "Copy");
  GCommand* paste = manager().findCommand("Edit", "Paste");
  ASSERT_TRUE(copy && paste);
  tidy->insertStep(copy, 0);
  tidy->insertStep(paste, 1);
  auto* editorView = new GCommandEditorView(URect(0, 0, 500, 220), &manager());
  auto* pane = new GMacroCommandView(URect(0, 0, 500, 120), editorView);
  // The pane goes first when the window closes: it leaves the editor view's manager.
  window->addView(pane);
  window->addView(editorView);
  GMacroCommandListDef* macros = pane->getListDef();
  GMacroCommandDef* steps = pane->getCommandDef();
  macros->updateRowCount();
  ASSERT_EQ(pane->getMacroTable()->getRowCount(), 1);

  // Nothing selected: neither button changes anything.
  pane->getMacroTable()->deselectAll();
  steps->removeCommand();
  macros->deleteMacro();
  EXPECT_EQ(tidy->countSteps(), 2);
  ASSERT_NE(manager().findCommand("Macro", "Tidy"), nullptr);

  pane->getMacroTable()->selectRow(0);
  // The selection's change reaches the command table as the event loop delivers it.
  windowtest::runLoopFor(30);
  ASSERT_EQ(pane->getCommandTable()->getRowCount(), 2) << "the table follows the macro";
  pane->getCommandTable()->deselectAll();
  pane->getCommandTable()->selectRow(1);
  steps->removeCommand();
  ASSERT_EQ(tidy->countSteps(), 1);
  EXPECT_EQ(tidy->getStep(0), copy);
  EXPECT_EQ(pane->getCommandTable()->getRowCount(), 1);

  macros->deleteMacro();
  EXPECT_EQ(manager().findCommand("Macro", "Tidy"), nullptr);
  EXPECT_EQ(pane->getMacroTable()->getRowCount(), 0);
}

namespace {
// A frame as "left top right bottom", for readable failures.
std::string rectText(const URect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}
struct LaidOut {
  const char* name;
  UView* view;
  URect frame;
  uint32 attachment;
};
void expectLaidOut(const std::vector<LaidOut>& views) {
  for (const LaidOut& v : views) {
    SCOPED_TRACE(v.name);
    ASSERT_NE(v.view, nullptr);
    EXPECT_EQ(rectText(v.view->getFrame()), rectText(v.frame));
    EXPECT_EQ(v.view->getAttachment(), v.attachment);
  }
}
} // namespace

// The dialog, the editor view and the macro pane laid out by the scheme's margin (m0),
// button height (m1), button width (m2) and line height (m3), with their attachments.
TEST_F(KeyCommandEditorTest, TheEditorAndTheMacroPaneAreLaidOutByTheSchemesMetrics) {
  auto* editor = new GCommandEditor(&manager());
  UScheme* scheme = editor->getScheme();
  const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1), m2 = scheme->getMetric(2),
              m3 = scheme->getMetric(3);
  ASSERT_NE(editor->getEditorView(), nullptr);
  UView* frame = editor->getEditorFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_STREQ(editor->titleString().text(), "Key Commands");
  URect limits;
  editor->getSizeLimits(limits);
  EXPECT_EQ(rectText(limits), "540 330 10000 10000");
  EXPECT_EQ(frame->getFrame().getTopLeft(), UPoint(m0, m0));
  EXPECT_EQ(frame->getAttachment(), UView::kAttachAll);
  EXPECT_EQ(editor->getEditorView()->getFrame().getTopLeft(), UPoint(m0, m0));
  EXPECT_EQ(editor->getEditorView()->getAttachment(), UView::kAttachAll);
  // The dialog's buttons from the right of its first width (540), m0 apart and m0 under the
  // frame, at least m2 wide.
  const int32 top = frame->getFrame().bottom + m0;
  int32 right = 540 - m0;
  for (int32 tag : {GCommandEditor::kOk, GCommandEditor::kResetAll, GCommandEditor::kShowMacros,
                    GCommandEditor::kSearch}) {
    SCOPED_TRACE(tag);
    UView* b = UModalDialog::findControlWithTag(editor, tag);
    ASSERT_NE(b, nullptr);
    const URect f = b->getFrame();
    EXPECT_EQ(f.right, right);
    EXPECT_EQ(f.top, top);
    EXPECT_EQ(f.getHeight(), m1);
    EXPECT_GE(f.getWidth(), m2);
    EXPECT_EQ(b->getAttachment(), UView::kAttachRight | UView::kAttachBottom);
    right = f.left - m0;
  }
  EXPECT_EQ(editor->getDefaultButton(), UModalDialog::findControlWithTag(editor, 1));
  EXPECT_EQ(editor->getShowMacrosButton(),
            UModalDialog::findControlWithTag(editor, GCommandEditor::kShowMacros));

  // The editor view, built on its own: W its width, a = W - 2 m0, e = a / 3. The lists
  // keep the height of whole rows.
  const int32 W = 508, H = 266, e = (W - 2 * m0) / 3;
  auto* v = new GCommandEditorView(URect(0, 0, W, H), &manager());
  UView* panel = v->getKeyPanel();
  ASSERT_NE(panel, nullptr);
  const int32 pw = panel->getWidth();
  // The key panel ends at the view's right edge; it starts 2 m0 + 2 e - 30 in, or further
  // left when the buttons need more room (the command list then gives it up).
  EXPECT_EQ(panel->getFrame().right, W);
  EXPECT_LE(panel->getFrame().left, 2 * m0 + 2 * e - 30);
  EXPECT_STREQ(panel->titleString().text(), "Keyboard");
  // The lists keep whole rows: their bottoms may lie a little above the full height.
  auto listBottom = [](UView* list, int32 height) {
    const int32 bottom = list ? list->getFrame().bottom : 0;
    EXPECT_LE(bottom, height);
    EXPECT_GT(bottom, height - 32);
    return bottom;
  };
  const int32 listHeight = listBottom(v->getCategoryList(), H);
  expectLaidOut({
      {"categories", v->getCategoryList(), URect(0, 0, e - 30, listHeight),
       UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom},
      {"commands", v->getCommandList(),
       URect(m0 + e - 30, 0, panel->getFrame().left - m0, listHeight), UView::kAttachAll},
      {"key panel", panel, URect(W - pw, 0, W, H),
       UView::kAttachTop | UView::kAttachRight | UView::kAttachBottom},
      {"keys", v->getKeyList(), URect(0, 0, pw, listBottom(v->getKeyList(), 120)),
       UView::kAttachAll},
      {"key field", v->getKeyInput(), URect(0, 146, pw, 146 + m3),
       UView::kAttachRight | UView::kAttachBottom},
      {"assigned", v->getAssignedLabel(), URect(0, 146 + m3, pw, 146 + 2 * m3),
       UView::kAttachRight | UView::kAttachBottom},
  });
  // The six buttons in two columns from the bottom up, m1 + m0 apart. Wider than m2 for
  // their texts, all take the widest width w and the right column starts at w + m0;
  // otherwise they are m2 wide, the right column at the panel's right edge.
  int32 w = 0;
  for (int32 tag = GCommandEditorView::kAssign; tag <= GCommandEditorView::kShowList; ++tag)
    if (UView* b = v->getButton(tag)) w = std::max(w, b->getWidth());
  EXPECT_GE(w, m2);
  struct Placed {
    int32 tag;
    bool right;
    int32 row;
  };
  for (const Placed& p :
       {Placed{GCommandEditorView::kReset, true, 0}, Placed{GCommandEditorView::kRemove, true, 1},
        Placed{GCommandEditorView::kAssign, true, 2}, Placed{GCommandEditorView::kExport, false, 0},
        Placed{GCommandEditorView::kImport, false, 1},
        Placed{GCommandEditorView::kShowList, false, 2}}) {
    SCOPED_TRACE(p.tag);
    UView* b = v->getButton(p.tag);
    ASSERT_NE(b, nullptr);
    const int32 bottom = H - p.row * (m1 + m0);
    const int32 left = p.right ? (w > m2 ? w + m0 : pw - m2) : 0;
    EXPECT_EQ(rectText(b->getFrame()), rectText(URect(left, bottom - m1, left + w, bottom)));
    EXPECT_EQ(b->getAttachment(), p.right ? UView::kAttachRight | UView::kAttachBottom
                                          : UView::kAttachLeft | UView::kAttachBottom);
  }

  // The macro pane: u = its width less 2 m0, v = u / 3, h = 3 m0 + 4 m1.
  auto* pane = new GMacroCommandView(URect(0, 0, 500, 10), v);
  const int32 u = 500 - 2 * m0, third = u / 3, h = 3 * m0 + 4 * m1;
  const int32 buttonsLeft = m0 + 2 * third - 30 + m0;
  std::vector<LaidOut> paneViews{
      {"macros", pane->getMacroTable(), URect(0, 0, third - 30, h),
       UView::kAttachLeft | UView::kAttachTop | UView::kAttachBottom},
      {"steps", pane->getCommandTable(), URect(m0 + third - 30, 0, m0 + 2 * third - 30, h),
       UView::kAttachAll}};
  int32 buttonTop = 0;
  for (int32 tag : {GMacroCommandView::kNewMacro, GMacroCommandView::kDeleteMacro,
                    GMacroCommandView::kAddCommand, GMacroCommandView::kRemoveCommand}) {
    paneViews.push_back({"button", pane->getButton(tag),
                         URect(buttonsLeft, buttonTop, 500 - m0, buttonTop + m1),
                         UView::kAttachRight | UView::kAttachBottom});
    buttonTop += m1 + m0;
  }
  expectLaidOut(paneViews);
  EXPECT_EQ(pane->getMacroTable()->getStyle() & 0x7001Au, 0x7001Au);
  EXPECT_EQ(pane->getCommandTable()->getStyle() & 0x7001Au, 0x7001Au);
  EXPECT_STREQ(pane->getMacroTable()->titleString().text(), "Macros");
  EXPECT_STREQ(pane->getCommandTable()->titleString().text(), "Commands");
  EXPECT_EQ(rectText(pane->getFrame()), rectText(URect(0, 0, 500 - m0, h)))
      << "sized to its content";
  pane->dropReference();
  v->dropReference();

  // Shown, the pane's frame lies m0 under the editor's frame, as wide, attached to the left,
  // right and bottom.
  editor->showMacros(true);
  UView* macroFrame = editor->getMacroFrame();
  ASSERT_NE(macroFrame, nullptr);
  EXPECT_EQ(macroFrame->getFrame().left, frame->getFrame().left);
  EXPECT_EQ(macroFrame->getFrame().right, frame->getFrame().right);
  EXPECT_EQ(macroFrame->getFrame().top, frame->getFrame().bottom + m0);
  EXPECT_EQ(macroFrame->getAttachment(),
            UView::kAttachLeft | UView::kAttachRight | UView::kAttachBottom);
  GMacroCommandView* shown = editor->getMacroView();
  EXPECT_EQ(shown->getFrame().getTopLeft(), UPoint(m0, m0));
  EXPECT_EQ(shown->getAttachment(), UView::kAttachAll);
  // Everything of the pane lies inside it, and the pane inside its frame: the tables are h
  // high, their bottoms in view.
  EXPECT_LE(shown->getFrame().bottom, macroFrame->getHeight());
  EXPECT_EQ(shown->getHeight(), h);
  for (UView* table : {static_cast<UView*>(shown->getMacroTable()),
                       static_cast<UView*>(shown->getCommandTable())}) {
    EXPECT_EQ(table->getFrame().top, 0);
    EXPECT_EQ(table->getFrame().bottom, h);
  }
  for (int32 tag = GMacroCommandView::kNewMacro; tag <= GMacroCommandView::kRemoveCommand; ++tag)
    EXPECT_LE(shown->getButton(tag)->getFrame().right, shown->getWidth()) << tag;
  EXPECT_EQ(frame->getAttachment(), UView::kAttachAll) << "given back";
  editor->close();
  editor->dropReference();
}

namespace {
// A scheme that records the titles of the text buttons it is asked to make.
class ButtonCountingScheme : public UScheme {
public:
  UView* createControl(int32 kind, const URect& frame, int32 orientation, CmObject* value,
                       const char* title) override {
    if (kind == 0) titles.push_back(title ? title : "");
    return UScheme::createControl(kind, frame, orientation, value, title);
  }
  std::vector<std::string> titles;
};
} // namespace

// Every button of the dialog, the key panel and the macro pane comes from the scheme.
TEST_F(KeyCommandEditorTest, TheEditorsButtonsAreTheSchemesTextButtons) {
  UScheme* saved = UScheme::getDefault();
  saved->addReference();
  auto* scheme = new ButtonCountingScheme;
  UScheme::setDefault(scheme);
  UScheme::setCurrent(scheme);
  auto* editor = new GCommandEditor(&manager());
  editor->showMacros(true);
  std::vector<std::string> titles = scheme->titles;
  editor->close();
  editor->dropReference();
  UScheme::setDefault(saved);
  UScheme::setCurrent(saved);
  saved->dropReference();
  scheme->dropReference();
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Add Command", "Assign", "Delete Macro", "Export", "Import",
                                      "New Macro", "OK", "Remove", "Remove Command", "Reset",
                                      "Reset All", "Search", "Show List", "Show Macros"}));
}
} // namespace editortest

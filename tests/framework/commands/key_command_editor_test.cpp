// The built-in key-command editor on the test display, driven with real input: a key typed
// into the key field and assigned to a command (the menu item shows it), a command found
// through the search dialog, the key removed again (after the question), the list of all
// keys, the macro pane, and the key field's own rules.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FNPath.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandEditor.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "TempFolder.h"
#include "UColumnList.h"
#include "UDocWindow.h"
#include "UKeyCodeEdit.h"
#include "ULabel.h"
#include "UListKeyDialog.h"
#include "UMenu.h"
#include "UStringList.h"
#include "WindowTestSupport.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using Step = DialogDriver::Step;

namespace editortest {
// The front modal window as a key-command editor, once it is shown.
GCommandEditor* shownEditor() {
  return static_cast<GCommandEditor*>(CmObjectCast("GCommandEditor", DialogDriver::shownDialog()));
}

// A click in the middle of a table row.
bool clickRow(UMatrixView* table, int32 row) {
  URect cell;
  if (!table || !table->getCellRect(0, row, cell)) return false;
  UPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  table->getMatrixClient()->localToScreen(p);
  windowtest::click(p.h, p.v);
  return true;
}

// The row of a list showing the text, or -1.
int32 rowOf(UStringList* list, const char* text) {
  for (int32 i = 0; list && i < list->getCount(); ++i)
    if (list->getString(i) == text) return i;
  return -1;
}

bool clickCenter(UView* view) {
  if (!view) return false;
  UPoint p(view->getWidth() / 2, view->getHeight() / 2);
  view->localToScreen(p);
  windowtest::click(p.h, p.v);
  return true;
}

// Clicks the alert's button with the text once the alert is up.
Step answerAlert(const char* button) {
  const std::string wanted = button;
  return [wanted] {
    controltest::ShownAlert alert;
    if (!controltest::shownAlert(&alert)) return false;
    for (int32 i = 0; i < 3; ++i)
      if (alert.buttons[i] == wanted) {
        const URect& f = alert.frames[i];
        windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
        return true;
      }
    return false;
  };
}

// Plays the steps while `run` runs its modal loops. A step that does not succeed within 20 s
// fails the test: every modal window is closed, so that the run ends instead of hanging.
bool driveSteps(std::vector<Step> steps, const std::function<void()>& run) {
  auto failedAt = std::make_shared<int32>(-1);
  std::vector<Step> guarded;
  for (size_t i = 0; i < steps.size(); ++i) {
    auto first = std::make_shared<uint32>(0);
    Step step = steps[i];
    guarded.push_back([step, first, failedAt, i] {
      if (*failedAt >= 0) {
        if (UWindow* w = UController::get().getFrontModalWindow()) w->close();
        return false;
      }
      const uint32 now = UController::getMilliseconds();
      if (*first == 0) *first = now;
      if (step()) return true;
      if (now - *first > 20000) {
        *failedAt = static_cast<int32>(i);
        ADD_FAILURE() << "step " << i << " did not succeed";
      }
      return false;
    });
  }
  DialogDriver driver(std::move(guarded));
  driver.start();
  run();
  driver.stop();
  return driver.finished() && *failedAt < 0;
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
    DialogTest::TearDown();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  std::vector<std::string> keysOf(const char* category, const char* name) {
    CmLinkedList list;
    manager().findKeyCommands(category, name, list);
    std::vector<std::string> out;
    for (int32 i = 0; i < list.count(); ++i) {
      FString text;
      static_cast<GKeyCommand*>(list.at(i))->getKey().toString(text);
      out.push_back(text.text());
    }
    return out;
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

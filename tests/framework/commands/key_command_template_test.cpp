// The key-command editor of the framework's "KeyCommands" template on the test display,
// driven with real input: opened as File > Key Commands... opens it, a command found by the
// search field, a key typed into the key field and assigned (the key list and the command
// tree's key column show it), the key removed again after the question; a key held by
// another command kept when the question is cancelled; many openings in a row.
#include "AlertInput.h"
#include "CommandsDisplaySupport.h"
#include "DialogDriver.h"
#include "FNPath.h"
#include "UIViewNodes.h"
#include "FMessage.h"
#include "GAction.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandEditController.h"
#include "GCommandEditor.h"
#include "GCommandManager.h"
#include "GTree.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "KeyTestSupport.h"
#include "TempFolder.h"
#include "UDialogController.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include "UKeyCodeEdit.h"
#include "UMatrixClient.h"
#include "UModalDialog.h"
#include "UStringList.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <memory>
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

namespace templatetest {
// The controller of the shown editor, once its dialog is up.
GCommandEditController* shownController() {
  UWindow* dialog = DialogDriver::shownDialog();
  IController* c = dialog ? dialog->getController() : nullptr;
  CmObject* object = c ? c->getObject() : nullptr;
  return static_cast<GCommandEditController*>(CmObjectCast("GCommandEditController", object));
}

// The first view of the class below the root, or null.
UView* findView(UView* root, const char* className) {
  for (int32 i = 0; root && i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (v->isTypeOf(className)) return v;
    if (UView* found = findView(v, className)) return found;
  }
  return nullptr;
}

Step clickCaption(const char* caption) {
  const std::string c = caption;
  return [c] { return clickCenter(findButton(DialogDriver::shownDialog(), c.c_str())); };
}

Step screenshot(const char* name) {
  const std::string n = name;
  return [n] {
    if (UWindow* w = DialogDriver::shownDialog()) windowtest::screenshot(w, n);
    return true;
  };
}

// Waits until the editor shows the command selected.
Step selected(const char* name) {
  const std::string n = name;
  return [n] {
    GCommandEditController* c = shownController();
    GCommand* command = c ? c->getSelectedCommand() : nullptr;
    return command && command->getName() == n.c_str();
  };
}

// Clicks the key field and types the shortcut into it.
std::vector<Step> typeIntoKeyField(char key) {
  return {[] {
            GCommandEditController* c = shownController();
            return c && clickCenter(c->getKeyInput());
          },
          [key] {
            GCommandEditController* c = shownController();
            if (!c || !c->getKeyInput()->hasFocus()) return false;
            windowtest::typeShortcut(key);
            return true;
          },
          [key] {
            GCommandEditController* c = shownController();
            return c && c->getKeyInput()->getKey().virtualKey == key - 'a' + 'A' + 0x50;
          }};
}

// Types the text into the search field (which searches at every change).
std::vector<Step> searchFor(const std::string& text) {
  std::vector<Step> steps{[] {
    UView* field = findView(DialogDriver::shownDialog(), "UTextEdit");
    return clickCenter(field);
  }};
  steps.push_back([] {
    UView* field = findView(DialogDriver::shownDialog(), "UTextEdit");
    return field && field->hasFocus();
  });
  for (char ch : text)
    steps.push_back([ch] {
      windowtest::typeKey(ch);
      return true;
    });
  return steps;
}

class KeyCommandTemplateTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.text().c_str());
    manager().removeAllCommands();
    GApplication::registerDefaultKeyCommands();
    GCommandEditor::lastCommand() = GCommand();
    // As at the application's start: the dialogs' templates come from the UI wizard.
    savedSource = UDialogController::getTemplateSource();
    UDialogController::setTemplateSource(UDialogController::getWizardTemplates());
    ASSERT_TRUE(GCommandEditController::addBuiltInTemplate());
  }
  void TearDown() override {
    // The other tests of the program see a description without the template.
    UIWizard* wizard = UIWizard::instance();
    if (FTagNode* node =
            wizard->getDescription()->findTemplate(GCommandEditController::kTemplateName)) {
      wizard->removeTemplate(node);
      delete node;
    }
    UDialogController::setTemplateSource(savedSource);
    manager().removeAllCommands();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    DialogTest::TearDown();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  // What the application does for File > Key Commands...: the menu item's action reaches the
  // application, which opens the editor.
  static void openFromMenu() {
    GApplication app(0, "Keys");
    FMessage message(2000);
    message.setObject("Action", new GAction("File", "Key Commands"), true);
    EXPECT_EQ(app.handleMessage(message), 1);
  }

  testsupport::TempFolder folder{"keytemplate"};
  IDialogTemplates* savedSource = nullptr;
};

// The template holds the views the editor names: the command tree with its categories and
// commands and their keys, the key list and the key field.
TEST_F(KeyCommandTemplateTest, KeyCommandsOpensTheTemplateEditorWithTheCommandsAndTheirKeys) {
  int32 categories = 0, commands = 0;
  std::string copyKeys, treeCopyKeys;
  std::vector<Step> steps{
      DialogDriver::waitForDialog(),
      [&] {
        GCommandEditController* c = shownController();
        if (!c || !c->getCommandView() || !c->getKeyList() || !c->getKeyInput()) return false;
        GTree* tree = c->getCommandView()->getViewer()->getTree();
        for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
          CmObject* o = it.next()->getDataObject();
          if (CmObjectCast("GCommandCategory", o)) ++categories;
          if (CmObjectCast("GCommand", o)) ++commands;
        }
        return c->selectCommand("Edit", "Copy");
      },
      [&] {
        GCommandEditController* c = shownController();
        if (!c || c->getKeyList()->getCount() != 1) return false;
        copyKeys = c->getKeyList()->getString(0).text();
        treeCopyKeys = GCommandInformer::keysText(manager(), *c->getSelectedCommand()).text();
        return true;
      },
      screenshot("key_command_template_editor"), clickCaption("OK")};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
  EXPECT_EQ(categories, manager().countCategories());
  int32 registered = 0;
  for (int32 i = 0; i < manager().countCategories(); ++i)
    registered += manager().getCategoryAt(i)->countCommands();
  EXPECT_EQ(commands, registered);
  EXPECT_GT(commands, 0);
  EXPECT_EQ(copyKeys, "Ctrl+C");
  EXPECT_EQ(treeCopyKeys, "Ctrl+C");
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
  EXPECT_EQ(GCommandEditor::lastCommand().getName(), "Copy");
}

TEST_F(KeyCommandTemplateTest, AKeyTypedIsAssignedToTheCommandFoundBySearchAndRemovedAgain) {
  std::vector<std::string> afterAssign;
  std::string treeKeys;
  std::vector<Step> steps{DialogDriver::waitForDialog()};
  for (Step& s : searchFor("paste")) steps.push_back(s);
  steps.push_back(selected("Paste"));
  for (Step& s : typeIntoKeyField('k')) steps.push_back(s);
  steps.push_back(screenshot("key_command_template_key_typed"));
  steps.push_back(clickCaption("Assign"));
  steps.push_back([&] {
    GCommandEditController* c = shownController();
    if (!c || rowOf(c->getKeyList(), "Ctrl+K") < 0) return false;
    afterAssign = commandstest::keysOf(manager(), "Edit", "Paste");
    treeKeys = GCommandInformer::keysText(manager(), *c->getSelectedCommand()).text();
    return true;
  });
  steps.push_back(screenshot("key_command_template_assigned"));
  steps.push_back([] {
    GCommandEditController* c = shownController();
    return c && clickRow(c->getKeyList(), rowOf(c->getKeyList(), "Ctrl+K"));
  });
  steps.push_back([] {
    GCommandEditController* c = shownController();
    return c && c->getKeyList()->getFirstSelected() == rowOf(c->getKeyList(), "Ctrl+K");
  });
  steps.push_back(clickCaption("Remove"));
  steps.push_back(answerAlert("Remove"));
  steps.push_back([] {
    GCommandEditController* c = shownController();
    return c && c->getKeyList()->getCount() == 1 && rowOf(c->getKeyList(), "Ctrl+K") < 0;
  });
  steps.push_back(screenshot("key_command_template_removed"));
  steps.push_back(clickCaption("OK"));
  EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
  EXPECT_EQ(afterAssign, (std::vector<std::string>{"Ctrl+V", "Ctrl+K"}));
  EXPECT_EQ(treeKeys, "Ctrl+V; Ctrl+K");
  EXPECT_EQ(commandstest::keysOf(manager(), "Edit", "Paste"), (std::vector<std::string>{"Ctrl+V"}));
  EXPECT_EQ(GCommandEditor::lastCommand().getName(), "Paste");
}

// A key held by another command: "Cancel" leaves both as they were, "Assign" moves the key.
TEST_F(KeyCommandTemplateTest, AKeyOfAnotherCommandMovesOnlyWhenTheQuestionIsAnsweredAssign) {
  struct Case {
    const char* answer;
    std::vector<std::string> paste;
    std::vector<std::string> copy;
  };
  const Case cases[] = {{"Cancel", {"Ctrl+V"}, {"Ctrl+C"}}, {"Assign", {"Ctrl+V", "Ctrl+C"}, {}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.answer);
    manager().removeAllCommands();
    GApplication::registerDefaultKeyCommands();
    std::string question;
    std::vector<Step> steps{DialogDriver::waitForDialog(),
                            [] {
                              GCommandEditController* c = shownController();
                              return c && c->selectCommand("Edit", "Paste");
                            },
                            selected("Paste")};
    for (Step& s : typeIntoKeyField('c')) steps.push_back(s);
    steps.push_back(clickCaption("Assign"));
    steps.push_back([&] {
      controltest::ShownAlert alert;
      if (!controltest::shownAlert(&alert)) return false;
      question = alert.text;
      return true;
    });
    steps.push_back(answerAlert(k.answer));
    steps.push_back([] { return controltest::shownAlert(nullptr) == false; });
    steps.push_back(clickCaption("OK"));
    EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
    EXPECT_EQ(question,
              "\"Ctrl+C\" is already used as key command by \"Edit->Copy\".\nDo you "
              "want to reassign this existing key command?");
    EXPECT_EQ(commandstest::keysOf(manager(), "Edit", "Paste"), k.paste);
    EXPECT_EQ(commandstest::keysOf(manager(), "Edit", "Copy"), k.copy);
  }
}

// Opened and closed again and again; each opening selects the command of the last closing.
TEST_F(KeyCommandTemplateTest, ManyOpeningsInARowEachSelectTheLastCommand) {
  for (int32 i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const char* name = i % 2 ? "Copy" : "Paste";
    const char* before = i == 0 ? nullptr : (i % 2 ? "Paste" : "Copy");
    bool remembered = before == nullptr;
    std::vector<Step> steps{DialogDriver::waitForDialog(),
                            [&] {
                              GCommandEditController* c = shownController();
                              if (!c) return false;
                              GCommand* s = c->getSelectedCommand();
                              if (before) remembered = s && s->getName() == before;
                              return c->selectCommand("Edit", name);
                            },
                            selected(name), clickCaption("OK")};
    EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
    EXPECT_TRUE(remembered);
    EXPECT_EQ(GCommandEditor::lastCommand().getName(), name);
  }
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
}
} // namespace templatetest

namespace templatetest {
// The search on the template's views (built without a dialog): each search goes on after
// the selected command, matches titles and translated category names ignoring case and
// wraps around once; a text without a match keeps the selection.
TEST_F(KeyCommandTemplateTest, TheSearchGoesOnAfterTheSelectionAndWrapsAroundOnce) {
  struct Case {
    const char* startCategory;
    const char* startName;
    const char* text;
    const char* found;
  };
  const Case cases[] = {
      {nullptr, nullptr, "PASTE", "Paste"},         // no selection: from the top, case ignored
      {"File", "Save", "save", "Save New Version"}, // after the selection
      {"Edit", "Paste", "save", "Save"},            // the only matches lie before: wraps around
      {"Edit", "Copy", "zzz", "Copy"},              // no match: the selection stays
      {nullptr, nullptr, "navig", "Left"},          // a category's name: its first command
      {"Edit", "Copy", "*cut*", "Cut"},             // a text with its own wildcards, wrapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* controller =
        new GCommandEditController(&manager(), GCommandEditController::kTemplateName);
    UView* root = controller->createView();
    ASSERT_NE(root, nullptr);
    FMessage open("Before Open");
    controller->notify(open);
    if (c.startCategory) {
      ASSERT_TRUE(controller->selectCommand(c.startCategory, c.startName));
    }
    auto* text = static_cast<UStringValue*>(controller->getValue("searchText"));
    ASSERT_NE(text, nullptr);
    text->changeText(c.text);
    GCommand* selected = controller->getSelectedCommand();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(selected->getTitle().text()), c.found);
    // The key list follows the selection.
    EXPECT_EQ(controller->getKeyList()->getCount(),
              static_cast<int32>(commandstest::keysOf(manager(), selected->getCategory().text(),
                                                      selected->getName().text())
                                     .size()));
    FMessage close("Before Close");
    controller->notify(close);
    root->dropReference();
    controller->dropReference();
  }
}
} // namespace templatetest

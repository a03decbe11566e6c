// The key-command editor of the framework's "KeyCommands" template on the test display,
// driven with real input: opened as File > Key Commands... opens it, a command found by the
// search field, a key typed into the key field and assigned (the key list and the command
// tree's key column show it), the key removed again after the question; a key held by
// another command kept when the question is cancelled; many openings in a row.
#include "AlertInput.h"
#include "CmLinkedList.h"
#include "CommandsDisplaySupport.h"
#include "DialogDriver.h"
#include "FAttributes.h"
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
#include "GMacroCommand.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "GTreeInformer.h"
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

namespace templatetest {
// The macro tree's entry of the object (under the parent object when given), or null.
GTreeEntry* macroEntry(GCommandEditController* c, CmObject* object, CmObject* parent = nullptr) {
  GTree* tree = c && c->getMacroView() ? c->getMacroView()->getViewer()->getTree() : nullptr;
  for (GTreeIterator it(tree, GTreeIterator::kAll); tree && !it.isDone();) {
    GTreeEntry* e = it.next();
    GTreeEntry* p = e->getParentEntry();
    if (e->getDataObject() == object && (!parent || (p && p->getDataObject() == parent))) return e;
  }
  return nullptr;
}

// A click in the middle of the entry's row of the macro tree.
bool clickMacroRow(GCommandEditController* c, GTreeEntry* entry) {
  GTreeViewer* viewer = c && c->getMacroView() ? c->getMacroView()->getViewer() : nullptr;
  TreeRowRef row;
  row.entry = entry;
  URect rect;
  if (!viewer || !entry || !viewer->findRow(row) || !viewer->getRowRect(row, rect)) return false;
  UPoint p((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  viewer->localToScreen(p);
  windowtest::click(p.h, p.v);
  return true;
}

GMacroCommand* macroNamed(const char* name) {
  return static_cast<GMacroCommand*>(
      CmObjectCast("GMacroCommand", GCommandManager::get().findCommand("Macro", name)));
}

std::vector<std::string> stepsOf(const GMacroCommand* macro) {
  std::vector<std::string> names;
  for (int32 i = 0; macro && i < macro->countSteps(); ++i)
    names.push_back(macro->getStep(i)->getName().text());
  return names;
}

// With real input: the macro panel shown (the dialog grows by it) and hidden again (the
// dialog gets its size back); a new macro named in place; the selected command added to
// it; Undo refused with the message; a step deleted; closed with the panel hidden.
TEST_F(KeyCommandTemplateTest, TheMacroPanelBuildsAMacroFromTheSelectedCommands) {
  int32 hiddenHeight = 0, shownHeight = 0, heightAgain = 0, extent = 0;
  std::string refusal, shownTitle;
  bool hiddenAtOpen = false;
  std::vector<Step> steps{
      DialogDriver::waitForDialog(),
      [&] {
        GCommandEditController* c = shownController();
        if (!c || !c->getMacroControls()) return false;
        hiddenAtOpen = !c->areMacroControlsShown();
        hiddenHeight = DialogDriver::shownDialog()->getHeight();
        extent = c->getMacroControls()->getHeight();
        return true;
      },
      clickCaption("Show Macros"),
      [&] {
        GCommandEditController* c = shownController();
        if (!c || !c->areMacroControlsShown()) return false;
        shownHeight = DialogDriver::shownDialog()->getHeight();
        return findButton(DialogDriver::shownDialog(), "Hide Macros") != nullptr;
      },
      clickCaption("New Macro"),
      [] {
        GCommandEditController* c = shownController();
        UView* edit = c ? c->getMacroView()->getViewer()->getEditControl() : nullptr;
        return macroNamed("New Command") && edit && edit->hasFocus();
      },
      [] {
        // The name editor starts with the macro's name selected; Tab leaves it with the
        // new name (Return is the dialog's default button).
        for (char ch : std::string("twice")) windowtest::typeKey(ch);
        windowtest::pressKey("Tab");
        return true;
      },
      [] { return macroNamed("twice") != nullptr; },
      [] {
        GCommandEditController* c = shownController();
        return c && clickMacroRow(c, macroEntry(c, macroNamed("twice")));
      },
      [] {
        GCommandEditController* c = shownController();
        GTreeEntry* focus = c ? c->getMacroView()->getViewer()->getFocusEntry() : nullptr;
        return focus && focus->getDataObject() == macroNamed("twice") &&
               c->selectCommand("Edit", "Copy");
      },
      selected("Copy"),
      clickCaption("Add to Macro"),
      [] { return stepsOf(macroNamed("twice")) == std::vector<std::string>{"Copy"}; },
      [] {
        GCommandEditController* c = shownController();
        return c && c->selectCommand("Edit", "Undo");
      },
      selected("Undo"),
      clickCaption("Add to Macro"),
      [&] {
        controltest::ShownAlert alert;
        if (!controltest::shownAlert(&alert)) return false;
        refusal = alert.text;
        return true;
      },
      answerAlert("OK"),
      [] { return !controltest::shownAlert(nullptr); },
      screenshot("key_command_template_macros"),
      [] {
        GCommandEditController* c = shownController();
        GMacroCommand* m = macroNamed("twice");
        return c && m && m->countSteps() == 1 && clickMacroRow(c, macroEntry(c, m->getStep(0), m));
      },
      [] {
        GCommandEditController* c = shownController();
        GTreeEntry* focus = c ? c->getMacroView()->getViewer()->getFocusEntry() : nullptr;
        return focus && CmObjectCast("GMacroCommand", focus->getDataObject()) == nullptr;
      },
      clickCaption("Delete"),
      [] { return stepsOf(macroNamed("twice")).empty(); },
      clickCaption("Hide Macros"),
      [&] {
        GCommandEditController* c = shownController();
        if (!c || c->areMacroControlsShown()) return false;
        heightAgain = DialogDriver::shownDialog()->getHeight();
        shownTitle = findButton(DialogDriver::shownDialog(), "Show Macros") ? "Show Macros" : "";
        return true;
      },
      screenshot("key_command_template_macros_hidden"),
      clickCaption("OK")};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
  EXPECT_TRUE(hiddenAtOpen);
  EXPECT_GT(extent, 0);
  EXPECT_GT(shownHeight, hiddenHeight + extent - 1);
  EXPECT_EQ(heightAgain, hiddenHeight);
  EXPECT_EQ(shownTitle, "Show Macros");
  EXPECT_EQ(refusal, "This command is not allowed to be used in a macro!");
  EXPECT_NE(macroNamed("twice"), nullptr);
  EXPECT_EQ(macroNamed("New Command"), nullptr);
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
}

// "File"/"Key Commands" while the editor is open closes it, as its menu item does.
TEST_F(KeyCommandTemplateTest, TheKeyCommandsActionClosesTheOpenEditor) {
  int32 answer = 0;
  std::vector<Step> steps{DialogDriver::waitForDialog(), [&] {
                            GCommandEditController* c = shownController();
                            if (!c) return false;
                            FMessage message(2000);
                            message.setObject("Action", new GAction("File", "Key Commands"), true);
                            answer = c->notify(message);
                            return true;
                          }};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
}

// The dialog resized while the macro panel is hidden: the panel, attached to the left,
// right and bottom edges, widens and moves down by as much, as if it were still there.
TEST_F(KeyCommandTemplateTest, TheHiddenMacroPanelFollowsTheResizedWindow) {
  URect before, after, shown;
  std::vector<Step> steps{DialogDriver::waitForDialog(),
                          [&] {
                            GCommandEditController* c = shownController();
                            if (!c || !c->getMacroControls()) return false;
                            before = c->getMacroControls()->getFrame();
                            UWindow* w = DialogDriver::shownDialog();
                            UPoint size = w->getSize();
                            size.h += 40;
                            size.v += 30;
                            return w->setSize(size);
                          },
                          [&] {
                            GCommandEditController* c = shownController();
                            if (!c) return false;
                            after = c->getMacroControls()->getFrame();
                            return after != before;
                          },
                          clickCaption("Show Macros"),
                          [&] {
                            GCommandEditController* c = shownController();
                            if (!c || !c->areMacroControlsShown()) return false;
                            shown = c->getMacroControls()->getFrame();
                            return true;
                          },
                          screenshot("key_command_template_resized_macros"),
                          clickCaption("OK")};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right + 40);
  EXPECT_EQ(after.top, before.top + 30);
  EXPECT_EQ(after.bottom, before.bottom + 30);
  EXPECT_EQ(shown.getWidth(), before.getWidth() + 40);
}

// The macro tree's actions on the template's views (built without a dialog).
// A controller of the template with its view made and opened, closed again at the end.
struct OpenedController {
  OpenedController()
      : controller(new GCommandEditController(&GCommandManager::get(),
                                              GCommandEditController::kTemplateName)),
        root(controller->createView()) {
    FMessage open("Before Open");
    controller->notify(open);
  }
  ~OpenedController() {
    FMessage close("Before Close");
    controller->notify(close);
    if (root) root->dropReference();
    controller->dropReference();
  }
  OpenedController(const OpenedController&) = delete;
  OpenedController& operator=(const OpenedController&) = delete;
  GCommandEditController* controller;
  UView* root;
};

TEST_F(KeyCommandTemplateTest, MacroEntriesAreMadeFilledAndDeleted) {
  OpenedController opened;
  GCommandEditController* c = opened.controller;
  ASSERT_NE(opened.root, nullptr);
  ASSERT_NE(c->getMacroView(), nullptr);
  GTreeViewer* viewer = c->getMacroView()->getViewer();
  auto focus = [&](CmObject* object, CmObject* parent) {
    GTreeEntry* e = macroEntry(c, object, parent);
    if (e) viewer->setFocusEntry(e, false, false);
    return e != nullptr;
  };

  // Only one macro without commands at a time.
  c->newMacro();
  c->newMacro();
  GCommandCategory* macros = manager().findCategory("Macro");
  ASSERT_NE(macros, nullptr);
  EXPECT_EQ(macros->countCommands(), 1);
  GMacroCommand* macro = macroNamed("New Command");
  ASSERT_NE(macro, nullptr);
  // The name typed in place names the macro; the command tree shows the new title.
  GTreeEntry* entry = macroEntry(c, macro);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(c->getMacroView()->getViewer()->getInformer()->setName(entry, "Twice"));
  EXPECT_EQ(macroNamed("Twice"), macro);
  c->newMacro();
  EXPECT_EQ(macros->countCommands(), 1) << "the renamed macro is still empty";
  EXPECT_STREQ(c->getCommandView()->getViewer()->getTree()->getEntryName(
                   c->getCommandView()->getViewer()->getTree()->findEntry(macro)),
               "Twice");

  // Appended to the focused macro; inserted after a focused step.
  ASSERT_TRUE(c->selectCommand("Edit", "Copy"));
  ASSERT_TRUE(focus(macro, nullptr));
  c->addToMacro();
  ASSERT_TRUE(c->selectCommand("Edit", "Cut"));
  c->addToMacro();
  EXPECT_EQ(stepsOf(macro), (std::vector<std::string>{"Copy", "Cut"}));
  ASSERT_TRUE(c->selectCommand("Edit", "Paste"));
  ASSERT_TRUE(focus(macro->getStep(0), macro));
  c->addToMacro();
  EXPECT_EQ(stepsOf(macro), (std::vector<std::string>{"Copy", "Paste", "Cut"}));
  GTreeEntry* inserted = viewer->getFocusEntry();
  ASSERT_NE(inserted, nullptr);
  EXPECT_EQ(inserted->getDataObject(), manager().findCommand("Edit", "Paste"));
  // A macro never goes into itself.
  ASSERT_TRUE(c->selectCommand("Macro", "Twice"));
  ASSERT_TRUE(focus(macro, nullptr));
  c->addToMacro();
  EXPECT_EQ(macro->countSteps(), 3);

  // A step deleted: the one before it takes the focus.
  ASSERT_TRUE(focus(macro->getStep(1), macro));
  c->deleteMacroEntry();
  EXPECT_EQ(stepsOf(macro), (std::vector<std::string>{"Copy", "Cut"}));
  ASSERT_NE(viewer->getFocusEntry(), nullptr);
  EXPECT_EQ(viewer->getFocusEntry()->getDataObject(), manager().findCommand("Edit", "Copy"));
  // The macro deleted: it leaves the manager and both trees.
  ASSERT_TRUE(focus(macro, nullptr));
  c->deleteMacroEntry();
  EXPECT_EQ(macroNamed("Twice"), nullptr);
  EXPECT_EQ(macroEntry(c, macro), nullptr);
  EXPECT_TRUE(c->isModified());
}

// Assigning a key the command already has changes nothing and asks nothing.
TEST_F(KeyCommandTemplateTest, AKeyTheCommandAlreadyHasIsNotAssignedAgain) {
  OpenedController opened;
  GCommandEditController* c = opened.controller;
  ASSERT_NE(opened.root, nullptr);
  ASSERT_TRUE(c->selectCommand("Edit", "Copy"));
  GKeyCommand* held = manager().findFirstKeyCommand("Edit", "Copy");
  ASSERT_NE(held, nullptr);
  const std::vector<std::string> before = commandstest::keysOf(manager(), "Edit", "Copy");
  ASSERT_FALSE(before.empty());
  ASSERT_NE(c->getKeyInput(), nullptr);
  c->getKeyInput()->setKey(held->getKey());
  const bool asked = driveSteps({answerAlert("Cancel")}, [&] { c->assignKey(); });
  EXPECT_FALSE(asked) << "no question for the command's own key";
  EXPECT_EQ(commandstest::keysOf(manager(), "Edit", "Copy"), before);
  EXPECT_FALSE(c->isModified());
}

// A copy of the controller has its own values with the same contents, reporting to it.
TEST_F(KeyCommandTemplateTest, AClonedControllerHasItsOwnCopyOfTheValues) {
  auto* c = new GCommandEditController(&manager(), GCommandEditController::kTemplateName);
  static_cast<UStringValue*>(c->getValue("searchText"))->changeText("paste");
  auto* copy =
      static_cast<GCommandEditController*>(CmObjectCast("GCommandEditController", c->clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getManager(), &manager());
  EXPECT_STREQ(copy->getTemplateName(), c->getTemplateName());
  auto* text = static_cast<UStringValue*>(copy->getValue("searchText"));
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text, static_cast<UStringValue*>(c->getValue("searchText")));
  EXPECT_STREQ(text->getString().text(), "paste");
  EXPECT_NE(copy->getValue("showMacros"), nullptr);
  EXPECT_EQ(copy->getValue("showMacros")->getCommand(), copy);
  copy->dropReference();
  c->dropReference();
}
} // namespace templatetest

namespace templatetest {
// With real input: the current keys stored as a set under a typed name, the set loaded
// back after a key was removed, and deleted after the question.
TEST_F(KeyCommandTemplateTest, AlternativeSetsAreStoredLoadedAndDeletedFromTheList) {
  UWindow* editor = nullptr;
  std::vector<std::string> listed, copyAfterLoad;
  std::string question;
  int32 rowsAfterDelete = -1;
  std::vector<Step> steps{
      DialogDriver::waitForDialog(),
      [&] {
        editor = DialogDriver::shownDialog();
        GCommandEditController* c = shownController();
        return c && c->getAlternateSetList() && c->getAlternateSetList()->getCount() == 0;
      },
      clickCaption("Store Set"),
      // The name prompt in front of the editor: the name typed, Return confirms.
      [&] {
        UWindow* w = DialogDriver::shownDialog();
        if (!w || w == editor) return false;
        windowtest::activate(w);
        return true;
      },
      [] {
        for (char ch : std::string("alpha")) windowtest::typeKey(ch);
        windowtest::pressKey("Return");
        return true;
      },
      [&] {
        GCommandEditController* c = shownController();
        if (DialogDriver::shownDialog() != editor || !c ||
            c->getAlternateSetList()->getCount() != 1)
          return false;
        listed.push_back(c->getAlternateSetList()->getString(0).text());
        return manager().removeKeyCommands("Edit", "Copy");
      },
      [] {
        GCommandEditController* c = shownController();
        return c && clickRow(c->getAlternateSetList(), 0);
      },
      [] {
        GCommandEditController* c = shownController();
        return c && c->getAlternateSetList()->getFirstSelected() == 0;
      },
      clickCaption("Load Set"),
      [&] {
        copyAfterLoad = commandstest::keysOf(manager(), "Edit", "Copy");
        return !copyAfterLoad.empty();
      },
      clickCaption("Delete Set"),
      [&] {
        controltest::ShownAlert alert;
        if (!controltest::shownAlert(&alert)) return false;
        question = alert.text;
        return true;
      },
      answerAlert("Remove"),
      [&] {
        GCommandEditController* c = shownController();
        if (!c || controltest::shownAlert(nullptr)) return false;
        rowsAfterDelete = c->getAlternateSetList()->getCount();
        return rowsAfterDelete == 0;
      },
      screenshot("key_command_template_sets"), clickCaption("OK")};
  EXPECT_TRUE(driveSteps(std::move(steps), [] { openFromMenu(); }));
  EXPECT_EQ(listed, std::vector<std::string>{"alpha"});
  EXPECT_EQ(copyAfterLoad, std::vector<std::string>{"Ctrl+C"});
  EXPECT_EQ(question, "Do you want to remove this key command set?");
  EXPECT_EQ(rowsAfterDelete, 0);
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  EXPECT_EQ(GCommandEditController::collectAlternateSets(paths), 0);
}
} // namespace templatetest

namespace templatetest {
// What a set stores: everything without the storage filter; with it only the checked
// commands, one category list for each run of them in tree order; nothing checked stores
// nothing.
TEST_F(KeyCommandTemplateTest, WithTheStorageFilterOnlyTheCheckedCommandsAreStored) {
  auto* c = new GCommandEditController(&manager(), GCommandEditController::kTemplateName);
  UView* root = c->createView();
  ASSERT_NE(root, nullptr);
  FMessage open("Before Open");
  c->notify(open);
  auto categoriesOf = [](FAttributes& set) {
    std::vector<std::string> names;
    set.rewindList("Categories");
    while (FAttributes* category = set.nextSubAttributes("Categories")) {
      FString name;
      (void)category->getString("Name", name);
      std::string entry = name.text();
      category->rewindList("Commands");
      while (FAttributes* command = category->nextSubAttributes("Commands")) {
        FString commandName, key;
        (void)command->getString("Name", commandName);
        (void)command->getString("Key", key);
        entry += std::string(" ") + commandName.text() + "=" + key.text();
        command->dropReference();
      }
      names.push_back(entry);
      category->dropReference();
    }
    return names;
  };
  FAttributes all;
  ASSERT_TRUE(c->storeCheckedCommands(all));
  EXPECT_EQ(static_cast<int32>(categoriesOf(all).size()), manager().countCategories());

  c->setStorageFilter(true);
  FAttributes none;
  EXPECT_FALSE(c->storeCheckedCommands(none));
  GTree* tree = c->getCommandView()->getViewer()->getTree();
  std::vector<std::string> expected;
  for (GTreeIterator it(tree, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", e->getDataObject()));
    if (!command || !((command->getCategory() == "Edit" && command->getName() == "Copy") ||
                      (command->getCategory() == "File" && command->getName() == "Save")))
      continue;
    e->setFlag(GTreeEntry::kMarked, true);
    expected.push_back(command->getCategory() == "Edit" ? "Edit Copy=Ctrl+C" : "File Save=Ctrl+S");
  }
  ASSERT_EQ(expected.size(), 2u);
  FAttributes checked;
  ASSERT_TRUE(c->storeCheckedCommands(checked));
  EXPECT_EQ(categoriesOf(checked), expected);

  FMessage close("Before Close");
  c->notify(close);
  root->dropReference();
  c->dropReference();
}
} // namespace templatetest

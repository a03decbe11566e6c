// The preference editor on the test display: the row it opens on (from the store, the
// first row when the stored one is gone), a page built once per entry, "Select an entry..."
// for a group without inline preferences, "Defaults" and "Apply" on edit copies, "Cancel"
// leaving the live settings and the store alone, "OK" applying and saving, and the row
// remembered when the editor goes; the Preferences command closes an open editor.
#include "TempFolder.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FPresetPool.h"
#include "GApplication.h"
#include "GPreference.h"
#include "GPreferenceEditor.h"
#include "GPreferenceManager.h"
#include "GTree.h"
#include "GTreeView.h"
#include "GTreeViewer.h"
#include "UControl.h"
#include "UController.h"
#include "ULabel.h"
#include "TimerSteps.h"
#include "UPathSelectorView.h"
#include "UPresetListValue.h"
#include "UTimer.h"
#include "UValue.h"
#include "WindowTestSupport.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <memory>
#include <vector>
#include <sys/stat.h>

namespace {
class PreferenceEditorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    temp = std::make_unique<testsupport::TempFolder>("prefeditor");
    folder = temp->text();
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(folder.c_str());
    FDefaultPool::get().finishLoad();
    const char* general[] = {"General", nullptr};
    const char* network[] = {"General", "Network", nullptr};
    tips = new GPreferenceValue(GPreferenceValue::kCheckBox, "Tips", nullptr);
    tips->setDefaultsKey("Prefs", "Tips");
    // Its default is what it holds when made: 3.
    auto* three = new UIntValue(0, 1000);
    three->setValue(3);
    level = new GPreferenceValue(GPreferenceValue::kValueBox, "Level", three);
    level->setDefaultsKey("Prefs", "Level");
    ASSERT_TRUE(manager.addPreference(tips, general, nullptr));
    ASSERT_TRUE(manager.addPreference(level, general, nullptr));
    // A group whose only child has a page of its own.
    ASSERT_TRUE(manager.addPreference(new GPreference("Proxy"), network, nullptr));
  }
  void TearDown() override {
    windowtest::runLoopFor(30);
    UController::get().reset();
    FDefaultPool::get().reset();
    temp.reset();
  }
  // Presses the editor's button with the tag as the button itself tells the editor.
  static void press(GPreferenceEditor* editor, int32 tag) {
    auto* button = static_cast<UControl*>(
        CmObjectCast("UControl", UModalDialog::findControlWithTag(editor, tag)));
    ASSERT_NE(button, nullptr) << tag;
    editor->update(button->getValue(), 1);
  }
  int32 stored(const char* name) {
    int32 v = -1;
    FDefaultPool::get().getInt("Prefs", name, v);
    return v;
  }
  std::unique_ptr<testsupport::TempFolder> temp;
  std::string folder;
  GPreferenceManager manager;
  GPreferenceValue* tips = nullptr;
  GPreferenceValue* level = nullptr;
};

TEST_F(PreferenceEditorTest, OpensOnTheRowAskedForOrStoredElseTheFirst) {
  // Rows: General, General-Network, General-Network-Proxy.
  const struct {
    const char* name;
    int32 storedRow; // -1: nothing stored
    int32 focus;
    int32 expected;
  } cases[] = {
      {"nothing stored", -1, -1, 0},         {"stored row", 2, -1, 2},
      {"stored beyond the rows", 99, -1, 0}, {"asked for", 2, 1, 1},
      {"asked beyond the rows", -1, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.storedRow >= 0)
      FDefaultPool::get().setInt(GPreferenceEditor::kDefaultsGroup, GPreferenceEditor::kFocusKey,
                                 c.storedRow);
    else if (FDefaults* g =
                 FDefaultPool::get().findDefaults(GPreferenceEditor::kDefaultsGroup, 0, false))
      g->remove(GPreferenceEditor::kFocusKey);
    auto* editor = new GPreferenceEditor(manager, c.focus);
    EXPECT_EQ(editor->getSelectedRow(), c.expected);
    editor->dropReference();
    // The row it showed is remembered.
    int32 remembered = -1;
    FDefaultPool::get().getInt(GPreferenceEditor::kDefaultsGroup, GPreferenceEditor::kFocusKey,
                               remembered);
    EXPECT_EQ(remembered, c.expected);
  }
}

TEST_F(PreferenceEditorTest, PagesAreBuiltOncePerEntryAndAGroupWithoutInlinesAsksForAnEntry) {
  auto* editor = new GPreferenceEditor(manager, 0);
  UView* general = editor->getCurrentPage();
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->countSubviews(), 2); // Tips and Level
  EXPECT_STREQ(editor->getTitleText().text(), "General");
  ASSERT_TRUE(editor->selectRow(1));
  EXPECT_STREQ(editor->getTitleText().text(), "General-Network");
  auto* hint = static_cast<ULabel*>(CmObjectCast("ULabel", editor->getCurrentPage()));
  ASSERT_NE(hint, nullptr);
  EXPECT_STREQ(hint->titleString().text(), "Select an entry...");
  ASSERT_TRUE(editor->selectRow(0));
  EXPECT_EQ(editor->getCurrentPage(), general);
  EXPECT_FALSE(editor->selectRow(3));
  editor->dropReference();
}

TEST_F(PreferenceEditorTest, TheTreeViewShowsTheRowsAndAClickShowsTheRowsPage) {
  auto* editor = new GPreferenceEditor(manager, 0);
  GTreeView* view = editor->getTreeView();
  ASSERT_NE(view, nullptr);
  GTreeViewer* viewer = view->getViewer();
  ASSERT_NE(viewer, nullptr);
  // The inline preferences are no rows; the root takes none.
  EXPECT_EQ(viewer->countRows(), 3);
  EXPECT_STREQ(editor->getTree()->getEntryName(viewer->getFocusEntry()), "General");
  editor->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (editor->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(editor);
  windowtest::runLoopFor(100);
  TreeRowRef row;
  row.index = 2;
  ASSERT_TRUE(viewer->findRow(row));
  URect label;
  ASSERT_TRUE(viewer->getRowRect(row, label));
  UPoint p((label.left + label.right) / 2, label.top + 8);
  viewer->localToScreen(p);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return editor->getSelectedRow() == 2; }));
  EXPECT_STREQ(editor->getTitleText().text(), "General-Network-Proxy");
  windowtest::runLoopFor(100);
  windowtest::screenshot(editor, "preference_editor_tree");
  editor->close();
  windowtest::runLoopFor(30);
  editor->dropReference();
}

TEST_F(PreferenceEditorTest, AClickInTheMarkColumnMarksTheEntryAndItsPagesInTheManager) {
  auto* editor = new GPreferenceEditor(manager, 0);
  GTreePrefInformer* informer = editor->getInformer();
  ASSERT_NE(informer, nullptr);
  GTreeEntry* general = editor->getRows()[0].treeEntry;
  ASSERT_NE(general, nullptr);
  EXPECT_TRUE(informer->onCellClick(general, URect(), 1, nullptr, 0));
  for (const GPreferenceEditor::Row& row : editor->getRows())
    EXPECT_TRUE(row.entry->getFlags() & GPreferenceManager::kMarked) << row.path.text();
  EXPECT_FALSE(informer->onCellClick(general, URect(), 0, nullptr, 0)) << "only the mark column";
  EXPECT_TRUE(informer->onCellClick(general, URect(), 1, nullptr, 0));
  EXPECT_FALSE(editor->getRows()[2].entry->getFlags() & GPreferenceManager::kMarked);
  editor->dropReference();
}

TEST_F(PreferenceEditorTest, DefaultsAndApplyWorkOnTheEditCopies) {
  auto* editor = new GPreferenceEditor(manager, 0);
  ASSERT_NE(level->getEditValue(), nullptr);
  level->getEditValue()->setValue(9);
  EXPECT_EQ(level->getValue()->getValue(), 3) << "the live value waits for Apply";
  press(editor, GPreferenceEditor::kTagApply);
  EXPECT_EQ(level->getValue()->getValue(), 9);
  // Defaults resets the copies of the group's inline preferences; Apply makes it live.
  level->getEditValue()->setValue(5);
  press(editor, GPreferenceEditor::kTagDefaults);
  EXPECT_EQ(level->getEditValue()->getValue(), 3);
  EXPECT_EQ(level->getValue()->getValue(), 9);
  press(editor, GPreferenceEditor::kTagApply);
  EXPECT_EQ(level->getValue()->getValue(), 3);
  editor->dropReference();
  EXPECT_EQ(level->getEditValue(), nullptr) << "the copies go with the editor";
}

TEST_F(PreferenceEditorTest, CancelLeavesTheSettingsAndOkAppliesAndSavesThem) {
  const int32 tipsBefore = stored("Tips"), levelBefore = stored("Level");
  auto* editor = new GPreferenceEditor(manager, 0);
  tips->getEditValue()->setValue(1);
  level->getEditValue()->setValue(8);
  press(editor, GPreferenceEditor::kTagCancel);
  editor->dropReference();
  EXPECT_EQ(tips->getValue()->getValue(), 0);
  EXPECT_EQ(level->getValue()->getValue(), 3);
  EXPECT_EQ(stored("Tips"), tipsBefore);
  EXPECT_EQ(stored("Level"), levelBefore);

  editor = new GPreferenceEditor(manager, 0);
  tips->getEditValue()->setValue(1);
  level->getEditValue()->setValue(8);
  press(editor, GPreferenceEditor::kTagOk);
  editor->dropReference();
  EXPECT_EQ(tips->getValue()->getValue(), 1);
  EXPECT_EQ(level->getValue()->getValue(), 8);
  EXPECT_EQ(stored("Tips"), 1);
  EXPECT_EQ(stored("Level"), 8);
  struct stat st;
  EXPECT_EQ(stat((folder + "/Defaults.xml").c_str(), &st), 0) << "OK saves the store";
}
TEST_F(PreferenceEditorTest, APathPreferenceEditsACopyUntilApply) {
  const char* folders[] = {"Folders", nullptr};
  const std::string first = folder + "/first", second = folder + "/second";
  auto* start = new FNPath(first.c_str(), FPath::kFolder);
  auto* projects = new GPathPreference("Projects", start);
  start->dropReference();
  ASSERT_TRUE(manager.addPreference(projects, folders, nullptr));
  std::vector<GPreferenceEditor::Row> rows;
  GPreferenceEditor::collectRows(manager.getRoot(), rows);
  auto* editor = new GPreferenceEditor(manager, GPreferenceEditor::findRow(rows, "Folders"));
  auto* view =
      static_cast<UPathSelectorView*>(CmObjectCast("UPathSelectorView", projects->getEditView()));
  ASSERT_NE(view, nullptr);
  const FNPath chosen(second.c_str(), FPath::kFolder);
  *view->getPath() = chosen;
  EXPECT_FALSE(projects->getPath()->isEqual(&chosen)) << "the live path waits for Apply";
  press(editor, GPreferenceEditor::kTagApply);
  EXPECT_TRUE(projects->getPath()->isEqual(&chosen));
  // Defaults puts the first path back, in the view as well.
  press(editor, GPreferenceEditor::kTagDefaults);
  const FNPath original(first.c_str(), FPath::kFolder);
  EXPECT_TRUE(view->getPath()->isEqual(&original));
  editor->dropReference();
  EXPECT_EQ(projects->getEditView(), nullptr);
}

// Drives the open editor from a timer: once it is shown, the Preferences command reaches
// the application as the menu sends it.
class CommandSender : public CmObject {
public:
  explicit CommandSender(GApplication* app) : app_(app) {}
  int32 handleMessage(FMessage&) override {
    UWindow* w = UController::get().getFrontModalWindow();
    auto* editor = static_cast<UWindow*>(CmObjectCast("GPreferenceEditor", w));
    if (++ticks > 250 && w) {
      gaveUp = true; // not closed by the command: end the run anyway
      w->close();
    } else if (editor && editor->isVisible() && sent == 0) {
      FMessage command(static_cast<int32>(UApplication::kMenuCommand));
      command.setInt("Tag", GApplication::kPreferencesTag);
      app_->handleMessage(command);
      ++sent;
    }
    return 1;
  }
  int32 ticks = 0, sent = 0;
  bool gaveUp = false;

private:
  GApplication* app_;
};

TEST_F(PreferenceEditorTest, ThePreferencesCommandClosesTheOpenEditor) {
  GApplication app(0, "Editor Test");
  const char* general[] = {"General", nullptr};
  ASSERT_NE(app.getPreferenceManager(), nullptr);
  ASSERT_TRUE(app.getPreferenceManager()->addPreference(
      new GPreferenceValue(GPreferenceValue::kCheckBox, "Tips", nullptr), general, nullptr));
  CommandSender sender(&app);
  UTimer* timer = UController::get().addTimer(&sender, 0, 20);
  app.openPreferences(nullptr);
  UController::get().removeTimer(timer);
  EXPECT_EQ(sender.sent, 1);
  EXPECT_FALSE(sender.gaveUp) << "the command did not close the editor";
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
}
} // namespace

// The preset section: "Store" asks for a name (typed on the test display) and writes the
// preferences as a file of the folder list "Configurations"; choosing the preset brings the
// stored values back into the edit copies; the check box shows the mark column.
TEST_F(PreferenceEditorTest, ThePresetSectionStoresRecallsAndShowsTheMarkColumn) {
  FNPath::setLocationOverride(FNPath::kUserDataFolder, (folder + "/data").c_str());
  manager.setPresetsEnabled(true);
  auto* editor = new GPreferenceEditor(manager, 0);
  ASSERT_NE(editor->getPresetValue(), nullptr);
  ASSERT_NE(editor->getPresetSection(), nullptr);
  EXPECT_GE(editor->getWidth(), GPreferenceEditor::kWidth);
  EXPECT_GT(editor->getHeight(), GPreferenceEditor::kHeight);
  editor->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (editor->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(editor);
  windowtest::runLoopFor(100);
  windowtest::screenshot(editor, "preference_editor_presets");

  auto clickTag = [&](int32 tag) {
    UView* v = UModalDialog::findControlWithTag(editor, tag);
    ASSERT_NE(v, nullptr) << tag;
    UPoint p(v->getWidth() / 2, v->getHeight() / 2);
    v->localToScreen(p);
    windowtest::click(p.h, p.v);
  };
  // Level's edit copy holds 3; the preset keeps it.
  auto modalShown = [] {
    UWindow* w = UController::get().getFrontModalWindow();
    return w && w->isVisible() && (w->getStateFlags() & UWindow::kPainted);
  };
  TimerSteps steps({[&] {
                      if (!modalShown()) return false;
                      windowtest::activate(UController::get().getFrontModalWindow());
                      return true;
                    },
                    [] {
                      for (char ch : std::string("night")) windowtest::typeKey(ch);
                      return true;
                    },
                    [] {
                      windowtest::pressKey("Return");
                      return true;
                    }});
  steps.start();
  clickTag(GPreferenceEditor::kTagStorePreset);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return steps.finished(); }, 20000));
  steps.stop();
  windowtest::runLoopFor(100);
  const std::string file = folder + "/data/Presets/Configurations/night.xml";
  struct stat info;
  ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
  UPresetListValue* value = editor->getPresetValue();
  EXPECT_EQ(value->getValue(), 0);
  FString shown;
  value->toString(shown);
  EXPECT_STREQ(shown.text(), "night");
  ASSERT_NE(level->getEditValue(), nullptr);
  level->getEditValue()->setValue(9);
  value->setValue(0);
  EXPECT_EQ(level->getEditValue()->getValue(), 3);
  windowtest::runLoopFor(50);
  windowtest::screenshot(editor, "preference_editor_preset_stored");

  // The mark column comes and goes with the check box; the tree widens by it.
  const int32 width = editor->getWidth();
  const URect treeFrame = editor->getTreeView()->getFrame();
  const URect pageFrame = editor->getPageFrame()->getFrame();
  clickTag(GPreferenceEditor::kTagMarkedOnly);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return editor->isMarkColumnShown(); }));
  EXPECT_TRUE(manager.storesMarkedOnly());
  EXPECT_GE(editor->getMarkColumnWidth(), GPreferenceEditor::kMarkColumnWidth);
  EXPECT_EQ(editor->getWidth(), width + editor->getMarkColumnWidth());
  EXPECT_EQ(editor->getTreeView()->getFrame().getWidth(),
            treeFrame.getWidth() + editor->getMarkColumnWidth());
  EXPECT_EQ(editor->getPageFrame()->getFrame().getWidth(), pageFrame.getWidth());
  windowtest::runLoopFor(100);
  windowtest::screenshot(editor, "preference_editor_mark_column");
  clickTag(GPreferenceEditor::kTagMarkedOnly);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return !editor->isMarkColumnShown(); }));
  EXPECT_FALSE(manager.storesMarkedOnly());
  EXPECT_EQ(editor->getWidth(), width);
  EXPECT_EQ(editor->getTreeView()->getFrame(), treeFrame);
  EXPECT_EQ(editor->getPageFrame()->getFrame(), pageFrame);
  editor->close();
  windowtest::runLoopFor(30);
  editor->dropReference();
  manager.setPresetsEnabled(false);
  FPresetPool::global().clear();
  FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
}

#include "GAction.h"

namespace {
// An editor that notes its closing and whether OK and Apply ran under the wait cursor.
class WatchedEditor : public GPreferenceEditor {
public:
  using GPreferenceEditor::GPreferenceEditor;
  bool close() override {
    ++closed;
    return GPreferenceEditor::close();
  }
  int32 closed = 0;
};

// The command manager's "Preferences" action closes the open editor; other actions do not.
TEST_F(PreferenceEditorTest, ThePreferencesActionClosesTheEditor) {
  auto* editor = new WatchedEditor(manager, 0);
  const struct {
    const char* category;
    const char* name;
    int32 answer;
    int32 closed;
  } cases[] = {
      {"File", "Save", 0, 0}, {"Edit", "Preferences", 0, 0}, {"File", "Preferences", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.category) + " " + c.name);
    FMessage message(static_cast<uint32>(GAction::kPerform));
    message.setObject("Action", new GAction(c.category, c.name), true);
    EXPECT_EQ(editor->handleMessage(message), c.answer);
    EXPECT_EQ(editor->closed, c.closed);
  }
  editor->dropReference();
}
} // namespace

namespace {
// A preference that notes whether the wait cursor was on when it was applied.
class WaitNotingPreference : public GPreferenceValue {
public:
  WaitNotingPreference() : GPreferenceValue(GPreferenceValue::kCheckBox, "Noting", nullptr) {}
  void apply() override {
    applied.push_back(UController::get().isWaitCursor());
    GPreferenceValue::apply();
  }
  std::vector<bool> applied;
};

// "Apply" and "OK" write the edit copies under the wait cursor, which is off afterwards.
TEST_F(PreferenceEditorTest, ApplyAndOkRunUnderTheWaitCursor) {
  UController::get().setWaitCursor(false);
  auto* noting = new WaitNotingPreference;
  noting->addReference(); // kept past the manager's end to read it
  const char* general[] = {"General", nullptr};
  ASSERT_TRUE(manager.addPreference(noting, general, nullptr));
  auto* editor = new GPreferenceEditor(manager, 0);
  press(editor, GPreferenceEditor::kTagApply);
  EXPECT_FALSE(UController::get().isWaitCursor());
  press(editor, GPreferenceEditor::kTagOk);
  EXPECT_FALSE(UController::get().isWaitCursor());
  editor->dropReference();
  EXPECT_EQ(noting->applied, (std::vector<bool>{true, true}));
  noting->dropReference();
}
} // namespace

namespace {
// A selected entry whose path is wider than the title above the page widens the dialog
// (the path of a deep entry is far longer than any one row of the tree).
TEST_F(PreferenceEditorTest, ALongPathWidensTheDialog) {
  std::vector<std::string> names;
  for (char c = 'a'; c < 'a' + 4; ++c) names.push_back("Section" + std::string(9, c));
  std::vector<const char*> deepGroup{"General"};
  std::string path = "General";
  for (const std::string& n : names) {
    deepGroup.push_back(n.c_str());
    path += "-" + n;
  }
  deepGroup.push_back(nullptr);
  ASSERT_TRUE(
      manager.addPreference(new GPreferenceValue(GPreferenceValue::kCheckBox, "Deep", nullptr),
                            deepGroup.data(), nullptr));
  std::vector<GPreferenceEditor::Row> rows;
  GPreferenceEditor::collectRows(manager.getRoot(), rows);
  const int32 deepRow = GPreferenceEditor::findRow(rows, path.c_str());
  ASSERT_GE(deepRow, 0);
  auto* shortEditor = new GPreferenceEditor(manager, 0);
  const int32 shortWidth = shortEditor->getWidth();
  shortEditor->dropReference();
  auto* wideEditor = new GPreferenceEditor(manager, deepRow);
  EXPECT_GT(wideEditor->getWidth(), shortWidth);
  wideEditor->show();
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return (wideEditor->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(wideEditor);
  windowtest::runLoopFor(100);
  windowtest::screenshot(wideEditor, "preference_editor_long_path");
  wideEditor->close();
  windowtest::runLoopFor(30);
  wideEditor->dropReference();
}
} // namespace

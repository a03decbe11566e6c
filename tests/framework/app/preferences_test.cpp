// Preferences and the preference manager: round trips through "Defaults.xml" with their
// groups, the change-callback protocol, presets, edit values, and password preferences
// that never reach a file.
#include "TempFolder.h"
#include "CmString.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FNPath.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "GPreferenceManager.h"
#include "UPopupWindow.h"
#include "UFloatValue.h"
#include "UStringValue.h"
#include "UTranslator.h"
#include "ValueTestSupport.h"
#include <cstdio>
#include <cstring>
#include <vector>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <memory>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as an empty string, which passes any check that a text is
// absent. The tests therefore assert that the save succeeded before they read.
std::string readPreferencesText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own temporary folder, an empty defaults pool and a fresh global manager. The
// pool is one object for the whole process, so it is reset both before and after a test.
class PreferencesTest : public ::testing::Test {
protected:
  void SetUp() override {
    temp = std::make_unique<testsupport::TempFolder>("prefs");
    folder = temp->text();
    pool().reset();
    pool().setFolder(folder.c_str());
    // The hooks save the key commands into the user's data folder: this one.
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.c_str());
    manager = new GPreferenceManager;
    GPreferenceManager::setGlobal(manager);
  }
  void TearDown() override {
    // The global pointer is cleared before the reference is dropped, so nothing can reach a
    // released manager through it. The folder goes last, after the pool and the location override
    // have stopped naming it.
    GPreferenceManager::setGlobal(nullptr);
    if (manager) manager->dropReference();
    pool().reset();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    temp.reset();
  }
  static FDefaultPool& pool() { return FDefaultPool::get(); }
  // Saves through the hooks, then reads the file back into a fresh pool and manager.
  void saveAndRestart() {
    // Passing true runs the save hooks, so the manager's current values enter the pool without a
    // call of saveAll(). A failed assertion here leaves only this helper, and the calling test
    // goes on.
    ASSERT_TRUE(pool().save(true));
    GPreferenceManager::setGlobal(nullptr);
    // Preferences registered with the old manager are not used after this point; a test that needs
    // them again registers new ones.
    manager->dropReference();
    manager = new GPreferenceManager;
    GPreferenceManager::setGlobal(manager);
    // Emptying the pool before the load means that whatever is found afterwards came from the
    // file. finishLoad() is left to the caller, which can register its preferences first.
    pool().reset();
    pool().setFolder(folder.c_str());
    ASSERT_TRUE(pool().load());
  }
  std::string file() const { return folder + "/Defaults.xml"; }
  std::unique_ptr<testsupport::TempFolder> temp;
  std::string folder;
  GPreferenceManager* manager = nullptr;
};

// Entry paths carry no count: the closing nullptr ends them.
const char* kGeneral[] = {"General", nullptr};
const char* kEditing[] = {"Editing", "Controls", nullptr};

struct Settings {
  GPreferenceValue* level = nullptr;
  GPreferenceValue* name = nullptr;
  GPreferenceValue* ratio = nullptr;
  GPrefBoolValue* tips = nullptr;
};

// The same preferences a program registers at every start.
Settings registerSettings(GPreferenceManager& m, bool* tipsTarget) {
  Settings s;
  s.level = new GPreferenceValue(GPreferenceValue::kValueBox, "Level", nullptr);
  s.level->setDefaultsKey("Prefs", "Level");
  s.name = new GPreferenceValue(GPreferenceValue::kText, "User Name", nullptr);
  s.name->setDefaultsKey("Prefs", "User Name");
  // The slider is given its own value with the range 0 to 2; the round trip stores 1.25, which
  // lies inside it. The preferences created with nullptr here still have a value, which the tests
  // fetch with getValue().
  s.ratio = new GPreferenceValue(GPreferenceValue::kSlider, "Ratio", new UFloatValue(0.f, 2.f));
  s.ratio->setDefaultsKey("Other Prefs", "Ratio");
  s.tips = new GPrefBoolValue("Show Tips", tipsTarget);
  s.tips->setDefaultsKey("Prefs", "Show Tips");
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns Settings.
  EXPECT_TRUE(m.addPreference(s.level, kGeneral, nullptr));
  EXPECT_TRUE(m.addPreference(s.name, kGeneral, nullptr));
  EXPECT_TRUE(m.addPreference(s.ratio, kEditing, "z Controls"));
  EXPECT_TRUE(m.addPreference(s.tips, kGeneral, nullptr));
  return s;
}

TEST_F(PreferencesTest, RoundTripThroughTheDefaultsFile) {
  bool tips = false;
  Settings s = registerSettings(*manager, &tips);
  pool().finishLoad(); // the load hook reads the first-run values back
  FString text;
  s.name->getValue()->toString(text);
  EXPECT_STREQ(text.text(), "User Name") << "a string preference starts with its name";
  s.level->getValue()->setValue(250);
  // The casts rely on how the preferences were made: a kText preference holds a UStringValue, and
  // the slider holds the UFloatValue passed to it.
  static_cast<UStringValue*>(s.name->getValue())->setText("Ada");
  static_cast<UFloatValue*>(s.ratio->getValue())->setFloat(1.25f);
  // This change goes through the value's interface, the route of a user's change, and the bound
  // variable follows it.
  s.tips->getValue()->getInterface()->setValue(1);
  EXPECT_TRUE(tips) << "the variable follows the value";
  saveAndRestart();
  const std::string xml = readPreferencesText(file());
  for (const char* group : {"Prefs", "Other Prefs"})
    EXPECT_NE(xml.find(group), std::string::npos) << group;

  // A new variable that starts as false: it can become true only if the stored switch is loaded
  // and passed on to it.
  bool tipsAgain = false;
  Settings again = registerSettings(*manager, &tipsAgain);
  // The preferences are registered before this call because its load hook fills those the manager
  // knows by then.
  pool().finishLoad();
  EXPECT_EQ(again.level->getValue()->getValue(), 250);
  again.name->getValue()->toString(text);
  EXPECT_STREQ(text.text(), "Ada");
  EXPECT_FLOAT_EQ(static_cast<UFloatValue*>(again.ratio->getValue())->getFloat(), 1.25f);
  EXPECT_TRUE(tipsAgain);
  EXPECT_EQ(again.tips->getValue()->getValue(), 1);
}

TEST_F(PreferencesTest, AGroupUnderAnotherVersionStartsOver) {
  pool().finishLoad();
  // The group is created under version 4, while the preference below names no version and works
  // with version 0. Its stored 999 must therefore lose to the 12 already in the value.
  pool().findDefaults("Prefs", 4, true)->setInt("Level", 999);
  auto* level = new GPreferenceValue(GPreferenceValue::kValueBox, "Level", nullptr);
  level->getValue()->setValue(12);
  level->setDefaultsKey("Prefs", "Level");
  ASSERT_TRUE(manager->addPreference(level, kGeneral, nullptr));
  manager->loadAll();
  EXPECT_EQ(level->getValue()->getValue(), 12) << "the version-4 value is not taken";
  saveAndRestart();
  EXPECT_EQ(readPreferencesText(file()).find("999"), std::string::npos);
  // With false as the last argument a missing group is not created, so a non-null result shows
  // that the version-0 group was in the file.
  FDefaults* g = pool().findDefaults("Prefs", 0, false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getInt("Level"), 12);
}

TEST_F(PreferencesTest, PasswordsNeverReachAFile) {
  pool().finishLoad();
  // An older file kept the password in the clear.
  pool().setObject("Account", "Dummy", new CmString("x"), 0);
  pool().findDefaults("Account", 0, true)->setString("Password", "old-secret");
  auto* password = new GPreferenceValue(GPreferenceValue::kPassword, "Password", nullptr);
  password->setDefaultsKey("Account", "Password");
  ASSERT_TRUE(manager->addPreference(password, kGeneral, nullptr));
  // Null means that the key is gone, not that its text is empty. The group itself stays, as the
  // Dummy object keeps it in use.
  EXPECT_EQ(pool().findDefaults("Account", 0, false)->getString("Password"), nullptr)
      << "the clear text is dropped when met";
  // No built-in password: unlike a text preference it does not start with its name.
  FString initial;
  password->getValue()->toString(initial);
  EXPECT_STREQ(initial.text(), "");
  static_cast<UStringValue*>(password->getValue())->setText("s3cr3t-pw");
  auto* preset = new GPreferenceValue(GPreferenceValue::kPassword, "Preset Password", nullptr);
  // This password has only a storage key, so presets are the one way it could be written. The one
  // above has a defaults key, which covers the other way.
  preset->setStorageKey("PresetPassword");
  ASSERT_TRUE(manager->addPreference(preset, kGeneral, nullptr));
  static_cast<UStringValue*>(preset->getValue())->setText("preset-pw");
  // The save runs the hooks, so the manager has its chance to write both passwords before the file
  // is searched.
  ASSERT_TRUE(pool().save(true));
  const std::string xml = readPreferencesText(file());
  EXPECT_EQ(xml.find("s3cr3t-pw"), std::string::npos);
  EXPECT_EQ(xml.find("old-secret"), std::string::npos);
  FAttributes presets;
  manager->storeAttributes(presets);
  // The name checked here is the group and the key of the first password run together.
  EXPECT_FALSE(presets.contains("AccountPassword"));
  EXPECT_FALSE(presets.contains("PresetPassword"));
  FString text;
  password->getValue()->toString(text);
  EXPECT_STREQ(text.text(), "s3cr3t-pw") << "the running program keeps it";
}

TEST_F(PreferencesTest, CallbacksSeeTheProtocol) {
  static std::vector<std::string> calls;
  static int32 setting;
  setting = 40; // the callback is a plain function: its state is static, set for each run
  calls.clear();
  // Phase 0 asks the callback to fill the value from the setting; any other phase hands it a new
  // value to store. The call is recorded before either happens, so an entry shows the value as it
  // arrived: "1:300" is phase 1 with 300.
  auto callback = [](UValue* v, int32 phase) {
    calls.push_back(std::to_string(phase) + ":" + std::to_string(v->getValue()));
    if (phase == 0)
      v->setValue(setting);
    else
      setting = v->getValue();
  };
  pool().finishLoad();
  auto* p =
      new GPreferenceValue(GPreferenceValue::kValueBox, "Drag Delay", callback, 1007, nullptr);
  EXPECT_EQ(p->getValue()->getValue(), 40) << "phase 0 at construction";
  EXPECT_EQ(p->getValue()->getTag(), 1007);
  p->setDefaultsKey("GApplication", "Drag Delay");
  // Setting the key already put the current 40 into the group, before the preference was added to
  // the manager.
  EXPECT_EQ(pool().findDefaults("GApplication", 0, false)->getInt("Drag Delay"), 40);
  ASSERT_TRUE(manager->addPreference(p, kEditing, nullptr));
  pool().findDefaults("GApplication", 0, false)->setInt("Drag Delay", 300);
  // Drops the records made so far, so that the count below covers the load alone.
  calls.clear();
  manager->loadAll();
  EXPECT_EQ(setting, 300) << "loading hands the setting to the callback";
  EXPECT_EQ(p->getValue()->getValue(), 40) << "not written into the value behind its back";
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "1:300");
  setting = 123;
  // The 123 exists only in the callback's variable, while the preference's value still held 40
  // after the load. Finding 123 in the pool shows that saving asks the callback first.
  manager->saveAll();
  EXPECT_EQ(pool().findDefaults("GApplication", 0, false)->getInt("Drag Delay"), 123);
  // A user change through the value tells the callback.
  calls.clear();
  p->getValue()->getInterface()->setValue(77);
  EXPECT_EQ(setting, 77);
}

TEST_F(PreferencesTest, StorageKeysArePresetsOnly) {
  pool().finishLoad();
  auto* p = new GPreferenceValue(GPreferenceValue::kValueBox, "Zoom", nullptr);
  p->setStorageKey("Zoom");
  ASSERT_TRUE(manager->addPreference(p, kGeneral, nullptr));
  p->getValue()->setValue(9);
  manager->saveAll();
  // The manager has already saved above, so the pool is written without running the hooks.
  ASSERT_TRUE(pool().save(false));
  EXPECT_EQ(readPreferencesText(file()).find("Zoom"), std::string::npos);
  FAttributes presets;
  manager->storeAttributes(presets);
  ASSERT_TRUE(presets.contains("Zoom"));
  // Overwrites the 9, so that reading 9 again can only come from the presets.
  p->getValue()->setValue(1);
  manager->loadAttributes(presets);
  EXPECT_EQ(p->getValue()->getValue(), 9);
  EXPECT_TRUE(p->isTouched());
}

TEST_F(PreferencesTest, PathsMadeInOrderAndTitles) {
  const char* deep[] = {"A", "B", "C", nullptr};
  auto* p = new GPreferenceValue(GPreferenceValue::kCheckBox, "Flag", nullptr);
  // One call creates the whole chain A, B, C. The preference then sits below C under its own name,
  // and its title joins the last entry and that name: "C - Flag".
  ASSERT_TRUE(manager->addPreference(p, deep, nullptr));
  GPreferenceManager::Entry* a = manager->findEntry(deep, false);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(manager->getRoot().childAt(0)->getName(), "A");
  EXPECT_STREQ(manager->getRoot().childAt(0)->childAt(0)->getName(), "B");
  EXPECT_EQ(p->getTitle().compare("C - Flag"), 0);
  const char* flagPath[] = {"A", "B", "C", "Flag", nullptr};
  EXPECT_EQ(manager->getPreference(flagPath), p);
  EXPECT_EQ(manager->findEntry(flagPath, false)->getFlags() & GPreferenceManager::kHasChildren, 0u)
      << "inline preferences are not rows of the tree";
  auto* top = new GPreferenceValue(GPreferenceValue::kValueBox, "Top", nullptr);
  // Without a path the preference goes directly under the root, as its second child after "A".
  ASSERT_TRUE(manager->addPreference(top, nullptr, nullptr));
  EXPECT_EQ(manager->getRoot().childAt(1)->getPreference(), top);
  const char* lower[] = {"a", nullptr};
  EXPECT_EQ(manager->findEntry(lower, false), nullptr) << "exact names";
  CmTArray<GPreference*> found;
  EXPECT_TRUE(manager->getPreferences(deep, found));
  EXPECT_EQ(found.count(), 1);
}

TEST_F(PreferencesTest, EditValuesApplyRestoreAndSchemeBoxes) {
  // The last field tells whether a change of the edit value reaches the live value at once (the
  // scheme check box) or waits for apply() (the value box).
  struct Case {
    const char* name;
    int32 kind;
    bool liveFollowsAtOnce;
  };
  const Case cases[] = {{"value box", GPreferenceValue::kValueBox, false},
                        {"scheme check box", GPreferenceValue::kSchemeCheckBox, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = new GPreferenceValue(c.kind, "P", nullptr);
    UValue* edit = p->makeEditValue();
    ASSERT_NE(edit, nullptr);
    edit->getInterface()->setValue(1);
    EXPECT_EQ(p->getValue()->getValue(), c.liveFollowsAtOnce ? 1 : 0);
    p->apply();
    EXPECT_EQ(p->getValue()->getValue(), 1);
    p->restoreDefault();
    if (c.kind != GPreferenceValue::kSchemeCheckBox) {
      EXPECT_EQ(edit->getValue(), 0);
    }
    // Closing lets go of the edit value, so the edit pointer must not be used after this.
    p->closeEditView();
    EXPECT_EQ(p->getEditValue(), nullptr);
    // This preference was never added to a manager, so the test releases it itself.
    p->dropReference();
  }
}

TEST_F(PreferencesTest, PathPreferencesTakeOnlyPaths) {
  auto folderNamed = [this](const char* name) {
    FNPath p(FPath::kFolder);
    p.setNativePath((folder + "/" + name).c_str());
    return p;
  };
  const FNPath first = folderNamed("first"), second = folderNamed("second");
  pool().finishLoad();
  // The test keeps this pointer and changes the path through it. The preference saves and loads
  // this same object, which is how the checks below see its work.
  FNPath* path = new FNPath(first);
  auto* p = new GPathPreference("Folder", path);
  p->setDefaultsKey("Folders", "Projects");
  ASSERT_TRUE(manager->addPreference(p, kGeneral, nullptr));
  // Something of another class under the key is not taken as the path.
  pool().findDefaults("Folders", 0, false)->setObject("Projects", new CmString("elsewhere"));
  manager->loadAll();
  EXPECT_TRUE(path->equals(first));
  *path = second;
  manager->saveAll();
  *path = folderNamed("third");
  manager->loadAll();
  EXPECT_TRUE(path->equals(second));
  // The default is the path as it was when the preference was made, so "first" returns although
  // "second" was saved and loaded since.
  p->restoreDefault();
  EXPECT_TRUE(path->equals(first));
  path->dropReference();
}

TEST_F(PreferencesTest, HooksWithoutAManagerDoNothing) {
  // Only the global pointer is cleared; the fixture still holds its manager and releases it in
  // TearDown(). The hooks must treat the missing manager as success, not as a failed load or save.
  GPreferenceManager::setGlobal(nullptr);
  EXPECT_TRUE(pool().finishLoad());
  EXPECT_TRUE(pool().save(true));
}

// The language choice lists what the dictionary declares, and shows the current language.
TEST_F(PreferencesTest, TheLanguagePreferenceListsTheDeclaredLanguages) {
  UTranslator& translator = UTranslator::global();
  // The translator is global and outlives the test. A destructor resets it even when a failed
  // assertion leaves the test early.
  struct Reset {
    ~Reset() { UTranslator::global().reset(); }
  } reset;
  translator.reset();
  const char* path[] = {"General", "Language", nullptr};
  struct Case {
    const char* dictionary;
    const char* current;
    std::vector<std::string> names;
    int32 shown;
  };
  // Without a dictionary the list holds one built-in entry, shown at index 0. In the second case
  // "de" is declared after "us", so the shown index is 1.
  const Case cases[] = {
      {nullptr, nullptr, {"American English (built-in)"}, 0},
      {"<LanguageTable><language key=\"us\">English</language>"
       "<language key=\"de\">Deutsch</language></LanguageTable>\n",
       "de",
       {"English", "Deutsch"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front());
    translator.reset();
    if (c.dictionary) {
      ASSERT_TRUE(translator.parseDictionary(c.dictionary,
                                             static_cast<int32>(std::strlen(c.dictionary)), true));
    }
    if (c.current) translator.setCurrentLanguage(c.current);
    // Each case gets a manager of its own, so its list is built from the dictionary just parsed
    // and the path holds no entry from the case before.
    GPreferenceManager fresh;
    ASSERT_TRUE(fresh.addLanguagePreference());
    auto* p =
        static_cast<GPreferenceValue*>(CmObjectCast("GPreferenceValue", fresh.getPreference(path)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getKind(), GPreferenceValue::kOptionMenu);
    auto* list = static_cast<UStringListValue*>(CmObjectCast("UStringListValue", p->getValue()));
    ASSERT_NE(list, nullptr);
    // Fatal on a mismatch, since the loop below uses the expected count to index the list.
    ASSERT_EQ(list->countStrings(), static_cast<int32>(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_STREQ(list->getString(static_cast<int32>(i)), c.names[i].c_str());
    // Brought up to date, it shows the current language.
    p->getCallback()(p->getValue(), 0);
    // The callback was called with phase 0, which sets the value from the current language; the
    // value is the index in the list.
    EXPECT_EQ(p->getValue()->getValue(), c.shown);
  }
}

} // namespace

namespace {
// The text maker is a plain function pointer and can carry no state, so the texts are collected in
// a variable outside the test.
std::vector<std::string> gPassingTexts;
UView* recordPassingText(const char* text) {
  gPassingTexts.push_back(text);
  return nullptr;
}

// Preference commands: a command named after a switch's title toggles the switch (its
// command hears of it) and says so in a passing text; a command naming no switch only says
// it changed; other categories and editing kinds are left alone.
TEST_F(PreferencesTest, PreferenceCommandsToggleSwitchesByTitle) {
  const UPopupWindow::TextViewMaker before = UPopupWindow::getTextViewMaker();
  UPopupWindow::setTextViewMaker(&recordPassingText);
  gPassingTexts.clear();
  auto* grid = new GPreferenceValue(GPreferenceValue::kCheckBox, "Grid", nullptr);
  auto* level = new GPreferenceValue(GPreferenceValue::kValueBox, "Level", nullptr);
  ASSERT_TRUE(manager->addPreference(grid, kGeneral, nullptr));
  ASSERT_TRUE(manager->addPreference(level, kGeneral, nullptr));
  // The messages below travel along the command chain; the manager must be in it to answer them.
  ASSERT_TRUE(GCommandManager::get().isHandler(manager));
  RecordingCommand command;
  grid->getValue()->setCommand(&command, 5, false);
  // Sends one action along the chain and reduces the answer to 1 for handled and 0 for not
  // handled.
  auto perform = [](const char* category, const char* name, int32 what) {
    FMessage message(what);
    auto* action = new GAction(category, name);
    message.setObject("Action", action, true);
    return GCommandManager::get().sendToChain(message) > 0 ? 1 : 0;
  };
  // The title includes the entry the switch sits under, as in "General - Grid", and commands must
  // name it in full.
  const std::string gridTitle = grid->getTitle().text();
  // A query is answered as handled but must neither toggle the switch nor say anything.
  EXPECT_EQ(perform("Preferences", gridTitle.c_str(), GAction::kQuery), 1);
  EXPECT_TRUE(gPassingTexts.empty());
  EXPECT_EQ(perform("Preferences", gridTitle.c_str(), GAction::kPerform), 1);
  EXPECT_EQ(grid->getValue()->getValue(), 1);
  EXPECT_EQ(command.updates(), 1);
  EXPECT_EQ(perform("Preferences", gridTitle.c_str(), GAction::kPerform), 1);
  EXPECT_EQ(grid->getValue()->getValue(), 0);
  // A value box is not toggled and nothing is said.
  const std::string levelTitle = level->getTitle().text();
  const int32 levelBefore = level->getValue()->getValue();
  // The command counts as handled although nothing changes; the missing entry in the expected
  // texts shows that it stayed silent.
  EXPECT_EQ(perform("Preferences", levelTitle.c_str(), GAction::kPerform), 1);
  EXPECT_EQ(level->getValue()->getValue(), levelBefore);
  // No such switch; another category.
  perform("Preferences", "No Such Switch", GAction::kPerform);
  EXPECT_EQ(perform("View", gridTitle.c_str(), GAction::kPerform), 0);
  EXPECT_EQ(grid->getValue()->getValue(), 0);
  // The order is that of the calls: the switch goes from 0 to 1, then back to 0, then the unknown
  // name follows. The query, the value box and the "View" category add nothing.
  const std::vector<std::string> expected = {"Activated: " + gridTitle, "Deactivated: " + gridTitle,
                                             "Changed: No Such Switch"};
  EXPECT_EQ(gPassingTexts, expected);
  // The command is a local object, while the preference lives on in the manager until TearDown().
  // It is detached here so that the value keeps no pointer to a destroyed command.
  grid->getValue()->setCommand(nullptr, 0, false);
  UPopupWindow::setTextViewMaker(before);
}
} // namespace

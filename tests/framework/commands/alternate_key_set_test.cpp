// The alternative key sets: named files of the key commands in the user's folder
// "Alt_Keycommands", stored under names the user types, loaded by position, stepped through
// by the action "Toggle Alternate Key Commands" (which names the loaded set in a passing
// window, hence the display), and copied from the program's folder on the first start.
#include "DialogDriver.h"
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FXmlArchive.h"
#include "GAction.h"
#include "GCommandEditController.h"
#include "GCommandManager.h"
#include "KeyTestSupport.h"
#include "TempFolder.h"
#include "UDesktop.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace altsettest {
constexpr uint8 kCtrl = 4, kAlt = 2, kShift = 1;

class AlternateKeySetTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    manager().removeAllCommands();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.text("data").c_str());
    FNPath::setLocationOverride(FNPath::kProgramFolder, folder.text("program").c_str());
    fs::create_directories(folder.at("data"));
    fs::create_directories(folder.at("program"));
    GCommandEditController::setTogglePosition(0);
    const GKeyCommandRecord table[] = {{"File", "Save", 'S', 0, kCtrl}};
    manager().addKeyCommands(table, 1);
  }
  void TearDown() override {
    UDesktop::get().closeWindowsOfClass("UPopupWindow");
    GCommandEditController::setTogglePosition(0);
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
    manager().removeAllCommands();
    DialogTest::TearDown();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  static std::string saveKey() {
    const auto keys = commandstest::keysOf(manager(), "File", "Save");
    return keys.size() == 1 ? keys[0] : std::to_string(keys.size()) + " keys";
  }
  // The manager's stored form with "File"/"Save" bound to the key alone.
  static FAttributes setWithSaveKey(const UKeyCode& key) {
    manager().removeKeyCommands("File", "Save");
    EXPECT_TRUE(manager().addKeyCommand("File", "Save", key));
    FAttributes set;
    EXPECT_TRUE(manager().storeAttributes(set));
    return set;
  }
  std::set<std::string> setFiles() const {
    std::set<std::string> names;
    const fs::path dir = folder.at("data") / GCommandEditController::kSetFolder;
    if (fs::exists(dir))
      for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }
  // The action the menu fires, answered by the manager.
  static int32 toggle() {
    FMessage message(static_cast<int32>(GAction::kPerform));
    message.setObject("Action", new GAction("Key Commands", GCommandManager::kToggleAlternate),
                      true);
    return manager().handleMessage(message);
  }
  testsupport::TempFolder folder{"altkeysets"};
};

TEST_F(AlternateKeySetTest, OnlyPlainNamesBecomeFilesAndAStoreReplacesTheSetOfItsName) {
  const FAttributes first = setWithSaveKey(UKeyCode('S', 0, kCtrl | kAlt));
  // Names the user may type that would leave the folder or are no file names.
  const char* refused[] = {"",          "..",    "../up", "a/b",   "a\\b",  "sub..set", "tab\tname",
                           "new\nline", "c:set", "what?", "star*", "<set>", "pipe|"};
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(GCommandEditController::storeAlternateSet(name, first));
  }
  EXPECT_TRUE(setFiles().empty());
  EXPECT_FALSE(fs::exists(folder.at("data/up.xml")));

  ASSERT_TRUE(GCommandEditController::storeAlternateSet("Studio", first));
  const FAttributes second = setWithSaveKey(UKeyCode('S', 0, kCtrl | kShift));
  ASSERT_TRUE(GCommandEditController::storeAlternateSet("Studio", second));
  ASSERT_TRUE(GCommandEditController::storeAlternateSet("Live.xml", first));
  EXPECT_EQ(setFiles(), (std::set<std::string>{"Studio.xml", "Live.xml"}));

  // Each set loads back into the key table by its position in the folder.
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  ASSERT_EQ(GCommandEditController::collectAlternateSets(paths), 2);
  for (int32 i = 0; i < 2; ++i) {
    FString name;
    static_cast<FNPath*>(paths.at(i))->getNameWithoutExtension(name);
    SCOPED_TRACE(name.text());
    setWithSaveKey(UKeyCode(0, 40, 0));
    ASSERT_TRUE(GCommandEditController::loadAlternateSetAt(manager(), i));
    EXPECT_EQ(saveKey(), std::string(name == "Studio" ? "Ctrl+Shift+S" : "Ctrl+Alt+S"));
  }
  EXPECT_FALSE(GCommandEditController::loadAlternateSetAt(manager(), 2));
}

TEST_F(AlternateKeySetTest, TheToggleStepsThroughTheSetsAndStartsAgainWhenTheLastWent) {
  EXPECT_EQ(toggle(), -1);
  const UKeyCode keys[] = {UKeyCode(0, 41, 0), UKeyCode(0, 42, 0), UKeyCode(0, 43, 0)};
  const char* names[] = {"one", "two", "three"};
  for (int32 i = 0; i < 3; ++i)
    ASSERT_TRUE(GCommandEditController::storeAlternateSet(names[i], setWithSaveKey(keys[i])));
  setWithSaveKey(UKeyCode('S', 0, kCtrl));

  // The folder's order decides which set comes first; every set comes once, then the first
  // again.
  std::vector<std::string> loaded;
  for (int32 i = 0; i < 4; ++i) {
    ASSERT_EQ(toggle(), 1);
    loaded.push_back(saveKey());
  }
  EXPECT_EQ(std::set<std::string>(loaded.begin(), loaded.begin() + 3),
            (std::set<std::string>{"F2", "F3", "F4"}));
  EXPECT_EQ(loaded[3], loaded[0]);
  EXPECT_EQ(GCommandEditController::getTogglePosition(), 1);

  // Past the end after the last set goes: the next toggle loads the first set.
  ASSERT_EQ(toggle(), 1);
  ASSERT_EQ(GCommandEditController::getTogglePosition(), 2);
  ASSERT_TRUE(GCommandEditController::deleteAlternateSetAt(2));
  ASSERT_EQ(toggle(), 1);
  EXPECT_EQ(saveKey(), loaded[0]);
  EXPECT_EQ(GCommandEditController::getTogglePosition(), 1);
}

TEST_F(AlternateKeySetTest, AFileOfAnotherRootIsListedButLoadsNothing) {
  FAttributes other;
  other.setString("Name", "not keys");
  FMemoryStream document;
  FXmlArchive archive(&document, true);
  ASSERT_TRUE(archive.writeAttributes("Preferences", other));
  fs::create_directories(folder.at("data") / GCommandEditController::kSetFolder);
  {
    std::ofstream out(folder.at("data") / GCommandEditController::kSetFolder / "other.xml",
                      std::ios::binary);
    out.write(static_cast<const char*>(document.getData()),
              static_cast<std::streamsize>(document.getSize()));
  }
  CmLinkedList paths;
  paths.setOwnership(CmContainer::kOwning);
  EXPECT_EQ(GCommandEditController::collectAlternateSets(paths), 1);
  EXPECT_FALSE(GCommandEditController::loadAlternateSetAt(manager(), 0));
  // The toggle found a set: it answers for it, loads nothing and stays where it was.
  EXPECT_EQ(toggle(), 1);
  EXPECT_EQ(saveKey(), "Ctrl+S");
  EXPECT_EQ(GCommandEditController::getTogglePosition(), 0);
}

TEST_F(AlternateKeySetTest, TheProgramsSetsAreCopiedOnTheFirstStartOnly) {
  const fs::path shipped = folder.at("program") / GCommandEditController::kSetFolder;
  fs::create_directories(shipped / "more");
  std::ofstream(shipped / "factory.xml") << "<KeyCommands/>";
  std::ofstream(shipped / "more" / "deep.xml") << "<KeyCommands/>";
  ASSERT_TRUE(GCommandEditController::copyAlternateSetsToUserFolder());
  const fs::path user = folder.at("data") / GCommandEditController::kSetFolder;
  EXPECT_TRUE(fs::exists(user / "factory.xml"));
  EXPECT_TRUE(fs::exists(user / "more" / "deep.xml"));
  // A later start leaves the user's folder as it is.
  fs::remove(user / "factory.xml");
  std::ofstream(shipped / "newer.xml") << "<KeyCommands/>";
  ASSERT_TRUE(GCommandEditController::copyAlternateSetsToUserFolder());
  EXPECT_FALSE(fs::exists(user / "factory.xml"));
  EXPECT_FALSE(fs::exists(user / "newer.xml"));
}
} // namespace altsettest

namespace altsettest {
// The editor's preset controller keeps the key commands as presets of the folder list
// "KeyCommands": one file per preset in the user's preset folder.
TEST_F(AlternateKeySetTest, TheEditorsPresetsAreFilesOfTheKeyCommandsList) {
  setWithSaveKey(UKeyCode('S', 0, kCtrl));
  GCommandEditController editor(&manager(), "KeyCommands");
  EXPECT_EQ(editor.getController("Presets"), nullptr);
  IController* presets = editor.getController("Preset");
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(editor.getController("Preset"), presets);
  auto* value = static_cast<UPresetListValue*>(
      CmObjectCast("UPresetListValue", presets->getValue("preset list")));
  ASSERT_NE(value, nullptr);
  struct Namer : IPresetNameProvider {
    bool providePresetName(CmObject*, FString& name) override {
      name = "ctrl s";
      return true;
    }
  } namer;
  value->setNameProvider(&namer);
  ASSERT_TRUE(value->storePreset(nullptr));
  const fs::path file = folder.at("data") / "Presets" / "KeyCommands" / "ctrl s.xml";
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file);
  std::string head;
  std::getline(in, head);
  EXPECT_EQ(head.rfind("<KeyCommandsPreset", 0), 0u) << head;
  setWithSaveKey(UKeyCode('T', 0, kCtrl));
  value->setValue(0);
  EXPECT_EQ(saveKey(), std::string("Ctrl+S"));
}
} // namespace altsettest

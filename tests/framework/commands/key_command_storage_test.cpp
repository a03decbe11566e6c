// The stored key commands: the attribute tree of the settings file (a string "Key" for one
// key, a list for more, macros with their steps), what loading it changes, the records of
// the binary file byte for byte, damaged files set aside, and the start-up load.
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FXmlArchive.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "KeyTestSupport.h"
#include "TempFolder.h"
#include "UController.h"
#include "UMenu.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace storagetest {
// Modifiers are bits and can be combined: Ctrl with Shift is 4 | 1 = 5.
constexpr uint8 kCtrl = 4, kShift = 1;

// The hook is a plain function pointer without a context argument, so the texts are collected in a
// variable outside the fixture. It outlives a single test and is cleared in SetUp.
std::vector<std::string> messages;
void recordMessage(const char* text) { messages.push_back(text); }

// The user's data folder and the program's folder point into a fresh folder.
class StorageTest : public ::testing::Test {
protected:
  void SetUp() override {
    manager().removeAllCommands();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.text("data").c_str());
    FNPath::setLocationOverride(FNPath::kProgramFolder, folder.text("program").c_str());
    // Both folders must exist before a test writes into them, since std::ofstream creates files
    // but no directories.
    fs::create_directories(folder.at("data"));
    fs::create_directories(folder.at("program"));
    GCommandManager::setMessageHook(&recordMessage);
    messages.clear();
  }
  void TearDown() override {
    // Hook and folder overrides are process-wide. They are taken back here, while the fixture's
    // temporary folder still exists, so that later tests do not see them.
    GCommandManager::setMessageHook(nullptr);
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
    manager().removeAllCommands();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  std::vector<std::string> keysOf(const char* category, const char* name) {
    return commandstest::keysOf(manager(), category, name);
  }
  // Not part of SetUp, because some tests need a manager without commands. Edit/Copy is listed
  // twice and so gets two keys, Ctrl+C and then Ctrl+Insert (virtual key 21).
  void defaults() {
    const GKeyCommandRecord table[] = {{"File", "Save", 'S', 0, kCtrl},
                                       {"File", "Save As", 'S', 0, kCtrl | kShift},
                                       {"Edit", "Copy", 'C', 0, kCtrl},
                                       {"Edit", "Copy", 0, 21, kCtrl},
                                       {"Edit", "Undo", 'Z', 0, kCtrl}};
    manager().addKeyCommands(table, 5);
  }
  testsupport::TempFolder folder{"keycommands"};
};

// A stored tree of one category.
FAttributes* categoryTree(const char* category,
                          std::vector<std::pair<const char*, std::vector<const char*>>> commands) {
  // The shape is root, "Categories" sets, "Commands" entries. The caller receives the root with a
  // reference and has to drop it. The inner objects are not dropped here, as their references pass
  // to the tree on appending.
  auto* tree = new FAttributes;
  auto* set = new FAttributes;
  set->setString("Name", category);
  for (const auto& [name, keys] : commands) {
    auto* one = new FAttributes;
    one->setString("Name", name);
    // Follows the stored form: exactly one key is a string, several are a list. With no keys the
    // loop does not run and "Key" is absent, which a load takes as a command without keys.
    if (keys.size() == 1)
      one->setString("Key", keys[0]);
    else
      for (const char* k : keys) one->setStringList("Key", k, true);
    set->appendSubAttributes("Commands", one);
  }
  tree->appendSubAttributes("Categories", set);
  return tree;
}

TEST_F(StorageTest, OneKeyIsAStringMoreAreAListInTableOrder) {
  defaults();
  FAttributes tree;
  ASSERT_TRUE(manager().storeAttributes(tree));
  std::vector<std::string> seen;
  // nextSubAttributes steps through the entries and gives null at the end. Each object it returns
  // carries a reference that is dropped at the end of the round.
  while (FAttributes* category = tree.nextSubAttributes("Categories")) {
    FString categoryName;
    ASSERT_TRUE(category->getString("Name", categoryName));
    while (FAttributes* command = category->nextSubAttributes("Commands")) {
      FString name, key;
      ASSERT_TRUE(command->getString("Name", name));
      std::string line = std::string(categoryName.text()) + "/" + name.text() + ":";
      // getString fails on a list, so the form in which the keys were stored can be read off the
      // result. The list is then fetched one string per call until the call fails, giving
      // "Edit/Copy: list Ctrl+C list Ctrl+Insert".
      if (command->getString("Key", key)) {
        line += std::string("string ") + key.text();
      } else {
        while (command->getStringList("Key", key)) line += std::string(" list ") + key.text();
      }
      seen.push_back(line);
      command->dropReference();
    }
    category->dropReference();
  }
  // Commands are stored in the order they were registered, File before Edit, unlike the key table,
  // where Edit comes first.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "File/Save:string Ctrl+S", "File/Save As:string Ctrl+Shift+S",
                      "Edit/Copy: list Ctrl+C list Ctrl+Insert", "Edit/Undo:string Ctrl+Z"}));
  // Without macros the entry is left out altogether rather than stored empty.
  EXPECT_FALSE(tree.contains("Macros"));
}

TEST_F(StorageTest, LoadingTheStoredKeysReplacesTheCommandsKeys) {
  defaults();
  manager().findOrAddCommand("Edit", "Paste", nullptr);
  // Copy is stored without keys and loses both of its own. That leaves Ctrl+C to Paste, which also
  // gets F5.
  FAttributes* edit = categoryTree("Edit", {{"Copy", {}}, {"Paste", {"Ctrl+C", "F5"}}});
  FAttributes* file = categoryTree("File", {{"Save As", {"Ctrl+S"}}});
  // Both trees as one: categories in order.
  FAttributes* second = file->nextSubAttributes("Categories");
  // The reference obtained from nextSubAttributes is handed on to the other tree, so only the
  // emptied-out root of the second tree is dropped afterwards.
  edit->appendSubAttributes("Categories", second);
  file->dropReference();
  ASSERT_TRUE(manager().loadAttributes(*edit));
  edit->dropReference();
  EXPECT_TRUE(keysOf("Edit", "Copy").empty());
  EXPECT_EQ(keysOf("Edit", "Paste"), (std::vector<std::string>{"Ctrl+C", "F5"}));
  EXPECT_EQ(keysOf("File", "Save As"), (std::vector<std::string>{"Ctrl+S"}));
  // Save is not mentioned in the tree either, yet it ends without a key: a key belongs to one
  // command, and its Ctrl+S went to Save As.
  EXPECT_TRUE(keysOf("File", "Save").empty());
  // A command the file does not mention keeps its keys.
  EXPECT_EQ(keysOf("Edit", "Undo"), (std::vector<std::string>{"Ctrl+Z"}));
}

TEST_F(StorageTest, KeysOfMissingCommandsWaitOnTheFirstLoadOnly) {
  FAttributes* tree = categoryTree("Tools", {{"Measure", {"Ctrl+M"}}});
  // No command is registered at this point. A key for an unknown command does not fail the load;
  // it is kept as pending.
  ASSERT_TRUE(manager().loadAttributes(*tree));
  EXPECT_EQ(manager().countPendingKeyCommands(), 1);
  tree->rewindAll();
  FAttributes* again = categoryTree("Tools", {{"Ruler", {"Ctrl+R"}}});
  ASSERT_TRUE(manager().loadAttributes(*again));
  // Still 1: Ctrl+R for Ruler came with a later load and was not put on the waiting list.
  EXPECT_EQ(manager().countPendingKeyCommands(), 1);
  // Registering the command is what hands it the waiting key; no further load is needed.
  manager().findOrAddCommand("Tools", "Measure", nullptr);
  EXPECT_EQ(keysOf("Tools", "Measure"), (std::vector<std::string>{"Ctrl+M"}));
  tree->dropReference();
  again->dropReference();
}

TEST_F(StorageTest, ASetWithoutANameEndsTheLoadAndKeepsWhatCameBefore) {
  defaults();
  // The tree holds three sets in the order Edit, nameless, File. Loading works from front to back
  // without undoing anything: F9 is already bound when the nameless set makes it return false, and
  // F10 is not reached.
  FAttributes* tree = categoryTree("Edit", {{"Undo", {"F9"}}});
  auto* nameless = new FAttributes;
  tree->appendSubAttributes("Categories", nameless);
  FAttributes* after = categoryTree("File", {{"Save", {"F10"}}});
  FAttributes* afterSet = after->nextSubAttributes("Categories");
  tree->appendSubAttributes("Categories", afterSet);
  after->dropReference();
  EXPECT_FALSE(manager().loadAttributes(*tree));
  tree->dropReference();
  EXPECT_EQ(keysOf("Edit", "Undo"), (std::vector<std::string>{"F9"}));
  EXPECT_EQ(keysOf("File", "Save"), (std::vector<std::string>{"Ctrl+S"}));
}

TEST_F(StorageTest, MacrosAreStoredWithTheirStepsAndUndoStepsAreSkippedOnLoad) {
  defaults();
  GMacroCommand* macro = manager().findOrAddMacro("Copy Twice", nullptr);
  // The same command may be a step more than once, and both entries count.
  macro->addStep(manager().findCommand("Edit", "Copy"));
  macro->addStep(manager().findCommand("Edit", "Copy"));
  FAttributes tree;
  ASSERT_TRUE(manager().storeAttributes(tree));
  FAttributes* stored = tree.nextSubAttributes("Macros");
  ASSERT_NE(stored, nullptr);
  FString name;
  EXPECT_TRUE(stored->getString("Name", name));
  EXPECT_STREQ(name.text(), "Copy Twice");
  EXPECT_EQ(stored->getListCount("Commands"), 2);
  // A step "Edit"/"Undo" added to the stored form and one naming nothing.
  for (const char* step : {"Undo", "Nothing"}) {
    auto* s = new FAttributes;
    s->setString("Category", "Edit");
    s->setString("Name", step);
    stored->appendSubAttributes("Commands", s);
  }
  stored->dropReference();
  // The macro has to go first, otherwise the one found after the load could be the one built
  // above.
  manager().removeCommand("Macro", "Copy Twice");
  // The walk above has moved past the macro. Without the rewind the load would start behind it and
  // find none.
  tree.rewindAll();
  ASSERT_TRUE(manager().loadAttributes(tree));
  auto* loaded = static_cast<GMacroCommand*>(
      CmObjectCast("GMacroCommand", manager().findCommand("Macro", "Copy Twice")));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->countSteps(), 2);
  EXPECT_STREQ(loaded->getStep(1)->getName().text(), "Copy");
  // Loading again replaces the macro of the name.
  tree.rewindAll();
  ASSERT_TRUE(manager().loadAttributes(tree));
  EXPECT_EQ(manager().findCategory("Macro")->countCommands(), 1);
}

// The binary file --------------------------------------------------------------------

std::vector<uint8> counted(const char* text) {
  // A string is a 4-byte length, low byte first, then the characters with their closing zero,
  // which the length includes: "Edit" becomes 5 0 0 0 E d i t 0. An empty string is just the
  // length 0, with no zero byte after it.
  std::vector<uint8> out;
  const uint32 n = *text ? static_cast<uint32>(std::strlen(text) + 1) : 0;
  for (int32 i = 0; i < 4; ++i) out.push_back(static_cast<uint8>(n >> (8 * i)));
  for (uint32 i = 0; i < n; ++i) out.push_back(static_cast<uint8>(text[i]));
  return out;
}

// Two counted strings followed by one byte each for character, virtual key and modifiers.
// Edit/Copy takes 9 + 9 + 3 = 21 bytes.
std::vector<uint8> record(const char* category, const char* name, uint8 c, uint8 vk, uint8 m) {
  std::vector<uint8> out = counted(category);
  const std::vector<uint8> n = counted(name);
  out.insert(out.end(), n.begin(), n.end());
  out.push_back(c);
  out.push_back(vk);
  out.push_back(m);
  return out;
}

// The count is given separately from the records, so a test can announce more records than it
// supplies.
std::vector<uint8> withCount(int32 count, const std::vector<std::vector<uint8>>& records) {
  std::vector<uint8> out;
  for (int32 i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8>(static_cast<uint32>(count) >> (8 * i)));
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<uint8> written(const GCommandManager& manager) {
  FMemoryStream stream;
  {
    // The inner block ends the archive before the bytes are taken from the stream, so that nothing
    // it might still hold back is missed. The flag is true for writing and false for reading.
    FNewArchive archive(&stream, true);
    EXPECT_TRUE(manager.writeTo(archive));
  }
  return std::vector<uint8>(stream.getData(), stream.getData() + stream.getSize());
}

bool readBytes(GCommandManager& manager, const std::vector<uint8>& bytes) {
  FMemoryStream stream;
  stream.write(bytes.data(), static_cast<int64>(bytes.size()));
  stream.rewind();
  FNewArchive archive(&stream, false);
  return manager.readFrom(archive);
}

TEST_F(StorageTest, TheBinaryFormHoldsTheBoundKeysThenEmptyRecords) {
  manager().addCommandKey("File", "Save", UKeyCode('S', 0, kCtrl));
  manager().addCommandKey("Edit", "Copy", UKeyCode(0, 21, kCtrl));
  manager().findOrAddCommand("Edit", "Paste", nullptr);
  // This key belongs to a command that was not registered, and it is left out of the file: the
  // count below is 3, made of two bound keys and one empty record.
  manager().addKeyCommand("Ghost", "Nobody", UKeyCode(0, 40, 0));
  // Key-table order (Edit before File), the small letter as stored, then Paste without key.
  const std::vector<uint8> expected =
      withCount(3, {record("Edit", "Copy", 0, 21, 4), record("File", "Save", 's', 0, 4),
                    record("Edit", "Paste", 0, 0, 0)});
  EXPECT_EQ(written(manager()), expected);
}

TEST_F(StorageTest, ReadingTheBinaryFormBindsReplacesAndClears) {
  defaults();
  // Unlike the attribute tree, a binary record adds its key to those the command has. Only a
  // record with neither character nor virtual key, as for Copy, clears them.
  const std::vector<uint8> bytes =
      withCount(4, {record("File", "Save As", 's', 0, 4), record("Edit", "Copy", 0, 0, 0),
                    record("Edit", "Undo", 0, 40, 0), record("Tools", "Later", 'l', 0, 4)});
  ASSERT_TRUE(readBytes(manager(), bytes));
  // Ctrl+S moved to Save As beside its own key; Copy has no keys; Undo keeps Ctrl+Z.
  EXPECT_EQ(keysOf("File", "Save As"), (std::vector<std::string>{"Ctrl+Shift+S", "Ctrl+S"}));
  EXPECT_TRUE(keysOf("File", "Save").empty());
  EXPECT_TRUE(keysOf("Edit", "Copy").empty());
  EXPECT_EQ(keysOf("Edit", "Undo"), (std::vector<std::string>{"Ctrl+Z", "F1"}));
  // Tools/Later is not registered, so its key waits. This is no failure and gives no message.
  EXPECT_EQ(manager().countPendingKeyCommands(), 1);
  EXPECT_TRUE(messages.empty());
  // A count of 0 changes nothing.
  EXPECT_TRUE(readBytes(manager(), withCount(0, {})));
  EXPECT_EQ(keysOf("Edit", "Undo").size(), 2u);
}

// A menu bar with the item of File/Save As, which shows the key its command's last key.
struct SaveAsMenu {
  // The bar already exists here, since the member initialisers run before the constructor body.
  // The result of setMenuBar is kept in a field because gtest's ASSERT macros cannot be used in a
  // constructor; the tests check it themselves.
  SaveAsMenu() {
    auto* file = new UMenu("File");
    item = file->insertCommand("File", "Save As", nullptr, -1, 0, nullptr);
    bar->addMenu(file);
    shown = UController::get().setMenuBar(bar);
  }
  // The controller lets go of the bar before this object drops its own reference, so the
  // controller is not left with a bar that may be gone.
  ~SaveAsMenu() {
    UController::get().setMenuBar(nullptr);
    bar->dropReference();
  }
  UKeyCode key() const {
    UKeyCode k;
    item->getKeyCode(k);
    return k;
  }
  UMenuBar* bar = new UMenuBar;
  UMenuItem* item = nullptr;
  bool shown = false;
};

// A dependent that notes the message numbers in the order they arrive, so a test can check both
// their values and how often they came.
class ChangeLog : public CmObject {
public:
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

TEST_F(StorageTest, AfterReadingTheBinaryFormMenuItemsShowTheLastKeyOfTheirCommand) {
  // The command needs its keys before the menu is built: the item is expected to show Ctrl+Shift+S
  // from the start.
  defaults();
  SaveAsMenu menu;
  ASSERT_TRUE(menu.shown);
  EXPECT_EQ(menu.key().modifiers, kCtrl | kShift);
  ASSERT_TRUE(readBytes(manager(), withCount(1, {record("File", "Save As", 's', 0, 4)})));
  // Save As now holds Ctrl+Shift+S and then Ctrl+S: its item shows Ctrl+S.
  EXPECT_EQ(menu.key().modifiers, kCtrl);
  // The record holds a small 's', but the item reports the capital letter.
  EXPECT_EQ(menu.key().character, 'S');
}

TEST_F(StorageTest, LoadingTheTreeGivesTheMenuItemsTheirKeysAndTellsTheDependents) {
  defaults();
  SaveAsMenu menu;
  ASSERT_TRUE(menu.shown);
  ChangeLog changes;
  manager().addDependent(&changes);
  FAttributes* tree = categoryTree("File", {{"Save As", {"Ctrl+F1"}}});
  // EXPECT rather than ASSERT: an early return would skip removeDependent and leave the manager
  // with a pointer to a local object that no longer exists.
  EXPECT_TRUE(manager().loadAttributes(*tree));
  tree->dropReference();
  manager().removeDependent(&changes);
  EXPECT_EQ(menu.key().modifiers, kCtrl);
  EXPECT_EQ(menu.key().virtualKey, 40);
  // Exactly one message for the whole load, not one for each command or key.
  EXPECT_EQ(changes.messages, (std::vector<int32>{1}));
}

TEST_F(StorageTest, AnOverlongOrShortRecordFailsTheReadWithTheMessage) {
  std::vector<uint8> overlong = withCount(1, {});
  // Low byte first: 0x60 + 0xEA * 256 = 96 + 59,904 = 60,000. The category claims that length
  // while only 100 bytes follow.
  for (uint8 b : {0x60, 0xEA, 0x00, 0x00}) overlong.push_back(b); // 60,000
  overlong.resize(overlong.size() + 100, 'x');
  std::vector<uint8> cut = withCount(2, {record("Edit", "Copy", 0, 21, 4)});
  // Takes away the modifier byte of the only record, so the read ends inside a record and not just
  // between two.
  cut.resize(cut.size() - 1);
  const std::vector<uint8> truncatedCount = {1, 0};
  for (const auto& bytes : {overlong, cut, truncatedCount}) {
    defaults();
    // Cleared for each input, so that the check below proves exactly one message per failed read.
    messages.clear();
    EXPECT_FALSE(readBytes(manager(), bytes));
    EXPECT_EQ(messages, (std::vector<std::string>{"Could not read keycommands"}));
  }
}

TEST_F(StorageTest, AnUnreadableBinaryFileIsSetAsideNotDeleted) {
  // The count says 2 but one record follows. The first is therefore bound (virtual key 22 is Del)
  // before the read fails at the second.
  std::vector<uint8> bytes = withCount(2, {record("Edit", "Copy", 0, 22, 4)});
  const fs::path file = folder.at("program/Key Commands.bin");
  {
    // The block closes the stream, which puts the bytes on disk before the manager opens or
    // renames the file.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  defaults();
  EXPECT_FALSE(manager().loadKeyCommandsBin());
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(fs::exists(file));
  const fs::path aside = folder.at("program/Key Commands_damaged.bin");
  ASSERT_TRUE(fs::exists(aside));
  // The size is unchanged, so the file set aside still holds all its bytes.
  EXPECT_EQ(fs::file_size(aside), bytes.size());
  // The record read before the failure stays.
  EXPECT_EQ(keysOf("Edit", "Copy"),
            (std::vector<std::string>{"Ctrl+C", "Ctrl+Insert", "Ctrl+Del"}));
  // A second damaged file is kept beside the first.
  {
    std::ofstream out(file, std::ios::binary);
    // The length is given because the second byte is zero and would end a C string. Two bytes are
    // too few even for the count.
    out.write("\x05\x00", 2);
  }
  EXPECT_FALSE(manager().loadKeyCommandsBin());
  EXPECT_TRUE(fs::exists(aside));
  // The name of the second file is not fixed here; the files are counted by the "_damaged" part of
  // their names.
  int32 damaged = 0;
  for (const auto& e : fs::directory_iterator(folder.at("program")))
    if (e.path().filename().string().find("_damaged") != std::string::npos) ++damaged;
  EXPECT_EQ(damaged, 2);
}

TEST_F(StorageTest, TheSettingsFileRoundTripsAndComesBeforeTheBinaryFile) {
  defaults();
  GMacroCommand* macro = manager().findOrAddMacro("Save Twice", nullptr);
  macro->addStep(manager().findCommand("File", "Save"));
  // Copy gets a key that differs from its defaults, so the check after the reload can tell the
  // saved state from a freshly built one.
  manager().removeKeyCommands("Edit", "Copy");
  manager().addKeyCommand("Edit", "Copy", UKeyCode(0, 44, kShift));
  ASSERT_TRUE(manager().saveKeyCommands());
  ASSERT_TRUE(fs::exists(folder.at("data/Key Commands.xml")));
  // A binary file too, which must not be read.
  {
    // Ctrl+Q serves as a marker: had the binary file been read as well, it would show up among the
    // keys of Copy.
    const std::vector<uint8> bytes = withCount(1, {record("Edit", "Copy", 'q', 0, 4)});
    std::ofstream out(folder.at("program/Key Commands.bin"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // Start again as a new program run would: the macro is gone and Copy is back at its two default
  // keys, which the load has to replace by Shift+F5.
  manager().removeAllCommands();
  defaults();
  // Despite its name the call looks for the settings file first and turns to the binary file only
  // when that gives nothing usable.
  ASSERT_TRUE(manager().loadKeyCommandsBin());
  EXPECT_EQ(keysOf("Edit", "Copy"), (std::vector<std::string>{"Shift+F5"}));
  ASSERT_NE(CmObjectCast("GMacroCommand", manager().findCommand("Macro", "Save Twice")), nullptr);
  EXPECT_TRUE(fs::exists(folder.at("program/Key Commands.bin")));
  // Without keeping, nothing is read.
  manager().setKeepKeyCommands(false);
  EXPECT_FALSE(manager().loadKeyCommandsBin());
  // The switch sits in the singleton and TearDown does not set it back, so it is restored here for
  // the tests that follow.
  manager().setKeepKeyCommands(true);
}

TEST_F(StorageTest, ADamagedSettingsFileIsSetAsideAndTheBinaryFileRead) {
  {
    std::ofstream out(folder.at("data/Key Commands.xml"), std::ios::binary);
    // The text breaks off inside a tag, so it cannot be read as XML.
    out << "<KeyCommands><broken";
  }
  {
    const std::vector<uint8> bytes = withCount(1, {record("Edit", "Copy", 0, 44, 0)});
    std::ofstream out(folder.at("program/Key Commands.bin"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  defaults();
  // True although the settings file was damaged, because the binary file could be read in its
  // place.
  EXPECT_TRUE(manager().loadKeyCommandsBin());
  EXPECT_TRUE(fs::exists(folder.at("data/Key Commands_damaged.xml")));
  EXPECT_FALSE(fs::exists(folder.at("data/Key Commands.xml")));
  // F5 comes third, after both defaults, which shows that the binary form was used: it adds a key
  // where the tree would have replaced them.
  EXPECT_EQ(keysOf("Edit", "Copy"), (std::vector<std::string>{"Ctrl+C", "Ctrl+Insert", "F5"}));
}
} // namespace storagetest

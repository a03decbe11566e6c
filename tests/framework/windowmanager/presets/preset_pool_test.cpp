// The preset pool and its files in a temporary user data folder and program folder: the
// pool file, own-file lists and folder lists written and read back, the older binary pool,
// damaged files, failed writes and a save killed part way by another process.
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FPreset.h"
#include "FPresetFiles.h"
#include "FPresetPool.h"
#include "FXmlArchive.h"
#include "NetTestProcess.h"
#include "PresetTestSupport.h"
#include "TempFolder.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

using presettest::valueOf;
using presettest::valueSet;

namespace {
// Binary mode keeps line ends as they are, so texts can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Missing parent folders are created first. The unnamed stream closes at the end of its statement,
// so the file is complete when the function returns, and earlier content is replaced.
void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Joining the names lets one comparison check count, order and spelling. An empty list gives an
// empty string.
std::string names(FPresetList& list) {
  std::string out;
  for (int32 i = 0; i < list.countPresets(); ++i) {
    if (i) out += ",";
    out += list.getPresetName(i);
  }
  return out;
}

// The pool is one object for the whole process, so it is emptied before and after each test. The
// two location overrides keep the tests away from the real user data and program folders.
class PresetPoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(user());
    fs::create_directories(program());
    FNPath::setLocationOverride(FNPath::kUserDataFolder, user().string().c_str());
    FNPath::setLocationOverride(FNPath::kProgramFolder, program().string().c_str());
    pool().clear();
  }
  void TearDown() override {
    // This also runs when an assertion ended the test early, so a hook, an override or a list left
    // in the pool cannot reach the next test.
    pool().clear();
    FPresetFiles::setWriteHook(nullptr);
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
  }
  static FPresetPool& pool() { return FPresetPool::global(); }
  fs::path user() const { return temp.path() / "user"; }
  fs::path program() const { return temp.path() / "program"; }
  // SetUp creates the user folder but not this one below it. The first-start test relies on its
  // absence.
  fs::path presets() const { return user() / "Presets"; }
  FNPath presetFolder() const {
    FNPath folder(FPath::kFolder);
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_TRUE(FPresetPool::getPresetFolder(folder));
    return folder;
  }
  FNPath folderOf(const fs::path& path) const {
    return FNPath(path.string().c_str(), FPath::kFolder);
  }
  // A pool with a pool list "Colours" (two presets, one fixed) and an own-file list "Keys".
  void fill() {
    // The second argument chooses where a new list is stored: false for the shared pool file, true
    // for a file of its own.
    FPresetList* colours = pool().getRamList("Colours", false);
    colours->addPreset(valueSet(1), "Warm", true, -1);
    colours->addPreset(valueSet(2), "Factory", false, -1);
    colours->newSubList("Dark")->addPreset(valueSet(3), "Night", true, -1);
    pool().getRamList("Keys", true)->addPreset(valueSet(4), "Fast", true, -1);
  }

  // Each test gets a new fixture object and with it a folder of its own. Being a member, it
  // outlives TearDown, which still needs the paths.
  testsupport::TempFolder temp{"presets"};
};
} // namespace

TEST_F(PresetPoolTest, ThePoolAndItsOwnFileListsAreWrittenAndReadBack) {
  fill();
  FNPath folder = presetFolder();
  ASSERT_TRUE(pool().saveAll(folder));
  ASSERT_TRUE(fs::exists(presets() / "RAMPresets.xml"));
  ASSERT_TRUE(fs::exists(presets() / "Keys.pxml"));
  // The pool file holds the pool list only, the list file the own-file list.
  const std::string poolText = readText(presets() / "RAMPresets.xml");
  // rfind with position 0 can match at the start alone, which makes it a test for the prefix.
  EXPECT_EQ(poolText.rfind("<Presets", 0), 0u) << poolText;
  EXPECT_NE(poolText.find("\"Pool\""), std::string::npos);
  EXPECT_NE(poolText.find("Colours"), std::string::npos);
  // "Fast" is missing because its list has its own file, "Factory" because fixed presets are not
  // stored.
  EXPECT_EQ(poolText.find("Fast"), std::string::npos);
  EXPECT_EQ(poolText.find("Factory"), std::string::npos);
  const std::string listText = readText(presets() / "Keys.pxml");
  EXPECT_NE(listText.find("\"PresetList\""), std::string::npos);
  EXPECT_NE(listText.find("Fast"), std::string::npos);
  // No temporary file stays.
  EXPECT_FALSE(fs::exists(presets() / "RAMPresets.xml_new"));

  // Emptying the pool first makes sure that what is found afterwards came from the files.
  pool().clear();
  ASSERT_TRUE(pool().loadAll(folder));
  ASSERT_EQ(pool().countRamLists(), 2);
  FPresetList* colours = pool().getRamList("Colours", false);
  // Two presets went in and one comes back, since the fixed one was not written.
  EXPECT_EQ(names(*colours), "Warm");
  EXPECT_EQ(valueOf(colours->getPresetObject(0)), 1);
  EXPECT_EQ(colours->getPresetAt(0)->getFlags(), FPreset::kModifiable);
  ASSERT_NE(colours->findSubList("Dark"), nullptr);
  EXPECT_EQ(names(*colours->findSubList("Dark")), "Night");
  // False would make a new list a pool list, but "Keys" already exists from its file. It is
  // returned with the kind it was loaded as.
  FPresetList* keys = pool().getRamList("Keys", false);
  EXPECT_EQ(keys->getListKind(), kOwnFilePresetList);
  EXPECT_EQ(names(*keys), "Fast");
}

TEST_F(PresetPoolTest, APoolListAndAListFileOfOneNameMerge) {
  pool().getRamList("Same", false)->addPreset(valueSet(1), "fromPool", true, -1);
  FNPath folder = presetFolder();
  ASSERT_TRUE(pool().saveAll(folder));
  pool().clear();
  // The pool keeps one list per name, so the two versions have to be saved one after the other,
  // into different folders, to get both files.
  pool().getRamList("Same", true)->addPreset(valueSet(2), "fromFile", true, -1);
  FNPath other = folderOf(temp.path() / "other");
  ASSERT_TRUE(pool().saveAll(other));
  // Now the pool file and a list file in the same folder both hold a list "Same", which is the
  // situation under test.
  fs::copy_file(temp.path() / "other" / "Same.pxml", presets() / "Same.pxml");
  pool().clear();
  ASSERT_TRUE(pool().loadAll(folder));
  ASSERT_EQ(pool().countRamLists(), 1);
  // The pool file's presets come first and the list file's are added behind them, all in one list.
  EXPECT_EQ(names(*pool().getRamListAt(0)), "fromPool,fromFile");
}

TEST_F(PresetPoolTest, TheFirstStartCopiesTheProgramsPresets) {
  fill();
  FNPath shipped = folderOf(program() / "Presets");
  // Saving into the program folder produces real files for the first start to copy.
  ASSERT_TRUE(pool().saveAll(shipped));
  // A file in a sub-folder shows that the copy goes down into folders. Its content does not matter
  // to the test.
  writeBytes(program() / "Presets" / "Themes" / "Blue.xml", "<x/>");
  pool().clear();
  // The copy depends on the user's preset folder not being there, so this condition is checked
  // before the start.
  ASSERT_FALSE(fs::exists(presets()));
  pool().loadAtStartUp();
  EXPECT_TRUE(fs::exists(presets() / "RAMPresets.xml"));
  EXPECT_TRUE(fs::exists(presets() / "Keys.pxml"));
  EXPECT_TRUE(fs::exists(presets() / "Themes" / "Blue.xml"));
  EXPECT_EQ(pool().countRamLists(), 2);
  // Later starts leave the user's folder alone.
  fs::remove(presets() / "Keys.pxml");
  pool().clear();
  pool().loadAtStartUp();
  // The folder now exists, so the removed file is not copied again although the program folder
  // still has it. Just "Colours" remains to be loaded.
  EXPECT_FALSE(fs::exists(presets() / "Keys.pxml"));
  EXPECT_EQ(pool().countRamLists(), 1);
}

// The older binary pool: a container (ownership, count) of list records, read from the
// file's start; it is deleted only after the pool it gave was saved in the new form.
TEST_F(PresetPoolTest, TheOlderBinaryPoolIsReadAndGoesOnlyAfterTheSave) {
  FMemoryStream stream;
  {
    // The archive and the direct writes share one stream, so the order of the calls is the order
    // in the file: ownership, count 2, then exactly two list records.
    FNewArchive archive(&stream, true);
    ASSERT_TRUE(stream.writeInt16(1));
    ASSERT_TRUE(stream.writeInt32(2));
    FPresetList a("Colours"), b("Keys");
    a.addPreset(valueSet(5), "Old", true, -1);
    b.addPreset(valueSet(6), "Older", true, -1);
    ASSERT_TRUE(archive.writeObject(&a, true));
    ASSERT_TRUE(archive.writeObject(&b, true));
  }
  const fs::path legacy = program() / "Presets2.bin";
  // The size is passed along because the binary data contains zero bytes, at which a plain C
  // string would end.
  writeBytes(legacy, std::string(stream.getData(), static_cast<size_t>(stream.getSize())));
  pool().loadAtStartUp();
  EXPECT_TRUE(pool().loadedFromLegacyFile());
  ASSERT_EQ(pool().countRamLists(), 2);
  EXPECT_EQ(names(*pool().getRamList("Colours", false)), "Old");
  EXPECT_EQ(valueOf(pool().getRamList("Keys", false)->getPresetObject(0)), 6);
  // Loading alone must leave the older file in place, since nothing has been saved in the new form
  // yet.
  EXPECT_TRUE(fs::exists(legacy));

  // A save that fails keeps it.
  FPresetFiles::setWriteHook([](const char*, const void*, size_t) { return false; });
  // The hook makes each write fail, so the save reports false. The older file is then still the
  // one stored copy of these presets.
  EXPECT_FALSE(pool().saveAtShutDown());
  EXPECT_TRUE(fs::exists(legacy));
  FPresetFiles::setWriteHook(nullptr);
  ASSERT_TRUE(pool().saveAtShutDown());
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(presets() / "RAMPresets.xml"));
  pool().clear();
  pool().loadAtStartUp();
  // With the older file gone, the same presets must now come from the newly written pool file.
  EXPECT_FALSE(pool().loadedFromLegacyFile());
  EXPECT_EQ(names(*pool().getRamList("Colours", false)), "Old");
}

TEST_F(PresetPoolTest, TheOlderBinaryPoolTakesItsOlderClassNames) {
  // Here the header is put together by hand, ownership 1 and count 1, followed by a ready record
  // that carries the older class names.
  presettest::Bytes file;
  file.i16(1);
  file.i32(1);
  const std::vector<uint8> record = presettest::keysRecord("PPresetList", "PPreset");
  file.raw(record.data(), record.size());
  writeBytes(program() / "Presets2.bin",
             std::string(reinterpret_cast<const char*>(file.data.data()), file.data.size()));
  pool().loadAtStartUp();
  EXPECT_TRUE(pool().loadedFromLegacyFile());
  ASSERT_EQ(pool().countRamLists(), 1);
  EXPECT_EQ(names(*pool().getRamList("Keys", false)), "Fast");
}

TEST_F(PresetPoolTest, ADamagedOlderBinaryPoolAddsNothingAndStays) {
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    ASSERT_TRUE(stream.writeInt16(1));
    // A count of 2 is written, but just one record follows.
    ASSERT_TRUE(stream.writeInt32(2));
    FPresetList a("Colours");
    a.addPreset(valueSet(5), "Old", true, -1);
    ASSERT_TRUE(archive.writeObject(&a, true));
  }
  // The count promises a second list that is not there.
  const fs::path legacy = program() / "Presets2.bin";
  writeBytes(legacy, std::string(stream.getData(), static_cast<size_t>(stream.getSize())));
  pool().loadAtStartUp();
  EXPECT_FALSE(pool().loadedFromLegacyFile());
  // The first list reads well and is still discarded: a pool that cannot be read to its end
  // contributes nothing.
  EXPECT_EQ(pool().countRamLists(), 0);
  // The save succeeds with an empty pool. As the older file was not the source of the pool,
  // success here must not delete it.
  EXPECT_TRUE(pool().saveAtShutDown());
  EXPECT_TRUE(fs::exists(legacy));
}

TEST_F(PresetPoolTest, ADamagedPoolFileIsSetAsideAndTheProgramsPoolServes) {
  fill();
  FNPath shipped = folderOf(program() / "Presets");
  ASSERT_TRUE(pool().saveAll(shipped));
  pool().clear();
  // The text breaks off inside a tag, so it cannot be read as XML.
  const std::string damaged = "<Presets><rootObjects><root name=\"Pool\"><broken";
  writeBytes(presets() / "RAMPresets.xml", damaged);
  FNPath folder = presetFolder();
  // The failed load returns false, leaves no lists behind and moves the bad file to a new name
  // with its bytes unchanged.
  EXPECT_FALSE(pool().loadAll(folder));
  EXPECT_EQ(pool().countRamLists(), 0);
  EXPECT_EQ(readText(presets() / "RAMPresets_damaged.xml"), damaged);
  // A second damaged file is put in the same place, so setting it aside meets a name that is
  // already taken.
  writeBytes(presets() / "RAMPresets.xml", damaged);
  pool().loadAtStartUp();
  // The two lists, "Colours" and "Keys", come from the copy saved into the program folder above.
  EXPECT_EQ(pool().countRamLists(), 2);
  // The older damaged copy is kept too.
  int asides = 0;
  for (const auto& entry : fs::directory_iterator(presets()))
    if (entry.path().filename().string().find("_damaged") != std::string::npos) ++asides;
  EXPECT_EQ(asides, 2);
}

TEST_F(PresetPoolTest, AFailedWriteKeepsTheOldFilesAndLists) {
  fill();
  FNPath folder = presetFolder();
  ASSERT_TRUE(pool().saveAll(folder));
  const std::string oldPool = readText(presets() / "RAMPresets.xml");
  const std::string oldList = readText(presets() / "Keys.pxml");
  // The pool in memory now differs from the files, so an unwanted overwrite would show in the
  // comparisons below.
  pool().getRamList("Keys", true)->addPreset(valueSet(8), "Slow", true, -1);
  // The temporary file breaks off half way.
  FPresetFiles::setWriteHook([](const char* path, const void* data, size_t size) {
    // Half of the data really reaches the disk before the failure is reported. That leaves a
    // partial temporary file for the save to clean up.
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), size / 2);
    return false;
  });
  EXPECT_FALSE(pool().saveAll(folder));
  EXPECT_EQ(readText(presets() / "RAMPresets.xml"), oldPool);
  EXPECT_EQ(readText(presets() / "Keys.pxml"), oldList);
  EXPECT_FALSE(fs::exists(presets() / "Keys.pxml_new"));
  // The failed save leaves the lists in memory untouched, including the unsaved "Slow", so a later
  // save can still write them.
  EXPECT_EQ(names(*pool().getRamList("Keys", true)), "Fast,Slow");
  // An own-file list emptied by the user leaves no file behind.
  FPresetFiles::setWriteHook(nullptr);
  FPresetList* keys = pool().getRamList("Keys", true);
  while (keys->countPresets()) ASSERT_TRUE(keys->removePreset(0));
  ASSERT_TRUE(pool().saveAll(folder));
  // Deleting the file matters because a leftover would bring the removed presets back at the next
  // load.
  EXPECT_FALSE(fs::exists(presets() / "Keys.pxml"));
}

TEST_F(PresetPoolTest, NothingIsWrittenForAnEmptyPool) {
  // The content is no valid pool on purpose: the save must neither read nor replace it, and still
  // reports success.
  writeBytes(presets() / "RAMPresets.xml", "kept");
  FNPath folder = presetFolder();
  EXPECT_TRUE(pool().saveAll(folder));
  EXPECT_EQ(readText(presets() / "RAMPresets.xml"), "kept");
}

TEST_F(PresetPoolTest, FolderListsKeepOneFilePerPreset) {
  // The folder does not exist yet, and the list is still returned, empty and ready for its first
  // preset.
  FPresetList* list = pool().findList("Two Words", kFolderPresetList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getListKind(), kFolderPresetList);
  // The same object while it lives.
  FPresetList* again = pool().findList("Two Words", kFolderPresetList);
  EXPECT_EQ(again, list);
  auto* stored = valueSet(3);
  // Index 5 lies beyond the empty list, and the preset still lands at 0.
  EXPECT_EQ(list->addPreset(stored, "Bright", true, 5), 0);
  // The request to append gives 0 as well, with "Alpha" placed before "Bright". In a folder list
  // the index asked for does not decide the place, so callers must use the returned one.
  EXPECT_EQ(list->addPreset(stored, "Alpha", true, -1), 0);
  // The list wrote the object to a file and kept no reference, so the caller stays the owner and
  // may store the same object twice.
  EXPECT_EQ(stored->getRefCount(), 1);
  const fs::path file = presets() / "Two Words" / "Bright.xml";
  ASSERT_TRUE(fs::exists(file));
  const std::string text = readText(file);
  // The element name is the list name followed by "Preset", with the space written as an
  // underscore.
  EXPECT_EQ(text.rfind("<Two_WordsPreset", 0), 0u) << text;
  EXPECT_NE(text.find("Can Modify"), std::string::npos);
  // A file of the name is never overwritten.
  EXPECT_EQ(list->addPreset(stored, "Bright", true, -1), -1);
  EXPECT_EQ(readText(file), text);
  // Names that are no file names are refused.
  for (const char* bad : {"", "../up", "a/b", "a\\b", "c:", "tab\there"}) {
    SCOPED_TRACE(bad);
    // Adding and renaming apply the same rule. The empty name, both kinds of path separator, the
    // colon and the control character are all refused.
    EXPECT_EQ(list->addPreset(stored, bad, true, -1), -1);
    EXPECT_FALSE(list->renamePreset(0, bad));
  }
  // The list's own name is checked too, so a name that climbs out of the preset folder gives no
  // list and creates no folder.
  EXPECT_EQ(pool().findList("../Escape", kFolderPresetList), nullptr);
  EXPECT_FALSE(fs::exists(user() / "Escape"));
  stored->dropReference();

  // Each preset reads its object from its file.
  CmObject* object = list->getPresetObject(1);
  EXPECT_EQ(valueOf(object), 3);
  // A folder list hands out an object the caller has to drop, unlike the lists in memory. It can
  // be null, hence the check.
  if (object) object->dropReference();
  // Renaming renames the file, never over another one.
  EXPECT_FALSE(list->renamePreset(0, "Bright"));
  EXPECT_TRUE(list->renamePreset(0, "Amber"));
  EXPECT_TRUE(fs::exists(presets() / "Two Words" / "Amber.xml"));
  EXPECT_TRUE(list->isPresetRenamed(0));
  EXPECT_TRUE(list->removePreset(0));
  EXPECT_FALSE(fs::exists(presets() / "Two Words" / "Amber.xml"));
  EXPECT_EQ(names(*list), "Bright");
  // A file that does not read gives no object.
  writeBytes(presets() / "Two Words" / "Broken.xml", "<Two_WordsPreset><");
  // findList was called twice for this object, so it takes two releases before the pool forgets
  // it.
  list->releaseList();
  list->releaseList();
  EXPECT_EQ(pool().countFileLists(), 0);
  FPresetList* fresh = pool().findList("Two Words", kFolderPresetList);
  ASSERT_NE(fresh, nullptr);
  // The new list object reads the folder again. It therefore finds "Broken", which was written
  // behind the list's back, and lists it by its file name without judging the content.
  EXPECT_EQ(names(*fresh), "Bright,Broken");
  EXPECT_EQ(fresh->getPresetObject(1), nullptr);
  fresh->releaseList();
}

TEST_F(PresetPoolTest, SubFoldersAreSubLists) {
  writeBytes(presets() / "Themes" / "Dark" / "Night.xml", "<ThemesPreset/>");
  writeBytes(presets() / "Themes" / "Day.xml", "<ThemesPreset/>");
  // A file with another extension shows that just the .xml files count as presets.
  writeBytes(presets() / "Themes" / "notes.txt", "skipped");
  FPresetList* list = pool().findList("Themes", kFolderPresetList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(names(*list), "Day");
  ASSERT_EQ(list->countSubLists(), 1);
  EXPECT_EQ(names(*list->findSubList("Dark")), "Night");
  // Names of sub-lists are held to the same rule as preset names, so no folder can be made outside
  // the list's own.
  EXPECT_EQ(list->newSubList("../out"), nullptr);
  list->releaseList();
}

// A character not allowed at its place becomes _xHHHH_ with its hexadecimal code: the leading "1"
// turns into _x0031_ and a space into _x0020_. An underscore that would start such a sequence is
// itself encoded, so plain text cannot be mistaken for one. A hyphen is encoded as the first
// character, while letters beyond ASCII stay.
TEST(PresetFiles, ElementNamesAreEncodedWhereNotValid) {
  struct Case {
    const char* word;
    const char* name;
  } const cases[] = {
      {"KeyCommandsPreset", "KeyCommandsPreset"},
      {"Two_WordsPreset", "Two_WordsPreset"},
      {"1stPreset", "_x0031_stPreset"},
      {"a b<c>", "a_x0020_b_x003C_c_x003E_"},
      {"_x0041_", "_x005F_x0041_"},
      {"-.", "_x002D_."},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FPresetFiles::encodeElementName(c.word).text(), c.name);
}

// A save killed part way, by another process: the child starts the save and stops in the
// middle of the temporary file; the parent kills it there.
TEST_F(PresetPoolTest, ASaveKilledPartWayLeavesTheOldFileWhole) {
  fill();
  FNPath folder = presetFolder();
  ASSERT_TRUE(pool().saveAll(folder));
  const std::string oldPool = readText(presets() / "RAMPresets.xml");
  const fs::path marker = temp.path() / "writing";
  // The variable is set in this process before the start so that the child inherits it. It tells
  // the child which folder to use and that it is meant to run.
  nettest::setEnv("QXM_PRESET_KILL_FOLDER", temp.path().string());
  nettest::ChildProcess child;
  ASSERT_TRUE(child.start("--gtest_filter=PresetKilledSave.Child"));
  // The limit keeps the test from waiting without end if the child does not get as far as its
  // marker.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // This comes before the assertion, which may end the test, so that the child test is skipped
  // again when it runs in this process.
  nettest::setEnv("QXM_PRESET_KILL_FOLDER", "");
  ASSERT_TRUE(fs::exists(marker));
  child.kill();
  // The killed process had no chance to clean up, so its partial file remains. The old pool file
  // beside it is still whole.
  EXPECT_TRUE(fs::exists(presets() / "RAMPresets.xml_new"));
  EXPECT_EQ(readText(presets() / "RAMPresets.xml"), oldPool);
  pool().clear();
  ASSERT_TRUE(pool().loadAll(folder));
  EXPECT_EQ(names(*pool().getRamList("Colours", false)), "Warm");
  // The next save replaces what the killed one left.
  ASSERT_TRUE(pool().saveAll(folder));
  EXPECT_FALSE(fs::exists(presets() / "RAMPresets.xml_new"));
}

// The child of the test above (skipped in a normal run).
TEST(PresetKilledSave, Child) {
  const char* root = std::getenv("QXM_PRESET_KILL_FOLDER");
  // An empty value counts as not set, because the parent resets the variable to an empty string.
  if (!root || !*root) GTEST_SKIP() << "run by ASaveKilledPartWayLeavesTheOldFileWhole";
  // The hook below has no captures, so the path must be static for it to be reached from there.
  static fs::path base;
  base = root;
  FNPath::setLocationOverride(FNPath::kUserDataFolder, (base / "user").string().c_str());
  FPresetPool::global().clear();
  // The content differs from the parent's "Warm", so the parent would notice if the old pool file
  // had been replaced.
  FPresetPool::global().getRamList("Colours", false)->addPreset(valueSet(9), "New", true, -1);
  FPresetFiles::setWriteHook([](const char* path, const void* data, size_t size) {
    {
      // The inner block flushes and closes the file before the marker is written. Once the parent
      // sees the marker, half of the data is certain to be in the temporary file.
      std::ofstream out(path, std::ios::binary);
      out.write(static_cast<const char*>(data), size / 2);
      out.flush();
    }
    std::ofstream(base / "writing") << "1";
    // The process waits here to be killed. The return below is not reached, but it gives the hook
    // its bool result.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    return false;
  });
  FNPath folder(FPath::kFolder);
  ASSERT_TRUE(FPresetPool::getPresetFolder(folder));
  static_cast<void>(FPresetPool::global().saveAll(folder));
}

// The defaults store: groups and their values, "Defaults.xml" round trips, and saves that
// never lose the settings (temporary file renamed over, the "_old" copy as fallback).
#include "TempFolder.h"
#include "FDefaultPool.h"
#include "FHostClassEntry.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FNewArchive.h"
#include "FRegistry.h"
#include "UController.h"
#include "URect.h"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <memory>
#include <sys/stat.h>

namespace {
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class DefaultsTest : public ::testing::Test {
protected:
  void SetUp() override {
    temp = std::make_unique<testsupport::TempFolder>("defaults");
    folder = temp->text();
    pool().reset();
    pool().setFolder(folder.c_str());
    // The hooks save the key commands into the user's data folder: this one.
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder.c_str());
  }
  void TearDown() override {
    pool().reset();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    temp.reset();
  }
  static FDefaultPool& pool() { return FDefaultPool::get(); }
  // Saves, then reads the file into a fresh pool.
  void saveAndReload() {
    ASSERT_TRUE(pool().save(true));
    pool().reset();
    pool().setFolder(folder.c_str());
    ASSERT_TRUE(pool().load());
    pool().finishLoad();
  }
  std::string file(const char* suffix = "") const { return folder + "/Defaults" + suffix + ".xml"; }
  std::unique_ptr<testsupport::TempFolder> temp;
  std::string folder;
};

TEST_F(DefaultsTest, ValuesOfEveryKindSurviveTheFile) {
  pool().finishLoad();
  FDefaults* g = pool().findDefaults("GApplication", 0, true);
  ASSERT_NE(g, nullptr);
  g->setInt("Count", -42);
  g->setFloat("Ratio", 0.625);
  g->setString("Skin", "Dark \xC3\xA9t\xC3\xA9 <&>");
  g->setObject("Size", new UPoint(640, 480));
  pool().setObject("Main Window", "Location", new UPoint(12, 34), 3);
  saveAndReload();
  g = pool().findDefaults("GApplication", 0, false);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getInt("Count"), -42);
  EXPECT_DOUBLE_EQ(g->getFloat("Ratio"), 0.625);
  ASSERT_NE(g->getString("Skin"), nullptr);
  EXPECT_STREQ(g->getString("Skin"), "Dark \xC3\xA9t\xC3\xA9 <&>");
  auto* size = static_cast<UPoint*>(g->getObject("Size", "UPoint"));
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->h, 640);
  EXPECT_EQ(size->v, 480);
  auto* at = static_cast<UPoint*>(pool().getObject("Main Window", "Location", "UPoint", 3));
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->v, 34);
  EXPECT_NE(readText(file()).find("Defaults"), std::string::npos);
}

TEST_F(DefaultsTest, GroupsFollowTheirVersionAndName) {
  pool().finishLoad();
  pool().findDefaults("A", 0, true)->setInt("old", 1);
  // Asking under a new version drops the values of the old one.
  FDefaults* v1 = pool().findDefaults("A", 1, true);
  EXPECT_TRUE(v1->isEmpty());
  EXPECT_EQ(pool().findDefaults("A", 0, false), nullptr);
  struct Case {
    const char* name;
    const char* group;
  };
  for (const Case& c : {Case{"null name", nullptr}, Case{"empty name", ""}}) {
    EXPECT_EQ(pool().findDefaults(c.group, 0, true), nullptr) << c.name;
    EXPECT_FALSE(pool().setInt(c.group, "x", 1)) << c.name;
  }
  pool().close();
  EXPECT_FALSE(pool().setInt("B", "x", 1));
  int32 out = 0;
  EXPECT_FALSE(pool().getInt("B", "x", out));
}

TEST_F(DefaultsTest, FirstRunValuesNeverOverwriteLoadedOnes) {
  pool().finishLoad();
  pool().setInt("Prefs", "Level", 7);
  saveAndReload();
  FDefaults* g = pool().findDefaults("Prefs", 0, true);
  EXPECT_FALSE(g->setIntIfAbsent("Level", 1));
  EXPECT_EQ(g->getInt("Level"), 7);
  EXPECT_TRUE(g->setIntIfAbsent("Other", 1));
  // The 64-bit form keeps the loaded value in the same way.
  g->setInt64("Big", int64(1) << 40);
  EXPECT_FALSE(g->setInt64IfAbsent("Big", 3));
  EXPECT_EQ(g->getInt64("Big"), int64(1) << 40);
  EXPECT_TRUE(g->setInt64IfAbsent("Bigger", int64(5) << 36));
  int64 big = 0;
  EXPECT_TRUE(pool().getInt64("Prefs", "Bigger", big));
  EXPECT_EQ(big, int64(5) << 36);
  EXPECT_TRUE(pool().setInt64("Prefs", "Bigger", -(int64(1) << 50)));
  EXPECT_EQ(g->getInt64("Bigger"), -(int64(1) << 50));
}

// Objects that save their whole state: stored by class name under "AutoSavers" and handed
// their state back at finishLoad, never before; one without a stored state is not asked.
TEST_F(DefaultsTest, AutoSaversGetBackTheStateTheySaved) {
  pool().finishLoad();
  pool().setInt("Prefs", "Level", 7);
  EXPECT_TRUE(pool().save(false));
  EXPECT_EQ(readText(file()).find("AutoSavers"), std::string::npos);

  auto* saver = new FAttributes;
  saver->setInt("Zoom", 150);
  saver->setString("Layout", "wide");
  pool().addAutoSaver(saver);
  EXPECT_EQ(saver->getRefCount(), 2);
  ASSERT_TRUE(pool().save(false));
  const std::string xml = readText(file());
  EXPECT_NE(xml.find("AutoSavers"), std::string::npos) << xml;
  EXPECT_NE(xml.find("FAttributes"), std::string::npos) << xml;
  pool().close();
  EXPECT_EQ(pool().countAutoSavers(), 0);
  EXPECT_EQ(saver->getRefCount(), 1);
  saver->dropReference();

  pool().reset();
  pool().setFolder(folder.c_str());
  ASSERT_TRUE(pool().load());
  auto* restored = new FAttributes;
  pool().addAutoSaver(restored);
  // A saver of a class the file holds no state for keeps what it has.
  auto* other = new FDefaults("untouched", 0);
  other->setInt("Kept", 1);
  pool().addAutoSaver(other);
  EXPECT_EQ(restored->countEntries(), 0);
  pool().finishLoad();
  int32 zoom = 0;
  EXPECT_TRUE(restored->getInt("Zoom", zoom));
  EXPECT_EQ(zoom, 150);
  EXPECT_STREQ(restored->getCString("Layout"), "wide");
  EXPECT_EQ(other->getInt("Kept"), 1);
  EXPECT_EQ(other->getName(), FString("untouched"));
  restored->dropReference();
  other->dropReference();
  // The groups came back beside them.
  int32 level = 0;
  EXPECT_TRUE(pool().getInt("Prefs", "Level", level));
  EXPECT_EQ(level, 7);
}

// Without settings of the user's own, those shipped beside the program apply.
TEST_F(DefaultsTest, SettingsBesideTheProgramApplyWhenTheUserHasNone) {
  testsupport::TempFolder program("defaults-program");
  const std::string programFolder = program.text();
  {
    pool().setFolder(programFolder.c_str());
    pool().finishLoad();
    pool().setInt("Shipped", "Level", 3);
    ASSERT_TRUE(pool().save(false));
  }
  pool().reset();
  FNPath::setLocationOverride(FNPath::kProgramFolder, programFolder.c_str());
  int32 level = 0;
  // The user's data folder (this test's folder) holds no file.
  EXPECT_TRUE(pool().load());
  EXPECT_TRUE(pool().getInt("Shipped", "Level", level));
  EXPECT_EQ(level, 3);
  // The user's own file wins.
  pool().finishLoad();
  pool().setInt("Shipped", "Level", 9);
  ASSERT_TRUE(pool().save(false));
  EXPECT_FALSE(readText(file()).empty());
  pool().reset();
  EXPECT_TRUE(pool().load());
  EXPECT_TRUE(pool().getInt("Shipped", "Level", level));
  EXPECT_EQ(level, 9);
  FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
}

TEST_F(DefaultsTest, NothingIsWrittenBeforeTheStoreWasLoaded) {
  pool().setInt("Prefs", "Level", 7);
  EXPECT_FALSE(pool().save(true));
  EXPECT_TRUE(readText(file()).empty());
}

TEST_F(DefaultsTest, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
  pool().finishLoad();
  pool().setInt("Prefs", "Level", 7);
  ASSERT_TRUE(pool().save(false));
  const std::string before = readText(file());
  // The temporary name is taken by a folder: the new file cannot be written.
#ifdef _WIN32
  mkdir(file("_new").c_str());
#else
  mkdir(file("_new").c_str(), 0700);
#endif
  pool().setInt("Prefs", "Level", 8);
  EXPECT_FALSE(pool().save(false));
  rmdir(file("_new").c_str());
  EXPECT_EQ(readText(file()), before);
}

TEST_F(DefaultsTest, ASaveKilledHalfWayLeavesTheOldFileReadable) {
  pool().finishLoad();
  pool().setInt("Prefs", "Level", 7);
  ASSERT_TRUE(pool().save(false));
  // What a process killed while writing leaves behind: a partial temporary file.
  const std::string whole = readText(file());
  writeText(file("_new"), whole.substr(0, whole.size() / 2));
  pool().reset();
  pool().setFolder(folder.c_str());
  ASSERT_TRUE(pool().load());
  EXPECT_FALSE(pool().loadedFromOldCopy());
  int32 level = 0;
  EXPECT_TRUE(pool().getInt("Prefs", "Level", level));
  EXPECT_EQ(level, 7);
}

TEST_F(DefaultsTest, AnUnreadableFileFallsBackToTheOldCopyAndKeepsIt) {
  pool().finishLoad();
  pool().setInt("Prefs", "Level", 7);
  ASSERT_TRUE(pool().save(false));
  pool().setInt("Prefs", "Level", 8);
  ASSERT_TRUE(pool().save(false)); // "_old" now holds 7, the main file 8
  writeText(file(), "<Defaults><broken");
  pool().reset();
  pool().setFolder(folder.c_str());
  ASSERT_TRUE(pool().load());
  EXPECT_TRUE(pool().loadedFromOldCopy());
  pool().finishLoad();
  int32 level = 0;
  ASSERT_TRUE(pool().getInt("Prefs", "Level", level));
  EXPECT_EQ(level, 7);
  const std::string oldCopy = readText(file("_old"));
  pool().setInt("Prefs", "Other", 1);
  ASSERT_TRUE(pool().save(false));
  // The broken file did not replace the copy the settings came from.
  EXPECT_EQ(readText(file("_old")), oldCopy);
  EXPECT_NE(readText(file()).find("Other"), std::string::npos);
}

TEST_F(DefaultsTest, AMissingFileLeavesTheStoreEmptyAndRunsTheLoadHooks) {
  static int hookRuns = 0;
  hookRuns = 0;
  FDefaultPool::addLoadHook([] { ++hookRuns; });
  EXPECT_FALSE(pool().load());
  EXPECT_TRUE(pool().finishLoad());
  EXPECT_GE(hookRuns, 1);
  EXPECT_EQ(pool().findDefaults("Anything", 0, false), nullptr);
}
} // namespace

namespace {
// An interface of an object outside the framework: it counts the references it is given.
class ForeignObject : public FUnknown {
public:
  tresult queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  int32 refs = 1;
};

// The store's interface for hosted components: found by both ids through the host classes,
// groups of version 0, framework objects stored as values, foreign interfaces kept unsaved.
TEST_F(DefaultsTest, ComponentsReachTheStoreByBothIds) {
  FHostClassInit::runPending();
  const FUID* ids[] = {&IID_IDefaultPool, &IID_IDefaultPool2};
  for (const FUID* id : ids) {
    FUnknown* unknown = FHostClasses::createObject(*id);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown, static_cast<FUnknown*>(pool().getInterface()));
    void* asked = nullptr;
    ASSERT_EQ(pool().queryInterface(id->data(), &asked), kResultOk);
    EXPECT_EQ(asked, static_cast<void*>(pool().getInterface()));
    // Counting never deletes the store.
    EXPECT_EQ(unknown->addRef(), 1);
    EXPECT_EQ(unknown->release(), 1);
  }
}

TEST_F(DefaultsTest, TheInterfaceReadsAndWritesGroupsOfVersionZero) {
  pool().finishLoad();
  IDefaultPool2* store = pool().getInterface();
  struct Case {
    const char* name;
    const char* group;
    bool stored;
  };
  const Case cases[] = {{"a named group", "Plugin", true},
                        {"an empty group name", "", false},
                        {"a null group name", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(store->setInt(c.group, "Count", 7), c.stored);
    int32 i = 0;
    EXPECT_EQ(store->getInt(c.group, "Count", &i), c.stored);
    EXPECT_EQ(i, c.stored ? 7 : 0);
    EXPECT_EQ(store->setFloat(c.group, "Gain", -1.5), c.stored);
    double f = 0;
    EXPECT_EQ(store->getFloat(c.group, "Gain", &f), c.stored);
    EXPECT_EQ(f, c.stored ? -1.5 : 0.0);
    EXPECT_EQ(store->setString(c.group, "Name", "Left"), c.stored);
    const char* text = store->getString(c.group, "Name");
    EXPECT_EQ(text != nullptr, c.stored);
    if (text) {
      EXPECT_STREQ(text, "Left");
    }
  }
  int32 missing = 5;
  EXPECT_FALSE(store->getInt("Plugin", "Absent", &missing));
  EXPECT_EQ(missing, 5);
  EXPECT_EQ(pool().findDefaults("Plugin", 0, false)->getInt("Count"), 7);
  // A group under another version is replaced by the interface's version 0.
  pool().findDefaults("Versioned", 2, true)->setInt("Old", 1);
  EXPECT_TRUE(store->setInt("Versioned", "New", 2));
  EXPECT_EQ(pool().findDefaults("Versioned", 2, false), nullptr);
  pool().close();
  EXPECT_FALSE(store->setInt("Plugin", "Count", 8));
  EXPECT_EQ(store->getString("Plugin", "Name"), nullptr);
}

TEST_F(DefaultsTest, FrameworkObjectsAreSavedForeignInterfacesAreNot) {
  pool().finishLoad();
  IDefaultPool2* store = pool().getInterface();
  UPoint* point = new UPoint(3, 4);
  EXPECT_TRUE(store->setObject("Plugin", "Point", point));
  EXPECT_EQ(point->getRefCount(), 2);
  point->dropReference();
  EXPECT_EQ(store->getObject("Plugin", "Point"), static_cast<FUnknown*>(point));
  ForeignObject foreign;
  EXPECT_FALSE(store->setObject("Plugin", "Foreign", &foreign));
  EXPECT_EQ(foreign.refs, 1);
  EXPECT_EQ(store->getObject("Plugin", "Foreign"), &foreign);
  EXPECT_FALSE(store->setObject("Only", "Foreign", &foreign));
  EXPECT_EQ(store->getObject("Plugin", "Name"), nullptr);
  store->setString("Plugin", "Name", "x");
  EXPECT_EQ(store->getObject("Plugin", "Name"), nullptr);
  saveAndReload();
  EXPECT_EQ(foreign.refs, 1);
  auto* back = static_cast<UPoint*>(pool().getObject("Plugin", "Point", "UPoint", 0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->h, 3);
  EXPECT_EQ(back->v, 4);
  EXPECT_EQ(pool().getInterface()->getObject("Plugin", "Foreign"), nullptr);
  // A group of interface values only is written without values and reads back empty.
  FDefaults* only = pool().findDefaults("Only", 0, false);
  ASSERT_NE(only, nullptr);
  EXPECT_TRUE(only->isEmpty());
  EXPECT_EQ(readText(file()).find("Foreign"), std::string::npos);
  // Removing through the interface with null.
  EXPECT_FALSE(pool().getInterface()->setObject("Plugin", "Point", nullptr));
  EXPECT_EQ(pool().getInterface()->getObject("Plugin", "Point"), nullptr);
}
} // namespace

namespace {
TEST_F(DefaultsTest, APathIsKeptUnderItsKeyInTheDefaultPaths) {
  FNPath stored((folder + "/docs/song.qxp").c_str(), FPath::kFile);
  // An empty key stores nothing, not even the group.
  stored.storeAsDefaultPath("");
  stored.storeAsDefaultPath(nullptr);
  EXPECT_EQ(pool().findDefaults("Default Paths", 0, false), nullptr);
  FNPath read(FPath::kFolder);
  EXPECT_FALSE(read.setFromDefaultPath("Song"));

  stored.storeAsDefaultPath("Song");
  FDefaults* group = pool().findDefaults("Default Paths", 0, false);
  ASSERT_NE(group, nullptr);
  FString full;
  ASSERT_TRUE(stored.getFullPath(full));
  EXPECT_STREQ(group->getString("Song"), full.text());

  // The read path takes the stored name and folder, and keeps its own kind.
  ASSERT_TRUE(read.setFromDefaultPath("Song"));
  EXPECT_TRUE(read.isFolder());
  EXPECT_STREQ(read.getName().text(), "song.qxp");
  FString readFull;
  ASSERT_TRUE(read.getFullPath(readFull));
  EXPECT_EQ(std::string(readFull.text()).rfind(full.text(), 0), 0u) << readFull.text();
  EXPECT_FALSE(read.setFromDefaultPath("Other"));
}
} // namespace

namespace {
// Registry values as an older form of the store wrote them.
std::vector<char> registryRecord(const char* label, int32 type, const CmObject* object) {
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    stream.writeCountedString(label);
    stream.writeInt32(type);
    if (object)
      archive.writeObject(object, true);
    else
      stream.writeInt32(42);
  }
  return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

class RegistryImportTest : public DefaultsTest {
protected:
  void TearDown() override {
    gRegistry.deleteKey(FRegistry::kCurrentUser, FPath(setKey(7).c_str(), FPath::kFolder));
    gRegistry.deleteKey(FRegistry::kCurrentUser, FPath(setKey(8).c_str(), FPath::kFolder));
    DefaultsTest::TearDown();
  }
  static std::string setKey(int32 set) {
    return std::string("Software\\") + UController::getCompanyName().text() + "\\" +
           UController::getAppKeyName().text() + "\\Defaults(" + std::to_string(set) + ")";
  }
  static void writeText(const std::string& key, const char* name, const char* text) {
    const FPath path =
        name ? FPath(name, (key + "\\").c_str(), FPath::kFile) : FPath(key.c_str(), FPath::kFolder);
    ASSERT_TRUE(gRegistry.writeString(FRegistry::kCurrentUser, path, text));
  }
  static void writeBytes(const std::string& key, const char* name, const std::vector<char>& b) {
    const FPath path(name, (key + "\\").c_str(), FPath::kFile);
    ASSERT_EQ(gRegistry.writeValue(FRegistry::kCurrentUser, path, b.data(),
                                   static_cast<int32>(b.size()), FRegistry::kBinary),
              static_cast<int32>(b.size()));
  }
};

// A registry set: its groups (with their versions, nested keys as "A\B"), strings and
// objects come in; other records, the "AutoSavers" key and a set of another number do not.
TEST_F(RegistryImportTest, AnOlderRegistrySetComesInAsGroups) {
  const std::string key = setKey(7);
  writeText(key, nullptr, "7");
  writeText(key + "\\Prefs", nullptr, "3");
  writeText(key + "\\Prefs", "Name", "hello");
  FAttributes stored;
  stored.setInt("Zoom", 125);
  writeBytes(key + "\\Prefs", "Obj", registryRecord("Obj", 1, &stored));
  writeBytes(key + "\\Prefs", "Num", registryRecord("Num", 0, nullptr));
  writeText(key + "\\Prefs\\Inner", "Deep", "x");
  FAttributes saverState;
  saverState.setString("Layout", "tall");
  {
    FMemoryStream stream;
    {
      FNewArchive archive(&stream, true);
      ASSERT_TRUE(saverState.writeTo(archive));
    }
    writeBytes(key + "\\AutoSavers", "FAttributes",
               std::vector<char>(stream.getData(), stream.getData() + stream.getSize()));
  }
  // Set 8's key names another set: refused.
  writeText(setKey(8), nullptr, "5");
  writeText(setKey(8) + "\\Other", "Name", "no");

  EXPECT_FALSE(pool().importRegistry(8));
  EXPECT_EQ(pool().getRegistrySet(), -1);
  EXPECT_EQ(pool().findDefaults("Other", 0, false), nullptr);

  ASSERT_TRUE(pool().importRegistry(7));
  EXPECT_EQ(pool().getRegistrySet(), 7);
  FDefaults* prefs = pool().findDefaults("Prefs", 3, false);
  ASSERT_NE(prefs, nullptr);
  EXPECT_STREQ(prefs->getString("Name"), "hello");
  auto* obj = static_cast<FAttributes*>(prefs->getObject("Obj", "FAttributes"));
  ASSERT_NE(obj, nullptr);
  int32 zoom = 0;
  EXPECT_TRUE(obj->getInt("Zoom", zoom));
  EXPECT_EQ(zoom, 125);
  EXPECT_EQ(prefs->getObject("Num", nullptr), nullptr);
  EXPECT_EQ(prefs->getString("Num"), nullptr);
  FDefaults* inner = pool().findDefaults("Prefs\\Inner", 0, false);
  ASSERT_NE(inner, nullptr);
  EXPECT_STREQ(inner->getString("Deep"), "x");
  EXPECT_EQ(pool().findDefaults("AutoSavers", 0, false), nullptr);

  // The set's auto-saver states are handed out at finishLoad.
  auto* saver = new FAttributes;
  pool().addAutoSaver(saver);
  pool().finishLoad();
  EXPECT_STREQ(saver->getCString("Layout"), "tall");
  saver->dropReference();
}
} // namespace

// Modules and the module manager on real module libraries: the probe in front of every
// load, loading and unloading, usages, the folder scan, the defaults cache across a restart,
// and the modules that must not take the program down.
#include "CmTime.h"
#include "FDefaultPool.h"
#include "FModuleProbe.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FPluginComponent.h"
#include "ModuleTestSupport.h"
#include "UMenu.h"
#include "UStringValue.h"
#include <cstring>
#include <filesystem>
#include <string>

using moduletest::ModuleFolderTest;

namespace {
// The lookup uses the module manager's own owner key, so the tests read the very groups that the
// registry writes when it registers a module.
FDefaults* groupOf(const char* name) {
  return FDefaultPool::get().findDefaults(name, FModuleManager::kOwner, false);
}

// Builds the name the registry is expected to give a module's group. With a backslash as native
// separator, {"Sub", "Gamma"} becomes "Components\Sub\Gamma".
std::string groupName(std::initializer_list<const char*> parts) {
  std::string name = "Components";
  for (const char* p : parts) name += std::string(1, FNPath::nativeSeparator()) + p;
  return name;
}
} // namespace

TEST_F(ModuleFolderTest, TheProbeTellsEachModuleApart) {
  install({"Alpha", "Broken", "Null", "Empty", "Crasher", "Hang"});
  // "Hang" is expected to end only by this limit, so the limit is set before the first probe runs.
  FModuleProbe::setTimeLimit(4000);
  struct Case {
    const char* module;
    // A list, since a module may have more than one acceptable answer: "Crasher" passes with
    // either of two, the others have one each.
    std::vector<int32> expected;
  };
  // A module that crashes while loading ends the probe by its crash, or its loader refuses
  // it (a DLL whose start-up code fails does not load).
  const Case cases[] = {
      {"Alpha", {FModuleProbe::kLoadable}},
      {"Empty", {FModuleProbe::kLoadable}},
      {"Broken", {FModuleProbe::kNoEntry}},
      {"Null", {FModuleProbe::kNoFactory}},
      {"Crasher", {FModuleProbe::kCrashed, FModuleProbe::kNotLoadable}},
      {"Hang", {FModuleProbe::kTimedOut}},
      {"Missing", {FModuleProbe::kNotLoadable}},
  };
  // "Missing" is left out of the install above on purpose, so its path names no module file and
  // the probe has nothing to load.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    const int32 result = FModuleProbe::run(modulePath(c.module).c_str());
    EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), result), c.expected.end())
        << "probe answered " << result;
  }
}

TEST_F(ModuleFolderTest, WithoutTheProbeNoModuleIsLoaded) {
  install({"Alpha"});
  // Names a program that is not there. The module itself is good, so the refusals below come from
  // the probe alone: no answer from it means no load.
  FModuleProbe::setProgram(folder->text("no-such-probe").c_str());
  FNPath* path = newModulePath("Alpha");
  FModule module(path);
  EXPECT_EQ(FModuleProbe::run(modulePath("Alpha").c_str()), FModuleProbe::kNoProbe);
  EXPECT_FALSE(module.load());
  EXPECT_FALSE(module.isLoaded());
  // The program is set on the class and not on an object, so the made-up path is taken back here,
  // before another test runs the probe.
  FModuleProbe::setProgram(nullptr);
  path->release();
}

TEST_F(ModuleFolderTest, AModuleLoadsItsFactoryAndUnloadsWithItsLastUsage) {
  install({"Alpha"});
  // The run counter belongs to the class and goes on counting across tests, so the tests compare
  // it with a value taken beforehand, never with a fixed number.
  const int32 runs = FModuleProbe::countRuns();
  FNPath* path = newModulePath("Alpha");
  FModule module(path);
  FString name;
  module.getName(name);
  EXPECT_STREQ(name.text(), "Alpha");
  // With false the call only reports a factory that is already there and loads nothing. With true,
  // further down, it loads the module first.
  EXPECT_EQ(module.getFactory(false), nullptr);
  EXPECT_EQ(module.getProcAddress("TestModuleStateOf"), nullptr);
  IModuleFactory* factory = module.getFactory(true);
  ASSERT_NE(factory, nullptr);
  EXPECT_TRUE(module.isLoaded());
  TestModuleState* state = stateOf(&module);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->factoryCalls, 1);
  EXPECT_EQ(factory->countClasses(), 6);
  // Both usage calls return the new count: 1, 2, then back to 1 and 0. The module stays loaded at
  // 1 and goes at 0, without a call of unload().
  EXPECT_EQ(module.addUsage(), 1);
  EXPECT_EQ(module.addUsage(), 2);
  EXPECT_EQ(module.releaseUsage(), 1);
  EXPECT_TRUE(module.isLoaded());
  EXPECT_EQ(module.releaseUsage(), 0);
  EXPECT_FALSE(module.isLoaded());
  EXPECT_EQ(module.getFactory(false), nullptr);
  // Loaded again and released at a count of 0 (the registry's state after registering).
  ASSERT_TRUE(module.load());
  // load() by itself takes no usage. A release at 0 therefore still unloads the module, and the
  // count stays at 0 instead of falling to -1.
  EXPECT_EQ(module.getUsageCount(), 0);
  EXPECT_EQ(module.releaseUsage(), 0);
  EXPECT_FALSE(module.isLoaded());
  EXPECT_EQ(module.getUsageCount(), 0);
  // One probe for the module while its file stays the same.
  EXPECT_EQ(FModuleProbe::countRuns(), runs + 1);
  path->release();
}

TEST_F(ModuleFolderTest, ModulesAreEqualByTheirPath) {
  install({"Alpha", "Gamma"});
  FNPath* a1 = newModulePath("Alpha");
  FNPath* a2 = newModulePath("Alpha");
  FNPath* g = newModulePath("Gamma");
  // The first two modules get separate path objects with the same text, so they can be equal only
  // by what the paths say, not by pointer.
  FModule first(a1), second(a2), other(g);
  EXPECT_TRUE(first.isEqual(&second));
  EXPECT_FALSE(first.isEqual(&other));
  // A path is not a module: isEqual() must answer false for an object of another class, even for
  // the path the module was made from.
  EXPECT_FALSE(first.isEqual(a1));
  // Two paths naming one module give one module.
  EXPECT_TRUE(registry->addModule(a1));
  EXPECT_FALSE(registry->addModule(a2));
  EXPECT_EQ(registry->count(), 1);
  a1->release();
  a2->release();
  g->release();
}

TEST_F(ModuleFolderTest, TheScanRegistersTheGoodModulesAndSurvivesTheBrokenOnes) {
  install({"Alpha", "Broken", "Null", "Empty", "Crasher"});
  install({"Gamma"}, "Sub");
  // Six modules are installed and two are good. Gamma lies in a subfolder, so the result of 2 also
  // shows that the scan goes down into folders.
  EXPECT_EQ(registry->scan(), 2);
  EXPECT_TRUE(registry->isScanned());
  ASSERT_EQ(registry->count(), 2);
  for (const char* name : {"Alpha", "Gamma"}) {
    SCOPED_TRACE(name);
    FModuleBase* m = module(name);
    ASSERT_NE(m, nullptr);
    // Registering loads a module and lets it go again.
    EXPECT_FALSE(m->isLoaded());
  }
  // "Empty" is in this list although the probe calls it loadable: passing the probe is not enough
  // to be registered.
  for (const char* name : {"Broken", "Null", "Empty", "Crasher"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(registry->findModule(name), nullptr);
    FNPath* path = newModulePath(name);
    // The failure is looked up with a newly made path object, so it has to be remembered by the
    // path's text.
    EXPECT_TRUE(FComponentRegistry::hasFailed(path));
    path->release();
  }
  // The classes the good modules offer, by category, in alphabetical order.
  EXPECT_EQ(registry->countClasses("Test Codec"), 3);
  const char* const codecs[] = {"Beta Codec", "Gamma Codec", "Zeta Codec"};
  for (int32 i = 0; i < 3; ++i) EXPECT_STREQ(registry->getClassName("Test Codec", i), codecs[i]);
  // The valid indices are 0 to 2. One past the end gives null, which lets a caller walk the names
  // without asking for the count.
  EXPECT_EQ(registry->getClassName("Test Codec", 3), nullptr);
  EXPECT_EQ(registry->countClasses("Service"), 3);
  // A second scan does nothing: no module is probed again.
  const int32 runs = FModuleProbe::countRuns();
  EXPECT_EQ(registry->scan(), 0);
  EXPECT_EQ(FModuleProbe::countRuns(), runs);
}

// The module folder is scanned once: a module put there afterwards is found only by a
// rescan.
TEST_F(ModuleFolderTest, TheFolderIsScannedOnceUntilARescan) {
  install({"Alpha"});
  EXPECT_FALSE(registry->isScanned());
  EXPECT_EQ(registry->scan(), 1);
  install({"Gamma"});
  EXPECT_EQ(registry->scan(), 0);
  EXPECT_EQ(registry->findModule("Gamma"), nullptr);
  EXPECT_EQ(registry->count(), 1);
  // A rescan returns the number of modules it added, not the number it knows: 1 for Gamma, while
  // the count rises from 1 to 2.
  EXPECT_EQ(registry->rescan(), 1);
  EXPECT_NE(registry->findModule("Gamma"), nullptr);
  EXPECT_EQ(registry->count(), 2);
}

TEST_F(ModuleFolderTest, RegisteredModulesAreCachedInTheDefaults) {
  install({"Alpha"});
  install({"Gamma"}, "Sub");
  ASSERT_EQ(registry->scan(), 2);
  FDefaults* alpha = groupOf(groupName({"Alpha"}).c_str());
  ASSERT_NE(alpha, nullptr);
  EXPECT_STREQ(alpha->getString("Vendor"), "Test Vendor");
  EXPECT_STREQ(alpha->getString("Url"), "http://www.test.example/");
  EXPECT_STREQ(alpha->getString("Email"), "test@test.example");
  EXPECT_EQ(alpha->getInt("Flags"), 0);
  EXPECT_EQ(alpha->getInt("NumClasses"), 6);
  EXPECT_STREQ(alpha->getString("Class 00 - Name"), "Echo Service");
  EXPECT_STREQ(alpha->getString("Class 00 - Category"), "Service");
  EXPECT_EQ(alpha->getInt("Class 01 - Cardinality"), 3);
  // toString() is given no size, so the buffer must be large enough by itself: 32 digits and the
  // closing zero fit into 40 characters.
  char cid[40] = {};
  moduletest::classId(testmodule::kEchoService).toString(cid);
  EXPECT_STREQ(alpha->getString("Class 00 - CID"), cid);
  CmTime modified;
  ASSERT_TRUE(module("Alpha")->getModifiedTime(modified));
  // The defaults hold the time as an int32, so the file's time is narrowed in the same way before
  // the two are compared.
  EXPECT_EQ(alpha->getInt("LastModified"), static_cast<int32>(modified.getValue()));
  // A module whose factory asks not to be kept stores no classes.
  FDefaults* gamma = groupOf(groupName({"Sub", "Gamma"}).c_str());
  ASSERT_NE(gamma, nullptr);
  // The -1 stands in place of a class count, and no class keys are written. The next start cannot
  // restore such a module and has to load it again.
  EXPECT_EQ(gamma->getInt("NumClasses"), -1);
  EXPECT_EQ(gamma->getString("Class 00 - CID"), nullptr);
}

TEST_F(ModuleFolderTest, TheNextStartRestoresUnchangedModulesWithoutLoadingThem) {
  install({"Alpha"});
  install({"Gamma"}, "Sub");
  ASSERT_EQ(registry->scan(), 2);
  // The defaults go to their file and come back, as between two runs.
  FDefaultPool::get().finishLoad();
  ASSERT_TRUE(FDefaultPool::get().save(false));
  // Emptying the pool makes sure that the values read later come from the file and not from
  // memory. The folder is set again before load() reads from it.
  FDefaultPool::get().reset();
  FDefaultPool::get().setFolder(folder->text().c_str());
  ASSERT_TRUE(FDefaultPool::get().load());
  // Drops the remembered probe answers. Otherwise an unchanged file could be answered without a
  // run, and the counter would not show which modules were loaded.
  FModuleProbe::forget();
  restart();
  const int32 runs = FModuleProbe::countRuns();
  // No scan() is called after the restart: asking for the classes is enough to bring the modules
  // back.
  EXPECT_EQ(registry->countClasses("Test Codec"), 3);
  EXPECT_EQ(registry->count(), 2);
  // Only the module that is not kept was loaded (and so probed) again.
  EXPECT_EQ(FModuleProbe::countRuns(), runs + 1);
  FComponentDescription* echo = registry->findClass("Service", "Echo Service");
  ASSERT_NE(echo, nullptr);
  EXPECT_STREQ(echo->getVendor(), "Test Vendor");
  EXPECT_EQ(echo->getClassId(), moduletest::classId(testmodule::kEchoService));
  EXPECT_FALSE(module("Alpha")->isLoaded());
}

TEST_F(ModuleFolderTest, AChangedModuleIsRegisteredAgain) {
  install({"Alpha"});
  ASSERT_EQ(registry->scan(), 1);
  // Moves the file's time, so it no longer matches the "LastModified" value in the module's group.
  // That difference makes the next scan register the module again.
  touch("Alpha", 120);
  FModuleProbe::forget();
  restart();
  const int32 runs = FModuleProbe::countRuns();
  EXPECT_EQ(registry->scan(), 1);
  EXPECT_EQ(FModuleProbe::countRuns(), runs + 1);
  CmTime modified;
  ASSERT_TRUE(module("Alpha")->getModifiedTime(modified));
  // The group must now hold the new time. With the old one, the module would count as changed
  // again at each later start.
  EXPECT_EQ(groupOf(groupName({"Alpha"}).c_str())->getInt("LastModified"),
            static_cast<int32>(modified.getValue()));
}

TEST_F(ModuleFolderTest, AnUnreadableCacheIsDroppedAndTheModuleRegisteredAfresh) {
  install({"Alpha"});
  ASSERT_EQ(registry->scan(), 1);
  FDefaults* alpha = groupOf(groupName({"Alpha"}).c_str());
  ASSERT_NE(alpha, nullptr);
  // One class id a digit short spoils the whole cache.
  alpha->setString("Class 03 - CID", "7E57C1A50000000400DDBA115EED000");
  restart();
  const int32 runs = FModuleProbe::countRuns();
  // The file itself is unchanged, so its remembered answer has to go for the new registration to
  // show as a run. The counter was read before this call, which must leave it alone.
  FModuleProbe::forget();
  EXPECT_EQ(registry->scan(), 1);
  EXPECT_EQ(FModuleProbe::countRuns(), runs + 1);
  EXPECT_EQ(registry->countClasses("Test Persistent"), 1);
}

TEST_F(ModuleFolderTest, RestoredTextsStayInsideTheirFields) {
  install({"Alpha"});
  ASSERT_EQ(registry->scan(), 1);
  FDefaults* alpha = groupOf(groupName({"Alpha"}).c_str());
  // Each text is longer than the field that receives it, as if the defaults file had been edited
  // by hand.
  const std::string vendor(300, 'v'), url(900, 'u'), category(100, 'c'), name(200, 'n');
  alpha->setString("Vendor", vendor.c_str());
  alpha->setString("Url", url.c_str());
  alpha->setString("Class 00 - Category", category.c_str());
  alpha->setString("Class 00 - Name", name.c_str());
  restart();
  const int32 runs = FModuleProbe::countRuns();
  EXPECT_EQ(registry->scan(), 1);
  // Restored, not registered again.
  EXPECT_EQ(FModuleProbe::countRuns(), runs);
  auto* alphaModule = static_cast<FModule*>(module("Alpha"));
  // A length of one less than the field's size means that the text was cut and its closing zero
  // still lies inside the field.
  EXPECT_EQ(std::strlen(alphaModule->getFactoryInfo().vendor),
            static_cast<size_t>(ModuleFactoryInfo::kVendorSize - 1));
  EXPECT_EQ(std::strlen(alphaModule->getFactoryInfo().url),
            static_cast<size_t>(ModuleFactoryInfo::kUrlSize - 1));
  // The search uses the texts as they should have been cut, so it finds the class only if both
  // category and name were shortened to exactly these lengths.
  FComponentDescription* first =
      registry->findClass(std::string(ModuleClassInfo::kCategorySize - 1, 'c').c_str(),
                          std::string(ModuleClassInfo::kNameSize - 1, 'n').c_str());
  EXPECT_NE(first, nullptr);
}

TEST_F(ModuleFolderTest, OnlyModulesInTheModuleFoldersAreTaken) {
  install({"Alpha"});
  const int32 runs = FModuleProbe::countRuns();
  namespace fs = std::filesystem;
  fs::create_directories(folder->at("Elsewhere"));
  // Copied recursively because a module can be a folder, as the Mac's bundles are. For a single
  // file the option changes nothing.
  fs::copy(fs::path(moduletest::builtModules()) / moduletest::fileName("Alpha"),
           folder->at("Elsewhere") / moduletest::fileName("Alpha"), fs::copy_options::recursive);
  const std::string outside = folder->text("Elsewhere/" + moduletest::fileName("Alpha"));
  const std::string sibling = folder->text("ComponentsOther");
  // This path begins with the module folder and yet leads to the copy in "Elsewhere", so comparing
  // only the start of the text would let it in.
  const std::string climbing = componentsFolder() + FNPath::nativeSeparator() + ".." +
                               FNPath::nativeSeparator() + "Elsewhere" + FNPath::nativeSeparator() +
                               moduletest::fileName("Alpha");
  struct Case {
    const char* name;
    std::string path;
    int32 kind;
  };
  const Case cases[] = {
      {"a module elsewhere", outside, FPath::kKindThree},
      {"a module through ..", climbing, FPath::kKindThree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath path(c.path.c_str(), c.kind);
    path.determineFileType(false);
    EXPECT_FALSE(registry->addModule(&path));
  }
  FNPath elsewhere(folder->text("Elsewhere").c_str(), FPath::kFolder);
  FNPath look(sibling.c_str(), FPath::kFolder);
  EXPECT_EQ(registry->scanFolder(&elsewhere), 0);
  EXPECT_EQ(registry->scanFolder(&look), 0);
  // No probe ran for any of these: the place is checked first, so a module from elsewhere is not
  // even loaded for a trial.
  EXPECT_EQ(FModuleProbe::countRuns(), runs);
  // Inside, the same module is taken.
  FNPath* inside = newModulePath("Alpha");
  EXPECT_TRUE(registry->addModule(inside));
  inside->release();
}

TEST_F(ModuleFolderTest, GroupNamesFollowTheModuleFolder) {
  install({"Alpha"});
  install({"Gamma"}, "Sub");
  FNPath* direct = newModulePath("Alpha");
  FNPath* nested = newModulePath("Gamma", "Sub");
  FNPath outside(folder->text("Other.dll").c_str(), FPath::kFile);
  // None of the three is added to the registry. The group name is worked out from the module's
  // path alone.
  FModule a(direct), g(nested), o(&outside);
  FString name;
  registry->getGroupName(&a, name);
  EXPECT_STREQ(name.text(), groupName({"Alpha"}).c_str());
  registry->getGroupName(&g, name);
  EXPECT_STREQ(name.text(), groupName({"Sub", "Gamma"}).c_str());
  registry->getGroupName(&o, name);
  // A module outside the folder has no relative path to follow, so its group takes just the file's
  // name without the extension, after a backslash on every platform.
  EXPECT_STREQ(name.text(), "Components\\Other");
  direct->release();
  nested->release();
}

TEST_F(ModuleFolderTest, TheModuleListAnswersByName) {
  install({"Alpha"});
  install({"Gamma"}, "Sub");
  ASSERT_EQ(registry->scan(), 2);
  EXPECT_GE(registry->indexOf("Alpha"), 0);
  EXPECT_EQ(registry->indexOf("Nothing"), -1);
  EXPECT_EQ(registry->findModule("Nothing"), nullptr);
  UStringListValue* plain = registry->makeNameList(nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->countStrings(), 2);
  plain->release();
  UStringListValue* withFirst = registry->makeNameList("None");
  ASSERT_NE(withFirst, nullptr);
  // Four entries: the given first text, the "~-~" entry after it, and the two modules. With null,
  // as above, the list holds the modules only.
  ASSERT_EQ(withFirst->countStrings(), 4);
  EXPECT_STREQ(withFirst->getString(0), "None");
  EXPECT_STREQ(withFirst->getString(1), "~-~");
  withFirst->release();
  UMenu* menu = registry->makeMenu(nullptr);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->countItems(), 2);
  // The tag repeats the item's position in the menu, counted from 0.
  EXPECT_EQ(menu->getItem(1)->getTag(), 1);
  menu->release();
  // Detached, the module leaves the list with a reference for the caller.
  FModuleBase* detached = registry->detachModule(0);
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(registry->count(), 1);
  // An index beyond the list gives null and removes nothing.
  EXPECT_EQ(registry->detachModule(5), nullptr);
  detached->release();
}

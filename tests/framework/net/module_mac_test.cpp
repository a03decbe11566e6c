// The Mac's modules are bundles: "bundleEntry" is called after loading, and a bundle
// without it is never kept loaded.
#include "FFileIterator.h"
#include "FModuleProbe.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "ModuleTestSupport.h"

using moduletest::ModuleFolderTest;

TEST_F(ModuleFolderTest, ABundleIsEnteredWhenItLoads) {
  install({"Alpha"});
  FNPath* path = newModulePath("Alpha");
  EXPECT_EQ(path->getKind(), FPath::kKindThree);
  FModule module(path);
  ASSERT_TRUE(module.load());
  // The state is asked for while the module is loaded, and both counters are read before unload().
  // A count of 1 each shows that one load() enters the bundle once and asks for its factory once.
  TestModuleState* state = stateOf(&module);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->bundleEntries, 1);
  EXPECT_EQ(state->factoryCalls, 1);
  module.unload();
  EXPECT_FALSE(module.isLoaded());
  path->release();
}

TEST_F(ModuleFolderTest, ABundleWithoutItsEntryIsNeverKeptLoaded) {
  install({"NoBundleEntry"});
  // The probe has an answer of its own for a missing entry. The checks after it ask for the same
  // refusal from a direct load() and from a scan, which registers nothing.
  EXPECT_EQ(FModuleProbe::run(modulePath("NoBundleEntry").c_str()), FModuleProbe::kNoBundleEntry);
  FNPath* path = newModulePath("NoBundleEntry");
  FModule module(path);
  EXPECT_FALSE(module.load());
  EXPECT_FALSE(module.isLoaded());
  EXPECT_EQ(registry->scan(), 0);
  path->release();
}

TEST_F(ModuleFolderTest, TheFolderWalkSeesABundleAsOnePackage) {
  install({"Alpha"});
  FNPath folderPath(componentsFolder().c_str(), FPath::kFolder);
  FFileIterator* iterator = FNFileSystem::global().newIterator(&folderPath);
  ASSERT_NE(iterator, nullptr);
  int32 packages = 0;
  // The walk runs to its end and counts the matches, because a bundle is a folder on disk: it has
  // to come up once, as a package.
  while (FPath* entry = iterator->next())
    if (entry->getName().compare("Alpha.bundle", 1) == 0 && entry->isKindThree()) ++packages;
  iterator->release();
  EXPECT_EQ(packages, 1);
}

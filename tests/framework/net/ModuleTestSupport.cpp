/*
 * Gives each test a temporary folder with a Components folder inside, names that folder as the
 * module folder in the defaults, and builds a registry on top. A test copies built modules in with
 * install and finds them through the registry; restart and touch stand for a new program start and
 * a changed module. The defaults pool, the probe's verdicts and the remembered failures outlive a
 * single test, so SetUp and TearDown both clear them.
 */
#include "ModuleTestSupport.h"
#include "FDefaultPool.h"
#include "FModuleProbe.h"
#include "FNPath.h"
#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace moduletest {

FUID classId(int index) {
  return FUID(testmodule::kClassWord1, static_cast<uint32>(index), testmodule::kClassWord3,
              testmodule::kClassWord4);
}

void ModuleFolderTest::SetUp() {
  folder = std::make_unique<testsupport::TempFolder>("modules");
  fs::create_directories(folder->at("Components"));
  FDefaultPool& pool = FDefaultPool::get();
  pool.reset();
  pool.setFolder(folder->text().c_str());
  FDefaults* settings =
      pool.findDefaults(FModuleManager::kFolderGroup, FModuleManager::kOwner, true);
  ASSERT_NE(settings, nullptr);
  // The module folder is set before the registry is made, so the registry finds it whenever it
  // reads the setting.
  settings->setString(FModuleManager::kModuleFolderKey, componentsFolder().c_str());
  FModuleProbe::forget();
  FModuleProbe::setTimeLimit(10000);
  FComponentRegistry::forgetFailures();
  registry = std::make_unique<FComponentRegistry>();
}

void ModuleFolderTest::TearDown() {
  // The registry goes first, while the defaults and the folder it was set up with still exist; the
  // folder itself goes last.
  registry.reset();
  FComponentRegistry::forgetFailures();
  FModuleProbe::forget();
  FDefaultPool::get().reset();
  folder.reset();
}

void ModuleFolderTest::install(const std::vector<std::string>& modules,
                               const std::string& subfolder) {
  const fs::path target = folder->at("Components" + (subfolder.empty() ? "" : "/" + subfolder));
  fs::create_directories(target);
  // The recursive option also takes a module that is a folder, and overwriting lets a test install
  // the same module twice.
  for (const std::string& m : modules)
    fs::copy(fs::path(builtModules()) / fileName(m), target / fileName(m),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string ModuleFolderTest::componentsFolder() const { return folder->text("Components"); }

std::string ModuleFolderTest::modulePath(const std::string& module,
                                         const std::string& subfolder) const {
  return folder->text("Components/" + (subfolder.empty() ? "" : subfolder + "/") +
                      fileName(module));
}

FNPath* ModuleFolderTest::newModulePath(const std::string& module,
                                        const std::string& subfolder) const {
  const std::string text = modulePath(module, subfolder);
  FNPath* path = new FNPath(text.c_str(), FPath::kFile);
  // What the folder walk finds: a bundle is a package.
  if (fs::is_directory(text)) path->setKind(FPath::kKindThree);
  path->determineFileType(false);
  return path;
}

// The new registry is built before the assignment destroys the old one, so both exist for a
// moment.
void ModuleFolderTest::restart() { registry = std::make_unique<FComponentRegistry>(); }

void ModuleFolderTest::touch(const std::string& module, int seconds) {
  const fs::path code = codePath(componentsFolder(), module);
  // The shift is relative to the present stamp: two calls with 5 leave the file 10 seconds later.
  fs::last_write_time(code, fs::last_write_time(code) + std::chrono::seconds(seconds));
}

TestModuleState* ModuleFolderTest::stateOf(FModuleBase* module) {
  // The state lives in the module's own code and is reached through its exported function; without
  // that export the answer is null.
  auto proc = reinterpret_cast<TestModuleStateProc>(module->getProcAddress("TestModuleStateOf"));
  return proc ? proc() : nullptr;
}

} // namespace moduletest

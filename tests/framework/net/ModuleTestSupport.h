// A module folder of a test's own: a temporary folder whose "Components" holds copies of
// the test modules the test names, set as the registry's module folder in the defaults.
// Each test gets a fresh defaults pool, no remembered probe verdicts or failed modules, and
// a registry of its own (the component source while it lives).
#pragma once
#include "FComponentRegistry.h"
#include "FModule.h"
#include "TempFolder.h"
#include "TestModuleIds.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace moduletest {

// The module's file name in a module folder ("Alpha.dll" on Windows, "Alpha.bundle" on the
// Mac), and the folder the build puts the test modules in.
std::string fileName(const std::string& module);
std::string builtModules();
// The native path of the file that holds a module's code (for its time stamp).
std::string codePath(const std::string& folder, const std::string& module);

// The class id of a test module's class.
FUID classId(int index);

class ModuleFolderTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Copies the modules into Components/<subfolder>.
  void install(const std::vector<std::string>& modules, const std::string& subfolder = "");
  // The native path of the module folder, or of a module in it.
  std::string componentsFolder() const;
  std::string modulePath(const std::string& module, const std::string& subfolder = "") const;
  FNPath* newModulePath(const std::string& module, const std::string& subfolder = "") const;
  // A new registry for the same defaults (the next start of the program).
  void restart();
  // Sets a module's code to another time (a changed module).
  void touch(const std::string& module, int seconds);

  // The module's state (it must be loaded).
  static TestModuleState* stateOf(FModuleBase* module);
  FModuleBase* module(const char* name) { return registry->findModule(name); }

  std::unique_ptr<testsupport::TempFolder> folder;
  std::unique_ptr<FComponentRegistry> registry;
};

} // namespace moduletest

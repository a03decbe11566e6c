/*
 * Names test modules as Mac bundles and looks for the built ones in test_modules under the
 * program's folder.
 */
#include "FNPath.h"
#include "ModuleTestSupport.h"

namespace moduletest {
std::string fileName(const std::string& module) { return module + ".bundle"; }

std::string builtModules() {
  FString program;
  FNPath::getLocationFolder(FNPath::kProgramFolder, program);
  return std::string(program.text()) + "/test_modules";
}

// A bundle's code is its executable.
std::string codePath(const std::string& folder, const std::string& module) {
  // "Alpha" gives <folder>/Alpha.bundle/Contents/MacOS/Alpha.
  return folder + "/" + fileName(module) + "/Contents/MacOS/" + module;
}
} // namespace moduletest

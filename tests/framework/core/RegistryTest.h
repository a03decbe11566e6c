// The registry tests' fixture: every test works below a key of its own.
#pragma once
#include "FNPath.h"
#include "FPath.h"
#include "FRegistry.h"
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace registrytest {
inline constexpr int32 kUser = FRegistry::kCurrentUser;
inline const char* const kBase = "Software\\QxmSystemRegistryTest";

// Every test works below a key of its own: under HKEY_CURRENT_USER in the
// Windows builds (deleted afterwards), in a store inside a fresh temporary folder natively.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    openStore();
    gRegistry.deleteKey(kUser, FPath(kBase, FPath::kFolder));
  }
  void TearDown() override {
    gRegistry.deleteKey(kUser, FPath(kBase, FPath::kFolder));
    closeStore();
  }
  // Natively the store lies in a fresh temporary folder, the user data folder while the test
  // runs; on Windows nothing is needed.
  void openStore();
  void closeStore();
  static FPath value(const char* relative) {
    return FPath((std::string(kBase) + "\\" + relative).c_str(), FPath::kFile);
  }
  static FPath key(const char* relative) {
    std::string text(kBase);
    if (*relative) text += std::string("\\") + relative;
    return FPath(text.c_str(), FPath::kFolder);
  }
  static std::string text(const FPath& path) {
    FString out;
    if (!gRegistry.readString(kUser, path, out)) return "<none>";
    return out.text();
  }
  std::string storePath() const { return folder_->file("Registry.dat"); }

  std::unique_ptr<testsupport::TempFolder> folder_;
};
} // namespace registrytest

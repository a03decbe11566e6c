// Feeds arbitrary bytes to the native registry store as its file and runs the
// reading operations over it: a damaged store must make them fail, never crash or hang.
#include "FNPath.h"
#include "FPath.h"
#include "FRegistry.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
const std::string& storeFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qxm-registry-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    FNPath::setLocationOverride(FNPath::kUserDataFolder, made);
    return std::string(made);
  }();
  return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = storeFolder() + "/Registry.dat";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const FPath key("A\\B", FPath::kFolder);
  const FPath value("A\\B\\v", FPath::kFile);
  FString text;
  gRegistry.readString(FRegistry::kCurrentUser, value, text);
  gRegistry.countEntries(FRegistry::kCurrentUser, key, true);
  gRegistry.countEntries(FRegistry::kCurrentUser, key, false);
  FPath found;
  gRegistry.enumerate(found, FRegistry::kCurrentUser, key, 0, false);
  gRegistry.isEmptyKey(FRegistry::kCurrentUser, key);
  gRegistry.deleteKey(FRegistry::kCurrentUser, FPath("A", FPath::kFolder));
  std::remove(path.c_str());
  return 0;
}

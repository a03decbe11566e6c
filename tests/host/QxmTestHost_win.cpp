#include "QxmTestHost.h"

#include <windows.h>

namespace qxmtest {

std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  size_t slash = p.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

PluginLibrary::PluginLibrary(const std::string& fileName)
    : libraryPath(programFolder() + fileName + pluginExtension()) {
  handle = LoadLibraryA(libraryPath.c_str());
}

PluginLibrary::PluginLibrary(const std::string& folder, const std::string& fileName)
    : libraryPath(folder + fileName + pluginExtension()) {
  handle = LoadLibraryA(libraryPath.c_str());
}

const char* pluginExtension() { return ".dll"; }

PluginLibrary::~PluginLibrary() {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}

void* PluginLibrary::symbol(const char* name) const {
  if (!handle) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

} // namespace qxmtest

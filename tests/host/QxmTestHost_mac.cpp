/*
 * Loads plug-in libraries through the dynamic loader and answers the platform questions of the
 * tests. A library is held from construction to destruction, so effects and symbols taken from it
 * must not be used afterwards.
 */
#include "QxmTestHost.h"

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace qxmtest {

std::string programFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return "./";
  // readlink adds no terminator, so the length it returns bounds the text.
  std::string p(path, static_cast<size_t>(n));
  return p.substr(0, p.find_last_of('/') + 1);
}

void PluginLibrary::noteLoadFailure() const {
  if (handle) return;
  // dlerror describes the latest loader failure, so this must directly follow dlopen.
  const char* why = dlerror();
  std::fprintf(stderr, "%s did not load: %s\n", libraryPath.c_str(), why ? why : "unknown");
}

PluginLibrary::PluginLibrary(const std::string& fileName)
    : libraryPath(programFolder() + fileName + pluginExtension()) {
  // RTLD_NOW makes unresolved functions fail here, not in mid-test.
  handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  noteLoadFailure();
}

PluginLibrary::PluginLibrary(const std::string& folder, const std::string& fileName)
    : libraryPath(folder + fileName + pluginExtension()) {
  handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  noteLoadFailure();
}

const char* pluginExtension() { return ".so"; }

const char* secondEntryName() { return "main_macho"; }

bool secondEntryIsTheFirst() { return false; }

bool windowsBuild() { return false; }

PluginLibrary::~PluginLibrary() {
  if (handle) dlclose(handle);
}

void* PluginLibrary::symbol(const char* name) const {
  return handle ? dlsym(handle, name) : nullptr;
}

} // namespace qxmtest

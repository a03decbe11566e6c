#include "FDynLib.h"
#include <dlfcn.h>

// The Mac build opens dynamic libraries with the POSIX loader; with appendExtension it
// tries the name with ".dylib" first and then as given.
void* FDynLib::openNative(const char* name, bool appendExtension) {
  char file[kNameBufferSize];
  if (appendExtension && makeFileName(name, true, ".dylib", ".dylib", file, sizeof(file)))
    if (void* h = dlopen(file, RTLD_NOW | RTLD_LOCAL)) return h;
  if (!makeFileName(name, false, nullptr, nullptr, file, sizeof(file))) return nullptr;
  return dlopen(file, RTLD_NOW | RTLD_LOCAL);
}

void* FDynLib::symbolNative(const char* name) const { return dlsym(handle_, name); }

void FDynLib::closeNative() { dlclose(handle_); }

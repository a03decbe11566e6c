#include "FDynLib.h"
#include <windows.h>

void* FDynLib::openNative(const char* name, bool appendExtension) {
  char file[kNameBufferSize];
  if (!makeFileName(name, appendExtension, ".dll", ".opt", file, sizeof(file))) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryA(file));
}

void* FDynLib::symbolNative(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void FDynLib::closeNative() { FreeLibrary(static_cast<HMODULE>(handle_)); }

/*
 * Loads a library through the Windows loader, looks up its symbols and frees it again, all by the
 * one module handle in handle_.
 */
#include "FDynLib.h"
#include <windows.h>

extern const tresult kLibraryAlreadyHeld = kInternalError;

// Windows finds libraries by its own search order.
void FDynLib::setImageFolders(const char*, const char*) {}

void* FDynLib::openNative(const char* name, bool appendExtension) {
  char file[kNameBufferSize];
  // When no file name can be built, the loader is not asked at all.
  if (!makeFileName(name, appendExtension, ".dll", ".opt", file, sizeof(file))) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryA(file));
}

void* FDynLib::symbolNative(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void FDynLib::closeNative() { FreeLibrary(static_cast<HMODULE>(handle_)); }

// Windows modules: DLLs loaded with LoadLibraryA on the native path.
#include "FModule.h"
#include "FNPath.h"
#include <cstring>
#include <winsock2.h>
#include <windows.h>

namespace {
HMODULE moduleOf(void* handle) { return static_cast<HMODULE>(handle); }
} // namespace

bool FModuleBase::loadNative() {
  char native[FNPath::kNativeBufferSize] = {};
  static_cast<const FNPath*>(path_)->getNativePath(native);
  // Native paths on Windows hold at most 260 characters.
  if (!native[0] || std::strlen(native) >= MAX_PATH) return false;
  handle_ = LoadLibraryA(native);
  if (!handle_) return false;
  flags_ |= kExecutableLoaded;
  return true;
}

void FModuleBase::unloadNative() {
  exitModule();
  FreeLibrary(moduleOf(handle_));
  handle_ = nullptr;
  flags_ &= ~kExecutableLoaded;
}

void* FModuleBase::symbolNative(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(moduleOf(handle_), name));
}

bool FModuleBase::executableNative(FString& native) const {
  native = static_cast<const FNPath*>(path_)->getNativePath();
  return !native.isEmpty();
}

/*
 * Maps image and symbol lookups onto dlopen and dlsym, passing handles and addresses through as
 * opaque pointers; failures come back as null.
 */
#include "mach-o/dyld.h"
#include <dlfcn.h>

// An image is the dlopen handle; a symbol is its address.
const struct mach_header* NSAddImage(const char* path, uint32_t) {
  // dlopen would answer a null path with the main program, not an error.
  if (!path || !*path) return nullptr;
  return static_cast<const struct mach_header*>(dlopen(path, RTLD_NOW | RTLD_LOCAL));
}

NSSymbol NSLookupSymbolInImage(const struct mach_header* image, const char* symbolName, uint32_t) {
  if (!image || !symbolName) return nullptr;
  // Drops one underscore only: "_open" is looked up as "open" and "__open" as "_open".
  if (symbolName[0] == '_') ++symbolName;
  void* address = dlsym(const_cast<struct mach_header*>(image), symbolName);
  return static_cast<NSSymbol>(address);
}

void* NSAddressOfSymbol(NSSymbol symbol) { return symbol; }

namespace {
void* processSymbol(const char* symbolName) {
  if (!symbolName) return nullptr;
  if (symbolName[0] == '_') ++symbolName;
  return dlsym(RTLD_DEFAULT, symbolName);
}
} // namespace

bool NSIsSymbolNameDefinedWithHint(const char* symbolName, const char*) {
  return processSymbol(symbolName) != nullptr;
}

NSSymbol NSLookupAndBindSymbolWithHint(const char* symbolName, const char*) {
  return static_cast<NSSymbol>(processSymbol(symbolName));
}

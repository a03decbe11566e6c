// Stand-in for the dyld image calls that the framework's Mac library loader makes: plain
// libraries (images) added by path with dlopen, their symbols looked up with dlsym. A Mach-O
// symbol name carries a leading underscore, which the stand-in drops before dlsym.
#pragma once
#include <cstdint>

extern "C" {

struct mach_header;
typedef struct QxmNSSymbol* NSSymbol;

enum {
  NSADDIMAGE_OPTION_NONE = 0,
  NSADDIMAGE_OPTION_RETURN_ON_ERROR = 1,
  NSLOOKUPSYMBOLINIMAGE_OPTION_BIND = 0,
  NSLOOKUPSYMBOLINIMAGE_OPTION_BIND_NOW = 1,
  NSLOOKUPSYMBOLINIMAGE_OPTION_RETURN_ON_ERROR = 4
};

// The image of the library at the path (added once: a second call answers the same image);
// null when it cannot be loaded. Images are never removed.
const struct mach_header* NSAddImage(const char* path, uint32_t options);
NSSymbol NSLookupSymbolInImage(const struct mach_header* image, const char* symbolName,
                               uint32_t options);
void* NSAddressOfSymbol(NSSymbol symbol);
// Symbols of the process's images as a whole (the hint, the name of the library expected to
// hold the symbol, is not needed: every loaded image is searched).
bool NSIsSymbolNameDefinedWithHint(const char* symbolName, const char* libraryNameHint);
NSSymbol NSLookupAndBindSymbolWithHint(const char* symbolName, const char* libraryNameHint);

} // extern "C"

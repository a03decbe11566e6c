// Mac libraries: the name is first tried as a bundle (a folder with ".bundle" appended when
// asked), whose executable is loaded; else as a plain image (".dylib" appended when asked)
// in the application's code folder, then in its Application Support folder, with
// NSAddImage. A bundle's functions are found by name, an image's by its symbol ("_" and the
// name). A bundle's code is unloaded only when the library holds the last reference to it;
// images are never removed.
#include "CoreFoundation/CFMore.h"
#include "FDynLib.h"
#include "mach-o/dyld.h"
#include <cstring>
#include <string>

extern const tresult kLibraryAlreadyHeld = 4;

namespace {
char gApplicationFolder[FDynLib::kNameBufferSize] = {};
char gSupportFolder[FDynLib::kNameBufferSize] = {};

void keep(char* target, const char* text) {
  std::strncpy(target, text ? text : "", FDynLib::kNameBufferSize - 1);
  target[FDynLib::kNameBufferSize - 1] = 0;
}

CFBundleRef loadBundle(const char* name) {
  CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  if (!text) return nullptr;
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true);
  CFRelease(text);
  CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
  if (url) CFRelease(url);
  if (bundle && !CFBundleLoadExecutable(bundle)) {
    CFRelease(bundle);
    bundle = nullptr;
  }
  return bundle;
}

// The image of the file in the folder; null when there is none.
const void* addImage(const char* folder, const char* file) {
  if (!folder[0] || std::strchr(file, '/')) return nullptr;
  const std::string path = std::string(folder) + "/" + file;
  if (path.size() >= static_cast<size_t>(FDynLib::kNameBufferSize)) return nullptr;
  return NSAddImage(path.c_str(), NSADDIMAGE_OPTION_RETURN_ON_ERROR);
}
} // namespace

void FDynLib::setImageFolders(const char* applicationFolder, const char* supportFolder) {
  keep(gApplicationFolder, applicationFolder);
  keep(gSupportFolder, supportFolder);
}

void* FDynLib::openNative(const char* name, bool appendExtension) {
  char file[kNameBufferSize];
  if (makeFileName(name, appendExtension, ".bundle", nullptr, file, sizeof(file)))
    if (CFBundleRef bundle = loadBundle(file)) {
      bundle_ = true;
      return const_cast<void*>(static_cast<const void*>(bundle));
    }
  if (!makeFileName(name, appendExtension, ".dylib", nullptr, file, sizeof(file))) return nullptr;
  const void* image = addImage(gApplicationFolder, file);
  if (!image) image = addImage(gSupportFolder, file);
  return const_cast<void*>(image);
}

void* FDynLib::symbolNative(const char* name) const {
  if (bundle_) {
    CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingASCII);
    if (!text) return nullptr;
    void* function = CFBundleGetFunctionPointerForName(static_cast<CFBundleRef>(handle_), text);
    CFRelease(text);
    return function;
  }
  const std::string symbolName = std::string("_") + name;
  NSSymbol symbol = NSLookupSymbolInImage(
      static_cast<const struct mach_header*>(handle_), symbolName.c_str(),
      NSLOOKUPSYMBOLINIMAGE_OPTION_BIND_NOW | NSLOOKUPSYMBOLINIMAGE_OPTION_RETURN_ON_ERROR);
  return symbol ? NSAddressOfSymbol(symbol) : nullptr;
}

void FDynLib::closeNative() {
  if (!bundle_) return;
  CFBundleRef bundle = static_cast<CFBundleRef>(handle_);
  if (CFGetRetainCount(bundle) == 1) CFBundleUnloadExecutable(bundle);
  CFRelease(bundle);
}

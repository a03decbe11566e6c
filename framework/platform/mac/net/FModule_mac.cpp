// Mac modules: bundles. Loading makes a CFBundle on the bundle folder, loads its
// executable and calls its "bundleEntry" with the bundle (a bundle without one is never
// kept loaded); unloading calls "bundleExit" first.
#include "Carbon/Resources.h"
#include "CoreFoundation/CFMore.h"
#include "CoreServices/Files.h"
#include "FModule.h"
#include "FNPath.h"

namespace {
// Loads and unloads a module's bundle and finds functions and the executable file in it.
// loadNative goes from path_ through makeBundle to a loaded executable, keeps the bundle in
// handle_ and calls its entry; unloadNative takes the same steps back. handle_ owns one reference
// to the bundle, and kExecutableLoaded in flags_ tells whether there is code to unload.
CFBundleRef bundleOf(void* handle) { return static_cast<CFBundleRef>(handle); }

// The named function of a bundle whose executable is loaded.
void* bundleFunction(CFBundleRef bundle, const char* name) {
  CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  if (!text) return nullptr;
  void* function = CFBundleGetFunctionPointerForName(bundle, text);
  CFRelease(text);
  return function;
}

// The bundle of the folder the native path names (not yet loaded), or null.
CFBundleRef makeBundle(const char* native) {
  FSRef ref;
  // An FSRef can only be made for something that exists, so a missing folder ends here. The path
  // is then read back from the FSRef; one that does not fit the 511 bytes gives null.
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(native), &ref, nullptr) != noErr) return nullptr;
  UInt8 posix[511] = {};
  if (FSRefMakePath(&ref, posix, sizeof posix) != noErr) return nullptr;
  CFStringRef text = CFStringCreateWithCString(nullptr, reinterpret_cast<const char*>(posix),
                                               kCFStringEncodingUTF8);
  if (!text) return nullptr;
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true);
  CFRelease(text);
  if (!url) return nullptr;
  // The caller owns the returned reference and must release it.
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return bundle;
}
} // namespace

bool FModuleBase::loadNative() {
  // A second load changes nothing and does not call the entry again.
  if (handle_) return true;
  char native[FNPath::kNativeBufferSize] = {};
  static_cast<const FNPath*>(path_)->getNativePath(native);
  if (!native[0]) return false;
  CFBundleRef bundle = makeBundle(native);
  if (!bundle) return false;
  if (!CFBundleLoadExecutable(bundle)) {
    CFRelease(bundle);
    return false;
  }
  handle_ = const_cast<void*>(static_cast<const void*>(bundle));
  flags_ |= kExecutableLoaded;
  auto entry = reinterpret_cast<BundleEntryProc>(bundleFunction(bundle, "bundleEntry"));
  // Everything set so far is undone, so a failed load leaves handle_ null and the flag clear, and
  // a later call can try again.
  if (!entry) {
    CFBundleUnloadExecutable(bundle);
    CFRelease(bundle);
    handle_ = nullptr;
    flags_ &= ~kExecutableLoaded;
    return false;
  }
  // The resource map is opened before the entry runs and stays open until after the exit function
  // has returned.
  resourceMap_ = CFBundleOpenBundleResourceMap(bundle);
  entry(handle_);
  return true;
}

// Needs a bundle in handle_, since CFRelease does not accept null.
void FModuleBase::unloadNative() {
  exitModule();
  CFBundleRef bundle = bundleOf(handle_);
  if (flags_ & kExecutableLoaded) {
    // The exit function lies in the bundle's own code, so it must run before the executable is
    // unloaded. A bundle without one is unloaded all the same.
    if (auto exit = reinterpret_cast<BundleExitProc>(bundleFunction(bundle, "bundleExit"))) exit();
    if (resourceMap_ != -1) CFBundleCloseBundleResourceMap(bundle, resourceMap_);
    // -1 marks that no resource map is open.
    resourceMap_ = -1;
    CFBundleUnloadExecutable(bundle);
  }
  CFRelease(bundle);
  handle_ = nullptr;
  flags_ &= ~kExecutableLoaded;
}

void* FModuleBase::symbolNative(const char* name) const {
  return bundleFunction(bundleOf(handle_), name);
}

// Makes a bundle of its own from the path, so the module need not be loaded. native is written
// only on success.
bool FModuleBase::executableNative(FString& native) const {
  char folder[FNPath::kNativeBufferSize] = {};
  static_cast<const FNPath*>(path_)->getNativePath(folder);
  CFBundleRef bundle = folder[0] ? makeBundle(folder) : nullptr;
  if (!bundle) return false;
  CFURLRef url = CFBundleCopyExecutableURL(bundle);
  CFRelease(bundle);
  if (!url) return false;
  char file[FNPath::kNativeBufferSize] = {};
  const bool ok =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(file), sizeof file);
  CFRelease(url);
  if (ok) native = file;
  return ok;
}

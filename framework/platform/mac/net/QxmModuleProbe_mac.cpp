// The probe's Mac steps: the module is a bundle, loaded through CFBundle with its
// "bundleEntry" called, as FModule loads it. A crash ends the program by its signal.
#include "CoreFoundation/CFMore.h"
#include "IModuleFactory.h"
#include "QxmModuleProbe.h"
#include <unistd.h>

// Under the sanitizers of the test build a module's crash still ends the probe by its
// signal, as in the shipped build (the sanitizer would report it and exit instead).
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:detect_leaks=0";
}

namespace {
void* function(void* library, const char* name) {
  CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  if (!text) return nullptr;
  void* f = CFBundleGetFunctionPointerForName(static_cast<CFBundleRef>(library), text);
  CFRelease(text);
  return f;
}
} // namespace

namespace moduleprobe {
void guardCrashes() {}

void* open(const char* nativePath) {
  CFStringRef text = CFStringCreateWithCString(nullptr, nativePath, kCFStringEncodingUTF8);
  if (!text) return nullptr;
  CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, text, kCFURLPOSIXPathStyle, true);
  CFRelease(text);
  if (!url) return nullptr;
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  if (!bundle) return nullptr;
  if (!CFBundleLoadExecutable(bundle)) {
    CFRelease(bundle);
    return nullptr;
  }
  return const_cast<void*>(static_cast<const void*>(bundle));
}

bool enter(void* library) {
  auto entry = reinterpret_cast<BundleEntryProc>(function(library, "bundleEntry"));
  if (!entry) return false;
  entry(library);
  return true;
}

void* symbol(void* library, const char* name) { return function(library, name); }

void exitNow(int code) { _exit(code); }
} // namespace moduleprobe

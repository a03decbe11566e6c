/*
 * Constructing gInstaller hooks the exception handler in during static initialisation. On an
 * exception the handler resolves the program counter through dladdr, shows a notice if that gives
 * a symbol and an image path, and then passes the exception to gPreviousHandler. The back trace
 * uses the same lookup: the unwinder calls stepFrame, which fills a Walk from the innermost frame
 * outwards, and the printer reads that array backwards.
 */
#include "FCrashNotice.h"
#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/CFMore.h>
#include <CoreServices/Gestalt.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unwind.h>

namespace {
constexpr SInt32 kFirstVersionWithHandler = 0x407; // handlers only above 10.4.7
constexpr int32 kMaxFrames = 100;
constexpr rlim_t kOpenFiles = 10240;

ExceptionHandlerUPP gPreviousHandler = nullptr;

struct Frame {
  uintptr_t frame;  // the frame's canonical address
  uintptr_t caller; // the calling instruction
};

struct Walk {
  Frame frames[kMaxFrames];
  int32 count = 0;
  int32 skip = 0;
};

_Unwind_Reason_Code stepFrame(_Unwind_Context* context, void* argument) {
  auto* walk = static_cast<Walk*>(argument);
  if (walk->skip > 0) {
    --walk->skip;
    return _URC_NO_REASON;
  }
  // Any result other than _URC_NO_REASON ends the walk, so frames is not written past its 100
  // entries.
  if (walk->count >= kMaxFrames) return _URC_END_OF_STACK;
  const uintptr_t ip = static_cast<uintptr_t>(_Unwind_GetIP(context));
  // A zero address would wrap round when one is subtracted below. The subtraction matters when a
  // call is the last instruction of its function: the return address then already belongs to the
  // next symbol.
  if (ip < 1) return _URC_END_OF_STACK;
  // The return address less one lies in the call itself.
  walk->frames[walk->count++] = Frame{static_cast<uintptr_t>(_Unwind_GetCFA(context)), ip - 1};
  return _URC_NO_REASON;
}

// Returns a pointer into path, not a copy: "/a/b.dylib" gives "b.dylib", a path without a slash
// comes back whole, and null stays null.
const char* fileNameOf(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : path;
}

// gPreviousHandler has a constant initialiser, so no later start-up step overwrites what this
// constructor stores in it.
struct Installer {
  Installer() { installCrashExceptionHandler(); }
} gInstaller;
} // namespace

int gProcessArgumentCount = 0;
char** gProcessArguments = nullptr;

void raiseProcessLimits() {
  rlimit files = {};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    // A hard limit of 4096 gives 4096; one of 20000, or no limit at all, gives 10240.
    files.rlim_cur = files.rlim_max != RLIM_INFINITY && files.rlim_max < kOpenFiles ? files.rlim_max
                                                                                    : kOpenFiles;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  rlimit stack = {};
  if (getrlimit(RLIMIT_STACK, &stack) == 0) {
    stack.rlim_cur = stack.rlim_max;
    setrlimit(RLIMIT_STACK, &stack);
  }
}

void installCrashExceptionHandler() {
  SInt32 version = 0;
  if (Gestalt(gestaltSystemVersion, &version) != noErr || version <= kFirstVersionWithHandler)
    return;
  ExceptionHandlerUPP before = InstallExceptionHandler(crashExceptionHandler);
  // A repeated installation gets this very handler back as the previous one. Storing it would make
  // the handler call itself without end.
  if (before != crashExceptionHandler) gPreviousHandler = before;
}

OSStatus crashExceptionHandler(ExceptionInformation* exception) {
  if (const char* module = findFaultingModuleName(exception)) {
    CFStringRef format = CFStringCreateWithCString(
        kCFAllocatorDefault, "An Exception occured in the module : %s", kCFStringEncodingASCII);
    CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, format, module);
    // The call does not wait for an answer, so the previous handler runs while the notice may
    // still be on screen.
    CFUserNotificationDisplayNotice(0, kCFUserNotificationStopAlertLevel, nullptr, nullptr, nullptr,
                                    text, nullptr, nullptr);
    if (text) CFRelease(text);
    if (format) CFRelease(format);
  }
  if (gPreviousHandler) return gPreviousHandler(exception);
  // With no earlier handler, the non-zero result tells the system that the exception is still
  // unhandled.
  return -1;
}

const char* findFaultingModuleName(ExceptionInformation* exception) {
  if (!exception || !exception->machineState || !exception->machineState->PC) return nullptr;
  uintptr_t offset = 0;
  const char* image = nullptr;
  char* symbol = lookupImageSymbol(reinterpret_cast<const void*>(exception->machineState->PC),
                                   &offset, &image);
  const bool named = symbol && *symbol;
  // The symbol is a private copy, so it is tested before being freed; image is not part of that
  // copy and stays valid.
  std::free(symbol);
  if (!named || !image || !std::strchr(image, '/')) return nullptr;
  return fileNameOf(image);
}

char* lookupImageSymbol(const void* address, uintptr_t* offset, const char** imagePath) {
  // The outputs are cleared first, so they are defined on every failure. A null result can still
  // come with an image path, when the image is known but no symbol covers the address. For 0x1010
  // in a symbol starting at 0x1000 the offset is 0x10.
  if (offset) *offset = 0;
  if (imagePath) *imagePath = nullptr;
  Dl_info info = {};
  if (!address || !dladdr(address, &info)) return nullptr;
  if (imagePath) *imagePath = info.dli_fname;
  if (!info.dli_sname || !info.dli_saddr) return nullptr;
  if (offset)
    *offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_saddr);
  return strdup(info.dli_sname);
}

void printStackBackTrace(FILE* stream, int32 firstFrame) {
  if (!stream) return;
  Walk walk;
  walk.skip = 1; // this function's own frame
  _Unwind_Backtrace(stepFrame, &walk);
  static const char header[] = "   Frame     Caller\n";
  std::fwrite(header, 1, sizeof header - 1, stream);
  // Counting down puts the outermost frame first. With 5 frames and firstFrame 2, entries 4, 3 and
  // 2 are printed; a firstFrame of 5 or more leaves only the header, and the second test stops a
  // negative one from indexing below zero.
  for (int32 i = walk.count - 1; i >= firstFrame && i >= 0; --i) {
    const Frame& f = walk.frames[i];
    uintptr_t offset = 0;
    const char* image = nullptr;
    char* symbol = lookupImageSymbol(reinterpret_cast<const void*>(f.caller), &offset, &image);
    if (symbol) {
      // The name is cut at its first colon, so "-[A b:]" prints as "-[A b". The precision of %.*s
      // must be an int, hence the casts.
      const char* colon = std::strchr(symbol, ':');
      const int length =
          colon ? static_cast<int>(colon - symbol) : static_cast<int>(std::strlen(symbol));
      callFprintf(stream, "  %08lX  %08lX  %s::%.*s+%lX\n", static_cast<unsigned long>(f.frame),
                  static_cast<unsigned long>(f.caller), fileNameOf(image), length, symbol,
                  static_cast<unsigned long>(offset));
      std::free(symbol);
    } else {
      callFprintf(stream, "  %08lX  %08lX  (unknown)\n", static_cast<unsigned long>(f.frame),
                  static_cast<unsigned long>(f.caller));
    }
  }
}

void* crashnotice::bindFormatting(const char* name) {
  char symbol[64];
  // For "fprintf" this tries "_fprintf$LDBL128" and then falls back to "_fprintf"; the leading
  // underscore is how Mach-O spells C symbols.
  std::snprintf(symbol, sizeof symbol, "_%s$LDBL128", name);
  if (!NSIsSymbolNameDefinedWithHint(symbol, "libSystem."))
    std::snprintf(symbol, sizeof symbol, "_%s", name);
  NSSymbol bound = NSLookupAndBindSymbolWithHint(symbol, "libSystem.");
  return bound ? NSAddressOfSymbol(bound) : nullptr;
}

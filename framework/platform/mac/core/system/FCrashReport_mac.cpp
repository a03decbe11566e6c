/*
 * Turns five fault signals into FPosixException records and decides who deals with them. On a
 * thread inside runGuarded, FCrashReport::filter chooses whether onSignal jumps back there; on
 * other threads topLevelFilter is called while reporting is switched on. A signal that does not
 * end in a jump goes to the action saved in gPrevious. install and runGuarded share one once flag,
 * so the handlers are set a single time whichever comes first. The guard chain belongs to a
 * thread, the reporting switch to the whole process.
 */
#include "FCrashReport.h"
#include "CmDebug.h"
#include <csetjmp>
#include <cstdarg>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {
// The handler object has no state of its own: one static instance, pointed at while installed.
struct Handler {};
Handler gTheHandler;
Handler* gHandler = nullptr;
bool gReportUnguarded = false;

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
// Shares its index with kSignals: gPrevious[i] is the action that kSignals[i] had before.
struct sigaction gPrevious[sizeof(kSignals) / sizeof(kSignals[0])];
std::once_flag gHandlersOnce;

// Lives on the stack of its runGuarded call; outer links to the enclosing guard, so guarded calls
// can nest.
struct Guard {
  sigjmp_buf jump;
  Guard* outer = nullptr;
};
// Kept for each thread because a jump buffer may only be used on the thread whose stack it was
// filled on.
thread_local Guard* tGuard = nullptr;

// The exception code a signal stands for in the table of exception codes.
uint32 codeForSignal(int signal, int code) {
  switch (signal) {
    case SIGSEGV: return 0xC0000005u;
    case SIGBUS: return 0x80000002u;
    case SIGILL: return code == ILL_PRVOPC ? 0xC0000096u : 0xC000001Du;
    case SIGTRAP: return 0x80000003u;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return 0xC0000094u;
        case FPE_INTOVF: return 0xC0000095u;
        case FPE_FLTDIV: return 0xC000008Eu;
        case FPE_FLTOVF: return 0xC0000091u;
        case FPE_FLTUND: return 0xC0000093u;
        case FPE_FLTRES: return 0xC000008Fu;
        case FPE_FLTSUB: return 0xC000008Cu;
        // Takes in FPE_FLTINV and any other code not listed above.
        default: return 0xC0000090u;
      }
    default: return 0;
  }
}

int indexOf(int signal) {
  for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
    if (kSignals[i] == signal) return static_cast<int>(i);
  return -1;
}

// Hands a signal nobody guarded to whoever had it before.
void passOn(int signal, siginfo_t* info, void* context) {
  int i = indexOf(signal);
  if (i < 0) return;
  const struct sigaction& previous = gPrevious[i];
  // SA_SIGINFO tells which of the two handler members is in use, so it is tested before either is
  // called.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler == SIG_IGN) return;
  if (previous.sa_handler != SIG_DFL && previous.sa_handler) {
    previous.sa_handler(signal);
    return;
  }
  ::signal(signal, SIG_DFL);
  // The default action is in place again and SA_NODEFER left the signal unblocked, so it takes
  // effect here, within the handler.
  raise(signal);
}

void onSignal(int signal, siginfo_t* info, void* context) {
  FPosixException e;
  e.signal = signal;
  e.code = codeForSignal(signal, info ? info->si_code : 0);
  e.address = info ? info->si_addr : nullptr;
  e.context = context;
  // A thread with a guard does not reach topLevelFilter, even when filter declines the exception;
  // the signal then goes straight to passOn.
  if (Guard* g = tGuard) {
    if (FCrashReport::filter(&e) == FCrashReport::kExecuteHandler) siglongjmp(g->jump, 1);
  } else if (gReportUnguarded) {
    FCrashReport::topLevelFilter(&e);
  }
  passOn(signal, info, context);
}

void installHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_sigaction = onSignal;
  // SA_SIGINFO makes the system pass the fault details and context. SA_NODEFER keeps the signal
  // deliverable while its handler runs.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
    sigaction(kSignals[i], &action, &gPrevious[i]);
}

// write may accept only part of the text: if it takes 4 of 10 bytes, the next pass sends the other
// 6. An error or a zero result abandons the rest.
void put(int fd, const char* text) {
  size_t length = std::strlen(text);
  while (length) {
    ssize_t n = ::write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void print(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
void print(int fd, const char* format, ...) {
  // Longer output is cut to 1023 characters and a terminator.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  put(fd, buffer);
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGTRAP: return "SIGTRAP";
    default: return "";
  }
}

void computeProgramFacts() {
  char path[1024];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  // readlink adds no terminator, which is why one byte was held back; a failed read gives an empty
  // path.
  path[n > 0 ? n : 0] = 0;
  FCrashReport::setProgramPath(path);
}
} // namespace

// The Mac build reports through signal handlers: install makes the handlers report
// exceptions that no guard caught, then hands them on to the handler installed before.
void FCrashReport::install() {
  // Installing twice changes nothing. After uninstall, a new call only switches reporting on
  // again, since the signal handlers are still in place.
  if (gHandler) return;
  std::call_once(gHandlersOnce, installHandlers);
  gHandler = &gTheHandler;
  gReportUnguarded = true;
  computeProgramFacts();
}

// The guards keep their handlers; only the reporting of unguarded signals ends.
void FCrashReport::uninstall() {
  if (!gHandler) return;
  gReportUnguarded = false;
  gHandler = nullptr;
}

void FCrashReport::restoreFilter() {
  gReportUnguarded = false;
  gHandler = nullptr;
}

bool FCrashReport::isInstalled() { return gHandler != nullptr; }

uint32 FCrashReport::codeOf(void* exceptionInformation) {
  auto* e = static_cast<FPosixException*>(exceptionInformation);
  return e ? e->code : 0;
}

// The stand-in for the user notification: the notice goes to the debugger output and the
// answer is OK.
bool FCrashReport::showNotice(const char* text) {
  CmDebugOutput(text);
  return true;
}

// The argument is ignored; handlers from before are reached through passOn instead.
int32 FCrashReport::callPreviousFilter(void*) { return kExecuteHandler; }

void FCrashReport::writeReport(void* exceptionInformation) {
  auto* e = static_cast<FPosixException*>(exceptionInformation);
  if (!e || !getLogPath()[0]) return;
  // O_APPEND adds to earlier reports, and O_SYNC makes each write wait for the disk, so lines
  // already written survive if the process dies midway.
  int fd = ::open(getLogPath(), O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char line[1024];
  put(fd, "\r\n===================================================================\r\n");
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 100 become month 1 of 2000.
  formatHeaderLine(line, sizeof(line), local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                   local.tm_hour, local.tm_min);
  put(fd, line);
  put(fd, "-------------------------------------------------------------------\r\n");
  const char* name = exceptionName(e->code);
  print(fd, "Exception code: %08X %s\r\n", e->code, name ? name : "");
  print(fd, "Signal: %d %s\r\n", e->signal, signalName(e->signal));
  print(fd, "Fault address:  %08llX",
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(e->address)));
  put(fd, "\r\n\r\nCall stack:\r\n");
  void* frames[64];
  int count = backtrace(frames, 64);
  // The result is one allocated block, so a single free releases all the names. If it is null, the
  // addresses are still printed, without names.
  char** symbols = backtrace_symbols(frames, count);
  for (int i = 0; i < count; ++i)
    print(fd, "%08llX  %s\r\n",
          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i])),
          symbols ? symbols[i] : "");
  free(symbols);
  put(fd, "\r\n");
  ::close(fd);
}

// Returns true with result set when body finishes, or false with result untouched when a signal
// was caught. A jump does not unwind the frames of body, so body must not depend on destructors
// running in that case.
bool FCrashReport::runGuarded(Body body, void* argument, int32& result) {
  std::call_once(gHandlersOnce, installHandlers);
  Guard guard;
  guard.outer = tGuard;
  // Gives 0 when first called and 1 when onSignal jumps here. The second argument saves the signal
  // mask, which the jump restores. guard.outer is set beforehand and not changed afterwards, so it
  // is still reliable after the jump.
  if (sigsetjmp(guard.jump, 1)) {
    tGuard = guard.outer;
    return false;
  }
  // Published only once the jump buffer is filled; a signal before this line goes to the outer
  // guard, if there is one.
  tGuard = &guard;
  result = body(argument);
  tGuard = guard.outer;
  return true;
}

/*
 * Turns the signals of processor faults into calls of one process-wide handler. The first
 * InstallExceptionHandler puts onSignal in place for them and keeps the earlier dispositions;
 * later calls only exchange the handler. onSignal gathers the fault's kind, registers and address
 * for the handler, and passOn gives the signal back when there is no handler or its answer is not
 * noErr.
 */
#include "CoreServices/MachineExceptions.h"
#include <atomic>
#include <csignal>
#include <cstring>
#include <ucontext.h>
#include <unistd.h>

namespace {
const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// Shares its index with kSignals: passOn restores the entry that indexOf finds.
struct sigaction gBefore[kSignalCount];
std::atomic<ExceptionHandlerUPP> gHandler{nullptr};
bool gSignalsTaken = false;
constexpr unsigned kHandlerSeconds = 10;

int indexOf(int signal) {
  for (int i = 0; i < kSignalCount; ++i)
    if (kSignals[i] == signal) return i;
  return -1;
}

ExceptionKind kindOf(int signal, int code) {
  switch (signal) {
    // SEGV_MAPERR means nothing is mapped at the address; other codes, such as a write to a
    // read-only page, count as access faults.
    case SIGSEGV: return code == SEGV_MAPERR ? unmappedMemoryException : accessException;
    case SIGBUS: return accessException;
    case SIGILL: return illegalInstructionException;
    case SIGFPE:
      return code == FPE_INTDIV || code == FPE_INTOVF ? integerException : floatingPointException;
    case SIGTRAP: return trapException;
    default: return unknownException;
  }
}

void machineState(void* context, MachineInformation& state) {
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  state.PC = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  state.SP = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
  state.PC = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
  state.SP = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
  state.PC = static_cast<uintptr_t>(uc->uc_mcontext.pc);
  state.SP = static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
  state.PC = 0;
  state.SP = 0;
#endif
}

// The signal goes back to what had it before; a fault comes again when the instruction
// runs again, anything else is raised again.
void passOn(int signal, siginfo_t* info) {
  const int index = indexOf(signal);
  if (index >= 0) sigaction(signal, &gBefore[index], nullptr);
  // A code of 0 or less marks a signal sent by a process, so no instruction would repeat it. The
  // raised signal is blocked while onSignal runs and arrives once it returns.
  if (info->si_code <= 0 || signal == SIGTRAP) raise(signal);
}

void onSignal(int signal, siginfo_t* info, void* context) {
  ExceptionHandlerUPP handler = gHandler.load();
  if (!handler) {
    passOn(signal, info);
    return;
  }
  MachineInformation state{};
  machineState(context, state);
  MemoryExceptionInformation memory{nullptr, info->si_addr, 0};
  ExceptionInformation exception{
      kindOf(signal, info->si_code), &state, context, nullptr, &memory, nullptr};
  // If the handler hangs, SIGALRM's default action ends the process.
  const unsigned before = alarm(kHandlerSeconds);
  const OSStatus answer = handler(&exception);
  alarm(before);
  if (answer != noErr) passOn(signal, info);
}
} // namespace

ExceptionHandlerUPP InstallExceptionHandler(ExceptionHandlerUPP handler) {
  if (!gSignalsTaken) {
    gSignalsTaken = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onSignal;
    // SA_ONSTACK lets a stack overflow be handled in threads that set up an alternate stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &gBefore[i]);
  }
  return gHandler.exchange(handler);
}

/*
 * Gives the thread tests their Windows answers by asking the system directly about priority,
 * affinity, priority boost and exit codes. holdThread and heldThreadExitCode work as a pair: the
 * first makes a handle of its own to a thread, the second waits on it, reads the exit code and
 * closes it.
 */
#include "ThreadTestSupport.h"
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <windows.h>

int nativePriorityOf(const FThread& thread) { return GetThreadPriority(thread.getHandle()); }

int expectedNativePriority(int processClass, int level) {
  return FThread::priorityFor(processClass, level);
}

unsigned long long affinityMaskOf(FThread& thread) {
  // Windows has no call that only reads a thread's mask, so one is set to learn the other. The
  // process mask is used because a thread's mask must lie within it.
  DWORD_PTR processMask = 0, systemMask = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
  // Setting a mask answers the one before; put that one back.
  DWORD_PTR previous = SetThreadAffinityMask(thread.getHandle(), processMask);
  if (previous) SetThreadAffinityMask(thread.getHandle(), previous);
  return previous;
}

bool priorityBoostDisabled(bool& cannotTell) {
  BOOL disabled = FALSE;
  // The call returns zero on failure, hence the negation; disabled then keeps its initial FALSE.
  cannotTell = !GetProcessPriorityBoost(GetCurrentProcess(), &disabled);
  return disabled != FALSE;
}

void causeAccessViolation() {
  volatile uintptr_t address = 16; // a page no program maps
  *reinterpret_cast<volatile int*>(address) = 1;
}
void causeBreakpoint() { DebugBreak(); }

const char* systemLibraryName() { return "kernel32.dll"; }
const char* systemLibrarySymbol() { return "GetTickCount"; }

bool waitForEndHasTimeOut() { return true; }

void* holdThread(FThread& thread) {
  // The duplicate stays valid after the thread object closes its own handle. It carries just the
  // rights to wait and to query the exit code.
  HANDLE copy = nullptr;
  if (!thread.getHandle() ||
      !DuplicateHandle(GetCurrentProcess(), static_cast<HANDLE>(thread.getHandle()),
                       GetCurrentProcess(), &copy, SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE,
                       0))
    return nullptr;
  return copy;
}

bool heldThreadExitCode(void* hold, int32& code) {
  if (!hold) return false;
  HANDLE h = static_cast<HANDLE>(hold);
  DWORD exit = 0;
  const bool ended = WaitForSingleObject(h, kHangGuardMs) == WAIT_OBJECT_0;
  const bool read = ended && GetExitCodeThread(h, &exit);
  // The handle is closed whether or not the thread ended in time, so a hold can be used only once.
  // After a timeout the code is 0 and the answer false.
  CloseHandle(h);
  code = static_cast<int32>(exit);
  return read;
}

void removeFile(const std::string& path) { DeleteFileA(path.c_str()); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

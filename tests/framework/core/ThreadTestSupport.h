// Helpers of the thread tests: platform facts the tests check, faults to raise inside a
// guarded thread, and a fresh temporary folder.
#pragma once
#include "FThread.h"
#include <string>

// How long a test waits for a thread before it fails (far longer than any passing wait).
constexpr int32 kHangGuardMs = 20000;

// Waits up to kHangGuardMs for the threads to end; true when no thread is listed then.
inline bool noThreadListed() {
  for (int i = 0; i < kHangGuardMs && FThread::countThreads() > 0; ++i) FThread::sleep(1);
  return FThread::countThreads() == 0;
}

// The priority the platform reports for a started thread, in the Windows numbering of
// the priority table (the Mac reports its (policy, priority) pair mapped back to a level
// and that level's entry in the normal row).
int nativePriorityOf(const FThread& thread);
// What nativePriorityOf answers for a level under a process class (the Mac's pairs do not
// depend on the class).
int expectedNativePriority(int processClass, int level);
// The processor mask a started thread is bound to, or 0 where the platform has none.
unsigned long long affinityMaskOf(FThread& thread);
// True when the platform tells that the process priority boost is disabled; false when
// it cannot tell (skipped = true).
bool priorityBoostDisabled(bool& cannotTell);

void causeAccessViolation();
void causeBreakpoint();

// A library every program of the platform can load, and one of its symbols.
const char* systemLibraryName();
const char* systemLibrarySymbol();

// True where FThread::waitForEnd has a time-out (so a stuck worker is killed by stop).
bool waitForEndHasTimeOut();

// A hold on the started thread that outlives its thread object, so that its exit code can
// be read after the object is gone; null where the platform keeps no exit code (the Mac
// joins the thread and drops its result).
void* holdThread(FThread& thread);
// Waits for the held thread to end and gives its exit code; false when it cannot tell.
// Lets the hold go.
bool heldThreadExitCode(void* hold, int32& code);

void removeFile(const std::string& path);
std::string readFile(const std::string& path);

// Linked into every 32-bit Windows test program: the program's end waits until each of its
// other threads has come through its start. 32-bit Wine ends a process by signalling its
// other threads, and a thread that is still starting then faults in that signal's handler,
// so the loader crashes after the tests have passed. GoogleTest starts such a thread (the
// watcher of its per-thread values) at a program's first trace or failure; a program whose
// tests take no time could end while that thread was still starting.
#include <algorithm>
#include <atomic>
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

namespace {
// The threads that came through their start (the main thread first).
constexpr int kMaxThreadStarts = 1 << 16;
std::atomic<DWORD> gThreadStarts[kMaxThreadStarts];
std::atomic<int> gThreadStartCount{0};

// The system calls each module's thread-local storage callbacks in every thread once the
// thread is set up, before its own code runs.
void NTAPI noteThreadStart(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_PROCESS_ATTACH && reason != DLL_THREAD_ATTACH) return;
  const int i = gThreadStartCount.fetch_add(1);
  if (i < kMaxThreadStarts) gThreadStarts[i] = GetCurrentThreadId();
}

bool threadStarted(DWORD id) {
  const int n = std::min(gThreadStartCount.load(), kMaxThreadStarts);
  for (int i = 0; i < n; ++i)
    if (gThreadStarts[i] == id) return true;
  return false;
}

// Whether every other thread of the process has come through its start (true when the
// threads cannot be listed).
bool otherThreadsStarted() {
  HANDLE list = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (list == INVALID_HANDLE_VALUE) return true;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  const DWORD process = GetCurrentProcessId(), self = GetCurrentThreadId();
  bool all = true;
  for (BOOL more = Thread32First(list, &entry); more && all; more = Thread32Next(list, &entry))
    if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self &&
        !threadStarted(entry.th32ThreadID))
      all = false;
  CloseHandle(list);
  return all;
}

struct WaitForThreadStartsAtEnd {
  ~WaitForThreadStartsAtEnd() {
    // 5 s at most: only a guard against a thread that never starts.
    const DWORD from = GetTickCount();
    while (!otherThreadsStarted() && GetTickCount() - from < 5000) Sleep(1);
  }
} gWaitForThreadStartsAtEnd;
} // namespace

extern "C" __attribute__((used, section(".CRT$XLQ"))) const PIMAGE_TLS_CALLBACK qxmNoteThreadStart =
    noteThreadStart;

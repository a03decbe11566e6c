/*
 * Gives the thread tests their Mac answers: it reads a thread's native priority back as a figure
 * of the shared priority table, causes faults on purpose and names a system library to load. Where
 * the platform offers no answer, the helpers return a fixed one that tells the caller so.
 */
#include "FDynLib.h"
#include <cstring>
#include <dlfcn.h>
#include "ThreadTestSupport.h"
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mach/mach.h>
#include <sstream>
#include <unistd.h>

int nativePriorityOf(const FThread& thread) {
  pthread_t t{};
  void* h = thread.getHandle();
  // The handle is passed around as a void pointer, so its bits are copied back into a pthread_t.
  std::memcpy(&t, &h, sizeof(t));
  int policy = 0, priority = 0;
  qxm_mac_pthread_getschedparam(t, &policy, &priority);
  // The position of a pair is the level, and the match is turned into the figure for process class
  // 2: {1, 27} is level 1 and gives -1. A pair not listed gives -99, which is no figure of the
  // table.
  static const int kPairs[6][2] = {{1, 15}, {1, 27}, {1, 31}, {2, 35}, {2, 39}, {2, 48}};
  for (int level = 0; level < 6; ++level)
    if (kPairs[level][0] == policy && kPairs[level][1] == priority)
      return FThread::priorityFor(2, level);
  return -99;
}

// The class is ignored because nativePriorityOf also answers in class 2 figures.
int expectedNativePriority(int, int level) { return FThread::priorityFor(2, level); }

// A mask of 0 tells the affinity test that threads are not bound to processors here.
unsigned long long affinityMaskOf(FThread&) { return 0; }

bool priorityBoostDisabled(bool& cannotTell) {
  cannotTell = true;
  return false;
}

void causeAccessViolation() {
  volatile uintptr_t address = 16; // a page no program maps
  *reinterpret_cast<volatile int*>(address) = 1;
}
void causeBreakpoint() { raise(SIGTRAP); }

// The C library, found where the Mac looks for plain libraries: the loader is told its
// folder as the application's code folder.
const char* systemLibraryName() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&strlen), &info) && info.dli_fname) {
    std::string folder = info.dli_fname;
    folder.erase(folder.rfind('/'));
    FDynLib::setImageFolders(folder.c_str(), "");
  }
  return "libc.so.6";
}
const char* systemLibrarySymbol() { return "strlen"; }

bool waitForEndHasTimeOut() { return false; }

void* holdThread(FThread&) { return nullptr; }

bool heldThreadExitCode(void*, int32&) { return false; }

void removeFile(const std::string& path) { std::remove(path.c_str()); }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

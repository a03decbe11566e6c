// Mac bodies of program paths: posix_spawn of the program file with the argument vector, in
// a session of its own (so it outlives this program's terminal and process group). The
// program is brought forward through the Process Manager.
#include "CoreServices/LaunchServices.h"
#include "FNProcessPath.h"
#include "FString.h"
#include <cerrno>
#include <csignal>
#include <ctime>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
// Reaps the process when it has ended; true while it runs.
bool stillRunning(int64 pid, int& status, bool& reaped) {
  if (reaped) return false;
  const pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  if (r == 0) return true;
  reaped = true;
  if (r < 0) status = -1;
  return false;
}

struct Child {
  int status = 0;
  bool reaped = false;
};
} // namespace

bool FNProcessPath::start(const char* const* arguments, int32 count) {
  const FString native = getNativePath();
  if (native.isEmpty()) return false;
  std::vector<char*> argv;
  try {
    argv.reserve(static_cast<size_t>(count) + 2);
    argv.push_back(const_cast<char*>(native.text()));
    for (int32 i = 0; i < count; ++i) argv.push_back(const_cast<char*>(arguments[i]));
    argv.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Child* child = new (std::nothrow) Child;
  if (!child) return false;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, native.text(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    delete child;
    return false;
  }
  process_ = child;
  processId_ = pid;
  return true;
}

void FNProcessPath::forget() {
  Child* child = static_cast<Child*>(process_);
  if (child && !child->reaped) {
    // One that has ended is reaped; one that runs on is left running.
    stillRunning(processId_, child->status, child->reaped);
  }
  delete child;
  process_ = nullptr;
  processId_ = 0;
}

bool FNProcessPath::isRunning() {
  Child* child = static_cast<Child*>(process_);
  return child && stillRunning(processId_, child->status, child->reaped);
}

int32 FNProcessPath::waitForExit(int32 timeoutMs) {
  Child* child = static_cast<Child*>(process_);
  if (!child) return -1;
  for (int32 waited = 0; stillRunning(processId_, child->status, child->reaped); waited += 5) {
    if (waited >= timeoutMs) return -1;
    const timespec step = {0, 5 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
  if (child->status < 0 || !WIFEXITED(child->status)) return -1;
  return WEXITSTATUS(child->status);
}

bool FNProcessPath::activate() {
  if (!isRunning()) return false;
  ProcessSerialNumber psn = {0, static_cast<UInt32>(processId_)};
  return SetFrontProcess(&psn) == noErr;
}

bool FNProcessPath::stop() {
  if (!isRunning()) return false;
  if (kill(static_cast<pid_t>(processId_), SIGKILL) != 0) return false;
  waitForExit(5000);
  return true;
}

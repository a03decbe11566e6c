// The probe runs as a child process started with posix_spawn (its output goes nowhere); a
// probe that outlives the time limit is killed. A probe ended by a signal crashed.
#include "FModuleProbe.h"
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

// Runs a probe program on a module path, watches it against a deadline and reduces its end to one
// result code. runProgram spawns the child and asks about every 2 ms, without blocking, whether it
// has ended; codeOf turns the wait status into the result. A child still running at the deadline
// is killed and then collected.
extern char** environ;

const char* FModuleProbe::defaultProgramName() { return "QxmModuleProbe"; }

namespace {
// Monotonic time, so a change of the wall clock cannot move a deadline. 12 s and 345678901 ns give
// 12345.
uint64 nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64>(t.tv_sec) * 1000 + static_cast<uint64>(t.tv_nsec) / 1000000;
}

int32 codeOf(int status) {
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    // Exit codes above kCrashed are outside the probe's own range and count as kDied.
    return code <= FModuleProbe::kCrashed ? code : FModuleProbe::kDied;
  }
  return WIFSIGNALED(status) ? FModuleProbe::kCrashed : FModuleProbe::kDied;
}
} // namespace

int32 FModuleProbe::runProgram(const char* program, const char* nativePath, uint32 timeLimit) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return kNoProbe;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(nativePath), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return kNoProbe;
  const uint64 deadline = nowMs() + timeLimit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // The status is checked before the clock, so even a limit of 0 gets one look at the child.
    if (done == pid) return codeOf(status);
    if (done < 0 && errno != EINTR) return kDied;
    if (nowMs() >= deadline) break;
    const timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  // The child has not been collected yet, so its pid cannot belong to another process. The
  // blocking waitpid below then removes the zombie.
  kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return kTimedOut;
}

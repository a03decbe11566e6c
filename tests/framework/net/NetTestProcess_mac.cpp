/*
 * Runs the current program again as a child, waits for it with a time limit, or kills it. pid_
 * carries the child from call to call: start sets it, and a wait that collects the child, or a
 * kill, puts it back to 0, so a later kill or the destructor does nothing.
 */
#include "NetTestProcess.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace nettest {

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const std::string& argument) {
  char self[4096] = {};
  // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  std::string arg = argument;
  char* argv[] = {self, &arg[0], nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return false;
  pid_ = pid;
  return true;
}

bool ChildProcess::wait(int32 milliseconds, int32& exitCode) {
  if (pid_ <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A child ended by a signal has no exit code, so it gets 128 plus the signal: SIGKILL, 9,
      // gives 137.
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      pid_ = 0;
      return true;
    }
    if (r < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void ChildProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = 0;
}

void setEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

} // namespace nettest

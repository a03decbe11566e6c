/*
 * Runs the current program again as a child, waits for it with a time limit, or kills it. handle_
 * holds the process from start until a successful wait or a kill closes it; after a timeout it
 * stays open, so the caller can wait again or kill.
 */
#include "NetTestProcess.h"
#include <windows.h>

namespace nettest {

ChildProcess::~ChildProcess() { kill(); }

bool ChildProcess::start(const std::string& argument) {
  char self[MAX_PATH] = {};
  if (!GetModuleFileNameA(nullptr, self, MAX_PATH)) return false;
  std::string command = std::string("\"") + self + "\" \"" + argument + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return false;
  // Only the process handle is needed later; the thread handle would leak if it stayed open.
  CloseHandle(info.hThread);
  handle_ = info.hProcess;
  return true;
}

bool ChildProcess::wait(int32 milliseconds, int32& exitCode) {
  if (!handle_) return false;
  if (WaitForSingleObject(handle_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(handle_, &code);
  exitCode = static_cast<int32>(code);
  CloseHandle(handle_);
  handle_ = nullptr;
  return true;
}

void ChildProcess::kill() {
  if (!handle_) return;
  TerminateProcess(handle_, 99);
  WaitForSingleObject(handle_, 10000);
  CloseHandle(handle_);
  handle_ = nullptr;
}

void setEnv(const char* name, const std::string& value) {
  SetEnvironmentVariableA(name, value.c_str());
  // The C runtime keeps its own copy of the environment, which getenv reads, so both are set.
  _putenv_s(name, value.c_str());
}

} // namespace nettest

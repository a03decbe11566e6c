// The probe runs as a child process started with CreateProcessA; a probe that outlives the
// time limit is terminated.
#include "FModuleProbe.h"
#include <cstdio>
#include <winsock2.h>
#include <windows.h>

const char* FModuleProbe::defaultProgramName() { return "QxmModuleProbe.exe"; }

int32 FModuleProbe::runProgram(const char* program, const char* nativePath, uint32 timeLimit) {
  // Windows paths hold no double quotes, so quoting each keeps them one argument.
  char command[2 * 1024 + 8];
  const int length = std::snprintf(command, sizeof command, "\"%s\" \"%s\"", program, nativePath);
  if (length < 0 || length >= static_cast<int>(sizeof command)) return kNoProbe;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof process);
  if (!CreateProcessA(program, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process))
    return kNoProbe;
  CloseHandle(process.hThread);
  int32 result = kDied;
  if (WaitForSingleObject(process.hProcess, timeLimit) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, static_cast<UINT>(kTimedOut));
    WaitForSingleObject(process.hProcess, INFINITE);
    result = kTimedOut;
  } else {
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code))
      result = code <= static_cast<DWORD>(kCrashed) ? static_cast<int32>(code) : kCrashed;
  }
  CloseHandle(process.hProcess);
  return result;
}

#include "Environment.h"
#include "ShellServicesTestSupport.h"
#include <windows.h>

const char* shelltest::recorderName() { return "qxm_record_arguments.exe"; }

void shelltest::setEnvironment(const char* name, const char* value) {
  testsupport::setEnvironment(name, value);
}

bool shelltest::processRuns(int64_t pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return false;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

void shelltest::killProcess(int64_t pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return;
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
}

/*
 * Answers the same calls through the C runtime and the Win32 API, since the runtime keeps its own
 * table of variables.
 */
#include "Environment.h"
#include <cstdlib>
#include <ctime>
#include <process.h>
#include <string>
#include <windows.h>

void testsupport::setEnvironment(const char* name, const char* value) {
  // An empty value makes _putenv_s remove the variable; SetEnvironmentVariableA removes it on
  // null.
  _putenv_s(name, value ? value : "");
  SetEnvironmentVariableA(name, value);
}

void testsupport::setTimeZone(const char* zone) {
  std::string entry = std::string("TZ=") + (zone ? zone : "");
  _putenv(entry.c_str());
  _tzset();
}

bool testsupport::localClockFollowsTimeZone() { return false; }

bool testsupport::hasPosixPermissions() { return false; }

bool testsupport::runsAsSuperuser() { return false; }

bool testsupport::makeFolder(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

int testsupport::processId() { return _getpid(); }

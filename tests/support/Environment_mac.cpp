/*
 * Answers the tests' environment calls with POSIX functions that act directly on the calling
 * process.
 */
#include "Environment.h"
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

void testsupport::setEnvironment(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

void testsupport::setTimeZone(const char* zone) {
  setEnvironment("TZ", zone);
  tzset();
}

bool testsupport::localClockFollowsTimeZone() { return true; }

bool testsupport::hasPosixPermissions() { return true; }

bool testsupport::runsAsSuperuser() { return geteuid() == 0; }

// The umask can clear bits of 0700 but never add any, so group and others stay shut out.
bool testsupport::makeFolder(const char* path) { return mkdir(path, 0700) == 0; }

int testsupport::processId() { return static_cast<int>(getpid()); }

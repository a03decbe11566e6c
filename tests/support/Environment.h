// The process's environment and identity as the tests set and read them, the same call on
// both platforms.
#pragma once

namespace testsupport {
// Sets an environment variable of the process; null removes it.
void setEnvironment(const char* name, const char* value);
// Sets the TZ variable (null removes it) and has the C library's local time read it again.
void setTimeZone(const char* zone);
// True when the framework's local clock follows a TZ setting (natively); the Windows clock
// follows the system's zone.
bool localClockFollowsTimeZone();
// True when files and folders keep POSIX permission bits (natively); Windows keeps a
// read-only flag only.
bool hasPosixPermissions();
// True when the process runs as the superuser, who reads and writes whatever the
// permissions say (never on Windows).
bool runsAsSuperuser();
// Makes a folder that only the user may read and write (mode 0700 natively); false when it
// cannot be made, as when it exists.
bool makeFolder(const char* path);
// The process's id.
int processId();
} // namespace testsupport

#pragma once

#include <cstddef>
#include <cstdint>

// The operating-system calls of the monitor file library (Windows file functions in the
// Windows builds, the POSIX file interface in the native build). Handles are
// pointer-sized; kInvalidHandle is none. Failing calls store the system's error code.
namespace qxmnative {

constexpr intptr_t kInvalidHandle = -1;

char pathSeparator();
// True where a text that begins with a slash is already a full native path.
bool slashRootedIsNative();

bool exists(const char* name);
bool createFolder(const char* name);
bool copyFile(const char* from, const char* to); // fails when `to` exists
int64_t modificationTime(const char* name);      // whole seconds since 1601-01-01 UTC; 0 on failure
bool replaceFile(const char* from, const char* to);
bool removeFile(const char* name);
bool volumeHasSectorSize(const char* name);
// The plug-in library's own file name; false when it is unknown or does not fit.
bool moduleFileName(char* destination, std::size_t size);

// mode bits: 1 read, 2 write, 32 direct; 0 opens an existing file for querying.
intptr_t openFile(const char* name, int32_t mode, uint32_t* error);
int64_t readFile(intptr_t handle, void* data, int64_t count, uint32_t* error);
int64_t writeFile(intptr_t handle, const void* data, int64_t count, uint32_t* error);
// mode 0 from the start, 1 from the position, 2 from the end; the new position or -1.
int64_t seekFile(intptr_t handle, int64_t offset, int32_t mode, uint32_t* error);
int64_t fileSize(intptr_t handle, uint32_t* error);
bool truncateFile(intptr_t handle, uint32_t* error); // at the current position
bool flushFile(intptr_t handle, uint32_t* error);
int64_t fileModificationTime(intptr_t handle);
void closeFile(intptr_t handle);

} // namespace qxmnative

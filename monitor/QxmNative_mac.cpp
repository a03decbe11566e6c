// The native build's file calls: the POSIX file interface (the Mac has it too).
#include "QxmNative.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxmnative {

namespace {

constexpr int64_t kEpochDifferenceSeconds = 11644473600LL; // 1601-01-01 to 1970-01-01

int fdOf(intptr_t handle) { return static_cast<int>(handle); }

// Must run straight after the failing call, because errno may be changed by the next library call.
// A null `error` means the caller doesn't want the code.
void storeError(uint32_t* error) {
  if (error) *error = static_cast<uint32_t>(errno);
}

} // namespace

char pathSeparator() { return '/'; }

bool slashRootedIsNative() { return true; }

bool exists(const char* name) {
  // stat follows links and accepts folders too, so a link whose target is gone counts as absent.
  struct stat info;
  return name && name[0] && ::stat(name, &info) == 0;
}

bool createFolder(const char* name) { return ::mkdir(name, 0777) == 0; }

bool copyFile(const char* from, const char* to) {
  int in = ::open(from, O_RDONLY);
  if (in < 0) return false;
  // O_EXCL makes the open fail when `to` is already there, so an existing file is never
  // overwritten.
  int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char chunk[16384];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, chunk, sizeof(chunk));
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (::write(out, chunk, static_cast<size_t>(n)) != n) {
      ok = false;
      break;
    }
  }
  ::close(in);
  // A delayed write error may only show up when the file is closed, so this result counts as well.
  if (::close(out) != 0) ok = false;
  return ok;
}

int64_t modificationTime(const char* name) {
  struct stat info;
  if (!name || !name[0] || ::stat(name, &info) != 0) return 0;
  // st_mtime counts from 1970, so the shift puts it on the 1601 scale used by the Windows build:
  // 86400 becomes 11644560000.
  return static_cast<int64_t>(info.st_mtime) + kEpochDifferenceSeconds;
}

bool replaceFile(const char* from, const char* to) { return ::rename(from, to) == 0; }

bool removeFile(const char* name) { return ::unlink(name) == 0; }

bool volumeHasSectorSize(const char* /*name*/) { return false; }

// Looks up the function's own address, which yields the library holding this code rather than the
// host program. A name of 10 characters needs a `size` of at least 11, for the terminator.
bool moduleFileName(char* destination, std::size_t size) {
  Dl_info info;
  if (size == 0 || !::dladdr(reinterpret_cast<void*>(&moduleFileName), &info) || !info.dli_fname)
    return false;
  std::size_t n = std::strlen(info.dli_fname);
  if (n == 0 || n >= size) return false;
  std::memcpy(destination, info.dli_fname, n + 1);
  return true;
}

// Mode 3 gives O_RDWR | O_CREAT and mode 34 gives O_WRONLY | O_CREAT | O_SYNC, while modes 0 and 1
// both open read-only. Nothing here empties an existing file; callers that want that must truncate
// it.
intptr_t openFile(const char* name, int32_t mode, uint32_t* error) {
  int flags;
  if (mode & 2)
    flags = ((mode & 1) ? O_RDWR : O_WRONLY) | O_CREAT | ((mode & 32) ? O_SYNC : 0);
  else
    flags = O_RDONLY;
  int fd = ::open(name, flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    storeError(error);
    return kInvalidHandle;
  }
  return fd;
}

int64_t readFile(intptr_t handle, void* data, int64_t count, uint32_t* error) {
  int64_t total = 0;
  // One read may return less than asked, so the loop goes on until `count` is met or the file
  // ends: 100 wanted with 60 left returns 60. An error after some bytes returns those bytes with
  // the code stored; -1 means that nothing was read.
  while (total < count) {
    ssize_t n =
        ::read(fdOf(handle), static_cast<char*>(data) + total, static_cast<size_t>(count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      storeError(error);
      return total > 0 ? total : -1;
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

int64_t writeFile(intptr_t handle, const void* data, int64_t count, uint32_t* error) {
  int64_t total = 0;
  while (total < count) {
    ssize_t n = ::write(fdOf(handle), static_cast<const char*>(data) + total,
                        static_cast<size_t>(count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      storeError(error);
      return total > 0 ? total : -1;
    }
    total += n;
  }
  return total;
}

int64_t seekFile(intptr_t handle, int64_t offset, int32_t mode, uint32_t* error) {
  int whence = mode == 1 ? SEEK_CUR : mode == 2 ? SEEK_END : SEEK_SET;
  off_t at = ::lseek(fdOf(handle), static_cast<off_t>(offset), whence);
  if (at < 0) {
    storeError(error);
    return -1;
  }
  return at;
}

int64_t fileSize(intptr_t handle, uint32_t* error) {
  struct stat info;
  if (::fstat(fdOf(handle), &info) != 0) {
    storeError(error);
    return -1;
  }
  return info.st_size;
}

bool truncateFile(intptr_t handle, uint32_t* error) {
  // ftruncate wants a length, while this call cuts at the current position, so the position is
  // asked for first and used as the new length.
  off_t at = ::lseek(fdOf(handle), 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(fdOf(handle), at) != 0) {
    storeError(error);
    return false;
  }
  return true;
}

bool flushFile(intptr_t handle, uint32_t* error) {
  if (::fsync(fdOf(handle)) != 0) {
    storeError(error);
    return false;
  }
  return true;
}

int64_t fileModificationTime(intptr_t handle) {
  struct stat info;
  if (::fstat(fdOf(handle), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtime) + kEpochDifferenceSeconds;
}

void closeFile(intptr_t handle) { ::close(fdOf(handle)); }

} // namespace qxmnative

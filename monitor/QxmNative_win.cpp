// The Windows file calls of the monitor file library.
#include "QxmNative.h"

#include <windows.h>

#include <cstring>

namespace qxmnative {

namespace {

HANDLE handleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Must directly follow the failing call, since a later system call on this thread can replace the
// code.
void storeError(uint32_t* error) {
  if (error) *error = GetLastError();
}

// The root of a path ("C:\", "\\server\share\"), as PathStripToRootA finds it.
bool rootOf(const char* name, char* root, std::size_t size) {
  std::size_t n = std::strlen(name);
  // Two spare bytes cover the terminator and the one backslash that may be added below.
  if (n + 2 > size) return false;
  std::memcpy(root, name, n + 1);
  if (n >= 2 && root[1] == ':') {
    root[2] = '\\';
    root[3] = 0;
    return true;
  }
  if (n >= 2 && root[0] == '\\' && root[1] == '\\') {
    // The first search ends the server name, the second the share name: "\\srv\pub\a.txt" becomes
    // "\\srv\pub\". A bare "\\srv\pub" gets the closing backslash added, and "\\srv" has no share,
    // so it fails.
    char* p = std::strchr(root + 2, '\\');
    if (!p) return false;
    p = std::strchr(p + 1, '\\');
    if (p)
      p[1] = 0;
    else
      std::strcat(root, "\\");
    return true;
  }
  return false;
}

} // namespace

char pathSeparator() { return '\\'; }

bool slashRootedIsNative() { return false; }

bool exists(const char* name) {
  return name && name[0] && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

bool createFolder(const char* name) { return CreateDirectoryA(name, nullptr) != 0; }

bool copyFile(const char* from, const char* to) { return CopyFileA(from, to, TRUE) != 0; }

int64_t modificationTime(const char* name) {
  if (!name || !name[0]) return 0;
  // Mode 0 asks for no access and shares reading and writing, so the time can be read while
  // another program is writing the file. A folder can't be opened this way and gives 0.
  intptr_t h = openFile(name, 0, nullptr);
  if (h == kInvalidHandle) return 0;
  int64_t seconds = fileModificationTime(h);
  closeFile(h);
  return seconds;
}

bool replaceFile(const char* from, const char* to) {
  // Without a flag that allows copying, a move to another volume fails. Write-through holds the
  // return back until the move has reached the disk.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const char* name) { return DeleteFileA(name) != 0; }

bool volumeHasSectorSize(const char* name) {
  char root[MAX_PATH + 2];
  if (!name || !rootOf(name, root, sizeof(root))) return false;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  return GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
         bytesPerSector > 0;
}

bool moduleFileName(char* destination, std::size_t size) {
  HMODULE module = nullptr;
  // The function's address finds the library that holds this code. The reference count is left
  // alone, so there is no module handle to free.
  if (size == 0 || !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                       reinterpret_cast<LPCSTR>(&moduleFileName), &module))
    return false;
  DWORD capacity = size > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(size);
  DWORD n = GetModuleFileNameA(module, destination, capacity);
  // A name that fills the buffer was cut.
  if (n == 0 || n >= capacity) return false;
  destination[n] = 0;
  return true;
}

// Writing creates a missing file and keeps the contents of an existing one. Mode 2 lets others
// open the file for writing only, mode 3 for both, and mode 1 for reading only, so a mode 1 open
// fails while a writer holds the file.
intptr_t openFile(const char* name, int32_t mode, uint32_t* error) {
  DWORD access = 0, share = FILE_SHARE_READ, creation = OPEN_EXISTING,
        flags = FILE_ATTRIBUTE_NORMAL;
  if (mode & 2) {
    access = GENERIC_WRITE | ((mode & 1) ? GENERIC_READ : 0);
    share = FILE_SHARE_WRITE | ((mode & 1) ? FILE_SHARE_READ : 0);
    creation = OPEN_ALWAYS;
    if (mode & 32) flags |= FILE_FLAG_WRITE_THROUGH;
  } else if (mode & 1) {
    access = GENERIC_READ;
    // Unbuffered reading requires file offsets, counts and buffer addresses aligned to the sector
    // size, so users of mode 33 must keep to that. Names without a drive or share root fall back
    // to ordinary reading.
    if ((mode & 32) && volumeHasSectorSize(name)) flags |= FILE_FLAG_NO_BUFFERING;
  } else {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  HANDLE h = CreateFileA(name, access, share, nullptr, creation, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    storeError(error);
    return kInvalidHandle;
  }
  return reinterpret_cast<intptr_t>(h);
}

int64_t readFile(intptr_t handle, void* data, int64_t count, uint32_t* error) {
  int64_t total = 0;
  while (total < count) {
    // The system call takes a 32-bit count, so large requests go in pieces of at most 1 GiB; 2.5
    // GiB takes three rounds.
    DWORD want = count - total > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count - total);
    DWORD got = 0;
    if (!ReadFile(handleOf(handle), static_cast<char*>(data) + total, want, &got, nullptr)) {
      storeError(error);
      return total > 0 ? total : -1;
    }
    if (got == 0) break;
    total += got;
  }
  return total;
}

int64_t writeFile(intptr_t handle, const void* data, int64_t count, uint32_t* error) {
  int64_t total = 0;
  while (total < count) {
    DWORD want = count - total > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count - total);
    DWORD put = 0;
    // A successful write of zero bytes is treated as a failure, as the loop would otherwise never
    // advance.
    if (!WriteFile(handleOf(handle), static_cast<const char*>(data) + total, want, &put, nullptr) ||
        put == 0) {
      storeError(error);
      return total > 0 ? total : -1;
    }
    total += put;
  }
  return total;
}

int64_t seekFile(intptr_t handle, int64_t offset, int32_t mode, uint32_t* error) {
  DWORD method = mode == 1 ? FILE_CURRENT : mode == 2 ? FILE_END : FILE_BEGIN;
  LONG high = static_cast<LONG>(offset >> 32);
  // 0xffffffff is both the error mark and a valid low half, as in position 0x1ffffffff. Clearing
  // the error code first lets the test below tell the two apart.
  SetLastError(NO_ERROR);
  DWORD low =
      SetFilePointer(handleOf(handle), static_cast<LONG>(offset & 0xffffffff), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
    storeError(error);
    return -1;
  }
  // `low` is unsigned, so it can't spread a sign into the upper half: high 1 and low 5 give
  // 4294967301.
  return (static_cast<int64_t>(high) << 32) | low;
}

int64_t fileSize(intptr_t handle, uint32_t* error) {
  DWORD high = 0;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize(handleOf(handle), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    storeError(error);
    return -1;
  }
  return (static_cast<int64_t>(high) << 32) | low;
}

bool truncateFile(intptr_t handle, uint32_t* error) {
  // The cut is made at the file position, so the caller must seek to the wanted size first.
  if (!SetEndOfFile(handleOf(handle))) {
    storeError(error);
    return false;
  }
  return true;
}

bool flushFile(intptr_t handle, uint32_t* error) {
  if (!FlushFileBuffers(handleOf(handle))) {
    storeError(error);
    return false;
  }
  return true;
}

int64_t fileModificationTime(intptr_t handle) {
  FILETIME written;
  if (!GetFileTime(handleOf(handle), nullptr, nullptr, &written)) return 0;
  uint64_t ticks = (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  // File times count 100-nanosecond steps, 10,000,000 to the second; 25,000,000 ticks give 2, the
  // fraction being dropped.
  return static_cast<int64_t>(ticks / 10000000ULL);
}

void closeFile(intptr_t handle) { CloseHandle(handleOf(handle)); }

} // namespace qxmnative

/*
 * Reads and writes files through a Windows handle, opened with the access, sharing and caching
 * that the bits of mode_ ask for. openNative stores the handle, the transfer and seek calls move
 * its file position, and close gives it up. Failures pass their Windows code to setError, and
 * getErrorText turns the code in error_ into a message. An attached counter follows reads, writes
 * and seeks for progress, even when no file is open.
 */
#include "FFileStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FString.h"
#include "UTranslator.h"
#include <cstring>
#include <windows.h>
#include <shlwapi.h>

namespace {
HANDLE asHandle(void* h) { return static_cast<HANDLE>(h); }
// Both null and INVALID_HANDLE_VALUE mean that no file is open.
bool usable(void* h) { return h && asHandle(h) != INVALID_HANDLE_VALUE; }

// Bytes per sector of the volume that holds the path: the path's root (a drive or a network
// share) asked for its geometry; 0 when the root or its size cannot be found.
DWORD sectorSizeOf(const char* path) {
  // MAX_PATH includes the terminator, so the copy below cannot run over.
  if (!path || std::strlen(path) >= MAX_PATH) return 0;
  char root[MAX_PATH];
  std::strcpy(root, path);
  if (!PathStripToRootA(root)) return 0;
  // A share's root is asked for with its trailing backslash.
  const size_t n = std::strlen(root);
  if (n == 0 || n + 1 >= MAX_PATH) return 0;
  if (root[n - 1] != '\\') std::strcat(root, "\\");
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
    return 0;
  return bytesPerSector;
}
} // namespace

FFileStream::FFileStream(int32 mode) : mode_(mode) {}

// Duplicated handles share one file position, so reading through the copy moves the original too.
// Both streams also advance the same counter.
FFileStream::FFileStream(const FFileStream& other)
    : FStream(other),
      mode_(other.mode_),
      error_(other.error_),
      sectorSize_(other.sectorSize_),
      counter_(other.counter_) {
  setPath(other.path_);
  // The copy gets a handle of its own onto the same open file, so each closes only its own.
  if (usable(other.handle_)) {
    HANDLE copy = nullptr;
    HANDLE process = GetCurrentProcess();
    if (DuplicateHandle(process, asHandle(other.handle_), process, &copy, 0, FALSE,
                        DUPLICATE_SAME_ACCESS))
      handle_ = copy;
  }
}

bool FFileStream::openNative(const char* nativePath, bool create) {
  // Reopening first closes the file held so far; otherwise its handle would be lost.
  close();
  const DWORD access =
      ((mode_ & kRead) ? GENERIC_READ : 0) | ((mode_ & kWrite) ? GENERIC_WRITE : 0);
  // Bits 2 and 3 of the mode move down to FILE_SHARE_READ (1) and FILE_SHARE_WRITE (2): 12 becomes
  // 3, which shares both.
  const DWORD share = static_cast<DWORD>((mode_ >> 2) & 3);
  DWORD flags = 0;
  sectorSize_ = 0;
  // A newly created file ignores the unbuffered and sequential bits.
  if (!create) {
    // For a stream that writes, unbuffered means write-through. For a read-only one it bypasses
    // the system cache, which obliges reads to use whole, aligned sectors; hence sectorSize_ is
    // kept. If that size is unknown, the file is opened with normal buffering.
    if (mode_ & kUnbuffered) {
      if (mode_ & kWrite) {
        flags |= FILE_FLAG_WRITE_THROUGH;
      } else {
        sectorSize_ = static_cast<int32>(sectorSizeOf(nativePath));
        if (sectorSize_ != 0) flags |= FILE_FLAG_NO_BUFFERING;
      }
    }
    if (mode_ & kSequential) flags |= FILE_FLAG_SEQUENTIAL_SCAN;
  }
  const DWORD disposition = create ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE h = CreateFileA(nativePath, access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE && (mode_ & kWrite) && (mode_ & kMakeWritable)) {
    // The file system makes it writable (its folder too, when that is what refuses); only
    // when that changed something is the file tried once more.
    FNPath path(nativePath, FNPath::kFile);
    if (FNFileSystem::global().setWritable(&path, true))
      h = CreateFileA(nativePath, access, share, nullptr, disposition, 0, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) {
    setError(static_cast<int32>(GetLastError()));
    return false;
  }
  handle_ = h;
  return true;
}

void FFileStream::close() {
  if (usable(handle_)) CloseHandle(asHandle(handle_));
  // Clearing the handle makes a second close do nothing.
  handle_ = nullptr;
}

int64 FFileStream::read(void* buffer, int64 size) {
  // The counter moves by the size asked for, before it is known how much arrives.
  advanceCounter(size);
  DWORD got = 0;
  // Reaching the end of the file is no error: ReadFile succeeds and the count is just smaller,
  // down to 0.
  if (!usable(handle_) ||
      !ReadFile(asHandle(handle_), buffer, static_cast<DWORD>(size & 0xFFFFFFFF), &got, nullptr)) {
    setError(usable(handle_) ? static_cast<int32>(GetLastError()) : ERROR_INVALID_HANDLE);
    return got;
  }
  return got;
}

int64 FFileStream::write(const void* buffer, int64 size) {
  advanceCounter(size);
  DWORD put = 0;
  if (!usable(handle_) ||
      !WriteFile(asHandle(handle_), buffer, static_cast<DWORD>(size & 0xFFFFFFFF), &put, nullptr)) {
    setError(usable(handle_) ? static_cast<int32>(GetLastError()) : ERROR_INVALID_HANDLE);
    return put;
  }
  return put;
}

// Mode 0 counts from the start, 1 from the current position and 2 from the end. The counter is
// left alone for mode 2.
int64 FFileStream::seek(int64 position, int32 mode) {
  if (counter_) {
    if (mode == 0) counter_->setPosition(static_cast<int32>(position));
    if (mode == 1) counter_->setPosition(counter_->getPosition() + static_cast<int32>(position));
  }
  if (!usable(handle_)) return -1;
  // The offset travels in two halves and is joined again on return: 0x100000010 is high 1 and low
  // 0x10.
  LONG high = static_cast<LONG>(position >> 32);
  const DWORD method = mode == 1 ? FILE_CURRENT : (mode == 2 ? FILE_END : FILE_BEGIN);
  DWORD low =
      SetFilePointer(asHandle(handle_), static_cast<LONG>(position & 0xFFFFFFFF), &high, method);
  // 0xFFFFFFFF can be the low half of a valid position, so it does not count as a failure by
  // itself.
  if (low == INVALID_SET_FILE_POINTER && high == -1) {
    setError(static_cast<int32>(GetLastError()));
    return -1;
  }
  return (static_cast<int64>(high) << 32) | low;
}

int64 FFileStream::tell() {
  if (!usable(handle_)) return -1;
  LONG high = 0;
  // Moving by 0 from the current position changes nothing and returns where it is.
  DWORD low = SetFilePointer(asHandle(handle_), 0, &high, FILE_CURRENT);
  if (low == INVALID_SET_FILE_POINTER && high == -1) {
    setError(static_cast<int32>(GetLastError()));
    return -1;
  }
  return (static_cast<int64>(high) << 32) | low;
}

void FFileStream::rewind() {
  if (counter_) counter_->setPosition(0);
  if (usable(handle_) &&
      SetFilePointer(asHandle(handle_), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
    setError(static_cast<int32>(GetLastError()));
}

void FFileStream::flush() {
  if (usable(handle_)) FlushFileBuffers(asHandle(handle_));
}

int64 FFileStream::getSize() {
  if (!usable(handle_)) return 0;
  // Write-through streams are measured by seeking to the end and back. The file position survives,
  // and the seek back also sets the counter to it.
  if ((mode_ & kWrite) && (mode_ & kUnbuffered)) {
    int64 here = tell();
    int64 end = seek(0, 2);
    seek(here, 0);
    return end;
  }
  DWORD high = 0;
  DWORD low = GetFileSize(asHandle(handle_), &high);
  return (static_cast<int64>(high) << 32) | low;
}

// A position beyond the end counts as the end too, since seeking past it is allowed.
bool FFileStream::isAtEnd() { return tell() >= getSize(); }

// Windows sets the end at the current position, so the stream moves to length first and returns
// afterwards. A length beyond the present size extends the file.
bool FFileStream::setEndOfFile(int64 length) {
  int64 here = tell();
  seek(length, 0);
  if (usable(handle_)) SetEndOfFile(asHandle(handle_));
  seek(here, 0);
  return true;
}

bool FFileStream::isOpen() const { return usable(handle_); }

void FFileStream::clearError() { error_ = 0; }

void FFileStream::getErrorText(FString& text) const {
  if (error_ == 0) {
    text = UTranslator::global().translate("No error occurred.");
    return;
  }
  char message[512] = {};
  // No arguments are passed for inserts, so placeholders such as %1 must stay as text. A code
  // without a system message gives an empty text.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(error_), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                           message, sizeof(message), nullptr);
  text.assign(n ? message : "", -1);
}

void FFileStream::printError(const char*) const {}

// Maps Windows error codes to the negative codes used here; several can share one, as 29, 30 and
// 31 give -2001, and those without an entry give -2000.
int32 FFileStream::fileErrorCode(int32 code) {
  switch (code) {
    case 0: return 0;
    case 2: return -2002;
    case 5: return -2006;
    case 29:
    case 30:
    case 31: return -2001;
    case 112: return -2004;
    case 123: return -2003;
    case 6009: return -2005;
    default: return -2000;
  }
}

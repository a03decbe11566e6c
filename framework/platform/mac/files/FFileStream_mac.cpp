#include "FFileStream.h"
#include "FString.h"
#include "UTranslator.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FILE* asFile(void* h) { return static_cast<FILE*>(h); }
constexpr size_t kBufferSize = 16384;

// The cause of a standard-I/O error: the system's error number of the failed call (ferror
// itself only says that one occurred).
int32 streamError(int systemError) { return systemError != 0 ? systemError : EIO; }

// The stream's buffer of its own: the C library may take the size asked for only with a
// buffer given (glibc otherwise keeps the file system's block size). Without memory for it
// the library's buffer serves.
char* giveBuffer(FILE* f) {
  char* buffer = new (std::nothrow) char[kBufferSize];
  setvbuf(f, buffer, _IOFBF, kBufferSize);
  return buffer;
}
} // namespace

FFileStream::FFileStream(int32 mode) : mode_(mode) {}

FFileStream::FFileStream(const FFileStream& other)
    : FStream(other),
      mode_(other.mode_),
      error_(other.error_),
      lastOperation_(-1),
      sectorSize_(0),
      counter_(other.counter_) {
  setPath(other.path_);
  // The copy gets a descriptor of its own onto the same open file, so each closes only its own.
  if (other.descriptor_ != -1) descriptor_ = dup(other.descriptor_);
  if (other.handle_) {
    std::fflush(asFile(other.handle_));
    int fd = dup(fileno(asFile(other.handle_)));
    if (fd != -1) {
      const bool writable = (mode_ & (kWrite | kShareWrite)) != 0;
      FILE* f = fdopen(fd, writable ? "rb+" : "rb");
      if (f) {
        buffer_ = giveBuffer(f);
        handle_ = f;
      } else {
        ::close(fd);
      }
    }
  }
}

bool FFileStream::openNative(const char* nativePath, bool create) {
  close();
  if (!nativePath) {
    setError(ENOENT);
    return false;
  }
  const bool writable = (mode_ & (kWrite | kShareWrite)) != 0;
  if (mode_ & kUnbuffered) {
    // A created file starts empty, as with the buffered "wb": old bytes past the new end
    // would otherwise stay behind.
    int fd = create ? ::open(nativePath, (writable ? O_RDWR : O_RDONLY) | O_CREAT | O_TRUNC, 0666)
                    : ::open(nativePath, writable ? O_RDWR : O_RDONLY);
    if (fd == -1) {
      setError(errno);
      return false;
    }
    descriptor_ = fd;
    return true;
  }
  FILE* f = std::fopen(nativePath, create ? (writable ? "wb+" : "wb") : (writable ? "rb+" : "rb"));
  if (!f) {
    setError(errno);
    return false;
  }
  buffer_ = giveBuffer(f);
  handle_ = f;
  lastOperation_ = -1;
  return true;
}

void FFileStream::close() {
  if (descriptor_ != -1) ::close(descriptor_);
  descriptor_ = -1;
  if (handle_) std::fclose(asFile(handle_));
  handle_ = nullptr;
  delete[] buffer_;
  buffer_ = nullptr;
}

int64 FFileStream::read(void* buffer, int64 size) {
  advanceCounter(size);
  if (descriptor_ != -1)
    return static_cast<int64>(::read(descriptor_, buffer, static_cast<size_t>(size)));
  FILE* f = asFile(handle_);
  if (!f) return 0;
  if (lastOperation_ == 2) fseeko(f, ftello(f), SEEK_SET);
  errno = 0;
  size_t got = std::fread(buffer, 1, static_cast<size_t>(size), f);
  if (std::ferror(f)) setError(streamError(errno));
  lastOperation_ = 1;
  return static_cast<int64>(got);
}

int64 FFileStream::write(const void* buffer, int64 size) {
  advanceCounter(size);
  if (descriptor_ != -1)
    return static_cast<int64>(::write(descriptor_, buffer, static_cast<size_t>(size)));
  FILE* f = asFile(handle_);
  if (!f) return 0;
  if (lastOperation_ == 1) fseeko(f, ftello(f), SEEK_SET);
  errno = 0;
  size_t put = std::fwrite(buffer, 1, static_cast<size_t>(size), f);
  if (std::ferror(f)) setError(streamError(errno));
  lastOperation_ = 2;
  return static_cast<int64>(put);
}

int64 FFileStream::seek(int64 position, int32 mode) {
  if (counter_) {
    if (mode == 0) counter_->setPosition(static_cast<int32>(position));
    if (mode == 1) counter_->setPosition(counter_->getPosition() + static_cast<int32>(position));
  }
  const int whence = mode == 1 ? SEEK_CUR : (mode == 2 ? SEEK_END : SEEK_SET);
  if (descriptor_ != -1)
    return static_cast<int64>(lseek(descriptor_, static_cast<off_t>(position), whence));
  FILE* f = asFile(handle_);
  if (!f) return -1;
  lastOperation_ = -1;
  if (fseeko(f, static_cast<off_t>(position), whence) < 0) return -1;
  return tell();
}

int64 FFileStream::tell() {
  if (descriptor_ != -1) return static_cast<int64>(lseek(descriptor_, 0, SEEK_CUR));
  if (handle_) return static_cast<int64>(ftello(asFile(handle_)));
  return -1;
}

void FFileStream::rewind() {
  if (counter_) counter_->setPosition(0);
  if (descriptor_ != -1) {
    lseek(descriptor_, 0, SEEK_SET);
  } else if (handle_) {
    std::rewind(asFile(handle_));
    lastOperation_ = -1;
  }
}

void FFileStream::flush() {
  if (handle_) {
    // Buffered bytes that cannot be written are an error of the stream, kept as a failed
    // write's.
    errno = 0;
    if (std::fflush(asFile(handle_)) != 0) setError(streamError(errno));
    lastOperation_ = -1;
  }
}

int64 FFileStream::getSize() {
  if (descriptor_ != -1) {
    off_t here = lseek(descriptor_, 0, SEEK_CUR);
    off_t end = lseek(descriptor_, 0, SEEK_END);
    lseek(descriptor_, here, SEEK_SET);
    return static_cast<int64>(end);
  }
  FILE* f = asFile(handle_);
  if (!f) return 0;
  int64 here = tell();
  fseeko(f, 0, SEEK_END);
  int64 size = tell();
  fseeko(f, static_cast<off_t>(here), SEEK_SET);
  lastOperation_ = -1;
  return size;
}

bool FFileStream::isAtEnd() {
  if (descriptor_ != -1) {
    struct stat info;
    if (fstat(descriptor_, &info) != 0) return true;
    return static_cast<int64>(info.st_size) == static_cast<int64>(lseek(descriptor_, 0, SEEK_CUR));
  }
  if (handle_) return std::feof(asFile(handle_)) != 0;
  return true;
}

bool FFileStream::setEndOfFile(int64 length) {
  if (descriptor_ != -1) {
    if (ftruncate(descriptor_, static_cast<off_t>(length)) != 0) setError(errno);
    return true;
  }
  if (FILE* f = asFile(handle_)) {
    std::fflush(f);
    if (ftruncate(fileno(f), static_cast<off_t>(length)) != 0) setError(errno);
  }
  return true;
}

bool FFileStream::isOpen() const { return handle_ != nullptr || descriptor_ != -1; }

void FFileStream::clearError() {
  error_ = 0;
  if (handle_) std::clearerr(asFile(handle_));
}

void FFileStream::getErrorText(FString& text) const {
  if (error_ == 0)
    text = UTranslator::global().translate("No error occurred.");
  else
    text.assign(std::strerror(error_), -1);
}

void FFileStream::printError(const char* text) const {
  if (handle_) std::perror(text);
}

// The file error codes for the POSIX error numbers of the same causes.
int32 FFileStream::fileErrorCode(int32 code) {
  switch (code) {
    case 0: return 0;
    case ENOENT: return -2002;
    case EACCES:
    case EPERM: return -2006;
    case EIO: return -2001;
    case ENOSPC: return -2004;
    case ENAMETOOLONG:
    case EINVAL: return -2003;
    case EROFS: return -2005;
    default: return -2000;
  }
}

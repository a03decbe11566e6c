/*
 * Gives a program file access in three layers: typed and line-based calls, a stream with optional
 * read-ahead, and a thin wrapper around one native handle. The typed calls end in writeRaw and
 * readRaw, which use the native stream that open obtains from the file system singleton. The
 * layers share one piece of delicate state, unread_: the count of bytes already fetched from the
 * file but not yet delivered. While it is above zero the native position runs ahead of the
 * position the caller sees, so code that moves or writes must settle it first. Whole-file
 * operations such as copy and replace refuse empty paths.
 */
#include "QxmFileStream.h"

#include "QxmNative.h"

#include <cstring>
#include <new>

// ---- the native stream ----

QxmNativeFileStream::QxmNativeFileStream(QxmFileStream* streamOwner)
    : owner_(streamOwner), handle_(qxmnative::kInvalidHandle) {}

QxmNativeFileStream::~QxmNativeFileStream() {
  if (handle_ != qxmnative::kInvalidHandle) qxmnative::closeFile(handle_);
}

// The name comes from the owner's path at this moment, so a later setPath affects only the next
// open. After a failure the handle still equals kInvalidHandle and the destructor closes nothing.
bool QxmNativeFileStream::openNative(int32_t mode) {
  const char* name = owner_ ? owner_->getPath().getCString() : nullptr;
  if (!name || !name[0]) return false;
  handle_ = qxmnative::openFile(name, mode, &lastError_);
  return handle_ != qxmnative::kInvalidHandle;
}

int64_t QxmNativeFileStream::read(void* data, int64_t count) {
  if (count <= 0) return 0;
  return qxmnative::readFile(handle_, data, count, &lastError_);
}

int64_t QxmNativeFileStream::write(const void* data, int64_t count) {
  if (count <= 0) return 0;
  return qxmnative::writeFile(handle_, data, count, &lastError_);
}

int64_t QxmNativeFileStream::seek(int64_t offset, int32_t mode) {
  return qxmnative::seekFile(handle_, offset, mode, &lastError_);
}

// Moving by 0 from the current place (mode 1) changes nothing and returns where the handle stands.
int64_t QxmNativeFileStream::getPosition() {
  return qxmnative::seekFile(handle_, 0, 1, &lastError_);
}

int64_t QxmNativeFileStream::getSize() { return qxmnative::fileSize(handle_, &lastError_); }

// The native call takes no size and cuts at the current position, hence the seek first. The handle
// is left at the new end.
bool QxmNativeFileStream::truncate(int64_t size) {
  if (size < 0 || qxmnative::seekFile(handle_, size, 0, &lastError_) != size) return false;
  return qxmnative::truncateFile(handle_, &lastError_);
}

bool QxmNativeFileStream::rewind() { return qxmnative::seekFile(handle_, 0, 0, &lastError_) == 0; }

bool QxmNativeFileStream::flush() { return qxmnative::flushFile(handle_, &lastError_); }

int64_t QxmNativeFileStream::getModificationTime() {
  return qxmnative::fileModificationTime(handle_);
}

// ---- the file system ----

IQxmFileSystem& IQxmFileSystem::instance() {
  // Constructed on the first call and shared by all later ones.
  static IQxmFileSystem fileSystem;
  return fileSystem;
}

bool IQxmFileSystem::exists(const QxmPath& path) {
  return !path.isEmpty() && qxmnative::exists(path.getCString());
}

// A path that already exists counts as success, so repeated calls are harmless.
bool IQxmFileSystem::createDirectory(const QxmPath& path) {
  if (path.isEmpty()) return false;
  if (exists(path)) return true;
  return qxmnative::createFolder(path.getCString());
}

void IQxmFileSystem::getNativeName(char* destination, int32_t size, const QxmPath& path) {
  path.getText(destination, size);
}

// Without a listener the native copy does the work; with one, the data goes through a chunk so
// that progress can be reported. The result is true only when reading reached the end and the
// destination was cut to the copied length. A failed or cancelled copy leaves the partly written
// destination in place.
bool IQxmFileSystem::copy(const QxmPath& source, const QxmPath& destination,
                          IQxmCopyListener* listener) {
  if (source.isEmpty() || destination.isEmpty()) return false;
  if (!listener) return qxmnative::copyFile(source.getCString(), destination.getCString());
  QxmFileStream from(&source), to(&destination);
  if (!from.open(QxmFileStream::kRead) || !to.open(QxmFileStream::kWrite)) return false;
  char* chunk = static_cast<char*>(QxmPlugObject::allocate(16384));
  if (!chunk) return false;
  int64_t total = 0;
  bool ok = false;
  for (;;) {
    int64_t got = from.readRaw(chunk, 16384);
    if (got < 0) break;
    if (got == 0) {
      // The destination is not emptied first: cut what an older, longer file left.
      ok = to.truncate(total);
      break;
    }
    int64_t put = to.writeRaw(chunk, got);
    if (put > 0) total += put;
    // The total runs over the whole copy: with full reads, a source of 40000 bytes reports 16384,
    // 32768 and 40000. A short write is counted and reported before the loop gives up.
    listener->report(total);
    if (put < got || listener->cancelled()) break;
  }
  QxmPlugObject::release(chunk);
  return ok;
}

int64_t IQxmFileSystem::getModificationTime(const QxmPath& path) {
  return path.isEmpty() ? 0 : qxmnative::modificationTime(path.getCString());
}

// The caller owns the returned object; QxmFileStream deletes it in close. A stream that could not
// open its file is destroyed here, so a non-null result is an open one.
IQxmFileStream* IQxmFileSystem::openNativeStream(QxmFileStream* stream, int32_t mode) {
  QxmNativeFileStream* native = new (std::nothrow) QxmNativeFileStream(stream);
  if (native && !native->openNative(mode)) {
    delete native;
    native = nullptr;
  }
  return native;
}

bool IQxmFileSystem::replace(const QxmPath& source, const QxmPath& destination) {
  return !source.isEmpty() && !destination.isEmpty() &&
         qxmnative::replaceFile(source.getCString(), destination.getCString());
}

bool IQxmFileSystem::remove(const QxmPath& path) {
  return !path.isEmpty() && qxmnative::removeFile(path.getCString());
}

// ---- the buffered stream ----

QxmFileStream::QxmFileStream(const QxmPath* initial) { setPath(initial); }

QxmFileStream::~QxmFileStream() {
  close();
  QxmPlugObject::release(buffer_);
}

// Null keeps the present path.
void QxmFileStream::setPath(const QxmPath* newPath) {
  if (newPath) path_.assign(newPath->getCString());
}

// On a stream that is already open this returns true and ignores the mode; call close first to
// change it.
bool QxmFileStream::open(int32_t mode) {
  if (!native_) {
    unread_ = 0;
    native_ = IQxmFileSystem::instance().openNativeStream(this, mode);
  }
  return native_ != nullptr;
}

void QxmFileStream::close() {
  delete native_;
  native_ = nullptr;
  // Held bytes belong to the closed file; a reopened stream must not deliver them.
  unread_ = 0;
}

// Native position less the read-ahead: with the handle at 1000 and 300 bytes unread, the caller is
// at 700.
int64_t QxmFileStream::getPosition() {
  if (!native_) return -1;
  int64_t at = native_->getPosition();
  return at < 0 ? -1 : at - static_cast<int64_t>(unread_);
}

// Read-ahead can simply be dropped, because the native rewind does not depend on the current
// position.
bool QxmFileStream::rewind() {
  if (!native_) return false;
  unread_ = 0;
  return native_->rewind();
}

// Mode 0 counts from the start, 1 from the current position, and other values from the end. A
// target inside the read-ahead needs no native seek: with the handle at 1000 and 300 unread, going
// to 800 just sets unread_ to 200. Targets before the logical position go to the native stream.
int64_t QxmFileStream::seek(int64_t offset, int32_t mode) {
  if (!native_) return -1;
  if (unread_ > 0) {
    int64_t p = getPosition();
    int64_t target = mode == 0 ? offset : mode == 1 ? p + offset : getSize() + offset;
    if (p >= 0 && target >= p && target <= p + static_cast<int64_t>(unread_)) {
      unread_ = static_cast<uint64_t>(p + static_cast<int64_t>(unread_) - target);
      return target;
    }
    unread_ = 0;
    // A relative move must start from the logical position, but the handle is ahead of it by the
    // dropped bytes.
    if (mode == 1 && native_->seek(p, 0) < 0) return -1;
  }
  return native_->seek(offset, mode);
}

bool QxmFileStream::flush() {
  if (!native_) return false;
  // The read-ahead bytes are given back, so the next read starts where reading stopped.
  if (unread_ > 0) {
    // The position must be taken before unread_ is cleared, since getPosition subtracts it.
    // writeRaw and setBuffered depend on the same order.
    int64_t at = getPosition();
    unread_ = 0;
    if (at < 0 || native_->seek(at, 0) != at) return false;
  }
  return native_->flush();
}

bool QxmFileStream::truncate(int64_t size) {
  if (!native_) return false;
  // No seek back is needed, as the native truncate positions the handle at the new size itself.
  unread_ = 0;
  return native_->truncate(size);
}

int64_t QxmFileStream::getSize() { return native_ ? native_->getSize() : 0; }

int64_t QxmFileStream::writeRaw(const void* data, int64_t count) {
  if (!native_) return -1;
  if (unread_ > 0) {
    // Writing goes to the logical position, not past the read-ahead.
    int64_t at = getPosition();
    unread_ = 0;
    if (at < 0 || native_->seek(at, 0) != at) return -1;
  }
  return native_->write(data, count);
}

// Without a buffer this passes on the native result, or -1 when closed. With one, it alternates
// between delivering held bytes and refilling, and an error shows as a short count or 0. For
// example, with 300 bytes held and 500 wanted, it copies 300, refills, then copies 200 if the file
// has them.
int64_t QxmFileStream::readRaw(void* data, int64_t count) {
  if (!buffer_) return native_ ? native_->read(data, count) : -1;
  if (!native_ || count <= 0 || !data) return 0;
  char* to = static_cast<char*>(data);
  int64_t total = 0;
  for (;;) {
    if (unread_ > 0) {
      int64_t n = static_cast<int64_t>(unread_) < count ? static_cast<int64_t>(unread_) : count;
      // Held bytes lie against the end of the buffer, so unread_ alone gives both their number and
      // where they start.
      std::memcpy(to, buffer_ + kBufferSize - static_cast<int64_t>(unread_),
                  static_cast<std::size_t>(n));
      unread_ -= static_cast<uint64_t>(n);
      count -= n;
      to += n;
      total += n;
    }
    if (count == 0) return total;
    // Nothing is held at this point, so a request larger than the buffer can go straight into the
    // caller's memory and skip a copy.
    if (count > kBufferSize) {
      int64_t got = native_->read(to, count);
      return total + (got > 0 ? got : 0);
    }
    int64_t at = native_->getPosition();
    int64_t size = native_->getSize();
    // The refill asks for no more than the file has left, which lets the bytes be placed at the
    // buffer's end in advance.
    int64_t n = at < 0 || size < 0 ? 0 : size - at;
    if (n > kBufferSize) n = kBufferSize;
    if (n <= 0) return total; // the end of the file: what was delivered counts
    int64_t got = native_->read(buffer_ + kBufferSize - n, n);
    if (got <= 0) return total;
    // A short read leaves its bytes too early in the buffer. If 10 were asked for and 6 came, they
    // move up by 4 to touch the end again.
    if (got < n)
      std::memmove(buffer_ + kBufferSize - got, buffer_ + kBufferSize - n,
                   static_cast<std::size_t>(got));
    unread_ = static_cast<uint64_t>(got);
  }
}

// May be called in mid-file: the handle goes back to the logical position, so no fetched bytes are
// skipped. If the buffer cannot be allocated, reading continues unbuffered.
void QxmFileStream::setBuffered(bool flag) {
  if (native_ && unread_ > 0) {
    int64_t at = getPosition();
    unread_ = 0;
    if (at >= 0) native_->seek(at, 0);
  }
  unread_ = 0;
  if (flag) {
    if (!buffer_) {
      buffer_ = static_cast<char*>(QxmPlugObject::allocate(kBufferSize));
      if (buffer_) std::memset(buffer_, 0, kBufferSize);
    }
  } else {
    QxmPlugObject::release(buffer_);
    buffer_ = nullptr;
  }
}

int64_t QxmFileStream::writeString(const char* text, bool withTerminator) {
  if (!text || !native_) return 0;
  int64_t n = static_cast<int64_t>(std::strlen(text)) + (withTerminator ? 1 : 0);
  int64_t put = writeRaw(text, n);
  return put > 0 ? put : 0;
}

// Returns bytes, not elements: 10 elements of 4 bytes give 40. The division rejects counts whose
// product would overflow int64_t, and failures are reported as 0.
int64_t QxmFileStream::write(const void* data, int64_t elementSize, int64_t count) {
  if (!native_ || !data || elementSize <= 0 || count <= 0 || count > INT64_MAX / elementSize)
    return 0;
  int64_t put = writeRaw(data, elementSize * count);
  return put > 0 ? put : 0;
}

// A size of 0 succeeds without writing.
bool QxmFileStream::writeBytes(const void* data, int64_t size) {
  return size >= 0 && write(data, 1, size) == size;
}

int64_t QxmFileStream::read(void* data, int64_t elementSize, int64_t count) {
  if (!native_ || !data || elementSize <= 0 || count <= 0 || count > INT64_MAX / elementSize)
    return 0;
  int64_t got = readRaw(data, elementSize * count);
  return got > 0 ? got : 0;
}

bool QxmFileStream::readBytes(void* data, int64_t size) {
  return size >= 0 && read(data, 1, size) == size;
}

// Works on a copy, so the caller's value keeps its byte order. Width must not exceed the 8 bytes
// of the local array.
bool QxmFileStream::writeSwapped(const void* value, int32_t width) {
  if (!isOpen()) return false;
  unsigned char bytes[8];
  std::memcpy(bytes, value, static_cast<std::size_t>(width));
  if (swap_ && width > 1)
    for (int32_t i = 0; i < width / 2; i++) {
      unsigned char t = bytes[i];
      bytes[i] = bytes[width - 1 - i];
      bytes[width - 1 - i] = t;
    }
  return writeRaw(bytes, width) == width;
}

bool QxmFileStream::readSwapped(void* value, int32_t width) {
  if (!isOpen()) return false;
  unsigned char bytes[8];
  // On a short read the caller's value stays untouched, though the bytes that did arrive are
  // consumed.
  if (readRaw(bytes, width) != width) return false;
  if (swap_ && width > 1)
    for (int32_t i = 0; i < width / 2; i++) {
      unsigned char t = bytes[i];
      bytes[i] = bytes[width - 1 - i];
      bytes[width - 1 - i] = t;
    }
  std::memcpy(value, bytes, static_cast<std::size_t>(width));
  return true;
}

// The width passed by these wrappers must match the size of the type, as it fixes how many bytes
// the file holds. Reader and writer also need the same swap_ setting, except for single chars.
bool QxmFileStream::writeDouble(double value) { return writeSwapped(&value, 8); }
bool QxmFileStream::writeFloat(float value) { return writeSwapped(&value, 4); }
bool QxmFileStream::writeInt32(int32_t value) { return writeSwapped(&value, 4); }
bool QxmFileStream::writeInt32(uint32_t value) { return writeSwapped(&value, 4); }
bool QxmFileStream::writeInt16(int16_t value) { return writeSwapped(&value, 2); }
bool QxmFileStream::writeInt16(uint16_t value) { return writeSwapped(&value, 2); }
bool QxmFileStream::writeChar(char value) { return writeSwapped(&value, 1); }
bool QxmFileStream::readDouble(double& value) { return readSwapped(&value, 8); }
bool QxmFileStream::readFloat(float& value) { return readSwapped(&value, 4); }
bool QxmFileStream::readInt32(int32_t& value) { return readSwapped(&value, 4); }
bool QxmFileStream::readInt32(uint32_t& value) { return readSwapped(&value, 4); }
bool QxmFileStream::readInt16(int16_t& value) { return readSwapped(&value, 2); }
bool QxmFileStream::readInt16(uint16_t& value) { return readSwapped(&value, 2); }
bool QxmFileStream::readChar(char& value) { return readSwapped(&value, 1); }

bool QxmFileStream::writeLine(const char* text) {
  if (!native_ || !text) return false;
  writeString(text, false);
  return writeRaw("\n", 1) == 1;
}

// Newline, carriage return and zero each end a line; the ending byte is consumed but not stored.
// With size 4, "abcdef" and a newline come back as "abc", "def" and then an empty line. Bytes are
// fetched one at a time, so without a buffer each costs a native read.
int32_t QxmFileStream::readLine(char* destination, int32_t size) {
  if (!destination || size < 1) return 0;
  int32_t stored = 0;
  // One place stays for the terminator, so a long line loses no character: the
  // rest of it is read by the next call.
  while (stored < size - 1) {
    char c;
    if (readRaw(&c, 1) != 1 || c == '\n' || c == '\r' || c == 0) break;
    destination[stored++] = c;
  }
  destination[stored] = 0;
  return stored;
}

// An empty line gives false, just as the end of the file does.
bool QxmFileStream::readNextLine(char* destination, int32_t size) {
  return readLine(destination, size) > 0;
}

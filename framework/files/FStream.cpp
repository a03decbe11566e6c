/*
 * Builds the stream's larger operations on the 64-bit read, write, seek and tell: the IBStream
 * calls with their result codes, transfers between streams, counted strings and text lines.
 * Transfers go through a small stack buffer, so their length does not affect memory use.
 * readTextLine goes over its line twice and so needs a stream that can seek.
 */
#include "FStream.h"
#include "CmBuffer.h"
#include "FClass.h"
#include <cstdlib>
#include <cstring>
#include <new>

const FUID IID_IBStream(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

CM_DEFINE_CLASS(FStream, CmObject, nullptr, 0)

tresult FStream::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IBStream.equals(iid)) {
    addRef();
    *obj = static_cast<IBStream*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

tresult FStream::read(void* buffer, int32 count, int32* bytesRead) {
  if (count < 0) return kInvalidArgument;
  int64 got = read(buffer, static_cast<int64>(count));
  // A short read still succeeds with the smaller count; zero bytes or an error gives kResultFalse
  // and leaves bytesRead untouched.
  if (got < 1) return kResultFalse;
  if (bytesRead) *bytesRead = static_cast<int32>(got);
  return kResultOk;
}

tresult FStream::write(const void* buffer, int32 count, int32* bytesWritten) {
  if (count < 0) return kInvalidArgument;
  int64 put = write(buffer, static_cast<int64>(count));
  if (put != count) return kResultFalse;
  if (bytesWritten) *bytesWritten = count;
  return kResultOk;
}

tresult FStream::seek(int64 position, int32 mode, int64* result) {
  if (mode != 1 && mode != 2) mode = 0;
  int64 at = seek(position, mode);
  if (result) *result = at;
  return at < 0 ? kResultFalse : kResultOk;
}

tresult FStream::tell(int64* position) {
  if (!position) return kInvalidArgument;
  *position = tell();
  return kResultOk;
}

bool FStream::copyFrom(FStream& source, int64 count) {
  char chunk[1024];
  while (count > 0) {
    int64 n = count < 1024 ? count : 1024;
    source.read(chunk, n);
    write(chunk, n);
    count -= n;
  }
  return true;
}

bool FStream::copyTo(FStream& destination, int64 count) {
  return destination.copyFrom(*this, count);
}

bool FStream::transferFrom(FStream& source) {
  // The whole source is wanted, whatever its position. A chunk that comes back short marks its
  // end: 2500 bytes arrive as 1024, 1024 and 452.
  if (source.tell() != 0) source.rewind();
  char chunk[1024];
  for (;;) {
    int64 got = source.read(chunk, sizeof(chunk));
    if (got >= 1 && write(chunk, got) != got) return false;
    if (got < static_cast<int64>(sizeof(chunk))) break;
  }
  return true;
}

bool FStream::transferTo(FStream& destination) { return destination.transferFrom(*this); }

int64 FStream::readLine(char* buffer, int64 size) {
  if (!buffer || size < 1) return 0;
  int64 stored = 0;
  // One byte stays reserved for the terminator.
  while (stored < size - 1) {
    char c;
    if (read(&c, 1) != 1) break;
    buffer[stored++] = c;
    if (c == '\n' || c == '\0') break;
  }
  // Only a CR LF pair is cut off: "ab\r\n" returns 2, while "ab\n" keeps its line feed and returns
  // 3.
  if (stored >= 2 && buffer[stored - 1] == '\n' && buffer[stored - 2] == '\r')
    buffer[stored - 2] = '\0';
  buffer[stored] = '\0';
  return static_cast<int64>(std::strlen(buffer));
}

int64 FStream::writeString(const char* text, bool withTerminator) {
  if (!text) return 0;
  int64 n = static_cast<int64>(std::strlen(text)) + (withTerminator ? 1 : 0);
  return write(text, n);
}

bool FStream::writeCountedString(const char* text) {
  // The size counts the terminator, so "abc" writes 4 and an empty string 1, which keeps 0 free
  // for null.
  const int32 size = text ? static_cast<int32>(std::strlen(text)) + 1 : 0;
  if (!writeInt32(size)) return false;
  if (size == 0) return true;
  return write(text, size) == size;
}

char* FStream::readCountedString() {
  int32 size = 0;
  if (!readInt32(size) || size <= 0 || size > kMaxCountedStringSize) return nullptr;
  char* block = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (!block) return nullptr;
  if (read(block, size) != size) {
    // A short read gives no partly filled block.
    std::free(block);
    return nullptr;
  }
  // Ends the text inside the block even when the stored bytes carry no terminator.
  block[size - 1] = '\0';
  return block;
}

int64 FStream::countedStringSize(const char* text) {
  return (text ? static_cast<int64>(std::strlen(text)) : 0) + 5;
}

bool FStream::readTextLine(CmBuffer& buffer, int32 trimMode) {
  const int64 start = tell();
  if (start < 0) return false;
  char c = 0;
  if (read(&c, 1) != 1) return false;
  // Offsets from the start: first and last content byte, and where the line ends.
  int64 offset = 0, first = -1, last = -1;
  bool ended = false;
  for (;;) {
    if (c == '\r' || c == '\n') {
      ended = true;
      break;
    }
    // Tested after the line end, so a line of exactly kMaxTextLineSize bytes still passes; a
    // longer one puts the position back to its start.
    if (offset >= kMaxTextLineSize) {
      seek(start, 0);
      return false;
    }
    const bool content =
        trimMode == kKeepBlanks || (trimMode == kTrimBlanks && c != ' ' && c != '\t');
    // Blanks between content bytes survive trimming: " a b " gives first 1 and last 3, hence "a
    // b".
    if (content) {
      if (first < 0) first = offset;
      last = offset;
    }
    ++offset;
    if (read(&c, 1) != 1) break;
  }
  // Empty lines that follow are swallowed as well: from 0, "ab\r\n\r\nc" leaves after at 6, on the
  // "c".
  int64 after = start + offset;
  if (ended) {
    // Consume the whole run of CR and LF bytes; the byte past it is given back by the seek.
    ++after;
    while (read(&c, 1) == 1 && (c == '\r' || c == '\n')) ++after;
  }
  // A line without content succeeds with empty text, unlike the end of the stream, which returned
  // false above.
  if (first < 0) {
    buffer.grow(1);
    if (buffer.getSize() < 1 || seek(after, 0) != after) return false;
    buffer.data()[0] = '\0';
    buffer.setFillSize(0);
    return true;
  }
  const int64 count = last - first + 1;
  // The text is read into a block of its own, so the caller's buffer stays unchanged until both
  // the read and the final seek have succeeded.
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
  if (!text) return false;
  const bool got = seek(start + first, 0) == start + first && read(text, count) == count;
  if (!got || seek(after, 0) != after) {
    std::free(text);
    seek(start, 0);
    return false;
  }
  text[count] = '\0';
  buffer.grow(static_cast<uint32>(count) + 1);
  const bool fits = buffer.getSize() >= count + 1;
  if (fits) {
    std::memcpy(buffer.data(), text, static_cast<size_t>(count) + 1);
    buffer.setFillSize(static_cast<uint32>(count));
  }
  std::free(text);
  // With too little room in the buffer the position returns to the line's start, so the line is
  // not lost.
  if (!fits) seek(start, 0);
  return fits;
}

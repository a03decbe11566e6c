/*
 * Manages one malloc block with an allocated size and a used size that never exceeds it. All
 * resizing goes through setSize, which reports failure only through the resulting size, so callers
 * compare size_ with what they asked for before they write. Appends write at the used size, while
 * the front operations shift the whole block through growFront.
 */
#include "Buffer.h"
#include "String.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace FTypes {

Buffer::Buffer(int32 size) { setSize(size > 0 ? static_cast<uint32>(size) : 0); }

Buffer::Buffer(int32 size, char fill) : Buffer(size) { this->fill(fill); }

// Sets the size but leaves the used size at 0; a caller that wants to append after these bytes
// calls setFillSize first.
Buffer::Buffer(const void* bytes, int32 count) {
  if (count <= 0 || !bytes) return;
  setSize(static_cast<uint32>(count));
  if (size_ == static_cast<uint32>(count)) std::memcpy(data_, bytes, size_);
}

Buffer::Buffer(const Buffer& other) : delta_(other.delta_) {
  if (other.size_ == 0) return;
  setSize(other.size_);
  if (size_ != other.size_) return;
  std::memcpy(data_, other.data_, size_);
  used_ = other.used_;
}

Buffer& Buffer::operator=(const Buffer& other) {
  if (&other == this) return *this;
  setSize(other.size_);
  delta_ = other.delta_;
  if (size_ != other.size_) return *this;
  if (size_) std::memcpy(data_, other.data_, size_);
  used_ = other.used_;
  return *this;
}

void Buffer::free() {
  std::free(data_);
  data_ = nullptr;
  size_ = used_ = 0;
}

// Compares the whole allocated size, not just the used part, so equal contents in blocks of
// different sizes are unequal.
bool Buffer::operator==(const Buffer& other) const {
  if (&other == this) return true;
  if (size_ != other.size_) return false;
  return size_ == 0 || std::memcmp(data_, other.data_, size_) == 0;
}

void Buffer::setSize(uint32 n) {
  if (n == size_ && (data_ || n == 0)) return;
  if (!data_) {
    data_ = static_cast<char*>(std::malloc(n ? n : 1));
  } else if (n == 0) {
    std::free(data_);
    data_ = nullptr;
  } else {
    char* block = static_cast<char*>(std::realloc(data_, n));
    // If realloc fails, a fresh block is tried with as many old bytes as fit. If that fails too,
    // the old block is freed and the buffer ends empty, with size and used size 0.
    if (!block) {
      block = static_cast<char*>(std::malloc(n));
      if (block) std::memcpy(block, data_, size_ < n ? size_ : n);
      std::free(data_);
    }
    data_ = block;
  }
  size_ = data_ ? n : 0;
  // Shrinking cuts the used size as well: size 100 with 80 used, set to 50, leaves 50 used.
  if (used_ > size_) used_ = size_;
}

bool Buffer::setFillSize(uint32 used) {
  if (used > size_) return false;
  used_ = used;
  return true;
}

void Buffer::fill(char value) {
  if (data_ && size_) std::memset(data_, value, size_);
}

void Buffer::resizeFilled(uint32 n, char value, bool all) {
  uint32 old = size_;
  setSize(n);
  if (!data_) return;
  if (all)
    fill(value);
  else if (size_ > old)
    std::memset(data_ + old, value, size_ - old);
}

bool Buffer::appendByte(char value) {
  if (used_ == size_) {
    // A delta of 0 still grows by one byte; the test comes before the sum, which could wrap.
    if (size_ > UINT32_MAX - (delta_ ? delta_ : 1)) return false;
    uint32 want = size_ + (delta_ ? delta_ : 1);
    setSize(want);
    if (size_ != want) return false;
  }
  data_[used_++] = value;
  return true;
}

bool Buffer::append(const void* bytes, uint32 count) {
  if (!bytes) return false;
  if (count == 0) return true;
  if (count > UINT32_MAX - used_) return false;
  if (used_ + count > size_) {
    // With size 4096, 4090 used and 10 bytes to add, the block grows to 4096 + 4096 + 10 = 8202. A
    // sum beyond 32 bits falls back to the exact need, which the earlier test has shown to fit.
    uint64 want = static_cast<uint64>(size_) + delta_ + count;
    if (want > UINT32_MAX) want = static_cast<uint64>(used_) + count;
    setSize(static_cast<uint32>(want));
    if (size_ != want) return false;
  }
  std::memmove(data_ + used_, bytes, count);
  used_ += count;
  return true;
}

bool Buffer::appendText(const char* text) {
  return text && append(text, static_cast<uint32>(std::strlen(text)));
}

// Adds one byte more than the string's length, whereas appendText leaves out the terminating zero.
bool Buffer::appendString(const String& string) {
  return append(string.text(), static_cast<uint32>(string.length()) + 1);
}

// Opens a gap of count bytes at the front without clearing it. Growth is exact and ignores the
// delta: size 10 with 4 used and a count of 3 becomes size 13 with 7 used.
bool Buffer::growFront(uint32 count) {
  if (count > UINT32_MAX - size_) return false;
  uint32 old = size_;
  uint32 want = size_ + count;
  setSize(want);
  if (size_ != want) return false;
  if (old) std::memmove(data_ + count, data_, old);
  // The used size follows the moved bytes, never past the size.
  used_ = used_ + count > size_ ? size_ : used_ + count;
  return true;
}

bool Buffer::prependByte(char value) {
  if (!growFront(1)) return false;
  data_[0] = value;
  return true;
}

bool Buffer::prepend(const char* text) {
  if (!text || !*text) return false;
  uint32 n = static_cast<uint32>(std::strlen(text));
  if (!growFront(n)) return false;
  std::memcpy(data_, text, n);
  return true;
}

bool Buffer::insertSpace(uint32 count, bool zero) {
  if (count == 0) return true;
  if (!growFront(count)) return false;
  if (zero) std::memset(data_, 0, count);
  return true;
}

bool Buffer::move(uint32 from, uint32 to, uint32 count) {
  // Subtracting avoids a wrapped sum: with size 100, moving 20 bytes from offset 90 is refused
  // because only 10 remain.
  if (count == 0 || from >= size_ || count > size_ - from) return false;
  if (to > UINT32_MAX - count) return false;
  if (to + count > size_) {
    uint32 want = to + count;
    setSize(want);
    if (size_ != want) return false;
  }
  // memmove copies overlapping runs as if through a temporary block.
  std::memmove(data_ + to, data_ + from, count);
  return true;
}

const char* Buffer::textAt(uint32 offset) const {
  static const char empty[1] = {0};
  return data_ && offset < size_ ? data_ + offset : empty;
}

// The receiving buffer keeps its own delta; the other is left empty and can be filled again.
void Buffer::take(Buffer& other) {
  if (&other == this) return;
  std::free(data_);
  data_ = other.data_;
  size_ = other.size_;
  used_ = other.used_;
  other.data_ = nullptr;
  other.size_ = other.used_ = 0;
}

char* Buffer::detach() {
  char* block = data_;
  data_ = nullptr;
  size_ = used_ = 0;
  return block;
}

} // namespace FTypes

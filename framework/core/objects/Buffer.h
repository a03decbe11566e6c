// A plain growable byte block: `size` bytes allocated, of which `used` are filled. Appends
// grow the block by the growth delta beyond the need (4096 bytes by default), so building
// byte by byte costs one reallocation per delta. A failed growth writes nothing.
#pragma once
#include "CmTypes.h"

class FStreamer;

namespace FTypes {
class String;

class Buffer {
public:
  static constexpr uint32 kDefaultDelta = 4096;

  Buffer() = default;
  explicit Buffer(int32 size);
  Buffer(int32 size, char fill);
  Buffer(const void* bytes, int32 count);
  Buffer(const Buffer& other);
  Buffer& operator=(const Buffer& other);
  ~Buffer() { free(); }

  void free();
  bool operator==(const Buffer& other) const;
  bool operator!=(const Buffer& other) const { return !(*this == other); }

  uint32 getSize() const { return size_; }
  uint32 getFillSize() const { return used_; }
  uint32 getDelta() const { return delta_; }
  void setDelta(uint32 delta) { delta_ = delta; }
  char* data() const { return data_; }
  void setSize(uint32 n);
  void grow(uint32 n) {
    if (n > size_) setSize(n);
  }
  bool setFillSize(uint32 used);
  void flush() { used_ = 0; }
  void fill(char value);
  void resizeFilled(uint32 n, char value, bool all);
  [[nodiscard]] bool appendByte(char value);
  [[nodiscard]] bool append(const void* bytes, uint32 count);
  [[nodiscard]] bool appendText(const char* text);
  [[nodiscard]] bool appendString(const String& string);
  [[nodiscard]] bool prependByte(char value);
  [[nodiscard]] bool prepend(const char* text);
  [[nodiscard]] bool insertSpace(uint32 count, bool zero);
  bool move(uint32 from, uint32 to, uint32 count);
  // The text at the offset; a shared empty text at or past the size.
  const char* textAt(uint32 offset) const;
  void take(Buffer& other);
  // The caller frees the returned block with std::free.
  char* detach();

private:
  [[nodiscard]] bool growFront(uint32 count);

  char* data_ = nullptr;
  uint32 size_ = 0;
  uint32 used_ = 0;
  uint32 delta_ = kDefaultDelta;
};
} // namespace FTypes

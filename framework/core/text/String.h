// The framework's 8-bit character string (system code page text). The text lives in one
// heap block (malloc/realloc/free) with its terminating NUL; no block means the empty
// text. The length is kept beside the block and the block grows geometrically when text is
// appended, so building a text by appends costs amortised constant time per append; an
// assignment keeps a block that is at least about half used.
// Counts: a negative count reaches up to the source's NUL. Positions are 0-based and -1
// means not found. Case modes: 0 the process-wide default, 1 exact, 2 ignore case, other
// values exact. A string belongs to one thread at a time.
#pragma once
#include "CmTypes.h"
#include <cstdlib>

class FStreamer;
class FArchive;
typedef const struct QxmCFString* CFStringRef;

namespace FTypes {
class String;
}
namespace stringwide {
bool narrow(const char16_t* units, int32 count, FTypes::String& out);
}

class StringRange;

namespace FTypes {

class String {
public:
  String() = default;
  String(const char* text, int32 count = -1);
  String(int32 count, char c);
  String(const String& other, int32 count = -1);
  String(String&& other) noexcept;
  explicit String(const StringRange& range);
  virtual ~String() {
    if (buffer_) std::free(buffer_);
  }

  // Platform conversions between this text and UTF-16 (machine order, 16-bit units), and
  // on the Mac between this text and a CFString (encoding 65535 = the class's default).
  [[nodiscard]] virtual bool fromWide(const char16_t* text, int32 count = -1);
  [[nodiscard]] virtual bool toWide(char16_t* buffer, int32 capacity) const;
  [[nodiscard]] virtual bool fromCFString(CFStringRef string, uint32 encoding);
  virtual CFStringRef toCFString(uint32 encoding) const;
  bool assignUnicode(const char16_t* text, int32 count = -1) { return fromWide(text, count); }
  bool toUnicode(char16_t* buffer, int32 count) const { return toWide(buffer, count); }
  // In-place conversion between the default encoding and UTF-8; false leaves the text.
  [[nodiscard]] bool toUTF8();
  [[nodiscard]] bool fromUTF8();

  // The text, or the shared empty text without a block.
  const char* text() const { return buffer_ ? buffer_ : kEmptyText; }
  int32 length() const { return length_; }
  bool isEmpty() const { return length_ == 0; }

  bool resize(int32 newLength);
  void swap(String& other);
  String& take(String& other);
  String& adopt(char* block);
  char* detachBuffer();

  String& assign(const String& other, int32 count = -1);
  String& assign(const char* text, int32 count = -1);
  String& assignChars(int32 count, char c);
  String& operator=(const char* text) {
    // An empty text over no block changes nothing (the common case of absent values).
    if (!buffer_ && (!text || !*text)) return *this;
    return assign(text, -1);
  }
  String& operator=(const String& other) { return assign(other, -1); }
  String& operator=(String&& other) noexcept;

  String& append(const String& other, int32 count = -1);
  String& append(const char* text, int32 count = -1);
  String& appendChars(int32 count, char c);
  String& operator+=(const char* text) { return append(text, -1); }
  String& operator+=(const String& other) { return append(other, -1); }
  String& operator+=(char c) { return appendChars(1, c); }

  String& insertAt(int32 position, const String& other, int32 count = -1);
  String& insertAt(int32 position, const char* text, int32 count = -1);
  String& insertChars(int32 position, int32 count, char c);
  String& replace(int32 position, int32 length, const String& other, int32 count = -1);
  String& replace(int32 position, int32 length, const char* text, int32 count = -1);
  String& replaceChars(int32 position, int32 length, int32 count, char c);
  String& remove(int32 position, int32 length = -1);

  int32 find(const String& pattern, int32 count = -1, int32 caseMode = 0) const;
  int32 find(const char* pattern, int32 count = -1, int32 caseMode = 0) const;
  int32 findLast(const String& pattern, int32 count = -1, int32 caseMode = 0) const;
  int32 findLast(const char* pattern, int32 count = -1, int32 caseMode = 0) const;
  int32 findChar(char c, int32 caseMode = 0) const;
  int32 findLastChar(char c, int32 caseMode = 0) const;

  int32 compare(const String& other, int32 caseMode = 0) const;
  int32 compare(const char* other, int32 caseMode = 0) const;
  int32 compareN(const char* other, int32 count, int32 caseMode = 0) const;
  int32 compareN(const String& other, int32 count, int32 caseMode = 0) const;
  static void setDefaultCaseMode(uint8 mode);
  static uint8 defaultCaseMode();

  String substring(int32 position, int32 count = -1) const;
  StringRange subRange(int32 position, int32 count);

  String& toLower();
  String& toUpper();
  String& replaceChar(char from, char to);
  String& trim();
  String& trimLeft();
  String& trimRight();
  int32 toInt() const;
  bool scanInt(int32& value) const;
  int32 copyTo(char* buffer, int32 start, int32 count) const;
  String& printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  bool writeTo(FStreamer& stream) const;
  bool readFrom(FStreamer& stream);
  bool store(FArchive& archive) const;
  bool load(FArchive& archive);

  // Longest text the stream form accepts, terminator included.
  static constexpr int32 kMaxStreamLength = 50000;

protected:
  // Room for n characters plus the terminator; grows geometrically when asked to.
  [[nodiscard]] bool reserve(int32 n, bool geometric);
  char* block() { return buffer_; }
  // Recounts the length after the text was written in place.
  void syncLength();

private:
  friend class ::StringRange;
  friend bool stringwide::narrow(const char16_t* units, int32 count, String& out);
  void setLength(int32 n);

  static constexpr char kEmptyText[1] = {0};
  char* buffer_ = nullptr;
  int32 length_ = 0;
  int32 capacity_ = 0; // characters the block holds besides the terminator
};

class StringResult;

} // namespace FTypes

// A view of part of a string; valid until the owner's text changes. The writers copy at
// most the range's length with strncpy semantics (a shorter source pads with NULs).
class StringRange {
public:
  StringRange(FTypes::String& owner, int32 position, int32 length);
  StringRange& operator=(const StringRange& other) = default;

  FTypes::String& assign(const FTypes::String& source, int32 count = -1);
  FTypes::String& assign(const StringRange& source, int32 count = -1);
  FTypes::String& assign(const char* source, int32 count = -1);
  void copyFrom(const char* source, int32 count);

  int32 compare(const FTypes::String& other, int32 caseMode = 0) const;
  int32 compare(const StringRange& other, int32 caseMode = 0) const;
  int32 compare(const char* other, int32 caseMode = 0) const;

  const char* start() const { return start_; }
  int32 length() const { return length_; }
  FTypes::String* owner() const { return owner_; }

private:
  friend class FTypes::String;
  StringRange(FTypes::String* owner, char* start, int32 length)
      : start_(start), length_(length), owner_(owner) {}
  char* start_ = nullptr;
  int32 length_ = 0;
  FTypes::String* owner_ = nullptr;
};

bool IsEmptyString(const char* text);
bool IsExactCaseMode(int32 caseMode);
char CharToLower(char c);
char CharToUpper(char c);

bool operator==(const FTypes::String& a, const char* b);
bool operator!=(const FTypes::String& a, const char* b);
bool operator==(const char* a, const FTypes::String& b);
bool operator==(const FTypes::String& a, const FTypes::String& b);
FTypes::String operator+(const FTypes::String& a, const FTypes::String& b);
FTypes::String operator+(const FTypes::String& a, const char* b);
FTypes::String operator+(const char* a, const FTypes::String& b);
FTypes::String operator+(const FTypes::String& a, char b);
FTypes::String operator+(char a, const FTypes::String& b);

/*
 * Implements a byte string held in one malloc block with a length, a capacity and a closing NUL,
 * and ranges that write into such a string. Editing methods check positions, copy source text that
 * lies in their own block, obtain room, move bytes and finish with setLength, which restores the
 * terminator. When memory runs out or a position is bad they return the string unchanged, so a
 * chained call gives no sign of failure. Searches and comparisons share the case mode rules. Wide
 * conversions work in a temporary, so a failure leaves the target as it was.
 */
#include "String.h"
#include "StringWide.h"
#include "QxmCheck.h"
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using FTypes::String;

namespace {
// Stands in for case mode 0; the initial 1 makes comparisons exact.
uint8 gDefaultCaseMode = 1;
// Gives ranges over an empty string a readable address; their length is 0, so nothing is written
// to it.
char gEmptyRangeText[1] = {0};

// A non-negative count is taken as given and not checked against the text, so the caller must have
// that many bytes there.
int32 countOf(const char* text, int32 count) {
  if (!text) return 0;
  if (count < 0) return static_cast<int32>(std::strlen(text));
  return count;
}

// The cast matters: tolower is undefined for negative values, which a signed char gives for bytes
// from 0x80 on.
int foldedByte(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// Compares n bytes (stopping at a NUL on both sides) exactly or ignoring ASCII case.
int32 compareBytes(const char* a, const char* b, int32 n, bool exact) {
  for (int32 i = 0; i < n; ++i) {
    int x = exact ? static_cast<unsigned char>(a[i]) : foldedByte(a[i]);
    int y = exact ? static_cast<unsigned char>(b[i]) : foldedByte(b[i]);
    // Bytes are compared as unsigned, so 0x80 and above sort after ASCII.
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

int32 compareWhole(const char* a, const char* b, bool exact) {
  for (size_t i = 0;; ++i) {
    int x = exact ? static_cast<unsigned char>(a[i]) : foldedByte(a[i]);
    int y = exact ? static_cast<unsigned char>(b[i]) : foldedByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

bool sameChar(char a, char b, bool exact) {
  if (exact) return a == b;
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// A copy of text that lies inside the string's own block, so that resizing cannot move it.
struct SourceCopy {
  // text is a reference to the caller's pointer and is redirected to the copy, which lives until
  // the guard leaves the caller's scope. Without it, a realloc or memmove would spoil the source
  // before it is read.
  SourceCopy(const char* own, int32 ownLength, const char*& text, int32 count) {
    if (text && own && text >= own && text <= own + ownLength) {
      copy = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
      if (copy) std::memcpy(copy, text, static_cast<size_t>(count));
      text = copy;
      failed = copy == nullptr;
    }
  }
  ~SourceCopy() {
    if (copy) std::free(copy);
  }
  char* copy = nullptr;
  bool failed = false;
};
} // namespace

bool IsEmptyString(const char* text) { return !text || !*text; }

// 2 ignores case and 0 asks the process-wide default; other values are exact. A default other than
// 0 counts as exact, so only a default of 0 makes mode 0 ignore case.
bool IsExactCaseMode(int32 caseMode) {
  if (caseMode == 0) return String::defaultCaseMode() != 0;
  return caseMode != 2;
}

void String::setDefaultCaseMode(uint8 mode) { gDefaultCaseMode = mode; }
uint8 String::defaultCaseMode() { return gDefaultCaseMode; }

String::String(const char* text, int32 count) { assign(text, count); }

String::String(int32 count, char c) { assignChars(count, c); }

String::String(const String& other, int32 count) {
  assign(other.text(), count < 0 ? other.length_ : count);
}

String::String(String&& other) noexcept { swap(other); }

String::String(const StringRange& range) { assign(range.start_, range.length_); }

// The old block is freed first, so the source receives an empty state from the swap.
String& String::operator=(String&& other) noexcept {
  if (this != &other) {
    std::free(buffer_);
    buffer_ = nullptr;
    length_ = capacity_ = 0;
    swap(other);
  }
  return *this;
}

// Expects the block to be large enough already. The terminator goes to buffer_[n], the extra byte
// that resize and reserve allocate beyond the capacity.
void String::setLength(int32 n) {
  QXM_CHECK(n >= 0 && (n == 0 || n <= capacity_), "a length beyond the block");
  length_ = n;
  if (buffer_) buffer_[n] = '\0';
}

// Needed after bytes were written directly into the block; the text then ends at the first NUL.
void String::syncLength() { length_ = buffer_ ? static_cast<int32>(std::strlen(buffer_)) : 0; }

// Sets the capacity to exactly newLength. The length only ever shrinks here; growing leaves the
// text as it is, and 0 gives the block back.
bool String::resize(int32 newLength) {
  if (newLength < 0) return false;
  if (newLength == 0) {
    std::free(buffer_);
    buffer_ = nullptr;
    length_ = capacity_ = 0;
    return true;
  }
  char* grown = static_cast<char*>(std::realloc(buffer_, static_cast<size_t>(newLength) + 1));
  // A failed realloc leaves the old block valid, so the string still holds its text.
  if (!grown) return false;
  // A fresh block has undefined content and must begin as an empty text.
  if (!buffer_) grown[0] = '\0';
  buffer_ = grown;
  capacity_ = newLength;
  if (newLength < length_) setLength(newLength);
  return true;
}

// Makes room without shrinking or changing the text. Geometric growth spreads the cost of repeated
// appends: from capacity 10, a need of 12 gives 20 and a need of 25 gives 25.
bool String::reserve(int32 n, bool geometric) {
  if (n < 0) return false;
  if (buffer_ && n <= capacity_) return true;
  int64 wanted = n;
  if (geometric && buffer_) {
    int64 doubled = int64(capacity_) * 2;
    if (doubled > wanted) wanted = doubled;
    // Doubling past the 32-bit range falls back to the exact need.
    if (wanted > 0x7FFFFFF0) wanted = n;
  }
  char* grown = static_cast<char*>(std::realloc(buffer_, static_cast<size_t>(wanted) + 1));
  if (!grown) return false;
  if (!buffer_) grown[0] = '\0';
  buffer_ = grown;
  capacity_ = static_cast<int32>(wanted);
  return true;
}

void String::swap(String& other) {
  char* b = buffer_;
  int32 l = length_, c = capacity_;
  buffer_ = other.buffer_;
  length_ = other.length_;
  capacity_ = other.capacity_;
  other.buffer_ = b;
  other.length_ = l;
  other.capacity_ = c;
}

// Unlike swap, this frees the old block at once and leaves the other string empty.
String& String::take(String& other) {
  if (&other == this) return *this;
  std::free(buffer_);
  buffer_ = other.buffer_;
  length_ = other.length_;
  capacity_ = other.capacity_;
  other.buffer_ = nullptr;
  other.length_ = other.capacity_ = 0;
  return *this;
}

// Takes ownership of the block, which must be NUL-terminated and come from malloc, since it is
// later passed to realloc or free. Null empties the string. The capacity is set to the text
// length, as the real block size is not known.
String& String::adopt(char* block) {
  if (block == buffer_) return *this;
  std::free(buffer_);
  buffer_ = block;
  syncLength();
  capacity_ = length_;
  return *this;
}

// The caller becomes the owner and must release the block with free. An empty text gives null, and
// a block reserved for it is freed.
char* String::detachBuffer() {
  char* b = length_ > 0 ? buffer_ : nullptr;
  if (!b) std::free(buffer_);
  buffer_ = nullptr;
  length_ = capacity_ = 0;
  return b;
}

String& String::assign(const String& other, int32 count) {
  if (&other == this) return *this;
  return assign(other.text(), count < 0 ? other.length_ : count);
}

// A text starting at the own block changes nothing, whatever the count. A text further inside the
// block is copied by the guard first, as resizing may move or cut it.
String& String::assign(const char* text, int32 count) {
  if (text && text == buffer_) return *this;
  int32 n = countOf(text, count);
  SourceCopy guard(buffer_, length_, text, n);
  if (guard.failed) return *this;
  if (n == 0) {
    resize(0);
    return *this;
  }
  // A block that holds the text and is at least about half used is kept (readers that
  // refill the same strings with texts of varying lengths then rarely reallocate).
  const bool fits = buffer_ && n <= capacity_ && capacity_ <= 2 * int64(n) + 16;
  // With capacity 100, 42 bytes keep the block (2 * 42 + 16 is 100) and 41 bytes shrink it. When
  // the length stays the same the block is large enough in any case.
  if (!fits && n != length_ && !resize(n)) return *this;
  std::memcpy(buffer_, text, static_cast<size_t>(n));
  setLength(n);
  return *this;
}

String& String::assignChars(int32 count, char c) {
  if (count <= 0) {
    resize(0);
    return *this;
  }
  // An unchanged length means the block already has room.
  if (count != length_ && !resize(count)) return *this;
  std::memset(buffer_, c, static_cast<size_t>(count));
  setLength(count);
  return *this;
}

// Appending a string to itself does nothing, here and in the pointer form when given the own
// block.
String& String::append(const String& other, int32 count) {
  if (&other == this) return *this;
  return append(other.text(), count < 0 ? other.length_ : count);
}

String& String::append(const char* text, int32 count) {
  if (text && text == buffer_) return *this;
  return insertAt(length_, text, count);
}

String& String::appendChars(int32 count, char c) { return insertChars(length_, count, c); }

String& String::insertAt(int32 position, const String& other, int32 count) {
  return insertAt(position, other.text(), count < 0 ? other.length_ : count);
}

// Position may equal the length, which appends. Null or empty text and positions outside the
// string change nothing.
String& String::insertAt(int32 position, const char* text, int32 count) {
  if (position < 0 || position > length_) return *this;
  int32 n = countOf(text, count);
  if (n <= 0) return *this;
  SourceCopy guard(buffer_, length_, text, n);
  // The sum is taken in 64 bits, so that old + n below cannot overflow.
  if (guard.failed || int64(length_) + n > 0x7FFFFFF0) return *this;
  const int32 old = length_;
  if (!reserve(old + n, true)) return *this;
  // Opens the gap before filling it: for "cd" at 2 in "abef", "ef" moves from 2 to 4 and "cd" goes
  // in between. The ranges may overlap, hence memmove.
  std::memmove(buffer_ + position + n, buffer_ + position, static_cast<size_t>(old - position));
  std::memcpy(buffer_ + position, text, static_cast<size_t>(n));
  setLength(old + n);
  return *this;
}

// The fill comes from a value and not from memory, so no guard against the own block is needed.
String& String::insertChars(int32 position, int32 count, char c) {
  if (position < 0 || position > length_ || count <= 0) return *this;
  if (int64(length_) + count > 0x7FFFFFF0) return *this;
  const int32 old = length_;
  if (!reserve(old + count, true)) return *this;
  std::memmove(buffer_ + position + count, buffer_ + position, static_cast<size_t>(old - position));
  std::memset(buffer_ + position, c, static_cast<size_t>(count));
  setLength(old + count);
  return *this;
}

String& String::replace(int32 position, int32 length, const String& other, int32 count) {
  return replace(position, length, other.text(), count < 0 ? other.length_ : count);
}

// A negative or too long length reaches to the end of the text. Replacing 2 bytes at 1 in "abcdef"
// by "XYZ" gives length 6 + 3 - 2 = 7: "def" moves from 3 to 4, and the result is "aXYZdef".
String& String::replace(int32 position, int32 length, const char* text, int32 count) {
  if (position < 0 || position > length_) return *this;
  // Keep the replaced range inside the text.
  if (length < 0 || length > length_ - position) length = length_ - position;
  int32 n = countOf(text, count);
  SourceCopy guard(buffer_, length_, text, n);
  if (guard.failed) return *this;
  const int32 old = length_;
  const int32 newLength = old + n - length;
  if (newLength == 0) {
    resize(0);
    return *this;
  }
  // Room is obtained before bytes move, so a failure leaves the text intact. A shorter result
  // stays in the present block.
  if (newLength > old && !reserve(newLength, true)) return *this;
  if (!buffer_ && !reserve(newLength, false)) return *this;
  std::memmove(buffer_ + position + n, buffer_ + position + length,
               static_cast<size_t>(old - position - length));
  if (n > 0) std::memcpy(buffer_ + position, text, static_cast<size_t>(n));
  setLength(newLength);
  return *this;
}

// Same arithmetic as replace; a count of 0 just cuts the range out.
String& String::replaceChars(int32 position, int32 length, int32 count, char c) {
  if (position < 0 || position > length_ || count < 0) return *this;
  if (length < 0 || length > length_ - position) length = length_ - position;
  const int32 old = length_;
  const int32 newLength = old + count - length;
  if (newLength == 0) {
    resize(0);
    return *this;
  }
  if (newLength > old && !reserve(newLength, true)) return *this;
  std::memmove(buffer_ + position + count, buffer_ + position + length,
               static_cast<size_t>(old - position - length));
  std::memset(buffer_ + position, c, static_cast<size_t>(count));
  setLength(newLength);
  return *this;
}

// A negative length removes up to the end, but a length beyond the end is refused, where replace
// would shorten it.
String& String::remove(int32 position, int32 length) {
  if (position < 0 || position > length_ || length == 0) return *this;
  if (length < 0) length = length_ - position;
  if (length > length_ - position || length == 0) return *this;
  const int32 newLength = length_ - length;
  // Removing the whole text also frees the block; a partial removal keeps the capacity.
  if (newLength == 0) {
    resize(0);
    return *this;
  }
  std::memmove(buffer_ + position, buffer_ + position + length,
               static_cast<size_t>(length_ - position - length));
  setLength(newLength);
  return *this;
}

int32 String::find(const String& pattern, int32 count, int32 caseMode) const {
  return find(pattern.text(), count < 0 ? pattern.length_ : count, caseMode);
}

// An empty or null pattern is never found.
int32 String::find(const char* pattern, int32 count, int32 caseMode) const {
  int32 n = countOf(pattern, count);
  if (n <= 0 || !pattern || length_ == 0) return -1;
  const bool exact = IsExactCaseMode(caseMode);
  for (int32 i = 0; i + n <= length_; ++i)
    if (compareBytes(buffer_ + i, pattern, n, exact) == 0) return i;
  return -1;
}

int32 String::findLast(const String& pattern, int32 count, int32 caseMode) const {
  return findLast(pattern.text(), count < 0 ? pattern.length_ : count, caseMode);
}

int32 String::findLast(const char* pattern, int32 count, int32 caseMode) const {
  int32 n = countOf(pattern, count);
  if (n <= 0 || !pattern || length_ == 0 || n > length_) return -1;
  const bool exact = IsExactCaseMode(caseMode);
  // Starts at the last place where the pattern still fits; the check above keeps that from being
  // negative.
  for (int32 i = length_ - n; i >= 0; --i)
    if (compareBytes(buffer_ + i, pattern, n, exact) == 0) return i;
  return -1;
}

int32 String::findChar(char c, int32 caseMode) const {
  const bool exact = IsExactCaseMode(caseMode);
  for (int32 i = 0; i < length_; ++i)
    if (sameChar(buffer_[i], c, exact)) return i;
  return -1;
}

int32 String::findLastChar(char c, int32 caseMode) const {
  const bool exact = IsExactCaseMode(caseMode);
  const char* t = text();
  // Begins at the terminator, so looking for NUL gives the length, whereas findChar stops before
  // it.
  for (int32 i = length_; i >= 0; --i)
    if (sameChar(t[i], c, exact)) return i;
  return -1;
}

int32 String::compare(const String& other, int32 caseMode) const {
  if (length_ == 0 || other.length_ == 0) {
    if (length_ == 0 && other.length_ == 0) return 0;
    return length_ == 0 ? 1 : -1; // a missing text sorts after every non-empty one
  }
  // Both strings have a block here. The comparison ends at the first difference or a shared NUL,
  // so bytes behind an embedded NUL have no effect.
  return compareWhole(buffer_, other.buffer_, IsExactCaseMode(caseMode));
}

int32 String::compare(const char* other, int32 caseMode) const {
  const bool otherEmpty = IsEmptyString(other);
  if (length_ == 0 || otherEmpty) {
    if (length_ == 0 && otherEmpty) return 0;
    return length_ == 0 ? 1 : -1;
  }
  return compareWhole(buffer_, other, IsExactCaseMode(caseMode));
}

// With a count, at most the own length is compared, so "ab" equals "abc" for count 3. With -1 a
// longer text sorts after its own beginning, and "ab" gives -1 against "abc". An empty own text
// gives 1 unless the count is 0.
int32 String::compareN(const char* other, int32 count, int32 caseMode) const {
  if (length_ == 0) return count == 0 ? 0 : 1;
  const char* o = other ? other : "";
  const bool exact = IsExactCaseMode(caseMode);
  if (count >= 0) return compareBytes(buffer_, o, count < length_ ? count : length_, exact);
  int32 otherLength = static_cast<int32>(std::strlen(o));
  int32 r = compareBytes(buffer_, o, otherLength < length_ ? otherLength : length_, exact);
  if (r == 0 && otherLength != length_) return length_ > otherLength ? 1 : -1;
  return r;
}

// Has no special case for an empty own text: it gives 0 for a count of 0 or more, and with -1
// sorts before a non-empty other.
int32 String::compareN(const String& other, int32 count, int32 caseMode) const {
  const bool exact = IsExactCaseMode(caseMode);
  const char* o = other.text();
  if (count >= 0) return compareBytes(text(), o, count < length_ ? count : length_, exact);
  int32 otherLength = other.length_;
  int32 r = compareBytes(text(), o, otherLength < length_ ? otherLength : length_, exact);
  if (r == 0 && otherLength != length_) return length_ > otherLength ? 1 : -1;
  return r;
}

// A count that is negative or too large takes the rest; a position outside the text gives an empty
// string.
String String::substring(int32 position, int32 count) const {
  if (position < 0 || position >= length_) return String();
  if (count < 0 || count > length_ - position) count = length_ - position;
  return String(buffer_ + position, count);
}

// Positions are moved to the nearest character and the count is cut to fit: (3, 10) on "hello"
// covers the last two characters. A negative count gives length 0. The range points into the
// block, so it must not be used after the block moves.
StringRange String::subRange(int32 position, int32 count) {
  if (length_ == 0) return StringRange(this, gEmptyRangeText, 0);
  if (position < 0) position = 0;
  if (position > length_ - 1) position = length_ - 1;
  int32 n = count < 0 ? 0 : (count < length_ - position ? count : length_ - position);
  return StringRange(this, buffer_ + position, n);
}

// Changes only A to Z, whatever the C locale, so bytes from 0x80 on stay as they are.
String& String::toLower() {
  for (int32 i = 0; i < length_; ++i)
    if (buffer_[i] >= 'A' && buffer_[i] <= 'Z') buffer_[i] = static_cast<char>(buffer_[i] + 32);
  return *this;
}

String& String::toUpper() {
  for (int32 i = 0; i < length_; ++i)
    if (buffer_[i] >= 'a' && buffer_[i] <= 'z') buffer_[i] = static_cast<char>(buffer_[i] - 32);
  return *this;
}

String& String::replaceChar(char from, char to) {
  if (from == to || length_ == 0) return *this;
  for (int32 i = 0; i < length_; ++i)
    if (buffer_[i] == from) buffer_[i] = to;
  // Replacing by NUL shortens the text.
  if (to == '\0') syncLength();
  return *this;
}

static bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

String& String::trimLeft() {
  int32 skip = 0;
  while (skip < length_ && isWhite(buffer_[skip])) ++skip;
  if (skip == 0) return *this;
  if (skip == length_) {
    resize(0);
    return *this;
  }
  std::memmove(buffer_, buffer_ + skip, static_cast<size_t>(length_ - skip));
  setLength(length_ - skip);
  return *this;
}

String& String::trimRight() {
  int32 end = length_;
  while (end > 0 && isWhite(buffer_[end - 1])) --end;
  if (end == length_) return *this;
  if (end == 0) {
    resize(0);
    return *this;
  }
  setLength(end);
  return *this;
}

String& String::trim() {
  // Trimming the right side first leaves fewer bytes for trimLeft to move.
  trimRight();
  return trimLeft();
}

int32 String::toInt() const { return length_ ? std::atoi(buffer_) : 0; }

// The first run of digits; a run too large for 32 bits fails instead of wrapping.
bool String::scanInt(int32& value) const {
  value = 0;
  for (int32 i = 0; i < length_; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(buffer_[i]))) continue;
    int64 v = 0;
    for (; i < length_ && std::isdigit(static_cast<unsigned char>(buffer_[i])); ++i) {
      v = v * 10 + (buffer_[i] - '0');
      // Checked after each digit, so v cannot overflow its 64 bits. 2147483647 passes; 2147483648
      // fails with value left at 0. A sign is not read: "x-12" gives 12.
      if (v > 0x7FFFFFFF) return false;
    }
    value = static_cast<int32>(v);
    return true;
  }
  return false;
}

// The buffer needs count + 1 bytes. A range not wholly inside the text gives 0 and writes nothing.
// A negative count means the full length, so for a non-empty text it works only from start 0.
int32 String::copyTo(char* buffer, int32 start, int32 count) const {
  if (count < 0) count = length_;
  if (!buffer || start < 0 || int64(start) + count > length_) return 0;
  if (count > 0) std::memcpy(buffer, buffer_ + start, static_cast<size_t>(count));
  buffer[count] = '\0';
  return count;
}

String& String::printf(const char* format, ...) {
  char local[4096];
  va_list args;
  va_start(args, format);
  // Formatting into a local buffer lets the arguments point into this string's own text. Results
  // over 4095 bytes are cut, and a formatting error gives the empty string.
  int r = std::vsnprintf(local, sizeof(local), format ? format : "", args);
  va_end(args);
  if (r < 0) local[0] = '\0';
  local[sizeof(local) - 1] = '\0';
  return assign(local, -1);
}

// Position and length are not checked against the owner here. The owner is kept by pointer and
// must outlive the range.
StringRange::StringRange(FTypes::String& owner, int32 position, int32 length)
    : start_(owner.buffer_ ? owner.buffer_ + position : gEmptyRangeText),
      length_(owner.buffer_ ? length : 0),
      owner_(&owner) {}

// The range never changes size: a longer source is cut and a shorter one is filled up with NULs.
// Writing "X" over "ell" in "hello" leaves h, X, NUL, NUL, o, so the owner becomes "hX".
void StringRange::copyFrom(const char* source, int32 count) {
  if (length_ <= 0 || !start_) return;
  int32 n = countOf(source, count);
  if (n > length_) n = length_;
  int32 i = 0;
  for (; i < n && source[i]; ++i) start_[i] = source[i];
  for (; i < length_; ++i) start_[i] = '\0';
  // The padding may have put a NUL inside the owner's text, so its length must be found again.
  if (owner_) owner_->syncLength();
}

FTypes::String& StringRange::assign(const FTypes::String& source, int32 count) {
  copyFrom(source.text(), count < 0 ? source.length() : count);
  return *owner_;
}

FTypes::String& StringRange::assign(const StringRange& source, int32 count) {
  // A range has no terminator of its own, so its length has to be passed along.
  copyFrom(source.start_, count < 0 ? source.length_ : count);
  return *owner_;
}

FTypes::String& StringRange::assign(const char* source, int32 count) {
  copyFrom(source, count);
  return *owner_;
}

// Compares only as many bytes as this range holds, so it tests whether the other text begins with
// the range; a range of length 0 equals any text.
int32 StringRange::compare(const FTypes::String& other, int32 caseMode) const {
  return compareBytes(start_, other.text(), length_, IsExactCaseMode(caseMode));
}

int32 StringRange::compare(const StringRange& other, int32 caseMode) const {
  return compareBytes(start_, other.start_, length_, IsExactCaseMode(caseMode));
}

int32 StringRange::compare(const char* other, int32 caseMode) const {
  return compareBytes(start_, other ? other : "", length_, IsExactCaseMode(caseMode));
}

// The operators follow the default case mode, so setDefaultCaseMode changes their results. A null
// pointer equals an empty string.
bool operator==(const String& a, const char* b) { return a.compare(b, 0) == 0; }
bool operator!=(const String& a, const char* b) { return a.compare(b, 0) != 0; }
bool operator==(const char* a, const String& b) { return b.compare(a, 0) == 0; }
bool operator==(const String& a, const String& b) { return a.compare(b, 0) == 0; }

String operator+(const String& a, const String& b) {
  String r(a);
  // r has a block of its own, so adding a string to itself works here, although append ignores its
  // own string.
  r.append(b.text(), b.length());
  return r;
}
String operator+(const String& a, const char* b) {
  String r(a);
  r.append(b, -1);
  return r;
}
String operator+(const char* a, const String& b) {
  String r(a, -1);
  r.append(b.text(), b.length());
  return r;
}
String operator+(const String& a, char b) {
  String r(a);
  r.appendChars(1, b);
  return r;
}
String operator+(char a, const String& b) {
  String r(1, a);
  r.append(b.text(), b.length());
  return r;
}

// Both builds: false leaves the old text (a failed conversion or a block that cannot be
// had); a null or empty wide text gives the empty string and true.
bool String::fromWide(const char16_t* text, int32 count) {
  int32 n = count;
  if (text && n < 0) {
    n = 0;
    while (text[n]) ++n;
  }
  if (!text || n <= 0) {
    resize(0);
    return true;
  }
  // Keeps 2 * n, the room of two bytes for each unit, within 32 bits.
  if (n > 0x3FFFFFFE) return false;
  String converted;
  if (!converted.resize(2 * n)) return false;
  // Zeroing the block including its terminator makes sure that syncLength finds an end inside it.
  std::memset(converted.block(), 0, static_cast<size_t>(2 * n) + 1);
  if (!stringwide::narrow(text, n, converted)) return false;
  converted.syncLength();
  // Reached only after success; the old block goes away with the temporary.
  swap(converted);
  return true;
}

// Both builds: the whole text or nothing. False for no buffer, or when the text (with the
// terminator, where the build writes one) does not fit in `capacity` units; the buffer is
// then left as it was. Capacity -1 stands for the text's length. The empty text converts
// into any buffer, writing nothing when the capacity is 0.
bool String::toWide(char16_t* buffer, int32 capacity) const {
  if (capacity < 0) capacity = length();
  if (!buffer) return false;
  if (length() == 0 && capacity == 0) return true;
  std::u16string units;
  if (!stringwide::widen(*this, units)) return false;
  // Three units need a capacity of 4 where a terminator is written and 3 where it is not.
  const size_t needed = units.size() + (stringwide::kWritesTerminator ? 1 : 0);
  if (needed > static_cast<size_t>(capacity)) return false;
  std::memcpy(buffer, units.data(), units.size() * sizeof(char16_t));
  if (stringwide::kWritesTerminator) buffer[units.size()] = 0;
  return true;
}

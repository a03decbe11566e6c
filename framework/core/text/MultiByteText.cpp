/*
 * Reads and edits 8-bit texts by character number where a character may take one or two bytes. The
 * row decides which bytes lead a pair, charWidth turns that into a step, and the other functions
 * walk from the start of the text with it. Starting in the middle would not do, since a byte's
 * role depends on those before it. Single-byte searches and edits match only characters one byte
 * wide. The forms without a row pass on the system row.
 */
#include "MultiByteText.h"
#include "FSystemLanguage.h"
#include <cstring>

bool IsMultiByteLanguage(int32 row) { return row == 3 || row == 9 || row == 17; }

// The same byte can differ by row: 0xC0 leads a pair in row 9 but stands alone in rows 3 and 17.
bool IsLeadByte(int32 row, uint8 b) {
  switch (row) {
    case 3: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 9: return b >= 0x81 && b <= 0xFC;
    case 17: return b >= 0x81 && b <= 0xBF;
    default: return false;
  }
}

namespace {
// Width in bytes of the character at p (1 or 2; a lead byte before the end counts as 1).
int32 charWidth(int32 row, const char* p) {
  // A lead byte right before the terminator must count as one, or a walk would step over the
  // terminator and run past the text.
  if (IsLeadByte(row, static_cast<uint8>(p[0])) && p[1] != '\0') return 2;
  return 1;
}

// Byte offset of character number index, -1 past the end; width out.
int32 offsetOf(int32 row, const char* text, int32 index, int32* width) {
  // In row 3 the bytes 41 83 41 42 (hex) are three characters at offsets 0, 1 and 3, so index 2
  // gives offset 3 and width 1.
  if (!text || index < 0) return -1;
  int32 offset = 0;
  for (int32 i = 0; text[offset]; ++i) {
    int32 w = charWidth(row, text + offset);
    if (i == index) {
      if (width) *width = w;
      return offset;
    }
    offset += w;
  }
  return -1;
}
} // namespace

int32 MultiByteLength(int32 row, const char* text) {
  if (!text) return 0;
  int32 n = 0;
  for (const char* p = text; *p; p += charWidth(row, p)) ++n;
  return n;
}

// A count of 0 or less takes the rest of the text. A first character past the end, or a null text,
// empties out and gives false.
bool MultiByteMid(int32 row, const char* text, int32 first, int32 count, FTypes::String& out) {
  int32 start = offsetOf(row, text, first, nullptr);
  if (start < 0) {
    out.resize(0);
    return false;
  }
  int32 end = start;
  if (count <= 0) {
    end = static_cast<int32>(std::strlen(text));
  } else {
    // Stops at the terminator, so a count that is too large simply takes what there is.
    for (int32 i = 0; i < count && text[end]; ++i) end += charWidth(row, text + end);
  }
  out.assign(text + start, end - start);
  return true;
}

// out receives one or two bytes and a terminator; it is left untouched when the character does not
// exist.
bool MultiByteCharAt(int32 row, const char* text, int32 index, char out[3]) {
  int32 width = 0;
  int32 at = offsetOf(row, text, index, &width);
  if (at < 0) return false;
  out[0] = text[at];
  out[1] = width == 2 ? text[at + 1] : '\0';
  out[2] = '\0';
  return true;
}

bool MultiByteCharIs(int32 row, const char* text, int32 index, char byte) {
  int32 width = 0;
  int32 at = offsetOf(row, text, index, &width);
  return at >= 0 && width == 1 && text[at] == byte;
}

// Overwrites in place, so only a one-byte character can be set; it is also refused when the
// character before it takes two bytes.
bool MultiByteSetChar(int32 row, char* text, int32 index, char byte) {
  int32 width = 0;
  int32 at = offsetOf(row, text, index, &width);
  if (at < 0 || width != 1) return false;
  if (index > 0) {
    int32 previousWidth = 0;
    offsetOf(row, text, index - 1, &previousWidth);
    if (previousWidth == 2) return false;
  }
  text[at] = byte;
  return true;
}

bool MultiByteReplaceChar(int32 row, char* text, char from, char to) {
  if (!text) return false;
  bool replaced = false;
  for (char* p = text; *p;) {
    int32 w = charWidth(row, p);
    if (w == 1 && *p == from) {
      *p = to;
      replaced = true;
      // The text now ends here. Going on would step over the new terminator into the old
      // remainder.
      if (to == '\0') break;
    }
    p += w;
  }
  return replaced;
}

// The walk ends at the terminator, so looking for a NUL gives null, unlike strchr.
const char* MultiByteFindChar(int32 row, const char* text, char byte) {
  if (!text) return nullptr;
  for (const char* p = text; *p; p += charWidth(row, p))
    if (charWidth(row, p) == 1 && *p == byte) return p;
  return nullptr;
}

const char* MultiByteFindLastChar(int32 row, const char* text, char byte) {
  const char* found = nullptr;
  if (!text) return nullptr;
  // Walks forward and keeps the latest match, because from the end a second byte could not be told
  // from a character of its own.
  for (const char* p = text; *p; p += charWidth(row, p))
    if (charWidth(row, p) == 1 && *p == byte) found = p;
  return found;
}

int32 MultiByteCountChar(int32 row, const char* text, char byte) {
  int32 n = 0;
  if (!text) return 0;
  for (const char* p = text; *p; p += charWidth(row, p))
    if (charWidth(row, p) == 1 && *p == byte) ++n;
  return n;
}

// This and the following forms use the system row, not the current one, so a language override
// does not change how bytes are paired.
int32 MultiByteLengthInLanguage(const char* text) {
  return MultiByteLength(FSystemLanguage::systemIndex(), text);
}
bool MultiByteSubstring(const char* text, int32 first, int32 count, FTypes::String& out) {
  return MultiByteMid(FSystemLanguage::systemIndex(), text, first, count, out);
}
bool MultiByteCharAtInLanguage(const char* text, int32 index, char out[3]) {
  return MultiByteCharAt(FSystemLanguage::systemIndex(), text, index, out);
}
bool MultiByteCharIsInLanguage(const char* text, int32 index, char byte) {
  return MultiByteCharIs(FSystemLanguage::systemIndex(), text, index, byte);
}
bool MultiByteSetCharInLanguage(char* text, int32 index, char byte) {
  return MultiByteSetChar(FSystemLanguage::systemIndex(), text, index, byte);
}
bool MultiByteReplaceCharInLanguage(char* text, char from, char to) {
  return MultiByteReplaceChar(FSystemLanguage::systemIndex(), text, from, to);
}
const char* MultiByteFindCharInLanguage(const char* text, char byte) {
  return MultiByteFindChar(FSystemLanguage::systemIndex(), text, byte);
}
const char* MultiByteFindLastCharInLanguage(const char* text, char byte) {
  return MultiByteFindLastChar(FSystemLanguage::systemIndex(), text, byte);
}
int32 MultiByteCountCharInLanguage(const char* text, char byte) {
  return MultiByteCountChar(FSystemLanguage::systemIndex(), text, byte);
}

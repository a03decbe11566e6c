// A 16-byte unique id (interface ids, class ids, ids of stored objects), laid out as a
// Windows GUID: a 32-bit value (bytes 0-3), two 16-bit values (4-5, 6-7), eight bytes.
// Which byte order the four-word constructor uses is the platform's (see getLong1..4); the
// text forms spell the four words and read the same on every build.
#pragma once
#include "CmTypes.h"

class FUID {
public:
  FUID() = default;
  explicit FUID(const TUID* bytes);
  FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4);
  FUID(const FUID& other);
  FUID& operator=(const FUID& other);
  virtual ~FUID() = default;

  void fromTUID(const TUID bytes);
  void toTUID(TUID bytes) const;
  const uint8* data() const { return bytes_; }

  bool generate();
  bool isValid() const;
  bool operator==(const FUID& other) const;
  bool operator!=(const FUID& other) const { return !(*this == other); }
  bool equals(const TUID other) const;

  uint32 getLong1() const;
  uint32 getLong2() const;
  uint32 getLong3() const;
  uint32 getLong4() const;

  // The four words as 32 upper-case hexadecimal digits (needs 33 bytes with the terminator).
  void toString(char* buffer) const;
  bool fromString(const char* text);
  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": word 1, the halves of words 2 and 3, word 4
  // (needs 39 bytes).
  void toRegistryString(char* buffer) const;
  bool fromRegistryString(const char* text);
  // The four words in a declaration form 0 to 3; a null buffer sends the text to the debug output.
  void print(char* buffer, int32 form) const;

private:
  uint8 bytes_[16] = {};
};

// Packs four characters into a 32-bit code, the first in the most significant byte.
uint32 MakeFourCC(const char* chars);

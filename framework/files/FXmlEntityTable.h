// The entity table that the XML reader decodes attribute values with and the XML writer
// escapes with: 130 rows of {one-byte character code, entity name, escape flag}. The
// reader looks names up in row order (first match wins); the writer looks codes up in
// row order among the rows whose escape flag is set. Immutable, any thread.
#pragma once
#include "CmTypes.h"

struct FXmlEntity {
  uint8 code;
  const char* name;
  bool escape;
};

class FXmlEntityTable {
public:
  static constexpr int32 kRowCount = 130;
  static const FXmlEntity* rows();

  // The code of the first row named exactly like the length bytes at name; 0 when none.
  static uint8 codeForName(const char* name, int32 length);
  // The name of the first flagged row with the code; null when the byte is not escaped by
  // name.
  static const char* escapeNameFor(uint8 code);
};

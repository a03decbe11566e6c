// The one way a name the user typed (a layout, a workspace, a preset) becomes a file name or
// an XML element name. A file name keeps the text where it is safe and replaces whatever
// could leave the folder or is not allowed in a file name on either system: control
// characters, the separators '/', '\' and ':', the characters * ? " < > |, a run of two or
// more dots, and leading or trailing blanks and dots; an empty result is "_". An XML name
// that is already a valid name (ASCII letters, digits, '_', '-' and '.', not beginning with a
// digit, '-' or '.') and holds no "_x" is kept as it is; any other text is encoded: each byte
// outside the name characters, each byte that may not begin a name in the first place, and
// the '_' of a "_x", is written as "_xHH_" (two upper-case hex digits), so that decodeXmlName
// gives back the typed text exactly. Pure functions of their arguments; any thread.
#pragma once
#include "FString.h"

class FNameSanitizer {
public:
  // The file name for a typed name (no extension is added).
  static FString toFileName(const char* name);
  // Whether the text may stand as a file name unchanged.
  static bool isSafeFileName(const char* name);
  // The element name for a typed name, and the typed name back from it.
  static FString toXmlName(const char* name);
  static FString decodeXmlName(const char* xmlName);
  // A valid XML name that the encoding would keep as it is.
  static bool isPlainXmlName(const char* name);
};

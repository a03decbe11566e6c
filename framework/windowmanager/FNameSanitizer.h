// The one way a name the user typed (a layout, a workspace, a preset) becomes a file name. A
// file name keeps the text where it is safe and replaces whatever could leave the folder or
// is not allowed in a file name on either system: control characters, the separators '/',
// '\\' and ':', the characters * ? " < > |, a run of two or more dots, and leading or
// trailing blanks and dots; an empty result is "_". Element names of typed words go through
// the presets' encoding (FPresetFiles::encodeElementName). Pure functions of their
// arguments; any thread.
#pragma once
#include "FString.h"

class FNameSanitizer {
public:
  // The file name for a typed name (no extension is added).
  static FString toFileName(const char* name);
  // Whether the text may stand as a file name unchanged.
  static bool isSafeFileName(const char* name);
};

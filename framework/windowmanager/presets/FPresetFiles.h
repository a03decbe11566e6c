// The one way a name the user typed becomes part of a preset file: as a file or folder
// name (checked, never changed) and as an XML element name (encoded where it is not a valid
// name). And the whole-file write every preset file goes through: the document is written
// to a temporary file beside its target and moved over it once complete, so a failed or
// interrupted save leaves the old file whole.
#pragma once
#include "CmTypes.h"
#include "FString.h"
#include <cstddef>

class CmObject;
class FAttributes;
class FNPath;

class FPresetFiles {
public:
  // Whether the name may become a file or folder name as it stands: not empty, no "..",
  // no separators or drive colon, no control characters, none of * ? < > | ".
  static bool isSafeName(const char* name);
  // The word as an XML element name: itself when it is a valid name; otherwise each
  // character that may not stand where it is becomes "_xHHHH_" (its code in hex), and so
  // does an underscore that would start such a sequence. ASCII letters, digits, '_', '-'
  // and '.' pass (no digit, '-' or '.' first); bytes of multi-byte characters pass.
  static FString encodeElementName(const char* word);
  // The word back from its element name: each "_xHHHH_" of a byte's code becomes that
  // byte; any other text stays as it is.
  static FString decodeElementName(const char* name);

  // Writes the bytes as the whole new file at the path (the temporary file of a save).
  using WriteHook = bool (*)(const char* nativePath, const void* data, size_t size);
  // Tests replace it to stop a write part way; null restores the default.
  static void setWriteHook(WriteHook hook);
  // The document under the element name, written whole to the temporary file beside the
  // path and moved over the path. False (the old file as it was) when anything failed.
  [[nodiscard]] static bool writeAttributes(FNPath& path, const char* element,
                                            const FAttributes& set);
  // A document of named inline roots ("Pool", "PresetList") under the element name.
  [[nodiscard]] static bool writeRootDocument(FNPath& path, const char* element,
                                              const char* rootName, CmObject* root);
  static constexpr const char* kTemporarySuffix = "_new";
};

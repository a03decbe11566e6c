// Key-command files ("key") and macro files ("mac"): the XML object archive with the root
// "KeyCommands" (key commands and macros) or "MacroCommands" (macros only), and the older
// line-based text form of key files, which is read but never written:
//
//   any title line
//   # Key Commands File
//   # Version: 1.1
//   "Edit"          "Copy"                 "Ctrl+C"
//
// Each record holds the internal category and command names and the raw key text in
// double quotes; lines starting with "#" are comments. Reading a record of a registered
// command first (at the first such record) empties the whole key table, then binds the key,
// taking it from any other command that holds it. Versions above 0 and up to 1.1 are read;
// in files up to 1.0 the keys "/", "*", "-", "+" and "." are the keypad's, and a key with
// both "Arrow" and "Shift" in its text is no key. User-interface thread only.
#pragma once
#include "CmTypes.h"

class FStream;
class GCommandManager;

namespace GKeyCommandFile {
enum Result : int32 {
  kRead = 0,
  // Neither a readable archive the manager accepted nor a text form with its second line.
  kNotKeyFile = 1,
  // A text form with a missing or unreadable version, or one out of range.
  kBadVersion = 2,
  // A macro file whose archive could not be read, or that the manager refused.
  kFailed = 3
};
constexpr int32 kMaxLine = 1023;
constexpr const char* kSecondLine = "# Key Commands File";

// A key file from the stream's start: the archive, else the text form.
[[nodiscard]] Result readKeyFile(FStream& stream, GCommandManager& manager);
// A macro file: the archive only.
[[nodiscard]] Result readMacroFile(FStream& stream, GCommandManager& manager);
// The text form alone.
[[nodiscard]] Result readTextForm(FStream& stream, GCommandManager& manager);
// The archive of a key file (everything the manager stores) or of a macro file.
[[nodiscard]] bool write(FStream& stream, const GCommandManager& manager, bool macrosOnly);
} // namespace GKeyCommandFile

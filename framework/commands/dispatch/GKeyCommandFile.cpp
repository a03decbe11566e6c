/*
 * Moves key bindings and macros between a stream and the command manager, which holds everything
 * that is read. A key file is tried as an XML archive and then, after a rewind, as lines of text;
 * a macro file has no such second try. Writing goes the other way: the manager fills an attribute
 * set, and the archive puts it under the root for the chosen kind.
 */
#include "GKeyCommandFile.h"
#include "FAttributes.h"
#include "FStream.h"
#include "FString.h"
#include "FXmlArchive.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include <cstdio>
#include <cstring>

namespace {
bool keyFileEnd(FStream& stream, int64 size) { return stream.tell() >= size; }

bool readKeyArchive(FStream& stream, const char* root, GCommandManager& manager) {
  FAttributes set;
  FXmlArchive archive(&stream, false);
  return archive.readAttributes(root, set) && manager.loadAttributes(set);
}

// The keypad names of the old files' single-character keys.
void mapOldKeypadKey(FString& key) {
  // The whole text has to match, so "+" becomes "Pad +" while "Ctrl++" stays as it is.
  static const char* const kPad[] = {"/", "*", "-", "+", "."};
  for (const char* k : kPad)
    if (std::strcmp(key.text(), k) == 0) {
      FString pad("Pad ");
      pad += k;
      key = pad;
      return;
    }
}
} // namespace

namespace GKeyCommandFile {

Result readKeyFile(FStream& stream, GCommandManager& manager) {
  stream.rewind();
  // An archive that reads well but is refused by the manager also falls through to the text form.
  if (readKeyArchive(stream, GCommandManager::kSettingsRoot, manager)) return kRead;
  stream.rewind();
  return readTextForm(stream, manager);
}

Result readMacroFile(FStream& stream, GCommandManager& manager) {
  stream.rewind();
  return readKeyArchive(stream, GCommandManager::kMacroRoot, manager) ? kRead : kFailed;
}

Result readTextForm(FStream& stream, GCommandManager& manager) {
  // The size is found by going to the end and back, and the record loop later stops by position
  // against it.
  const int64 start = stream.tell();
  const int64 size = stream.seek(0, 2);
  stream.seek(start, 0);
  char line[kMaxLine + 1];
  const int64 first = stream.readLine(line, sizeof line);
  if (first <= 0) return kNotKeyFile;
  if (stream.readLine(line, sizeof line) <= 0 ||
      std::strncmp(line, kSecondLine, std::strlen(kSecondLine)) != 0)
    return kNotKeyFile;
  if (stream.readLine(line, sizeof line) <= 0) return kBadVersion;
  float version = 0;
  if (std::strncmp(line, "# Version:", 10) == 0 &&
      std::sscanf(line, "# Version: %f", &version) != 1)
    version = 0;
  // A version line that does not parse leaves 0 and is refused here; the negated test also turns
  // away a NaN.
  if (!(version > 0.0f) || version > 1.1f) return kBadVersion;

  // Clearing waits for a record of a registered command, so a file without one leaves the present
  // bindings alone.
  bool firstRecord = true;
  FString category, name, keyText;
  while (!keyFileEnd(stream, size)) {
    const int64 length = stream.readLine(line, sizeof line);
    if (length > 0 && line[0] == '#') continue;
    // The pieces between runs of double quotes, numbered from 0; empty ones are dropped.
    int32 piece = 0;
    // In "Edit" "Copy" "Ctrl+C" the pieces are 0 Edit, 1 the gap, 2 Copy, 3 the gap and 4 Ctrl+C,
    // hence the even numbers below.
    for (const char* p = line; *p;) {
      if (*p == '"') {
        ++p;
        continue;
      }
      const char* end = std::strchr(p, '"');
      const int32 n = end ? static_cast<int32>(end - p) : static_cast<int32>(std::strlen(p));
      const FString text(p, n);
      if (piece == 0) {
        category = text;
        name = "";
      } else if (piece == 2) {
        name = text;
        keyText = "";
      } else if (piece == 4) {
        // Empty quotes count as one run, so piece 4 can then be the line ending, which means no
        // key.
        keyText = text.text()[0] == '\r' || text.text()[0] == '\n' ? FString() : text;
        if (version <= 1.0f) mapOldKeypadKey(keyText);
        if (keyText.find("Arrow") >= 0 && keyText.find("Shift") >= 0) keyText = "";
      }
      ++piece;
      p += n;
    }
    GCommand* command = manager.findCommand(category.text(), name.text());
    if (!command) continue;
    if (firstRecord) {
      manager.clearKeyCommands();
      firstRecord = false;
    }
    UKeyCode key;
    key.fromString(keyText.text(), false);
    manager.removeKeyCommandByKey(key);
    manager.addKeyCommand(category.text(), name.text(), key);
    manager.updateMenuKeys(command, key);
  }
  return kRead;
}

bool write(FStream& stream, const GCommandManager& manager, bool macrosOnly) {
  FAttributes set;
  const bool stored = macrosOnly ? manager.storeMacroCommands(set) : manager.storeAttributes(set);
  // Nothing has gone to the stream yet when the manager cannot store its commands.
  if (!stored) return false;
  FXmlArchive archive(&stream, true);
  return archive.writeAttributes(
      macrosOnly ? GCommandManager::kMacroRoot : GCommandManager::kSettingsRoot, set);
}
} // namespace GKeyCommandFile

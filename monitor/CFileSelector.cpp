/*
 * Asks the user for files or a folder, through the host's selector or the platform's dialog, and
 * writes the answer into the caller's record. showDialog first frees what the previous dialog
 * left, empties the record and picks the route; the platform dialog builds its filter with
 * buildFilter and hands its answer to returnOnePath or takeMultiplePaths. Memory made here is
 * remembered through lastRecord_, the record's reserved mark and madeList_, which release reads. A
 * record therefore has to stay alive until the next showDialog or the destructor has run.
 */
#include "CFileSelector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CFileSelector::CFileSelector(AudioEffectX* owner) : effect_(owner) {}

CFileSelector::~CFileSelector() { release(); }

// Two marks tell which buffers were made here: reserved equal to 1 for the path, madeList_ for the
// list. Each mark is cleared with its buffer, so a second call frees nothing twice.
void CFileSelector::release() {
  if (!lastRecord_) return;
  if (lastRecord_->reserved == 1 && lastRecord_->returnPath) {
    std::free(lastRecord_->returnPath);
    lastRecord_->returnPath = nullptr;
    lastRecord_->sizeReturnPath = 0;
    lastRecord_->reserved = 0;
  }
  if (madeList_) {
    for (int32 i = 0; i < madeListCount_; i++) std::free(madeList_[i]);
    std::free(madeList_);
    // The record's pointer is cleared only while it still points at this list; one replaced since
    // then is left alone.
    if (lastRecord_->returnMultiplePaths == madeList_) lastRecord_->returnMultiplePaths = nullptr;
    madeList_ = nullptr;
    madeListCount_ = 0;
  }
}

int32 CFileSelector::showDialog(QxmFileSelect* record) {
  if (!record) return 0;
  // What an earlier dialog allocated goes first: the caller copied it already.
  release();
  lastRecord_ = record;
  record->nbReturnPath = 0;
  if (record->returnPath && record->sizeReturnPath > 0) record->returnPath[0] = 0;
  if (effect_) {
    char openQuestion[] = "openFileSelector";
    char closeQuestion[] = "closeFileSelector";
    if (effect_->canHostDo(openQuestion) && effect_->canHostDo(closeQuestion))
      return effect_->openFileSelector(record) ? record->nbReturnPath : 0;
  }
  return showPlatformDialog(record);
}

namespace {

// Appends a text and its zero byte; false when it does not fit.
bool put(char* to, std::size_t size, std::size_t& at, const char* text) {
  std::size_t n = std::strlen(text);
  // Keeps one byte free beyond the text's own zero, for the closing zero of the filter: with 10
  // bytes, 8 characters fit and 9 do not.
  if (at + n + 1 >= size) return false;
  std::memcpy(to + at, text, n + 1);
  at += n + 1;
  return true;
}

// A field of the file-type record, which may lack its terminator.
void field(char* to, std::size_t size, const char* from, std::size_t fieldSize) {
  std::size_t n = 0;
  while (n < fieldSize && n + 1 < size && from[n]) n++;
  std::memcpy(to, from, n);
  to[n] = 0;
}

} // namespace

// For one type "Wave" with the extension "wav", the text for opening is "Wave (*.wav)", "*.wav",
// "Any Type (*.*)", "*.*"; for saving, only the first pair is written.
bool CFileSelector::buildFilter(const QxmFileSelect& record, bool forSave, char* filter,
                                std::size_t size) {
  if (!filter || size < 2) return false;
  std::size_t at = 0;
  filter[0] = 0;
  filter[1] = 0;
  char all[1024] = "";
  int32 distinct = 0;
  char seen[100][9];
  int32 types = record.fileTypes ? record.nbFileTypes : 0;
  for (int32 i = 0; i < types; i++) {
    const QxmSelectorFileType& t = record.fileTypes[i];
    char name[129], dos[9], unix[9], pattern[64], display[256];
    field(name, sizeof(name), t.name, sizeof(t.name));
    field(dos, sizeof(dos), t.dosType, sizeof(t.dosType));
    field(unix, sizeof(unix), t.unixType, sizeof(t.unixType));
    // The second extension joins the pattern only when it differs: aif and aiff give
    // "*.aif;*.aiff", aif twice gives "*.aif".
    if (unix[0] && std::strcmp(unix, dos) != 0)
      std::snprintf(pattern, sizeof(pattern), "*.%s;*.%s", dos, unix);
    else
      std::snprintf(pattern, sizeof(pattern), "*.%s", dos);
    std::snprintf(display, sizeof(display), "%s (%s)", name, pattern);
    if (!put(filter, size, at, display) || !put(filter, size, at, pattern)) return false;
    const char* extensions[2] = {dos, unix};
    for (const char* e : extensions) {
      if (!e[0]) continue;
      bool known = false;
      for (int32 k = 0; k < distinct; k++) known = known || std::strcmp(seen[k], e) == 0;
      // Past 100 distinct extensions, further ones keep their own pair but are left out of the
      // joint pattern.
      if (!known && distinct < 100) {
        std::snprintf(seen[distinct++], sizeof(seen[0]), "%s", e);
        std::size_t used = std::strlen(all);
        std::snprintf(all + used, sizeof(all) - used, "%s*.%s", used ? ";" : "", e);
      }
    }
  }
  if (!forSave) {
    if (distinct > 1) {
      char display[1100];
      std::snprintf(display, sizeof(display), "All Types: (%s)", all);
      if (!put(filter, size, at, display) || !put(filter, size, at, all)) return false;
    }
    if (!put(filter, size, at, "Any Type (*.*)") || !put(filter, size, at, "*.*")) return false;
  }
  filter[at] = 0;
  return true;
}

// Copies one result path into the record: the caller's buffer must hold it whole (a cut
// path would name another file), else a buffer of its own is made.
bool CFileSelector::returnOnePath(QxmFileSelect* record, const char* path) {
  lastRecord_ = record;
  std::size_t n = std::strlen(path);
  if (record->returnPath) {
    // An equal length fails too, since the zero needs a byte: a buffer of 10 takes 9 characters.
    if (record->sizeReturnPath <= 0 || n >= static_cast<std::size_t>(record->sizeReturnPath))
      return false;
    std::memcpy(record->returnPath, path, n + 1);
  } else {
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (!copy) return false;
    std::memcpy(copy, path, n + 1);
    record->returnPath = copy;
    record->sizeReturnPath = static_cast<int32>(n + 1);
    // Marks the buffer as made here, so that release frees it.
    record->reserved = 1;
  }
  record->nbReturnPath = 1;
  return true;
}

int32 CFileSelector::takeMultiplePaths(QxmFileSelect* record, const char* names, std::size_t size) {
  lastRecord_ = record;
  std::size_t first = strnlen(names, size);
  if (first == 0 || first >= size) return 0;
  // An empty second text means a single file, whose full path stands in the first.
  if (first + 1 >= size || names[first + 1] == 0) return returnOnePath(record, names) ? 1 : 0;
  char folder[1024];
  std::snprintf(folder, sizeof(folder), "%s", names);
  std::size_t folderLength = std::strlen(folder);
  // Refuses a folder of 1023 characters or more, which leaves room for the added backslash and the
  // zero.
  if (folderLength == 0 || folderLength + 1 >= sizeof(folder)) return 0;
  if (folder[folderLength - 1] != '\\') {
    folder[folderLength++] = '\\';
    folder[folderLength] = 0;
  }
  char** list = static_cast<char**>(std::calloc(kMaxPaths, sizeof(char*)));
  if (!list) return 0;
  int32 count = 0;
  for (std::size_t at = first + 1; at < size && names[at] && count < kMaxPaths;) {
    std::size_t n = strnlen(names + at, size - at);
    char* path = static_cast<char*>(std::malloc(folderLength + n + 1));
    // When memory runs out, the paths made so far are still returned.
    if (!path) break;
    std::snprintf(path, folderLength + n + 1, "%s%.*s", folder, static_cast<int>(n), names + at);
    list[count++] = path;
    at += n + 1;
  }
  record->returnMultiplePaths = list;
  madeList_ = list;
  madeListCount_ = count;
  record->nbReturnPath = count;
  return count;
}

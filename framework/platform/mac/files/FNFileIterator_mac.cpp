#include "CoreServices/LaunchServices.h"
#include "FFileType.h"
#include "FNFileIterator.h"
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>
#include <sys/stat.h>

namespace {
// The type an entry's name gives keeps the whole extension, but only one of at most three
// characters is also its three-letter extension (".mdown" has none).
void keepThreeLetterExtension(FNPath& entry) {
  FString extension;
  if (!entry.getExtension(extension) || extension.length() <= 3 ||
      FFileType::fromExtension(extension.text()))
    return;
  FFileType type(entry.fileType());
  type.setExtension("");
  entry.setFileType(type);
}
struct ListState {
  struct dirent** entries = nullptr;
  int count = -1;
  int index = 1; // 1-based index of the next entry
};
ListState* stateOf(void* state) { return static_cast<ListState*>(state); }

// Keeps entries of unknown type, folders, regular files and symbolic links.
int keepEntry(const struct dirent* entry) {
  switch (entry->d_type) {
    case DT_UNKNOWN:
    case DT_DIR:
    case DT_REG:
    case DT_LNK: return 1;
    default: return 0;
  }
}
} // namespace

void FNFileIterator::closeSearch() {
  if (ListState* s = stateOf(state_)) {
    for (int i = 0; i < s->count; ++i) std::free(s->entries[i]);
    if (s->count >= 0) std::free(s->entries);
    delete s;
  }
  state_ = nullptr;
}

// The folder is read once; rewinding starts over on the same listing.
void FNFileIterator::rewind() {
  position_ = 0;
  atEnd_ = true;
  if (!folderPath_) return;
  if (!state_) {
    ListState* s = new (std::nothrow) ListState();
    if (!s) return;
    state_ = s;
    char native[FNPath::kNativeBufferSize];
    folderPath_->getNativePath(native);
    if (native[0]) s->count = scandir(native, &s->entries, keepEntry, nullptr);
  }
  ListState* s = stateOf(state_);
  s->index = 1;
  atEnd_ = s->count <= 0;
}

FNPath* FNFileIterator::currentEntry() {
  ListState* s = stateOf(state_);
  if (!s || !folderPath_ || s->count <= 0) return nullptr;
  // Entries that cannot be shown (".", "..", names the framework's text cannot hold, entries
  // whose target is gone, other kinds of file) are stepped over rather than ending the list.
  for (; s->index <= s->count; ++s->index) {
    const char* name = s->entries[s->index - 1]->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    FString converted(name);
    if (!converted.fromUTF8()) continue;
    entry_ = *folderPath_;
    entry_.setFlags(0);
    entry_.setFoundSize(-1);
    entry_.descend(converted.text(), FPath::kFile);
    char native[FNPath::kNativeBufferSize];
    entry_.getNativePath(native);
    struct stat info;
    if (!native[0] || stat(native, &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // A link to a folder is listed as a link: walks and recursive deletes do not follow it.
      struct stat own;
      const bool link = lstat(native, &own) == 0 && S_ISLNK(own.st_mode);
      entry_.setKind(link ? FPath::kLink : FPath::kFolder);
      // A bundle folder is one item, a package.
      FSRef ref;
      LSItemInfoRecord record;
      if (!link && FSPathMakeRef(reinterpret_cast<const UInt8*>(native), &ref, nullptr) == noErr &&
          LSCopyItemInfoForRef(&ref, kLSRequestBasicFlagsOnly, &record) == noErr &&
          (record.flags & kLSItemInfoIsPackage))
        entry_.setKind(FPath::kKindThree);
    } else if (S_ISREG(info.st_mode)) {
      entry_.setKind(FPath::kFile);
    } else {
      continue;
    }
    entry_.setFoundSize(static_cast<int32>(static_cast<uint64>(info.st_size) & 0xFFFFFFFFu));
    if (name[0] == '.') entry_.setFlags(FPath::kNotBrowsable);
    systemEntry_ = false;
    entry_.determineFileType(false);
    keepThreeLetterExtension(entry_);
    atEnd_ = false;
    return &entry_;
  }
  atEnd_ = true;
  return nullptr;
}

FNPath* FNFileIterator::nextEntry() {
  FNPath* entry = currentEntry();
  if (entry) {
    ++stateOf(state_)->index;
    ++position_;
  }
  return entry;
}

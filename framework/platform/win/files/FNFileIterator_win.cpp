/*
 * Walks the entries of one folder through the Windows find functions. A rewind builds the search
 * pattern and fetches the first real entry ahead of time, so the search data describes the entry
 * to be handed out next. Each step turns that data into a path object and only then fetches the
 * following entry. The path object belongs to the iterator and is filled anew each time, so a
 * caller that wants to keep an entry must copy it.
 */
#include "FNFileIterator.h"
#include "MultiByteText.h"
#include "FSystemLanguage.h"
#include <windows.h>
#include <cstring>
#include <new>

namespace {
struct SearchState {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data{};
};
SearchState* stateOf(void* state) { return static_cast<SearchState*>(state); }

bool isDotEntry(const char* name, int dots) {
  return dots == 1 ? std::strcmp(name, ".") == 0 : std::strcmp(name, "..") == 0;
}

// True when every single-byte character is a capital letter: old all-capitals names are
// shown in lower case.
bool allCapitals(const char* name) {
  const int32 row = FSystemLanguage::systemIndex();
  bool any = false;
  for (const char* p = name; *p; ++p) {
    const uint8 b = static_cast<uint8>(*p);
    // A lead byte and its trail byte are skipped together, since a trail byte can have the value
    // of a letter.
    if (IsLeadByte(row, b) && p[1]) {
      ++p;
      continue;
    }
    // Digits and dots fail here too, so README is lowered but README.TXT keeps its capitals.
    if (!(b >= 'A' && b <= 'Z')) return false;
    any = true;
  }
  return any;
}

bool endsWithLnk(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && lstrcmpiA(dot, ".lnk") == 0;
}
} // namespace

void FNFileIterator::closeSearch() {
  if (SearchState* s = stateOf(state_)) {
    if (s->find != INVALID_HANDLE_VALUE) FindClose(s->find);
    delete s;
  }
  state_ = nullptr;
}

void FNFileIterator::rewind() {
  closeSearch();
  atEnd_ = true;
  position_ = 0;
  if (!folderPath_) return;
  // The spare bytes leave room for the backslash and star that may be added.
  char pattern[FNPath::kNativeBufferSize + 4];
  folderPath_->getNativePath(pattern);
  if (!std::strchr(pattern, '*')) {
    const size_t n = std::strlen(pattern);
    if (n > 0 && pattern[n - 1] == '\\')
      std::strcat(pattern, "*");
    else
      std::strcat(pattern, "\\*");
  }
  SearchState* s = new (std::nothrow) SearchState();
  if (!s) return;
  state_ = s;
  s->find = FindFirstFileA(pattern, &s->data);
  if (s->find == INVALID_HANDLE_VALUE) return;
  atEnd_ = false;
  // Drive roots have no dot entries, so each is skipped only when found; a folder holding nothing
  // else ends here.
  if (isDotEntry(s->data.cFileName, 1) && !FindNextFileA(s->find, &s->data)) atEnd_ = true;
  if (!atEnd_ && isDotEntry(s->data.cFileName, 2) && !FindNextFileA(s->find, &s->data))
    atEnd_ = true;
  if (atEnd_) {
    FindClose(s->find);
    s->find = INVALID_HANDLE_VALUE;
  }
}

FNPath* FNFileIterator::currentEntry() {
  SearchState* s = stateOf(state_);
  if (atEnd_ || !s || !folderPath_) return nullptr;
  char name[MAX_PATH];
  std::memcpy(name, s->data.cFileName, sizeof(name));
  name[MAX_PATH - 1] = 0;
  if (allCapitals(name)) CharLowerA(name);
  entry_ = *folderPath_;
  entry_.setFlags(0);
  const bool folder = (s->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry_.descend(name, folder ? FPath::kFolder : FPath::kFile);
  entry_.setFoundSize(static_cast<int32>(s->data.nFileSizeLow));
  if (endsWithLnk(name)) entry_.setKind(FPath::kLink);
  systemEntry_ = (s->data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
  entry_.determineFileType(false);
  return &entry_;
}

FNPath* FNFileIterator::nextEntry() {
  // The entry must be built before FindNextFileA overwrites the data. After the last one the
  // search is closed, yet that entry is still returned.
  FNPath* entry = currentEntry();
  SearchState* s = stateOf(state_);
  if (!s || s->find == INVALID_HANDLE_VALUE) return nullptr;
  ++position_;
  if (!FindNextFileA(s->find, &s->data)) {
    atEnd_ = true;
    FindClose(s->find);
    s->find = INVALID_HANDLE_VALUE;
  }
  return entry;
}

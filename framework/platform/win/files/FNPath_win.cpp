/*
 * Converts between the two-part path, a folder text and a name, and the single text Windows uses,
 * and finds the system's standard folders. Splitting happens at the last backslash, which stays
 * with the folder, so joining is plain appending. Backslashes are searched for with language-aware
 * functions, because in some double-byte character sets a trail byte has the same value. Text that
 * is too long is refused, not cut.
 */
#include "FNFileSystem.h"
#include "FNPath.h"
#include "MultiByteText.h"
#include <windows.h>
#include <cstring>
#include <shlobj.h>
#include <shlwapi.h>
#include <vector>

namespace {
// The working copy of setNativePath: texts longer than this are refused.
constexpr size_t kWorkingLimit = 1023;
// One less than MAX_PATH, which counts the closing NUL.
constexpr int32 kNativeLimit = 259;

bool endsWithBackslash(const char* text) {
  const size_t n = std::strlen(text);
  if (n == 0) return false;
  const char* last = MultiByteFindLastCharInLanguage(text, '\\');
  // Looking at the last byte alone would take the second half of a double-byte character for a
  // separator.
  return last && last == text + n - 1;
}

void dropLast(std::vector<char>& text) {
  const size_t n = std::strlen(text.data());
  if (n) text[n - 1] = 0;
}

// The folder part of a module or system path, with its trailing backslash.
bool folderOf(const char* path, FString& out) {
  const char* last = MultiByteFindLastCharInLanguage(path, '\\');
  if (!last) return false;
  out.assign(path, static_cast<int32>(last - path) + 1);
  return true;
}

void ensureBackslash(FString& text) {
  if (!text.isEmpty() && !endsWithBackslash(text.text())) text += '\\';
}
} // namespace

char FNPath::nativeSeparator() { return '\\'; }

// Accepts "C:", "C:\" and a share with or without its closing backslash. Texts of fewer than two
// characters count as roots too, so an empty path does; null does not.
bool FNPath::isRootText(const char* text) const {
  if (!text) return false;
  const size_t n = std::strlen(text);
  if (n < 2) return true;
  if (n == 2) return text[1] == ':';
  if (n == 3) return text[1] == ':' && text[2] == '\\';
  if (text[0] == '\\' && text[1] == '\\') {
    if (n > static_cast<size_t>(kNativeLimit)) return false;
    char root[MAX_PATH + 1] = {};
    std::memcpy(root, text, n + 1);
    if (!PathStripToRootA(root)) return false;
    const size_t rootLength = std::strlen(root);
    if (rootLength > n || std::strncmp(root, text, rootLength) != 0) return false;
    // Looks at what follows the share root. For "\\server\share\dir" that is "\dir", so the text
    // is no root.
    const char* after = text + rootLength;
    if (*after == 0) return true;
    if (after[0] == '\\' && after[1] == 0) return true;
    return false;
  }
  return false;
}

bool FNPath::isAbsolute() const {
  // Only the folder part is examined, so a bare name is not absolute.
  const char* text = folder().text();
  const size_t n = std::strlen(text);
  if (n >= 3 && text[0] == '.' && text[1] == '.') return false;
  if (n >= 2 && text[0] == '\\' && text[1] == '\\') return true;
  if (n >= 2 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
      text[1] == ':')
    return true;
  return false;
}

void FNPath::getNativePath(char* buffer) const {
  if (!buffer) return;
  buffer[0] = 0;
  const int32 length = folder().length() + name().length();
  // Too long a path leaves an empty text, which callers must treat as failure. The buffer needs
  // 260 bytes: up to 259 characters and the NUL that is copied with the name.
  if (length > kNativeLimit) return;
  std::memcpy(buffer, folder().text(), static_cast<size_t>(folder().length()));
  std::memcpy(buffer + folder().length(), name().text(), static_cast<size_t>(name().length()) + 1);
}

void FNPath::setNativePath(const char* text) {
  if (!text) return;
  const size_t n = std::strlen(text);
  if (n > kWorkingLimit) return;
  std::vector<char> work(text, text + n + 1);
  MultiByteReplaceCharInLanguage(work.data(), '/', '\\');
  const char* rest = work.data();
  if (std::strlen(rest) > 1 && rest[0] == '.' && rest[1] == '\\') rest += 2;
  std::vector<char> copy(rest, rest + std::strlen(rest) + 1);
  // A closing backslash is dropped so that the last folder becomes the name: "C:\Data\" is split
  // into "C:\" and "Data".
  if (endsWithBackslash(copy.data())) dropLast(copy);
  const char* all = copy.data();
  if (isRootText(all)) {
    folderRef() = all;
    nameRef() = "";
    setKind(kFolder);
    return;
  }
  const char* last = MultiByteFindLastCharInLanguage(all, '\\');
  if (last) {
    folderRef().assign(all, static_cast<int32>(last - all) + 1);
    nameRef() = last + 1;
  } else {
    // Without a backslash only the name is replaced; the folder keeps its earlier text.
    nameRef() = all;
  }
}

// Builds the text of a standard folder, ending in a backslash, but does not create the folder.
// User data goes to the roaming application data folder, followed by company and application.
bool FNPath::systemLocation(int32 location, FString& nativeText) {
  char buffer[MAX_PATH + 1] = {};
  switch (location) {
    case kUserDataFolder: {
      if (SUCCEEDED(
              SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)) &&
          buffer[0]) {
        FString text(buffer);
        ensureBackslash(text);
        FString company = getCompanyName(), application = getApplicationName();
        // Without an application name, the program's own file name without its extension takes its
        // place.
        if (application.isEmpty()) {
          FString program;
          if (GetModuleFileNameA(nullptr, buffer, MAX_PATH) > 0) {
            FNPath self(buffer, FPath::kFile);
            self.getNameWithoutExtension(program);
          }
          application = program;
        }
        FNFileSystem::cleanName(company, 0);
        FNFileSystem::cleanName(application, 0);
        // Tested after cleaning, so that an empty part does not leave a doubled backslash.
        if (!company.isEmpty()) {
          text += company;
          text += '\\';
        }
        if (!application.isEmpty()) {
          text += application;
          text += '\\';
        }
        nativeText = text;
        return true;
      }
      // Without an application data folder, the program's own folder is used.
      return systemLocation(kProgramFolder, nativeText);
    }
    case kTempFolder: {
      const DWORD n = GetTempPathA(MAX_PATH, buffer);
      // A value above MAX_PATH is the size needed, which means that the buffer was not filled.
      if (n == 0 || n > MAX_PATH) return false;
      nativeText = buffer;
      ensureBackslash(nativeText);
      return true;
    }
    case kProgramFolder: {
      const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
      // A result equal to the buffer size means that the path was cut off, so it is refused as
      // well.
      if (n == 0 || n >= MAX_PATH) return false;
      return folderOf(buffer, nativeText);
    }
    case kSystemFolder: {
      const UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
      if (n == 0 || n > MAX_PATH) return false;
      nativeText = buffer;
      ensureBackslash(nativeText);
      return true;
    }
    default: return false;
  }
}

// The shell keeps no item information the path takes.
void FNPath::takeSystemItemInfo() {}

// Volume records come from the classic Mac system only; there is nothing to resolve them to.
bool FNPath::resolveVolumeRecord(int16, int32, const uint8*) { return false; }

#include "FNFileSystem.h"
#include "FNPath.h"
#include "MultiByteText.h"
#include <CoreServices/Files.h>
#include <CoreServices/LaunchServices.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
constexpr size_t kNativeLimit = 1023; // UTF-8 bytes of a native path, without the terminator

void ensureSlash(FString& text) {
  if (!text.isEmpty() && text.text()[text.length() - 1] != '/') text += '/';
}

// A special folder of the user as native text with a trailing '/'.
bool specialFolder(OSType type, FString& out) {
  FSRef ref;
  UInt8 path[FNPath::kNativeBufferSize];
  if (FSFindFolder(kUserDomain, type, false, &ref) != noErr ||
      FSRefMakePath(&ref, path, sizeof(path)) != noErr)
    return false;
  out = reinterpret_cast<const char*>(path);
  ensureSlash(out);
  return true;
}

// A native path in the framework's text; false when it is too long or names a character the
// framework's encoding cannot hold (a lossy name would name another file).
bool takeNativeText(const char* text, FString& out) {
  if (!text || std::strlen(text) > kNativeLimit) return false;
  out = text;
  return out.fromUTF8();
}

bool fromEnvironment(const char* name, FString& out) {
  const char* value = std::getenv(name);
  if (!value || !*value) return false;
  out = value;
  ensureSlash(out);
  return true;
}
} // namespace

char FNPath::nativeSeparator() { return '/'; }

bool FNPath::isRootText(const char* text) const { return text && text[0] == '/' && text[1] == 0; }

bool FNPath::isAbsolute() const { return folder().text()[0] == '/'; }

// The full path as UTF-8; empty when it would not fit, so that every following system call
// fails instead of reaching another file.
void FNPath::getNativePath(char* buffer) const {
  if (!buffer) return;
  buffer[0] = 0;
  FString text = getFullPath();
  if (!text.toUTF8()) return;
  if (static_cast<size_t>(text.length()) > kNativeLimit) return;
  std::memcpy(buffer, text.text(), static_cast<size_t>(text.length()) + 1);
}

// A text the framework's encoding cannot hold changes nothing: a lossy name would name
// another file.
void FNPath::setNativePath(const char* text) {
  FString converted;
  if (!takeNativeText(text, converted)) return;
  if (converted == "/") {
    folderRef() = "/";
    nameRef() = "";
    setKind(kFolder);
    return;
  }
  std::vector<char> copy(converted.text(), converted.text() + converted.length() + 1);
  const size_t n = std::strlen(copy.data());
  if (n > 0) {
    const char* lastSlash = MultiByteFindLastCharInLanguage(copy.data(), '/');
    if (lastSlash && lastSlash == copy.data() + n - 1) copy[n - 1] = 0;
  }
  const char* all = copy.data();
  const char* last = MultiByteFindLastCharInLanguage(all, '/');
  if (last) {
    folderRef().assign(all, static_cast<int32>(last - all) + 1);
    nameRef() = last + 1;
  } else {
    nameRef() = all;
  }
}

bool FNPath::systemLocation(int32 location, FString& nativeText) {
  switch (location) {
    case kUserDataFolder: {
      FString text;
      if (fromEnvironment("QXM_USER_DATA_FOLDER", nativeText)) return true;
      // The folder may not exist yet: then its name comes from the environment directly.
      if (!specialFolder(kApplicationSupportFolderType, text) &&
          !fromEnvironment("XDG_DATA_HOME", text)) {
        if (!fromEnvironment("HOME", text)) return systemLocation(kProgramFolder, nativeText);
        text += ".local/share/";
      }
      FString company = getCompanyName(), application = getApplicationName();
      if (application.isEmpty()) {
        // The program file's name.
        char self[PATH_MAX + 1] = {};
        if (readlink("/proc/self/exe", self, PATH_MAX) > 0) {
          const char* slash = std::strrchr(self, '/');
          FString utf8(slash ? slash + 1 : self);
          if (utf8.fromUTF8()) application = utf8;
        }
      }
      FNFileSystem::cleanName(company, 0);
      FNFileSystem::cleanName(application, 0);
      if (!company.isEmpty()) {
        text += company;
        text += '/';
      }
      if (!application.isEmpty()) {
        text += application;
        text += '/';
      }
      nativeText = text;
      return true;
    }
    case kTempFolder:
      if (specialFolder(kTemporaryFolderType, nativeText)) return true;
      nativeText = "/tmp/";
      return true;
    case kProgramFolder: {
      char self[PATH_MAX + 1] = {};
      const ssize_t n = readlink("/proc/self/exe", self, PATH_MAX);
      if (n <= 0) return false;
      const char* slash = std::strrchr(self, '/');
      if (!slash) return false;
      nativeText.assign(self, static_cast<int32>(slash - self) + 1);
      return true;
    }
    case kSystemFolder: nativeText = "/usr/lib/"; return true;
    default: return false;
  }
}

bool FNPath::toFSRef(FSRef& ref) const {
  char native[kNativeBufferSize];
  getNativePath(native);
  return native[0] && FSPathMakeRef(reinterpret_cast<const UInt8*>(native), &ref, nullptr) == noErr;
}

bool FNPath::fromFSRef(const FSRef& ref) {
  UInt8 native[kNativeBufferSize];
  FString probe;
  if (FSRefMakePath(&ref, native, sizeof native) != noErr ||
      !takeNativeText(reinterpret_cast<const char*>(native), probe))
    return false;
  setNativePath(reinterpret_cast<const char*>(native));
  return true;
}

bool FNPath::fromFSSpec(const FSSpec& spec) {
  FSRef ref;
  if (FSpMakeFSRef(&spec, &ref) == noErr) return fromFSRef(ref);
  // Not there yet: the folder that is to hold it, and its name.
  FSRef parent;
  const char* slash = std::strrchr(spec.path, '/');
  FString name(slash ? slash + 1 : spec.path);
  FNPath folder(kFolder);
  if (name.isEmpty() || !name.fromUTF8() || QxmFSpMakeParentRef(&spec, &parent) != noErr ||
      !folder.fromFSRef(parent))
    return false;
  folder.descend(name.text(), kFile);
  folderRef() = folder.folder();
  nameRef() = folder.name();
  setKind(kFile);
  return true;
}

bool FNPath::getCatalogInfo(FSSpec& spec) const {
  FSRef ref;
  return toFSRef(ref) &&
         FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) == noErr;
}

CFURLRef FNPath::toCFURL() const {
  FSRef ref;
  return toFSRef(ref) ? CFURLCreateFromFSRef(nullptr, &ref) : nullptr;
}

bool FNPath::fromCFURL(CFURLRef url) {
  CFStringRef path = url ? CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle) : nullptr;
  if (!path) return false;
  // A path the framework's text cannot hold is no path: the old one stays.
  FString utf8, probe;
  const bool taken = utf8.fromCFString(path, kCFStringEncodingUTF8);
  CFRelease(path);
  if (!taken || !takeNativeText(utf8.text(), probe)) return false;
  setNativePath(utf8.text());
  return true;
}

// Launch Services' answer: a package, an invisible item, the item's own type code. A failed
// query changes nothing; an item without a type code keeps the type the name gave it.
void FNPath::takeSystemItemInfo() {
  FSRef ref;
  LSItemInfoRecord record;
  if (!toFSRef(ref) || LSCopyItemInfoForRef(&ref, kLSRequestTypeCreator | kLSRequestBasicFlagsOnly,
                                            &record) != noErr)
    return;
  if (record.flags & kLSItemInfoIsPackage) setKind(kKindThree);
  if (record.flags & kLSItemInfoIsInvisible) setFlags(getFlags() | kNotBrowsable);
  if (record.filetype != 0) fileTypeRef().setMacType(record.filetype);
}

bool FNPath::resolveVolumeRecord(int16 volume, int32 folderId, const uint8* volumeName) {
  // The volume is found again by its name; one that is not mounted keeps the stored number.
  const uint8 length = volumeName[0] > 31 ? 31 : volumeName[0];
  if (length > 0) {
    unsigned char query[34];
    std::memcpy(query + 1, volumeName + 1, length);
    query[length + 1] = ':';
    query[0] = static_cast<unsigned char>(length + 1);
    HParamBlockRec block{};
    block.volumeParam.ioNamePtr = query;
    block.volumeParam.ioVolIndex = -1;
    if (PBHGetVInfoSync(&block) == noErr) volume = block.volumeParam.ioVRefNum;
  }
  FString name = this->name();
  if (!name.toUTF8()) return false;
  unsigned char pascal[64];
  const size_t n = static_cast<size_t>(name.length()) > 63 ? 63 : name.length();
  std::memcpy(pascal + 1, name.text(), n);
  pascal[0] = static_cast<unsigned char>(n);
  FSSpec spec;
  const OSErr made = FSMakeFSSpec(volume, folderId, pascal, &spec);
  FNPath resolved;
  if ((made != noErr && made != fnfErr) || !resolved.fromFSSpec(spec)) return false;
  folderRef() = resolved.folder();
  nameRef() = resolved.name();
  return true;
}

/*
 * Turns File Manager calls into POSIX ones, with a resolved path standing for the item.
 * FSPathMakeRef is the common way in: the folder lookup, the FSSpec calls and the URL conversion
 * all end there, so their references name items that existed at that moment. Failures of system
 * calls pass through fromErrno where the cause matters. No state is kept between calls, so a
 * reference goes stale when its item is moved or removed.
 */
#include "Files.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {
// An errno without a case, such as EACCES or the EXDEV of a move between file systems, becomes
// ioErr.
OSErr fromErrno(int code) {
  switch (code) {
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case ENOSPC: return dirFulErr;
    default: return ioErr;
  }
}

// A variable set to nothing counts as unset, so callers test for empty alone.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : std::string();
}

// The XDG base folder (or its fallback below the home folder).
std::string xdgFolder(const char* variable, const char* fallback) {
  std::string folder = environment(variable);
  if (!folder.empty()) return folder;
  const std::string home = environment("HOME");
  if (home.empty()) return std::string();
  return home + "/" + fallback;
}

bool makeFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  size_t at = 0;
  // Makes one level per round: "/a/b" gives "/a", then "/a/b" once find answers npos.
  while (at != std::string::npos) {
    at = path.find('/', at + 1);
    partial = path.substr(0, at);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is accepted above even when a plain file has the name, so the result is checked here.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

extern "C" {

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (!path || !ref) return paramErr;
  char resolved[PATH_MAX];
  if (!realpath(reinterpret_cast<const char*>(path), resolved)) return fromErrno(errno);
  // realpath may give up to PATH_MAX bytes, but a reference holds 1023 and the terminator.
  if (std::strlen(resolved) >= sizeof(ref->path)) return paramErr;
  std::strcpy(ref->path, resolved);
  if (isDirectory) {
    struct stat info;
    *isDirectory = stat(resolved, &info) == 0 && S_ISDIR(info.st_mode);
  }
  return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (!ref || !path || maxPathSize == 0) return paramErr;
  const size_t n = std::strlen(ref->path);
  if (n + 1 > maxPathSize) return paramErr;
  std::memcpy(path, ref->path, n + 1);
  return noErr;
}

OSErr FSGetCatalogInfo(const FSRef* ref, uint32_t whichInfo, void* catalogInfo, void* outName,
                       FSSpec* fsSpec, FSRef* parentRef) {
  if (!ref || whichInfo != kFSCatInfoNone || catalogInfo || outName || parentRef) return paramErr;
  if (fsSpec) std::memcpy(fsSpec->path, ref->path, sizeof fsSpec->path);
  return noErr;
}

OSErr FSFindFolder(int16_t domain, OSType folderType, Boolean createFolder, FSRef* foundRef) {
  if (!foundRef || domain != kUserDomain) return paramErr;
  std::string folder;
  switch (folderType) {
    case kApplicationSupportFolderType: folder = xdgFolder("XDG_DATA_HOME", ".local/share"); break;
    case kPreferencesFolderType: folder = xdgFolder("XDG_CONFIG_HOME", ".config"); break;
    case kTemporaryFolderType:
      folder = environment("TMPDIR");
      if (folder.empty()) folder = "/tmp";
      break;
    case kTrashFolderType: {
      const std::string data = xdgFolder("XDG_DATA_HOME", ".local/share");
      if (!data.empty()) folder = data + "/Trash/files";
      break;
    }
    default: return fnfErr;
  }
  if (folder.empty()) return fnfErr;
  struct stat info;
  // A missing folder is made only on request; FSPathMakeRef could not resolve it otherwise.
  if (stat(folder.c_str(), &info) != 0) {
    if (!createFolder || !makeFolders(folder)) return fnfErr;
  }
  return FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), foundRef, nullptr);
}

OSErr FSMoveObject(const FSRef* ref, const FSRef* destinationFolder, FSRef* newRef) {
  if (!ref || !destinationFolder) return paramErr;
  const char* slash = std::strrchr(ref->path, '/');
  if (!slash || !slash[1]) return paramErr;
  // The name keeps its slash: "/a/b.txt" moved into "/c" becomes "/c/b.txt".
  const std::string target = std::string(destinationFolder->path) + slash;
  struct stat info;
  // rename would silently replace a file of that name; lstat also notices a link whose target is
  // gone.
  if (lstat(target.c_str(), &info) == 0) return dupFNErr;
  if (std::rename(ref->path, target.c_str()) != 0) return fromErrno(errno);
  if (newRef) {
    if (target.size() >= sizeof(newRef->path)) return paramErr;
    std::strcpy(newRef->path, target.c_str());
  }
  return noErr;
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
  // A path without a terminator inside its array is refused before it is read as a string.
  if (!source || !newRef || strnlen(source->path, sizeof source->path) == sizeof source->path)
    return paramErr;
  return static_cast<OSErr>(
      FSPathMakeRef(reinterpret_cast<const UInt8*>(source->path), newRef, nullptr));
}

OSErr QxmFSpMakeParentRef(const FSSpec* source, FSRef* parentRef) {
  if (!source || !parentRef || strnlen(source->path, sizeof source->path) == sizeof source->path)
    return paramErr;
  std::string parent(source->path);
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  const size_t slash = parent.rfind('/');
  if (slash == std::string::npos) return fnfErr;
  // "/a/b" becomes "/a"; for "/b" the slash itself stays, giving "/", and the root is its own
  // parent.
  parent.erase(slash == 0 ? 1 : slash);
  return static_cast<OSErr>(
      FSPathMakeRef(reinterpret_cast<const UInt8*>(parent.c_str()), parentRef, nullptr));
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef) {
  if (!fsRef) return nullptr;
  const size_t n = strnlen(fsRef->path, sizeof fsRef->path);
  if (n == 0 || n == sizeof fsRef->path) return nullptr;
  struct stat info;
  // An item that cannot be reached is treated as a file, not a folder.
  const bool folder = stat(fsRef->path, &info) == 0 && S_ISDIR(info.st_mode);
  return CFURLCreateFromFileSystemRepresentation(
      allocator, reinterpret_cast<const UInt8*>(fsRef->path), static_cast<CFIndex>(n), folder);
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
  UInt8 path[sizeof fsRef->path];
  if (!url || !fsRef || !CFURLGetFileSystemRepresentation(url, true, path, sizeof path))
    return false;
  return FSPathMakeRef(path, fsRef, nullptr) == noErr;
}

} // extern "C"

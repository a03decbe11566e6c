#include "CmContainer.h"
#include "CmTime.h"
#include "FFileStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <CoreServices/Files.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

bool FNFileSystem::removeFile(const char* native) {
  return native && *native && std::remove(native) == 0;
}

bool FNFileSystem::moveRaw(const char* from, const char* to, bool* otherVolume) {
  if (otherVolume) *otherVolume = false;
  if (!from || !to || !*from || !*to) return false;
  if (std::rename(from, to) == 0) return true;
  if (otherVolume) *otherVolume = errno == EXDEV;
  return false;
}

bool FNFileSystem::createDirectory(const char* native) { return mkdir(native, 0777) == 0; }
bool FNFileSystem::removeDirectory(const char* native) { return rmdir(native) == 0; }
bool FNFileSystem::changeDirectory(const char* native) {
  return native && *native && chdir(native) == 0;
}

// A file exists when it can be opened for reading.
bool FNFileSystem::exists(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  if (text.isEmpty()) return false;
  FILE* f = std::fopen(text.text(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool FNFileSystem::isFolder(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  struct stat info;
  if (text.isEmpty() || stat(text.text(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  native->setKind(FPath::kFolder);
  return true;
}

bool FNFileSystem::deleteFile(FPath* path) {
  FNPath* native = asNative(path);
  return native && removeFile(native->getNativePath().text());
}

// Volume names are not known to the stand-in: the answer is the kind's name.
bool FNFileSystem::getVolumeName(FPath* path, FString& name) {
  if (!asNative(path)) return false;
  name = driveKindName(driveKindOf(path));
  return !name.isEmpty();
}

int64 FNFileSystem::getStreamSize(FStream* stream) {
  if (!stream || !stream->isTypeOf("FFileStream")) return 0;
  FFileStream* file = static_cast<FFileStream*>(stream);
  int fd = file->getDescriptor();
  if (fd == -1 && file->getHandle()) fd = fileno(static_cast<FILE*>(file->getHandle()));
  struct stat info;
  if (fd == -1 || fstat(fd, &info) != 0) return 0;
  return static_cast<int64>(info.st_size);
}

int64 FNFileSystem::getFileSize(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return 0;
  const FString text = native->getNativePath();
  struct stat info;
  if (text.isEmpty() || stat(text.text(), &info) != 0) return 0;
  return static_cast<int64>(info.st_size);
}

// Into the user's Trash; an item of the same name already there refuses the move.
bool FNFileSystem::moveToRecycleBin(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  FSRef item, trash;
  if (text.isEmpty() ||
      FSPathMakeRef(reinterpret_cast<const UInt8*>(text.text()), &item, nullptr) != noErr)
    return false;
  if (FSFindFolder(kUserDomain, kTrashFolderType, true, &trash) != noErr) return false;
  return FSMoveObject(&item, &trash, nullptr) == noErr;
}

namespace {
// A volume's root as a native path: noErr, nsvErr past the last volume, another error for
// a volume whose root cannot be had.
OSErr volumeRootText(FSVolumeRefNum volume, std::string& root) {
  FSRef ref;
  UInt8 text[sizeof ref.path];
  const OSErr error = FSGetVolumeInfo(volume, 0, nullptr, kFSVolInfoNone, nullptr, nullptr, &ref);
  if (error != noErr) return error;
  if (FSRefMakePath(&ref, text, sizeof text) != noErr) return fnfErr;
  root = reinterpret_cast<const char*>(text);
  return noErr;
}

// Calls visit with each volume that has a root, in the system's order.
template <typename Visit>
void forEachVolume(Visit visit) {
  std::string root;
  for (FSVolumeRefNum v = -1; v > INT16_MIN; --v) {
    const OSErr error = volumeRootText(v, root);
    if (error == nsvErr) break;
    if (error == noErr) visit(v, root);
  }
}

// The volume that holds a native path: the one whose root is the longest folder above it.
bool volumeOfPath(const std::string& path, FSVolumeRefNum& found) {
  size_t best = 0;
  bool any = false;
  forEachVolume([&](FSVolumeRefNum v, const std::string& root) {
    const bool above =
        root == "/" || path == root ||
        (path.rfind(root, 0) == 0 && (root.back() == '/' || path[root.size()] == '/'));
    if (above && root.size() >= best) {
      best = root.size();
      found = v;
      any = true;
    }
  });
  return any;
}

// A volume with a server address is a network volume, an ejectable one removable; any
// other, and one that cannot be asked, a hard disk.
int32 volumeKind(FSVolumeRefNum volume) {
  GetVolParmsInfoBuffer parms{};
  HParamBlockRec block{};
  block.ioParam.ioVRefNum = volume;
  block.ioParam.ioBuffer = reinterpret_cast<char*>(&parms);
  block.ioParam.ioReqCount = static_cast<int32_t>(sizeof parms);
  if (PBHGetVolParmsSync(&block) != noErr) return FNFileSystem::kHarddisk;
  if (parms.vMServerAdr != 0) return FNFileSystem::kNetwork;
  if (parms.vMExtendedAttributes & (1 << bIsEjectable)) return FNFileSystem::kRemovable;
  return FNFileSystem::kHarddisk;
}
} // namespace

// The system's volumes whose kind is in the mask, each as its root folder.
bool FNFileSystem::enumerateDrives(CmContainer& result, int32 kindMask) {
  forEachVolume([&](FSVolumeRefNum v, const std::string& root) {
    if (!(volumeKind(v) & kindMask)) return;
    FNPath* path = new (std::nothrow) FNPath(root.c_str(), FPath::kFolder);
    if (path && !result.add(path)) path->release();
  });
  return true;
}

int32 FNFileSystem::driveKindOf(FPath* path) {
  FNPath* native = asNative(path);
  FSVolumeRefNum volume = 0;
  if (!native || !volumeOfPath(native->getNativePath().text(), volume)) return kHarddisk;
  return volumeKind(volume);
}

// The root of the volume that holds the path (a missing path: its folder's volume), as the
// volume list gives it: a path on a mounted volume has the mount point as its root.
FNPath* FNFileSystem::getRoot(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return nullptr;
  FNPath probe(*native);
  if (!exists(&probe) && !isFolder(&probe)) probe.ascend();
  FSVolumeRefNum volume = 0;
  std::string root;
  if (!volumeOfPath(probe.getNativePath().text(), volume) || volumeRootText(volume, root) != noErr)
    return nullptr;
  return new (std::nothrow) FNPath(root.c_str(), FPath::kFolder);
}

bool FNFileSystem::getFreeSpace(FPath* path, int64& freeBytes, int64* totalBytes) {
  if (totalBytes) *totalBytes = 0;
  FNPath* native = asNative(path);
  freeBytes = 0x7FFFFFFF;
  if (!native) return false;
  FNPath probe(*native);
  if (!exists(&probe) && !isFolder(&probe)) probe.ascend();
  const FString text = probe.getNativePath();
  struct statvfs info;
  if (text.isEmpty() || statvfs(text.text(), &info) != 0) return false;
  freeBytes = static_cast<int64>(info.f_bavail) * static_cast<int64>(info.f_frsize);
  return true;
}

bool FNFileSystem::isWritableVolume(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  // The system decides, with every group of the process and the superuser's rights.
  return !text.isEmpty() && access(text.text(), W_OK) == 0;
}

bool FNFileSystem::setWritable(FPath*, bool) { return false; }

bool FNFileSystem::isHidden(FPath* path) {
  FNPath* native = asNative(path);
  return native && (native->getFlags() & FPath::kNotBrowsable);
}

namespace {
void localTime(time_t seconds, CmTime& out) {
  struct tm clock;
  if (!localtime_r(&seconds, &clock)) return;
  out = CmTime(CmDate(clock.tm_mday, clock.tm_mon + 1, clock.tm_year + 1900), clock.tm_hour,
               clock.tm_min, clock.tm_sec);
}
} // namespace

bool FNFileSystem::getFileTimes(FPath* path, CmTime& modified, CmTime& created) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  struct stat info;
  if (text.isEmpty() || native->name().isEmpty() || stat(text.text(), &info) != 0) return false;
  localTime(info.st_mtime, modified);
  localTime(info.st_ctime, created);
  return true;
}

uint32 FNFileSystem::getVolumeSerial(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return 0;
  const FString text = native->getNativePath();
  struct stat info;
  if (text.isEmpty() || stat(text.text(), &info) != 0) return 0;
  return static_cast<uint32>(info.st_dev);
}

// Symbolic links are followed by the system itself; there are no shortcut files to resolve.
bool FNFileSystem::resolveLink(FPath*) { return false; }

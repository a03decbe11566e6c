/*
 * Answers questions about files and volumes and carries out file operations through Win32 calls,
 * mainly the ANSI ones. A method given a general path narrows it to the native kind and gives up
 * with false, zero or null if that fails. Volume queries cut the path text down to its root first.
 * Tests for existence look up items directly in a root in the root's listing, and ask for
 * attributes only for deeper paths. Deleting falls back on clearing the read-only attribute, which
 * may in turn climb to the parent folders.
 */
#include "CmContainer.h"
#include "CmTime.h"
#include "FFileStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include <windows.h>
#include <cstring>
#include <new>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <string>

namespace {
// Reads the attributes with the system's critical-error box switched off, so that an empty drive
// gives an error value instead of a dialog. The error mode belongs to the whole process, so the
// old one is put back.
DWORD attributesOf(const char* native) {
  const UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  const DWORD attributes = GetFileAttributesA(native);
  SetErrorMode(old);
  return attributes;
}

// The root text of a native path with a trailing backslash.
void rootOf(const char* native, char* root) {
  std::strncpy(root, native, MAX_PATH);
  root[MAX_PATH] = 0;
  PathStripToRootA(root);
  const size_t n = std::strlen(root);
  if (n > 0 && root[n - 1] != '\\' && n < MAX_PATH) std::strcat(root, "\\");
}

// The result is tested against a bit mask by enumerateDrives, so an unknown type, which gives 0,
// matches no mask.
int32 kindOfDriveType(UINT type) {
  switch (type) {
    // A root that cannot be found is counted as a network drive, along with real remote ones.
    case DRIVE_NO_ROOT_DIR:
    case DRIVE_REMOTE: return FNFileSystem::kNetwork;
    case DRIVE_REMOVABLE: return FNFileSystem::kRemovable;
    case DRIVE_FIXED: return FNFileSystem::kHarddisk;
    case DRIVE_CDROM: return FNFileSystem::kCompactDisc;
    case DRIVE_RAMDISK: return FNFileSystem::kRamDisk;
    default: return 0;
  }
}

// For a path directly in a root: whether the root's listing holds its name.
bool listedInRoot(FNPath& path, bool foldersOnly, bool* answered) {
  *answered = false;
  // Leaves answered false for a path without a name or one lying deeper; the caller must then ask
  // in another way. "C:\a.txt" is answered here, "C:\Data\a.txt" is not.
  if (path.name().isEmpty()) return false;
  FNPath parent(path);
  parent.ascend();
  if (!parent.name().isEmpty()) return false;
  *answered = true;
  FNFileIterator iterator(&parent);
  while (FNPath* entry = iterator.nextEntry()) {
    // With foldersOnly a file of the same name does not count, and the search goes on.
    if (foldersOnly && !entry->isFolder()) continue;
    if (entry->name().compare(path.name(), 2) == 0) return true;
  }
  return false;
}
} // namespace

bool FNFileSystem::removeFile(const char* native) { return DeleteFileA(native) != 0; }

bool FNFileSystem::moveRaw(const char* from, const char* to, bool* otherVolume) {
  if (otherVolume) *otherVolume = false;
  return from && to && *from && *to && MoveFileA(from, to) != 0;
}

bool FNFileSystem::createDirectory(const char* native) {
  return CreateDirectoryA(native, nullptr) != 0;
}
bool FNFileSystem::removeDirectory(const char* native) { return RemoveDirectoryA(native) != 0; }
bool FNFileSystem::changeDirectory(const char* native) { return SetCurrentDirectoryA(native) != 0; }

bool FNFileSystem::exists(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  bool answered = false;
  // An answer from the root's listing is final, even when it is no; attributes are not asked for
  // then.
  const bool listed = listedInRoot(*native, false, &answered);
  if (answered) return listed;
  const FString text = native->getNativePath();
  return !text.isEmpty() && attributesOf(text.text()) != INVALID_FILE_ATTRIBUTES;
}

bool FNFileSystem::isFolder(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  bool answered = false;
  bool folder = listedInRoot(*native, true, &answered);
  if (!answered) {
    const FString text = native->getNativePath();
    const DWORD attributes = text.isEmpty() ? INVALID_FILE_ATTRIBUTES : attributesOf(text.text());
    folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // A yes also marks the caller's path object as a folder. A no leaves its kind as it was.
  if (folder) native->setKind(FPath::kFolder);
  return folder;
}

bool FNFileSystem::deleteFile(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  if (text.isEmpty()) return false;
  if (removeFile(text.text())) return true;
  // The second attempt is made only if setWritable really cleared a read-only attribute. It
  // returns false for a file that was writable already, where trying again would gain nothing.
  return exists(native) && setWritable(native, true) && removeFile(text.text());
}

bool FNFileSystem::getVolumeName(FPath* path, FString& name) {
  FNPath* native = asNative(path);
  if (!native) return false;
  char root[MAX_PATH + 2];
  rootOf(native->getNativePath().text(), root);
  char label[128] = {};
  if (GetVolumeInformationA(root, label, sizeof(label), nullptr, nullptr, nullptr, nullptr, 0) &&
      label[0]) {
    // Keeps the first letter and lowers the rest, so the label "BACKUP" is shown as "Backup".
    if (label[1]) CharLowerA(label + 1);
    name = label;
    return true;
  }
  // A volume without a label, or one that cannot be read, is named after its kind of drive.
  name = driveKindName(driveKindOf(native));
  return !name.isEmpty();
}

int64 FNFileSystem::getStreamSize(FStream* stream) {
  // The cast below is valid only for a file stream, so the type is checked by name first; other
  // streams report 0.
  if (!stream || !stream->isTypeOf("FFileStream")) return 0;
  FFileStream* file = static_cast<FFileStream*>(stream);
  HANDLE h = static_cast<HANDLE>(file->getHandle());
  if (!h || h == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  const DWORD low = GetFileSize(h, &high);
  if (low == INVALID_FILE_SIZE && high == 0xFFFFFFFF) {
    file->setError(static_cast<int32>(GetLastError()));
    return 0;
  }
  return (static_cast<int64>(high) << 32) | low;
}

int64 FNFileSystem::getFileSize(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return 0;
  const FString text = native->getNativePath();
  if (text.isEmpty()) return 0;
  // Zero access asks for information only, so no right to read the contents is needed. Folders
  // cannot be opened without a special flag and therefore report 0.
  HANDLE h = CreateFileA(text.text(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD high = 0;
  const DWORD low = GetFileSize(h, &high);
  CloseHandle(h);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
  // The two halves form one 64-bit size: high 1 and low 5 give 4294967301. Widening before the
  // shift keeps the high half.
  return (static_cast<int64>(high) << 32) | low;
}

bool FNFileSystem::moveToRecycleBin(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  if (text.isEmpty() || !exists(native)) return false;
  // Two NULs end the list.
  std::string from(text.text(), static_cast<size_t>(text.length()));
  from.append(2, '\0');
  SHFILEOPSTRUCTA operation{};
  // The application's client window owns whatever the shell shows.
  operation.hwnd = static_cast<HWND>(getShellOwner());
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.pTo = nullptr;
  operation.fFlags = 0x454;
  return SHFileOperationA(&operation) == 0;
}

bool FNFileSystem::enumerateDrives(CmContainer& result, int32 kindMask) {
  char roots[256] = {};
  const DWORD n = GetLogicalDriveStringsA(sizeof(roots), roots);
  // A result above the buffer size is the size that would have been needed, not a filled list.
  if (n == 0 || n > sizeof(roots)) return false;
  // The roots lie one after another, each ended by a NUL, with an empty text at the end. "C:\" has
  // three characters, so the next root starts four bytes on.
  for (const char* root = roots; *root; root += std::strlen(root) + 1) {
    if (!(kindOfDriveType(GetDriveTypeA(root)) & kindMask)) continue;
    FNPath* drive = new (std::nothrow) FNPath(root, FPath::kFolder);
    // A drive the container refuses is still owned here and must be released. One that could not
    // be allocated is left out without failing the call.
    if (drive && !result.add(drive)) drive->release();
  }
  return true;
}

int32 FNFileSystem::driveKindOf(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return 0;
  char root[MAX_PATH + 2];
  rootOf(native->getNativePath().text(), root);
  return kindOfDriveType(GetDriveTypeA(root));
}

bool FNFileSystem::getFreeSpace(FPath* path, int64& freeBytes, int64* totalBytes) {
  FNPath* native = asNative(path);
  if (!native) return false;
  char root[MAX_PATH + 2];
  rootOf(native->getNativePath().text(), root);
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  if (kernel) {
    using Query = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    Query query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
    ULARGE_INTEGER available{}, total{}, free{};
    if (!query || !query(root, &available, &total, &free)) return false;
    // Reports what the caller may use, which under disk quotas can be less than the free space of
    // the whole volume.
    freeBytes = static_cast<int64>(available.QuadPart);
    if (totalBytes) *totalBytes = static_cast<int64>(total.QuadPart);
    return true;
  }
  DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &clusters)) return false;
  freeBytes = static_cast<int64>(static_cast<uint32>(sectors * bytes * freeClusters));
  if (totalBytes) *totalBytes = static_cast<int64>(static_cast<uint32>(sectors * bytes * clusters));
  return true;
}

bool FNFileSystem::isWritableVolume(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  const DWORD attributes = text.isEmpty() ? INVALID_FILE_ATTRIBUTES : attributesOf(text.text());
  // The path itself must exist and not be read-only; the kind of drive is looked at only after
  // that.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  // A share has no drive letter to examine, so it counts as writable once its attributes have
  // passed.
  if (text.text()[0] == '\\' && text.text()[1] == '\\') return true;
  // Three characters are the root of a drive path: "C:\Data" gives "C:\". The zero-filled fourth
  // byte ends the text.
  char root[4] = {};
  std::strncpy(root, text.text(), 3);
  const UINT type = GetDriveTypeA(root);
  // Leaves out both unknown drive types and missing roots, which have the two lowest values.
  return type > DRIVE_NO_ROOT_DIR && type != DRIVE_CDROM;
}

bool FNFileSystem::setWritable(FPath* path, bool writable) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  if (text.isEmpty()) return false;
  const DWORD attributes = GetFileAttributesA(text.text());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  // True means that the attribute was changed: a file already in the wanted state gives false.
  // deleteFile and the climb to the parent below rely on this.
  if (readOnly != writable) return false;
  const DWORD wanted = writable ? attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)
                                : attributes | FILE_ATTRIBUTE_READONLY;
  if (SetFileAttributesA(text.text(), wanted)) return true;
  // When making an item writable fails, its parent folder is made writable and the change is tried
  // once more. The parent may climb in the same way, and a root ends the climb.
  if (!writable || native->isRoot()) return false;
  FNPath parent(*native);
  if (!parent.ascend() || !setWritable(&parent, true)) return false;
  return SetFileAttributesA(text.text(), wanted) != 0;
}

// The root of a path's drive: the path ascended until it is a root.
FNPath* FNFileSystem::getRoot(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return nullptr;
  FNPath* root = new (std::nothrow) FNPath(*native);
  if (!root) return nullptr;
  // Also stops when ascending fails, so a path without a root cannot loop forever; what was
  // reached so far is returned.
  while (!root->isRoot() && root->ascend()) {}
  return root;
}

bool FNFileSystem::isHidden(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  const DWORD attributes = text.isEmpty() ? INVALID_FILE_ATTRIBUTES : attributesOf(text.text());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

namespace {
// A FILETIME as a local calendar time, or false.
bool localTime(const FILETIME& fileTime, CmTime& out) {
  FILETIME local;
  SYSTEMTIME clock;
  // On failure the caller's time is left untouched.
  if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &clock))
    return false;
  out = CmTime(CmDate(clock.wDay, clock.wMonth, clock.wYear), clock.wHour, clock.wMinute,
               clock.wSecond);
  return true;
}
} // namespace

bool FNFileSystem::getFileTimes(FPath* path, CmTime& modified, CmTime& created) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  if (text.isEmpty()) return false;
  // Sharing both reading and writing lets the times be read while another program has the file
  // open for writing.
  HANDLE h = CreateFileA(text.text(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME creation{}, access{}, write{};
  if (GetFileTime(h, &creation, &access, &write)) {
    localTime(write, modified);
    localTime(creation, created);
  }
  CloseHandle(h);
  return true;
}

uint32 FNFileSystem::getVolumeSerial(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return 0;
  // The zero fill ends the text even when strncpy copies all MAX_PATH bytes, and two bytes remain
  // for the added backslash and its NUL.
  char root[MAX_PATH + 2] = {};
  const FString text = native->getNativePath();
  std::strncpy(root, text.text(), MAX_PATH);
  const size_t n = std::strlen(root);
  if (n == 0 || root[n - 1] != '\\') std::strcat(root, "\\");
  // Cuts after the first backslash: "C:\Data" becomes "C:\Data\" above and "C:\" here, while a
  // bare "C:" ends as "C:\" too.
  if (char* first = std::strchr(root, '\\')) first[1] = 0;
  DWORD serial = 0;
  if (!GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return 0;
  return serial;
}

bool FNFileSystem::resolveLink(FPath* path) {
  FNPath* native = asNative(path);
  if (!native) return false;
  const FString text = native->getNativePath();
  const char* dot = std::strrchr(text.text(), '.');
  // Only the extension decides whether the path is a link, in capitals or small letters; anything
  // else is refused before COM is started.
  if (!dot || lstrcmpiA(dot, ".lnk") != 0) return false;
  wchar_t wide[MAX_PATH] = {};
  if (MultiByteToWideChar(CP_ACP, 0, text.text(), -1, wide, MAX_PATH) == 0) return false;
  // Callers normally run with OLE started; a thread without it gets it for this call only.
  const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  char target[MAX_PATH] = {};
  bool resolved = false;
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      // GetPath is compared with S_OK because it can also succeed with S_FALSE, which means that
      // the link holds no path.
      if (SUCCEEDED(file->Load(wide, STGM_READ)) && SUCCEEDED(link->Resolve(nullptr, 0x01F40003)) &&
          link->GetPath(target, MAX_PATH, nullptr, SLGP_SHORTPATH) == S_OK && target[0])
        resolved = true;
      file->Release();
    }
    link->Release();
  }
  // The interfaces are released above, before COM may be shut down. A failed start, such as on a
  // thread in another COM mode, must not be balanced.
  if (SUCCEEDED(started)) CoUninitialize();
  if (!resolved) return false;
  // The caller's path changes only here, so a link that cannot be resolved leaves it as it was.
  native->setNativePath(target);
  return true;
}

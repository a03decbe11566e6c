#include "DiskArbitration/DiskArbitration.h"
#include "CoreServices/Files.h"
#include <iterator>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>

struct QxmDADisk {
  std::string path;
};

struct QxmDASession {
  DADiskAppearedCallback appeared = nullptr;
  void* appearedContext = nullptr;
  DADiskDisappearedCallback disappeared = nullptr;
  void* disappearedContext = nullptr;
  bool scheduled = false;
  std::set<std::string> mounts;
};

namespace {
std::mutex gLock;
std::condition_variable gWake;
std::vector<QxmDASession*> gScheduled;
std::thread gWatcher;
bool gStop = false;

std::string mountTable() {
  const char* fake = std::getenv("QXM_MOUNT_TABLE");
  return fake && *fake ? fake : "/proc/self/mountinfo";
}

// "\040" and the other octal escapes of the table stand for their characters.
std::string unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// The mount points of the table; false when it cannot be read (nothing is then reported).
bool readMounts(std::set<std::string>& out) {
  std::ifstream table(mountTable());
  if (!table) return false;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string field;
    for (int i = 0; i < 5 && fields >> field; ++i)
      if (i == 4) out.insert(unescape(field));
  }
  return true;
}

// Compares the session's last mounts with the table (under the lock) and reports.
void check(QxmDASession* s, std::unique_lock<std::mutex>& lock) {
  std::set<std::string> now;
  if (!readMounts(now)) return;
  std::vector<std::string> gone, come;
  std::set_difference(s->mounts.begin(), s->mounts.end(), now.begin(), now.end(),
                      std::back_inserter(gone));
  std::set_difference(now.begin(), now.end(), s->mounts.begin(), s->mounts.end(),
                      std::back_inserter(come));
  s->mounts.swap(now);
  const auto disappeared = s->disappeared;
  const auto appeared = s->appeared;
  void* const disappearedContext = s->disappearedContext;
  void* const appearedContext = s->appearedContext;
  // The callbacks run without the lock, so that they may use the session's calls.
  lock.unlock();
  for (const std::string& path : gone) {
    QxmDADisk disk{path};
    if (disappeared) disappeared(&disk, disappearedContext);
  }
  for (const std::string& path : come) {
    QxmDADisk disk{path};
    if (appeared) appeared(&disk, appearedContext);
  }
  lock.lock();
}

void checkAll(std::unique_lock<std::mutex>& lock) {
  const std::vector<QxmDASession*> sessions = gScheduled;
  for (QxmDASession* s : sessions)
    if (std::find(gScheduled.begin(), gScheduled.end(), s) != gScheduled.end()) check(s, lock);
}

void watch() {
  std::unique_lock<std::mutex> lock(gLock);
  while (!gStop) {
    gWake.wait_for(lock, std::chrono::milliseconds(250));
    if (!gStop) checkAll(lock);
  }
}
} // namespace

extern "C" {

const CFStringRef kCFRunLoopDefaultMode =
    CFStringCreateWithCString(nullptr, "kCFRunLoopDefaultMode", kCFStringEncodingASCII);
const CFStringRef kDADiskDescriptionVolumePathKey =
    CFStringCreateWithCString(nullptr, "DAVolumePath", kCFStringEncodingASCII);

CFRunLoopRef CFRunLoopGetMain(void) {
  static int mainLoop = 0;
  return reinterpret_cast<CFRunLoopRef>(&mainLoop);
}

DASessionRef DASessionCreate(CFAllocatorRef) { return new (std::nothrow) QxmDASession; }

void DASessionRelease(DASessionRef session) {
  if (!session) return;
  DASessionUnscheduleFromRunLoop(session, nullptr, nullptr);
  delete session;
}

void DARegisterDiskAppearedCallback(DASessionRef session, CFDictionaryRef,
                                    DADiskAppearedCallback callback, void* context) {
  if (!session) return;
  std::lock_guard<std::mutex> guard(gLock);
  session->appeared = callback;
  session->appearedContext = context;
}

void DARegisterDiskDisappearedCallback(DASessionRef session, CFDictionaryRef,
                                       DADiskDisappearedCallback callback, void* context) {
  if (!session) return;
  std::lock_guard<std::mutex> guard(gLock);
  session->disappeared = callback;
  session->disappearedContext = context;
}

void DASessionScheduleWithRunLoop(DASessionRef session, CFRunLoopRef, CFStringRef) {
  if (!session) return;
  std::lock_guard<std::mutex> guard(gLock);
  if (session->scheduled) return;
  session->mounts.clear();
  readMounts(session->mounts);
  session->scheduled = true;
  gScheduled.push_back(session);
  if (!gWatcher.joinable()) {
    gStop = false;
    try {
      gWatcher = std::thread(watch);
    } catch (const std::system_error&) {
      // Without a thread the table is compared only when asked (QxmDACheckMounts).
    }
  }
}

void DASessionUnscheduleFromRunLoop(DASessionRef session, CFRunLoopRef, CFStringRef) {
  if (!session) return;
  std::thread stopped;
  {
    std::lock_guard<std::mutex> guard(gLock);
    if (!session->scheduled) return;
    session->scheduled = false;
    gScheduled.erase(std::remove(gScheduled.begin(), gScheduled.end(), session), gScheduled.end());
    if (gScheduled.empty() && gWatcher.joinable()) {
      gStop = true;
      stopped = std::move(gWatcher);
    }
  }
  gWake.notify_all();
  // The watcher is waited for unless it is the caller (a callback that unschedules).
  if (stopped.joinable()) {
    if (stopped.get_id() == std::this_thread::get_id())
      stopped.detach();
    else
      stopped.join();
  }
}

CFDictionaryRef DADiskCopyDescription(DADiskRef disk) {
  if (!disk) return nullptr;
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(disk->path.c_str()),
      static_cast<CFIndex>(disk->path.size()), true);
  if (!url) return nullptr;
  const void* keys[] = {kDADiskDescriptionVolumePathKey};
  const void* values[] = {url};
  CFDictionaryRef description = CFDictionaryCreate(
      nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFRelease(url);
  return description;
}

void QxmDACheckMounts(void) {
  std::unique_lock<std::mutex> lock(gLock);
  checkAll(lock);
}
}

namespace {
// A mount point that the volume list shows, and what kind of volume it is.
struct Volume {
  std::string root;
  bool network = false;
  bool ejectable = false;
};

// File systems that a server holds.
bool isNetworkType(const std::string& type) {
  static const char* const kTypes[] = {"nfs",   "nfs4",  "cifs",       "smb3",
                                       "smbfs", "afpfs", "fuse.sshfs", "9p"};
  return std::any_of(std::begin(kTypes), std::end(kTypes),
                     [&](const char* t) { return type == t; });
}

// A disk that the system marks removable (/sys/block/<disk>/removable), or a volume that
// the desktop mounted for one (below /media or /run/media).
bool isEjectable(const std::string& root, const std::string& source) {
  if (root.rfind("/media/", 0) == 0 || root.rfind("/run/media/", 0) == 0) return true;
  if (source.rfind("/dev/", 0) != 0) return false;
  std::string disk = source.substr(5);
  // The partitions of a disk: sdb1 belongs to sdb, nvme0n1p2 to nvme0n1.
  if (disk.rfind("nvme", 0) == 0 || disk.rfind("mmcblk", 0) == 0) {
    const size_t p = disk.rfind('p');
    if (p != std::string::npos && p > 4) disk.erase(p);
  } else {
    while (!disk.empty() && disk.back() >= '0' && disk.back() <= '9') disk.pop_back();
  }
  std::ifstream flag("/sys/block/" + disk + "/removable");
  int removable = 0;
  return flag >> removable && removable == 1;
}

// The volumes of the mount table in name order: the root, disks (a source under /dev) and
// network file systems. The system's own file systems (/proc, /sys, control groups, memory
// file systems and the like) are no volumes. False when the table cannot be read.
bool readVolumes(std::vector<Volume>& out) {
  std::ifstream table(mountTable());
  if (!table) return false;
  std::vector<Volume> volumes;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string field, point;
    for (int i = 0; i < 5 && fields >> field; ++i)
      if (i == 4) point = unescape(field);
    // The optional fields end at "-"; the file system's type and source follow.
    while (fields >> field && field != "-") {}
    std::string type, source;
    fields >> type >> source;
    source = unescape(source);
    if (point.empty()) continue;
    const bool network = isNetworkType(type);
    if (point != "/" && !network && source.rfind("/dev/", 0) != 0) continue;
    if (std::any_of(volumes.begin(), volumes.end(),
                    [&](const Volume& v) { return v.root == point; }))
      continue;
    volumes.push_back(Volume{point, network, !network && isEjectable(point, source)});
  }
  std::sort(volumes.begin(), volumes.end(),
            [](const Volume& a, const Volume& b) { return a.root < b.root; });
  out.swap(volumes);
  return true;
}

// The volume of a number; false without such a volume.
bool volumeOf(FSVolumeRefNum volume, Volume& found) {
  std::vector<Volume> volumes;
  if (volume >= 0 || !readVolumes(volumes)) return false;
  const size_t index = static_cast<size_t>(-static_cast<int32_t>(volume)) - 1;
  if (index >= volumes.size()) return false;
  found = volumes[index];
  return true;
}

// The root folder of a volume number; false without such a volume.
bool volumeRoot(FSVolumeRefNum volume, std::string& root) {
  Volume found;
  if (!volumeOf(volume, found)) return false;
  root = found.root;
  return true;
}
} // namespace

extern "C" OSErr FSGetVolumeInfo(FSVolumeRefNum volume, uint32_t volumeIndex,
                                 FSVolumeRefNum* actualVolume, FSVolumeInfoBitmap, void* info,
                                 HFSUniStr255* volumeName, FSRef* rootDirectory) {
  if (volumeIndex != 0 || info || volumeName) return paramErr;
  std::string root;
  if (!volumeRoot(volume, root)) return nsvErr;
  if (actualVolume) *actualVolume = volume;
  // A mount point that cannot be reached is a volume without a root folder.
  if (rootDirectory &&
      FSPathMakeRef(reinterpret_cast<const UInt8*>(root.c_str()), rootDirectory, nullptr) != noErr)
    return fnfErr;
  return noErr;
}

extern "C" OSErr PBHGetVInfoSync(HParmBlkPtr paramBlock) {
  if (!paramBlock || paramBlock->volumeParam.ioVolIndex != -1 || !paramBlock->volumeParam.ioNamePtr)
    return paramErr;
  const unsigned char* pascal = paramBlock->volumeParam.ioNamePtr;
  std::string name(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
  if (!name.empty() && name.back() == ':') name.pop_back();
  std::vector<Volume> volumes;
  if (name.empty() || name.find(':') != std::string::npos || !readVolumes(volumes)) return nsvErr;
  int16_t number = -1;
  for (const Volume& volume : volumes) {
    std::string trimmed = volume.root;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    if (trimmed.substr(slash == std::string::npos ? 0 : slash + 1) == name) {
      paramBlock->volumeParam.ioVRefNum = number;
      return noErr;
    }
    if (number == INT16_MIN) break;
    --number;
  }
  return nsvErr;
}

extern "C" OSErr FSMakeFSSpec(FSVolumeRefNum vRefNum, int32_t dirID, const unsigned char* fileName,
                              FSSpec* spec) {
  if (!spec || !fileName || fileName[0] > 63) return paramErr;
  std::string root;
  if (!volumeRoot(vRefNum, root)) return nsvErr;
  if (dirID != fsRtDirID) return dirNFErr;
  const std::string name(reinterpret_cast<const char*>(fileName + 1), fileName[0]);
  // A classic name holds no '/'; one that does would name another folder.
  if (name.find('/') != std::string::npos || name == "." || name == "..") return bdNamErr;
  std::string path = root;
  if (!name.empty()) {
    if (path.back() != '/') path += '/';
    path += name;
  }
  if (path.size() >= sizeof spec->path) return bdNamErr;
  std::memcpy(spec->path, path.c_str(), path.size() + 1);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return fnfErr;
  return noErr;
}

extern "C" OSErr PBHGetVolParmsSync(HParmBlkPtr paramBlock) {
  if (!paramBlock || !paramBlock->ioParam.ioBuffer ||
      paramBlock->ioParam.ioReqCount < static_cast<int32_t>(sizeof(GetVolParmsInfoBuffer)))
    return paramErr;
  Volume volume;
  if (!volumeOf(paramBlock->ioParam.ioVRefNum, volume)) return nsvErr;
  GetVolParmsInfoBuffer parms{};
  parms.vMVersion = 4;
  parms.vMServerAdr = volume.network ? 1 : 0;
  parms.vMExtendedAttributes = volume.ejectable ? (1 << bIsEjectable) : 0;
  std::memcpy(paramBlock->ioParam.ioBuffer, &parms, sizeof parms);
  paramBlock->ioParam.ioActCount = static_cast<int32_t>(sizeof parms);
  return noErr;
}

/*
 * Reads resource files into memory and hands out their resources as handles. The open calls funnel
 * into QxmShimOpenResourceData, which parses the bytes, files them under a new number and makes
 * that file the current one. Get1Resource searches the current file only and copies the data into
 * a handle, which is recorded in a table until ReleaseResource or CloseResFile disposes of it.
 * Most outcomes are left in gError for ResError, which doesn't clear it.
 */
#include "Carbon/Resources.h"
#include "CoreFoundation/CFMore.h"
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
struct Entry {
  ResType type;
  ResID id;
  uint32_t offset; // of the resource's length word, from the start of the data
};

struct ResourceFile {
  std::vector<uint8_t> bytes;
  uint32_t dataOffset = 0, dataLength = 0;
  std::vector<Entry> entries;
};

struct Loaded {
  ResFileRefNum file;
  ResType type;
  ResID id;
};

// The open files and the loaded resources live as long as the program (loaded resources
// stay the Resource Manager's until given back).
std::map<ResFileRefNum, ResourceFile>& files() {
  // Allocated and not destroyed, so the map can still be used while other static objects are torn
  // down at exit.
  static auto* map = new std::map<ResFileRefNum, ResourceFile>;
  return *map;
}
std::map<Handle, Loaded>& loadedResources() {
  static auto* map = new std::map<Handle, Loaded>;
  return *map;
}
ResFileRefNum gCurrent = 0;
// Starts at 1 because 0 stands for the system file and -1 for failure. Numbers aren't reused after
// a close.
ResFileRefNum gNext = 1;
OSErr gError = 0;

uint32_t big32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
uint16_t big16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

// Checks every offset against the file before it is used.
bool parse(ResourceFile& f) {
  const std::vector<uint8_t>& b = f.bytes;
  // The header is four big-endian words: data offset, map offset, data length and map length.
  if (b.size() < 16) return false;
  f.dataOffset = big32(b, 0);
  f.dataLength = big32(b, 8);
  const uint32_t mapOffset = big32(b, 4), mapLength = big32(b, 12);
  // Comparing with what remains after the offset avoids a sum that could wrap round 32 bits.
  if (f.dataOffset > b.size() || f.dataLength > b.size() - f.dataOffset) return false;
  // The minimum of 30 bytes makes the type list's offset, at byte 24 of the map, readable.
  if (mapOffset > b.size() || mapLength > b.size() - mapOffset || mapLength < 30) return false;
  const size_t typeList = mapOffset + big16(b, mapOffset + 24);
  if (typeList + 2 > mapOffset + mapLength) return false;
  // Counts are stored less one, so 0xFFFF reads as -1 and means none.
  const int types = static_cast<int16_t>(big16(b, typeList)) + 1;
  for (int t = 0; t < types; ++t) {
    const size_t at = typeList + 2 + 8 * static_cast<size_t>(t);
    if (at + 8 > mapOffset + mapLength) return false;
    const ResType type = big32(b, at);
    const int count = static_cast<int16_t>(big16(b, at + 4)) + 1;
    // Reference lists are placed relative to the type list, not to the start of the map.
    const size_t refs = typeList + big16(b, at + 6);
    for (int r = 0; r < count; ++r) {
      const size_t ref = refs + 12 * static_cast<size_t>(r);
      if (ref + 12 > mapOffset + mapLength) return false;
      // The low 24 bits hold the offset and the top byte other data: 0x20000010 gives 16.
      const uint32_t offset = big32(b, ref + 4) & 0xFFFFFF;
      if (offset + 4ull > f.dataLength) return false;
      const uint32_t length = big32(b, f.dataOffset + offset);
      // The check above has made room for the length word, so this subtraction can't go below
      // zero.
      if (length > f.dataLength - offset - 4) return false;
      f.entries.push_back({type, static_cast<ResID>(big16(b, ref)), offset});
    }
  }
  return true;
}

std::string programName() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminator, so the length it returns has to bound the string.
  const std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

extern "C" {

ResFileRefNum QxmShimOpenResourceData(const void* data, size_t size) {
  ResourceFile file;
  if (data && size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    file.bytes.assign(bytes, bytes + size);
  }
  // Null or empty data fails here too, being shorter than the header. The partly filled file is
  // dropped, and the current file stays as it was.
  if (!parse(file)) {
    gError = mapReadErr;
    return -1;
  }
  const ResFileRefNum ref = gNext++;
  files()[ref] = std::move(file);
  gCurrent = ref;
  gError = 0;
  return ref;
}

ResFileRefNum QxmShimOpenResourceFile(const char* path) {
  gError = resFNotFound;
  std::FILE* in = path ? std::fopen(path, "rb") : nullptr;
  if (!in) return -1;
  std::vector<uint8_t> bytes;
  uint8_t chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(in);
  return QxmShimOpenResourceData(bytes.data(), bytes.size());
}

ResFileRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle) {
  const std::string name = programName();
  if (!bundle || name.empty()) return -1;
  CFStringRef cfName = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
  CFStringRef cfType = CFStringCreateWithCString(nullptr, "rsrc", kCFStringEncodingUTF8);
  CFURLRef url =
      cfName && cfType ? CFBundleCopyResourceURL(bundle, cfName, cfType, nullptr) : nullptr;
  // The names are owned here and no longer needed once the URL exists. CFRelease doesn't accept
  // null, hence the tests.
  if (cfName) CFRelease(cfName);
  if (cfType) CFRelease(cfType);
  if (!url) {
    gError = resFNotFound;
    return -1;
  }
  char path[4096];
  const bool ok =
      CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path);
  CFRelease(url);
  return ok ? QxmShimOpenResourceFile(path) : -1;
}

void CloseResFile(ResFileRefNum refNum) {
  for (auto it = loadedResources().begin(); it != loadedResources().end();) {
    if (it->second.file == refNum) {
      // Handles loaded from the file die with it, so callers must not use them after the close.
      DisposeHandle(it->first);
      it = loadedResources().erase(it);
    } else {
      ++it;
    }
  }
  files().erase(refNum);
  // Falls back to the most recently opened file left: with 1, 2 and 3 open, closing the current 3
  // selects 2. Closing another file changes nothing here.
  if (gCurrent == refNum) gCurrent = files().empty() ? 0 : files().rbegin()->first;
}

void CFBundleCloseBundleResourceMap(CFBundleRef, ResFileRefNum refNum) { CloseResFile(refNum); }

ResFileRefNum CurResFile(void) { return gCurrent; }

// 0 is the system file, which holds no resources here: choosing it restores the state from
// before any file was opened.
void UseResFile(ResFileRefNum refNum) {
  if (refNum == 0 || files().count(refNum)) {
    gCurrent = refNum;
    gError = 0;
  } else {
    gError = resFNotFound;
  }
}

Handle Get1Resource(ResType type, ResID id) {
  auto file = files().find(gCurrent);
  gError = resNotFound;
  if (file == files().end()) return nullptr;
  // A resource already loaded comes back as the same handle. No count is kept, so one
  // ReleaseResource ends it for everyone who holds it.
  for (const auto& loaded : loadedResources())
    if (loaded.second.file == gCurrent && loaded.second.type == type && loaded.second.id == id) {
      gError = 0;
      return loaded.first;
    }
  for (const Entry& e : file->second.entries) {
    if (e.type != type || e.id != id) continue;
    const std::vector<uint8_t>& b = file->second.bytes;
    const size_t at = file->second.dataOffset + e.offset;
    const uint32_t length = big32(b, at);
    Handle h = NewHandle(static_cast<Size>(length));
    if (!h) {
      gError = -108; // memFullErr
      return nullptr;
    }
    // Skips the length word. A resource of length 0 still gives a valid handle.
    if (length) std::memcpy(*h, b.data() + at + 4, length);
    loadedResources()[h] = Loaded{gCurrent, type, id};
    gError = 0;
    return h;
  }
  return nullptr;
}

void ReleaseResource(Handle resource) {
  // Only handles recorded by Get1Resource are disposed of; one from NewHandle, or one already
  // released, gives resNotFound and is left alone.
  auto it = loadedResources().find(resource);
  if (it == loadedResources().end()) {
    gError = resNotFound;
    return;
  }
  DisposeHandle(resource);
  loadedResources().erase(it);
  gError = 0;
}

OSErr ResError(void) { return gError; }

int QxmShimLoadedResourceCount(void) { return static_cast<int>(loadedResources().size()); }
}

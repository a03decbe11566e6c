/*
 * Makes cursors from standard indexes, resources, system ids and cursor streams, and shares the
 * first two kinds through one cache. The cache holds one reference per entry, and getStandard and
 * getResourceCursor add another that the caller must drop. Streams go through fromStream:
 * readImage checks the data and fills the masks, and createNative turns them into a cursor. A
 * terminator empties the cache at exit.
 */
#include "UCursor.h"
#include "LittleEndian.h"
#include "FClass.h"
#include "FFileSystem.h"
#include "FPath.h"
#include "FStream.h"
#include "FTerminator.h"
#include <cstring>
#include <new>
#include <vector>

namespace {
CmObject* newCursor() { return new (std::nothrow) UCursor; }

// The position in this table is the index that getStandard takes, so the order must be kept:
// "wait" is 10.
const char* const kNames[UCursor::kStandardCount] = {
    "arrow",           "thin-cross",    "beam",
    "cross",           "pointhand",     "movehand",
    "size-horizontal", "size-vertical", "split-horizontal",
    "split-vertical",  "wait",          "pencil",
    "erasor",          "scissor",       "brush",
    "magnifier",       "paint",         "mute",
    "speaker"};

// The cache: (id, module) -> cursor; standard cursors under their index with no module.
struct CachedCursor {
  int32 id;
  void* module;
  UCursor* cursor;
};
// Never destroyed: the terminator releases the cursors; a program that runs no terminators
// still holds them through a live list at exit, not through a destroyed one.
std::vector<CachedCursor>& cache() {
  static auto* entries = new std::vector<CachedCursor>;
  return *entries;
}

UCursor* findCached(int32 id, void* module) {
  for (const CachedCursor& e : cache())
    if (e.id == id && e.module == module) return e.cursor;
  return nullptr;
}

bool releaseAtExit() {
  UCursor::releaseCache();
  return true;
}
FTerminator gCursorTerminator(releaseAtExit, "UCursor");

using littleendian::get16;
using littleendian::get32;
} // namespace

CM_DEFINE_CLASS(UCursor, CmObject, newCursor, 0)

UCursor::UCursor(const UCursor& other)
    : CmObject(other),
      handle_(other.handle_),
      resourceId_(other.resourceId_),
      module_(other.module_),
      themeCursor_(other.themeCursor_) {}

UCursor::~UCursor() { destroyNative(); }

const char* UCursor::getStandardName(int32 index) {
  return index >= 0 && index < kStandardCount ? kNames[index] : nullptr;
}

UCursor* UCursor::getStandard(int32 index) {
  if (index < 0 || index >= kStandardCount) return nullptr;
  UCursor* cursor = findCached(index, nullptr);
  if (!cursor) {
    cursor = makeStandard(index);
    if (!cursor) return nullptr;
    // The reference from makeStandard passes to the cache; the one added below is the caller's. A
    // cursor that could not be made is not cached, so the next call tries again.
    cache().push_back({index, nullptr, cursor});
  }
  cursor->addReference();
  return cursor;
}

UCursor* UCursor::getStandardByName(const char* name) {
  if (!name) return nullptr;
  for (int32 i = 0; i < kStandardCount; ++i)
    if (std::strcmp(name, kNames[i]) == 0) return getStandard(i);
  return nullptr;
}

UCursor* UCursor::getResourceCursor(int32 id, void* module) {
  // The module is part of the key: the same id in two modules gives two cursors.
  UCursor* cursor = findCached(id, module);
  if (!cursor) {
    cursor = new (std::nothrow) UCursor;
    if (!cursor) return nullptr;
    cursor->loadResource(id, module);
    cache().push_back({id, module, cursor});
  }
  cursor->addReference();
  return cursor;
}

void UCursor::setStandard(int32 index, UCursor* cursor) {
  auto& entries = cache();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id == index && entries[i].module == nullptr) {
      // The old reference is dropped before the new cursor gets one, so a caller who passes the
      // cached cursor again must hold a reference of its own. With a null cursor the entry just
      // goes, and getStandard makes a new one when next asked.
      entries[i].cursor->dropReference();
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  if (!cursor) return;
  cursor->addReference();
  entries.push_back({index, nullptr, cursor});
}

void UCursor::releaseCache() {
  std::vector<CachedCursor> entries;
  // The cache is emptied before any cursor is released, so code run by a release finds no entry
  // whose cursor is already gone.
  entries.swap(cache());
  for (const CachedCursor& e : entries) e.cursor->dropReference();
}

UCursor* UCursor::createFromId(int32 index) {
  auto* cursor = new (std::nothrow) UCursor;
  if (cursor && !cursor->loadSystem(index)) {
    cursor->dropReference();
    return nullptr;
  }
  return cursor;
}

UCursor* UCursor::createFromFile(FPath* path) {
  if (!path || !gFileSystem) return nullptr;
  int32 error = 0;
  FStream* stream =
      gFileSystem->openStream(path, FFileSystem::kRead | FFileSystem::kShareRead, &error);
  if (!stream) return nullptr;
  UCursor* cursor = fromStream(*stream);
  gFileSystem->closeStream(stream);
  return cursor;
}

UCursor* UCursor::createFromResource(FStream* stream) {
  return stream ? fromStream(*stream) : nullptr;
}

UCursor* UCursor::fromStream(FStream& stream) {
  UCursorImage image;
  // There are three outcomes: bad data gives null, a valid directory without a 32 x 32 entry gives
  // a cursor with the arrow's handle, and a read image gets a native cursor of its own.
  const ReadResult result = readImage(stream, image);
  if (result == kNotACursor) return nullptr;
  auto* cursor = new (std::nothrow) UCursor;
  if (!cursor) return nullptr;
  if (result == kNoLargeImage) {
    // The arrow's handle, shared and not owned.
    if (UCursor* arrow = getStandard(0)) {
      cursor->handle_ = arrow->handle_;
      cursor->themeCursor_ = arrow->themeCursor_;
      arrow->dropReference();
    }
    return cursor;
  }
  if (!cursor->createNative(image)) {
    cursor->dropReference();
    return nullptr;
  }
  return cursor;
}

UCursor::ReadResult UCursor::readImage(FStream& stream, UCursorImage& image) {
  // The length is taken first because the entry count and the image offset come from the data and
  // are checked against it.
  const int64 size = stream.seek(0, 2);
  if (size < 6 || stream.seek(0, 0) != 0) return kNotACursor;
  uint8 header[6];
  if (stream.read(header, 6) != 6 || get16(header) != 0 || get16(header + 2) != 2)
    return kNotACursor;
  const int32 count = get16(header + 4);
  // The directory must fit as a whole: 3 entries need 6 + 48 = 54 bytes.
  if (6 + 16 * static_cast<int64>(count) > size) return kNotACursor;
  bool found = false;
  uint32 offset = 0;
  for (int32 i = 0; i < count && !found; ++i) {
    uint8 entry[16];
    if (stream.read(entry, 16) != 16) return kNotACursor;
    // The first entry of 32 x 32 wins; other sizes are passed over.
    if (entry[0] != 32 || entry[1] != 32) continue;
    found = true;
    image.hotX = get16(entry + 4);
    image.hotY = get16(entry + 6);
    // Checked below in 64 bits, so that a huge offset cannot wrap round. The image takes 48 bytes
    // for header and colours and 256 for two masks of 32 rows of 4 bytes: at offset 22 the stream
    // needs at least 326 bytes.
    offset = get32(entry + 12);
  }
  if (!found) return kNoLargeImage;
  // The bitmap header, two colour entries, then the colour and transparency masks.
  if (image.hotX > 31 || image.hotY > 31 || static_cast<int64>(offset) + 48 + 256 > size)
    return kNotACursor;
  uint8 info[40];
  if (stream.seek(offset, 0) != offset || stream.read(info, 40) != 40) return kNotACursor;
  // The height must be 64 because it counts both masks, one above the other. Only uncompressed
  // data of one bit per pixel passes, which the fixed mask sizes below rely on.
  if (get32(info) != 40 || get32(info + 4) != 32 || get32(info + 8) != 64 ||
      get16(info + 12) != 1 || get16(info + 14) != 1 || get32(info + 16) != 0)
    return kNotACursor;
  uint8 masks[256];
  if (stream.seek(offset + 48, 0) != offset + 48 || stream.read(masks, 256) != 256)
    return kNotACursor;
  // Stored bottom row first: turned upside down.
  for (int32 row = 0; row < 32; ++row) {
    // Row 0 comes from stored row 31, at byte 124. The transparency mask begins 128 bytes later,
    // so its row 0 comes from byte 252.
    std::memcpy(image.xorMask + 4 * row, masks + 4 * (31 - row), 4);
    std::memcpy(image.andMask + 4 * row, masks + 128 + 4 * (31 - row), 4);
  }
  return kImageRead;
}

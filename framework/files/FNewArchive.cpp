/*
 * Stores object graphs in a stream as tagged records and rebuilds them from it. A record opens
 * with a marker: zero for null, a positive offset for an object stored before, otherwise a class
 * definition or class reference, followed by a payload size and the payload. Offsets count from
 * the stream position at construction and identify classes and objects; the writer keeps them in
 * one map, the reader in two tables sorted by offset. Objects write and read their own payloads
 * and call back into the archive for nested objects. Once an error status is set, writing refuses
 * to go on.
 */
#include "FNewArchive.h"
#include "FClassRegistry.h"
#include <algorithm>
#include <cstdlib>
#include <new>

namespace {
// Keeps stored offsets and sizes within a non-negative int32, so that a positive marker can stand
// for an object reference.
constexpr int64 kMaxOffset = 0x7FFFFFFF;

FClass* findClassNamed(const char* name) {
  FClassRegistry* registry = FClassRegistry::instance();
  return registry ? registry->find(name) : nullptr;
}
} // namespace

FNewArchive::FNewArchive(FStream* stream, bool writing) : FArchive(stream, writing) {
  if (stream) {
    // The archive may begin in the middle of a stream. Reading has to begin at the same record as
    // writing did, or the stored offsets miss their targets.
    start_ = stream->tell();
    if (start_ < 0) start_ = 0;
  }
}

FNewArchive::~FNewArchive() {
  // Each entry holds the archive's own reference plus those retainObject took over.
  for (ObjectEntry& entry : objectsRead_) {
    for (int32 i = 0; i < entry.retained; ++i) entry.object->dropReference();
    entry.object->dropReference();
  }
}

// Gives -1 when the position cannot be stored as an offset. With start_ at 100, position 120 gives
// 20. The stream must not be null.
int32 FNewArchive::offsetHere() const {
  const int64 here = getStream()->tell() - start_;
  return here < 0 || here > kMaxOffset ? -1 : static_cast<int32>(here);
}

// ---- writing ----

bool FNewArchive::writeDefinition(int32 marker, const FClass* classRecord) {
  FStream* stream = getStream();
  const int32 offset = offsetHere();
  if (offset < 0 || !stream->writeInt32(marker) ||
      !stream->writeCountedString(classRecord->getName()) ||
      !stream->writeInt16(static_cast<int16>(classRecord->getVersion()))) {
    setStatus(kStreamError);
    return false;
  }
  // Entered only after all three parts are written, so no later header refers to a definition that
  // failed.
  written_[classRecord] = offset;
  return true;
}

bool FNewArchive::writeClassHeader(const FClass* classRecord) {
  auto known = written_.find(classRecord);
  if (known != written_.end()) {
    if (getStream()->writeInt32(
            static_cast<int32>(kClassReference | static_cast<uint32>(known->second))))
      return true;
    setStatus(kStreamError);
    return false;
  }
  // Bases are written nearest parent first, up to the first one already stored, whose own bases
  // were stored with it. With A stored, and C derived from B derived from A, this writes B and
  // then C.
  for (const FClass* base = classRecord->getParent(); base && written_.find(base) == written_.end();
       base = base->getParent())
    if (!writeDefinition(kBaseDefinition, base)) return false;
  return writeDefinition(kClassDefinition, classRecord);
}

bool FNewArchive::writeObject(const CmObject* object, bool sharing) {
  FStream* stream = getStream();
  if (!stream || getStatus() != kNoError) return false;
  if (!object) {
    if (stream->writeInt32(0)) return true;
    setStatus(kStreamError);
    return false;
  }
  if (sharing) {
    // An object stored before shrinks to its offset. Objects are recognized by address, so each
    // one must stay alive until the whole graph is written.
    auto known = written_.find(object);
    if (known != written_.end()) {
      if (stream->writeInt32(known->second)) return true;
      setStatus(kStreamError);
      return false;
    }
  }
  const FClass* classRecord = object->getClass();
  if (!classRecord) {
    setStatus(kStreamError);
    return false;
  }
  if (!writeClassHeader(classRecord)) return false;

  const int64 sizeField = stream->tell();
  const int32 sizeOffset = offsetHere();
  // The size is filled in once the payload is written.
  if (sizeOffset < 0 || !stream->writeInt32(0)) {
    setStatus(kStreamError);
    return false;
  }
  // Entered before the payload is written, so an object that leads back to itself becomes a
  // reference instead of endless recursion. This offset cannot be 0, the null marker, because a
  // class header precedes it.
  if (sharing) written_[object] = sizeOffset;
  if (depth_ >= kMaxDepth) {
    setStatus(kStreamError);
    return false;
  }
  ++depth_;
  const bool written = object->writeTo(*this);
  --depth_;
  if (!written) {
    setStatus(kStreamError);
    return false;
  }
  // The size leaves out its own four bytes: a field at 120 and an end at 150 give 26. The stream
  // must return to the end, or the next record would overwrite the payload.
  const int64 end = stream->tell();
  const int64 length = end - sizeField - 4;
  if (length < 0 || length > kMaxOffset || stream->seek(sizeField, 0) != sizeField ||
      !stream->writeInt32(static_cast<int32>(length)) || stream->seek(end, 0) != end) {
    setStatus(kStreamError);
    return false;
  }
  return true;
}

bool FNewArchive::writeClass(const FClass* classRecord) {
  if (!classRecord || !getStream() || getStatus() != kNoError) return false;
  if (!writeClassHeader(classRecord)) return false;
  // The zero is an empty payload's size; readClassHeader expects a size after every class header.
  if (getStream()->writeInt32(0)) return true;
  setStatus(kStreamError);
  return false;
}

// ---- reading ----

const FNewArchive::ClassEntry* FNewArchive::findClass(int32 offset) const {
  // The binary search relies on enterClass keeping the table sorted by offset. The returned
  // pointer holds only until the next insertion.
  auto it = std::lower_bound(classesRead_.begin(), classesRead_.end(), offset,
                             [](const ClassEntry& e, int32 o) { return e.offset < o; });
  return it != classesRead_.end() && it->offset == offset ? &*it : nullptr;
}

void FNewArchive::enterClass(const ClassEntry& entry) {
  auto it = std::lower_bound(classesRead_.begin(), classesRead_.end(), entry.offset,
                             [](const ClassEntry& e, int32 o) { return e.offset < o; });
  // A definition read a second time replaces its entry, which keeps offsets unique.
  if (it != classesRead_.end() && it->offset == entry.offset)
    *it = entry;
  else
    classesRead_.insert(it, entry);
}

FNewArchive::ObjectEntry* FNewArchive::findObject(int32 offset) {
  auto it = std::lower_bound(objectsRead_.begin(), objectsRead_.end(), offset,
                             [](const ObjectEntry& e, int32 o) { return e.offset < o; });
  return it != objectsRead_.end() && it->offset == offset ? &*it : nullptr;
}

void FNewArchive::enterObject(int32 offset, CmObject* object) {
  auto it = std::lower_bound(objectsRead_.begin(), objectsRead_.end(), offset,
                             [](const ObjectEntry& e, int32 o) { return e.offset < o; });
  // A stream that leads back over bytes already read cannot rebind an offset.
  if (it != objectsRead_.end() && it->offset == offset) return;
  ObjectEntry entry;
  entry.offset = offset;
  entry.object = object;
  objectsRead_.insert(it, entry);
  object->addReference();
}

void FNewArchive::forgetObject(int32 offset) {
  ObjectEntry* entry = findObject(offset);
  if (!entry) return;
  CmObject* object = entry->object;
  // Object and count are copied first because erase invalidates the entry. The entry is gone
  // before a drop can destroy the object.
  const int32 drops = entry->retained + 1;
  objectsRead_.erase(objectsRead_.begin() + (entry - objectsRead_.data()));
  for (int32 i = 0; i < drops; ++i) object->dropReference();
}

bool FNewArchive::payloadFits(int32 size) const {
  if (size < 0) return false;
  const int64 left = remainingBytes();
  // A negative remainder sets no limit, so then only negative sizes are refused.
  return left < 0 || size <= left;
}

bool FNewArchive::skipTo(int64 payloadStart, int32 size) {
  FStream* stream = getStream();
  if (size < 0 || stream->tell() != payloadStart || !payloadFits(size) ||
      stream->seek(payloadStart + size, 0) != payloadStart + size) {
    setStatus(kStreamError);
    return false;
  }
  return true;
}

bool FNewArchive::readDefinition(int32 offset, ClassEntry& entry) {
  FStream* stream = getStream();
  char* name = stream->readCountedString();
  if (!name) return false;
  int16 version = 0;
  const bool haveVersion = stream->readInt16(version);
  entry.offset = offset;
  // A class the registry does not know still gets an entry, with a null record, so that later
  // references to it can skip their payloads too.
  entry.classRecord = haveVersion ? findClassNamed(name) : nullptr;
  entry.version = entry.classRecord ? version : int16(-1);
  try {
    // The name serves getClassVersion; the class record is already set, so a lack of memory here
    // does not fail the definition.
    entry.name = name;
  } catch (const std::bad_alloc&) {}
  std::free(name);
  if (!haveVersion) return false;
  enterClass(entry);
  return true;
}

bool FNewArchive::fetchDefinition(int32 offset, ClassEntry& entry) {
  FStream* stream = getStream();
  const int64 back = stream->tell();
  // A definition lies before the record that refers to it.
  if (offset < 0 || start_ + offset + 4 > back) return false;
  bool ok = stream->seek(start_ + offset, 0) == start_ + offset;
  int32 marker = 0;
  ok = ok && stream->readInt32(marker) &&
       (marker == kClassDefinition || marker == kBaseDefinition) && readDefinition(offset, entry);
  // The position is restored after a failure as well, since the caller goes on from the payload
  // start.
  if (stream->seek(back, 0) != back) ok = false;
  return ok;
}

FNewArchive::HeaderResult FNewArchive::readClassHeader() {
  HeaderResult result;
  FStream* stream = getStream();
  if (!stream) {
    setStatus(kStreamError);
    return result;
  }
  int32 markerOffset = offsetHere();
  int32 marker = 0;
  if (!stream->readInt32(marker)) {
    setStatus(kStreamError);
    return result;
  }
  // Base definitions have no size of their own; reading them enters their versions for
  // getClassVersion. The offset is taken before each marker is read, because the writer recorded
  // it there.
  while (marker == kBaseDefinition) {
    ClassEntry base;
    if (!readDefinition(markerOffset, base)) {
      setStatus(kClassError);
      return result;
    }
    markerOffset = offsetHere();
    if (!stream->readInt32(marker)) {
      setStatus(kStreamError);
      return result;
    }
  }
  // Neither null nor an object reference is followed by a size, so both return before one is read.
  if (marker == 0) {
    result.kind = Header::kNull;
    return result;
  }
  if (marker > 0) {
    result.kind = Header::kReference;
    result.reference = marker;
    return result;
  }

  ClassEntry entry;
  const ClassEntry* found = nullptr;
  if (marker == kClassDefinition) {
    if (!readDefinition(markerOffset, entry)) {
      setStatus(kStreamError);
      return result;
    }
    found = &entry;
  }
  int32 size = 0;
  if (!stream->readInt32(size)) {
    setStatus(kStreamError);
    return result;
  }
  result.payloadStart = stream->tell();
  result.size = size;
  if (!found) {
    const int32 offset = static_cast<int32>(static_cast<uint32>(marker) & ~kClassReference);
    found = findClass(offset);
    if (!found) {
      // The definition lay inside a payload that was skipped.
      if (!fetchDefinition(offset, entry)) {
        setStatus(kStreamError);
        return result;
      }
      found = &entry;
    }
  }
  // Skipping the payload of an unknown class sets no error: readObject gives null and the next
  // record can still be read.
  if (!found->classRecord) {
    if (skipTo(result.payloadStart, size)) result.kind = Header::kSkipped;
    return result;
  }
  result.kind = Header::kClass;
  result.classRecord = found->classRecord;
  result.version = found->version;
  return result;
}

CmObject* FNewArchive::readObject(const char* className, bool sharing) {
  const HeaderResult header = readClassHeader();
  switch (header.kind) {
    case Header::kFailed:
    case Header::kSkipped:
    case Header::kNull: return nullptr;
    case Header::kReference: {
      // Only objects read with sharing are found here, so reading must share wherever writing did.
      // A reference into a skipped payload ends as a stream error.
      ObjectEntry* entry = findObject(header.reference);
      if (!entry) {
        setStatus(kStreamError);
        return nullptr;
      }
      CmObject* object = entry->object;
      // This reference is the caller's; the archive keeps its own.
      object->addReference();
      if (className && !object->isTypeOf(className)) {
        object->dropReference();
        setStatus(kClassError);
        return nullptr;
      }
      return object;
    }
    case Header::kClass: break;
  }

  FStream* stream = getStream();
  const int64 end = header.payloadStart + header.size;
  // Tested before an instance is created, so an oversized payload or too deep nesting builds
  // nothing.
  if (!payloadFits(header.size) || depth_ >= kMaxDepth) {
    setStatus(kStreamError);
    return nullptr;
  }
  // A stored class name of another kind than the caller's builds nothing.
  if (className && !CmSameClassName(className, "CmObject") &&
      !header.classRecord->isTypeOf(className)) {
    setStatus(kClassError);
    stream->seek(end, 0);
    return nullptr;
  }
  CmObject* object = header.classRecord->createInstance();
  if (!object || (className && !object->isTypeOf(className))) {
    setStatus(object ? kClassError : kStreamError);
    if (object) object->dropReference();
    stream->seek(end, 0);
    return nullptr;
  }
  // Recomputes the offset the writer recorded for this object, that of its size field: a payload
  // at 124 with start_ 100 gives 20. The object is entered before its payload is read, so that
  // references back to it from inside resolve.
  const int32 sizeOffset = static_cast<int32>(header.payloadStart - 4 - start_);
  if (sharing) enterObject(sizeOffset, object);
  // Nested objects set versions of their own, so the outer one is put back for the rest of the
  // enclosing payload.
  const int16 outerVersion = getVersion();
  setVersion(header.version);
  beginReading(object);
  ++depth_;
  const bool ok = object->readFrom(*this);
  --depth_;
  endReading();
  setVersion(outerVersion);
  // Moves to the recorded end however much readFrom consumed, so fields it left unread do not
  // disturb the next record.
  stream->seek(end, 0);
  if (!ok) {
    if (sharing) {
      // Looked up afresh because nested reads may have moved the table. The entry can belong to
      // another object when enterObject found the offset taken, and then it must stay.
      ObjectEntry* entry = findObject(sizeOffset);
      if (entry && entry->object == object) forgetObject(sizeOffset);
    }
    object->dropReference();
    setStatus(kObjectReadFailed);
    return nullptr;
  }
  return object;
}

// Unlike readObject, this leaves the class's version set for the caller. Null, reference and
// skipped records all give null.
FClass* FNewArchive::readClass() {
  const HeaderResult header = readClassHeader();
  if (header.kind != Header::kClass) return nullptr;
  setVersion(header.version);
  return header.classRecord;
}

int16 FNewArchive::getClassVersion(const char* className) const {
  // A class the program does not know was entered with version -1.
  if (!className) return 0;
  // The table is sorted by offset, not by name, hence the linear scan; the earliest definition of
  // that name wins.
  for (const ClassEntry& entry : classesRead_)
    if (entry.name == className) return entry.version;
  return 0;
}

// Takes over one reference the caller holds, without adding any; after true the caller must not
// drop it, since the destructor or forgetObject will. After false it remains the caller's.
bool FNewArchive::retainObject(CmObject* object) {
  if (!object) return false;
  for (ObjectEntry& entry : objectsRead_)
    if (entry.object == object) {
      if (entry.retained == INT16_MAX) return false;
      ++entry.retained;
      return true;
    }
  return false;
}

/*
 * Writes and reads objects as a class header followed by the object's own payload, with repeats
 * replaced by numbers. Writer and reader count classes and shared objects in one common sequence:
 * the writer through written_ and nextNumber_, the reader through positions in loaded_. Both must
 * therefore add an entry at the same point, and the sharing argument must agree on both sides.
 * Payload code may call back into the archive for nested objects, and depth_ bounds that
 * recursion.
 */
#include "FSimpleArchive.h"
#include "FClassRegistry.h"
#include <cstdlib>

FSimpleArchive::FSimpleArchive(FStream* stream, bool writing) : FArchive(stream, writing) {
  if (!writing) {
    loaded_.reserve(64);
    // A placeholder at position 0 makes vector positions equal the writer's numbers, which start
    // at 1, since 0 in the stream means null.
    loaded_.push_back(Entry());
  }
}

FSimpleArchive::~FSimpleArchive() {
  for (Entry& entry : loaded_)
    if (entry.object) entry.object->dropReference();
}

// ---- writing ----

bool FSimpleArchive::writeClassHeader(const FClass* classRecord) {
  FStream* stream = getStream();
  if (!stream || !classRecord) return false;
  auto known = written_.find(classRecord);
  bool ok;
  if (known != written_.end()) {
    // Class number 3 goes out as 0x80000003, which is negative as an int32, so the reader can tell
    // it from an object's positive number.
    ok = stream->writeInt32(
        static_cast<int32>(kClassReference | static_cast<uint32>(known->second)));
  } else {
    ok = stream->writeInt32(kClassDefinition) &&
         stream->writeCountedString(classRecord->getName()) &&
         stream->writeInt16(static_cast<int16>(classRecord->getVersion()));
    if (ok) written_[classRecord] = nextNumber_++;
  }
  if (!ok) setStatus(kStreamError);
  return ok;
}

bool FSimpleArchive::writeObject(const CmObject* object, bool sharing) {
  FStream* stream = getStream();
  if (!stream) return false;
  if (!object) {
    if (stream->writeInt32(0)) return true;
    setStatus(kStreamError);
    return false;
  }
  if (sharing) {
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
  // Numbered after the class header and before the payload: the first shared object of a new class
  // gets 2 after its class got 1, and a payload that leads back to this object writes the number
  // instead of recursing without end.
  if (sharing) written_[object] = nextNumber_++;
  if (depth_ >= kMaxDepth) {
    setStatus(kStreamError);
    return false;
  }
  ++depth_;
  const bool ok = object->writeTo(*this);
  --depth_;
  // A payload cut short cannot be read back: the failure is reported.
  if (!ok) setStatus(kStreamError);
  return ok;
}

bool FSimpleArchive::writeClass(const FClass* classRecord) { return writeClassHeader(classRecord); }

// ---- reading ----

void FSimpleArchive::appendObject(CmObject* object) {
  Entry entry;
  entry.object = object;
  if (object) object->addReference();
  loaded_.push_back(entry);
}

FSimpleArchive::HeaderResult FSimpleArchive::readClassHeader() {
  HeaderResult result;
  FStream* stream = getStream();
  int32 marker = 0;
  if (!stream || !stream->readInt32(marker)) {
    setStatus(kStreamError);
    return result;
  }
  if (marker == 0) {
    result.kind = Header::kNull;
    return result;
  }
  if (marker > 0) {
    result.kind = Header::kNumber;
    result.number = marker;
    return result;
  }
  if (marker == kClassDefinition) {
    char* name = stream->readCountedString();
    if (!name) {
      setStatus(kStreamError);
      return result;
    }
    FClassRegistry* registry = FClassRegistry::instance();
    FClass* classRecord = registry ? registry->find(name) : nullptr;
    std::free(name);
    int16 version = 0;
    if (!stream->readInt16(version)) {
      setStatus(kStreamError);
      return result;
    }
    // An unknown class takes its entry too, with a null record, so the numbers that follow still
    // match the writer's.
    Entry entry;
    entry.version = version;
    entry.classRecord = classRecord;
    loaded_.push_back(entry);
    result.kind = classRecord ? Header::kClass : Header::kUnknownClass;
    result.classRecord = classRecord;
    result.version = version;
    return result;
  }
  // 0x80000003 gives 3; 0x80000000 gives 0, the placeholder, and is refused.
  const uint32 number = static_cast<uint32>(marker) & ~kClassReference;
  if (number == 0 || number >= loaded_.size() || !loaded_[number].classRecord) {
    // Out of range, an object's number, or a class this program does not know.
    setStatus(kStreamError);
    return result;
  }
  result.kind = Header::kClass;
  result.classRecord = loaded_[number].classRecord;
  result.version = loaded_[number].version;
  return result;
}

CmObject* FSimpleArchive::readObject(const char* className, bool sharing) {
  const HeaderResult header = readClassHeader();
  if (header.kind == Header::kClass) {
    // A stored class name of another kind than the caller's builds nothing.
    if (className && !CmSameClassName(className, "CmObject") &&
        !header.classRecord->isTypeOf(className)) {
      setStatus(kClassError);
      return nullptr;
    }
    CmObject* object = header.classRecord->createInstance();
    // An index rather than a reference to the entry, because nested reads append to loaded_ and
    // may move its storage.
    const size_t number = loaded_.size();
    if (sharing) appendObject(object);
    if (!object || depth_ >= kMaxDepth) {
      setStatus(kStreamError);
      if (object) object->dropReference();
      return nullptr;
    }
    // Nested objects set the version of their own class, so the outer one is put back for the rest
    // of the enclosing payload.
    const int16 outerVersion = getVersion();
    setVersion(header.version);
    beginReading(object);
    ++depth_;
    const bool ok = object->readFrom(*this);
    --depth_;
    endReading();
    setVersion(outerVersion);
    if (!ok) {
      // Clearing the entry keeps later numbers from reaching the half-read object and the
      // destructor from dropping this reference a second time.
      if (sharing && loaded_[number].object == object) {
        loaded_[number].object = nullptr;
        object->dropReference();
      }
      object->dropReference();
      setStatus(kObjectReadFailed);
      return nullptr;
    }
    // The caller would take the object for one of the class it asked for.
    if (className && !object->isTypeOf(className)) {
      object->dropReference();
      setStatus(kClassError);
      return nullptr;
    }
    return object;
  }
  if (header.kind == Header::kFailed || getStatus() != kNoError || header.kind == Header::kNull)
    return nullptr;
  if (header.kind == Header::kNumber && static_cast<size_t>(header.number) < loaded_.size() &&
      loaded_[header.number].object) {
    CmObject* object = loaded_[header.number].object;
    // The caller gets a reference of its own beside the one the archive keeps.
    object->addReference();
    if (className && !object->isTypeOf(className)) {
      object->dropReference();
      setStatus(kClassError);
      return nullptr;
    }
    return object;
  }
  setStatus(kStreamError);
  return nullptr;
}

FClass* FSimpleArchive::readClass() {
  const HeaderResult header = readClassHeader();
  // A null marker, an object's number and an unknown class give null without setting a status
  // here; a broken header has already set one.
  return header.kind == Header::kClass ? header.classRecord : nullptr;
}

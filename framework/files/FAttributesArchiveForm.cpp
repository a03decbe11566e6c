// The archive form of attribute sets: an entry count, then per entry the name, the kind
// and the payload. Reading bounds every count and size by what the stream still holds.
#include "CmBuffer.h"
#include "FArchive.h"
#include "FAttrBuffer.h"
#include "FAttrList.h"
#include "FAttributes.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include "FStringIDAttribute.h"
#include "FXmlObject.h"
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// These numbers stand in the archive as the second tag of an object entry, so a changed value
// makes existing data unreadable. Writing uses 2 to 7, 101 and 108; 1 and 8 are accepted when
// reading but not written.
enum SubKind : uint16 {
  kOldObjectList = 1,
  kIntList = 2,
  kFloatList = 3,
  kStringList = 4,
  kSubList = 5,
  kNestedSet = 6,
  kBinary = 7,
  kOldObject = 8,
  kObjectList = 101,
  kStoredObject = 108
};

// Measured by seeking to the end and back, so the read position is unchanged afterwards. -1 means
// the length cannot be told, which fits() treats as no limit.
int64 remaining(FStream& stream) {
  int64 here = stream.tell();
  if (here < 0) return -1;
  int64 end = stream.seek(0, 2);
  stream.seek(here, 0);
  if (end < here) return -1;
  return end - here;
}

// itemSize is the smallest size one item can take: 3 items of 8 bytes pass with 24 bytes left and
// fail with 23. The product is formed in 64 bits, so a 32-bit count cannot overflow it. When the
// remaining length is unknown, any count from 0 up passes and the reads that follow must notice
// the end.
bool fits(FStream& stream, int64 count, int64 itemSize) {
  if (count < 0) return false;
  int64 left = remaining(stream);
  return left < 0 || count * itemSize <= left;
}

// The registry record's name comes first because newObjectOf looks the class up in the registry
// when the archive is read.
const char* persistentClassName(const CmObject* object) {
  FClass* record = object->getClass();
  if (record && record->getName()) return record->getName();
  return object->getClassName();
}

// Hands out a pointer into the object's own bytes without copying, so it must be used while the
// object lives and is unchanged.
bool binaryOf(const CmObject* object, const char*& data, int64& size) {
  if (object->isTypeOf("FMemoryStream")) {
    auto* stream = static_cast<const FMemoryStream*>(object);
    data = stream->getData();
    size = stream->getSize();
    return true;
  }
  if (object->isTypeOf("CmBuffer")) {
    auto* buffer = static_cast<const CmBuffer*>(object);
    data = buffer->data();
    size = buffer->getSize();
    return true;
  }
  if (object->isTypeOf("FAttrBuffer")) {
    auto* buffer = static_cast<const FAttrBuffer*>(object);
    data = static_cast<const char*>(buffer->getData());
    size = buffer->getSize();
    return true;
  }
  return false;
}

// An object read from an XML archive is written as the object it stands for.
const CmObject* realObject(CmObject* object) {
  if (object && object->isTypeOf("FXmlObject"))
    return static_cast<FXmlObject*>(object)->getObject();
  return object;
}

// Interface, plain-pointer and empty cells (and object cells without an object) have no
// form that reads back, so they are left out rather than spoil the rest of the set.
bool isWritable(const FStringIDAttribute* entry) {
  if (!entry) return false;
  switch (entry->getKind()) {
    case FAttributeValue::kInteger:
    case FAttributeValue::kFloat:
    case FAttributeValue::kText: return true;
    case FAttributeValue::kObject: return realObject(entry->getObject()) != nullptr;
    default: return false;
  }
}

// An object stored itself into a new set, which is written.
void writeStoredObject(FArchive& archive, const CmObject* object) {
  // Without memory for the set, a count of 0 still goes out. That is the form of an empty set, so
  // the reader stays in step with what follows.
  FAttributes* set = new (std::nothrow) FAttributes;
  if (!set) {
    archive.getStream()->writeInt32(0);
    return;
  }
  if (object) object->storeAttributes(*set);
  set->write(archive);
  set->dropReference();
}

// Writes the sub kind and then the payload that readObjectEntry expects for it; both must change
// together. The object must not be null, which isWritable ensures for the entries of a set.
void writeObjectPayload(FArchive& archive, const CmObject* object) {
  FStream& s = *archive.getStream();
  if (object->isA("FObjectList")) {
    auto* list = static_cast<const FObjectList*>(object);
    s.writeInt16u(kObjectList);
    s.writeInt32(list->count());
    for (int32 i = 0; i < list->count(); ++i) {
      const CmObject* item = realObject(list->at(i));
      // A null item still takes its place, as an empty name and an empty set, so that the count
      // written above holds. Reading creates no object for an empty name: a list of A, null, B
      // comes back as A, B.
      FString name(item ? persistentClassName(item) : "");
      name.writeTo(s);
      writeStoredObject(archive, item);
    }
  } else if (object->isA("FIntList")) {
    auto* list = static_cast<const FIntList*>(object);
    s.writeInt16u(kIntList);
    s.writeInt32(list->count());
    for (int32 i = 0; i < list->count(); ++i) s.writeInt64(list->at(i));
  } else if (object->isA("FFloatList")) {
    auto* list = static_cast<const FFloatList*>(object);
    s.writeInt16u(kFloatList);
    s.writeInt32(list->count());
    for (int32 i = 0; i < list->count(); ++i) s.writeDouble(list->at(i));
  } else if (object->isA("FStringList")) {
    auto* list = static_cast<const FStringList*>(object);
    s.writeInt16u(kStringList);
    s.writeInt32(list->count());
    for (int32 i = 0; i < list->count(); ++i) s.writeCountedString(list->at(i));
  } else if (object->isA("FSubList")) {
    auto* list = static_cast<const FSubList*>(object);
    s.writeInt16u(kSubList);
    s.writeInt32(list->count());
    for (int32 i = 0; i < list->count(); ++i) {
      FAttributes* set = list->at(i);
      // A missing set is written as a count of 0 and comes back as an empty set, so the later sets
      // keep their positions.
      if (set)
        set->write(archive);
      else
        s.writeInt32(0);
    }
  } else if (object->isA("FAttributes")) {
    s.writeInt16u(kNestedSet);
    static_cast<const FAttributes*>(object)->write(archive);
  } else if (object->isA("CmBuffer") || object->isA("FAttrBuffer") ||
             object->isA("FMemoryStream")) {
    const char* data = nullptr;
    int64 size = 0;
    binaryOf(object, data, size);
    // The size written must match the bytes that follow; without a data pointer none follow.
    if (!data) size = 0;
    s.writeInt16u(kBinary);
    s.writeInt32(static_cast<int32>(size));
    if (size > 0) s.write(data, size);
  } else {
    s.writeInt16u(kStoredObject);
    FString name(persistentClassName(object));
    name.writeTo(s);
    writeStoredObject(archive, object);
  }
}

// A new object of the named class, or null.
CmObject* newObjectOf(const FString& className) {
  if (className.isEmpty()) return nullptr;
  FClassRegistry* registry = FClassRegistry::instance();
  return registry ? registry->createObject(className.text()) : nullptr;
}

bool readName(FStream& stream, FString& name) { return name.readFrom(stream); }
} // namespace

// The count precedes the entries, so the set is walked twice with the same isWritable test: with
// five entries, one of them an interface, 4 is written and four entries follow. The result tells
// whether there was a stream; failed writes have to be looked up in the archive and the stream.
bool FAttributes::write(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  const int32 n = entries_.count();
  int32 writable = 0;
  for (int32 i = 0; i < n; ++i)
    if (isWritable(entries_.at(i))) ++writable;
  stream->writeInt32(writable);
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* entry = entries_.at(i);
    if (!isWritable(entry)) continue;
    entry->getName().writeTo(*stream);
    const uint16 kind = entry->getKind();
    stream->writeInt16u(kind);
    switch (kind) {
      case FAttributeValue::kInteger: stream->writeInt64(entry->getInt()); break;
      case FAttributeValue::kFloat: stream->writeDouble(entry->getFloat()); break;
      case FAttributeValue::kText: {
        const char* text = entry->getString();
        const size_t length = text ? std::strlen(text) : 0;
        stream->writeInt32(static_cast<int32>(length));
        if (length > 0) stream->write(text, static_cast<int64>(length));
        break;
      }
      default: writeObjectPayload(archive, realObject(entry->getObject())); break;
    }
  }
  return true;
}

bool FAttributes::read(FArchive& archive) { return readAt(archive, 0); }

// Adds to what the set already holds, and after a failure the entries read so far remain. The set
// passed to read() has depth 0 and each nested set one more, so depth 256 is still read and 257 is
// refused, which bounds the recursion.
bool FAttributes::readAt(FArchive& archive, int32 depth) {
  FStream* stream = archive.getStream();
  if (!stream || depth > kMaxReadDepth) return false;
  int32 count = 0;
  if (!stream->readInt32(count)) return false;
  // Each entry takes at least its name length and its kind.
  if (!fits(*stream, count, 6)) return false;
  for (int32 i = 0; i < count; ++i) {
    FString name;
    uint16 kind = 0;
    if (!readName(*stream, name) || !stream->readInt16u(kind)) return false;
    switch (kind) {
      case FAttributeValue::kInteger: {
        int64 value = 0;
        if (!stream->readInt64(value)) return false;
        setInt(name.text(), value);
        break;
      }
      case FAttributeValue::kFloat: {
        double value = 0;
        if (!stream->readDouble(value)) return false;
        setDouble(name.text(), value);
        break;
      }
      case FAttributeValue::kText: {
        int32 n = 0;
        if (!stream->readInt32(n)) return false;
        // Checked before any memory is taken: 10000 bytes pass, 10001 end the read.
        if (n > kMaxTextLength) return false;
        // No bytes follow such a length and no entry is made, so a text stored empty is absent
        // after reading.
        if (n < 1) break;
        char* text = readTextBlock(*stream, n);
        if (!text) return false;
        // The copy is required, since the block is freed right after.
        setString(name.text(), text, true);
        std::free(text);
        break;
      }
      case FAttributeValue::kObject:
        if (!readObjectEntry(archive, name, depth)) return false;
        break;
      // An unknown kind carries no length to skip by, so the start of the next entry cannot be
      // found.
      default: return false;
    }
  }
  return true;
}

char* FAttributes::readTextBlock(FStream& stream, int32 n) {
  // Comes before malloc, so a length beyond the end of a measurable stream costs no allocation.
  if (!fits(stream, n, 1)) return nullptr;
  char* block = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!block) return nullptr;
  if (stream.read(block, n) != n) {
    std::free(block);
    return nullptr;
  }
  block[n] = '\0';
  return block;
}

// False ends the reading of the whole set. True means the stream stands at the next entry, even
// where the object itself could not be made and was left out. depth is that of the set holding the
// entry, hence the + 1 for sets nested in it.
bool FAttributes::readObjectEntry(FArchive& archive, const FString& name, int32 depth) {
  FStream& s = *archive.getStream();
  uint16 subKind = 0;
  if (!s.readInt16u(subKind)) return false;
  int32 count = 0;
  switch (subKind) {
    case kObjectList: {
      // 8 bytes are the least an item takes: 4 for the length of an empty name and 4 for the count
      // of an empty set.
      if (!s.readInt32(count) || !fits(s, count, 8)) return false;
      FObjectList* list = new (std::nothrow) FObjectList(true);
      if (!list) return false;
      bool ok = true;
      for (int32 i = 0; i < count && ok; ++i) {
        FString className;
        FAttributes* set = new (std::nothrow) FAttributes;
        ok = set && readName(s, className) && set->readAt(archive, depth + 1);
        if (ok) {
          // The item's set has been read completely by now, so an unknown class or a refused load
          // loses this one object while the loop goes on at the next item. The list takes over the
          // object's reference when add succeeds; otherwise it is dropped here.
          CmObject* object = newObjectOf(className);
          if (object && object->loadAttributes(*set)) {
            if (!list->add(object)) object->dropReference();
          } else if (object) {
            object->dropReference();
          }
        }
        if (set) set->dropReference();
      }
      if (!ok) {
        list->dropReference();
        return false;
      }
      return setObject(name.text(), list, true);
    }
    case kOldObjectList: {
      if (!s.readInt32(count) || !fits(s, count, 1)) return false;
      FObjectList* list = new (std::nothrow) FObjectList(true);
      if (!list) return false;
      for (int32 i = 0; i < count; ++i) {
        CmObject* object = archive.readObjectToKeep(nullptr);
        if (object) {
          if (!list->add(object)) object->dropReference();
          continue;
        }
        // An object that failed with one of these two states is skipped, and the status is cleared
        // so that it does not count against the rest of the archive. Null with another status
        // gives up the list.
        const int32 status = archive.getStatus();
        if (status == FArchive::kObjectReadFailed || status == FArchive::kStreamError) {
          archive.setStatus(FArchive::kNoError);
          continue;
        }
        list->dropReference();
        return false;
      }
      return setObject(name.text(), list, true);
    }
    case kIntList: {
      if (!s.readInt32(count) || !fits(s, count, 8)) return false;
      // The list comes into being with its first value, so a count of 0 leaves no entry, unlike
      // the object, text and set lists, which are stored even when empty.
      for (int32 i = 0; i < count; ++i) {
        int64 value = 0;
        if (!s.readInt64(value)) return false;
        setIntList(name.text(), value);
      }
      return true;
    }
    case kFloatList: {
      if (!s.readInt32(count) || !fits(s, count, 8)) return false;
      for (int32 i = 0; i < count; ++i) {
        double value = 0;
        if (!s.readDouble(value)) return false;
        setFloatList(name.text(), value);
      }
      return true;
    }
    case kStringList: {
      if (!s.readInt32(count) || !fits(s, count, 4)) return false;
      FStringList* list = new (std::nothrow) FStringList(true);
      if (!list) return false;
      for (int32 i = 0; i < count; ++i) {
        int32 n = 0;
        bool ok = s.readInt32(n) && n <= FStream::kMaxCountedStringSize;
        char* text = nullptr;
        // A count below 1 has no bytes and adds no item: counts of 3, 0 and 2 give a list of two
        // texts.
        if (ok && n >= 1) {
          text = readTextBlock(s, n);
          ok = text != nullptr;
        }
        if (!ok) {
          list->dropReference();
          return false;
        }
        if (text) {
          // Here the count includes the closing NUL, unlike the length of a single text. A count
          // of 3 gives at most two characters, whatever the third byte was.
          text[n - 1] = '\0';
          list->add(text);
          std::free(text);
        }
      }
      return setObject(name.text(), list, true);
    }
    case kSubList: {
      if (!s.readInt32(count) || !fits(s, count, 4)) return false;
      FSubList* list = new (std::nothrow) FSubList;
      if (!list) return false;
      for (int32 i = 0; i < count; ++i) {
        FAttributes* set = new (std::nothrow) FAttributes;
        // One failed set discards the whole list, including the sets already read.
        if (!set || !set->readAt(archive, depth + 1)) {
          if (set) set->dropReference();
          list->dropReference();
          return false;
        }
        if (!list->add(set)) set->dropReference();
      }
      return setObject(name.text(), list, true);
    }
    case kNestedSet: {
      FAttributes* set = new (std::nothrow) FAttributes;
      if (!set) return false;
      // A nested set that fails leaves the stream where no entry starts.
      bool ok = set->readAt(archive, depth + 1);
      // Stored even when reading failed, so the entries read up to that point are kept; the set
      // also takes over the reference, so nothing is dropped here.
      setObject(name.text(), set, true);
      return ok;
    }
    case kBinary: {
      int32 size = 0;
      if (!s.readInt32(size) || !fits(s, size, 1)) return false;
      // Whichever of the three binary classes was written, the block comes back as an
      // FMemoryStream.
      FMemoryStream* block = new (std::nothrow) FMemoryStream;
      if (!block) return false;
      char piece[1024];
      int32 left = size;
      while (left > 0) {
        // Goes through a fixed buffer: 2500 bytes are moved as 1024, 1024 and 452.
        int32 n = left < 1024 ? left : 1024;
        if (s.read(piece, n) != n || block->write(piece, n) != n) {
          block->dropReference();
          return false;
        }
        left -= n;
      }
      // Writing left the position at the end; whoever reads the block next expects to start at its
      // first byte.
      block->rewind();
      return setObject(name.text(), block, true);
    }
    case kOldObject: {
      CmObject* object = archive.readObjectToKeep(nullptr);
      if (object) return setObject(name.text(), object, true);
      const int32 status = archive.getStatus();
      if (status == FArchive::kObjectReadFailed || status == FArchive::kStreamError)
        archive.setStatus(FArchive::kNoError);
      return true;
    }
    case kStoredObject: {
      FString className;
      if (!readName(s, className)) return false;
      FAttributes* set = new (std::nothrow) FAttributes;
      if (!set) return false;
      // Read before the class is looked up, so that the stream is past the payload even if no
      // object can be made. In that case, or when loadAttributes refuses, the entry is left out
      // and reading goes on.
      if (!set->readAt(archive, depth + 1)) {
        set->dropReference();
        return false;
      }
      CmObject* object = newObjectOf(className);
      if (object && object->loadAttributes(*set))
        setObject(name.text(), object, true);
      else if (object)
        object->dropReference();
      set->dropReference();
      return true;
    }
    default: return false;
  }
}

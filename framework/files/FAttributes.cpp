/*
 * Keeps named values in one FAttributeList, entries_, and serves them both through typed C++ calls
 * and through IAttributes, which exchanges FTaggedValue records. Single values are converted
 * between integer, float and text when read. A list is one entry holding an FAttrList; appends
 * make it on first use, and reads move the cursor inside the list, so everyone reading that list
 * shares the position. Other objects are saved by letting them write themselves into a nested set,
 * and sets of a sub-list are read back in the order they were appended. getObject,
 * getObjectFromList and nextSubAttributes return a reference the caller must drop, while
 * getAttributes, getXmlAttributes and findAttributes return borrowed pointers.
 */
#include "FAttributes.h"
#include "CmBuffer.h"
#include "CmContainer.h"
#include "CmDelegatingUnknown.h"
#include "CmString.h"
#include "FArchive.h"
#include "FAttrBuffer.h"
#include "FAttrList.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FHostClassEntry.h"
#include "FIntIDAttribute.h"
#include "FMemoryStream.h"
#include "FStringIDAttribute.h"
#include "FXmlObject.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

CM_DEFINE_CLASS(FAttributes, CmObject, FAttributes::create, 0)
// Attribute sets are stored in XML archives under this second name.
static FClass gAttributesAlias(FAttributes::classRecord, "Attributes");

const FUID IID_IAttributes(0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58);

namespace {
FUnknown* newAttributesInterface() {
  FAttributes* set = new (std::nothrow) FAttributes;
  // FUnknown can be reached through CmObject and through IAttributes; the cast picks the same side
  // as queryInterface does.
  return set ? static_cast<IAttributes*>(set) : nullptr;
}
void registerAttributesHostClass() {
  FHostClasses::registerHostClass(IID_IAttributes, &newAttributesInterface);
}
FHostClassInit gAttributesHostClass(&registerAttributesHostClass);

// The key used when a call that stores or loads additional values gets a null name. Storing and
// loading must use the same key to find each other's set.
const char kAdditional[] = "Additional Attributes";

// The bytes and size of a binary value, or false when the object holds none.
bool binaryOf(CmObject* object, const char*& data, int64& size) {
  // The data pointer is borrowed from the object, so it has to be used before the entry is changed
  // or removed.
  if (!object) return false;
  if (object->isTypeOf("FMemoryStream")) {
    auto* stream = static_cast<FMemoryStream*>(object);
    data = stream->getData();
    size = stream->getSize();
    return true;
  }
  if (object->isTypeOf("CmBuffer")) {
    auto* buffer = static_cast<CmBuffer*>(object);
    data = buffer->data();
    // This is the whole size, not the fill size; setBinary makes the two equal for the buffers it
    // creates.
    size = buffer->getSize();
    return true;
  }
  if (object->isTypeOf("FAttrBuffer")) {
    auto* buffer = static_cast<FAttrBuffer*>(object);
    data = static_cast<const char*>(buffer->getData());
    size = buffer->getSize();
    return true;
  }
  return false;
}

// The object of an entry, directly or behind an interface; no reference added.
CmObject* entryObject(const FStringIDAttribute* entry) {
  if (!entry) return nullptr;
  // The flags are tested as bits because an object entry can carry kShared or kOwned as well.
  if (entry->getFlags() & FAttributeValue::kObject) return entry->getObject();
  if (entry->getFlags() & FAttributeValue::kUnknown)
    return CmObjectFromUnknown(entry->getUnknown(), "CmObject");
  return nullptr;
}

} // namespace

CmObject* FAttributes::create() { return new (std::nothrow) FAttributes; }

FAttributes::FAttributes(const FAttributes& other)
    : CmObject(other), IAttributes(), entries_(other.entries_) {}

CmObject* FAttributes::clone() const { return new (std::nothrow) FAttributes(*this); }

tresult FAttributes::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_IAttributes.equals(iid)) {
    addReference();
    *obj = static_cast<IAttributes*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

bool FAttributes::storeAttributes(FAttributes& target) const {
  if (&target == this) return true;
  // The entries are handed over as an array, not one by one. shareArray takes a non-const list,
  // hence the const_cast. Storing a set into itself is already done, so it returns above.
  target.entries_.shareArray(const_cast<FAttributeList&>(entries_));
  return true;
}

bool FAttributes::loadAttributes(FAttributes& source) {
  if (&source == this) return true;
  entries_.shareArray(source.entries_);
  return true;
}

// ---- single values

bool FAttributes::setInt(const char* name, int64 value) { return entries_.setInt(name, value); }
bool FAttributes::setDouble(const char* name, double value) {
  return entries_.setFloat(name, value);
}

bool FAttributes::setString(const char* name, const char* text, bool copy) {
  // With copy false the entry refers to the caller's text, which then has to outlive the entry.
  return entries_.setString(name, text, copy ? 0 : 1);
}

bool FAttributes::setFString(const char* name, const FString& text, bool copy) {
  return setString(name, text.text(), copy);
}

bool FAttributes::setObject(const char* name, CmObject* object, bool owned) {
  return entries_.setObject(name, object, owned ? FAttributeList::kOwned : FAttributeList::kPlain);
}

bool FAttributes::setOptionalObject(const char* name, CmObject* object, bool owned) {
  // A missing object counts as success and leaves an entry already stored under the name as it is.
  if (!object) return true;
  return setObject(name, object, owned);
}

// The bytes are stored as an object entry: a CmBuffer when they are to be copied, an FAttrBuffer
// given the caller's own pointer when not. A negative size is treated as 0, and a size of 0 still
// makes an entry.
bool FAttributes::setBinary(const char* name, const void* data, int32 size, bool copy) {
  if (size < 0) size = 0;
  CmObject* value = nullptr;
  if (copy) {
    CmBuffer* buffer = new (std::nothrow) CmBuffer(data, size);
    // A buffer of another size than asked for means its memory could not be had. For size 0 there
    // is nothing to compare, so an empty buffer is accepted.
    if (buffer && size > 0 && buffer->getSize() != static_cast<uint32>(size)) {
      buffer->dropReference();
      return false;
    }
    if (buffer) buffer->setFillSize(static_cast<uint32>(buffer->getSize()));
    value = buffer;
  } else {
    value = new (std::nothrow) FAttrBuffer(data, size);
  }
  if (!value) return false;
  // The reference from creating the object passes to the entry, so it is not dropped here.
  return setObject(name, value, true);
}

bool FAttributes::getInt64(const char* name, int64& value) const {
  FStringIDAttribute* entry = entries_.find(name);
  if (!entry) return false;
  switch (entry->getKind()) {
    case FAttributeValue::kInteger: value = entry->getInt(); return true;
    case FAttributeValue::kFloat: {
      // The test is written as a negated range so that NaN, which fails every comparison, is
      // refused too. The bounds themselves are excluded. Inside the range the fraction is cut off:
      // 3.9 gives 3 and -3.9 gives -3.
      double d = entry->getFloat();
      // Out-of-range doubles would make the conversion undefined.
      if (!(d > -9.2233720368547758e18 && d < 9.2233720368547758e18)) return false;
      value = static_cast<int64>(d);
      return true;
    }
    case FAttributeValue::kText: value = entry->getInt(); return true;
    default: return false;
  }
}

int64 FAttributes::getInt64Value(const char* name) const {
  int64 value = 0;
  // A missing name and an entry that cannot be converted both give 0, the same as a stored 0;
  // getInt64 tells them apart.
  return getInt64(name, value) ? value : 0;
}

template <typename T>
static bool lowBits(const FAttributes& set, const char* name, T& out) {
  // Keeps the low bits and still reports success when the value does not fit: 300 read as uint8
  // gives 44, and -1 read as uint16 gives 65535. When the name has no number, out is left
  // untouched.
  int64 value = 0;
  if (!set.getInt64(name, value)) return false;
  out = static_cast<T>(value);
  return true;
}

bool FAttributes::getInt8(const char* name, int8& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getUInt8(const char* name, uint8& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getInt16(const char* name, int16& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getUInt16(const char* name, uint16& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getInt(const char* name, int32& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getInt32(const char* name, int32& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getUInt32(const char* name, uint32& value) const {
  return lowBits(*this, name, value);
}
bool FAttributes::getUInt(const char* name, uint32& value) const {
  return lowBits(*this, name, value);
}

bool FAttributes::getBool(const char* name, bool& value) const {
  int64 v = 0;
  if (!getInt64(name, v)) return false;
  // Only values above 0 are true, so -1 reads as false. A float is cut to an integer first, so 0.5
  // reads as false too.
  value = v > 0;
  return true;
}

bool FAttributes::getDouble(const char* name, double& value) const {
  FStringIDAttribute* entry = entries_.find(name);
  if (!entry) return false;
  switch (entry->getKind()) {
    case FAttributeValue::kFloat: value = entry->getFloat(); return true;
    // A double holds integers exactly up to 2 to the power of 53; larger ones may be rounded.
    case FAttributeValue::kInteger: value = static_cast<double>(entry->getInt()); return true;
    case FAttributeValue::kText: {
      const char* text = entry->getString();
      double d = 0;
      // A number at the start of the text is enough: "2.5 dB" gives 2.5 and "abc" fails. The
      // decimal sign follows the C locale in force.
      if (!text || std::sscanf(text, "%lf", &d) != 1) return false;
      value = d;
      return true;
    }
    default: return false;
  }
}

bool FAttributes::getFloat(const char* name, float& value) const {
  double d = 0;
  if (!getDouble(name, d)) return false;
  value = static_cast<float>(d);
  return true;
}

double FAttributes::getDoubleValue(const char* name) const {
  double value = 0;
  return getDouble(name, value) ? value : 0.0;
}

bool FAttributes::getString(const char* name, FString& value) const {
  FStringIDAttribute* entry = entries_.find(name);
  const char* text = entry ? entry->getString() : nullptr;
  if (!text) return false;
  value.assign(text);
  return true;
}

const char* FAttributes::getCString(const char* name) const {
  FStringIDAttribute* entry = entries_.find(name);
  // The pointer is the entry's own and must not be freed; getString gives the caller a text of its
  // own instead.
  return entry ? entry->getString() : nullptr;
}

bool FAttributes::getBinary(const char* name, void* buffer, int32 length) const {
  const char* data = nullptr;
  int64 size = 0;
  if (!binaryOf(entryObject(entries_.find(name)), data, size)) return false;
  // The length is the number of bytes wanted, not a limit. With 16 bytes stored, 8 copies the
  // first 8, while 20 fails and writes nothing. A length of 0 succeeds for any binary entry, even
  // with a null buffer.
  if (length < 0 || size < length) return false;
  if (length > 0) {
    if (!buffer || !data) return false;
    std::memcpy(buffer, data, static_cast<size_t>(length));
  }
  return true;
}

int32 FAttributes::binarySize(const char* name) const {
  const char* data = nullptr;
  int64 size = 0;
  // A missing entry and an empty binary value both give 0.
  if (!binaryOf(entryObject(entries_.find(name)), data, size)) return 0;
  return static_cast<int32>(size);
}

int32 FAttributes::getBinarySize(const char* name) { return binarySize(name); }

// An object read from an XML archive is made from its placeholder when first asked for;
// only when its stored class is a kind of the one asked for.
static CmObject* resolved(CmObject* object, const char* className = nullptr) {
  // No reference is added for the object returned; callers that hand it on add one themselves.
  if (object && object->isTypeOf("FXmlObject")) {
    auto* placeholder = static_cast<FXmlObject*>(object);
    return placeholder->makesTypeOf(className) ? placeholder->getObject() : nullptr;
  }
  return object;
}

CmObject* FAttributes::getObject(const char* name, const char* className) const {
  CmObject* object = resolved(entryObject(entries_.find(name)), className);
  // The class is checked here as well because resolved tests it only for placeholders. A null
  // class name accepts any object.
  if (!object || (className && !object->isTypeOf(className))) return nullptr;
  object->addReference();
  return object;
}

// Gives the set a placeholder carries without making the object from it, so the stored values can
// be looked at first.
FAttributes* FAttributes::getXmlAttributes(const char* name) const {
  CmObject* object = entryObject(entries_.find(name));
  if (object && object->isTypeOf("FXmlObject"))
    return static_cast<FXmlObject*>(object)->getAttributes();
  return nullptr;
}

FAttributes* FAttributes::getAttributes(const char* name) const {
  return static_cast<FAttributes*>(entries_.getObject(name, "FAttributes"));
}

bool FAttributes::removeAll() {
  entries_.releaseArray();
  return true;
}

// ---- lists

FAttrList* FAttributes::findList(const char* name) const {
  // Asks for the base class, so the entry may hold any kind of list; counting and rewinding need
  // no more than that.
  return static_cast<FAttrList*>(entries_.getObject(name, "FAttrList"));
}

template <typename ListType>
ListType* FAttributes::listOf(const char* name, const char* className) const {
  return static_cast<ListType*>(entries_.getObject(name, className));
}

namespace {
// The list of the class stored under the name, made (owned) when the name is free or
// holds something else.
template <typename ListType, typename... Args>
ListType* ensureList(FAttributeList& entries, const char* name, const char* className,
                     Args... args) {
  CmObject* existing = entries.getObject(name, className);
  if (existing) return static_cast<ListType*>(existing);
  // The arguments carry the ownership flag of text and object lists, which is therefore settled by
  // the first append.
  ListType* list = new (std::nothrow) ListType(args...);
  if (!list) return nullptr;
  // The entry takes over the new list's reference; the pointer returned below is a borrowed one.
  if (!entries.setObject(name, list, FAttributeList::kOwned)) return nullptr;
  return list;
}
} // namespace

bool FAttributes::setIntList(const char* name, int64 value) {
  // Appends in spite of the name: calls with 1, 2 and 3 leave one list of three items under the
  // name.
  FIntList* list = ensureList<FIntList>(entries_, name, "FIntList");
  return list && list->add(value);
}

bool FAttributes::getIntList(const char* name, int64& value) {
  FIntList* list = listOf<FIntList>(name, "FIntList");
  return list && list->next(value);
}

bool FAttributes::getIntList(const char* name, int32& value) {
  int64 v = 0;
  if (!getIntList(name, v)) return false;
  value = static_cast<int32>(v);
  return true;
}

bool FAttributes::getIntList(const char* name, int16& value) {
  int64 v = 0;
  if (!getIntList(name, v)) return false;
  // The item is used up and cut to 16 bits: 70000 arrives as 4464.
  value = static_cast<int16>(v);
  return true;
}

bool FAttributes::setFloatList(const char* name, double value) {
  FFloatList* list = ensureList<FFloatList>(entries_, name, "FFloatList");
  return list && list->add(value);
}

bool FAttributes::getFloatList(const char* name, double& value) {
  FFloatList* list = listOf<FFloatList>(name, "FFloatList");
  return list && list->next(value);
}

bool FAttributes::setStringList(const char* name, const char* text, bool copy) {
  if (!text) return false;
  FStringList* list = listOf<FStringList>(name, "FStringList");
  // A text list frees either all its texts or none when it ends, so copied and borrowed texts
  // cannot be mixed in one list. Looking the list up before ensureList is what lets this differ
  // from a list not yet made.
  if (list && list->ownsTexts() != copy) return false;
  if (!list) list = ensureList<FStringList>(entries_, name, "FStringList", copy);
  return list && list->add(text);
}

bool FAttributes::getStringList(const char* name, FString& value) {
  FStringList* list = listOf<FStringList>(name, "FStringList");
  const char* text = list ? list->next() : nullptr;
  if (!text) return false;
  value.assign(text);
  return true;
}

// With owned true the caller's reference is used up whether or not the call succeeds, so the
// caller must not drop it after a failure. With owned false the list adds a reference of its own.
bool FAttributes::appendToObjectList(const char* name, CmObject* object, bool owned) {
  FObjectList* list = listOf<FObjectList>(name, "FObjectList");
  // One list is either owning or sharing throughout; an object that comes with the other mode is
  // refused.
  if (list && list->isOwning() != owned) {
    if (owned && object) object->dropReference();
    return false;
  }
  if (!list) list = ensureList<FObjectList>(entries_, name, "FObjectList", owned);
  if (list && list->add(object)) return true;
  if (owned && object) object->dropReference();
  return false;
}

CmObject* FAttributes::getObjectFromList(const char* name, const char* className) {
  FObjectList* list = listOf<FObjectList>(name, "FObjectList");
  // The cursor moves before the class is checked. Null can thus mean the end of the list or an
  // item of another class, and in the second case the next call goes on with the item after it.
  CmObject* object = list ? resolved(list->next(), className) : nullptr;
  if (!object || (className && !object->isTypeOf(className))) return nullptr;
  object->addReference();
  return object;
}

bool FAttributes::appendSubAttributes(const char* name, FAttributes* set) {
  if (!set) return false;
  FSubList* list = ensureList<FSubList>(entries_, name, "FSubList");
  if (list && list->add(set)) return true;
  // The caller's reference is used up on failure too, which lets appendObject and queue pass a set
  // without cleaning up after it.
  set->dropReference();
  return false;
}

FAttributes* FAttributes::nextSubAttributes(const char* name) {
  FSubList* list = listOf<FSubList>(name, "FSubList");
  return list ? list->next() : nullptr;
}

int32 FAttributes::getListCount(const char* name) const {
  FAttrList* list = findList(name);
  return list ? list->count() : 0;
}

bool FAttributes::rewindList(const char* name) {
  FAttrList* list = findList(name);
  if (!list) return false;
  // Needed when an earlier pass stopped before the end; a pass that ran into the end has already
  // set the cursor back.
  list->rewind();
  return true;
}

tresult FAttributes::rewindAll() {
  const int32 n = entries_.count();
  for (int32 i = 0; i < n; ++i) {
    CmObject* object = entryObject(entries_.at(i));
    if (!object) continue;
    if (object->isTypeOf("FAttrList")) {
      static_cast<FAttrList*>(object)->rewind();
      // Of the lists, only sub-lists are entered. An object list has its own cursor set back, but
      // sets held as its items are not visited.
      if (object->isA("FSubList")) {
        auto* subs = static_cast<FSubList*>(object);
        for (int32 k = 0; k < subs->count(); ++k)
          if (FAttributes* set = subs->at(k)) set->rewindAll();
      }
    } else if (object->isTypeOf("FAttributes") && object != this) {
      // The test against this keeps a set stored directly in itself from calling itself without
      // end.
      static_cast<FAttributes*>(object)->rewindAll();
    }
  }
  return kResultOk;
}

// ---- objects as nested sets

bool FAttributes::saveObject(const char* name, const CmObject& object) {
  FAttributes* set = new (std::nothrow) FAttributes;
  if (!set) return false;
  // The object writes into a fresh set, so when it reports failure the entry already under the
  // name is still untouched.
  bool stored = object.storeAttributes(*set);
  if (stored)
    setObject(name, set, true);
  else
    set->dropReference();
  return stored;
}

bool FAttributes::loadObject(const char* name, CmObject& object) {
  // The set is borrowed from the entry and stays there, so the same object can be loaded again;
  // takeObject moves on through a list instead.
  FAttributes* set = getAttributes(name);
  return set && object.loadAttributes(*set);
}

bool FAttributes::appendObject(const char* name, const CmObject& object) {
  FAttributes* set = new (std::nothrow) FAttributes;
  if (!set) return false;
  // Objects appended as A, B, C come back from takeObject in that order, so the reader has to ask
  // for them in the order they were written.
  bool stored = object.storeAttributes(*set);
  if (stored)
    appendSubAttributes(name, set);
  else
    set->dropReference();
  return stored;
}

bool FAttributes::takeObject(const char* name, CmObject& object) {
  FAttributes* set = nextSubAttributes(name);
  if (!set) return false;
  bool loaded = object.loadAttributes(*set);
  // nextSubAttributes added a reference for this call, which is given back whether or not loading
  // worked. The cursor has moved on in both cases.
  set->dropReference();
  return loaded;
}

// Searches depth first in entry order and returns a borrowed pointer, so a match nested under an
// earlier entry wins over a later direct one. With entries "a", holding a set "x", and then "x", a
// search for "x" returns the one inside "a".
FAttributes* FAttributes::findAttributes(const char* name) const {
  const int32 n = entries_.count();
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* entry = entries_.at(i);
    CmObject* object = entryObject(entry);
    if (!object) continue;
    const bool matches = entry->getName().compare(name ? name : "", 0) == 0;
    if (object->isTypeOf("FAttributes")) {
      auto* set = static_cast<FAttributes*>(object);
      if (matches) return set;
      if (set != this)
        if (FAttributes* found = set->findAttributes(name)) return found;
    } else if (object->isA("FSubList")) {
      // The sets of a sub-list have no names of their own, so they are never matches themselves
      // and only their contents are searched.
      auto* subs = static_cast<FSubList*>(object);
      for (int32 k = 0; k < subs->count(); ++k) {
        FAttributes* set = subs->at(k);
        if (set && set != this)
          if (FAttributes* found = set->findAttributes(name)) return found;
      }
    } else if (matches) {
      // getXmlAttributes gives null for an object that is no placeholder, and the search then
      // continues with the next entry.
      if (FAttributes* carried = getXmlAttributes(entry->getNameText())) return carried;
    }
  }
  return nullptr;
}

// ---- "Additional Attributes"

namespace {
// Copies one cell into a nested set as storeAdditional does; false when it is left out.
bool carryCell(FAttributes& set, const char* name, const FAttributeValue& cell) {
  // Cells with kMarkerA or kPointer set are meant to stay out of the nested set; for the caller a
  // false result is no error.
  const uint16 flags = cell.getFlags();
  if ((flags & FAttributeValue::kMarkerA) || (flags & FAttributeValue::kPointer)) return false;
  switch (cell.getKind()) {
    case FAttributeValue::kInteger: return set.setInt(name, cell.getInt());
    case FAttributeValue::kFloat: return set.setDouble(name, cell.getFloat());
    // The text is not copied and objects are stored without a reference, so the source cells must
    // stay alive and unchanged as long as the nested set is in use.
    case FAttributeValue::kText: return set.setString(name, cell.getString(), false);
    case FAttributeValue::kObject:
      return cell.getObject() && set.setObject(name, cell.getObject(), false);
    default: return false;
  }
}

// Stores one nested entry into a list cell with markers 0; the object is taken from the
// nested cell and owned by the target. False when nothing was stored.
bool takeCell(FStringIDAttribute& from, FAttributeValue& to) {
  switch (from.getKind()) {
    case FAttributeValue::kInteger: to.setInt(from.getInt()); return true;
    case FAttributeValue::kFloat: to.setFloat(from.getFloat()); return true;
    case FAttributeValue::kText: to.setString(from.getString(), false); return true;
    case FAttributeValue::kObject: {
      // Read before detachObject changes the cell: the flags tell whether a reference comes along
      // with the pointer.
      const bool counted =
          (from.getFlags() & (FAttributeValue::kShared | FAttributeValue::kOwned)) != 0;
      CmObject* object = from.detachObject();
      if (!object) return false;
      // A plain pointer carries no reference to hand on.
      if (!counted) object->addReference();
      if (object->isTypeOf("FXmlObject")) {
        CmObject* real = static_cast<FXmlObject*>(object)->getObject();
        // The real object gets its reference before the placeholder is dropped, since the
        // placeholder may hold the last other one.
        if (real) real->addReference();
        object->dropReference();
        object = real;
        if (!object) return false;
      }
      // A result of 0 means the cell did not take over the reference, so it is given back here.
      if (to.setObject(object, FAttributeValue::kOwned) == 0) object->dropReference();
      return true;
    }
    default: return false;
  }
}

void idName(uint32 id, char out[5]) {
  // The lowest byte becomes the first character: 0x64636261 gives "abcd". Zero bytes at the top
  // shorten the name, so 0x6261 gives "ab", which idFromName turns back into 0x6261.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((id >> (8 * i)) & 0xFF);
  out[4] = '\0';
}

uint32 idFromName(const char* name) {
  uint32 id = 0;
  // The step through uint8 matters where char is signed: a character above 127 would otherwise be
  // sign-extended and set the higher bytes of the id.
  for (int i = 0; i < 4 && name[i]; ++i)
    id |= static_cast<uint32>(static_cast<uint8>(name[i])) << (8 * i);
  return id;
}
} // namespace

bool FAttributes::storeAdditional(const FAttributeList& source, const char* name) {
  FAttributes* set = nullptr;
  const int32 n = source.count();
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* cell = source.at(i);
    if (!cell) continue;
    // Made at the first cell, so an empty source costs no set.
    if (!set) set = new (std::nothrow) FAttributes;
    if (!set) return false;
    carryCell(*set, cell->getNameText(), *cell);
  }
  // The entry count shows whether any cell was carried over. If none was, the set is dropped,
  // nothing is stored under the name, and the call still succeeds.
  if (set && set->countEntries() > 0)
    setObject(name ? name : kAdditional, set, true);
  else if (set)
    set->dropReference();
  return true;
}

bool FAttributes::loadAdditional(FAttributeList& target, const char* name) {
  const char* key = name ? name : kAdditional;
  // Borrowed from the entry, so it must not be used after the remove at the end.
  FAttributes* set = getAttributes(key);
  if (!set) return false;
  const int32 n = set->countEntries();
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* from = set->entries_.at(i);
    if (!from) continue;
    FStringIDAttribute* to = target.lookup(from->getNameText(), 0);
    if (to) takeCell(*from, *to);
  }
  // takeCell has moved the objects out of the nested set, so the set is used up. A second load
  // under the same name returns false.
  remove(key);
  return true;
}

bool FAttributes::storeAdditionalIDs(const CmContainer& source, const char* name) {
  FAttributes* set = nullptr;
  CmIterator* it = source.newIterator();
  while (it && !it->done()) {
    CmObject* object = it->next();
    // The container may hold other objects as well; they are passed over.
    if (!object || !object->isTypeOf("FIntIDAttribute")) continue;
    auto* cell = static_cast<FIntIDAttribute*>(object);
    if (!set) set = new (std::nothrow) FAttributes;
    // Leaves the loop instead of returning, because the iterator still has to be deleted.
    if (!set) break;
    // Four id bytes and the closing zero.
    char key[5];
    idName(cell->getID(), key);
    carryCell(*set, key, *cell);
  }
  delete it;
  if (set && set->countEntries() > 0)
    setObject(name ? name : kAdditional, set, true);
  else if (set)
    set->dropReference();
  return true;
}

bool FAttributes::loadAdditionalIDs(CmContainer& target, const char* name) {
  const char* key = name ? name : kAdditional;
  FAttributes* set = getAttributes(key);
  if (!set) return false;
  const int32 n = set->countEntries();
  for (int32 i = 0; i < n; ++i) {
    FStringIDAttribute* from = set->entries_.at(i);
    if (!from) continue;
    // A cell on the stack that carries only the id, used as the key to search the container with.
    FIntIDAttribute probe(idFromName(from->getNameText()));
    auto* to = static_cast<FIntIDAttribute*>(target.find(&probe));
    bool made = false;
    // A cell already there is filled in place and keeps its position; only a missing one is made,
    // and made remembers that it still has to be added.
    if (!to) {
      to = new (std::nothrow) FIntIDAttribute(probe.getID());
      if (!to) continue;
      made = true;
    }
    takeCell(*from, *to);
    // A container that refuses the cell has taken no reference, so the one from creating it is
    // given back.
    if (made && !target.add(to)) to->dropReference();
    // A container that does not own its cells would leave the new one unreleased.
    else if (made && target.getOwnership() == CmContainer::kSharing)
      to->dropReference();
  }
  remove(key);
  return true;
}

// ---- IAttributes

tresult FAttributes::set(const char* name, FTaggedValue* value) {
  if (!value) return kResultFalse;
  // The low four bits hold the kind; flags such as kOwned lie outside them and are tested
  // separately.
  switch (value->getType() & 0x0F) {
    case FTaggedValue::kInteger: setInt(name, value->getInt()); return kResultOk;
    case FTaggedValue::kFloat: setDouble(name, value->getFloat()); return kResultOk;
    case FTaggedValue::kText: setString(name, value->getText(), true); return kResultOk;
    case FTaggedValue::kInterface: {
      FUnknown* unknown = value->getInterface();
      if (!unknown) return kResultFalse;
      if (CmObject* object = CmObjectFromUnknown(unknown, "CmObject")) {
        // An owned record passes its reference to the entry and must forget it, or the same
        // reference would be dropped twice. From a record that owns nothing the object is stored
        // plain, and the caller has to keep it alive.
        const bool owned = (value->getType() & FTaggedValue::kOwned) != 0;
        setOptionalObject(name, object, owned);
        if (owned) value->disown(); // the reference has moved into the set
        return kResultOk;
      }
      unknown->addRef(); // the wrapper takes over one reference of its own
      CmDelegatingUnknown* wrapper = new (std::nothrow) CmDelegatingUnknown(unknown, nullptr);
      if (!wrapper) {
        unknown->release();
        return kResultFalse;
      }
      setObject(name, wrapper, true);
      return kResultOk;
    }
    default: return kResultFalse;
  }
}

tresult FAttributes::queue(const char* name, FTaggedValue* value) {
  if (!value) return kResultFalse;
  switch (value->getType() & 0x0F) {
    case FTaggedValue::kInteger:
      return setIntList(name, value->getInt()) ? kResultOk : kResultFalse;
    case FTaggedValue::kFloat:
      return setFloatList(name, value->getFloat()) ? kResultOk : kResultFalse;
    case FTaggedValue::kText:
      return setStringList(name, value->getText(), true) ? kResultOk : kResultFalse;
    case FTaggedValue::kInterface: {
      FUnknown* unknown = value->getInterface();
      if (!unknown) return kResultFalse;
      CmObject* object = CmObjectFromUnknown(unknown, "CmObject");
      // Unlike set, queue makes no wrapper: an interface that is not a CmObject is refused.
      if (!object) return kResultFalse;
      // The list ends up with one reference: the record's when it owned one, else its own.
      const bool owned = (value->getType() & FTaggedValue::kOwned) != 0;
      bool stored = false;
      if (object->isTypeOf("FAttributes")) {
        object->addReference(); // taken over by the sub-list (dropped again on failure)
        stored = appendSubAttributes(name, static_cast<FAttributes*>(object));
      } else {
        // Asks for a sharing list, which adds its own reference. If an owning list is already
        // stored under the name, the append is refused.
        stored = appendToObjectList(name, object, false);
      }
      // For an owned record whose object has one reference, the append raises the count to 2, and
      // dropping the record's share brings it back to 1, the list's. When the append failed, the
      // record keeps its reference.
      if (stored && owned) {
        value->disown();
        object->dropReference();
      }
      return stored ? kResultOk : kResultFalse;
    }
    default: return kResultFalse;
  }
}

tresult FAttributes::setBinary(const char* name, const void* data, uint32 size, bool copy) {
  // A larger size would turn negative as an int32 and be stored as an empty value.
  if (size > 0x7FFFFFFFu) return kResultFalse;
  // The cast selects the int32 overload; with a uint32 the method would call itself.
  setBinary(name, data, static_cast<int32>(size), copy);
  return kResultOk;
}

tresult FAttributes::get(const char* name, FTaggedValue* value) {
  FStringIDAttribute* entry = entries_.find(name);
  if (!entry || !value) return kResultFalse;
  switch (entry->getKind()) {
    case FAttributeValue::kInteger: value->setInt(entry->getInt()); return kResultOk;
    case FAttributeValue::kFloat: value->setFloat(entry->getFloat()); return kResultOk;
    // Text and object are lent to the record: no reference is added and own is not called, so they
    // must be used while the entry stands.
    case FAttributeValue::kText: value->setText(entry->getString()); return kResultOk;
    case FAttributeValue::kObject:
      if (!entry->getObject()) return kResultFalse;
      value->setInterface(entry->getObject());
      return kResultOk;
    default: return kResultFalse;
  }
}

tresult FAttributes::unqueue(const char* name, FTaggedValue* value) {
  if (!value) return kResultFalse;
  FAttrList* list = findList(name);
  if (!list) return kResultFalse;
  // Each branch needs the exact list class for its cast. Every successful read moves the cursor of
  // the list, which typed reads of the same name use too.
  if (list->isA("FIntList")) {
    int64 v = 0;
    if (!static_cast<FIntList*>(list)->next(v)) return kResultFalse;
    value->setInt(v);
    return kResultOk;
  }
  if (list->isA("FFloatList")) {
    double v = 0;
    if (!static_cast<FFloatList*>(list)->next(v)) return kResultFalse;
    value->setFloat(v);
    return kResultOk;
  }
  if (list->isA("FSubList")) {
    FAttributes* set = static_cast<FSubList*>(list)->next();
    if (!set) return kResultFalse;
    // The cast settles which FUnknown base is meant. next has already added a reference, and own
    // makes the record responsible for dropping it.
    value->setInterface(static_cast<CmObject*>(set));
    value->own();
    return kResultOk;
  }
  if (list->isA("FStringList")) {
    const char* text = static_cast<FStringList*>(list)->next();
    if (!text) return kResultFalse;
    // The text stays the list's and is only lent to the record.
    value->setText(text);
    return kResultOk;
  }
  if (list->isA("FObjectList")) {
    CmObject* object = static_cast<FObjectList*>(list)->next();
    if (!object) return kResultFalse;
    if (object->isTypeOf("CmString")) {
      // The record gets a copy of the text: the string stays the list's.
      const char* text = static_cast<CmString*>(object)->text();
      if (!text || !*text) return kResultFalse;
      if (!value->setOwnedText(text)) return kResultFalse;
      return kResultOk;
    }
    // The list's next adds no reference, so one is added here to match the own call below.
    object->addReference();
    value->setInterface(object);
    value->own();
    return kResultOk;
  }
  return kResultFalse;
}

int32 FAttributes::getQueueCount(const char* name) { return getListCount(name); }

tresult FAttributes::rewind(const char* name) {
  return rewindList(name) ? kResultOk : kResultFalse;
}

tresult FAttributes::getBinary(const char* name, void* buffer, uint32 length) {
  if (length > 0x7FFFFFFFu) return kResultFalse;
  // Through a const reference only the const int32 overload can be chosen, so the call cannot come
  // back to this method.
  const FAttributes& self = *this;
  return self.getBinary(name, buffer, static_cast<int32>(length)) ? kResultOk : kResultFalse;
}

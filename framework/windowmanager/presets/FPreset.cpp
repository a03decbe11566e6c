/*
 * Keeps named objects in lists and turns both into archive records or attribute sets and back. A
 * list reaches its presets through getPresetAt and leaves name, object and flag handling to them,
 * so the modifiable bit set in addPreset later decides what may be renamed, removed or stored. The
 * two arrays own what they hold, and whatever cannot be added is released on the spot. Attribute
 * sets carry the sub-lists recursively, while the archive record holds the list's own presets
 * only. Merging moves presets between lists by switching the source array's ownership for the
 * duration of the move.
 */
#include "FPreset.h"
#include "CmContainer.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include <cstdlib>
#include <new>

namespace {
constexpr int32 kListDelta = 10;

// The archive's string form: a 32-bit length with the terminating NUL, then the bytes.
bool writeName(FStream& stream, const FString& name) {
  return stream.writeCountedString(name.text());
}

// The name is assigned only after a successful read. The counted string is a heap buffer that
// belongs to the caller, hence the free once the text is copied.
bool readName(FStream& stream, FString& name) {
  char* text = stream.readCountedString();
  if (!text) return false;
  name = text;
  std::free(text);
  return true;
}
} // namespace

CM_DEFINE_CLASS(FPreset, CmObject, FPreset::create, 0)
static FClass gPresetAlias(FPreset::classRecord, "PPreset");

CmObject* FPreset::create() { return new (std::nothrow) FPreset; }

FPreset::FPreset(CmObject* object, const char* name)
    : name_(name ? name : ""), object_(object), flags_(kModifiable) {}

// The shared object gets one more reference here, which balances the drop in the destructor;
// changing the object through one copy therefore shows in the other.
FPreset::FPreset(const FPreset& other)
    : CmObject(other), name_(other.name_), object_(other.object_), flags_(other.flags_) {
  if (object_) object_->addReference();
}

FPreset::~FPreset() {
  if (object_) object_->dropReference();
}

CmObject* FPreset::clone() const { return new (std::nothrow) FPreset(*this); }

// Only two presets compare by name; null or an object of another class falls back to the base
// comparison.
int32 FPreset::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("FPreset")) return CmObject::compare(other);
  return name_.compare(static_cast<const FPreset*>(other)->name_, 0);
}

// A fixed preset ignores the call silently, which is why renamePreset tests the flag itself before
// answering true. A null name becomes "".
void FPreset::setName(const char* name) {
  if (!isModifiable()) return;
  name_ = name ? name : "";
  flags_ |= kRenamed;
}

void FPreset::setObject(CmObject* object) {
  if (object_) object_->dropReference();
  object_ = object;
}

bool FPreset::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  return stream && writeName(*stream, name_) && archive.writeObject(object_, true) &&
         stream->writeInt32u(flags_);
}

// Name, object and flags are read into locals in the order writeTo wrote them, and the members
// change only when all three have arrived. A failed read leaves the preset as it was.
bool FPreset::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  FString name;
  if (!stream || !readName(*stream, name)) return false;
  // Only a change of status during the object read counts as a failure, since null alone is also a
  // valid result.
  const int32 before = archive.getStatus();
  CmObject* object = archive.readObjectToKeep("CmObject");
  // A null record is a preset without object; a record that did not read fails.
  if (!object && archive.getStatus() != before) return false;
  uint32 flags = 0;
  if (!stream->readInt32u(flags)) {
    // The object was read with a reference for this preset, so it must be released when the flags
    // cannot follow.
    if (object) object->dropReference();
    return false;
  }
  name_ = name;
  setObject(object);
  flags_ = flags;
  return true;
}

// Only departures from the usual state are written: a modifiable, renamed preset stores neither
// flag entry, and a missing object leaves out "Object".
bool FPreset::storeAttributes(FAttributes& attributes) const {
  attributes.setFString("Name", name_);
  if (object_) attributes.setObject("Object", object_, false);
  if (!isModifiable()) attributes.setInt("No Modify", 1);
  if (!isRenamed()) attributes.setInt("Unrenamed", 1);
  return true;
}

// A missing "Name" or "Object" keeps the present value, but the flags are rebuilt completely. With
// neither flag entry they become 3 (modifiable and renamed); with "Unrenamed" 1 alone they become
// 1.
bool FPreset::loadAttributes(FAttributes& attributes) {
  FString name;
  if (attributes.getString("Name", name)) name_ = name;
  if (CmObject* object = attributes.getObject("Object", "CmObject")) setObject(object);
  int32 value = 0;
  const bool fixed = attributes.getInt("No Modify", value) && value != 0;
  value = 0;
  const bool unrenamed = attributes.getInt("Unrenamed", value) && value != 0;
  flags_ = (fixed ? 0 : kModifiable) | (unrenamed ? 0 : kRenamed);
  return true;
}

// FPresetList ------------------------------------------------------------------------------

CM_DEFINE_CLASS(FPresetList, CmObject, FPresetList::create, 0)
static FClass gPresetListAlias(FPresetList::classRecord, "PPresetList");

CmObject* FPresetList::create() { return new (std::nothrow) FPresetList; }

FPresetList::FPresetList() : presets_(0, kListDelta), subLists_(0, kListDelta) {
  presets_.setOwnership(CmContainer::kOwning);
  subLists_.setOwnership(CmContainer::kOwning);
}

FPresetList::FPresetList(const char* name) : FPresetList() { setName(name); }

// Delegating to the default constructor first makes both arrays owning before clones enter them.
// Sub-lists are cloned in full with their presets, and a clone that cannot be added is released
// and skipped.
FPresetList::FPresetList(const FPresetList& other) : FPresetList() {
  name_ = other.name_;
  for (int32 i = 0; i < other.presets_.count(); ++i)
    if (CmObject* copy = other.presets_.at(i)->clone())
      if (!presets_.add(copy)) copy->dropReference();
  for (int32 i = 0; i < other.subLists_.count(); ++i)
    if (CmObject* copy = other.subLists_.at(i)->clone())
      if (!subLists_.add(copy)) copy->dropReference();
}

FPresetList::~FPresetList() = default;

CmObject* FPresetList::clone() const { return new (std::nothrow) FPresetList(*this); }

FPreset* FPresetList::getPresetAt(int32 index) const {
  return static_cast<FPreset*>(presets_.at(index));
}

int32 FPresetList::countPresets() { return presets_.count(); }

const char* FPresetList::getPresetName(int32 index) {
  FPreset* preset = getPresetAt(index);
  return preset ? preset->getName().text() : nullptr;
}

CmObject* FPresetList::getPresetObject(int32 index) {
  FPreset* preset = getPresetAt(index);
  return preset ? preset->getObject() : nullptr;
}

bool FPresetList::renamePreset(int32 index, const char* name) {
  FPreset* preset = getPresetAt(index);
  if (!preset || !preset->isModifiable()) return false;
  preset->setName(name);
  return true;
}

bool FPresetList::isPresetModifiable(int32 index) {
  FPreset* preset = getPresetAt(index);
  return preset && preset->isModifiable();
}

bool FPresetList::isPresetRenamed(int32 index) {
  FPreset* preset = getPresetAt(index);
  return preset && preset->isRenamed();
}

// Clears just the one bit, so flags 3 become 1 and the preset stays modifiable.
void FPresetList::clearPresetRenamed(int32 index) {
  if (FPreset* preset = getPresetAt(index))
    preset->setFlags(preset->getFlags() & ~FPreset::kRenamed);
}

// The object's reference is consumed on every path, including failure, so the caller must not drop
// it after -1.
int32 FPresetList::addPreset(CmObject* object, const char* name, bool modifiable, int32 index) {
  auto* preset = new (std::nothrow) FPreset(object, name);
  if (!preset) {
    // The caller's reference was handed over.
    if (object) object->dropReference();
    return -1;
  }
  // Replaces the flags from the constructor, which marks each new preset modifiable.
  preset->setFlags(modifiable ? FPreset::kModifiable : 0);
  // Any index outside the present range appends. With three presets, index 3 or -1 appends and
  // answers 3, while index 1 inserts before the second preset and answers 1.
  if (index < 0 || index >= presets_.count()) {
    if (!presets_.add(preset)) {
      preset->dropReference();
      return -1;
    }
    return presets_.count() - 1;
  }
  if (!presets_.insertAt(index, preset)) {
    preset->dropReference();
    return -1;
  }
  return index;
}

// Fixed presets are refused here; they leave the list through removeFixedPresets.
bool FPresetList::removePreset(int32 index) {
  FPreset* preset = getPresetAt(index);
  return preset && preset->isModifiable() && presets_.removeAt(index);
}

bool FPresetList::removeFixedPresets() {
  bool removed = false;
  // Walking from the end keeps the indexes still to be visited valid after a removal.
  for (int32 i = presets_.count() - 1; i >= 0; --i)
    if (!getPresetAt(i)->isModifiable() && presets_.removeAt(i)) removed = true;
  return removed;
}

bool FPresetList::collectObjects(CmContainer& container) {
  for (int32 i = 0; i < presets_.count(); ++i)
    if (CmObject* object = getPresetAt(i)->getObject()) container.add(object);
  return true;
}

int32 FPresetList::countSubLists() { return subLists_.count(); }

FPresetList* FPresetList::getSubList(int32 index) {
  return static_cast<FPresetList*>(subLists_.at(index));
}

FPresetList* FPresetList::findSubList(const char* name) {
  const FString wanted(name ? name : "");
  for (int32 i = 0; i < countSubLists(); ++i) {
    FPresetList* list = getSubList(i);
    if (list && list->getName().compare(wanted, 0) == 0) return list;
  }
  return nullptr;
}

// A list that cannot be added has already been released by addSubList, so null is returned instead
// of a dangling pointer.
FPresetList* FPresetList::newSubList(const char* name) {
  auto* list = new (std::nothrow) FPresetList(name);
  return list && addSubList(list) ? list : nullptr;
}

bool FPresetList::addSubList(FPresetList* list) {
  if (subLists_.add(list)) return true;
  list->dropReference();
  return false;
}

void FPresetList::sortPresets() { presets_.sort(); }

void FPresetList::mergeFrom(FPresetList& other) {
  // Merging a list into itself would append to the array being walked and then empty it.
  if (&other == this) return;
  // The other list's presets change hands without a change of references.
  other.presets_.setOwnership(CmContainer::kListOnly);
  for (int32 i = 0; i < other.presets_.count(); ++i) {
    CmObject* preset = other.presets_.at(i);
    // With the source array no longer owning, a preset that finds no place here has nobody left to
    // release it.
    if (!presets_.add(preset)) preset->dropReference();
  }
  // Emptying must come before ownership is switched back; in the other order the array would
  // release presets that now belong to this list.
  other.presets_.removeAll();
  other.presets_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.subLists_.count(); ++i) {
    auto* sub = static_cast<FPresetList*>(other.subLists_.at(i));
    // A sub-list of the same name receives the contents recursively, and the emptied source goes
    // with removeAll below. Otherwise the sub-list itself moves over.
    if (FPresetList* mine = findSubList(sub->getName().text())) {
      mine->mergeFrom(*sub);
    } else {
      // The extra reference is for this list, because the source array still owns its own and
      // drops it in removeAll.
      sub->addReference();
      addSubList(sub);
    }
  }
  other.subLists_.removeAll();
}

void FPresetList::takeOver(FPresetList& other) {
  // Without this test the list would clear its own contents before trying to take them.
  if (&other == this) return;
  presets_.removeAll();
  subLists_.removeAll();
  name_ = other.name_;
  mergeFrom(other);
}

bool FPresetList::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream || !writeName(*stream, name_)) return false;
  // The count must match the records that follow, so fixed presets are left out of both loops:
  // five presets with two fixed ones give a count of 3.
  int32 n = 0;
  for (int32 i = 0; i < presets_.count(); ++i)
    if (getPresetAt(i)->isModifiable()) ++n;
  if (!stream->writeInt16(CmContainer::kOwning) || !stream->writeInt32(n)) return false;
  for (int32 i = 0; i < presets_.count(); ++i) {
    FPreset* preset = getPresetAt(i);
    if (preset->isModifiable() && !archive.writeObject(preset, true)) return false;
  }
  return true;
}

// Presets read are appended to those already held. On failure the new name and the presets added
// so far remain.
bool FPresetList::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  FString name;
  if (!stream || !readName(*stream, name)) return false;
  name_ = name;
  int16 mode = 0;
  int32 n = 0;
  // The mode is read only to move past it; ownership stays as the constructor set it.
  if (!stream->readInt16(mode) || !stream->readInt32(n) || n < 0) return false;
  // Every record takes at least its 4-byte marker.
  const int64 left = archive.remainingBytes();
  // Refuses an impossible count before looping: with 40 bytes left, at most 10 records can follow.
  // A negative remainder skips the test.
  if (left >= 0 && n > left / 4) return false;
  for (int32 i = 0; i < n; ++i) {
    // Any class name: records of the older name "PPreset" make presets too.
    CmObject* object = archive.readObjectToKeep("CmObject");
    if (!object) return false;
    if (!object->isTypeOf("FPreset")) {
      object->dropReference();
      return false;
    }
    if (!presets_.add(object)) {
      object->dropReference();
      return false;
    }
  }
  return true;
}

bool FPresetList::storeAttributes(FAttributes& attributes) const {
  attributes.setFString("ID", name_);
  bool stored = false;
  for (int32 i = 0; i < presets_.count(); ++i) {
    FPreset* preset = getPresetAt(i);
    // Unlike the archive record, which writes a null object, the attribute form skips a preset
    // without object.
    if (!preset->isModifiable() || !preset->getObject()) continue;
    auto* set = new (std::nothrow) FAttributes;
    if (!set) continue;
    // A successful append hands the set over to the parent attributes; in every other case it is
    // released here.
    if (preset->storeAttributes(*set) && attributes.appendSubAttributes("Presets", set))
      stored = true;
    else
      set->dropReference();
  }
  for (int32 i = 0; i < subLists_.count(); ++i) {
    auto* set = new (std::nothrow) FAttributes;
    if (!set) continue;
    auto* sub = static_cast<FPresetList*>(subLists_.at(i));
    if (sub->storeAttributes(*set) && attributes.appendSubAttributes("SubLists", set))
      stored = true;
    else
      set->dropReference();
  }
  return stored;
}

// Presets and sub-lists are appended to those already present, so loading into a filled list adds
// to it.
bool FPresetList::loadAttributes(FAttributes& attributes) {
  FString name;
  if (!attributes.getString("ID", name)) return false;
  name_ = name;
  // Rewinding makes the loop start at the first set even when the attributes were walked before.
  attributes.rewindList("Presets");
  while (FAttributes* set = attributes.nextSubAttributes("Presets")) {
    auto* preset = new (std::nothrow) FPreset;
    if (preset) {
      preset->loadAttributes(*set);
      if (!presets_.add(preset)) preset->dropReference();
    }
    set->dropReference();
  }
  attributes.rewindList("SubLists");
  while (FAttributes* set = attributes.nextSubAttributes("SubLists")) {
    auto* sub = new (std::nothrow) FPresetList;
    const bool loaded = sub && sub->loadAttributes(*set);
    // The set is finished with whether or not the sub-list loaded, so it is released before the
    // outcome is tested.
    set->dropReference();
    if (!loaded) {
      // A sub-list without "ID" ends the reading of this list's sub-lists.
      if (sub) sub->dropReference();
      break;
    }
    addSubList(sub);
  }
  return true;
}

// FPresetListOwnFile -----------------------------------------------------------------------

CM_DEFINE_CLASS(FPresetListOwnFile, FPresetList, FPresetListOwnFile::create, 0)

CmObject* FPresetListOwnFile::create() { return new (std::nothrow) FPresetListOwnFile; }

// Needed so that copying a parent list, which clones its sub-lists virtually, keeps this class and
// with it the list kind.
CmObject* FPresetListOwnFile::clone() const { return new (std::nothrow) FPresetListOwnFile(*this); }

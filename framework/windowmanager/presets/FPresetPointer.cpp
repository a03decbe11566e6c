/*
 * Keeps the references that holders have to live objects in step through one registry. A pointer
 * holds a reference of its own on its object and is listed in the registry while it has one; the
 * registry makes itself a dependent of the objects its pointers refer to, so a change travels from
 * the object through the registry to the pointers' owners. A recall enters at setObjectValue,
 * which either swaps the object through the registry or hands a multi-preset over element by
 * element. A multi-preset's copy flag decides whether its elements are pointers or the objects
 * themselves, so the flag must be right before elements are added or read.
 */
#include "FPresetPointer.h"
#include "CmContainer.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include <new>
#include <vector>

namespace {
FPresetPointer* pointerAt(const CmLinkedList& list, int32 index) {
  return static_cast<FPresetPointer*>(list.at(index));
}

// The registered pointers, walked over a snapshot: an owner told of a change may add or
// remove pointers.
std::vector<FPresetPointer*> snapshot(const CmLinkedList& list) {
  std::vector<FPresetPointer*> out;
  try {
    // Room for the whole count is reserved first, so a shortage of memory shows before the
    // iterator exists, and the caller gets an empty snapshot rather than part of one.
    out.reserve(static_cast<size_t>(list.count()));
    CmIterator* it = list.newIterator();
    if (!it) return out;
    while (!it->done()) out.push_back(static_cast<FPresetPointer*>(it->next()));
    delete it;
  } catch (const std::bad_alloc&) {}
  return out;
}
} // namespace

// FPresetPointer ---------------------------------------------------------------------------

CM_DEFINE_CLASS(FPresetPointer, CmObject, FPresetPointer::create, 0)

CmObject* FPresetPointer::create() { return new (std::nothrow) FPresetPointer; }

FPresetPointer::FPresetPointer(CmObject* object, CmObject* owner) { init(object, owner); }

// The object field starts out null, so init enters the copy in the registry as a pointer of its
// own.
FPresetPointer::FPresetPointer(const FPresetPointer& other) : CmObject(other) {
  init(other.object_, other.owner_);
}

FPresetPointer::~FPresetPointer() { setObject(nullptr); }

CmObject* FPresetPointer::clone() const { return new (std::nothrow) FPresetPointer(*this); }

// The owner is set before the object, because setObject registers the pointer and the registry
// looks up owners from then on.
void FPresetPointer::init(CmObject* object, CmObject* owner) {
  owner_ = owner;
  setObject(object);
}

// Handles three moves: from null to an object the pointer joins the registry, from one object to
// another it keeps its place there, and to null it leaves. Setting the same object again does
// nothing, so no second reference or entry arises.
void FPresetPointer::setObject(CmObject* object) {
  if (object == object_) return;
  FPresetPointerList& registry = FPresetPointerList::registry();
  if (!object_) {
    // Set before addPointer, which reads the object from the pointer to decide whether to watch
    // it.
    object_ = object;
    registry.addPointer(this);
    object_->addReference();
    return;
  }
  if (object) {
    // unwatch must still see the old object and watch the new one, so the field changes between
    // the two calls.
    registry.unwatch(this);
    object_->dropReference();
    object_ = object;
    object_->addReference();
    registry.watch(this);
    return;
  }
  // Done while the object is still set, since the registry has to know which object to stop
  // watching.
  registry.removePointer(this);
  CmObject* old = object_;
  object_ = nullptr;
  old->dropReference();
}

// Where a multi-preset is held, the multi-preset itself stays in place and anything that is not
// one, null included, is ignored. An empty pointer just takes the object and nobody is told. In
// the remaining case the registry swaps it for all: if pointers of owners A, B and C refer to X
// and Y is recalled with A as exceptOwner, all three then refer to Y, and B and C are told.
void FPresetPointer::setObjectValue(CmObject* object, CmObject* exceptOwner) {
  if (object_ && object_->isTypeOf("FMultiPreset")) {
    if (object && object->isTypeOf("FMultiPreset"))
      static_cast<FMultiPreset*>(object_)->assignFrom(*static_cast<FMultiPreset*>(object),
                                                      exceptOwner);
    return;
  }
  if (!object_) {
    setObject(object);
    return;
  }
  FPresetPointerList::registry().replaceObject(object_, object, exceptOwner);
}

bool FPresetPointer::storeAttributes(FAttributes& attributes) const {
  if (object_) attributes.setObject("Preset", object_, false);
  return true;
}

bool FPresetPointer::loadAttributes(FAttributes& attributes) {
  CmObject* object = attributes.getObject("Preset", "CmObject");
  // An empty pointer stores no "Preset", so its absence counts as success and leaves the present
  // object in place.
  if (!object) return true;
  setObject(object);
  // setObject has taken its own reference; the one that came with the loaded object is released
  // here.
  object->dropReference();
  return true;
}

bool FPresetPointer::writeTo(FArchive& archive) const { return archive.writeObject(object_, true); }

bool FPresetPointer::readFrom(FArchive& archive) {
  const int32 before = archive.getStatus();
  CmObject* object = archive.readObjectToKeep("CmObject");
  // writeTo also writes a null object, so null alone is no failure: only a changed archive status
  // tells a broken read from a stored null.
  if (!object) return archive.getStatus() == before;
  setObject(object);
  object->dropReference();
  return true;
}

// FPresetPointerList -----------------------------------------------------------------------

CM_DEFINE_CLASS(FPresetPointerList, CmLinkedList, FPresetPointerList::create, 0)

CmObject* FPresetPointerList::create() { return new (std::nothrow) FPresetPointerList; }

FPresetPointerList& FPresetPointerList::registry() {
  // Made once and never destroyed: pointers in static objects may go after it otherwise.
  static FPresetPointerList* instance = new FPresetPointerList;
  return *instance;
}

bool FPresetPointerList::isReferencedByOther(const CmObject* object,
                                             const FPresetPointer* except) const {
  for (int32 i = 0; i < count(); ++i) {
    FPresetPointer* pointer = pointerAt(*this, i);
    if (pointer != except && pointer->getObject() == object) return true;
  }
  return false;
}

// The registry becomes a dependent once per object, not once per pointer. With P1 and P2 on X, P1
// adds it and P2 finds P1 and adds nothing; when P1 goes, unwatch finds P2 and leaves the link in
// place.
void FPresetPointerList::watch(FPresetPointer* pointer) {
  CmObject* object = pointer ? pointer->getObject() : nullptr;
  if (!object) return;
  if (!isReferencedByOther(object, pointer)) object->addDependent(this);
}

void FPresetPointerList::unwatch(FPresetPointer* pointer) {
  CmObject* object = pointer ? pointer->getObject() : nullptr;
  if (!object) return;
  if (!isReferencedByOther(object, pointer)) object->removeDependent(this);
}

void FPresetPointerList::addPointer(FPresetPointer* pointer) {
  watch(pointer);
  append(pointer);
}

void FPresetPointerList::removePointer(FPresetPointer* pointer) {
  if (removeObject(pointer)) unwatch(pointer);
}

void FPresetPointerList::update(CmObject* changedObject, int32 message) {
  if (!changedObject) return;
  // Owners are gathered before the first is told, as telling one may change the registry. An owner
  // with two pointers to the object is told twice.
  std::vector<CmObject*> owners;
  try {
    for (FPresetPointer* pointer : snapshot(*this))
      if (pointer->getObject() == changedObject && pointer->getOwner())
        owners.push_back(pointer->getOwner());
  } catch (const std::bad_alloc&) {}
  for (CmObject* owner : owners) owner->update(changedObject, message);
}

void FPresetPointerList::replaceObject(CmObject* oldObject, CmObject* newObject,
                                       CmObject* exceptOwner) {
  if (!oldObject || oldObject == newObject) return;
  // Asked before the loop: afterwards the pointers moved over would themselves make the answer
  // yes, and the new object would go unwatched.
  const bool newWatched = newObject && isReferencedByOther(newObject, nullptr);
  // The old object may go with the last pointer's reference: it is kept until the end.
  oldObject->addReference();
  oldObject->removeDependent(this);
  std::vector<CmObject*> owners;
  for (FPresetPointer* pointer : snapshot(*this)) {
    // The fields are changed directly instead of through setObject, because the watching is
    // settled once for all pointers, before and after this loop. A null replacement also takes the
    // pointer off the list, which keeps empty pointers out of the registry.
    if (pointer->object_ != oldObject) continue;
    oldObject->dropReference();
    pointer->object_ = newObject;
    if (newObject)
      newObject->addReference();
    else
      removeObject(pointer);
    if (pointer->owner_ && pointer->owner_ != exceptOwner) {
      try {
        owners.push_back(pointer->owner_);
      } catch (const std::bad_alloc&) {}
    }
  }
  oldObject->dropReference();
  if (!newObject) return;
  if (!newWatched) newObject->addDependent(this);
  for (CmObject* owner : owners) owner->update(newObject, 1);
}

// FMultiPreset -----------------------------------------------------------------------------

CM_DEFINE_CLASS(FMultiPreset, CmObject, FMultiPreset::create, 0)

CmObject* FMultiPreset::create() { return new (std::nothrow) FMultiPreset; }

FMultiPreset::FMultiPreset() { objects_.setOwnership(CmContainer::kOwning); }

// Elements are read through getObjectAt, so a live source and a copy both work. Empty elements are
// left out: a source of three with one empty gives a copy of two, which assignFrom then refuses
// for its differing count.
FMultiPreset::FMultiPreset(const FMultiPreset& other) : CmObject(other), isCopy_(true) {
  objects_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.objects_.count(); ++i) {
    CmObject* source = other.getObjectAt(i);
    CmObject* copy = source ? source->clone() : nullptr;
    if (copy && !objects_.append(copy)) copy->dropReference();
  }
}

FMultiPreset::~FMultiPreset() {
  changedObjects_.removeAll();
  objects_.removeAll();
}

CmObject* FMultiPreset::clone() const { return new (std::nothrow) FMultiPreset(*this); }

// The cast relies on the copy flag matching what the list holds; setCopy changes the flag without
// converting elements.
CmObject* FMultiPreset::getObjectAt(int32 index) const {
  CmObject* element = objects_.at(index);
  if (!element || isCopy_) return element;
  return static_cast<FPresetPointer*>(element)->getObject();
}

// Uses up the caller's reference on every path. The live pointer takes its own reference and names
// this multi-preset as owner, so changes of the object arrive in update.
void FMultiPreset::addObject(CmObject* object) {
  if (!object) return;
  if (isCopy_) {
    if (!objects_.append(object)) object->dropReference();
    return;
  }
  auto* pointer = new (std::nothrow) FPresetPointer(object, this);
  if (pointer && !objects_.append(pointer)) pointer->dropReference();
  object->dropReference();
}

void FMultiPreset::assignFrom(const FMultiPreset& other, CmObject* exceptOwner) {
  if (isCopy_ || &other == this || other.objects_.count() != objects_.count()) return;
  // Passing itself as the excepted owner spares this multi-preset an update per element; its own
  // owners are told once, below, when all elements are in place.
  for (int32 i = 0; i < objects_.count(); ++i)
    static_cast<FPresetPointer*>(objects_.at(i))->setObjectValue(other.getObjectAt(i), this);
  std::vector<CmObject*> owners;
  try {
    for (FPresetPointer* pointer : snapshot(FPresetPointerList::registry()))
      if (pointer->getObject() == this && pointer->getOwner() && pointer->getOwner() != exceptOwner)
        owners.push_back(pointer->getOwner());
  } catch (const std::bad_alloc&) {}
  for (CmObject* owner : owners) owner->update(this, 1);
}

void FMultiPreset::setObjectAt(int32 index, CmObject* object) {
  auto* pointer = isCopy_ ? nullptr : static_cast<FPresetPointer*>(objects_.at(index));
  if (pointer) pointer->setObjectValue(object, nullptr);
  if (object) object->dropReference();
  // Needed for an element that was empty, where setObjectValue tells nobody.
  if (pointer) changed(1);
}

void FMultiPreset::update(CmObject* changedObject, int32 message) {
  (void)message;
  // Each object is noted once until onChanged empties the list, so collectChangedObjects has to be
  // called before that.
  if (changedObject && !changedObjects_.containsObject(changedObject))
    changedObjects_.append(changedObject);
  deferChanged(1);
}

void FMultiPreset::onChanged() { changedObjects_.removeAll(); }

bool FMultiPreset::collectChangedObjects(CmContainer& container) const {
  if (changedObjects_.isEmpty()) return false;
  for (int32 i = 0; i < changedObjects_.count(); ++i) container.add(changedObjects_.at(i));
  return true;
}

// The class check comes first because the cast depends on it. Elements are compared in order, and
// a live multi-preset can equal its stored copy, since both sides go through getObjectAt.
bool FMultiPreset::isEqual(const CmObject* other) const {
  if (!other || !CmSameClassName(other->getClassName(), getClassName())) return false;
  const auto* multi = static_cast<const FMultiPreset*>(other);
  if (multi->objects_.count() != objects_.count()) return false;
  for (int32 i = 0; i < objects_.count(); ++i) {
    CmObject* mine = getObjectAt(i);
    CmObject* theirs = multi->getObjectAt(i);
    if (mine == theirs) continue;
    if (!mine || !theirs || !mine->isEqual(theirs)) return false;
  }
  return true;
}

bool FMultiPreset::storeAttributes(FAttributes& attributes) const {
  attributes.setInt("IsCopy", isCopy_ ? 1 : 0);
  for (int32 i = 0; i < objects_.count(); ++i)
    if (CmObject* object = getObjectAt(i)) attributes.appendToObjectList("Objects", object, false);
  return true;
}

bool FMultiPreset::loadAttributes(FAttributes& attributes) {
  int32 copy = 0;
  if (!attributes.getInt("IsCopy", copy)) return false;
  // Set before the loop, because addObject wraps objects or keeps them bare according to this
  // flag.
  isCopy_ = copy != 0;
  attributes.rewindList("Objects");
  while (CmObject* object = attributes.getObjectFromList("Objects", "CmObject")) addObject(object);
  return true;
}

bool FMultiPreset::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream || !stream->writeInt16(isCopy_ ? 1 : 0) || !stream->writeInt32(objects_.count()))
    return false;
  for (int32 i = 0; i < objects_.count(); ++i)
    if (!archive.writeObject(getObjectAt(i), true)) return false;
  return true;
}

bool FMultiPreset::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int16 copy = 0;
  int32 n = 0;
  if (!stream || !stream->readInt16(copy) || !stream->readInt32(n) || n < 0) return false;
  const int64 left = archive.remainingBytes();
  // Refuses a count that could not fit at four bytes a record: with 100 bytes left, 25 passes and
  // 26 fails. A negative remainder skips the test.
  if (left >= 0 && n > left / 4) return false;
  isCopy_ = copy != 0;
  for (int32 i = 0; i < n; ++i) {
    const int32 before = archive.getStatus();
    CmObject* object = archive.readObjectToKeep("CmObject");
    if (!object) {
      if (archive.getStatus() != before) return false;
      // A stored null is passed over, so elements A, null, B come back as A, B.
      continue;
    }
    addObject(object);
  }
  return true;
}

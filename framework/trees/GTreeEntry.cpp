/*
 * Keeps one node of a tree: a borrowed or held data object or a plain name, a parent link, and an
 * owning intrusive list of children. Placement runs through placeChild, which sets the parent and
 * then inserts by index, by order or at the end; unlinkChild undoes this and hands the list's
 * reference back to the caller. Changes to the children end in invalidate, which climbs the parent
 * links, clears cached row counts and tells the tree. Both load paths drop the old content, adopt
 * the children read and end in finishRead, which must come last because it changes flags that
 * adoption still tests.
 */
#include "GTreeEntry.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "GTree.h"
#include "GTreeInformer.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newEntry() { return new (std::nothrow) GTreeEntry; }

// Families up to this size are sorted by inserting one by one.
constexpr int32 kInsertionSortLimit = 40;

// The stream form's versions.
constexpr int16 kVersionWithList = 1;
constexpr int16 kVersionWithId = 3;
} // namespace

CM_DEFINE_CLASS(GTreeEntry, CmIDLink, newEntry, 3)

GTreeEntry::GTreeEntry() = default;

// Without a parent entry the new entry becomes a root directly under the tree. Its flags must be
// set before observe runs, because observe does nothing without kObserving.
GTreeEntry::GTreeEntry(GTree* tree, const char* name, GTreeEntry* parent, CmObject* object)
    : object_(object), name_(name ? name : "") {
  if (parent)
    setParent(parent, false);
  else
    setParent(tree, true);
  if (tree) {
    if (tree->hasFlag(GTree::kSortedEntries)) flags_ |= kSortedChildren;
    if (tree->hasFlag(GTree::kObservesObjects)) flags_ |= kObserving;
    if (tree->hasFlag(GTree::kArchivesBuilt)) flags_ |= kArchiveBuilt;
    if (object) {
      // kAddsReferences wins when both flags are set: the entry adds its own reference. With
      // kTakesReferences alone it keeps the one the caller passed in. With neither, the object is
      // only borrowed, and the destructor leaves its count alone.
      if (tree->hasFlag(GTree::kAddsReferences)) {
        object->addReference();
        flags_ |= kHoldsObject;
      } else if (tree->hasFlag(GTree::kTakesReferences)) {
        flags_ |= kHoldsObject;
      }
    }
  }
  observe(true);
}

// The copy clears kHoldsObject and kObserving because it neither adds a reference to the data
// object nor registers as its dependent. Its destructor would otherwise undo both for the
// original.
GTreeEntry::GTreeEntry(const GTreeEntry& other)
    : CmIDLink(),
      id_(other.id_),
      object_(other.object_),
      children_(other.children_),
      parent_(other.parent_),
      parentIsTree_(other.parentIsTree_),
      name_(other.name_),
      rowCount_(other.rowCount_),
      flags_(other.flags_ & ~(kHoldsObject | kObserving)),
      sortColumn_(other.sortColumn_) {
  // Two entries now share one list, so the list needs a second reference; each entry drops one in
  // discardChildren.
  if (children_) children_->addReference();
}

GTreeEntry::~GTreeEntry() {
  // Unregistering calls into the data object, so it comes before the reference that may be the
  // object's last is dropped.
  observe(false);
  discardChildren();
  if ((flags_ & kHoldsObject) && object_) object_->dropReference();
}

CmObject* GTreeEntry::clone() const { return new (std::nothrow) GTreeEntry(*this); }

void GTreeEntry::setParent(CmObject* parent, bool isTree) {
  parent_ = parent;
  // A null parent is never recorded as a tree, so a detached entry is not a root and getTree
  // returns null for it.
  parentIsTree_ = isTree && parent;
}

void GTreeEntry::observe(bool on) {
  // The same flag guards registering and unregistering. Code that replaces flags_ must call
  // observe(false) first and observe(true) afterwards, as the load methods do, or the object keeps
  // a dependent that is never removed.
  if (!object_ || !(flags_ & kObserving)) return;
  if (on)
    object_->addDependent(this);
  else
    object_->removeDependent(this);
}

GTree* GTreeEntry::getTree() const {
  // The walk ends at the entry whose parent is the tree, or runs off the top of a detached subtree
  // and gives null.
  const GTreeEntry* e = this;
  while (e && !e->parentIsTree_) e = e->parentEntry();
  return e ? static_cast<GTree*>(e->parent_) : nullptr;
}

int32 GTreeEntry::getDepth() const {
  int32 depth = 0;
  for (const GTreeEntry* e = getParentEntry(); e; e = e->getParentEntry()) ++depth;
  return depth;
}

const char* GTreeEntry::getTitle() const {
  if (object_) return nullptr;
  return name_.text();
}

bool GTreeEntry::setTitle(const char* text) {
  if (object_) return false;
  name_ = text ? text : "";
  return true;
}

GTreeEntry* GTreeEntry::childAt(int32 index) const {
  return children_ ? static_cast<GTreeEntry*>(children_->at(index)) : nullptr;
}

GTreeEntry* GTreeEntry::findChild(const CmObject* object) const {
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling())
    if (c->object_ == object) return c;
  return nullptr;
}

// Depth first: each child is compared before its own subtree is searched. The test is the data
// object's isEqual, whereas findChild compares pointers.
bool GTreeEntry::containsObjectEqual(const CmObject* object, bool recursive) const {
  if (!object) return false;
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling()) {
    if (c->object_ && c->object_->isEqual(object)) return true;
    if (recursive && c->containsObjectEqual(object, true)) return true;
  }
  return false;
}

bool GTreeEntry::isAncestorOf(const GTreeEntry* entry, bool recursive) const {
  if (!entry) return false;
  // Starts at the entry's parent, so an entry is not its own ancestor. Without recursive only the
  // direct parent is checked.
  for (const GTreeEntry* p = entry->getParentEntry(); p; p = p->getParentEntry()) {
    if (p == this) return true;
    if (!recursive) return false;
  }
  return false;
}

int32 GTreeEntry::countSubEntries(bool recursive) const {
  int32 n = 0;
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling()) {
    ++n;
    if (recursive) n += c->countSubEntries(true);
  }
  return n;
}

// Children without a data object are not counted, but the recursion still goes through them. For a
// name-only child that holds two object entries, the recursive result is 2, where countSubEntries
// gives 3.
int32 GTreeEntry::countChildren(bool recursive) const {
  int32 n = 0;
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling()) {
    if (c->object_) ++n;
    if (recursive) n += c->countChildren(true);
  }
  return n;
}

int32 GTreeEntry::countFolders(bool recursive) const {
  int32 n = 0;
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling()) {
    // Tests the promise of children, not their presence, so an entry with the flag and an empty
    // list counts too.
    if (c->hasFlag(kMayHaveChildren)) ++n;
    if (recursive) n += c->countFolders(true);
  }
  return n;
}

bool GTreeEntry::ensureChildList() {
  if (children_) return true;
  children_ = new (std::nothrow) CmIDLinkedList;
  if (!children_) return false;
  // An owning list releases its children when it goes. Code that moves children around switches to
  // kListOnly for a moment and must switch back.
  children_->setOwnership(CmContainer::kOwning);
  return true;
}

void GTreeEntry::releaseChildListIfEmpty() {
  if (children_ && children_->count() == 0) {
    children_->dropReference();
    children_ = nullptr;
  }
}

// On success the list takes over the caller's reference. On failure the caller still has it, the
// child's parent is cleared, and a list created just for this child is released.
bool GTreeEntry::placeChild(GTree* tree, GTreeEntry* child, int32 index) {
  if (!child || !ensureChildList()) return false;
  // The order compares against the child's parent, so it is set first.
  child->setParent(this, false);
  bool placed;
  if (index >= 0) {
    placed = children_->insertAt(index, child);
  } else if (flags_ & kSortedChildren) {
    // Only a child placed by order inherits sorting from its parent; one placed at an explicit
    // index keeps its flag as it was.
    child->flags_ |= kSortedChildren;
    placed = insertSorted(tree, child);
  } else {
    placed = children_->append(child);
  }
  if (!placed) {
    child->setParent(nullptr, false);
    releaseChildListIfEmpty();
  }
  return placed;
}

GTreeEntry* GTreeEntry::addChild(GTree* tree, const char* name, CmObject* object, int32 index) {
  // A tree that takes references releases a taken object on every failure, as the entry does
  // when it cannot be placed.
  const auto fail = [&]() -> GTreeEntry* {
    // With kAddsReferences the caller's reference was never handed over, so only a pure
    // kTakesReferences tree has something to release here.
    if (object && tree && tree->hasFlag(GTree::kTakesReferences) &&
        !tree->hasFlag(GTree::kAddsReferences))
      object->dropReference();
    return nullptr;
  };
  if (!ensureChildList()) return fail();
  auto* entry = new (std::nothrow) GTreeEntry(tree, name, this, object);
  if (!entry) {
    releaseChildListIfEmpty();
    return fail();
  }
  if (tree) {
    entry->id_ = tree->takeNextId();
    GTreeInformer* informer = tree->getInformer();
    // A new entry starts with kMayHaveChildren set; the informer can only take the promise back,
    // and is asked only about entries with an object.
    if (informer && object && !informer->mayHaveChildren(object, this))
      entry->flags_ &= ~kMayHaveChildren;
  }
  if (!placeChild(tree, entry, index)) {
    // The entry's destructor releases an object it holds, so calling fail() here would release it
    // a second time.
    entry->dropReference();
    return nullptr;
  }
  if (tree) tree->setModified();
  invalidate();
  return entry;
}

bool GTreeEntry::insertChild(GTree* tree, GTreeEntry* entry, int32 index) {
  // Rejects placing an entry under itself or one of its descendants, which would close a parent
  // loop and make getTree and invalidate run forever. When this returns false the caller still has
  // its reference.
  if (!entry || entry == this || entry->isAncestorOf(this, true)) return false;
  if (!placeChild(tree, entry, index)) return false;
  invalidate();
  return true;
}

bool GTreeEntry::unlinkChild(GTreeEntry* child) {
  if (!children_ || !child || child->parent_ != this || child->parentIsTree_) return false;
  // Taken out while the list owns nothing, so the caller keeps the list's reference.
  children_->setOwnership(CmContainer::kListOnly);
  const bool removed = children_->removeLink(child);
  children_->setOwnership(CmContainer::kOwning);
  // With the parent cleared, the destruction of the child cannot climb into this entry through
  // invalidate.
  if (removed) child->setParent(nullptr, false);
  return removed;
}

bool GTreeEntry::removeChild(GTreeEntry* entry) {
  if (!children_) return false;
  if (!entry || entry->parent_ != this || entry->parentIsTree_) {
    GTree* tree = getTree();
    if (!tree || !tree->hasFlag(GTree::kObservesObjects)) return false;
  } else {
    // Unlinked first, released after: the entry's parent is cleared while it still lives.
    if (!unlinkChild(entry)) return false;
    entry->dropReference();
  }
  releaseChildListIfEmpty();
  invalidate();
  return true;
}

void GTreeEntry::discardChildren() {
  if (!children_) return;
  // The children leave with their parent cleared, so one that someone else still holds
  // never points at this entry once it is gone.
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling()) c->setParent(nullptr, false);
  CmIDLinkedList* list = children_;
  // The field is cleared before the release, so code reached while the children are destroyed
  // finds no list here.
  children_ = nullptr;
  list->dropReference();
  invalidate();
}

// The children must already be in order. Inserting 20 into 10, 20, 20, 30 in ascending order: the
// tail 30 is greater, the head 10 is not, and the backward walk stops at the second 20, so the new
// one goes after it.
bool GTreeEntry::insertSorted(GTree* tree, GTreeEntry* child) {
  if (!child || !ensureChildList()) return false;
  child->setParent(this, false);
  GTreeInformer* informer = tree ? tree->getInformer() : nullptr;
  // Without an informer, a child that has an object but no name offers no text to order by, so it
  // goes to the end.
  if ((!informer && child->object_ && child->name_.isEmpty()) || children_->count() == 0)
    return children_->append(child);
  auto* last = static_cast<GTreeEntry*>(children_->getTail());
  // Checking the tail first means that input arriving in order needs one comparison per entry.
  if (GTree::compareTreeEntries(tree, last, child) <= 0) return children_->append(child);
  // Before the head only when it orders strictly first: an entry equal to the head goes
  // after it (and after the head's equals), so equal entries keep their insertion order.
  auto* head = static_cast<GTreeEntry*>(children_->getHead());
  if (GTree::compareTreeEntries(tree, child, head) < 0) return children_->prepend(child);
  // From the tail towards the head: after the first entry not greater than the child, so
  // that equal entries keep their insertion order.
  for (GTreeEntry* e = last->previousSibling(); e; e = e->previousSibling())
    if (GTree::compareTreeEntries(tree, e, child) <= 0) return children_->insertLinkAfter(e, child);
  // With a consistent order the walk stops at the head at the latest. This line still places the
  // child when the two comparison directions disagree, for example in a list of one, where the
  // loop has nothing to visit.
  return children_->insertLinkAfter(head, child);
}

bool GTreeEntry::resortChild(GTree* tree, GTreeEntry* child) {
  // The flag is tested first, so an unsorted parent leaves the child where it is. After
  // unlinkChild this method holds the reference, and insertSorted passes it back to the list.
  if (!(flags_ & kSortedChildren) || !unlinkChild(child)) return false;
  if (insertSorted(tree, child)) {
    invalidate();
    return true;
  }
  // Placing into an intrusive list takes no memory; this only guards the reference.
  child->dropReference();
  invalidate();
  return false;
}

void GTreeEntry::sortChildren(GTree* tree) {
  if (!(flags_ & kSortedChildren) || !children_ || children_->count() < 2) return;
  const int32 n = children_->count();
  GTreeEntry** items = new (std::nothrow) GTreeEntry*[static_cast<size_t>(n)];
  // Without memory for the array the children keep their present order.
  if (!items) return;
  int32 k = 0;
  // The array is needed because relinking overwrites the sibling links this loop follows.
  for (GTreeEntry* c = firstChild(); c; c = c->nextSibling()) items[k++] = c;
  // Emptied without releasing; the children keep this entry as their parent meanwhile.
  children_->setOwnership(CmContainer::kListOnly);
  children_->removeAll();
  // 40 children are still inserted one by one; 41 go through the stable sort. Both keep equal
  // entries in their earlier order, so the result does not depend on the path.
  if (n <= kInsertionSortLimit) {
    for (int32 i = 0; i < n; ++i) insertSorted(tree, items[i]);
  } else {
    std::stable_sort(items, items + n, [tree](GTreeEntry* a, GTreeEntry* b) {
      return GTree::compareTreeEntries(tree, a, b) < 0;
    });
    for (int32 i = 0; i < n; ++i) children_->append(items[i]);
  }
  // Every child is linked again without a change in its count, so the list may own them once more.
  children_->setOwnership(CmContainer::kOwning);
  delete[] items;
  invalidate();
}

void GTreeEntry::reverseChildren() {
  if (!(flags_ & kSortedChildren)) return;
  // Flips the direction and keeps the column: 3 (column 2 ascending) becomes -3 (column 2
  // descending), and 0 stays 0. The children are then relinked from last to first without any
  // comparison, which also reverses runs of equal entries.
  sortColumn_ = static_cast<int16>(-sortColumn_);
  const int32 n = countDirectChildren();
  if (n > 1) {
    GTreeEntry** items = new (std::nothrow) GTreeEntry*[static_cast<size_t>(n)];
    if (items) {
      int32 k = 0;
      for (GTreeEntry* c = lastChild(); c; c = c->previousSibling()) items[k++] = c;
      children_->setOwnership(CmContainer::kListOnly);
      children_->removeAll();
      for (int32 i = 0; i < n; ++i) children_->append(items[i]);
      children_->setOwnership(CmContainer::kOwning);
      delete[] items;
    }
  }
  invalidate();
}

// Climbs from this entry to the root. The tree is told once, at the root; in a detached subtree
// the walk stops at the topmost entry and no tree is told.
void GTreeEntry::invalidate() {
  GTreeEntry* e = this;
  for (;;) {
    e->rowCount_ = -1;
    if (e->parentIsTree_) {
      if (e->parent_) static_cast<GTree*>(e->parent_)->noteStructureChange();
      return;
    }
    if (!e->parent_) return;
    e = e->parentEntry();
  }
}

// An object that is not an entry is compared with the data object. Two different entries are equal
// only through their data objects: names are not compared, and of the children at most the number
// is.
bool GTreeEntry::isEqual(const CmObject* other) const {
  if (other == this) return true;
  if (!other) return false;
  if (!other->isTypeOf("GTreeEntry")) return object_ && object_->isEqual(other);
  auto* o = static_cast<const GTreeEntry*>(other);
  if (!object_ || !o->object_) return false;
  if (hasSubEntries() && countDirectChildren() != o->countDirectChildren()) return false;
  return object_->isEqual(o->object_);
}

void GTreeEntry::update(CmObject* changedObject, int32 message) {
  if (changedObject != object_ || !object_) return;
  GTree* tree = getTree();
  if (!tree || !tree->hasFlag(GTree::kObservesObjects)) return;
  GTreeInformer* informer = tree->getInformer();
  if (!informer) return;
  if (message == kRemoveEntry) {
    GTreeEntry* parent = getParentEntry();
    if (!parent) return;
    // removeChild drops the list's reference, which may be the last one, so the entry holds itself
    // until the informer has refreshed the parent. Nothing may touch members after the final
    // dropReference.
    addReference();
    parent->removeChild(this);
    informer->refreshEntry(parent, true, true);
    dropReference();
    return;
  }
  informer->refreshEntry(this, true, true);
}

// ---- Persistence

bool GTreeEntry::writeTo(FArchive& archive) const {
  // The order is data object, flags, child count, children, name, id, and readFrom must read it
  // the same way.
  FStream* stream = archive.getStream();
  if (!stream || !archive.writeObject(object_)) return false;
  if (!stream->writeInt16u(flags_)) return false;
  // Children the informer built are stored as a count of 0 unless kArchiveBuilt is set. The stored
  // flags still contain kBuilt, which finishRead clears on loading.
  const bool built = (flags_ & kBuilt) && !(flags_ & kArchiveBuilt);
  if (!stream->writeInt32(built ? 0 : countDirectChildren())) return false;
  if (!built)
    for (GTreeEntry* c = firstChild(); c; c = c->nextSibling())
      if (!archive.writeObject(c)) return false;
  return name_.writeTo(*stream) && stream->writeInt32(id_);
}

// Takes over the child's reference on every path: it goes to the list or is dropped. False means
// only that the child could not be placed.
bool GTreeEntry::adoptReadChild(GTreeEntry* child) {
  // Children built by the informer are made again from the model.
  if ((flags_ & kBuilt) && !(flags_ & kArchiveBuilt)) {
    child->dropReference();
    return true;
  }
  // Stored order: appended, not sorted again.
  if (placeChild(nullptr, child, countDirectChildren())) return true;
  child->dropReference();
  return false;
}

void GTreeEntry::finishRead() {
  // Clearing kBuilt lets the children be built again, and clearing kExpanded avoids an open entry
  // with nothing below it. For example 0x310 (built, may have children, expanded) becomes 0x200.
  if ((flags_ & kBuilt) && !(flags_ & kArchiveBuilt)) flags_ &= ~(kBuilt | kExpanded);
  flags_ &= ~kOpen;
  // An object read here is kept by the entry, whatever the flags say: nobody else has it.
  if (object_) flags_ |= kHoldsObject;
  // Comes after the flags are loaded, since kObserving is now the stored value.
  observe(true);
  rowCount_ = -1;
}

bool GTreeEntry::readFrom(FArchive& archive) {
  const int16 version = archive.getVersion();
  FStream* stream = archive.getStream();
  if (version < kVersionWithList || !stream) return false;
  // Must run while flags_ and object_ still describe the old object; both are replaced below.
  observe(false);
  discardChildren();
  if ((flags_ & kHoldsObject) && object_) object_->dropReference();
  object_ = nullptr;
  flags_ &= ~kHoldsObject;

  CmObject* object = archive.readObject(nullptr);
  // A null object without an archive error is valid: the entry then has only a name.
  if (!object && archive.getStatus() != FArchive::kNoError) return false;
  object_ = object;
  uint16 flags = 0;
  if (!stream->readInt16u(flags)) {
    // The object has already been read, so finishRead must still mark it as held or its reference
    // would be lost.
    finishRead();
    return false;
  }
  // The stored kHoldsObject describes the entry that was written, so it is dropped here and set
  // again by finishRead.
  flags_ = static_cast<uint16>(flags & ~kHoldsObject);
  bool ok = true;
  if (version == kVersionWithList) {
    CmObject* list = archive.readObject("CmIDLinkedList");
    if (list) {
      auto* links = static_cast<CmIDLinkedList*>(list);
      // The old form's list is emptied without releasing: its references pass to this entry.
      const int16 mode = links->getOwnership();
      links->setOwnership(CmContainer::kListOnly);
      int32 n = links->count();
      GTreeEntry** items = n > 0 ? new (std::nothrow) GTreeEntry*[static_cast<size_t>(n)] : nullptr;
      if (n > 0 && !items) {
        // Restores the ownership so that releasing the list below also releases the links that
        // could not be moved.
        links->setOwnership(mode);
        ok = false;
        n = 0;
      }
      int32 k = 0;
      for (CmIDLink* l = links->getHead(); l && k < n; l = l->next)
        items[k++] = l->isTypeOf("GTreeEntry") ? static_cast<GTreeEntry*>(l) : nullptr;
      if (items) links->removeAll();
      for (int32 i = 0; i < k; ++i) {
        if (!items[i]) continue;
        // A list that only listed its links gave no references away: take one.
        if (mode != CmContainer::kOwning && mode != CmContainer::kSharing) items[i]->addReference();
        if (!adoptReadChild(items[i])) ok = false;
      }
      delete[] items;
      list->dropReference();
    } else if (archive.getStatus() != FArchive::kNoError) {
      ok = false;
    }
  } else {
    int32 count = 0;
    if (!stream->readInt32(count) || count < 0) {
      ok = false;
    } else {
      // Each child takes at least its four-byte record marker.
      const int64 room = archive.remainingBytes();
      // Rejects a damaged count before the loop starts: with 40 bytes left, 10 children are
      // possible and 11 are refused. A negative room skips the check.
      if (room >= 0 && count > room / 4) ok = false;
      for (int32 i = 0; ok && i < count; ++i) {
        CmObject* child = archive.readObject("GTreeEntry");
        if (!child) {
          // A null child without an archive error is skipped and the remaining children are still
          // read.
          if (archive.getStatus() != FArchive::kNoError) ok = false;
          continue;
        }
        if (!adoptReadChild(static_cast<GTreeEntry*>(child))) ok = false;
      }
    }
  }
  if (ok) ok = name_.readFrom(*stream);
  // Streams of earlier versions end after the name, and the entry keeps the id it had.
  if (ok && version >= kVersionWithId) {
    int32 id = 0;
    ok = stream->readInt32(id);
    if (ok) id_ = id;
  }
  // Runs after a failure too, so a partly read entry still holds and observes its object.
  finishRead();
  return ok;
}

// The keyed counterpart of writeTo. An absent object and an empty name are left out, as are
// children that the informer will build again.
bool GTreeEntry::storeAttributes(FAttributes& a) const {
  if (object_ && !a.setObject("DataObject", object_, false)) return false;
  if (!a.setInt("Flags", flags_)) return false;
  if (!name_.isEmpty() && !a.setFString("Name", name_)) return false;
  const bool built = (flags_ & kBuilt) && !(flags_ & kArchiveBuilt);
  if (!built)
    for (GTreeEntry* c = firstChild(); c; c = c->nextSibling())
      if (!a.appendToObjectList("SubEntries", c, false)) return false;
  return a.setInt("ID", id_);
}

// Follows the same order as readFrom, but a missing flags, name or id key leaves the current value
// in place instead of failing.
bool GTreeEntry::loadAttributes(FAttributes& a) {
  observe(false);
  discardChildren();
  if ((flags_ & kHoldsObject) && object_) object_->dropReference();
  object_ = a.getObject("DataObject");
  uint16 flags = flags_;
  a.getUInt16("Flags", flags);
  flags_ = static_cast<uint16>(flags & ~kHoldsObject);
  FString name;
  if (a.getString("Name", name)) name_ = name;
  bool ok = true;
  for (int32 i = 0, n = a.getListCount("SubEntries"); i < n; ++i) {
    CmObject* child = a.getObjectFromList("SubEntries");
    if (!child) continue;
    if (!child->isTypeOf("GTreeEntry")) {
      // A list item of another type is released here because nothing else takes over the
      // reference; loading goes on with the next one.
      child->dropReference();
      continue;
    }
    if (!adoptReadChild(static_cast<GTreeEntry*>(child))) ok = false;
  }
  int32 id = id_;
  if (a.getInt("ID", id)) id_ = id;
  finishRead();
  return ok;
}

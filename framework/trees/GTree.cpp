/*
 * Keeps a hierarchy of entries under one referenced root and fills it on demand from an informer,
 * which stands between the entries and the data objects they show. buildChildren is the central
 * step: expanding, opening, path lookup and moves all call it, and the kBuilt flag records that
 * the informer has already answered for an entry. Searching, counting, sorting and bulk changes go
 * through GTreeIterator, a pre-order walk that follows sibling and parent links. Where an informer
 * and data objects are involved, a change is offered to the informer first and the entries follow
 * only when it agrees.
 */
#include "GTree.h"
#include "CmLinkedList.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FFileArchive.h"
#include "GTreeInformer.h"
#include <cstring>
#include <new>

namespace {
CmObject* newTree() { return new (std::nothrow) GTree; }

// An archive's tree view: an unnamed tree of sorted families over its root.
CmObject* makeArchiveTree(CmObject* root) {
  return new (std::nothrow) GTree("", root, GTree::kSortedEntries);
}
// The one static instance registers makeArchiveTree during static initialization, so FFileArchive
// can make trees without depending on this class.
struct ConnectArchiveTrees {
  ConnectArchiveTrees() { FFileArchive::setTreeMaker(&makeArchiveTree); }
} gConnectArchiveTrees;
CmObject* newContainerTree() { return new (std::nothrow) GContainerTree; }

// From this version on the flags follow the root in the archive; for an older one readFrom keeps
// the flags the tree already has.
constexpr int16 kTreeVersionWithFlags = 1;

// Whether the entry's children came from the informer and are not archived.
bool builtByInformer(const GTreeEntry* entry) {
  return entry->hasFlag(GTreeEntry::kBuilt) && !entry->hasFlag(GTreeEntry::kArchiveBuilt);
}
} // namespace

CM_DEFINE_CLASS(GTree, CmObject, newTree, 2)
CM_DEFINE_CLASS(GContainerTree, GTree, newContainerTree, 0)

CmObject* GContainerTree::clone() const { return new (std::nothrow) GContainerTree(*this); }

// ---- The walk

GTreeIterator::GTreeIterator(GTree* tree, uint32 flags)
    : tree_(tree), start_(tree ? tree->getRoot() : nullptr), flags_(flags), childrenOnly_(false) {
  first();
}

// Walks what lies below start, whose children are at depth 0; start itself is not part of the
// walk. A null start stands for the root.
GTreeIterator::GTreeIterator(GTree* tree, GTreeEntry* start, uint32 flags)
    : tree_(tree),
      start_(start ? start : (tree ? tree->getRoot() : nullptr)),
      flags_(flags),
      childrenOnly_(true) {
  first();
}

// Decides only which entries are returned, not where the walk goes: with kObjectsOnly an entry
// without an object is passed over, yet its children are still visited.
bool GTreeIterator::accepts(GTreeEntry* entry) const {
  if (!entry) return false;
  if ((flags_ & kFoldersOnly) && !entry->hasFlag(GTreeEntry::kMayHaveChildren)) return false;
  if ((flags_ & kObjectsOnly) && !entry->getDataObject()) return false;
  if (flags_ & kInformerFilter) {
    GTreeInformer* informer = tree_ ? tree_->getInformer() : nullptr;
    if (informer && !informer->acceptEntry(entry)) return false;
  }
  return true;
}

bool GTreeIterator::mayDescend(GTreeEntry* entry) const {
  if (!(flags_ & kDescend) || !entry->hasSubEntries()) return false;
  if ((flags_ & kExpandedOnly) && !entry->isExpanded()) return false;
  // An entry the informer refuses hides its whole subtree, not just itself.
  if (flags_ & kInformerFilter) {
    GTreeInformer* informer = tree_ ? tree_->getInformer() : nullptr;
    if (informer && !informer->acceptEntry(entry)) return false;
  }
  return true;
}

GTreeEntry* GTreeIterator::topLevel() const {
  if (!start_) return nullptr;
  return childrenOnly_ ? start_->firstChild() : start_;
}

// Pre-order step: first child, else next sibling, else the next sibling of the nearest ancestor
// that has one. For a root with children A and B, where A holds A1, the order is root, A, A1, B at
// depths 0, 1, 2, 1.
bool GTreeIterator::stepForward() {
  GTreeEntry* e = current_;
  if (!e) return false;
  if (mayDescend(e)) {
    current_ = e->firstChild();
    ++depth_;
    return true;
  }
  while (!e->nextSibling()) {
    // Depth 0 is the top of the walk; climbing any further would leave the subtree of start.
    if (depth_ == 0 || !e->getParentEntry()) {
      current_ = nullptr;
      return false;
    }
    e = e->getParentEntry();
    --depth_;
  }
  // The root has no siblings; a top-level walk ends with it.
  if (depth_ == 0 && !childrenOnly_) {
    current_ = nullptr;
    return false;
  }
  current_ = e->nextSibling();
  return true;
}

// Mirrors stepForward: the deepest last descendant of the previous sibling, else the parent. In
// the same example B steps back to A1, and A1 to A.
bool GTreeIterator::stepBack() {
  GTreeEntry* e = current_;
  if (!e) return false;
  // At depth 0 siblings belong to the walk only when it covers the children of start; otherwise
  // start is the only entry there.
  if (GTreeEntry* p = e->previousSibling(); p && (depth_ > 0 || childrenOnly_)) {
    while (mayDescend(p)) {
      p = p->lastChild();
      ++depth_;
    }
    current_ = p;
    return true;
  }
  if (depth_ == 0 || !e->getParentEntry()) {
    current_ = nullptr;
    return false;
  }
  current_ = e->getParentEntry();
  --depth_;
  return true;
}

void GTreeIterator::first() {
  depth_ = 0;
  current_ = topLevel();
  while (current_ && !accepts(current_))
    if (!stepForward()) break;
}

// The last entry in pre-order is found by following last children down as far as the flags allow,
// then stepping back over entries that are not accepted.
void GTreeIterator::last() {
  depth_ = 0;
  current_ = start_ ? (childrenOnly_ ? start_->lastChild() : start_) : nullptr;
  while (current_ && mayDescend(current_)) {
    current_ = current_->lastChild();
    ++depth_;
  }
  while (current_ && !accepts(current_))
    if (!stepBack()) break;
}

// Returns the current entry and has already moved on to the following accepted one. Children added
// to the returned entry afterwards are therefore missed; loops that build while walking use
// current() first and call next() after.
GTreeEntry* GTreeIterator::next() {
  GTreeEntry* e = current_;
  if (!e) return nullptr;
  while (stepForward() && !accepts(current_)) {}
  return e;
}

GTreeEntry* GTreeIterator::previous() {
  GTreeEntry* e = current_;
  if (!e) return nullptr;
  while (stepBack() && !accepts(current_)) {}
  return e;
}

// Finds the depth by climbing from the entry to the top of the walk. An entry outside it leaves
// the iterator without a current entry. The flags are not checked, so the walk can be placed on an
// entry it would otherwise skip.
bool GTreeIterator::moveTo(GTreeEntry* entry) {
  current_ = nullptr;
  depth_ = 0;
  if (!entry || !start_) return false;
  int32 depth = 0;
  const GTreeEntry* e = entry;
  if (childrenOnly_) {
    while (e && e->getParentEntry() != start_) {
      e = e->getParentEntry();
      ++depth;
    }
  } else {
    while (e && e != start_) {
      e = e->getParentEntry();
      ++depth;
    }
  }
  if (!e) return false;
  current_ = entry;
  depth_ = depth;
  return true;
}

// ---- The tree

GTree::GTree() { makeRoot(nullptr, nullptr); }

GTree::GTree(const char* name, CmObject* rootObject, uint32 flags) : flags_(flags) {
  makeRoot(name, rootObject);
}

GTree::GTree(const GTree& other)
    : CmObject(other),
      flags_(other.flags_),
      nextId_(other.nextId_),
      root_(other.root_),
      informer_(other.informer_) {
  // The copy shares the root entry and so the whole subtree: a change to the entries through one
  // tree shows in the other.
  if (root_) root_->addReference();
}

GTree::~GTree() { releaseRoot(); }

CmObject* GTree::clone() const { return new (std::nothrow) GTree(*this); }

void GTree::makeRoot(const char* name, CmObject* object) {
  // The root stays null when allocation fails, which is why the other methods test root_ before
  // using it.
  root_ = new (std::nothrow) GTreeEntry(this, name, nullptr, object);
  if (root_) root_->setId(0);
  noteStructureChange();
}

void GTree::releaseRoot() {
  if (!root_) return;
  GTreeEntry* root = root_;
  // Cleared before the reference is dropped, so anything reached while the entries go away finds a
  // tree without a root.
  root_ = nullptr;
  // A root can be shared with a copied tree; only the tree that is its parent unlinks it.
  if (root->getParent() == this) root->setParent(nullptr, false);
  root->dropReference();
  noteStructureChange();
}

bool GTree::setRoot(CmObject* object) {
  releaseRoot();
  // Ids start again from zero because all the old entries are let go with their root.
  nextId_ = 0;
  makeRoot(nullptr, object);
  setModified();
  return root_ != nullptr;
}

// Moves the root with its reference instead of copying it, and leaves the other tree without one.
// Taking over itself is refused, since releasing the root first would lose it. The informer is not
// taken along, so missing children are built by this tree's own.
bool GTree::takeOver(GTree& other) {
  if (&other == this) return false;
  releaseRoot();
  root_ = other.root_;
  nextId_ = other.nextId_;
  flags_ = other.flags_;
  other.root_ = nullptr;
  other.noteStructureChange();
  noteStructureChange();
  if (root_) {
    root_->setParent(this, true);
    if (root_->hasSubEntries() || buildChildren(root_)) {
      root_->setFlag(GTreeEntry::kExpanded, true);
      root_->invalidate();
    }
  }
  deferChanged(1);
  return true;
}

void GTree::clearRootChildren() {
  if (!root_) return;
  // With kBuilt cleared the next buildChildren asks the informer again instead of taking the
  // family as known.
  root_->setFlag(GTreeEntry::kBuilt, false);
  root_->invalidate();
  root_->discardChildren();
  setModified();
}

// An entry with a data object is named by the informer, so without an informer it has no name and
// the result is null; the entry's own name counts only when it has no object.
const char* GTree::getEntryName(GTreeEntry* entry) const {
  if (!entry) return nullptr;
  if (CmObject* object = entry->getDataObject())
    return informer_ ? informer_->getName(object) : nullptr;
  return entry->getName().text();
}

bool GTree::getEntryPath(GTreeEntry* entry, FString& out, char separator,
                         GTreeEntry* stopEntry) const {
  out = "";
  if (!entry) return false;
  // Without a stop entry the path starts with the root's own name, the form findEntryByPath
  // reads without a start; with one it starts below the stop entry.
  GTreeEntry* stop = stopEntry;
  // The path from an entry to itself has no parts, which counts as success.
  if (entry == stop) return true;
  // The chain from the entry up to (without) the stop entry, joined from the top.
  int32 n = 0;
  // Counted first and then filled from the back, as the links only lead upwards. For B in A in
  // root R the chain becomes R, A, B and the path "R/A/B" with '/' as separator; with R as the
  // stop entry it is "A/B". A stop entry that is no ancestor has no effect.
  for (GTreeEntry* e = entry; e && e != stop; e = e->getParentEntry()) ++n;
  GTreeEntry** chain = new (std::nothrow) GTreeEntry*[static_cast<size_t>(n)];
  if (!chain) return false;
  int32 k = n;
  for (GTreeEntry* e = entry; e && e != stop; e = e->getParentEntry()) chain[--k] = e;
  bool ok = true;
  const char sep[2] = {separator, 0};
  for (int32 i = 0; i < n && ok; ++i) {
    const char* name = getEntryName(chain[i]);
    // One entry without a name fails the whole path, so callers never get a partial one.
    if (!name) {
      ok = false;
      break;
    }
    if (i > 0) out += sep;
    out += name;
  }
  delete[] chain;
  if (!ok) out = "";
  return ok;
}

// ---- Building

bool GTree::buildChildren(GTreeEntry* entry) {
  // An entry that already has children is left alone and gives false, so the result does not tell
  // whether there are children; callers that need to know ask the entry's hasSubEntries
  // afterwards.
  if (!informer_ || !entry || !entry->hasFlag(GTreeEntry::kMayHaveChildren) ||
      !entry->getDataObject() || entry->hasSubEntries())
    return false;
  // Built before and still without children: the informer is not asked again, and true is returned
  // although the family is empty.
  if (entry->hasFlag(GTreeEntry::kBuilt)) return true;
  CmLinkedList list;
  int32 outFlags = 0;
  if (!informer_->getChildEntries(entry, list, outFlags)) {
    // Whatever the declined call left in the flags must not affect the second question.
    outFlags = 0;
    if (!informer_->getChildObjects(entry->getDataObject(), list, outFlags)) return false;
  }
  // Set before the list is looked at, so an empty answer is remembered too. When the informer
  // declines both questions the flag stays clear and the next call asks again.
  entry->setFlag(GTreeEntry::kBuilt, true);
  bool sorted = hasFlag(kSortedEntries);
  // Bit 0x1 inverts the tree's own setting: in a tree with kSortedEntries this family becomes
  // unsorted, in any other tree sorted.
  if (outFlags & 0x1) sorted = !sorted;
  if (list.count() == 0) {
    entry->setSortedChildren(sorted);
    return false;
  }
  // With bit 0x2 the sorted flag is off while the children are added, so they go in by the order
  // of the list; the flag gets its final value after the loop.
  entry->setSortedChildren((outFlags & 0x2) ? false : sorted);
  CmIterator* it = list.newIterator();
  if (it) {
    while (!it->done()) entry->addChild(this, nullptr, it->next(), -1);
    delete it;
  }
  entry->setSortedChildren(sorted);
  return true;
}

bool GTree::rebuildChildren(GTreeEntry* entry) {
  if (!entry || !entry->hasFlag(GTreeEntry::kMayHaveChildren)) return false;
  // The flag must be cleared and the children discarded before building, because buildChildren
  // does nothing for an entry that is built or still has children.
  entry->setFlag(GTreeEntry::kBuilt, false);
  entry->invalidate();
  entry->discardChildren();
  if (!entry->isExpanded()) {
    buildChildren(entry);
    return true;
  }
  // Expansion is taken back first and restored only if the new family has children, so an entry
  // that lost them all ends up collapsed.
  entry->setFlag(GTreeEntry::kExpanded, false);
  buildChildren(entry);
  if (entry->hasSubEntries()) {
    setExpanded(entry, true);
    if (entry->hasFlag(GTreeEntry::kSortedChildren)) entry->sortChildren(this);
  }
  return true;
}

bool GTree::hasSubEntries(GTreeEntry* entry, bool foldersOnly) {
  if (!entry) return false;
  if (!entry->hasSubEntries()) {
    if (informer_ && entry->getDataObject()) {
      // The informer may answer without any entries being made; a negative answer means it cannot
      // tell, and only then is the family built to find out.
      const int32 answer = informer_->hasChildObjects(entry->getDataObject(), foldersOnly);
      if (answer >= 0) return answer > 0;
    }
    if (!buildChildren(entry)) return false;
  }
  if (!foldersOnly) return entry->hasSubEntries();
  for (GTreeEntry* c = entry->firstChild(); c; c = c->nextSibling())
    if (c->hasFlag(GTreeEntry::kMayHaveChildren)) return true;
  return false;
}

bool GTree::setExpanded(GTreeEntry* entry, bool expand) {
  if (!entry) return false;
  // Expanding builds the family if needed and fails for an entry that turns out to have no
  // children. Collapsing keeps the children, so expanding again does not ask the informer.
  if (expand && !entry->hasSubEntries()) {
    buildChildren(entry);
    if (!entry->hasSubEntries()) return false;
  }
  if (entry->isExpanded() != expand) {
    entry->setFlag(GTreeEntry::kExpanded, expand);
    entry->invalidate();
  }
  return true;
}

bool GTree::setOpen(GTreeEntry* entry, bool open) {
  if (!entry) return false;
  // The result is ignored on purpose: an entry without children can still be open.
  if (open) buildChildren(entry);
  entry->setFlag(GTreeEntry::kOpen, open);
  return true;
}

void GTree::expandAll(bool expand) {
  // The current entry is set before the walk moves on, so children built for it are
  // walked too.
  GTreeIterator it(this, GTreeIterator::kAll);
  while (!it.isDone()) {
    GTreeEntry* e = it.current();
    // Collapsing leaves the root as it is, so the top-level entries do not disappear with the
    // rest.
    if (expand || e != root_) setExpanded(e, expand);
    it.next();
  }
}

void GTree::buildAll() {
  GTreeIterator it(this, GTreeIterator::kAll);
  while (!it.isDone()) {
    // Built before the walk moves on, so that next() descends into the new children and reaches
    // their families as well.
    buildChildren(it.current());
    it.next();
  }
}

void GTree::discardBuiltChildren() {
  GTreeIterator it(this, GTreeIterator::kAll);
  while (!it.isDone()) {
    GTreeEntry* e = it.current();
    // Families added by hand are not marked kBuilt and stay. Discarding happens before next(), so
    // the walk goes on with the next sibling and never enters entries that are gone.
    if (e->hasFlag(GTreeEntry::kBuilt)) {
      e->setFlag(GTreeEntry::kBuilt, false);
      e->setFlag(GTreeEntry::kExpanded, false);
      e->discardChildren();
    }
    it.next();
  }
  invalidateRows();
}

// ---- Changing

GTreeEntry* GTree::addEntry(GTreeEntry* parent, CmObject* object, const char* name, int32 index) {
  if (!parent) parent = root_;
  return parent ? parent->addChild(this, name, object, index) : nullptr;
}

GTreeEntry* GTree::addNamedEntry(GTreeEntry* parent, const char* name, int32 index) {
  return addEntry(parent, nullptr, name, index);
}

bool GTree::insertEntry(GTreeEntry* parent, GTreeEntry* entry, int32 index) {
  if (!parent) parent = root_;
  if (!parent || !entry) return false;
  // The informer can take away the entry's ability to have children here, but does not grant it to
  // an entry that lacks it.
  if (informer_ && entry->getDataObject() &&
      !informer_->mayHaveChildren(entry->getDataObject(), parent))
    entry->setFlag(GTreeEntry::kMayHaveChildren, false);
  if (!parent->insertChild(this, entry, index)) return false;
  setModified();
  return true;
}

bool GTree::insertObjects(GTreeEntry* parent, CmContainer& objects) {
  if (!informer_ || !parent || !parent->getDataObject() || objects.count() == 0) return false;
  // The informer's model takes the objects first; if it refuses, no entries are added.
  if (!informer_->insertObjects(objects, parent)) return false;
  CmIterator* it = objects.newIterator();
  if (!it) return false;
  while (!it->done()) parent->addChild(this, nullptr, it->next(), -1);
  delete it;
  return true;
}

bool GTree::removeEntry(GTreeEntry* entry) {
  if (!entry || entry == root_) return false;
  GTreeEntry* parent = entry->getParentEntry();
  if (!parent) return false;
  // When both entries have data objects the model removes the object first and may veto the
  // change. Otherwise the tree itself holds the data and is marked modified.
  if (informer_ && parent->getDataObject() && entry->getDataObject()) {
    CmLinkedList objects;
    objects.add(entry->getDataObject());
    if (!informer_->removeObjects(objects, parent->getDataObject())) return false;
  } else {
    setModified();
  }
  return parent->removeChild(entry);
}

bool GTree::removeEntries(CmContainer& entries) {
  GTreeEntry* parent = nullptr;
  CmLinkedList objects;
  CmIterator* it = entries.newIterator();
  if (!it) return false;
  // The first pass only checks and collects: every item must be a tree entry other than the root,
  // and all must share one parent. A single misfit rejects the list before anything is removed.
  bool ok = entries.count() > 0;
  while (ok && !it->done()) {
    CmObject* o = it->next();
    if (!o || !o->isTypeOf("GTreeEntry") || o == root_) {
      ok = false;
      break;
    }
    auto* e = static_cast<GTreeEntry*>(o);
    GTreeEntry* p = e->getParentEntry();
    if (!p || (parent && p != parent)) {
      ok = false;
      break;
    }
    parent = p;
    if (e->getDataObject()) objects.add(e->getDataObject());
  }
  delete it;
  if (!ok) return false;
  if (informer_ && parent->getDataObject()) {
    if (!informer_->removeObjects(objects, parent->getDataObject())) return false;
  } else {
    setModified();
  }
  // The list may hold the only other references; each entry lives until it is unlinked.
  it = entries.newIterator();
  if (!it) return false;
  while (!it->done()) parent->removeChild(static_cast<GTreeEntry*>(it->next()));
  delete it;
  return true;
}

// Finds the entry by identity, while removeObjectEqual uses isEqual. An object that is not in the
// tree gives a null entry, which removeEntry answers with false.
bool GTree::removeObject(CmObject* object) { return removeEntry(findEntry(object)); }

bool GTree::removeObjectEqual(CmObject* object) { return removeEntry(findEntryEqual(object)); }

void GTree::prepareTarget(GTreeEntry* target) {
  // Has to run before the model moves anything: a family built afterwards would already contain
  // the moved objects, and inserting the entries would show them twice.
  if (target->hasFlag(GTreeEntry::kMayHaveChildren) && !target->hasFlag(GTreeEntry::kBuilt))
    buildChildren(target);
}

namespace {
// The entry's place among its parent's children (-1 when it is not one of them).
int32 placeAmongSiblings(const GTreeEntry* parent, const GTreeEntry* entry) {
  int32 at = 0;
  for (GTreeEntry* c = parent->firstChild(); c; c = c->nextSibling(), ++at)
    if (c == entry) return at;
  return -1;
}
} // namespace

bool GTree::moveEntry(GTreeEntry* entry, GTreeEntry* newParent, int32 index) {
  if (!entry || !newParent) return false;
  GTreeEntry* parent = entry->getParentEntry();
  if (!parent) return false;
  // Into itself or its own subtree the entry would leave the tree for good.
  if (newParent == entry || entry->isAncestorOf(newParent, true)) return false;
  if (informer_ && entry->getDataObject() && parent->getDataObject() &&
      newParent->getDataObject()) {
    prepareTarget(newParent);
    CmLinkedList objects;
    objects.add(entry->getDataObject());
    if (!informer_->moveObjects(objects, parent->getDataObject(), newParent->getDataObject()))
      return false;
  }
  // Remembered so that a failed insertion can put the entry back in its old place.
  const int32 was = placeAmongSiblings(parent, entry);
  // Keeps the entry alive between the two families, since removeChild may give up the last
  // reference.
  entry->addReference();
  if (!parent->removeChild(entry)) {
    entry->dropReference();
    return false;
  }
  // The extra reference passes to the list that takes the entry.
  if (newParent->insertChild(this, entry, index)) {
    setModified();
    return true;
  }
  // Put back where it was.
  if (!parent->insertChild(this, entry, was)) entry->dropReference();
  return false;
}

bool GTree::moveEntries(CmContainer& entries, GTreeEntry* newParent) {
  if (!newParent || entries.count() == 0) return false;
  GTreeEntry* parent = nullptr;
  CmLinkedList objects;
  bool ok = true;
  CmIterator* it = entries.newIterator();
  if (!it) return false;
  while (ok && !it->done()) {
    CmObject* o = it->next();
    if (!o || !o->isTypeOf("GTreeEntry")) {
      ok = false;
      break;
    }
    auto* e = static_cast<GTreeEntry*>(o);
    GTreeEntry* p = e->getParentEntry();
    // All entries must share one parent, and none may be the target or contain it; otherwise
    // nothing is moved at all.
    if (!p || (parent && p != parent) || e == newParent || e->isAncestorOf(newParent, true))
      ok = false;
    parent = p;
    if (e->getDataObject()) objects.add(e->getDataObject());
  }
  delete it;
  if (!ok) return false;
  if (informer_ && parent->getDataObject() && newParent->getDataObject()) {
    prepareTarget(newParent);
    if (!informer_->moveObjects(objects, parent->getDataObject(), newParent->getDataObject()))
      return false;
    // In a tree with kObservesObjects the entries are not touched here; only the model has moved
    // its objects.
    if (hasFlag(kObservesObjects)) {
      setModified();
      return true;
    }
    if (parent->hasFlag(GTreeEntry::kBuilt) && newParent->hasFlag(GTreeEntry::kBuilt)) {
      // The model moved the objects; both families are made again from it.
      parent->addReference();
      newParent->addReference();
      // If one family lies inside the other, only the outer one is refreshed, as that remakes the
      // inner one too. The references taken above keep both entries valid when a refresh discards
      // one of them.
      if (!parent->isAncestorOf(newParent, true)) informer_->refreshEntry(newParent, false, true);
      if (!newParent->isAncestorOf(parent, true)) informer_->refreshEntry(parent, false, true);
      newParent->dropReference();
      parent->dropReference();
      return true;
    }
  }
  it = entries.newIterator();
  if (!it) return false;
  while (!it->done()) {
    auto* e = static_cast<GTreeEntry*>(it->next());
    const int32 was = placeAmongSiblings(parent, e);
    e->addReference();
    if (!parent->removeChild(e)) {
      e->dropReference();
      continue;
    }
    // The added reference passes to whichever family takes the entry, the new one or the old one;
    // if neither does, it is dropped.
    if (!newParent->insertChild(this, e, -1) && !parent->insertChild(this, e, was))
      e->dropReference();
  }
  delete it;
  setModified();
  return true;
}

// ---- Questions

bool GTree::canMove(GTreeEntry* entry, GTreeEntry* target) const {
  if (!entry || !target) return false;
  GTreeEntry* parent = entry->getParentEntry();
  if (!parent || target == parent || target == entry) return false;
  if (!entry->hasFlag(GTreeEntry::kEditable) || !target->hasFlag(GTreeEntry::kDropTarget))
    return false;
  if (informer_) {
    if (informer_->hasFlag(GTreeInformer::kNoDragging)) return false;
    // An entry without a data object stands in for it, so the informer is also asked about purely
    // named entries.
    CmObject* what = entry->getDataObject() ? entry->getDataObject() : entry;
    CmObject* where = target->getDataObject() ? target->getDataObject() : target;
    if (!informer_->acceptsDrop(what, where)) return false;
  }
  // Dropping an entry into its own subtree would cut that branch off from the root.
  return !entry->isAncestorOf(target, true);
}

bool GTree::canDrop(GTreeEntry* target, CmObject* object) const {
  if (!target || !target->hasFlag(GTreeEntry::kDropTarget)) return false;
  // Without an informer the target's flag alone decides.
  if (!informer_) return true;
  CmObject* where = target->getDataObject() ? target->getDataObject() : target;
  return informer_->acceptsDrop(object, where);
}

bool GTree::canRemove(GTreeEntry* entry, bool asChild) const {
  if (!entry || entry == root_ || !entry->hasFlag(GTreeEntry::kEditable)) return false;
  if (!informer_) return true;
  if (entry->getDataObject() && !informer_->canRemove(entry->getDataObject(), asChild))
    return false;
  // One child that may not go blocks the whole branch. Only children that already exist are asked;
  // none are built for the question.
  for (GTreeEntry* c = entry->firstChild(); c; c = c->nextSibling())
    if (!canRemove(c, true)) return false;
  return true;
}

bool GTree::collectSelection(CmContainer& list) const {
  return informer_ ? informer_->collectSelection(list, false, nullptr) : false;
}

// ---- Search

GTreeEntry* GTree::findEntry(const CmObject* object) const {
  if (!object) return nullptr;
  // The iterator takes a non-const tree, hence the cast; the walk itself changes nothing. Only
  // existing entries are searched, so an object in a family not yet built is not found.
  for (GTreeIterator it(const_cast<GTree*>(this), GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e->getDataObject() == object) return e;
  }
  return nullptr;
}

GTreeEntry* GTree::findEntryEqual(const CmObject* object) const {
  if (!object) return nullptr;
  for (GTreeIterator it(const_cast<GTree*>(this), GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e->getDataObject() && e->getDataObject()->isEqual(object)) return e;
  }
  return nullptr;
}

GTreeEntry* GTree::findEntryById(int32 id) const {
  for (GTreeIterator it(const_cast<GTree*>(this), GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (e->getId() == id) return e;
  }
  return nullptr;
}

GTreeEntry* GTree::findParentEntry(const CmObject* object) const {
  // Looks the object up with isEqual rather than identity; the root's object has no parent entry
  // and gives null.
  GTreeEntry* e = findEntryEqual(object);
  return e ? e->getParentEntry() : nullptr;
}

bool GTree::containsObject(const CmObject* object) const {
  if (!object) return false;
  for (GTreeIterator it(const_cast<GTree*>(this), GTreeIterator::kAllObjects); !it.isDone();) {
    GTreeEntry* e = it.next();
    // Relies on kAllObjects returning only entries with a data object, so there is no null test.
    if (e->getDataObject()->isEqual(object)) return true;
  }
  return false;
}

bool GTree::collectEntries(EntryPredicate predicate, void* data, CmContainer& list) const {
  if (!predicate) return false;
  bool any = false;
  for (GTreeIterator it(const_cast<GTree*>(this), GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (predicate(e, data) && list.add(e)) any = true;
  }
  return any;
}

GTreeEntry* GTree::findEntryByPath(const char* path, char separator, GTreeEntry* start,
                                   bool noBuild) {
  if (!path || !*path) return nullptr;
  // Consumes one name per call: "R/A/B" matches R against the root, then looks for A among its
  // children and for B among those of A. A trailing separator leaves an empty rest, which finds
  // nothing.
  const char* sep = std::strchr(path, separator);
  const FString head(path, sep ? static_cast<int32>(sep - path) : -1);
  const char* rest = sep ? sep + 1 : nullptr;
  if (!start) {
    if (!root_) return nullptr;
    const char* rootName = getEntryName(root_);
    if (head.compare(rootName ? rootName : "") != 0) return nullptr;
    if (!rest) return root_;
    return findEntryByPath(rest, separator, root_, noBuild);
  }
  // A lookup can therefore add entries to the tree; noBuild limits it to the families already
  // there.
  if (!noBuild) buildChildren(start);
  for (GTreeEntry* c = start->firstChild(); c; c = c->nextSibling()) {
    const char* name = getEntryName(c);
    if (head.compare(name ? name : "") != 0) continue;
    if (!rest) return c;
    // The first child with a matching name decides: if the rest is not found below it, a later
    // sibling of the same name is not tried.
    return findEntryByPath(rest, separator, c, noBuild);
  }
  return nullptr;
}

// ---- Counting

int32 GTree::countEntries(uint32 flags) const {
  int32 n = 0;
  for (GTreeIterator it(const_cast<GTree*>(this), flags); !it.isDone(); it.next()) ++n;
  return n;
}

// Counts from the start on each call, so a loop over all the indexes costs quadratic time; an
// iterator does the same in one pass. An index holds only for the flags it was made with.
GTreeEntry* GTree::entryAt(int32 index, uint32 flags) const {
  if (index < 0) return nullptr;
  int32 i = 0;
  for (GTreeIterator it(const_cast<GTree*>(this), flags); !it.isDone(); ++i) {
    GTreeEntry* e = it.next();
    if (i == index) return e;
  }
  return nullptr;
}

CmObject* GTree::objectAt(int32 index, uint32 flags) const {
  GTreeEntry* e = entryAt(index, flags);
  return e ? e->getDataObject() : nullptr;
}

int32 GTree::indexOfEntry(const GTreeEntry* entry, uint32 flags) const {
  if (!entry) return -1;
  int32 i = 0;
  for (GTreeIterator it(const_cast<GTree*>(this), flags); !it.isDone(); ++i)
    if (it.next() == entry) return i;
  return -1;
}

int32 GTree::indexOfObject(const CmObject* object, uint32 flags) const {
  if (!object) return -1;
  int32 i = 0;
  for (GTreeIterator it(const_cast<GTree*>(this), flags); !it.isDone(); ++i)
    if (it.next()->getDataObject() == object) return i;
  return -1;
}

// ---- Sorting

void GTree::sortAll() {
  if (!root_) return;
  // The raw value carries the direction in its sign, so all families take over both the column and
  // the direction of the root.
  const int32 column = root_->getRawSortColumn();
  for (GTreeIterator it(this, GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.current();
    if (e != root_) e->setSortColumn(column);
    // Sorting changes the order of the children, not which entry comes next here.
    e->sortChildren(this);
    it.next();
  }
}

void GTree::invalidateRows() {
  for (GTreeIterator it(this, GTreeIterator::kAllObjects); !it.isDone();) it.next()->invalidate();
  noteStructureChange();
}

int32 GTree::compareTreeEntries(const GTree* tree, GTreeEntry* a, GTreeEntry* b) {
  GTreeEntry* parent = a->getParentEntry();
  // A negative raw sort column means descending. The parent of the first entry speaks for both, so
  // the two are expected to be siblings.
  const bool descending = parent && parent->getRawSortColumn() < 0;
  GTreeInformer* informer = tree ? tree->informer_ : nullptr;
  if (a->getDataObject() && b->getDataObject() && informer) {
    const int32 r = informer->compareEntries(a, b);
    return descending ? -r : r;
  }
  // Entries without children come before those with children, and entries that are not editable
  // before editable ones. Neither rule is reversed for a descending column; only the comparison by
  // informer or by name is.
  const bool ac = a->hasChildren(), bc = b->hasChildren();
  if (ac != bc) return ac ? 1 : -1;
  const bool ae = a->hasFlag(GTreeEntry::kEditable), be = b->hasFlag(GTreeEntry::kEditable);
  if (ae != be) return ae ? 1 : -1;
  const char* an = tree ? tree->getEntryName(a) : a->getName().text();
  const char* bn = tree ? tree->getEntryName(b) : b->getName().text();
  const int32 r = FString(an ? an : "").compare(bn ? bn : "");
  return descending ? -r : r;
}

// ---- Persistence

void GTree::recomputeNextId() {
  // nextId_ is the highest id in use, so after loading it is found again from the entries: ids 0,
  // 4 and 7 give 7.
  int32 top = 0;
  for (GTreeIterator it(this, GTreeIterator::kAll); !it.isDone();) {
    const int32 id = it.next()->getId();
    if (id > top) top = id;
  }
  nextId_ = top;
}

bool GTree::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  // A root whose children were built is written as null, since the informer can supply them again;
  // readFrom answers that with a fresh root.
  const GTreeEntry* root = root_ && !root_->hasFlag(GTreeEntry::kBuilt) ? root_ : nullptr;
  if (!archive.writeObject(root)) return false;
  // Cleared before the flags are written, so the stored ones never carry kModified.
  flags_ &= ~kModified;
  return stream->writeInt32u(flags_);
}

bool GTree::readFrom(FArchive& archive) {
  const int16 version = archive.getVersion();
  FStream* stream = archive.getStream();
  if (!stream) return false;
  CmObject* root = archive.readObject("GTreeEntry");
  // A null root is valid in an archive, so only the status tells it from a failed read. The
  // current root is released after this test and survives such a failure.
  if (!root && archive.getStatus() != FArchive::kNoError) return false;
  releaseRoot();
  if (root) {
    root_ = static_cast<GTreeEntry*>(root);
    root_->setParent(this, true);
  } else {
    // A tree always has a root: one whose children the informer builds was not stored.
    makeRoot(nullptr, nullptr);
  }
  bool ok = true;
  if (version >= kTreeVersionWithFlags) {
    uint32 flags = 0;
    ok = stream->readInt32u(flags);
    if (ok) flags_ = flags;
  }
  flags_ &= ~kModified;
  recomputeNextId();
  if (root_) root_->invalidate();
  return ok;
}

bool GTree::storeAttributes(FAttributes& a) const {
  // A root built by the informer is left out unless its children are marked as archived or the
  // tree has kArchivesBuilt.
  if (root_ && (!builtByInformer(root_) || hasFlag(kArchivesBuilt)) &&
      !a.setObject("Root", root_, false))
    return false;
  if (!a.setInt("Flags", flags_)) return false;
  flags_ &= ~kModified;
  return true;
}

bool GTree::loadAttributes(FAttributes& a) {
  CmObject* root = a.getObject("Root", "GTreeEntry");
  // Without a stored root the load fails and the tree keeps what it has.
  if (!root) return false;
  if (root->isTypeOf("GTreeEntry") && static_cast<GTreeEntry*>(root)->getParentEntry()) {
    // An entry that already is another's child cannot be the root as well.
    root->dropReference();
    return false;
  }
  releaseRoot();
  // The tree keeps the reference it got from getObject, the one that is dropped when the entry is
  // refused.
  root_ = static_cast<GTreeEntry*>(root);
  root_->setParent(this, true);
  uint32 flags = flags_;
  a.getUInt32("Flags", flags);
  flags_ = flags;
  recomputeNextId();
  root_->invalidate();
  return true;
}

/*
 * Supplies the neutral answers of the base informer, the broadcast of entry changes to the
 * registered viewers, the owned parts of the style, and the composite that puts each question to
 * its infos. A change enters through refreshEntry, which finds the entry, rebuilds or resorts it
 * through the tree and then passes a message to the viewers. Brush and font lookups prefer the
 * informer's own copies and fall back to the scheme. A single font object and a single highlight
 * flag are shared by all informers in the process, so a font reference is good just until the next
 * request.
 */
#include "GTreeInformer.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FTerminator.h"
#include "GModel.h"
#include "GSelection.h"
#include "GTree.h"
#include "GTreeViewer.h"
#include "UScheme.h"
#include "UWindow.h"
#include <cstring>
#include <new>

namespace {
CmObject* newInformer() { return new (std::nothrow) GTreeInformer; }
CmObject* newObjectsInformer() { return new (std::nothrow) GTreeObjectsInformer; }
CmObject* newObjectInfo() { return new (std::nothrow) GTreeObjectInfo; }

// The font every informer hands out, and the flag of a highlighted label being drawn.
UFont* gDefaultFont = nullptr;
bool gDrawingHighlighted = false;

// Callback for the terminator below; it frees the shared font through the class's static method,
// so no informer needs to exist at that time.
bool releaseSharedFont() {
  GTreeInformer::releaseDefaultFont();
  return true;
}
FTerminator gTreeFontTerminator(releaseSharedFont, "GTreeInformer");

// Byte-wise comparison ignoring ASCII case; null stands for "".
int32 compareIgnoringCase(const char* a, const char* b) {
  // Unsigned bytes make values above 127 sort after ASCII; with a signed char they would be
  // negative and come first.
  const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    // Letters are folded to lower case, so '_' (95) sorts before 'z' and 'Z' alike (both 122).
    int cx = *x, cy = *y;
    if (cx >= 'A' && cx <= 'Z') cx += 'a' - 'A';
    if (cy >= 'A' && cy <= 'Z') cy += 'a' - 'A';
    // The terminator takes part in the comparison, so a prefix sorts first: for "Ab" and "abc" the
    // third step compares 0 with 'c' and gives -1.
    if (cx != cy) return cx < cy ? -1 : 1;
    // The bytes are equal here, so a zero means both strings ended together; leaving now keeps the
    // pointers from running past the end.
    if (cx == 0) return 0;
  }
}

// An entry counts as a parent even before it has sub-entries, as long as it is flagged as possibly
// having some.
bool hasAnyChildren(const GTreeEntry* e) {
  return e->hasSubEntries() || e->hasFlag(GTreeEntry::kMayHaveChildren);
}
} // namespace

CM_DEFINE_CLASS(GTreeInformer, CmObject, newInformer, 0)
CM_DEFINE_CLASS(GTreeObjectsInformer, GTreeInformer, newObjectsInformer, 0)
CM_DEFINE_CLASS(GTreeObjectInfo, GTreeInformer, newObjectInfo, 0)

GTreeInformer::GTreeInformer() {
  // The scheme has to be set before resetStyle, which takes its colours from it.
  style_.scheme = UScheme::getCurrent();
  resetStyle();
}

// A null tree is allowed and leaves the informer unattached. A tree that already has an informer
// keeps it, though this object still holds its reference.
GTreeInformer::GTreeInformer(GTree* tree, uint32 flags) : tree_(tree), flags_(flags) {
  if (tree_) {
    tree_->addReference();
    if (!tree_->getInformer()) tree_->setInformer(this);
  }
  style_.scheme = UScheme::getCurrent();
  resetStyle();
}

GTreeInformer::GTreeInformer(const GTreeInformer& other)
    : CmObject(other), tree_(other.tree_), dropTarget_(other.dropTarget_), flags_(other.flags_) {
  // The copy keeps a reference of its own on the tree. Viewers register with the informer
  // they hold, so the copy starts without any.
  if (tree_) tree_->addReference();
  style_ = other.style_;
  // The assignment above copied the other informer's owned pointers. Both are replaced by separate
  // copies, since otherwise two destructors would delete the same brush and font. A failed
  // allocation leaves null, which means the scheme's default.
  style_.background =
      other.style_.background ? new (std::nothrow) UBrush(*other.style_.background) : nullptr;
  style_.font = other.style_.font ? new (std::nothrow) UFont(*other.style_.font) : nullptr;
}

GTreeInformer::~GTreeInformer() {
  if (tree_) {
    // The tree is detached while our reference still keeps it alive, and only if it points to this
    // object; another informer registered there stays in place.
    if (tree_->getInformer() == this) tree_->setInformer(nullptr);
    tree_->dropReference();
    tree_ = nullptr;
  }
  clearStyle();
  viewers_.removeAll();
}

CmObject* GTreeInformer::clone() const { return new (std::nothrow) GTreeInformer(*this); }

// ---- The defaults

const char* GTreeInformer::getName(CmObject* object) {
  // An object that is not a GModel has no name here and yields null, which compareEntries treats
  // as an empty name.
  auto* model = static_cast<GModel*>(CmObjectCast("GModel", object));
  return model ? model->getName().text() : nullptr;
}

bool GTreeInformer::setName(GTreeEntry*, const char*) { return false; }

int32 GTreeInformer::getObjectIcon(CmObject*, bool, UBitmap*& out) {
  out = nullptr;
  return 0;
}

bool GTreeInformer::getEntryIcon(GTreeEntry*, bool, UBitmap*& out) {
  out = nullptr;
  return false;
}

bool GTreeInformer::drawCell(GTreeEntry*, UDrawPort&, const URect&, int32, int32) { return false; }
bool GTreeInformer::initColumns(CmObject*, UColumnList*, bool) { return false; }
bool GTreeInformer::onCellClick(GTreeEntry*, const URect&, int32, GTreeViewerBase*, int32) {
  return false;
}
bool GTreeInformer::cellEdited(GTreeEntry*, int32, CmObject*, const URect*) { return false; }
bool GTreeInformer::mayHaveChildren(CmObject*, GTreeEntry*) { return false; }
bool GTreeInformer::acceptEntry(GTreeEntry*) { return true; }
bool GTreeInformer::getChildObjects(CmObject*, CmContainer&, int32&) { return false; }
bool GTreeInformer::getChildEntries(GTreeEntry*, CmContainer&, int32&) { return false; }
int32 GTreeInformer::hasChildObjects(CmObject*, bool) { return -1; }
bool GTreeInformer::insertObjects(CmContainer&, GTreeEntry*) { return false; }
bool GTreeInformer::removeObjects(CmContainer&, CmObject*) { return true; }
bool GTreeInformer::moveObjects(CmContainer&, CmObject*, CmObject*) { return true; }
int32 GTreeInformer::deleteEntries(CmContainer&) { return 0; }
bool GTreeInformer::dropEntries(CmContainer&, GTreeEntry*) { return false; }

// Passes the dropped objects on unchanged, leaving out nulls. An empty container still succeeds
// with nothing added; false means that no iterator could be had.
bool GTreeInformer::prepareDrop(CmContainer& dropped, CmContainer& out) {
  CmIterator* it = dropped.newIterator();
  if (!it) return false;
  while (!it->done())
    if (CmObject* o = it->next()) out.add(o);
  delete it;
  return true;
}

bool GTreeInformer::acceptsDrop(CmObject*, CmObject*) { return true; }
bool GTreeInformer::canRemove(CmObject*, bool) { return true; }
bool GTreeInformer::canRename(CmObject*) { return true; }
int32 GTreeInformer::getTreeColumn() { return 0; }
bool GTreeInformer::onExpanderClick(GTreeEntry*) { return false; }

// Entries with children come before those without, and names decide only within each group: a
// parent "zeta" precedes a leaf "Alpha". Names come from the virtual getName, so a derived class's
// names also determine the order.
int32 GTreeInformer::compareEntries(GTreeEntry* a, GTreeEntry* b) {
  const bool ac = hasAnyChildren(a), bc = hasAnyChildren(b);
  if (ac != bc) return ac ? -1 : 1;
  return compareIgnoringCase(getName(a->getDataObject()), getName(b->getDataObject()));
}

void GTreeInformer::saveSelection(GSelection*, CmContainer&) {}
int32 GTreeInformer::getFocusKey(GTreeEntry*) { return 0; }
GTreeEntry* GTreeInformer::findFocusEntry(GTreeEntry*, int32) { return nullptr; }
void GTreeInformer::restoreSelection(GSelection*, GTreeEntry*, CmContainer&) {}
void GTreeInformer::onMouseOver(GTreeEntry*, int32, int32) {}
CmObject* GTreeInformer::selectionObject(CmObject* object) { return object; }
GTree* GTreeInformer::getTree() { return tree_; }
void GTreeInformer::selectionChanged(GTreeViewerBase*) {}

// ---- Viewers

void GTreeInformer::addViewer(GTreeViewerBase* viewer) {
  // A viewer is listed once at most, because refreshEntry calls update for each place in the list
  // and a double entry would be told twice.
  if (viewer && !viewers_.containsObject(viewer)) viewers_.add(viewer);
}

void GTreeInformer::removeViewer(GTreeViewerBase* viewer) {
  if (viewer) viewers_.removeObject(viewer);
}

GTreeViewerBase* GTreeInformer::getViewer(int32 index) const {
  return static_cast<GTreeViewerBase*>(viewers_.at(index));
}

// Works in three stages: find the entry, bring the tree up to date (rebuild or resort), then tell
// the viewers. An object for which no entry is found is ignored. The tree comes from the virtual
// getTree, so an object info works on its owner's tree.
void GTreeInformer::refreshEntry(CmObject* entryOrObject, bool structureChanged, bool rebuild) {
  if (!entryOrObject) return;
  GTree* tree = getTree();
  GTreeEntry* entry = nullptr;
  if (entryOrObject->isTypeOf("GTreeEntry"))
    entry = static_cast<GTreeEntry*>(entryOrObject);
  else if (tree)
    entry = tree->findEntry(entryOrObject);
  if (!entry) return;
  // The viewers' reactions may take the entry out of the tree.
  entry->addReference();
  if (entry->hasFlag(GTreeEntry::kBuilt) && rebuild && tree) {
    // The viewers get a first update with message 0 while the old children still exist and the
    // flag is set; the flag is cleared again before the tree replaces the children.
    entry->setFlag(GTreeEntry::kRebuilding, true);
    const int32 told = countViewers();
    for (int32 i = 0; i < countViewers(); ++i) getViewer(i)->update(entry, 0);
    entry->setFlag(GTreeEntry::kRebuilding, false);
    tree->rebuildChildren(entry);
    // A root that is collapsed after the rebuild is opened again, provided there were viewers when
    // the rebuild began.
    if (entry == tree->getRoot() && told > 0 && !entry->isExpanded())
      tree->setExpanded(entry, true);
  } else if (tree && tree->hasFlag(GTree::kSortedEntries)) {
    // Reached when no rebuild took place, for instance after a rename: the entry may now belong
    // elsewhere among its siblings.
    GTreeEntry* parent = entry->getParentEntry();
    if (parent && parent->hasFlag(GTreeEntry::kSortedChildren)) {
      // A move shows in the neighbours. If B in A, B, C is renamed to D, its neighbours change
      // from A and C to C and none, so it is marked as resorted; a rename that keeps its place
      // leaves the mark off.
      GTreeEntry* before = entry->previousSibling();
      GTreeEntry* after = entry->nextSibling();
      parent->resortChild(tree, entry);
      if (entry->previousSibling() != before || entry->nextSibling() != after)
        entry->setFlag(GTreeEntry::kResorted, true);
    }
  }
  // Both bits can be combined: a rebuild with a changed structure sends 0x200 | 0x100 = 0x300, and
  // a plain change of the entry sends 0.
  const int32 message =
      (rebuild ? kChildrenRebuilt : 0) | (structureChanged ? kStructureChanged : 0);
  UWindow* suspended = nullptr;
  // Drawing is held back just for structural changes, and on the first viewer's window, so that
  // the updates below end in one repaint.
  if (structureChanged && countViewers() > 0) {
    UWindow* window = getViewer(0)->getWindow();
    // Suspended here, unless it was already: then whoever suspended it resumes it.
    if (window && !window->setDrawingSuspended(true)) suspended = window;
  }
  for (int32 i = 0; i < countViewers(); ++i) getViewer(i)->update(entry, message);
  if (suspended) {
    suspended->setDrawingSuspended(false);
    suspended->invalidate();
    suspended->paint();
  }
  // The mark is cleared after the viewers have had the chance to read it in update, and before the
  // reference is dropped, as the entry may end with that reference.
  entry->setFlag(GTreeEntry::kResorted, false);
  entry->dropReference();
}

// A null viewer means all registered ones. The list may already hold objects: they are kept, and
// they also count as duplicates.
bool GTreeInformer::collectSelection(CmContainer& list, bool objectsOnly, GTreeViewerBase* viewer) {
  const int32 before = list.count();
  for (int32 i = 0; i < countViewers(); ++i) {
    GTreeViewerBase* v = getViewer(i);
    if (viewer && v != viewer) continue;
    GSelection* selection = v->getSelection();
    if (!selection) continue;
    // The first iterator walks the handed-out objects, the second the selected entries. The caller
    // owns either one and deletes it after the walk.
    CmIterator* it = objectsOnly ? selection->newIterator() : selection->newSelectionIterator();
    if (!it) continue;
    while (!it->done()) {
      CmObject* o = it->next();
      if (!o || (objectsOnly && o->isTypeOf("GTreeEntry"))) continue;
      if (!list.containsObject(o)) list.add(o);
    }
    delete it;
  }
  // If the list came in with two objects and the selection holds just those two, nothing is added
  // and the result is false.
  return list.count() > before;
}

// The search starts at the entry itself and climbs towards the root, so the nearest match wins.
CmObject* GTreeInformer::findDataObjectOfClass(GTreeEntry* entry, const char* className) const {
  if (!className) return nullptr;
  for (GTreeEntry* e = entry; e; e = e->getParentEntry())
    if (e->getDataObject() && e->getDataObject()->isTypeOf(className)) return e->getDataObject();
  return nullptr;
}

// Starts at the parent entry, so the object itself is not a candidate even if it is of the class.
CmObject* GTreeInformer::findParentObjectOfClass(const CmObject* object, const char* className) {
  GTree* tree = getTree();
  if (!tree || !className) return nullptr;
  GTreeEntry* parent = tree->findParentEntry(object);
  return parent ? findDataObjectOfClass(parent, className) : nullptr;
}

// ---- Style

void GTreeInformer::clearStyle() {
  delete style_.background;
  style_.background = nullptr;
  delete style_.font;
  style_.font = nullptr;
}

// Keeps the scheme already chosen and takes the current one only if there is none. Everything else
// in the style returns to its default.
void GTreeInformer::resetStyle() {
  UScheme* scheme = style_.scheme ? style_.scheme : UScheme::getCurrent();
  style_.scheme = scheme;
  style_.focusColor = scheme->getColor(kSchemeFocus);
  // With equal colours the focus could not be told from the selection, so a standard colour
  // replaces it.
  if (style_.focusColor == scheme->getColor(kSchemeListSelect))
    style_.focusColor = UColor::standard(12);
  style_.selectionColor = scheme->getColor(kSchemeListSelect);
  style_.expanderColor = UColor::standard(1);
  style_.dropTargetColor = UColor::standard(9);
  style_.folderColor = UColor::standard(24);
  style_.lineColor = UColor::standard(9);
  style_.spareColor = UColor::standard(1);
  style_.gridColor = UColor::standard(7);
  style_.highlightTextColor = scheme->getColor(kSchemeListSelectText);
  // The icons are merely forgotten, as the style does not own them, whereas clearStyle deletes the
  // brush and font.
  style_.closedFolderIcon = nullptr;
  style_.openFolderIcon = nullptr;
  clearStyle();
}

const UBrush& GTreeInformer::getBrush() const {
  if (style_.background) return *style_.background;
  UScheme* scheme = style_.scheme ? style_.scheme : UScheme::getCurrent();
  return scheme->getBrush(kSchemeListBack);
}

void GTreeInformer::setBrush(const UBrush& brush) {
  // The style owns its brush, so the previous one is deleted here. If the copy cannot be
  // allocated, getBrush falls back to the scheme.
  delete style_.background;
  style_.background = new (std::nothrow) UBrush(brush);
}

void GTreeInformer::setBrushColor(int32 standardIndex) { setBrush(UBrush(standardIndex)); }

void GTreeInformer::setFont(const UFont& font) {
  delete style_.font;
  style_.font = new (std::nothrow) UFont(font);
}

// Just the pointers are stored, so the bitmaps must outlive their use in this style.
void GTreeInformer::setFolderIcons(UBitmap* closed, UBitmap* open) {
  style_.closedFolderIcon = closed;
  style_.openFolderIcon = open;
}

const UFont& GTreeInformer::getDefaultFont() {
  // Created on first use, and again if requested after releaseDefaultFont.
  if (!gDefaultFont) gDefaultFont = new (std::nothrow) UFont;
  UScheme* scheme = style_.scheme ? style_.scheme : UScheme::getCurrent();
  const UFont& source = style_.font ? *style_.font : scheme->getFont(kSchemeListFont);
  // Without the shared object the source font itself is returned, in its own colour even while a
  // highlighted label is drawn.
  if (!gDefaultFont) return source;
  *gDefaultFont = source;
  // The assignment above rewrites the whole font on each call, so a highlight colour set here does
  // not carry over to the next normal label.
  if (gDrawingHighlighted) gDefaultFont->setColor(style_.highlightTextColor);
  return *gDefaultFont;
}

void GTreeInformer::setDrawingHighlighted(bool on) { gDrawingHighlighted = on; }
bool GTreeInformer::isDrawingHighlighted() { return gDrawingHighlighted; }

void GTreeInformer::releaseDefaultFont() {
  if (gDefaultFont) gDefaultFont->dropReference();
  gDefaultFont = nullptr;
}

// ---- The informer of several informers

GTreeObjectsInformer::GTreeObjectsInformer(const GTreeObjectsInformer& other)
    : GTreeInformer(other) {
  // Ownership is set before the clones are added, so that the list is responsible for them from
  // the start.
  infos_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.infos_.count(); ++i)
    if (CmObject* copy = other.infos_.at(i)->clone()) infos_.add(copy);
}

CmObject* GTreeObjectsInformer::clone() const {
  return new (std::nothrow) GTreeObjectsInformer(*this);
}

bool GTreeObjectsInformer::addObjectInfo(GTreeInformer* info) { return info && infos_.add(info); }

GTreeInformer* GTreeObjectsInformer::infoAt(int32 index) const {
  return static_cast<GTreeInformer*>(infos_.at(index));
}

const char* GTreeObjectsInformer::getName(CmObject* object) {
  if (!object) return nullptr;
  // The first non-null name wins, and an empty string counts as an answer. If all infos return
  // null, the base class tries the object as a GModel.
  for (int32 i = 0; i < infos_.count(); ++i)
    if (const char* name = infoAt(i)->getName(object)) return name;
  return GTreeInformer::getName(object);
}

bool GTreeObjectsInformer::setName(GTreeEntry* entry, const char* text) {
  if (!entry || !text) return false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->setName(entry, text)) return true;
  return false;
}

int32 GTreeObjectsInformer::getObjectIcon(CmObject* object, bool open, UBitmap*& out) {
  for (int32 i = 0; i < infos_.count(); ++i) {
    const int32 answer = infoAt(i)->getObjectIcon(object, open, out);
    // Only a positive answer ends the search; 0 and negative values pass the question on. The base
    // call at the end also clears a bitmap that a declining info may have left in out.
    if (answer > 0) return answer;
  }
  return GTreeInformer::getObjectIcon(object, open, out);
}

bool GTreeObjectsInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap*& out) {
  out = nullptr;
  if (!entry) return false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->getEntryIcon(entry, open, out)) return true;
  // An info that answered false may still have written to out, so it is cleared again.
  out = nullptr;
  return false;
}

bool GTreeObjectsInformer::drawCell(GTreeEntry* entry, UDrawPort& port, const URect& cell,
                                    int32 column, int32 row) {
  if (!entry) return false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->drawCell(entry, port, cell, column, row)) return true;
  return false;
}

bool GTreeObjectsInformer::initColumns(CmObject* objectOrEntry, UColumnList* list, bool refresh) {
  // Infos are asked in the order they were added and the first to answer true settles the columns;
  // later ones are not called.
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->initColumns(objectOrEntry, list, refresh)) return true;
  return false;
}

bool GTreeObjectsInformer::onCellClick(GTreeEntry* entry, const URect& cell, int32 column,
                                       GTreeViewerBase* viewer, int32 kind) {
  // Checked once here, so that the infos get a non-null entry and viewer.
  if (!entry || !viewer) return false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->onCellClick(entry, cell, column, viewer, kind)) return true;
  return false;
}

bool GTreeObjectsInformer::cellEdited(GTreeEntry* entry, int32 column, CmObject* value,
                                      const URect* cell) {
  if (!entry) return false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->cellEdited(entry, column, value, cell)) return true;
  return false;
}

bool GTreeObjectsInformer::mayHaveChildren(CmObject* object, GTreeEntry* parent) {
  if (!object) return false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->mayHaveChildren(object, parent)) return true;
  return false;
}

bool GTreeObjectsInformer::acceptEntry(GTreeEntry* entry) {
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->acceptEntry(entry)) break;
  return true;
}

// Unlike the questions that stop at the first yes, this one goes to every info, and their children
// gather in the same container. They also share outFlags, so a later info sees and can change what
// an earlier one set.
bool GTreeObjectsInformer::getChildObjects(CmObject* object, CmContainer& out, int32& outFlags) {
  if (!object) return false;
  bool any = false;
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->getChildObjects(object, out, outFlags)) any = true;
  return any;
}

int32 GTreeObjectsInformer::hasChildObjects(CmObject* object, bool foldersOnly) {
  if (!object) return 0;
  // Answers are reduced to 0 or 1: an info's -1 does not count as a yes, and any positive value
  // becomes 1.
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->hasChildObjects(object, foldersOnly) > 0) return 1;
  return 0;
}

bool GTreeObjectsInformer::canRename(CmObject* object) {
  if (!object) return false;
  // One consenting info is enough. The base implementation consents, so an info that does not
  // override it permits renaming; with no infos the answer is false.
  for (int32 i = 0; i < infos_.count(); ++i)
    if (infoAt(i)->canRename(object)) return true;
  return false;
}

CmObject* GTreeObjectInfo::clone() const { return new (std::nothrow) GTreeObjectInfo(*this); }

// The inherited methods that call getTree, such as refreshEntry and findParentObjectOfClass,
// thereby reach the owner's tree. Without an owner there is no tree, whatever tree_ holds.
GTree* GTreeObjectInfo::getTree() { return owner_ ? owner_->getTree() : nullptr; }

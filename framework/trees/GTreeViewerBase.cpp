/*
 * Implements what tree viewers share: turning entries into row numbers and back, sizing,
 * repainting, label and icon drawing, selection, scrolling and type-ahead. findRow is the hub:
 * most operations fill a TreeRowRef with an index or an entry, let findRow complete it, then ask
 * the derived class for the rectangle or the selecting. The row numbers rest on visibleCount,
 * whose results are cached in the entries. Changes arrive through update, which passes them on by
 * sender; a changed tree has focus and selection re-checked before size and picture. Informer and
 * column list are shared objects, held by reference.
 */
#include "FClass.h"
#include "QxmCheck.h"
#include "UControl.h"
#include "FDependencies.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "GTreeViewer.h"
#include "IViewServices.h"
#include "UBitmap.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UIconDict.h"
#include "UKeyCode.h"
#include "UKeySelector.h"
#include "UOffscreen.h"
#include "UPolygon.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "UWindow.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
// The rectangle of the name editor, one for the whole program.
URect gViewerNameEditorRect;

// Built-in colours of the drawn folder and the drawing mode of icons.
constexpr int32 kBlack = 0;
constexpr int32 kWhite = 1;
constexpr int32 kGray80 = 10;
constexpr int32 kTransparentImage = 3;

// A polygon filled in a colour and framed in "gray80".
void drawFilledShape(UDrawPort& port, const UPoint* points, int32 count, const UColor& fill) {
  UPolygon shape(count);
  // A polygon that can't take a point is abandoned, so a shape is drawn whole or not at all.
  for (int32 i = 0; i < count; ++i)
    if (!shape.addPoint(points[i])) return;
  // Filled first and framed afterwards, so that the outline stays on top of the fill.
  port.setBrush(UBrush(fill));
  port.fillPolygon(shape);
  port.setPen(UPen(kGray80));
  port.framePolygon(shape);
}

struct OptionWord {
  const char* word;
  uint32 bit;
};
constexpr OptionWord kViewerOptionWords[] = {{"transparent", GTreeViewerBase::kTransparent},
                                             {"hideLeaves", GTreeViewerBase::kLeavesShown},
                                             {"hideRoot", GTreeViewerBase::kHideRoot},
                                             {"multiSelect", GTreeViewerBase::kMultiSelect},
                                             {"rubberSelect", GTreeViewerBase::kRubberSelect}};
} // namespace

CM_DEFINE_CLASS(GTreeViewerBase, GViewer, nullptr, 0)

uint32 GTreeViewerBase::parseOptions(const char* text, uint32 flags) {
  if (!text) return flags;
  // Words are found anywhere in the text, so the separator doesn't matter but the case does. Bits
  // are added to the given flags and none is cleared: "hideRoot,multiSelect" with flags 0x8 gives
  // 0x8 | 0x2 | 0x10 = 0x1A.
  for (const OptionWord& w : kViewerOptionWords)
    if (std::strstr(text, w.word)) flags |= w.bit;
  return flags;
}

const URect& GTreeViewerBase::nameEditorRect() { return gViewerNameEditorRect; }

// ---- Construction

GTreeViewerBase::GTreeViewerBase(const URect& frame, GTreeInformer* informer, bool folderMode)
    : GViewer(frame, informer ? informer->getTree() : nullptr),
      informer_(informer),
      folderMode_(folderMode) {
  // The initialiser above accepts a null informer just to get as far as this check; the statements
  // below use the informer without testing it.
  QXM_CHECK(informer != nullptr, "a tree viewer needs an informer");
  informer_->addReference();
  informer_->addViewer(this);
  setWantsFocus(true);
  setSelection(new (std::nothrow) GTreeSelection(this));
  auto* list = new (std::nothrow) UColumnList(UColumnList::kMovable | UColumnList::kInteractive);
  // initColumns decides whether the viewer has columns. On success the reference from creation
  // becomes the viewer's own, which the destructor drops; otherwise the list is released here and
  // columns_ stays null, which the other methods test for.
  if (list && informer_->initColumns(nullptr, list, folderMode)) {
    columns_ = list;
    columns_->addDependent(this);
    // Outside folder mode the first column keeps its place. setColumnList applies the same rule to
    // a list set later.
    if (!folderMode && columns_->getCount() > 0)
      columns_->columnAt(0)->setFlag(UColumn::kMovable, false);
  } else if (list) {
    list->dropReference();
  }
}

GTreeViewerBase::GTreeViewerBase(const GTreeViewerBase& other)
    : GViewer(other),
      informer_(other.informer_),
      options_(other.options_),
      columns_(other.columns_),
      leftMargin_(other.leftMargin_),
      topMargin_(other.topMargin_),
      folderMode_(other.folderMode_) {
  // The copy shares informer and column list with the original, so it takes its own references and
  // registers itself with both; the destructor undoes each of these once per viewer.
  informer_->addReference();
  informer_->addViewer(this);
  if (columns_) {
    columns_->addReference();
    columns_->addDependent(this);
  }
  // A selection of its own with the same entries.
  if (selection_) selection_->dropReference();
  // The reference behind this pointer has just been dropped, so setSelection must not find the old
  // pointer here.
  selection_ = nullptr;
  auto* selection = new (std::nothrow) GTreeSelection(this);
  if (selection && other.selection_) {
    CmIterator* it = other.selection_->newSelectionIterator();
    if (it) {
      while (!it->done()) selection->add(it->next());
      delete it;
    }
  }
  setSelection(selection);
  // The initialiser list leaves the focus entry out, so it starts as null and this call takes the
  // copy's own reference. Editing state isn't copied either: the copy starts without an open
  // editor.
  setFocusEntryValue(other.focusEntry_);
  // The type-ahead option comes with a selector of the copy's own.
  if (other.typeAhead_) setTypeAhead(true);
}

GTreeViewerBase::~GTreeViewerBase() {
  // A name still being edited is not applied by a viewer that is going: applying it would
  // lay out rows through the operations of a derived class that is already gone.
  if (editState_ == kNameEditing) editState_ = -1;
  // Done while informer, columns and focus entry are still held, as closing an editor may need
  // them.
  setEditControl(nullptr);
  // Messages queued for this viewer must not reach it later; others' stay queued.
  if (gMessenger) gMessenger->cancelMessages(this);
  setModel(nullptr);
  setFocusEntryValue(nullptr);
  // The viewer leaves the informer's list before the viewers are counted, so a count of zero means
  // that it was the last one. Only then is the drop target cleared; with other viewers left it
  // stays as it is.
  informer_->removeViewer(this);
  if (informer_->getDropTarget() && !informer_->countViewers()) informer_->setDropTarget(nullptr);
  informer_->dropReference();
  if (columns_) {
    columns_->removeDependent(this);
    columns_->dropReference();
  }
  if (typeAhead_) typeAhead_->dropReference();
}

GTree* GTreeViewerBase::getTree() const { return informer_->getTree(); }

GTreeSelection* GTreeViewerBase::getTreeSelection() {
  // Null when the viewer has no selection or one of another class, so callers test the result.
  return static_cast<GTreeSelection*>(CmObjectCast("GTreeSelection", getSelection()));
}

GSelection* GTreeViewerBase::createSelection() { return new (std::nothrow) GTreeSelection(this); }

void GTreeViewerBase::setFocusEntryValue(GTreeEntry* entry) {
  if (entry == focusEntry_) return;
  // The new entry is referenced before the old one is released, so that releasing the old one
  // can't end the new one on the way. Null is allowed and just gives up the focus.
  if (entry) entry->addReference();
  if (focusEntry_) focusEntry_->dropReference();
  focusEntry_ = entry;
}

// Stores the values only. Row positions use the top margin from now on, but the viewer's size and
// picture follow with the next updateExtent and repaint.
void GTreeViewerBase::setMargins(int32 left, int32 top) {
  leftMargin_ = left;
  topMargin_ = top;
}

bool GTreeViewerBase::canEditNames() const {
  // The flag is a prohibition and lives in the informer, so viewers that share an informer share
  // the setting.
  return !informer_->hasFlag(GTreeInformer::kNoNameEditing);
}
void GTreeViewerBase::setEditNames(bool on) {
  informer_->setFlag(GTreeInformer::kNoNameEditing, !on);
}
bool GTreeViewerBase::canDrag() const { return !informer_->hasFlag(GTreeInformer::kNoDragging); }
void GTreeViewerBase::enableDrag(bool on) { informer_->setFlag(GTreeInformer::kNoDragging, !on); }

// ---- Rows

bool GTreeViewerBase::acceptsRow(GTreeEntry* entry) const {
  // A leaf is an entry that may not have children, not one that has none at present: an empty
  // folder keeps its row while leaves are hidden.
  if (leavesHidden() && !entry->hasFlag(GTreeEntry::kMayHaveChildren)) return false;
  return informer_->acceptEntry(entry);
}

bool GTreeViewerBase::descendsInto(GTreeEntry* entry) const {
  // An entry the informer refuses hides its whole subtree, even when it is expanded.
  return entry->isExpanded() && entry->hasSubEntries() && informer_->acceptEntry(entry);
}

// Counts the rows below an entry, without its own. With three accepted children, the second
// expanded over two accepted leaves, the result is 3 + 2 = 5. A collapsed entry answers 0 before
// its cached number is looked at, so that number is neither used nor overwritten while it is
// collapsed.
int32 GTreeViewerBase::visibleCount(GTreeEntry* entry) {
  if (!entry->isExpanded()) return 0;
  // A negative number means not counted yet; zero is a valid cached result.
  if (entry->getRowCount() >= 0) return entry->getRowCount();
  int32 n = 0;
  for (GTreeEntry* c = entry->firstChild(); c; c = c->nextSibling()) {
    if (!acceptsRow(c)) continue;
    ++n;
    if (c->hasSubEntries()) n += visibleCount(c);
  }
  entry->setRowCount(n);
  return n;
}

bool GTreeViewerBase::isInTree(const GTreeEntry* entry) const {
  GTree* tree = getTree();
  for (const GTreeEntry* e = entry; e;) {
    // The root's parent is the tree and not an entry, so the walk has to end here, before the cast
    // below treats a parent as an entry. A root that the tree has since replaced counts as
    // outside.
    if (e->isRoot()) return tree && e->getParent() == tree && tree->getRoot() == e;
    CmObject* parent = e->getParent();
    if (!parent) return false;
    e = static_cast<const GTreeEntry*>(parent);
  }
  return false;
}

// Completes a row from its entry or, when that is null, from its index; an entry takes precedence.
// The fields are written only on success, so a failed call leaves the caller's row as it was.
bool GTreeViewerBase::findRow(TreeRowRef& row) {
  GTree* tree = getTree();
  GTreeEntry* root = tree ? tree->getRoot() : nullptr;
  // A refused root means that there are no rows at all, even if the informer would accept entries
  // below it.
  if (!root || !informer_->acceptEntry(root)) return false;
  const bool hideRoot = hasOption(kHideRoot);
  if (row.entry) {
    // The index from the entry up: each level adds its previous siblings' rows.
    if (!isInTree(row.entry)) return false;
    // Example: the root has children A, expanded with two rows, and B. For B the loop adds 1 + 2
    // for A and 1 for the root's row, giving index 4; with the root hidden it becomes 3.
    int32 index = 0, depth = 0;
    for (GTreeEntry* e = row.entry; e != root; e = e->getParentEntry()) {
      GTreeEntry* parent = e->getParentEntry();
      // A collapsed or refused ancestor, or an entry filtered out on the way up, means that the
      // entry has no row now.
      if (!parent || !descendsInto(parent) || !acceptsRow(e)) return false;
      for (GTreeEntry* s = parent->firstChild(); s != e; s = s->nextSibling())
        if (acceptsRow(s)) index += 1 + (s->hasSubEntries() ? visibleCount(s) : 0);
      // Stands for the parent's own row, which comes before those of its children.
      index += 1;
      ++depth;
    }
    if (row.entry == root && hideRoot) return false;
    if (row.entry == root && !acceptsRow(root) && leavesHidden()) return false;
    row.index = hideRoot ? index - 1 : index;
    row.depth = depth;
    return true;
  }
  if (row.index < 0) return false;
  // From the root down, skipping whole subtrees that end before the row.
  int32 target = hideRoot ? row.index + 1 : row.index;
  // target is the number of rows still to pass, counted from the row of e. In the example above
  // with the root hidden, index 3 gives target 4: the root takes one, A's three rows take it to 0,
  // and so B is the answer.
  GTreeEntry* e = root;
  int32 depth = 0;
  for (;;) {
    if (target == 0) {
      row.entry = e;
      row.depth = depth;
      return true;
    }
    target -= 1;
    // Rows are still to be passed but nothing is shown below this entry, so the index lies past
    // the end.
    if (!descendsInto(e)) return false;
    GTreeEntry* c = e->firstChild();
    bool found = false;
    for (; c; c = c->nextSibling()) {
      if (!acceptsRow(c)) continue;
      const int32 rows = 1 + (c->hasSubEntries() ? visibleCount(c) : 0);
      // The row lies in this child's block, so the walk goes down into it with target unchanged;
      // the child's own row is taken off in the next round.
      if (target < rows) {
        found = true;
        break;
      }
      target -= rows;
    }
    if (!found) return false;
    e = c;
    ++depth;
  }
}

int32 GTreeViewerBase::rowOfEntry(GTreeEntry* entry) {
  TreeRowRef row;
  row.entry = entry;
  // -1 stands for a null entry as well as for one without a visible row.
  return entry && findRow(row) ? row.index : -1;
}

bool GTreeViewerBase::rowAtPoint(const UPoint& p, GTreeEntry*& outEntry, int32& outIndex) {
  outEntry = nullptr;
  outIndex = -1;
  TreeRowRef row;
  row.index = rowAt(p.v);
  // Only the vertical position counts. The comparison with the first row's top refuses points in
  // the top margin, whatever rowAt answers for them; points below the last row fail in findRow.
  if (p.v < rowTop(0) || !findRow(row)) return false;
  outEntry = row.entry;
  outIndex = row.index;
  return true;
}

// Callers must cope with null: selectAll then leaves the selection empty and startSearch finds
// nothing.
GTreeIterator* GTreeViewerBase::newRowIterator() { return nullptr; }

// ---- Extent and columns

void GTreeViewerBase::updateExtent(bool fromContent, bool recountRows) {
  URect size;
  // With columns, the width is the sum the column list gives and the height is kept unless rows
  // are to be recounted. A viewer without columns has to measure its content in either case.
  if (!columns_ || fromContent) {
    computeExtent(size);
  } else {
    size = URect(columns_->getVisibleWidth(), getHeight());
    // The top margin is also left free below the last row: 10 rows with a margin of 6 give 160 +
    // 12 = 172 pixels.
    if (recountRows) size.bottom = countRows() * kRowHeight + 2 * topMargin_;
  }
  UView* parent = getParent();
  if (!parent) return;
  int32 width = size.getWidth(), height = size.getHeight();
  // The viewer is never made smaller than its parent, so the area beside and below the rows still
  // belongs to it.
  if (width < parent->getWidth()) width = parent->getWidth();
  if (height < parent->getHeight()) height = parent->getHeight();
  const URect& f = getFrame();
  // An unchanged size ends here, which spares the parent a new layout on each notice.
  if (f.getWidth() == width && f.getHeight() == height) return;
  parent->setSubviewFrame(this, URect(f.left, f.top, f.left + width, f.top + height), false);
}

bool GTreeViewerBase::setColumnList(UColumnList* list) {
  if (list == columns_) return false;
  if (columns_) {
    columns_->removeDependent(this);
    columns_->dropReference();
  }
  columns_ = list;
  if (columns_) {
    columns_->addReference();
    columns_->addDependent(this);
    if (!folderMode_ && columns_->getCount() > 0)
      columns_->columnAt(0)->setFlag(UColumn::kMovable, false);
  }
  // Without a window there is nothing to lay out yet; onAttached computes the extent later.
  if (hasWindow()) {
    updateExtent(true, false);
    redrawVisible();
  }
  return true;
}

void GTreeViewerBase::columnsChanged(UColumnList* list) {
  if (list->hasFlag(UColumnList::kLayoutChanged)) {
    if (GTree* tree = getTree()) {
      const int32 k = list->getSortingColumn();
      if (GTreeEntry* root = tree->getRoot()) {
        // The column is stored counting from 1 with the direction as its sign, because column 0
        // could not carry one: column 0 descending is -1, column 2 ascending is 3.
        root->setSortColumn(list->isDescending() ? -(k + 1) : k + 1);
        tree->sortAll();
      }
    }
  } else {
    updateExtent(false, false);
  }
  redrawVisible();
}

bool GTreeViewerBase::onAttached(UView* parent) {
  const bool result = GViewer::onAttached(parent);
  // Has to follow the base call, since the size depends on the parent.
  updateExtent(true, true);
  return result;
}

UScrollView* GTreeViewerBase::enclosingScrollView() const { return findScrollView(); }

// ---- Changes

void GTreeViewerBase::update(CmObject* changedObject, int32 message) {
  // Sorts notices by their sender. The selection, the tree, the column list and the open editor
  // are handled here; other senders go to the base class.
  if (!changedObject) return;
  if (changedObject == selection_) {
    informer_->selectionChanged(this);
    changed(1);
    return;
  }
  if (changedObject == getTree()) {
    treeChanged();
    return;
  }
  if (columns_ && changedObject == columns_) {
    columnsChanged(columns_);
    return;
  }
  if (editControl_) {
    auto* control = static_cast<UControl*>(CmObjectCast("UControl", editControl_));
    // An editor reports either itself or through its value object, and both lead to the same
    // handling. An editor that is no UControl has no value to compare with.
    if (changedObject == editControl_ || (control && changedObject == control->getValue())) {
      editEnded(changedObject, message);
      return;
    }
  }
  GViewer::update(changedObject, message);
}

void GTreeViewerBase::clearSelectionQuietly() {
  GSelection* s = getSelection();
  if (!s) return;
  s->setNotify(false);
  s->removeAll();
  s->setNotify(true);
}

void GTreeViewerBase::treeChanged() {
  GTree* tree = getTree();
  GSelection* s = getSelection();
  if (!tree || !tree->getRoot()) {
    setFocusEntryValue(nullptr);
    if (s && s->count() > 0) s->removeAll();
  } else {
    // The viewer's reference keeps the entry alive after its removal, which is what makes this
    // walk up its parents possible.
    if (focusEntry_ && !isInTree(focusEntry_)) setFocusEntryValue(nullptr);
    // Each selected entry is looked up from its own place, not by a walk of the tree.
    if (GTreeSelection* ts = getTreeSelection(); ts && ts->count() > 0) {
      // One selected entry that has left the tree empties the whole selection; the others aren't
      // kept.
      bool gone = false;
      for (int32 i = 0; i < ts->countEntries() && !gone; ++i) gone = !isInTree(ts->entryAt(i));
      if (gone) ts->removeAll();
    }
  }
  // Comes after the checks, so that size and repaint already work with the corrected focus and
  // selection.
  updateExtent(true, true);
  redrawVisible();
}

// ---- Focus and single repaints

bool GTreeViewerBase::activateRow(TreeRowRef& row, bool scroll) {
  // The caller may give an index or an entry, and gets both back with the depth. Without a visible
  // row nothing is scrolled, selected or announced.
  if (!findRow(row)) return false;
  if (hasWindow() && scroll) scrollToRow(row.index);
  URect rect;
  getRowRect(row, rect);
  selectRow(row, rect, true);
  if (hasViewerFlag(kAnnounceSelected)) announceEntrySelected(row.entry);
  return true;
}

void GTreeViewerBase::setFocusEntry(GTreeEntry* entry, bool redrawOld, bool scroll) {
  // An entry gets the focus by way of its row, selected exclusively, so one without a visible row
  // leaves the focus where it was.
  if (entry) {
    TreeRowRef row;
    row.entry = entry;
    activateRow(row, scroll);
    return;
  }
  // The frame must be wiped before the entry is given up, because onFocusLost returns at once
  // without a focus entry.
  if (hasWindow() && redrawOld) onFocusLost();
  setFocusEntryValue(nullptr);
}

GTreeEntry* GTreeViewerBase::queryDropTarget() { return informer_->getDropTarget(); }

void GTreeViewerBase::redrawEntry(GTreeEntry* entry, int32 rowIndex, bool erase, bool deferPaint) {
  if (!entry && rowIndex < 0) return;
  TreeRowRef row;
  row.entry = entry;
  // A given entry overrides the index, which may be out of date after rows were added or removed.
  row.index = entry ? -1 : rowIndex;
  if (!findRow(row)) return;
  redrawRow(row, erase, deferPaint);
}

bool GTreeViewerBase::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  UWindow* window = getWindow();
  // The area is marked even while drawing is suspended, so the change isn't lost when nothing is
  // painted now.
  invalidateRect(r);
  // The window paints what is invalid at once, through an offscreen of the area where it
  // may (transparent viewers take the window's ordinary paint).
  if (window && !isDrawingSuspended()) window->paint(!hasOption(kTransparent));
  return true;
}

void GTreeViewerBase::drawLines(UDrawPort& port, const URect& rect) {
  const GTreeInformer::Style& style = informer_->getStyle();
  UPen grid(style.gridColor);
  if (hasOption(kColumnSeparators) && columns_ && columns_->getVisibleCount() > 1) {
    port.setPen(grid);
    // x runs along the right edges of the visible columns, and the line takes the last pixel of
    // each. Widths of 100 and 80 give a line at 99 and, with kColumnsToEnd, another at 179.
    int32 x = 0;
    const int32 visible = columns_->getVisibleCount();
    for (int32 i = 0, k = 0; i < columns_->getCount(); ++i) {
      UColumn* c = columns_->columnAt(i);
      if (!c->isVisible()) continue;
      x += c->getWidth();
      ++k;
      if (k == visible && !hasOption(kColumnsToEnd)) break;
      if (x - 1 >= rect.left) {
        port.moveTo(UPoint(x - 1, rect.top));
        port.lineTo(UPoint(x - 1, rect.bottom));
      }
      if (x > rect.right) break;
    }
  }
  if (hasOption(kGridLines)) {
    port.setPen(grid);
    const int32 rows = countRows();
    for (int32 i = 1; i <= rows; ++i) {
      // Line i lies on the top of row i, which is the lower edge of row i - 1. Counting from 1 up
      // to the number of rows leaves the first row open above and closes the last one below.
      const int32 y = rowTop(i);
      if (y < rect.top) continue;
      if (y > rect.bottom) break;
      port.moveTo(UPoint(rect.left, y));
      port.lineTo(UPoint(rect.right, y));
    }
  }
}

void GTreeViewerBase::drawEntry(UDrawPort& port, GTreeEntry* entry, bool erase, bool plain) {
  TreeRowRef row;
  row.entry = entry;
  if (!entry || !findRow(row)) return;
  URect rect;
  if (!getRowRect(row, rect)) return;
  // In these two cases the port isn't used: the area is only marked, and a transparent viewer has
  // its window paint it so that what lies behind is drawn as well.
  if (isDrawingSuspended() || hasOption(kTransparent)) {
    URect grown = rect;
    grown.inset(-1);
    invalidateRect(grown);
    if (!isDrawingSuspended())
      if (UWindow* window = getWindow()) window->paint();
    return;
  }
  if (erase) {
    // The label's background, lines and label drawn at once through the viewer's own
    // drawing (an offscreen of that rectangle).
    URect grown = rect;
    // A negative inset enlarges the rectangle, here by one pixel on each side.
    grown.inset(-1);
    redrawRect(grown);
    return;
  }
  drawLabel(port, rect, entry, plain, true);
  // drawLabel leaves this state set, and it is shared by the whole program. Without the reset, a
  // later drawing would take over this entry's highlighting.
  GTreeInformer::setDrawingHighlighted(false);
}

void GTreeViewerBase::onFocusGained() {
  if (focusEntry_ && !hasOption(kEndingEdit) && !isDrawingSuspended() && isAttached()) {
    // An empty port is enough, as the erasing path of drawEntry paints through the window.
    UDrawPort none;
    drawEntry(none, focusEntry_, true, false);
  }
  GViewer::onFocusGained();
}

void GTreeViewerBase::onFocusLost() {
  if (!focusEntry_ || hasOption(kEndingEdit) || !isAttached()) return;
  // The frame is drawn only for the focus entry: drawn once without it, it goes away. The
  // viewer's reference stays with the entry meanwhile.
  GTreeEntry* focus = focusEntry_;
  focusEntry_ = nullptr;
  {
    UDrawPort none;
    drawEntry(none, focus, true, false);
  }
  focusEntry_ = focus;
}

void GTreeViewerBase::repaintLabel(const TreeRowRef& row, const URect& rect) {
  (void)row;
  URect r = rect;
  r.right += 1;
  if (hasOption(kTransparent)) {
    invalidateRect(r);
    if (UWindow* window = getWindow()) window->paint();
    return;
  }
  if (!isAttached()) return;
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return;
  }
  // The background, lines and the unselected label, at once.
  redrawRect(r);
}

// ---- Labels and icons

int32 GTreeViewerBase::iconWidth(GTreeEntry* entry) {
  if (hasOption(kNoIcons) || !entry) return 0;
  UBitmap* bitmap = nullptr;
  if (CmObject* object = entry->getDataObject()) {
    // An answer of 1 means that the object has an icon, another nonzero answer that it has none,
    // and 0 that the entry is to be asked instead.
    const int32 answer = informer_->getObjectIcon(object, false, bitmap);
    if (answer != 0) return answer == 1 ? kIconWidth : 0;
    if (informer_->getEntryIcon(entry, false, bitmap)) return kIconWidth;
  }
  // Without an icon of its own, an entry gets the cell only for the folder picture, and that is
  // drawn just for entries with children.
  return entry->hasChildren() ? kIconWidth : 0;
}

int32 GTreeViewerBase::drawLabel(UDrawPort& port, const URect& rect, GTreeEntry* entry, bool plain,
                                 bool withFocus) {
  GTree* tree = getTree();
  const char* name = tree ? tree->getEntryName(entry) : nullptr;
  // The icon cell lies outside both highlight and focus frame, which start at its right edge.
  const int32 w = iconWidth(entry);
  int32 t = 0;
  const GTreeInformer::Style& style = informer_->getStyle();
  if (name) {
    port.setFont(informer_->getDefaultFont());
    t = port.getStringWidth(name);
    bool highlighted = false;
    if (!plain) {
      GSelection* s = getSelection();
      // The drop target is highlighted even when it isn't selected, and its colour wins when it is
      // both.
      const bool dropTarget = entry == informer_->getDropTarget();
      if (dropTarget || (s && s->contains(entry))) {
        highlighted = true;
        port.setBrush(UBrush(dropTarget ? style.dropTargetColor : style.selectionColor));
        // Reaches as far as the focus frame below. With an icon of 20 and a text of 50 pixels the
        // fill ends at left + 75; t then grows to 54, and the frame ends at 20 + 54 + 1, which is
        // 75 too.
        port.fillRect(URect(rect.left + w, rect.top, rect.left + w + t + 5, rect.bottom));
      }
    }
    GTreeInformer::setDrawingHighlighted(highlighted);
  }
  URect r = rect;
  if (name) port.setFont(informer_->getDefaultFont());
  if (w > 0) {
    drawIcon(port, UPoint(rect.left, rect.top), entry);
    r.left += w;
  }
  if (name) {
    port.drawStringInRect(name, r, 1, 3);
    t += 4;
  }
  if (withFocus && entry == focusEntry_ && w + t > 0 && hasFocus()) {
    port.setPen(UPen(style.focusColor));
    port.frameRect(URect(rect.left + w, rect.top, rect.left + w + t + 1, rect.bottom));
  }
  return w + t;
}

bool GTreeViewerBase::drawIcon(UDrawPort& port, const UPoint& p, GTreeEntry* entry) {
  if (hasOption(kNoIcons) || !entry) return false;
  // With kExpandAll the closed picture is used throughout, whatever the entry's open flag says.
  const bool open = entry->hasFlag(GTreeEntry::kOpen) && !hasOption(kExpandAll);
  UBitmap* bitmap = nullptr;
  int32 answer = 0;
  if (CmObject* object = entry->getDataObject()) {
    answer = informer_->getObjectIcon(object, open, bitmap);
    if (answer == 0) informer_->getEntryIcon(entry, open, bitmap);
  } else if (!informer_->getEntryIcon(entry, open, bitmap) || !bitmap) {
    // The style may have no icons either. bitmap then stays null and the dictionary's folder or
    // the drawn one follows.
    const GTreeInformer::Style& style = informer_->getStyle();
    bitmap = open && style.openFolderIcon ? style.openFolderIcon : style.closedFolderIcon;
  }
  const URect cell(p.h, p.v, p.h + kIconWidth, p.v + kRowHeight);
  if (bitmap) {
    // Larger bitmaps are cut to the 20 by 16 cell and smaller ones sit in its top left corner;
    // nothing is scaled.
    const URect source(0, 0, std::min(bitmap->getWidth(), kIconWidth),
                       std::min(bitmap->getHeight(), kRowHeight));
    URect destination = source;
    destination.offset(cell.left, cell.top);
    port.drawImage(bitmap, source, destination, kTransparentImage);
    return true;
  }
  if (!entry->hasChildren() || answer == -1) return false;
  if (gIconDictionary) {
    UBitmap* image = open ? gIconDictionary->getOpenFolderIcon() : gIconDictionary->getFolderIcon();
    if (image) {
      URect source(0, 0, image->getWidth(), image->getHeight());
      URect destination = source;
      if (image->getWidth() > kIconWidth || image->getHeight() > kRowHeight) {
        // A large image: its top-left 16 by 16 into the cell.
        source = URect(0, 0, kRowHeight, kRowHeight);
        destination = URect(cell.left, cell.top, cell.left + kRowHeight, cell.bottom);
      } else {
        destination.center(cell);
      }
      port.drawImage(image, source, destination, kTransparentImage);
      return true;
    }
  }
  // Without an icon dictionary the folder is drawn with polygons.
  const int32 x = p.h, y = p.v;
  const UColor folder = informer_->getStyle().folderColor;
  // The first point is repeated at the end to close the outline, hence seven points for six
  // corners.
  const UPoint body[] = {UPoint(x + 3, y + 14), UPoint(x + 17, y + 14), UPoint(x + 17, y + 5),
                         UPoint(x + 8, y + 5),  UPoint(x + 8, y + 2),   UPoint(x + 3, y + 2),
                         UPoint(x + 3, y + 14)};
  drawFilledShape(port, body, 7, folder);
  if (!open) {
    port.setPen(UPen(kWhite));
    port.moveTo(UPoint(x + 17, y + 6));
    port.lineTo(UPoint(x + 4, y + 6));
    port.lineTo(UPoint(x + 4, y + 12));
  }
  port.setPen(UPen(kBlack));
  port.moveTo(UPoint(x + 3, y + 13));
  port.lineTo(UPoint(x + 16, y + 13));
  port.lineTo(UPoint(x + 16, y + 6));
  // The flap comes last because it has to cover part of the body and of the dark lines just drawn.
  if (open) {
    const UPoint flap[] = {UPoint(x + 3, y + 14), UPoint(x, y + 8), UPoint(x + 14, y + 8),
                           UPoint(x + 17, y + 14), UPoint(x + 3, y + 14)};
    drawFilledShape(port, flap, 5, folder);
  }
  return true;
}

// ---- Selection

void GTreeViewerBase::selectAll(bool on) {
  GSelection* s = getSelection();
  if (!s) return;
  // Notices are off while entries are added, so a large tree causes one repaint at the end and not
  // one for each row. With on false the method just empties the selection.
  s->setNotify(false);
  s->removeAll();
  if (on) {
    if (GTreeSelection* ts = getTreeSelection()) ts->reserve(countRows());
    if (GTreeIterator* it = newRowIterator()) {
      while (!it->isDone()) s->add(it->next());
      delete it;
    }
  }
  s->setNotify(true);
  redrawVisible();
}

bool GTreeViewerBase::setRowSelected(int32 index, bool selected) {
  TreeRowRef row;
  row.index = index;
  if (!findRow(row)) return false;
  URect rect;
  getRowRect(row, rect);
  // Without multiple selection, selecting a row replaces what was selected before.
  if (selected)
    selectRow(row, rect, !hasOption(kMultiSelect));
  else
    deselectRow(row, rect);
  return true;
}

void GTreeViewerBase::selectObjects(CmContainer& list, bool scroll) {
  GTree* tree = getTree();
  if (!tree || list.count() == 0) return;
  // The list may mix entries with the objects they stand for; an object is looked up in the tree
  // and gives null when no entry is found.
  auto entryOf = [tree](CmObject* o) -> GTreeEntry* {
    if (!o) return nullptr;
    if (o->isTypeOf("GTreeEntry")) return static_cast<GTreeEntry*>(o);
    return tree->findEntry(o);
  };
  if (list.count() == 1) {
    // A single object takes the ordinary focus path, with its row selected exclusively. If no
    // entry is found for it, the null passed on clears the focus.
    setFocusEntry(entryOf(list.at(0)), false, scroll);
    return;
  }
  GSelection* s = getSelection();
  if (!s) return;
  // Only the value is set, without scrolling or repainting; the redraw at the end shows it.
  setFocusEntryValue(entryOf(list.at(0)));
  s->setNotify(false);
  s->removeAll();
  URect bounds;
  bool any = false;
  CmIterator* it = list.newIterator();
  if (it) {
    while (!it->done()) {
      // Notices are off, so the selection would take an entry named twice (by itself and
      // by its object) twice.
      GTreeEntry* e = entryOf(it->next());
      if (!e || s->contains(e)) continue;
      s->add(e);
      TreeRowRef row;
      row.entry = e;
      URect r;
      // Entries without a visible row are still selected but add nothing to the area to scroll to.
      // Without scroll no area is gathered at all.
      if (scroll && findRow(row) && getRowRect(row, r)) {
        if (!any)
          bounds = r;
        else
          bounds.join(r);
        any = true;
      }
    }
    delete it;
  }
  s->setNotify(true);
  if (any) {
    URect visible;
    getVisibleRect(visible);
    // Taking the visible left and right edges keeps the scrolling vertical.
    bounds.left = visible.left;
    bounds.right = visible.right;
    scrollRectVisible(bounds);
  }
  redrawVisible();
}

bool GTreeViewerBase::getSelectionBounds(GSelection*, URect& out) {
  selectedRowsBounds(out, false);
  return true;
}

void GTreeViewerBase::selectedRowsBounds(URect& out, bool fullWidth) {
  // Stays empty when no selected entry has a visible row.
  out = URect();
  GTreeSelection* s = getTreeSelection();
  if (!s) return;
  bool any = false;
  for (int32 i = 0; i < s->countEntries(); ++i) {
    TreeRowRef row;
    row.entry = s->entryAt(i);
    URect r;
    if (!findRow(row)) continue;
    if (fullWidth)
      r = URect(0, rowTop(row.index), getWidth(), rowTop(row.index) + kRowHeight);
    else if (!getRowRect(row, r))
      continue;
    if (!any)
      out = r;
    else
      out.join(r);
    any = true;
  }
}

URect GTreeViewerBase::cellRect(int32 rowIndex, int32 column) {
  const int32 top = rowTop(rowIndex);
  URect cell(0, top, getWidth(), top + kRowHeight);
  int32 left = 0, right = 0;
  // Without columns, or for a column that has no bounds, the cell is the whole row.
  if (columns_ && columns_->getColumnBounds(column, left, right)) {
    cell.left = left;
    cell.right = right;
  }
  return cell;
}

void GTreeViewerBase::entryRowChanged(GTreeEntry* entry, int32 message) {
  TreeRowRef row;
  row.entry = entry;
  if (!findRow(row)) return;
  if (entry->hasFlag(GTreeEntry::kBuilt) && (message & GTreeInformer::kChildrenRebuilt))
    updateExtent(true, true);
  if (!(message & GTreeInformer::kStructureChanged)) return;
  // One row is enough when neither its children were rebuilt nor their order changed. Otherwise
  // the rows below may have moved, so everything visible is drawn again.
  if ((!entry->hasFlag(GTreeEntry::kBuilt) || !(message & GTreeInformer::kChildrenRebuilt)) &&
      !entry->hasFlag(GTreeEntry::kResorted))
    redrawRow(row, true, false);
  else
    redrawVisible();
}

// ---- Scrolling

bool GTreeViewerBase::scrollToRow(int32 index) {
  UScrollView* scroll = enclosingScrollView();
  // A scroll position still waiting to be applied has to take effect first, or the visible
  // rectangle read below would be out of date.
  if (scroll && scroll->getVScrollValue() && gDependencies)
    gDependencies->flushDeferred(scroll->getVScrollValue());
  URect visible;
  getVisibleRect(visible);
  const int32 top = rowTop(index), bottom = top + kRowHeight;
  // A row that is only partly visible is scrolled too. The visible left and right edges are passed
  // on so that the view doesn't move sideways.
  if (top < visible.top || bottom > visible.bottom)
    scrollRectVisible(URect(visible.left, top, visible.right, bottom));
  return true;
}

bool GTreeViewerBase::scrollToColumn(int32 columnIndex) {
  if (!columns_) return true;
  int32 left = 0, right = 0;
  if (!columns_->getColumnRange(columnIndex, left, right)) return false;
  URect visible;
  getVisibleRect(visible);
  if (left < visible.left || right > visible.right) {
    UView* pp = getParent() ? getParent()->getParent() : nullptr;
    if (auto* scroll = static_cast<UScrollView*>(CmObjectCast("UScrollView", pp))) {
      // The position counts in steps where the scroll view has them. Rounding down keeps the
      // column's left edge in view: left 130 with steps of 20 gives 6, which is pixel 120.
      scroll->setHorizontalPosition(scroll->getStepH() > 0 ? left / scroll->getStepH() : left);
      if (gDependencies) gDependencies->flushDeferred(nullptr);
    }
  }
  // Tells whether the column fits into the visible width, not whether anything was scrolled.
  return right - left <= visible.getWidth();
}

void GTreeViewerBase::scrollToEntry(GTreeEntry* entry, bool withChildren) {
  if (!entry) return;
  TreeRowRef row;
  row.entry = entry;
  if (!findRow(row)) return;
  if (withChildren) {
    UScrollView* scroll = enclosingScrollView();
    if (scroll && scroll->getVScrollValue() && gDependencies)
      gDependencies->flushDeferred(scroll->getVScrollValue());
    URect r;
    if (!getRowRect(row, r))
      r = URect(0, rowTop(row.index), getWidth(), rowTop(row.index) + kRowHeight);
    // Adds the rows shown below the entry: three of them make an area 16 + 48 = 64 pixels high.
    r.bottom += kRowHeight * visibleCount(entry);
    URect visible;
    getVisibleRect(visible);
    if (!visible.containsRect(r)) scrollRectVisible(r);
    return;
  }
  scrollToRow(row.index);
}

bool GTreeViewerBase::scrollRowByValue(int32 index) {
  UView* p = getParent();
  UScrollView* scroll = nullptr;
  // Looks at the parent and the grandparent only; a scroll view further out isn't used.
  for (int32 i = 0; i < 2 && p && !scroll; ++i, p = p->getParent())
    scroll = static_cast<UScrollView*>(CmObjectCast("UScrollView", p));
  if (!scroll || !scroll->getVScrollValue()) {
    scrollToRow(index);
    return false;
  }
  URect visible;
  getVisibleRect(visible);
  const int32 top = rowTop(index), bottom = top + kRowHeight;
  if (top >= visible.top && bottom <= visible.bottom) return false;
  UScrollValue* value = scroll->getVScrollValue();
  const int32 step = scroll->getStepV() > 0 ? scroll->getStepV() : 1;
  const int32 old = value->getValue();
  // A row below the view is brought to its lower edge. Bottom 230 with a visible height of 100
  // gives 130 pixels; steps of 16 round that up to 9, which is pixel 144, so the view ends at 244
  // and holds the whole row.
  int32 pixels = top < visible.top ? top : bottom - visible.getHeight();
  if (pixels < 0) pixels = 0;
  value->setValueNotifying((pixels + step - 1) / step);
  // The value may not accept the full distance, so the result compares what it holds now with what
  // it held before.
  const bool moved = value->getValue() != old;
  if (moved && !isDrawingSuspended()) IViewServices::get().yield();
  return moved;
}

// ---- Type-ahead

namespace {
// The search context of the type-ahead: a walk over the rows.
struct ViewerKeySearch {
  // Owned by the context: nextEntry replaces it when it wraps round, and endSearch deletes it.
  GTreeIterator* rows = nullptr;
};
} // namespace

void GTreeViewerBase::setTypeAhead(bool on) {
  // Option and selector change together. Switching on twice keeps the existing selector, and
  // without memory the option is set but typeAhead_ stays null.
  setOption(kTypeAhead, on);
  if (on && !typeAhead_) typeAhead_ = new (std::nothrow) UKeySelector(this);
  if (!on && typeAhead_) {
    typeAhead_->dropReference();
    typeAhead_ = nullptr;
  }
}

const char* GTreeViewerBase::startSearch(int32& index, void*& context) {
  // Cleared first, so that after a failed start endSearch receives null and does nothing.
  context = nullptr;
  index = 0;
  GTreeIterator* rows = newRowIterator();
  if (!rows || rows->isDone()) {
    delete rows;
    return nullptr;
  }
  // The search starts at the focus entry, with index counting along. A focus entry without a row,
  // or none at all, lets the walk run out, and the search starts at the first row.
  while (!rows->isDone() && rows->current() != focusEntry_) {
    rows->next();
    ++index;
  }
  if (rows->isDone()) {
    // Start again at the first row as the viewer makes it (past a hidden root).
    delete rows;
    rows = newRowIterator();
    index = 0;
    if (!rows || rows->isDone()) {
      delete rows;
      return nullptr;
    }
  }
  auto* search = new (std::nothrow) ViewerKeySearch;
  if (!search) {
    delete rows;
    return nullptr;
  }
  search->rows = rows;
  // From here the context belongs to the search, and endSearch has to be called to free it,
  // whether or not something was found.
  context = search;
  GTree* tree = getTree();
  return tree ? tree->getEntryName(rows->current()) : nullptr;
}

const char* GTreeViewerBase::nextEntry(int32& index, void* context) {
  auto* search = static_cast<ViewerKeySearch*>(context);
  if (!search || !search->rows) return nullptr;
  // The walk goes round without an end, so it is the caller who has to notice when all rows have
  // been tried.
  search->rows->next();
  ++index;
  if (search->rows->isDone()) {
    // Round to the first row as the viewer makes it (past a hidden root).
    delete search->rows;
    search->rows = newRowIterator();
    index = 0;
    if (!search->rows) return nullptr;
  }
  GTree* tree = getTree();
  const char* name = tree ? tree->getEntryName(search->rows->current()) : nullptr;
  // Null tells the caller that there is no walk, so an entry without a name answers with an empty
  // text and the search can go on past it.
  return name ? name : "";
}

void GTreeViewerBase::endSearch(int32 index, void* context) {
  auto* search = static_cast<ViewerKeySearch*>(context);
  if (!search) return;
  // A negative index means that nothing was found: the context is freed and the focus stays where
  // it was. Otherwise the walk's current entry is activated and scrolled into view.
  if (index >= 0 && search->rows && search->rows->current()) {
    TreeRowRef row;
    row.entry = search->rows->current();
    activateRow(row, true);
  }
  delete search->rows;
  delete search;
}

// ---- Announcements

void GTreeViewerBase::announceEntrySelected(GTreeEntry* entry) {
  if (!entry) return;
  UWindow* window = getWindow();
  if (!window) return;
  FMessage message("Entry Selected");
  message.setObject("Viewer", this, false);
  message.setObject("Entry", entry, false);
  // Handled directly and not queued, which is why the message can live on the stack.
  window->handleMessage(message);
}

void GTreeViewerBase::postDefaultAction(int32 value) {
  UWindow* window = getWindow();
  if (!window) return;
  // A temporary value object carries the number to the window's update. It is released right after
  // the call, so a receiver that wants to keep it needs a reference of its own.
  auto* v = new (std::nothrow) UValue;
  if (!v) return;
  v->setValue(value);
  window->update(v, 1);
  v->dropReference();
}

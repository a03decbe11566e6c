/*
 * Shows the direct children of one folder entry as rows of equal height and keeps that folder the
 * same as the tree viewer's open entry. No list of rows is stored: counting, finding, measuring
 * and drawing walk a new iterator over shownFolder_, so a row number holds only until the children
 * change. Notices arrive in update, which passes them to followOpenEntry, entryChanged or the
 * sorting. Opening a folder goes the other way: it is selected in the tree viewer, and the change
 * comes back as a notice. gRebuild carries selection and focus across a rebuild of the children.
 */
#include "GFolderViewer.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FDependencies.h"
#include "FMessage.h"
#include "GAction.h"
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UKeyCode.h"
#include "UWindow.h"
#include <new>

namespace {
// The folder viewer the class registry makes: following a tree viewer over an empty tree.
CmObject* newFolderViewer() {
  auto* tree = new (std::nothrow) GTree;
  if (!tree) return nullptr;
  auto* informer = new (std::nothrow) GTreeInformer(tree, 0);
  // Each object is held by the next one made. Dropping before the null test covers both cases: if
  // the next object is missing, this was the last reference and the chain built so far is
  // released.
  tree->dropReference();
  if (!informer) return nullptr;
  auto* treeViewer = new (std::nothrow) GTreeViewer(URect(), informer, 0);
  informer->dropReference();
  if (!treeViewer) return nullptr;
  auto* viewer = new (std::nothrow) GFolderViewer(URect(), treeViewer);
  treeViewer->dropReference();
  return viewer;
}

// The iterator filter of the rows: the direct children the informer accepts, leaves too.
constexpr uint32 kFolderRows = 0x21;

// What is kept of a folder whose children are rebuilt while it is shown; one for the
// program (the user-interface thread only).
struct RebuildState {
  CmLinkedList* savedSelection = nullptr; // made on first use
  GTreeEntry* folderToRestore = nullptr;  // one reference
  // 0 means that the focus has no key; focusRow is used then.
  int32 focusKey = 0;
  // Row of the focused entry when it has no key, -1 when there was no focus.
  int32 focusRow = -1;
};
RebuildState gRebuild;

void setFolderToRestore(GTreeEntry* entry) {
  // Added before the old one is dropped, so that setting the same entry again cannot release it in
  // between.
  if (entry) entry->addReference();
  if (gRebuild.folderToRestore) gRebuild.folderToRestore->dropReference();
  gRebuild.folderToRestore = entry;
}

CmLinkedList* savedSelection() {
  // The result is null when memory runs out, and the callers test for that.
  if (!gRebuild.savedSelection) {
    gRebuild.savedSelection = new (std::nothrow) CmLinkedList;
    if (gRebuild.savedSelection) gRebuild.savedSelection->setOwnership(CmContainer::kSharing);
  }
  return gRebuild.savedSelection;
}

// Shows the busy cursor while it lives.
class FolderBusyCursor {
public:
  // Tied to the object's life, so the cursor is put back on every way out of the block.
  FolderBusyCursor() { IViewServices::get().setWaitCursor(true); }
  ~FolderBusyCursor() { IViewServices::get().setWaitCursor(false); }
  FolderBusyCursor(const FolderBusyCursor&) = delete;
  FolderBusyCursor& operator=(const FolderBusyCursor&) = delete;
};

bool isActionNamed(GAction* action, const char* name) {
  return action && action->getName().compare(name, 2) == 0;
}
} // namespace

CM_DEFINE_CLASS(GFolderViewer, GTreeViewerBase, newFolderViewer, 0)

GFolderViewer::GFolderViewer(const URect& frame, GTreeViewer* treeViewer)
    : GTreeViewerBase(frame, treeViewer->getInformer(), true), treeViewer_(treeViewer) {
  // No column chosen yet: the focus frame and activateFocus use the tree column while this is
  // negative.
  editColumn_ = -1;
  // The tree viewer must not be null, as its informer has already been read for the base class.
  // The reference lets treeViewer_ be used without a test until the destructor.
  treeViewer_->addReference();
  treeViewer_->addDependent(this);
  options_ = kMultiSelect;
  setViewerFlags(getViewerFlags() | kFullRowLook);
  // The first column of a folder stays movable.
  if (columns_ && columns_->getCount() > 0) columns_->columnAt(0)->setFlag(UColumn::kMovable, true);
}

GFolderViewer::~GFolderViewer() {
  setShownFolder(nullptr);
  // The viewer may go between the two notices of a rebuild, and the shared state would then keep
  // an entry of its tree. A folder of another tree is left alone, since other viewers may still
  // need it.
  if (gRebuild.folderToRestore && gRebuild.folderToRestore->getTree() == getTree())
    setFolderToRestore(nullptr);
  treeViewer_->removeDependent(this);
  treeViewer_->dropReference();
}

void GFolderViewer::setShownFolder(GTreeEntry* folder) {
  if (folder == shownFolder_) return;
  // Adds before it drops, as the shown folder may be held by this reference alone.
  if (folder) folder->addReference();
  if (shownFolder_) shownFolder_->dropReference();
  shownFolder_ = folder;
}

// A single column is treated like none: rows are then measured by icon and name.
bool GFolderViewer::hasColumns() const { return columns_ && columns_->getCount() > 1; }

// ---- Rows and geometry

GTreeIterator* GFolderViewer::newRowIterator() {
  if (!shownFolder_) return nullptr;
  return new (std::nothrow) GTreeIterator(getTree(), shownFolder_, kFolderRows);
}

int32 GFolderViewer::countRows() {
  if (!shownFolder_) return 0;
  int32 n = 0;
  for (GTreeIterator it(getTree(), shownFolder_, kFolderRows); !it.isDone(); it.next()) ++n;
  return n;
}

bool GFolderViewer::findRow(TreeRowRef& row) {
  if (!shownFolder_) return false;
  // Works in both directions: a set entry is looked up and its index filled in, otherwise the
  // index is looked up and the entry filled in. If neither matches, both stay as they were.
  row.depth = 0;
  int32 index = 0;
  // next returns the current entry and steps on, so the loop header only has to count.
  for (GTreeIterator it(getTree(), shownFolder_, kFolderRows); !it.isDone(); ++index) {
    GTreeEntry* e = it.next();
    if (row.entry ? e == row.entry : index == row.index) {
      row.entry = e;
      row.index = index;
      return true;
    }
  }
  return false;
}

bool GFolderViewer::computeExtent(URect& out) {
  if (!shownFolder_) return false;
  // The margin counts at the top and the bottom: with rows of 16 and a margin of 2, ten rows give
  // 164.
  const int32 height = countRows() * kRowHeight + 2 * topMargin_;
  if (hasColumns()) {
    out = URect(columns_->getVisibleWidth(), height);
    return true;
  }
  GTree* tree = getTree();
  const UFont& font = informer_->getDefaultFont();
  int32 width = 0;
  for (GTreeIterator it(tree, shownFolder_, kFolderRows); !it.isDone();) {
    GTreeEntry* e = it.next();
    // The same sum as in getRowRect: margin, icon, name and 4 spare. The two must change together,
    // or the widest label no longer fits the extent.
    int32 w = leftMargin_ + iconWidth(e);
    if (const char* name = tree->getEntryName(e)) w += UFont::getStringWidth(font, name) + 4;
    if (w > width) width = w;
  }
  out = URect(width, height);
  return true;
}

bool GFolderViewer::getRowRect(const TreeRowRef& row, URect& out) {
  if (!row.entry) return false;
  const int32 top = rowTop(row.index);
  if (hasColumns()) {
    int32 left = 0, right = 0;
    // With columns the label rectangle reaches to the column's right edge, however short the name
    // is.
    if (!columns_->getColumnBounds(informer_->getTreeColumn(), left, right)) return false;
    out = URect(left + leftMargin_, top, right, top + kRowHeight);
    return true;
  }
  int32 right = leftMargin_ + iconWidth(row.entry);
  if (const char* name = getTree()->getEntryName(row.entry))
    right += UFont::getStringWidth(informer_->getDefaultFont(), name) + 4;
  out = URect(leftMargin_, top, right, top + kRowHeight);
  return true;
}

GTreeEntry* GFolderViewer::queryDropTarget() {
  GTree* tree = getTree();
  GTreeEntry* target = informer_->getDropTarget();
  // The tree's root does not count as a target here; the drop then goes to the tree viewer's open
  // entry.
  if (target && (!tree || target != tree->getRoot())) return target;
  return treeViewer_->getOpenEntry();
}

bool GFolderViewer::getSelectionBounds(GSelection*, URect& out) {
  selectedRowsBounds(out, true);
  return true;
}

// ---- Drawing

void GFolderViewer::redrawRow(const TreeRowRef& row, bool erase, bool plain) {
  URect visible;
  getVisibleRect(visible);
  const int32 top = rowTop(row.index);
  // A row below the visible part needs no drawing now. While drawing is suspended it goes on, so
  // that the row is at least marked for later.
  if (top >= visible.bottom && !isDrawingSuspended()) return;
  const URect r(0, top, getWidth(), top + kRowHeight);
  if (!isAttached()) return;
  // In these cases the row is only marked. A transparent viewer cannot draw at once, because it
  // does not paint its own background.
  if (isDrawingSuspended() || plain || hasOption(kTransparent) || !getWindow()) {
    invalidateRect(r);
    return;
  }
  if (!erase) {
    // Drawn over what is there: only the row itself.
    UDrawPort port(this);
    URect saved;
    port.getClipRect(saved);
    port.setClipRect(r);
    drawLines(port, r);
    drawFolderRow(port, row.entry, top, getWidth(), false);
    port.setClipRect(saved);
    return;
  }
  // The background, lines and row at once, through the viewer's own drawing.
  redrawRect(r);
}

void GFolderViewer::drawEntry(UDrawPort&, GTreeEntry* entry, bool erase, bool plain) {
  TreeRowRef row;
  row.entry = entry;
  // An entry that is no child of the shown folder has no row, and nothing is drawn. The row is
  // drawn through redrawRow, which does not use the given port.
  if (entry && findRow(row)) redrawRow(row, erase, plain);
}

bool GFolderViewer::drawSubviews(const URect& rect) {
  {
    UDrawPort port(this);
    if (!hasOption(kTransparent)) {
      port.setBrush(informer_->getBrush());
      port.fillRect(rect);
    }
    drawLines(port, rect);
    if (shownFolder_) {
      const int32 right = rect.right < getWidth() ? rect.right : getWidth();
      int32 top = rowTop(0);
      for (GTreeIterator it(getTree(), shownFolder_, kFolderRows); !it.isDone();
           top += kRowHeight) {
        GTreeEntry* e = it.next();
        if (top >= rect.bottom) break;
        // Rows above the rectangle must still be walked, since the position comes from counting;
        // continue adds the row height through the loop header.
        if (top + kRowHeight <= rect.top) continue;
        drawFolderRow(port, e, top, right, false);
      }
    }
  }
  // An open edit control draws over the rows.
  return UView::drawSubviews(rect);
}

void GFolderViewer::drawFolderRow(UDrawPort& port, GTreeEntry* entry, int32 top, int32 right,
                                  bool plain) {
  URect saved;
  port.getClipRect(saved);
  const URect rowRect(0, top, right, top + kRowHeight);
  port.setClipRect(rowRect);
  const GTreeInformer::Style& style = informer_->getStyle();
  GSelection* s = getSelection();
  const bool selected = s && s->contains(entry);
  if (!plain) {
    const bool fullRow = hasViewerFlag(kFullRowLook) && selected;
    // This setting is static and outlasts the row, so it is switched off again at the end of the
    // method.
    GTreeInformer::setDrawingHighlighted(fullRow);
    if (fullRow) {
      port.setBrush(UBrush(style.selectionColor));
      port.fillRect(URect(0, top, getWidth(), top + kRowHeight));
    }
  }
  // The frame needs both the focused entry and a viewer that has the keyboard focus.
  const bool focusFrame = entry == focusEntry_ && hasFocus();
  // The label draws its own selection only where the row is not filled already.
  const bool plainLabel = plain || !hasViewerFlag(kFullRowLook);
  const int32 rowIndex = rowAt(top);
  if (hasColumns()) {
    const int32 treeColumn = informer_->getTreeColumn();
    int32 left = 0;
    for (int32 i = 0; i < columns_->getCount(); ++i) {
      UColumn* c = columns_->columnAt(i);
      if (!c->isVisible()) continue;
      // One unit at the right edge stays free, while the next cell starts after the full width:
      // widths of 200 and 90 give cells from 0 to 199 and from 200 to 289.
      URect cell(left, top, left + c->getWidth() - 1, top + kRowHeight);
      left += c->getWidth();
      URect clip = cell;
      clip.intersect(rowRect);
      port.setClipRect(clip);
      if (editControl_ && editRow_ == rowIndex && editColumn_ == c->getNumber()) {
        // The cell being edited is not drawn. The control is moved onto it instead, so it keeps
        // its place when columns change their width or order.
        editControl_->setFrame(cell, true);
      } else if (c->getNumber() == treeColumn) {
        bool drawn = false;
        if (entry->getDataObject()) {
          const int32 icon = iconWidth(entry);
          URect textCell = cell;
          // The informer is offered the space to the right of the icon. Only if it draws there is
          // the icon added here; otherwise drawLabel gets the whole cell from the margin on.
          textCell.left += leftMargin_ + (icon > 0 ? icon + 3 : 0);
          drawn = informer_->drawCell(entry, port, textCell, c->getNumber(), rowIndex);
          if (drawn && icon > 0) drawIcon(port, UPoint(cell.left + leftMargin_, top), entry);
        }
        if (!drawn) {
          URect labelCell = cell;
          labelCell.left += leftMargin_;
          drawLabel(port, labelCell, entry, plainLabel, false);
        }
      } else {
        informer_->drawCell(entry, port, cell, c->getNumber(), rowIndex);
      }
      // The frame marks one cell, the one that stepHorizontal moves, and not the whole row.
      if (focusFrame && c->getNumber() == (editColumn_ < 0 ? treeColumn : editColumn_)) {
        port.setPen(UPen(style.focusColor));
        port.frameRect(cell);
      }
      // left is already the start of the next column, so once it is past the right edge the
      // remaining cells are out of sight.
      if (left > right) break;
    }
  } else {
    const URect whole(0, top, getWidth(), top + kRowHeight);
    port.setClipRect(whole);
    const int32 width = drawLabel(port, URect(leftMargin_, top, getWidth(), top + kRowHeight),
                                  entry, plainLabel, false);
    if (focusFrame) {
      port.setPen(UPen(style.focusColor));
      port.frameRect(whole);
    }
    // Column -1 offers the informer the rest of the row, 11 units after the label. The result is
    // not used, so an informer may ignore it.
    informer_->drawCell(entry, port,
                        URect(leftMargin_ + width + 11, top, getWidth(), top + kRowHeight), -1,
                        rowIndex);
  }
  GTreeInformer::setDrawingHighlighted(false);
  port.setClipRect(saved);
}

// ---- Selection

bool GFolderViewer::selectRow(TreeRowRef& row, const URect&, bool exclusive) {
  GSelection* s = getSelection();
  GTreeEntry* entry = row.entry;
  if (!s || !entry) return false;
  if (exclusive) {
    // A focused row outside the selection is drawn by itself here, as the early return below
    // redraws only the clicked row.
    if (focusEntry_ && !s->contains(focusEntry_)) {
      GTreeEntry* old = focusEntry_;
      // Cleared before the redraw, or the old row would get its focus frame again.
      setFocusEntryValue(nullptr);
      TreeRowRef oldRow;
      oldRow.entry = old;
      if (findRow(oldRow)) redrawRow(oldRow, true, false);
    }
    // The entry is already the only one selected: the selection is not touched, and so no notice
    // goes out.
    if (s->contains(entry) && s->count() == 1) {
      setFocusEntryValue(entry);
      redrawRow(row, true, false);
      return true;
    }
    setFocusEntryValue(nullptr);
    // Notices are off while the selection is emptied, so that nobody acts on an empty selection
    // just before the new entry is added.
    s->setNotify(false);
    s->removeAll();
    s->setNotify(true);
    setFocusEntryValue(entry);
    redrawVisible();
  }
  // An entry already selected is neither added nor redrawn, but the result is still true.
  const bool added = !s->contains(entry) && s->add(entry);
  if (added && getWindow()) redrawRow(row, true, false);
  return true;
}

void GFolderViewer::deselectRow(TreeRowRef& row, const URect&) {
  GSelection* s = getSelection();
  // remove fails for an entry that was not selected, and the row is then left as it is.
  if (!s || !row.entry || !s->remove(row.entry)) return;
  if (getWindow()) redrawRow(row, true, false);
}

// ---- Following the tree viewer

void GFolderViewer::sortShownFolder(bool force) {
  if (!shownFolder_ || !columns_ || !columns_->hasFlag(UColumnList::kSortable)) return;
  const int32 k = columns_->getSortingColumn();
  // The column is stored plus one with the direction as its sign, because 0 has no sign: column 0
  // gives 1 or -1, column 2 descending gives -3.
  const int32 wanted = columns_->isDescending() ? -(k + 1) : k + 1;
  // The folder remembers how it was sorted, so showing it again costs no new sort unless one is
  // forced.
  if (!force && shownFolder_->getRawSortColumn() == wanted) return;
  shownFolder_->setSortColumn(wanted);
  FolderBusyCursor busy;
  shownFolder_->sortChildren(getTree());
}

void GFolderViewer::followOpenEntry() {
  GTreeEntry* open = treeViewer_->getOpenEntry();
  if (open == shownFolder_) return;
  // The edit, the selection and the focus belong to rows of the old folder, so they end before
  // shownFolder_ changes.
  setEditControl(nullptr);
  clearSelectionQuietly();
  setFocusEntryValue(nullptr);
  editColumn_ = 0;
  setShownFolder(open);
  GTree* tree = getTree();
  if (open && tree) {
    // A folder that was never opened may have no children yet. They are built before the iterator
    // looks for the first row, which gets the focus without being selected.
    tree->buildChildren(open);
    GTreeIterator it(tree, open, kFolderRows);
    if (!it.isDone()) setFocusEntryValue(it.current());
  }
  if (columns_ && open) {
    CmObject* object = open->getDataObject();
    // An entry without a data object is passed itself, so the informer is never given null here.
    const bool columnsChanged = informer_->initColumns(object ? object : open, columns_, true);
    sortShownFolder(false);
    if (columnsChanged) {
      columns_->changed(1);
      if (!isDrawingSuspended()) validateRect(getBounds());
      changed(1);
      return;
    }
  }
  if (hasWindow()) {
    updateExtent(true, true);
    redrawVisible();
  }
  // Comes after the new folder is in place, because dependents such as the title bar read the path
  // on this notice.
  changed(1);
}

void GFolderViewer::entryChanged(GTreeEntry* entry, int32 message) {
  GTreeSelection* s = getTreeSelection();
  // First of the two notices of a rebuild: the old children are about to go, so what must survive
  // them is stored in gRebuild.
  if (entry->hasFlag(GTreeEntry::kRebuilding)) {
    CmLinkedList* saved = savedSelection();
    // Emptied even when nothing is selected now, or the selection of an earlier rebuild would come
    // back.
    if (saved) saved->removeAll();
    if (s && s->count() > 0) {
      // Saved before the selection is cleared, while the selected entries are still known.
      if (saved) informer_->saveSelection(s, *saved);
      clearSelectionQuietly();
    }
    setEditControl(nullptr);
    setFolderToRestore(shownFolder_);
    gRebuild.focusKey = focusEntry_ ? informer_->getFocusKey(focusEntry_) : 0;
    if (gRebuild.focusKey == 0) gRebuild.focusRow = focusEntry_ ? rowOfEntry(focusEntry_) : -1;
    // A focus below the rebuilt entry would point to a child that is being replaced. A focus on
    // the entry itself can stay.
    if (focusEntry_ && focusEntry_ != entry && entry->isAncestorOf(focusEntry_, true))
      setFocusEntryValue(nullptr);
    return;
  }
  // Second notice: a remembered folder means that a rebuild has just ended.
  if (gRebuild.folderToRestore) {
    GTreeEntry* folder = gRebuild.folderToRestore;
    // Holds the folder while the shared state lets go of it. Clearing that state before the work
    // below keeps a notice sent from there from restoring a second time.
    folder->addReference();
    setFolderToRestore(nullptr);
    if (folder == shownFolder_) {
      clearSelectionQuietly();
      updateExtent(true, true);
      GTreeEntry* focus = nullptr;
      // The key is tried first because it does not depend on the row. Without one the old position
      // is used: if row 3 had the focus and only two rows are left, findRow fails and there is no
      // focus.
      if (gRebuild.focusKey != 0) {
        focus = informer_->findFocusEntry(folder, gRebuild.focusKey);
      } else if (gRebuild.focusRow >= 0) {
        TreeRowRef row;
        row.index = gRebuild.focusRow;
        if (findRow(row)) focus = row.entry;
      }
      setFocusEntryValue(focus);
      CmLinkedList* saved = savedSelection();
      if (s && saved && saved->count() > 0) informer_->restoreSelection(s, folder, *saved);
      // When no selected entry came back, the focused one is selected, with notices off.
      if (s && focus && s->count() == 0) {
        s->setNotify(false);
        s->add(focus);
        s->setNotify(true);
      }
      if (focus) scrollToRow(rowOfEntry(focus));
      if (message & GTreeInformer::kStructureChanged) redrawVisible();
    } else {
      // Another folder is shown by now, so there is nothing to restore here and only the tree
      // viewer's dependents are told.
      treeViewer_->deferChanged(1);
    }
    folder->dropReference();
    // A shown folder that left the tree with the rebuilt children: the tree viewer's open
    // entry is shown instead.
    if (shownFolder_ && !isInTree(shownFolder_)) followOpenEntry();
    return;
  }
  if (!shownFolder_) return;
  if (entry == shownFolder_) {
    // The old children are gone, so neither the selection nor the focus may keep pointing to them.
    if (message & GTreeInformer::kChildrenRebuilt) {
      clearSelectionQuietly();
      setFocusEntryValue(nullptr);
    }
    updateExtent(true, true);
    if (message & GTreeInformer::kStructureChanged) redrawVisible();
    return;
  }
  entryRowChanged(entry, message);
}

void GFolderViewer::treeChanged() {
  // A shown folder that left the tree is shown no longer.
  if (shownFolder_ && !isInTree(shownFolder_)) {
    // Selection and focus are cleared while the folder is still set, since their entries are its
    // children.
    clearSelectionQuietly();
    setFocusEntryValue(nullptr);
    setShownFolder(nullptr);
  }
  GTreeViewerBase::treeChanged();
}

void GFolderViewer::update(CmObject* changedObject, int32 message) {
  if (!changedObject) return;
  if (changedObject == selection_) {
    informer_->selectionChanged(this);
    return;
  }
  if (changedObject == treeViewer_) {
    followOpenEntry();
    return;
  }
  if (changedObject->isTypeOf("GTreeEntry")) {
    entryChanged(static_cast<GTreeEntry*>(changedObject), message);
    return;
  }
  if (columns_ && changedObject == columns_ && columns_->hasFlag(UColumnList::kLayoutChanged)) {
    if (shownFolder_) {
      if (columns_->hasFlag(UColumnList::kDirectionReversed)) {
        // A changed direction needs no new comparison, as turning the sorted children round is
        // enough. The sort code is stored to match, so that sortShownFolder does not sort again
        // when the folder is next shown.
        shownFolder_->reverseChildren();
        const int32 k = columns_->getSortingColumn();
        shownFolder_->setSortColumn(columns_->isDescending() ? -(k + 1) : k + 1);
      } else {
        // Forced, because a changed layout must be applied even if the folder's stored sort code
        // already matches.
        sortShownFolder(true);
      }
    }
    redrawVisible();
    // Both viewers show entries of the same tree, so a new order of the children concerns the tree
    // viewer too.
    treeViewer_->redrawVisible();
    return;
  }
  GTreeViewerBase::update(changedObject, message);
}

// ---- Opening entries

bool GFolderViewer::openFolderEntry(GTreeEntry* entry) {
  GTree* tree = getTree();
  if (!entry || !tree) return false;
  GTreeEntry* parent = entry->getParentEntry();
  // An entry has a row in the tree viewer only below an expanded parent. The parent is opened only
  // if it has a row there itself; otherwise the search below fails.
  if (parent && !parent->isExpanded() && treeViewer_->rowOfEntry(parent) >= 0) {
    tree->setExpanded(parent, true);
    treeViewer_->updateExtent(true, true);
    treeViewer_->redrawVisible();
  }
  TreeRowRef row;
  row.entry = entry;
  // The tree viewer may have no row for this entry, for instance for a file in a tree of folders
  // only; nothing is opened then.
  if (!treeViewer_->findRow(row)) return false;
  treeViewer_->scrollToRow(row.index);
  URect rect;
  treeViewer_->getRowRect(row, rect);
  // shownFolder_ is not set here: it changes when the tree viewer's notice reaches
  // followOpenEntry.
  treeViewer_->selectRow(row, rect, true);
  return true;
}

bool GFolderViewer::focusParent() { return treeViewer_->focusParent(); }

bool GFolderViewer::activateFocus() {
  if (!focusEntry_ || editControl_ || informer_->hasFlag(GTreeInformer::kReadOnlyCells))
    return false;
  TreeRowRef row;
  row.entry = focusEntry_;
  if (!findRow(row)) return false;
  // Kept in a local, because the informer's click handling below may change focusEntry_.
  GTreeEntry* focus = focusEntry_;
  const int32 treeColumn = informer_->getTreeColumn();
  const int32 column = editColumn_ < 0 ? treeColumn : editColumn_;
  const URect cell = cellRect(row.index, column);
  setEditTarget(focus, column);
  // The informer comes first, then editing the name, and only then opening the folder. The key
  // counts as handled even if none of them applies.
  if (informer_->onCellClick(focus, cell, column, this, GTreeInformer::kClickReturn)) return true;
  URect label;
  if (column == treeColumn && canEditNames() && getRowRect(row, label) &&
      startNameEdit(focus, label))
    return true;
  if (focus->hasFlag(GTreeEntry::kMayHaveChildren)) openFolderEntry(focus);
  return true;
}

// ---- Keys

void GFolderViewer::stepHorizontal(bool left) {
  if (editControl_ || !columns_ || !focusEntry_) return;
  const int32 count = columns_->getCount();
  if (count == 0) return;
  // editColumn_ holds a column's number, not its position. The two differ once columns have been
  // moved, so the step is made by position and turned back into a number.
  int32 index = editColumn_ >= 0 ? columns_->indexOf(columns_->findColumn(editColumn_)) : 0;
  if (index < 0) index = 0;
  int32 rowMove = 0;
  if (left) {
    // Past the first column the step goes on at the last one in the row above, and the reverse on
    // the right: with three columns, left from position 0 gives position 2 one row up.
    if (--index < 0) {
      index = count - 1;
      rowMove = UKeyCode::kKeyUp;
    }
  } else if (++index >= count) {
    index = 0;
    rowMove = UKeyCode::kKeyDown;
  }
  const int32 number = columns_->columnAt(index)->getNumber();
  // With a single column the number stays the same and only the row changes.
  if (number != editColumn_) {
    editColumn_ = number;
    TreeRowRef row;
    row.entry = focusEntry_;
    if (findRow(row)) redrawRow(row, true, false);
    scrollToColumn(index);
  }
  if (rowMove) moveFocusBy(rowMove, 0);
}

bool GFolderViewer::onKeyDown(int32 event) {
  const int32 code = UView::keyCode(event);
  const int32 modifiers = UView::keyModifiers(event);
  if (editControl_) {
    // Directions 0 to 3 are previous cell, next cell, up and down; 4 ends the edit without moving,
    // and -1 leaves the key to the navigation.
    int32 direction = -1;
    switch (code) {
      case UKeyCode::kKeyTab: direction = (modifiers & IViewServices::kShift) ? 0 : 1; break;
      case UKeyCode::kKeyUp: direction = 2; break;
      case UKeyCode::kKeyDown: direction = 3; break;
      case UKeyCode::kKeyPageUp:
      case UKeyCode::kKeyPageDown: direction = 4; break;
      default: break;
    }
    if (direction >= 0) {
      setOption(kEndingEdit, true);
      setEditControl(nullptr);
      // Deferred notices from the finished edit are delivered now, so that the next cell is chosen
      // from the rows as they are after the change. kEndingEdit stays set until then.
      if (gDependencies) gDependencies->flushDeferred(nullptr);
      setOption(kEndingEdit, false);
      if (direction < 4) moveEditCell(direction);
      return true;
    }
  } else if (code == UKeyCode::kKeyTab) {
    // Without an open edit Tab is reported as not handled.
    return false;
  }
  return onNavigationKey(event);
}

// ---- The mouse

bool GFolderViewer::onMouseDown(const UPoint& p) {
  // A click inside the open control belongs to it; a click elsewhere ends the edit first.
  if (editControl_ && editControl_->getFrame().pointInside(p) && UView::onMouseDown(p)) return true;
  setEditControl(nullptr);
  IViewServices& services = IViewServices::get();
  const int32 modifiers = services.getModifierFlags();
  // With Shift or Ctrl the click only changes the selection: it starts no drag and no edit and
  // opens nothing.
  if (modifiers & (IViewServices::kShift | IViewServices::kCtrl)) {
    trackSelection(p);
    return true;
  }
  GSelection* s = getSelection();
  if (s && s->count() == 1 && editRow_ >= 0) {
    const int32 remembered = editRow_;
    // Cleared at once, so the check counts for one click only. If the selected entry is no longer
    // in the remembered row, this click does nothing more.
    editRow_ = -1;
    GTreeSelection* ts = getTreeSelection();
    if (ts && rowOfEntry(ts->firstEntry()) != remembered) return true;
  }
  TreeRowRef row;
  row.index = rowAt(p.v);
  // A point above the view is refused before the row is looked up.
  if (p.v < 0 || !findRow(row)) return true;
  URect label;
  if (!getRowRect(row, label)) label = URect();
  URect grip = label;
  // Where names can be edited, only the icon starts a drag and the text is left for editing.
  // Otherwise the whole label is the grip.
  if (canEditNames()) grip.right = grip.left + iconWidth(row.entry);
  const bool gripClick = grip.pointInside(p) || hasOption(kRowClicks);
  // Read before the code below changes the selection; afterwards a first click could not be told
  // from a second one.
  const bool wasSelected = s && s->contains(row.entry);
  GTreeEntry* entry = row.entry;
  if (entry->hasFlag(GTreeEntry::kEditable) && canDrag() && gripClick) {
    // The drag takes the whole selection. An entry outside it becomes the only one selected, while
    // a click on a selected entry keeps the group together.
    if (!wasSelected) selectRow(row, label, true);
    if (services.detectMouseDrag()) {
      dragSelection();
      return true;
    }
  }
  if (trackSelection(p)) return true;
  const bool isDouble = services.detectDoubleClick();
  if (hasOption(kDefaultAction) && isDouble) {
    postDefaultAction(1);
    return true;
  }
  if (informer_->hasFlag(GTreeInformer::kReadOnlyCells)) return true;
  const int32 treeColumn = informer_->getTreeColumn();
  int32 column = treeColumn;
  if (columns_) {
    column = columns_->columnNumberAt(p.h);
    // A click beside the columns counts for the tree column.
    if (column < 0) column = treeColumn;
  }
  // With row clicks on, the first click on a row only selects it, and a single click reaches the
  // cell once the row is selected.
  const bool cellClick = !(hasOption(kRowClicks) && !wasSelected);
  const bool doubleClick =
      isDouble && ((gripClick && column == treeColumn) || hasOption(kRowClicks));
  GTreeEntry* parent = entry->getParentEntry();
  if (parent && parent->hasFlag(GTreeEntry::kBuilt)) {
    // Selecting may have made the family again: the row is looked up anew.
    row.entry = nullptr;
    // With the entry cleared, findRow goes by row.index, which still holds the clicked row.
    if (!findRow(row)) return true;
    entry = row.entry;
  }
  if (entry->getDataObject() && (cellClick || doubleClick)) {
    URect cell = cellRect(row.index, column);
    // Leaves out the margin and the icon, so that the informer gets the space of the text.
    if (column == treeColumn) cell.left += leftMargin_ + iconWidth(entry) + 3;
    setEditTarget(entry, column);
    if (informer_->onCellClick(entry, cell, column, this,
                               doubleClick ? GTreeInformer::kClickDouble : 0)) {
      // Remembered for the next click, which compares it with the row of the selected entry.
      editRow_ = row.index;
      return true;
    }
  }
  // A name is edited on a single click on the text of a row that was already selected, so the
  // first click selects and a later one edits.
  if (canEditNames() && cellClick && !gripClick && wasSelected && !isDouble &&
      label.pointInside(p)) {
    startNameEdit(entry, label);
    return true;
  }
  if (isDouble && entry->hasFlag(GTreeEntry::kMayHaveChildren)) openFolderEntry(entry);
  return true;
}

// ---- Messages

int32 GFolderViewer::handleMessage(FMessage& message) {
  const uint32 id = message.getId();
  if (id == static_cast<uint32>(kPerformCommand) || id == static_cast<uint32>(kQueryCommand)) {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
    if (!action) return GViewer::handleMessage(message);
    if (isActionNamed(action, "Select All") && action->getCategory().compare("Edit", 2) == 0) {
      // Only performing the command is done here; a query goes straight to GViewer, past
      // GTreeViewerBase.
      if (id == static_cast<uint32>(kQueryCommand)) return GViewer::handleMessage(message);
      selectAll(true);
      return 1;
    }
  }
  return GTreeViewerBase::handleMessage(message);
}

void GFolderViewer::onResized(const URect& oldFrame) {
  // Filled rows and focus frames reach across the full width, so a new width changes rows already
  // drawn, while a new height alone does not.
  if (oldFrame.getWidth() != getFrame().getWidth()) invalidate();
  GTreeViewerBase::onResized(oldFrame);
}

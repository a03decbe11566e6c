/*
 * Lays out, draws and navigates a tree as rows of one height, kRowHeight. Row numbers and depths
 * are derived from the tree during each walk, so the iterators, visibleCount and nextRow must
 * accept the same entries or drawing and extent disagree. Focus entry, open entry and selection
 * are moved together, after which the extent is refitted before any scrolling. Changes arrive
 * through update: a notice of rebuilding first lets go of the subtree's entries, and a later
 * notice from the same tree restores the open entry through gEntryToReopen.
 */
#include "GTreeViewer.h"
#include "FClass.h"
#include "FDependencies.h"
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UKeySelector.h"
#include "UOffscreen.h"
#include "UWindow.h"
#include <cstring>
#include <new>
#include <vector>

namespace {
// The viewer the class registry makes: over an empty tree of its own.
CmObject* newTreeViewer() {
  // Each local reference is dropped as soon as the next object has been tried, before that one is
  // tested, so a failure further on leaves no reference behind.
  auto* tree = new (std::nothrow) GTree;
  if (!tree) return nullptr;
  auto* informer = new (std::nothrow) GTreeInformer(tree, 0);
  tree->dropReference();
  if (!informer) return nullptr;
  auto* viewer = new (std::nothrow) GTreeViewer(URect(), informer, 0);
  informer->dropReference();
  return viewer;
}

// The entry whose subtree held the open entry while its children are rebuilt; it becomes
// the open entry again once the viewers are told of the rebuilt children. One for the
// program (held by a reference).
GTreeEntry* gEntryToReopen = nullptr;

void setEntryToReopen(GTreeEntry* entry) {
  if (entry == gEntryToReopen) return;
  // The new entry gets its reference before the old one loses its own, since the end of the old
  // entry could take the new one along.
  if (entry) entry->addReference();
  if (gEntryToReopen) gEntryToReopen->dropReference();
  gEntryToReopen = entry;
}

// The dash value of the tree lines' pen.
constexpr int16 kDottedLines = 10;
// Shows the busy cursor while it lives.
class BusyCursor {
public:
  explicit BusyCursor(UView*) { IViewServices::get().setWaitCursor(true); }
  ~BusyCursor() { IViewServices::get().setWaitCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};
} // namespace

CM_DEFINE_CLASS(GTreeViewer, GTreeViewerBase, newTreeViewer, 0)

GTreeViewer::GTreeViewer(const URect& frame, GTreeInformer* informer, uint32 flags)
    : GTreeViewerBase(frame, informer, false) {
  // Bit for bit, but 0x1 inverted, and 0x4 (the view's header) and 0x100 not taken.
  options_ = (flags & ~(kLeavesShown | kColumnHeader | kColumnsToEnd | kTypeAhead)) |
             ((flags & kLeavesShown) ? 0 : kLeavesShown);
  if (flags & kTypeAhead) setTypeAhead(true);
  if (GTree* tree = getTree()) {
    // Without kExpandAll the root alone is expanded, so a new viewer starts with the first level
    // showing.
    if (hasOption(kExpandAll))
      tree->expandAll(true);
    else if (tree->getRoot())
      tree->setExpanded(tree->getRoot(), true);
  }
}

GTreeViewer::GTreeViewer(const GTreeViewer& other) : GTreeViewerBase(other) {
  setOpenEntryValue(other.openEntry_);
}

GTreeViewer::~GTreeViewer() {
  setOpenEntryValue(nullptr);
  // An entry of another tree is left alone, as that tree's viewers may still have to reopen it.
  if (gEntryToReopen && gEntryToReopen->getTree() == getTree()) setEntryToReopen(nullptr);
}

CmObject* GTreeViewer::clone() const { return new (std::nothrow) GTreeViewer(*this); }

// Changes only which entry is held. Telling the tree that an entry opened or closed is up to the
// caller, through setOpen.
void GTreeViewer::setOpenEntryValue(GTreeEntry* entry) {
  if (entry == openEntry_) return;
  if (entry) entry->addReference();
  if (openEntry_) openEntry_->dropReference();
  openEntry_ = entry;
}

// ---- Geometry

int32 GTreeViewer::rowAt(int32 y) {
  const int32 offset = y - topMargin_;
  // Rounds down above the margin too, where plain division would put a point just over row 0 into
  // row 0. With a row height H, offset -1 gives -1, -H gives -1 - (H - 1) / H = -1, and -H - 1
  // gives -2.
  return offset < 0 ? -1 - (-offset - 1) / kRowHeight : offset / kRowHeight;
}

// The caller owns the iterator; null without a tree, a root or memory. The walk flags and the step
// over a hidden root match those in computeExtent and have to stay so.
GTreeIterator* GTreeViewer::newRowIterator() {
  GTree* tree = getTree();
  if (!tree || !tree->getRoot()) return nullptr;
  auto* it = new (std::nothrow) GTreeIterator(tree, leavesHidden() ? 0x3A : 0x39);
  if (it && hasOption(kHideRoot) && it->current() == tree->getRoot()) it->next();
  return it;
}

int32 GTreeViewer::countRows() {
  GTree* tree = getTree();
  GTreeEntry* root = tree ? tree->getRoot() : nullptr;
  if (!root || !informer_->acceptEntry(root)) return 0;
  // visibleCount leaves out the entry itself: a root with 3 rows below it makes 4 rows, or 3 when
  // the root is hidden.
  return visibleCount(root) + (hasOption(kHideRoot) ? 0 : 1);
}

bool GTreeViewer::getRowRect(const TreeRowRef& row, URect& out) {
  GTree* tree = getTree();
  const char* name = tree && row.entry ? tree->getEntryName(row.entry) : nullptr;
  if (!name) return false;
  const int32 x = indentOf(row.depth);
  const int32 top = rowTop(row.index);
  const int32 text = UFont::getStringWidth(informer_->getDefaultFont(), name);
  // Spans the icon and the name, not the whole row. The 4 extra pixels are the same allowance that
  // computeExtent adds.
  out = URect(x, top, x + iconWidth(row.entry) + text + 4, top + kRowHeight);
  return true;
}

URect GTreeViewer::expanderRect(const TreeRowRef& row) const {
  // The box is centred in a cell one icon wide and one row high, which starts kExpanderShift to
  // the left of the row's icon.
  const int32 x = indentOf(row.depth) - kExpanderShift;
  const int32 top = (row.index) * kRowHeight + topMargin_;
  const URect cell(x, top, x + kIconWidth, top + kRowHeight);
  URect box(0, 0, kExpanderSize, kExpanderSize);
  box.center(cell);
  return box;
}

namespace {
// The widths of the names one measuring pass met, in the pass's one font: trees repeat names
// (every family its "entry 1", "Parameters"), and measuring text is the slow part of an
// extent. Direct-mapped by a hash of the text; a name too long for a slot is measured each
// time.
class NameWidths {
public:
  explicit NameWidths(const UFont& font) : font_(font), slots_(new (std::nothrow) Slot[kSlots]) {}
  ~NameWidths() { delete[] slots_; }
  NameWidths(const NameWidths&) = delete;
  NameWidths& operator=(const NameWidths&) = delete;

  int32 widthOf(const char* text) {
    uint32 hash = 2166136261u;
    size_t length = 0;
    for (; text[length] && length < kLongest; ++length)
      hash = (hash ^ static_cast<uint8>(text[length])) * 16777619u;
    // A character left at this position means a name longer than kLongest: 47 characters still fit
    // a slot, 48 do not. Such names are measured directly, as are all names when the slots could
    // not be allocated.
    if (!slots_ || text[length]) return UFont::getStringWidth(font_, text);
    Slot& slot = slots_[hash & (kSlots - 1)];
    if (slot.width >= 0 && slot.length == length && std::memcmp(slot.text, text, length) == 0)
      return slot.width;
    // A different name that falls on the same slot is overwritten, which costs no more than
    // measuring it again later.
    slot.width = UFont::getStringWidth(font_, text);
    slot.length = static_cast<uint32>(length);
    std::memcpy(slot.text, text, length);
    return slot.width;
  }

private:
  // Must stay a power of two, because widthOf picks the slot by masking the hash with kSlots - 1.
  static constexpr size_t kSlots = 1024;
  static constexpr size_t kLongest = 47;
  struct Slot {
    // Negative marks a slot not filled yet, so its other members are not looked at.
    int32 width = -1;
    uint32 length = 0;
    // Not terminated; length tells how much of it counts.
    char text[kLongest];
  };
  UFont font_;
  Slot* slots_;
};
} // namespace

bool GTreeViewer::computeExtent(URect& out) {
  GTree* tree = getTree();
  int32 width = 0;
  if (tree && tree->getRoot()) {
    // The widest row: the walk of the rows with their depths.
    GTreeIterator it(tree, leavesHidden() ? 0x3A : 0x39);
    if (hasOption(kHideRoot) && it.current() == tree->getRoot()) it.next();
    NameWidths widths(informer_->getDefaultFont());
    while (!it.isDone()) {
      // Read before next(), which moves the walk on to an entry that may lie at another depth.
      const int32 depth = it.getDepth();
      GTreeEntry* e = it.next();
      int32 w = iconWidth(e) + depth * kIndent + leftMargin_;
      if (const char* name = tree->getEntryName(e)) w += widths.widthOf(name) + 4;
      if (w > width) width = w;
    }
  }
  // The top margin is counted twice, once above the first row and once below the last.
  out = URect(width, 2 * topMargin_ + countRows() * kRowHeight);
  // With several columns the extent is as wide as the visible columns, not as the widest name. The
  // minimum is set first so that getVisibleWidth can take it into account; computing the extent
  // therefore also changes the column list.
  if (columns_ && columns_->getCount() > 1) {
    columns_->setMinimumWidth(columns_->columnAt(0)->getNumber(), width + leftMargin_);
    out.right = columns_->getVisibleWidth();
  }
  return true;
}

// ---- Drawing

namespace {
// Clears the lowest bit: 7 becomes 6, and -3 becomes -4. Line ends on even positions keep the dots
// in step when a line is drawn piece by piece in separate updates.
int32 downToEven(int32 v) { return v & ~1; }
} // namespace

bool GTreeViewer::drawSubviews(const URect& rect) {
  GTree* tree = getTree();
  GTreeEntry* root = tree ? tree->getRoot() : nullptr;
  {
    // Lives in a block of its own, so the port is gone before UView::drawSubviews runs.
    UDrawPort port(this);
    if (!hasOption(kTransparent)) {
      port.setBrush(informer_->getBrush());
      port.fillRect(rect);
    }
    drawLines(port, rect);
    if (root && informer_->acceptEntry(root)) {
      const GTreeInformer::Style& style = informer_->getStyle();
      UPen dotted(style.lineColor);
      dotted.dotted = kDottedLines;
      const bool hideRoot = hasOption(kHideRoot);
      const bool columns = columns_ && columns_->getVisibleCount() > 1;
      // A hidden root is still walked, as row -1 one row above the margin, so that its first child
      // lands on row 0 at topMargin_.
      int32 y = topMargin_ - (hideRoot ? kRowHeight : 0);
      int32 index = hideRoot ? -1 : 0;
      int32 depth = 0;
      GTreeEntry* e = root;
      while (e) {
        const int32 rowBottom = y + kRowHeight;
        // The same as rect.bottom < y - kRowHeight: the walk ends once a row starts more than one
        // row height below the update area.
        if (rect.bottom < rowBottom - 2 * kRowHeight) break;
        const bool subs = tree->hasSubEntries(e, leavesHidden());
        const int32 n = subs ? visibleCount(e) : 0;
        // A subtree that ends above the update area draws nothing there: its rows and
        // lines are stepped over at once.
        if (e != root && y + kRowHeight * (n + 1) <= rect.top) {
          // Covers the entry and its n visible rows: with n = 4, both y and index move on by 5
          // rows. The root is exempt, because nextRow without descending from depth 0 would end
          // the whole walk.
          y += kRowHeight * (n + 1);
          index += n + 1;
          e = nextRow(e, depth, false);
          continue;
        }
        const int32 x = indentOf(depth);
        if (rowBottom > rect.top && depth > 0) {
          port.setPen(dotted);
          const int32 mid = y + kRowHeight / 2;
          // The start depends on the parity of the height: a middle at 24 begins at x - 15, one at
          // 25 at x - 14.
          port.moveTo(UPoint(x - ((mid & 1) ? 14 : 15), mid));
          port.lineTo(UPoint(x - 1, mid));
        }
        if (subs) {
          if (n > 0) {
            int32 top = (e == root && hideRoot) ? y : rowBottom;
            if (top < rect.top) top = rect.top;
            top = downToEven(top);
            // Ends at the middle of the last visible row of the subtree; with n = 3 that is the
            // third row below this one.
            const int32 bottom = downToEven(y + kRowHeight * n + kRowHeight / 2);
            if (bottom > top) {
              port.setPen(dotted);
              port.moveTo(UPoint(x + 10, top));
              port.lineTo(UPoint(x + 10, bottom));
            }
          }
          // The root has no expander, and neither has any row under kExpandAll;
          // toggleFocusExpanded refuses the same cases.
          if (rowBottom > rect.top && depth > 0 && !hasOption(kExpandAll)) {
            TreeRowRef row;
            row.index = index;
            row.depth = depth;
            row.entry = e;
            drawExpander(port, expanderRect(row), e->isExpanded());
          }
        }
        // A hidden root takes part in the walk for its lines only and gets no label or cells.
        if (rowBottom > rect.top && (depth > 0 || !hideRoot)) {
          if (columns) {
            URect saved;
            port.getClipRect(saved);
            int32 left = 0;
            for (int32 i = 0; i < columns_->getCount(); ++i) {
              UColumn* c = columns_->columnAt(i);
              if (!c->isVisible()) continue;
              URect cell(left, y, left + c->getWidth() - 1, rowBottom);
              left += c->getWidth();
              port.setClipRect(cell);
              // Decided by the column's number, not its place in the list, so the tree is drawn in
              // column 0 wherever that stands.
              if (c->getNumber() != 0) {
                informer_->drawCell(e, port, cell, c->getNumber(), index);
              } else {
                cell.left = x;
                drawLabel(port, cell, e, false, true);
                // The mark is static and thus shared by all informers; it is cleared before the
                // next cell or row is drawn.
                GTreeInformer::setDrawingHighlighted(false);
              }
              // Restored before the test below can leave the loop, or the rows after this one
              // would be clipped to a single cell.
              port.setClipRect(saved);
              if (left > getWidth()) break;
            }
          } else {
            drawLabel(port, URect(x, y, rect.right, rowBottom), e, false, true);
            GTreeInformer::setDrawingHighlighted(false);
          }
        }
        y += kRowHeight;
        ++index;
        e = nextRow(e, depth, true);
      }
    }
  }
  // An open edit control draws over the rows.
  return UView::drawSubviews(rect);
}

// Steps to the next row in display order and keeps depth in step with it; depth must be that of e
// on entry. Without descend the subtree of e is passed over. From a last child at depth 2 it
// climbs to the parent at depth 1 and returns that parent's next accepted sibling, still with
// depth 1.
GTreeEntry* GTreeViewer::nextRow(GTreeEntry* e, int32& depth, bool descend) {
  if (descend && descendsInto(e)) {
    for (GTreeEntry* c = e->firstChild(); c; c = c->nextSibling())
      if (acceptsRow(c)) {
        ++depth;
        return c;
      }
  }
  while (e) {
    // Depth 0 is the entry where the walk began; stopping here keeps its own siblings out.
    if (depth == 0) return nullptr;
    for (GTreeEntry* s = e->nextSibling(); s; s = s->nextSibling())
      if (acceptsRow(s)) return s;
    e = e->getParentEntry();
    --depth;
  }
  return nullptr;
}

void GTreeViewer::redrawRow(const TreeRowRef& row, bool, bool deferPaint) {
  URect visible;
  getVisibleRect(visible);
  const URect r(visible.left, rowTop(row.index), visible.right, rowTop(row.index) + kRowHeight);
  UWindow* window = getWindow();
  invalidateRect(r);
  // If this is skipped, the row stays invalidated and is painted with the window's next update.
  if (window && !isDrawingSuspended() && !deferPaint) window->paint(!hasOption(kTransparent));
}

// ---- Focus, the open entry and expansion

namespace {
// Expands every ancestor of an entry, from the root down, however deep the entry lies.
void expandAncestorsFromRoot(GTree* tree, GTreeEntry* entry) {
  std::vector<GTreeEntry*> chain;
  for (GTreeEntry* a = entry->getParentEntry(); a; a = a->getParentEntry()) chain.push_back(a);
  // The chain holds the parent first and the root last, so it is run backwards.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) tree->setExpanded(*it, true);
}
} // namespace

void GTreeViewer::setFocusEntry(GTreeEntry* entry, bool collapseOld, bool scroll) {
  if (entry == focusEntry_) return;
  GTree* tree = getTree();
  if (!entry || !tree) {
    // Must be compared before the focus is cleared. An open entry that is not the focus entry
    // stays open.
    if (openEntry_ && openEntry_ == focusEntry_) setOpenEntryValue(nullptr);
    setFocusEntryValue(nullptr);
    return;
  }
  if (openEntry_) tree->setOpen(openEntry_, false);
  // Collapses the old branch but not the root, which has no parent and ends the loop. The new
  // entry's ancestors are expanded afterwards, so those shared by both come back: moving from
  // root/A/B/x to root/A/y collapses B and A, then expands root and A.
  if (collapseOld && focusEntry_ && !hasOption(kExpandAll)) {
    for (GTreeEntry* a = focusEntry_->getParentEntry(); a && a->getParentEntry();
         a = a->getParentEntry())
      tree->setExpanded(a, false);
  }
  setFocusEntryValue(entry);
  if (entry->hasFlag(GTreeEntry::kMayHaveChildren)) {
    setOpenEntryValue(entry);
    tree->setOpen(entry, true);
  } else {
    setOpenEntryValue(nullptr);
  }
  expandAncestorsFromRoot(tree, entry);
  // An entry that cannot have children makes its parent the open entry instead.
  if (!openEntry_ && entry->getParentEntry()) {
    setOpenEntryValue(entry->getParentEntry());
    tree->setOpen(entry->getParentEntry(), true);
  }
  if (GSelection* s = getSelection()) {
    s->removeAll();
    s->add(entry);
  }
  deferChanged(1);
  if (hasWindow() && scroll) {
    // The extent comes first, because expanding and collapsing have changed the number of rows
    // that scrolling has to work with.
    updateExtent(true, true);
    scrollToRow(rowOfEntry(entry));
    redrawVisible();
  }
}

// Unlike setFocusEntry, this opens the entry whether or not it may have children. With keepOpen
// the earlier open entry is not closed and its branch stays expanded. The answer is the open entry
// after the call, also when nothing was done.
GTreeEntry* GTreeViewer::revealEntry(GTreeEntry* entry, bool keepOpen) {
  GTree* tree = getTree();
  if (!entry || !tree || (entry == openEntry_ && !keepOpen)) return openEntry_;
  if (!keepOpen && openEntry_) {
    tree->setOpen(openEntry_, false);
    for (GTreeEntry* a = openEntry_->getParentEntry(); a && a->getParentEntry();
         a = a->getParentEntry())
      tree->setExpanded(a, false);
  }
  setOpenEntryValue(entry);
  tree->setOpen(entry, true);
  expandAncestorsFromRoot(tree, entry);
  setFocusEntryValue(entry);
  if (GSelection* s = getSelection()) {
    s->setNotify(false);
    s->removeAll();
    s->add(entry);
    s->setNotify(true);
  }
  deferChanged(1);
  if (hasWindow()) {
    updateExtent(true, true);
    scrollToRow(rowOfEntry(entry));
    redrawVisible();
  }
  return openEntry_;
}

bool GTreeViewer::focusParent() {
  if (!focusEntry_) return false;
  GTreeEntry* parent = focusEntry_->getParentEntry();
  // True means only that there is a focus entry: at the root, or when the parent has no row,
  // nothing moves and the answer is still true.
  if (!parent) return true;
  TreeRowRef row;
  row.entry = parent;
  if (!findRow(row)) return true;
  URect rect;
  getRowRect(row, rect);
  scrollToRow(row.index);
  selectRow(row, rect, true);
  return true;
}

bool GTreeViewer::toggleFocusExpanded() {
  GTree* tree = getTree();
  if (!tree || !focusEntry_ || hasOption(kExpandAll) || focusEntry_ == tree->getRoot())
    return false;
  bool done;
  {
    // The block ends the busy cursor before the extent is computed and the rows are redrawn.
    BusyCursor busy(this);
    done = tree->setExpanded(focusEntry_, !focusEntry_->isExpanded());
  }
  if (done) {
    updateExtent(true, true);
    redrawVisible();
  }
  return done;
}

// ---- Selection

bool GTreeViewer::selectRow(TreeRowRef& row, const URect& rect, bool exclusive) {
  GTree* tree = getTree();
  GSelection* s = getSelection();
  GTreeEntry* entry = row.entry;
  if (!tree || !s || !entry) return false;
  // Unless the informer allows mixed parents, selected entries must share a parent; a row from
  // another family replaces the selection instead of joining it.
  if (focusEntry_ && !informer_->hasFlag(GTreeInformer::kMixedParents) &&
      entry->getParentEntry() != focusEntry_->getParentEntry())
    exclusive = true;
  // Extends the selection and leaves focus and open entry where they are. Without a focus entry
  // the row is selected alone, even if exclusive is false.
  if (focusEntry_ && !exclusive) {
    s->add(entry);
    if (!rect.isEmpty() && getWindow()) {
      if (isDrawingSuspended()) {
        invalidateRect(rect);
      } else if (isAttached()) {
        // In its selected look at once.
        URect grown = rect;
        grown.inset(-1);
        redrawRect(grown);
      }
    }
    return true;
  }
  // The focus row was chosen again: alone it needs nothing, while a larger selection shrinks to it
  // without reopening anything.
  if (entry == focusEntry_ && s->contains(entry)) {
    if (s->count() == 1) return true;
    s->removeAll();
    s->add(entry);
    redrawVisible();
    return true;
  }
  UWindow* window = getWindow();
  // Remembered so that only a suspension begun here is ended here; a caller's own stays in force.
  const bool wasSuspended = window && window->isDrawingSuspended();
  if (window && !wasSuspended) window->setDrawingSuspended(true);
  s->setNotify(false);
  s->removeAll();
  setFocusEntryValue(nullptr);
  // Serves only for the comparison below and must not be dereferenced, since its reference may be
  // gone by then.
  GTreeEntry* oldOpen = openEntry_;
  // An entry that cannot have children leaves the open entry as it is, whereas setFocusEntry turns
  // to the parent.
  if (entry->hasFlag(GTreeEntry::kMayHaveChildren)) {
    if (openEntry_ && openEntry_ != entry) tree->setOpen(openEntry_, false);
    setOpenEntryValue(entry);
    {
      BusyCursor busy(this);
      tree->setOpen(entry, true);
    }
  }
  setFocusEntryValue(entry);
  s->add(entry);
  redrawVisible();
  if (openEntry_ != oldOpen) changed(1);
  s->setNotify(true);
  if (window && !wasSuspended) {
    window->setDrawingSuspended(false);
    window->paint();
  }
  return true;
}

void GTreeViewer::deselectRow(TreeRowRef& row, const URect& rect) {
  GSelection* s = getSelection();
  // A row that was not selected needs no repaint, and an empty rectangle means there is nothing on
  // screen to repaint.
  if (!s || !row.entry || !s->remove(row.entry) || rect.isEmpty()) return;
  repaintLabel(row, rect);
}

void GTreeViewer::selectAll(bool on) {
  if (informer_->hasFlag(GTreeInformer::kMixedParents) || !on) {
    GTreeViewerBase::selectAll(on);
    return;
  }
  GTreeSelection* s = getTreeSelection();
  GTree* tree = getTree();
  if (!s || !tree) return;
  GTreeEntry* first = s->firstEntry();
  if (!first) return;
  GTreeEntry* start = nullptr;
  // The first selected entry decides what is selected. One with a data object stands for its
  // family, so the walk starts at its parent; one without stands for its own contents and leaves
  // the selection itself.
  if (first->getDataObject()) {
    start = first->getParentEntry();
    if (!start) return;
  } else {
    if (!first->hasChildren()) return;
    start = first;
    // Cleared so that the loop below gives the focus to the first entry it meets.
    setFocusEntryValue(nullptr);
    s->setNotify(false);
    s->removeAll();
    s->setNotify(true);
    if (!first->isExpanded()) {
      tree->setExpanded(first, true);
      updateExtent(true, true);
    }
  }
  // One notice for the whole family; while notices are off the selection takes repeats, so
  // the entries selected already are passed over here.
  s->setNotify(false);
  for (GTreeIterator it(tree, start, leavesHidden() ? 0x33 : 0x31); !it.isDone();) {
    GTreeEntry* e = it.next();
    if (!s->containsEntry(e)) s->add(e);
    if (!focusEntry_) setFocusEntryValue(e);
  }
  s->setNotify(true);
  redrawVisible();
}

// ---- Changes of the tree and its entries

void GTreeViewer::treeChanged() {
  // Released before the base class handles the change, so that it does not work with an open entry
  // outside the tree.
  if (openEntry_ && !isInTree(openEntry_)) setOpenEntryValue(nullptr);
  GTreeViewerBase::treeChanged();
  if (!focusEntry_) return;
  // A focus entry that a collapse hid gives the focus to the ancestor that shows.
  GTreeEntry* top = nullptr;
  // Goes all the way up and keeps the last collapsed ancestor found, which is the outermost. If A
  // holds B, B holds the focus entry and both are collapsed, the answer is A, since B is hidden as
  // well.
  for (GTreeEntry* a = focusEntry_->getParentEntry(); a; a = a->getParentEntry())
    if (!a->isExpanded()) top = a;
  // Names the base version on purpose: the override in this class would also close, open and
  // collapse entries.
  if (top && top != focusEntry_) GTreeViewerBase::setFocusEntry(top, false, true);
}

void GTreeViewer::update(CmObject* changedObject, int32 message) {
  if (!changedObject || !changedObject->isTypeOf("GTreeEntry") || changedObject == selection_) {
    GTreeViewerBase::update(changedObject, message);
    return;
  }
  auto* entry = static_cast<GTreeEntry*>(changedObject);
  GTree* tree = getTree();
  if (!tree) return;
  // The children are about to be replaced, so edit control, focus and selection let go of the
  // subtree now.
  if (entry->hasFlag(GTreeEntry::kRebuilding)) {
    setEditControl(nullptr);
    // Remembers this entry only if the open entry lies in its subtree; otherwise an earlier
    // remembered entry is forgotten.
    setEntryToReopen(openEntry_ && entry->isAncestorOf(openEntry_, true) ? entry : nullptr);
    if (focusEntry_ && entry->isAncestorOf(focusEntry_, true)) setFocusEntryValue(nullptr);
    GTreeSelection* s = getTreeSelection();
    if (s && s->count() > 0 && entry->hasSubEntries()) {
      // The selected entries of the subtree leave the selection (found from the
      // selection, not by a walk of the subtree).
      CmLinkedList inside;
      // Collected first and removed afterwards, because remove() shifts the array and the loop
      // would miss entries.
      for (int32 i = 0; i < s->countEntries(); ++i)
        if (entry->isAncestorOf(s->entryAt(i), true)) inside.add(s->entryAt(i));
      for (int32 i = 0; i < inside.count(); ++i) s->remove(inside.at(i));
    }
    return;
  }
  // Whichever entry of the tree the next notice is about, it brings the remembered entry back as
  // selection, focus and open entry.
  if (gEntryToReopen && gEntryToReopen->getTree() == tree) {
    GTreeEntry* reopen = gEntryToReopen;
    // Keeps the entry alive once setEntryToReopen drops the held reference. The global is cleared
    // before setOpen below, so notices that setOpen causes do not enter this branch again.
    reopen->addReference();
    setEntryToReopen(nullptr);
    if (GSelection* s = getSelection()) {
      s->setNotify(false);
      s->removeAll();
      s->add(reopen);
      s->setNotify(true);
    }
    setFocusEntryValue(reopen);
    setOpenEntryValue(reopen);
    tree->setOpen(reopen, true);
    reopen->dropReference();
  }
  // A hidden root has no row to refresh, so the extent is refitted and the visible part redrawn
  // only if the structure changed.
  if (entry == tree->getRoot() && hasOption(kHideRoot)) {
    updateExtent(true, true);
    if (message & GTreeInformer::kStructureChanged) redrawVisible();
    return;
  }
  entryRowChanged(entry, message);
}

// The tree viewers' input: the mouse on rows, expander boxes and cells, the keys, the
// selection loop of the mouse, in-place editing of names, the edit commands and drag and
// drop.
#include "FDependencies.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FString.h"
#include "GAction.h"
#include "GTreeInformer.h"
#include "GTreeSelection.h"
#include "GTreeViewer.h"
#include "IViewServices.h"
#include "UClipboard.h"
#include "UColumnList.h"
#include "UControlTracking.h"
#include "UDIBitmap.h"
#include "UDragPack.h"
#include "UDrawPort.h"
#include "UKeyCode.h"
#include "UKeySelector.h"
#include "UOffscreen.h"
#include "URubberBand.h"
#include "UTextEdit.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <new>

namespace {
// The tag counter of edit controls: -1000 for the first, one less for each after it.
int32 gEditControlTag = 0;
// False until the first editor opens; setEditControl then puts the counter at -1000, so its
// initial 0 is not used as a tag.
bool gEditControlTagStarted = false;
// setEditControl is running (closing an editor commits through the informer, which may
// change the tree and reach the viewer again).
bool gSettingEditControl = false;
// Set by code that wants a running selection loop to end (a window laying itself out).
bool gInterruptTracking = false;

constexpr uint16 kBandMode = URubberBand::kMayTurn | URubberBand::kBottom | URubberBand::kRight;
// startNameEdit widens a narrower editor to this, so a short name leaves room for typing: a
// rectangle 30 wide becomes 60 wide, with its left edge kept.
constexpr int32 kMinimumEditorWidth = 60;

// Falls back to the English text when the translator returns null or an empty string, so the
// result is not null as long as the argument is not.
const char* translated(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}

// A null action gives false. handleMessage relies on that: it tests the action here before
// editCommand hands it to nameIs, which does not check.
bool isEditAction(GAction* action) {
  return action && action->getCategory().compare("Edit", 2) == 0;
}

bool nameIs(GAction* action, const char* name) { return action->getName().compare(name) == 0; }

// The text of an edit control's value.
FString valueText(UControl* control) {
  // The text stays empty for a null control or one without a value, so callers can compare the
  // result without checking first.
  FString text;
  if (control && control->getValue()) control->getValue()->toString(text);
  return text;
}
} // namespace

// Sets a flag that the loop in trackSelection reads once per pass. The loop clears it when it
// starts, so a call made while no loop runs does not stop the next one.
void GTreeViewerBase::interruptTracking() { gInterruptTracking = true; }

// ---- The mouse

bool GTreeViewerBase::onMouseMove(const UPoint& p) {
  if (hasOption(kHoverTracking)) {
    GTreeEntry* entry = nullptr;
    int32 index = -1;
    rowAtPoint(p, entry, index);
    // Without columns, a row counts as column 0 and the space off the rows as -1.
    const int32 column = columns_ ? columns_->columnNumberAt(p.h) : (entry ? 0 : -1);
    informer_->onMouseOver(entry, index, column);
  }
  return editControl_ == nullptr;
}

bool GTreeViewerBase::onMouseEnter(const UPoint&) { return editControl_ == nullptr; }

bool GTreeViewerBase::onMouseUp(const UPoint&) { return true; }

// With hover tracking, a null entry and -1 for both numbers tell the informer that the pointer is
// over no row, so that it does not keep the last one.
bool GTreeViewerBase::onMouseLeave(const UPoint&) {
  if (hasOption(kHoverTracking)) informer_->onMouseOver(nullptr, -1, -1);
  return true;
}

// Returns true when the click belonged to the expander box, even if the informer dealt with it
// alone; onMouseDown then stops. False lets the click go on as a normal row click. Rows at depth
// 0, viewers that show everything expanded and entries without visible children have no box to
// hit.
bool GTreeViewer::clickExpander(const UPoint& p, const TreeRowRef& row) {
  GTree* tree = getTree();
  if (!tree || row.depth < 1 || hasOption(kExpandAll) || !row.entry) return false;
  if (!tree->hasSubEntries(row.entry, leavesHidden())) return false;
  URect hit = expanderRect(row);
  // The negative inset makes the target 2 larger on each side, so a click just beside the small
  // box still counts.
  hit.inset(-2);
  if (!hit.pointInside(p)) return false;
  GTreeEntry* entry = row.entry;
  if (!informer_->onExpanderClick(entry)) {
    const bool expand = !entry->isExpanded();
    // Collapsing would hide the focused entry. Focus, open entry and selection therefore move to
    // the collapsing entry before setExpanded runs, while the old rows still exist.
    if (!expand && focusEntry_ && entry->isAncestorOf(focusEntry_, true)) {
      // The focus leaves the collapsed subtree for the entry itself.
      if (GSelection* s = getSelection()) {
        // Notification is off just for the emptying, so listeners are not told of an empty
        // selection in between; the add further down happens with notification on again.
        s->setNotify(false);
        s->removeAll();
        s->setNotify(true);
      }
      setFocusEntryValue(entry);
      if (getOpenEntry() && getOpenEntry() != entry) tree->setOpen(getOpenEntry(), false);
      setOpenEntryValue(entry);
      tree->setOpen(entry, true);
      if (GSelection* s = getSelection()) s->add(entry);
      changed(1);
    }
    // The tree said above that there are children, yet the entry holds none: they are made on this
    // first expansion, hence the wait cursor around it. Later expansions and collapses take the
    // other branch.
    if (expand && !entry->hasSubEntries()) {
      // Building the children may take a while.
      IViewServices::get().setWaitCursor(true);
      tree->setExpanded(entry, true);
      IViewServices::get().setWaitCursor(false);
    } else {
      tree->setExpanded(entry, expand);
    }
    updateExtent(true, true);
    redrawVisible();
  }
  return true;
}

// Does the expander part of a mouse click without the rest of onMouseDown. A point above the first
// row is refused separately, before the row lookup is trusted.
bool GTreeViewer::clickExpanderAt(const UPoint& p) {
  TreeRowRef row;
  row.index = rowAt(p.v);
  if (p.v < rowTop(0) || !findRow(row)) return false;
  return clickExpander(p, row);
}

// The tests run from the most specific to the most general: open editor, modifier keys, empty
// space, expander box, drag, selection loop, double click, name editing and last the cell. Each
// one that uses the click returns, so moving one changes which gesture wins. True means the click
// was used; a click off the rows gives false.
bool GTreeViewer::onMouseDown(const UPoint& p) {
  if (editControl_ && editControl_->getFrame().pointInside(p) && UView::onMouseDown(p)) return true;
  // Closing the editor can commit through the informer and change the tree, so it has to happen
  // before the row under the pointer is looked up.
  setEditControl(nullptr);
  IViewServices& services = IViewServices::get();
  const int32 modifiers = services.getModifierFlags();
  // Clicks with Shift or Ctrl just change the selection; they reach neither the expander box nor
  // dragging nor editing.
  if (hasOption(kMultiSelect) && (modifiers & (IViewServices::kShift | IViewServices::kCtrl))) {
    trackSelection(p);
    return true;
  }
  TreeRowRef row;
  row.index = rowAt(p.v);
  // A click off the rows clears both the focus and the selection.
  if (p.v < rowTop(0) || !findRow(row)) {
    GTreeViewerBase::setFocusEntry(nullptr, true, false);
    selectAll(false);
    return false;
  }
  if (clickExpander(p, row)) return true;
  URect label;
  if (!getRowRect(row, label)) label = URect();
  URect text = label;
  text.left += iconWidth(row.entry);
  GSelection* s = getSelection();
  // Noted before anything below selects the row. Name editing needs a row that was selected before
  // this click; the click that selects it does not open the editor.
  const bool wasSelected = s && s->contains(row.entry);
  GTreeEntry* entry = row.entry;
  // The drag test comes before trackSelection, whose own loop would otherwise follow the mouse. An
  // unselected row is selected first so that the drag has something to carry. If no drag follows,
  // wasSelected is still false and the selection loop runs as usual.
  if (entry->hasFlag(GTreeEntry::kEditable) && canDrag() &&
      (label.pointInside(p) || hasOption(kRowClicks))) {
    if (!wasSelected) selectRow(row, label, true);
    if (services.detectMouseDrag()) {
      dragSelection();
      return true;
    }
  }
  // True means that the pointer ended on another row, or that there was nothing more to do; a
  // plain click on one row gives false and goes on to the cell below.
  if (!wasSelected && trackSelection(p)) return true;
  const bool isDouble = services.detectDoubleClick();
  if (hasOption(kDefaultAction) && isDouble) {
    postDefaultAction(1);
    return true;
  }
  GTreeEntry* parent = entry->getParentEntry();
  if (parent && parent->hasFlag(GTreeEntry::kBuilt)) {
    // Selecting may have made the family again: the row is looked up anew.
    row.entry = nullptr;
    // The lookup goes by the index, which is still set, and yields the entry that now stands
    // there. If that row has gone, the click ends here.
    if (!findRow(row)) return true;
    entry = row.entry;
    if (!getRowRect(row, label)) label = URect();
    text = label;
    text.left += iconWidth(entry);
  }
  if (wasSelected && canEditNames() && text.pointInside(p)) return startNameEdit(entry, label);
  int32 column = 0;
  if (columns_) {
    column = columns_->columnNumberAt(p.h);
    // A click right of the last column counts for column 0 when columns reach to the end or none
    // is visible, otherwise for the last visible column: with three visible, numberAt(2).
    if (column < 0) {
      const int32 visible = columns_->getVisibleCount();
      column = hasOption(kColumnsToEnd) || visible == 0 ? 0 : columns_->numberAt(visible - 1);
    }
  }
  const int32 treeColumn = informer_->getTreeColumn();
  // With read-only cells no cell gets the click. A double click on the focused entry in the tree
  // column expands or collapses it; other clicks select at most.
  if (informer_->hasFlag(GTreeInformer::kReadOnlyCells)) {
    if (entry == focusEntry_ && column == treeColumn && isDouble)
      toggleFocusExpanded();
    else if (hasOption(kMultiSelect))
      selectRow(row, label, true);
    return true;
  }
  // A single click in column 0 or without a column is used up by selecting. The informer hears of
  // single clicks from column 1 on, and of double clicks in any column.
  if (column <= 0 && !isDouble) {
    if (hasOption(kMultiSelect)) selectRow(row, label, true);
    return true;
  }
  const URect cell = cellRect(row.index, column);
  // Set before the informer is asked, because onCellClick may open an editor, and the commit in
  // setEditControl reads this entry and column.
  setEditTarget(entry, column);
  const bool handled =
      informer_->onCellClick(entry, cell, column, this, isDouble ? GTreeInformer::kClickDouble : 0);
  // A double click counts as one in the tree column there, or anywhere with row clicks.
  const bool treeDouble =
      isDouble && (column == treeColumn || column <= 0 || hasOption(kRowClicks));
  if (!handled && treeDouble && entry == focusEntry_) toggleFocusExpanded();
  return true;
}

// Runs the selection loop of one mouse press and returns whether the pointer ended on another row
// than it started on. Pressing on row 4 and releasing there gives false, releasing on row 6 gives
// true. The early exits, such as a press off the rows or a toggle with a modifier, return true, so
// the caller treats the press as finished.
bool GTreeViewerBase::trackSelection(const UPoint& point) {
  TreeRowRef start;
  start.index = rowAt(point.v);
  if (point.v < rowTop(0) || !findRow(start)) return true;
  URect rect;
  getRowRect(start, rect);
  if (columns_) {
    const int32 c = columns_->columnNumberAt(point.h);
    if (c >= 0) editColumn_ = c;
  }
  IViewServices& services = IViewServices::get();
  const bool multi = hasOption(kMultiSelect);
  const int32 modifiers = services.getModifierFlags();
  GSelection* selection = getSelection();
  if (multi && (modifiers & (IViewServices::kCtrl | 8))) {
    if (selection && selection->contains(start.entry)) {
      deselectRow(start, rect);
    } else {
      // multi is true in this branch, so the last argument is false, the same as when the range
      // code below adds a row to the others.
      selectRow(start, rect, !multi);
      if (hasViewerFlag(kAnnounceSelected)) announceEntrySelected(start.entry);
    }
    return true;
  }
  // Unless the informer allows mixed parents, a range takes in only rows at the depth of the row
  // where the press began; deeper or shallower rows between them are passed over.
  const int32 anchorDepth = start.depth;
  const bool crossDepth = informer_->hasFlag(GTreeInformer::kMixedParents);
  GTreeSelection* ts = getTreeSelection();
  if (!ts) return true;
  URubberBand* band = nullptr;
  // The band is a mere aid: if it cannot be allocated, the loop runs without it, and each use
  // tests for null.
  if (hasOption(kRubberSelect)) {
    band = new (std::nothrow)
        URubberBand(this, URect(point.h, point.v, point.h, point.v), point, kBandMode);
    if (band) band->draw();
  }
  // Clears a request left from before this loop, which would otherwise end it after the first
  // pass.
  gInterruptTracking = false;
  int32 anchor = start.index, previous = -1, current = start.index;
  const bool shift = (modifiers & IViewServices::kShift) != 0;
  // Rows that were selected before the drag, so that leaving the range keeps them.
  CmPointerMap before;
  bool first = true;
  UPoint mouse = point;
  // The focus column the focus row was last drawn with.
  int32 drawnColumn = editColumn_;
  for (;;) {
    // Rows are worked on only when the pointer reaches another row, or on the first pass, where
    // the press itself selects. Moves within one row skip all this.
    if (current != previous || first) {
      // The band is taken off the screen before rows are drawn over it; track further down follows
      // the pointer again.
      if (band) band->erase();
      TreeRowRef row;
      row.index = current;
      if (findRow(row)) {
        URect r;
        getRowRect(row, r);
        if (!multi) {
          selectRow(row, r, true);
        } else if (first && shift) {
          // A Shift press selects from the first entry of the existing selection to the pressed
          // row. With that entry on row 5 and a press on row 2, lo is 2 and hi is 5. If the
          // selection is empty or its first entry has no row, the pressed row is its own anchor.
          TreeRowRef a;
          a.entry = ts->firstEntry();
          anchor = a.entry && findRow(a) ? a.index : start.index;
          const int32 lo = anchor < current ? anchor : current;
          const int32 hi = anchor < current ? current : anchor;
          const int32 rows = countRows();
          // Goes over every row, not just the range, since selected rows outside it must be
          // deselected. A row inside the range but at another depth counts as outside, too.
          for (int32 i = 0; i < rows; ++i) {
            TreeRowRef each;
            each.index = i;
            if (!findRow(each)) break;
            URect er;
            getRowRect(each, er);
            const bool inside = i >= lo && i <= hi && (crossDepth || each.depth == anchorDepth);
            const bool selected = ts->containsEntry(each.entry);
            if (!inside && selected) {
              deselectRow(each, er);
            } else if (inside) {
              // Rows in the range that were selected already are remembered in before; shrinking
              // the range later leaves them selected.
              if (selected)
                before.add(each.entry);
              else
                selectRow(each, er, false);
            }
          }
        } else if (first) {
          selectRow(row, r, true);
          anchor = current;
          if (hasViewerFlag(kAnnounceSelected)) announceEntrySelected(row.entry);
        } else {
          // The range between the anchor and the pointer grows or shrinks by the rows
          // between the previous and the current pointer row.
          const int32 step = current > previous ? 1 : -1;
          // Visits the rows the pointer passed since the last pass, even if it jumped over
          // several. With the anchor on 3 and a move from 5 to 7, step is 1 and rows 6 and 7 are
          // selected. With a move from 5 to 1, rows 4 to 1 are visited: 4 lies before the anchor
          // in that direction and is skipped, while 3, 2 and 1 are in range.
          for (int32 i = previous + step; i != current + step; i += step) {
            TreeRowRef each;
            each.index = i;
            if (!findRow(each)) continue;
            URect er;
            getRowRect(each, er);
            const bool inRange = (i - anchor) * step >= 0 || i == anchor;
            if (inRange) {
              if (!ts->containsEntry(each.entry) && (crossDepth || each.depth == anchorDepth))
                selectRow(each, er, false);
            }
          }
          // Takes out what the pointer left behind. With the anchor on 3 and a move from 6 back to
          // 4, the range is 3 to 4, so rows 6 and 5 are deselected. The current row itself is not
          // visited, as it is always part of the range.
          for (int32 i = previous; i != current; i += step) {
            const bool stillInRange =
                (anchor <= current) ? (i >= anchor && i <= current) : (i <= anchor && i >= current);
            if (stillInRange) continue;
            TreeRowRef each;
            each.index = i;
            if (!findRow(each) || before.contains(each.entry)) continue;
            URect er;
            getRowRect(each, er);
            if (ts->containsEntry(each.entry)) deselectRow(each, er);
          }
        }
      }
      previous = current;
      first = false;
      drawnColumn = editColumn_;
    } else if (columns_ && editColumn_ != drawnColumn) {
      // The pointer moved to another column of the same row: the focus frame moves with it.
      drawnColumn = editColumn_;
      TreeRowRef row;
      row.index = current;
      if (findRow(row) && row.entry == focusEntry_) redrawRow(row, true, false);
    }
    // Without mouse tracking the loop ends after its first pass, which makes the press a plain
    // click.
    if (hasOption(kNoMouseTracking) || gInterruptTracking) break;
    if (!UControlTracking::step()) break;
    mouse = UControlTracking::mousePosition();
    screenToView(mouse);
    TreeRowRef under;
    under.index = rowAt(mouse.v);
    // Off the rows, current keeps its last value, so the range stays as it was while the pointer
    // is above the first or below the last row.
    if (mouse.v >= rowTop(0) && findRow(under)) current = under.index;
    if (columns_) {
      const int32 c = columns_->columnNumberAt(mouse.h);
      if (c >= 0) editColumn_ = c;
    }
    URect visible;
    getVisibleRect(visible);
    // Outside the visible part the view scrolls towards the pointer. The band is erased first,
    // since scrolling would carry its drawn lines along, and follows the pointer again afterwards.
    if (!visible.pointInside(mouse)) {
      if (band) band->erase();
      scrollPointVisible(mouse);
      if (band) band->track(mouse);
    } else if (band) {
      band->track(mouse);
    }
  }
  if (band) {
    band->erase();
    band->dropReference();
  }
  return current != start.index;
}

// ---- Keys

bool GTreeViewer::onKeyDown(int32 event) { return onNavigationKey(event); }

// Returns true when the key was used and false to let others have it. Type-ahead gets each key
// first, so a key it takes does not move the focus.
bool GTreeViewerBase::onNavigationKey(int32 event) {
  if (typeAhead_ && typeAhead_->onKey(UKeyCode::fromEvent(event))) return true;
  const int32 code = UView::keyCode(event);
  const int32 modifiers = UView::keyModifiers(event);
  switch (code) {
    case UKeyCode::kKeyLeft:
    case UKeyCode::kKeyRight: {
      if (modifiers) return false;
      // Without a focus the arrow keys do not step; they put the focus on the first row.
      if (!focusEntry_) {
        TreeRowRef first;
        first.index = 0;
        activateRow(first, true);
        return true;
      }
      stepHorizontal(code == UKeyCode::kKeyLeft);
      return true;
    }
    case UKeyCode::kKeyEnd:
    case UKeyCode::kKeyHome: {
      if (modifiers) return false;
      TreeRowRef row;
      row.index = code == UKeyCode::kKeyHome ? 0 : countRows() - 1;
      // Pressing Home or End on the row that already has the focus changes nothing, yet the key
      // still counts as used.
      if (findRow(row) && row.entry != focusEntry_) activateRow(row, true);
      return true;
    }
    case UKeyCode::kKeyReturn:
      // The default action is posted here, yet the key is reported as unused; without that option
      // Return acts on the focused entry and counts as used.
      if (hasOption(kDefaultAction)) {
        postDefaultAction(1);
        return false;
      }
      if (!focusEntry_) return false;
      activateFocus();
      return true;
    case UKeyCode::kKeyEscape:
      // Escape closes the window only when the viewer sits in a popup window; elsewhere the key is
      // passed on.
      if (UWindow* window = getWindow(); window && window->isTypeOf("UPopupWindow")) {
        window->close();
        return true;
      }
      return false;
    case UKeyCode::kKeyUp:
    case UKeyCode::kKeyDown:
    case UKeyCode::kKeyPageUp:
    case UKeyCode::kKeyPageDown: {
      // The comparison is for Shift alone: Shift together with another modifier fails it and the
      // key is passed on, as it is when the viewer has no multiple selection.
      const bool shift = modifiers == IViewServices::kShift && hasOption(kMultiSelect);
      if (modifiers && !shift) return false;
      // An open editor is closed, and so commits, while the focus is still on its old row.
      setEditControl(nullptr);
      if (!focusEntry_) {
        TreeRowRef first;
        first.index = 0;
        activateRow(first, true);
        return true;
      }
      if (shift) {
        // With Shift, only the arrow keys extend the selection; the page keys are used up without
        // effect.
        if (code == UKeyCode::kKeyUp || code == UKeyCode::kKeyDown)
          extendSelection(code == UKeyCode::kKeyUp);
        return true;
      }
      return moveFocusBy(code, modifiers);
    }
    default: return false;
  }
}

// The base viewer offers keys to type-ahead alone; GTreeViewer overrides this to reach
// onNavigationKey.
bool GTreeViewerBase::onKeyDown(int32 event) {
  return typeAhead_ && typeAhead_->onKey(UKeyCode::fromEvent(event));
}

// Computes the target row and holds it within 0 and the last row. With 100 rows, a page of 10 and
// the focus on 95, Page Down aims at 105 and lands on 99. It returns true even when nothing moves,
// so the key at either end of the tree is not passed on.
bool GTreeViewerBase::moveFocusBy(int32 code, int32) {
  const int32 current = rowOfEntry(focusEntry_);
  const int32 rows = countRows();
  if (rows == 0) return true;
  URect visible;
  getVisibleRect(visible);
  // A page is at least one row, so the page keys still move in a view less than two rows high.
  const int32 page = visible.getHeight() / kRowHeight > 1 ? visible.getHeight() / kRowHeight : 1;
  int32 target = current;
  if (code == UKeyCode::kKeyUp) target = current - 1;
  if (code == UKeyCode::kKeyDown) target = current + 1;
  if (code == UKeyCode::kKeyPageUp) target = current - page;
  if (code == UKeyCode::kKeyPageDown) target = current + page;
  // A focus entry without a row has the index -1. Starting at row 0 has to be set explicitly, as
  // Page Down would otherwise aim at page - 1.
  if (current < 0) target = 0;
  if (target < 0) target = 0;
  if (target >= rows) target = rows - 1;
  if (target == current) return true;
  TreeRowRef row;
  row.index = target;
  activateRow(row, true);
  return true;
}

// Treats the first entry of the selection as the fixed end and the last entry as the moving one.
// Moving away from the fixed end selects one more row, moving towards it deselects the last. With
// the first on row 3 and the last on 5, Up deselects 5; with both on 3, Up selects 2.
bool GTreeViewerBase::extendSelection(bool up) {
  GTreeSelection* s = getTreeSelection();
  if (!s || s->count() == 0) return true;
  TreeRowRef last, firstRow;
  last.entry = s->lastEntry();
  firstRow.entry = s->firstEntry();
  if (!findRow(last) || !findRow(firstRow)) return true;
  TreeRowRef affected;
  URect r;
  if (up) {
    if (firstRow.index < last.index) {
      getRowRect(last, r);
      deselectRow(last, r);
      affected = last;
    } else {
      affected.index = last.index - 1;
      if (!findRow(affected)) return true;
      getRowRect(affected, r);
      selectRow(affected, r, false);
    }
  } else {
    if (firstRow.index <= last.index) {
      affected.index = last.index + 1;
      if (!findRow(affected)) return true;
      getRowRect(affected, r);
      selectRow(affected, r, false);
    } else {
      getRowRect(last, r);
      deselectRow(last, r);
      affected = last;
    }
  }
  // Scrolls to the row that was just added or taken out, so the moving end stays in view.
  scrollToRow(affected.index);
  return true;
}

// Left collapses an expanded entry and otherwise goes to the parent; where everything is kept
// expanded it goes to the parent at once. Right expands an entry that has children to show and
// otherwise goes one row down, so repeated presses walk into the tree.
void GTreeViewer::stepHorizontal(bool left) {
  setEditControl(nullptr);
  GTree* tree = getTree();
  if (!focusEntry_ || !tree) return;
  if (left) {
    if (focusEntry_->isExpanded() && !hasOption(kExpandAll))
      toggleFocusExpanded();
    else
      focusParent();
    return;
  }
  if (!focusEntry_->isExpanded() && tree->hasSubEntries(focusEntry_, leavesHidden())) {
    toggleFocusExpanded();
    return;
  }
  moveFocusBy(UKeyCode::kKeyDown, 0);
}

// Tries three things in turn until one acts: the informer's cell, name editing, and expanding or
// collapsing. With read-only cells just the last remains. The result is true whenever there is a
// focus, whatever happened.
bool GTreeViewer::activateFocus() {
  if (!focusEntry_) return false;
  bool acted = false;
  if (!informer_->hasFlag(GTreeInformer::kReadOnlyCells)) {
    TreeRowRef row;
    row.entry = focusEntry_;
    URect label;
    if (findRow(row) && getRowRect(row, label)) {
      URect cell = label;
      if (columns_) {
        int32 left = 0, right = 0;
        // If column 0 has no bounds, the cell stays the label's rectangle.
        if (columns_->getColumnBounds(0, left, right)) {
          cell.left = left;
          cell.right = right;
        }
      }
      setEditTarget(focusEntry_, 0);
      acted = informer_->onCellClick(focusEntry_, cell, 0, this, GTreeInformer::kClickReturn);
      if (!acted && canEditNames()) acted = startNameEdit(focusEntry_, label);
    }
  }
  if (!acted) toggleFocusExpanded();
  return true;
}

// ---- In-place editing

void GTreeViewerBase::setEditTarget(GTreeEntry* entry, int32 column) {
  editEntry_ = entry;
  editColumn_ = column;
  // No kind of edit runs yet. beginEdit sets the state afterwards, and editEnded renames an entry
  // only if it finds kNameEditing here.
  editState_ = -1;
}

// Opens the name editor over the given label rectangle. False means that this entry cannot be
// renamed or the editor could not be made, and callers use it to try something else.
bool GTreeViewerBase::startNameEdit(GTreeEntry* entry, const URect& rect) {
  // The shared rectangle (see nameEditorRect).
  const_cast<URect&>(nameEditorRect()) = rect;
  GTree* tree = getTree();
  if (!entry || !tree || !entry->hasFlag(GTreeEntry::kEditable)) return false;
  // Only entries with a data object need the informer's consent; for others the editable flag is
  // enough.
  if (entry->getDataObject() && !informer_->canRename(entry->getDataObject())) return false;
  const char* name = tree->getEntryName(entry);
  if (!name) return false;
  setEditTarget(entry, informer_->getTreeColumn());
  URect r = rect;
  // The editor starts behind the icon, 2 further left than the text: a label at 20 with an icon
  // width of 16 gives 34.
  r.left += iconWidth(entry) - 2;
  r.right = rect.right + 5;
  if (columns_ && isTypeOf("GTreeViewer")) {
    int32 columnRight = r.right;
    // With fewer than two visible columns the editor may reach to the right edge of the visible
    // part, otherwise to the right edge of column 0. It is only ever widened by this, so a long
    // name keeps its full width.
    if (columns_->getVisibleCount() < 2) {
      URect visible;
      getVisibleRect(visible);
      columnRight = visible.right;
    } else {
      int32 left = 0;
      columns_->getColumnBounds(0, left, columnRight);
    }
    if (columnRight > r.right) r.right = columnRight;
  }
  if (r.getWidth() < kMinimumEditorWidth) r.right = r.left + kMinimumEditorWidth;
  r.top -= 2;
  r.bottom += 2;
  auto* edit = new (std::nothrow) UTextEdit(r, 3, name, nullptr, 0);
  if (!edit) return false;
  edit->setAlignment(1);
  // Passes the shared rectangle and not r, because beginEdit keeps the address it is given and r
  // ends with this method.
  beginEdit(edit, nameEditorRect(), kNameEditing);
  return true;
}

// Needs an entry that currently has a row; one inside a collapsed parent has none, and the result
// is false.
bool GTreeViewerBase::editEntryName(GTreeEntry* entry) {
  TreeRowRef row;
  row.entry = entry;
  URect rect;
  if (!entry || !findRow(row) || !getRowRect(row, rect)) return false;
  return startNameEdit(entry, rect);
}

// The old editor closes first, since its commit still reads the old editRect_. The address of rect
// is stored, so the rectangle has to outlive the edit.
void GTreeViewerBase::beginEdit(UView* control, const URect& rect, int32 state) {
  setEditControl(nullptr);
  editState_ = state;
  editRect_ = &rect;
  setEditControl(control);
}

// Closes the open editor, committing a changed value, and then installs the given one; null just
// closes. It takes over the caller's reference to the control in each case, also when the control
// is turned away, so callers must not drop it themselves.
void GTreeViewerBase::setEditControl(UView* control) {
  if (gSettingEditControl) {
    if (control) control->dropReference();
    return;
  }
  gSettingEditControl = true;
  if (editControl_) {
    UView* old = editControl_;
    auto* oldControl = static_cast<UControl*>(CmObjectCast("UControl", old));
    UValue* value = oldControl ? oldControl->getValue() : nullptr;
    // The value is used after the control has been removed and released, so it is held by a
    // reference of its own until the end of this block.
    if (value) value->addReference();
    // An open field gives its text to the value; the value's change commits the edit.
    FMessage sync("SyncValue");
    old->handleMessage(sync);
    // Delivers the value's pending change now, so that editEnded can set valueChanged_ before the
    // next line tests it.
    if (value && gDependencies) gDependencies->flushDeferred(value);
    if (value && valueChanged_) informer_->cellEdited(editEntry_, editColumn_, value, editRect_);
    editControl_ = nullptr;
    valueChanged_ = false;
    old->removeDependent(this);
    if (value) value->removeDependent(this);
    // The frame is read before the view is removed. Its left edge is set to 0 so that the row is
    // redrawn from the viewer's edge, icon and expander included.
    URect gone = old->getFrame();
    gone.left = 0;
    removeView(old);
    invalidateRect(gone);
    if (value && gDependencies) gDependencies->removeAllDeferred(value);
    setWantsFocus(true);
    old->dropReference();
    if (value) value->dropReference();
    if (isAttached()) IViewServices::get().setFocusView(this);
  }
  if (control) {
    if (!gEditControlTagStarted) {
      gEditControlTag = -1000;
      gEditControlTagStarted = true;
    }
    auto* c = static_cast<UControl*>(CmObjectCast("UControl", control));
    UValue* value = c ? c->getValue() : nullptr;
    // Changes still pending from setting the value up are dropped, or they would arrive later and
    // look like an edit by the user.
    if (value && gDependencies) gDependencies->removeAllDeferred(value);
    if (auto* display = static_cast<UTextDisplay*>(CmObjectCast("UTextDisplay", control))) {
      if (display->getAlignment() == 0) display->setAlignment(1);
      display->setBackBrush(informer_->getBrush());
      display->setTextFont(informer_->getDefaultFont());
    }
    // The guard flag has to be cleared on this way out as well; otherwise each later call would be
    // turned away.
    if (!addView(control)) {
      control->dropReference();
      gSettingEditControl = false;
      return;
    }
    // The tag identifies this editor. A ResetEditControl message posted for an earlier one carries
    // another number, so handleMessage does not close the wrong editor.
    if (c) c->setTag(gEditControlTag--);
    editControl_ = control;
    valueChanged_ = false;
    // The text at the start is kept so that editEnded can tell an unchanged edit from a real one.
    editText_ = valueText(c);
    control->addDependent(this);
    if (value) value->addDependent(this);
    // While an editor is open it has the focus; the viewer wants it again when setEditControl
    // closes the editor.
    setWantsFocus(false);
    if (isAttached()) IViewServices::get().setFocusView(control);
  }
  gSettingEditControl = false;
}

// Hears two senders. A change from the control itself means that editing is over, and a message is
// posted to close it. A change from its value means new content, which renames the entry when the
// name editor is open; for other cells it is merely noted in valueChanged_, and setEditControl
// commits it on closing.
void GTreeViewerBase::editEnded(CmObject* changedObject, int32 message) {
  auto* control = static_cast<UControl*>(CmObjectCast("UControl", editControl_));
  if (!control) return;
  if (changedObject == editControl_) {
    if (hasOption(kEndingEdit)) return;
    // The closing is posted and not done here, because the control is still in the middle of
    // sending this change and would be removed under its own call.
    auto* reset = new (std::nothrow) FMessage("ResetEditControl");
    if (!reset) return;
    reset->setInt("Tag", control->getTag());
    // Ending with the text unchanged counts as cancelled, so nothing is committed.
    if (valueText(control).compare(editText_.text(), 1) == 0) reset->setInt("Canceled", 1);
    if (gMessenger)
      gMessenger->post(this, reset);
    else
      reset->dropReference();
    return;
  }
  if (message == UValue::kDestroyed) return;
  valueChanged_ = true;
  if (editState_ != kNameEditing || editColumn_ != informer_->getTreeColumn()) return;
  // Cleared before the renaming, so that further changes of the value do not rename the entry a
  // second time.
  editState_ = -1;
  GTree* tree = getTree();
  GTreeEntry* entry = editEntry_;
  // The entry may have left the tree while its editor was open.
  if (!tree || !entry || !isInTree(entry)) return;
  const FString text = valueText(control);
  const char* name = tree->getEntryName(entry);
  if (text.isEmpty() || text.compare(name ? name : "", 1) == 0) return;
  // For an entry with a data object the informer goes first and may refuse; the title then stays
  // as it was.
  if (entry->getDataObject() && !informer_->setName(entry, text.text())) return;
  entry->setTitle(text.text());
  bool resorted = false;
  GTreeEntry* parent = entry->getParentEntry();
  if (tree->hasFlag(GTree::kSortedEntries) && parent) {
    // The neighbours are noted before sorting to see whether the entry really moved. Among A, C
    // and D, renaming C to B leaves A and D beside it, so nothing moved; renaming it to E puts D
    // before it, and the viewers must redraw.
    GTreeEntry* before = entry->previousSibling();
    GTreeEntry* after = entry->nextSibling();
    if (parent->resortChild(tree, entry))
      resorted = entry->previousSibling() != before || entry->nextSibling() != after;
  }
  updateExtent(true, true);
  const bool built = entry->hasFlag(GTreeEntry::kBuilt);
  // If the order stayed, this viewer redraws the one row, over its full width.
  if (!resorted && !built) {
    TreeRowRef row;
    row.entry = entry;
    if (findRow(row))
      redrawRect(URect(0, rowTop(row.index), getWidth(), rowTop(row.index) + kRowHeight));
  }
  for (int32 i = 0; i < informer_->countViewers(); ++i) {
    // Other viewers of the informer redraw in any case, as they show the same name; this one does
    // so only if more than the row may have changed.
    GTreeViewerBase* v = informer_->getViewer(i);
    if (v != this || resorted || built) v->redrawVisible();
  }
}

// Moves editing to the next cell that accepts it: 0 goes back a column, 1 forward, 2 up a row and
// 3 down. Cells that open no editor are passed over, and the search ends on returning to the
// starting cell.
void GTreeViewerBase::moveEditCell(int32 direction) {
  if (direction < 0 || direction > 3 || !focusEntry_) return;
  const int32 rows = countRows();
  if (rows == 0) return;
  int32 rowIndex = rowOfEntry(focusEntry_);
  int32 position = columns_ ? columns_->positionOf(editColumn_) : 0;
  if (position < 0) position = 0;
  const int32 columnsCount = columns_ ? columns_->getVisibleCount() : 1;
  const int32 startRow = rowIndex, startPosition = position;
  const int32 treeColumn = informer_->getTreeColumn();
  // The bound exceeds the number of cells, so the loop ends even if the starting cell is not met
  // again: 3 rows of 2 columns are 6 cells and allow 10 steps.
  for (int32 guard = 0; guard < rows * (columnsCount + 1) + 1; ++guard) {
    const int32 oldRow = rowIndex;
    switch (direction) {
      case 0:
        // Going back from the first column leads to the last column of the row above, and from the
        // top row to the bottom one. With 3 columns, position 0 in row 4 becomes position 2 in row
        // 3.
        if (--position < 0) {
          position = columnsCount - 1;
          rowIndex = rowIndex > 0 ? rowIndex - 1 : rows - 1;
        }
        break;
      case 1:
        if (++position >= columnsCount) {
          position = 0;
          rowIndex = rowIndex + 1 < rows ? rowIndex + 1 : 0;
        }
        break;
      case 2: rowIndex = rowIndex > 0 ? rowIndex - 1 : rows - 1; break;
      default: rowIndex = rowIndex + 1 < rows ? rowIndex + 1 : 0; break;
    }
    if (rowIndex == startRow && position == startPosition) return;
    TreeRowRef row;
    row.index = rowIndex;
    if (!findRow(row)) return;
    // The focus changes only when the step leads to another row; stepping between columns leaves
    // it alone.
    if (rowIndex != oldRow) activateRow(row, true);
    const int32 column = columns_ ? columns_->numberAt(position) : 0;
    editColumn_ = column;
    if (!scrollToColumn(position)) return;
    const URect cell = cellRect(rowIndex, column);
    if (!informer_->hasFlag(GTreeInformer::kReadOnlyCells)) {
      setEditTarget(row.entry, column);
      if (informer_->onCellClick(row.entry, cell, column, this, GTreeInformer::kClickCellMove))
        return;
    }
    if (column == treeColumn && canEditNames()) {
      // The name editor opens on the cell, its left edge moved by the margin.
      URect r = cell;
      r.left += leftMargin_;
      if (startNameEdit(row.entry, r)) return;
    }
  }
}

// ---- Messages and the edit commands

int32 GTreeViewerBase::handleMessage(FMessage& message) {
  if (message.isMessage("ResetEditControl")) {
    auto* control = static_cast<UControl*>(CmObjectCast("UControl", editControl_));
    if (control && message.getInt("Tag") == control->getTag()) {
      UValue* value = control->getValue();
      // A cancelled edit commits nothing: the value's pending change is dropped.
      if (value && gDependencies) {
        if (message.getInt("Canceled") >= 1) {
          gDependencies->removeAllDeferred(value);
          valueChanged_ = false;
        } else {
          gDependencies->flushDeferred(value);
        }
      }
      setEditControl(nullptr);
      if (IViewServices::get().getMouseButtons() == 0) editRow_ = -1;
    }
    // A message for an editor that has closed meanwhile is used up, too, without effect.
    return 1;
  }
  const uint32 id = message.getId();
  if (id == static_cast<uint32>(kContextMenuMessage) && message.getObject("Where")) {
    auto* where = static_cast<UPoint*>(CmObjectCast("UPoint", message.getObject("Where")));
    if (where && IViewServices::get().getLastMouseButtons() == IViewServices::kRightButton) {
      IViewServices::get().setFocusView(this);
      GTreeEntry* entry = nullptr;
      int32 index = -1;
      GSelection* s = getSelection();
      // A right click on an unselected row selects that row and goes no further here; on a
      // selected row, or off the rows, the message goes on to GViewer.
      if (rowAtPoint(*where, entry, index) && s && !s->contains(entry)) {
        trackSelection(*where);
        return 0;
      }
    }
    return GViewer::handleMessage(message);
  }
  if (id != static_cast<uint32>(kPerformCommand) && id != static_cast<uint32>(kQueryCommand))
    return GViewer::handleMessage(message);
  // A query asks only whether the command is available. Each command below must return before it
  // changes anything when check is set.
  const bool check = id == static_cast<uint32>(kQueryCommand);
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
  if (!isEditAction(action)) return check ? 0 : GViewer::handleMessage(message);
  return editCommand(action, check, message);
}

// For a query, 1 means available and 0 means not available. Copy and Paste give -1 where the
// informer does not support them or something they need is absent. Commands with other names go to
// GViewer when performed.
int32 GTreeViewerBase::editCommand(GAction* action, bool check, FMessage& message) {
  GSelection* s = getSelection();
  GTree* tree = getTree();
  if (nameIs(action, "Delete")) return deleteSelection(action, check);
  if (nameIs(action, "Select All")) {
    if (!hasOption(kMultiSelect)) return 0;
    if (check) return 1;
    selectAll(true);
    return 2;
  }
  if (nameIs(action, "Select None")) {
    if (check) return s && s->count() > 0 ? 1 : 0;
    selectAll(false);
    return 1;
  }
  if (nameIs(action, "Copy")) {
    if (!s || !informer_->hasFlag(GTreeInformer::kCopyPaste)) return -1;
    if (s->count() == 0) return 0;
    CmIterator* it = s->newIterator();
    if (!it) return 0;
    // Emptied only when really copying, and after the test for an empty selection, so neither a
    // query nor a copy of nothing loses the old content.
    if (!check) TheClipboard().removeAll();
    bool any = false;
    while (!it->done()) {
      CmObject* o = it->next();
      if (!o || !o->isTypeOf("CmObject")) continue;
      any = true;
      if (!check) TheClipboard().add(o);
    }
    delete it;
    return check ? (any ? 1 : 0) : 1;
  }
  if (nameIs(action, "Paste")) {
    if (!s || !informer_->hasFlag(GTreeInformer::kCopyPaste) || !focusEntry_ || !tree) return -1;
    CmLinkedList collected;
    UClipboard& clipboard = TheClipboard();
    for (int32 i = clipboard.count() - 1; i >= 0; --i) {
      CmObject* o = clipboard.getItem(i, "CmObject");
      // Only objects that the focused entry can take are collected; the rest of the clipboard is
      // left out without stopping the paste.
      if (o && tree->canDrop(focusEntry_, o)) collected.add(o);
    }
    if (check) return collected.count() > 0 ? 1 : 0;
    CmLinkedList objects;
    // The informer turns the collected objects into those to insert. Its own result counts as
    // well: if it reports true, the paste succeeded even when nothing is left to insert here.
    const bool prepared = informer_->prepareDrop(collected, objects);
    const bool inserted = insertObjectsInto(focusEntry_, objects, translated("Insert"));
    return inserted || prepared ? 1 : 0;
  }
  if (nameIs(action, "Open")) {
    if (!focusEntry_ || informer_->hasFlag(GTreeInformer::kReadOnlyCells)) return 0;
    if (check) return 1;
    const int32 treeColumn = informer_->getTreeColumn();
    // A stand-by rectangle at the top, used when the focused entry has no row; otherwise the row
    // and the tree column replace it.
    URect cell(0, 0, getWidth(), kRowHeight);
    TreeRowRef row;
    row.entry = focusEntry_;
    if (findRow(row))
      cell = URect(0, rowTop(row.index), getWidth(), rowTop(row.index) + kRowHeight);
    if (columns_) {
      int32 left = 0, right = 0;
      if (columns_->getColumnBounds(treeColumn, left, right)) {
        cell.left = left;
        cell.right = right;
      }
    }
    setEditTarget(focusEntry_, treeColumn);
    informer_->onCellClick(focusEntry_, cell, treeColumn, this, GTreeInformer::kClickOpen);
    return 1;
  }
  return check ? 0 : GViewer::handleMessage(message);
}

int32 GTreeViewer::handleMessage(FMessage& message) {
  return GTreeViewerBase::handleMessage(message);
}

// Asks the informer first, removes the entries here if it leaves that to the viewer, and then
// moves the focus to where the first deleted row was. A result of 0 means that nothing could be
// done.
int32 GTreeViewerBase::deleteSelection(CmObject* action, bool checkOnly) {
  GTreeSelection* s = getTreeSelection();
  GTree* tree = getTree();
  if (!s || s->count() == 0 || !tree) return 0;
  if (checkOnly) return 1;
  // The first selected row, where the focus goes afterwards.
  int32 firstRow = -1;
  // Finds the smallest row number and passes over entries without a row: 7, -1 and 4 give 4. It
  // must be done before the removal, when the rows are still there.
  for (int32 i = 0; i < s->countEntries(); ++i) {
    const int32 r = rowOfEntry(s->entryAt(i));
    if (r >= 0 && (firstRow < 0 || r < firstRow)) firstRow = r;
  }
  CmLinkedList list;
  list.setOwnership(CmContainer::kSharing);
  GTreeEntry* parent = nullptr;
  bool ended = false;
  for (int32 i = 0; i < s->countEntries(); ++i) {
    GTreeEntry* e = s->entryAt(i);
    // The root is left out even if it is selected.
    if (e == tree->getRoot()) continue;
    GTreeEntry* p = e->getParentEntry();
    if (!parent) {
      parent = p;
    } else if (p != parent &&
               (parent->hasFlag(GTreeEntry::kBuilt) || (p && p->hasFlag(GTreeEntry::kBuilt)))) {
      ended = true;
      break;
    }
    list.add(e);
  }
  const int32 answer = informer_->deleteEntries(list);
  // A negative answer: the informer could not delete them (all or some).
  if (answer < 0) return 0;
  // 0 leaves the removal to the code below, and 1 says that the informer has done it, so just the
  // focus is left to set. Other positive answers end here with the selection untouched.
  if (answer != 0 && answer != 1) return 1;
  if (answer == 0) {
    // Runs backwards because removeAt shifts the later items down; going forwards would skip the
    // one after each removal.
    for (int32 i = list.count() - 1; i >= 0; --i)
      if (!tree->canRemove(static_cast<GTreeEntry*>(list.at(i)), false)) list.removeAt(i);
    if (ended || list.count() == 0) return 1;
    if (parent && parent->hasFlag(GTreeEntry::kBuilt)) {
      if (!tree->removeEntries(list)) return 1;
      tree->deferChanged(1);
    } else if (!removeEntriesUndoably(list, translated("Remove"),
                                      static_cast<GAction*>(CmObjectCast("GAction", action)))) {
      return 1;
    }
  }
  // Pending changes are delivered before rows are counted, so that the count below reflects the
  // removal.
  if (gDependencies) gDependencies->flushDeferred(nullptr);
  // Notification stays off until the new row is active, so that listeners do not see the empty
  // selection in between.
  s->setNotify(false);
  s->removeAll();
  setFocusEntryValue(nullptr);
  const int32 rows = countRows();
  if (rows > 0) {
    TreeRowRef row;
    // The focus takes the place of the first deleted row, or the last row if the tree is now
    // shorter: with 8 rows left, 4 stays 4 and 9 becomes 7.
    row.index = firstRow >= 0 && firstRow < rows ? firstRow : rows - 1;
    activateRow(row, true);
  }
  s->setNotify(true);
  return 1;
}

void GTreeViewerBase::createFolder(GTreeEntry* parent) {
  if (!parent) return;
  GTreeEntry* made =
      insertNamedUndoably(parent, translated("New Folder"), translated("Create Folder"));
  if (!made) return;
  // The new entry needs a row before it can be activated, so the pending changes of the insertion
  // are delivered first.
  if (gDependencies) gDependencies->flushDeferred(nullptr);
  TreeRowRef row;
  row.entry = made;
  // If the folder has no row to activate, it stays in the tree under its default name and no
  // editor opens.
  if (!activateRow(row, true)) return;
  editEntryName(made);
}

// Selects the entries the predicate accepts and shows just the branches that lead to them. If the
// collecting fails, it returns before the tree or the selection is touched.
bool GTreeViewerBase::selectMatching(GTree::EntryPredicate predicate, void* data) {
  GTree* tree = getTree();
  GSelection* s = getSelection();
  if (!tree || !s) return false;
  CmLinkedList found;
  if (!tree->collectEntries(predicate, data, found)) return false;
  // Collapses everything first; the loop below then opens the ancestors of each entry found, up to
  // the root.
  tree->expandAll(false);
  s->setNotify(false);
  s->removeAll();
  for (int32 i = 0; i < found.count(); ++i) {
    auto* e = static_cast<GTreeEntry*>(found.at(i));
    s->add(e);
    for (GTreeEntry* a = e->getParentEntry(); a; a = a->getParentEntry())
      if (!a->isExpanded()) tree->setExpanded(a, true);
  }
  s->setNotify(true);
  updateExtent(true, true);
  setFocusEntryValue(static_cast<GTreeEntry*>(found.at(0)));
  redrawVisible();
  scrollToRow(rowOfEntry(focusEntry_));
  return true;
}

// ---- Drag and drop

bool GTreeViewerBase::onDragEnter(const UPoint& p, CmObject* pack) {
  if (GViewer::onDragEnter(p, pack)) return true;
  // Objects from elsewhere: each position decides (checkDrop).
  CmLinkedList dragged;
  // The position is not considered yet: anything that carries at least one object is let in.
  collectDragged(pack, dragged);
  return dragged.count() > 0;
}

// Fills out from one of three sources: this viewer's selection for its own drag, the selection
// inside a foreign package, or else the single items of the package, taken from last to first. A
// pack that is no UDataPackage adds nothing.
void GTreeViewerBase::collectDragged(CmObject* pack, CmContainer& out) {
  if (isDragFromHere(pack)) {
    if (GSelection* s = getSelection()) {
      CmIterator* it = s->newIterator();
      if (it) {
        while (!it->done())
          if (CmObject* o = it->next()) out.add(o);
        delete it;
      }
    }
    return;
  }
  auto* items = static_cast<UDataPackage*>(CmObjectCast("UDataPackage", pack));
  if (!items) return;
  if (auto* selection = static_cast<GSelection*>(items->getItem(0, "GSelection"))) {
    CmIterator* it = selection->newIterator();
    if (it) {
      while (!it->done())
        if (CmObject* o = it->next()) out.add(o);
      delete it;
    }
    return;
  }
  for (int32 i = items->count() - 1; i >= 0; --i)
    if (CmObject* o = items->getItem(i, "CmObject")) out.add(o);
}

// The informer is asked about the data object, or about the entry itself if it has none. The call
// with a null object asks whether the target takes drops at all. After that one acceptable object
// is enough, and an empty container gives false.
bool GTreeViewerBase::canDropOnEntry(CmContainer& objects, GTreeEntry* entry,
                                     GTreeInformer* informer) {
  if (!entry || (!entry->hasChildren() && !entry->getDataObject())) return false;
  CmObject* target = entry->getDataObject() ? entry->getDataObject() : entry;
  if (!informer->acceptsDrop(nullptr, target)) return false;
  for (int32 i = 0; i < objects.count(); ++i)
    if (informer->acceptsDrop(objects.at(i), target)) return true;
  return false;
}

// Finds the entry that would take the drop, stores it in the informer and redraws the mark when it
// changed. The result tells whether a row was found: over the space off the rows the root can
// become the target, yet the result is false.
bool GTreeViewerBase::checkDrop(const UPoint& p, CmObject* pack) {
  const int32 rows = countRows();
  GTree* tree = getTree();
  if (rows == 0 || !tree) return false;
  CmLinkedList objects;
  collectDragged(pack, objects);
  GTreeEntry* candidate = nullptr;
  bool onRow = false;
  TreeRowRef row;
  row.index = rowAt(p.v);
  if (p.v < rowTop(0) || row.index >= rows || !findRow(row)) {
    if (canDropOnEntry(objects, tree->getRoot(), informer_)) candidate = tree->getRoot();
  } else {
    // Looks upwards from the row under the pointer for the nearest one that takes the objects. If
    // rows 5 and 4 refuse and row 3 accepts, row 3 becomes the target. With kDropOnRowOnly, only
    // the row under the pointer is asked.
    for (int32 i = row.index; i >= 0 && !candidate; --i) {
      TreeRowRef each;
      each.index = i;
      if (!findRow(each)) break;
      if (canDropOnEntry(objects, each.entry, informer_)) {
        candidate = each.entry;
        onRow = true;
      }
      if (hasOption(kDropOnRowOnly)) break;
    }
  }
  if (candidate != informer_->getDropTarget()) {
    UDragPack* drag = isDragFromHere(pack) ? UDragPack::getCurrent() : nullptr;
    IDragFeedback* feedback = drag ? drag->getFeedback() : nullptr;
    // The drag picture is hidden while the rows change beneath it and shown again afterwards. Only
    // a drag from this viewer has such feedback here.
    if (feedback) feedback->hide(drag, this);
    GTreeEntry* old = informer_->getDropTarget();
    informer_->setDropTarget(candidate);
    if (isAttached()) {
      UDrawPort none;
      // Drawn after the informer got the new target, so the old entry loses its mark and the new
      // one gains it.
      if (old) drawEntry(none, old, true, false);
      if (candidate) drawEntry(none, candidate, true, false);
    }
    if (feedback) feedback->show(drag, this);
  }
  return onRow;
}

void GTreeViewerBase::hideDropTarget(CmObject* pack) {
  GTreeEntry* target = informer_->getDropTarget();
  if (!target) return;
  UDragPack* drag = isDragFromHere(pack) ? UDragPack::getCurrent() : nullptr;
  IDragFeedback* feedback = drag ? drag->getFeedback() : nullptr;
  if (feedback) feedback->hide(drag, this);
  // The target is cleared just for the redraw, so that the entry is drawn without its mark, and
  // then put back, because drop still reads it afterwards.
  informer_->setDropTarget(nullptr);
  if (isAttached()) {
    UDrawPort none;
    drawEntry(none, target, true, false);
  }
  informer_->setDropTarget(target);
  if (feedback) feedback->show(drag, this);
}

bool GTreeViewerBase::onDragLeave(const UPoint& p, CmObject* pack) {
  GViewer::onDragLeave(p, pack);
  hideDropTarget(pack);
  // hideDropTarget restored the target after redrawing; here it is really forgotten.
  informer_->setDropTarget(nullptr);
  return true;
}

void GTreeViewerBase::dragSelection() {
  GSelection* s = getSelection();
  if (!s) return;
  auto* pack = new (std::nothrow) UDragPack(s, this, 0);
  if (!pack) return;
  URect bounds;
  if (getSelectionBounds(s, bounds) && !bounds.isEmpty()) {
    URect visible;
    getVisibleRect(visible);
    // The picture covers only the visible part of the selection. The drag also goes ahead without
    // a picture if there are no bounds or the image cannot be made.
    bounds.intersect(visible);
    pack->setItemRect(bounds);
    if (UDIBitmap* image = createDragImage(bounds)) {
      pack->setDragImage(image, nullptr);
      image->dropReference();
    }
  }
  pack->doDragDrop();
  // Whatever way the drag ended, no target is left behind in the informer.
  informer_->setDropTarget(nullptr);
  pack->dropReference();
}

// Returns a new image whose reference belongs to the caller, or null if the rectangle is empty or
// the bitmap has no memory for its pixels. If the offscreen cannot be made, the image is returned
// undrawn.
UDIBitmap* GTreeViewerBase::createDragImage(const URect& dragRect) {
  if (dragRect.isEmpty()) return nullptr;
  auto* image =
      new (std::nothrow) UDIBitmap(UPoint(dragRect.getWidth(), dragRect.getHeight()), 32, nullptr);
  if (!image) return nullptr;
  if (!image->getBits()) {
    image->dropReference();
    return nullptr;
  }
  if (auto* offscreen = new (std::nothrow) UOffscreen(image)) {
    {
      // The port lives in a block of its own so that it is destroyed before the offscreen it draws
      // on is released.
      UDrawPort port(this, offscreen, dragRect.getTopLeft());
      GTreeSelection* s = getTreeSelection();
      for (int32 i = 0; s && i < s->countEntries(); ++i) {
        TreeRowRef row;
        row.entry = s->entryAt(i);
        URect rect;
        if (!findRow(row) || !getRowRect(row, rect) || !rect.intersects(dragRect)) continue;
        drawLabel(port, rect, row.entry, false, false);
      }
      GTreeInformer::setDrawingHighlighted(false);
    }
    // Ending the offscreen writes what it drew into the bitmap.
    offscreen->dropReference();
  }
  return image;
}

// Returns 0 if nothing was dropped, 1 for a move of this viewer's own entries and 2 for objects
// inserted from elsewhere.
int32 GTreeViewerBase::drop(const UPoint& p, CmObject* pack) {
  GTree* tree = getTree();
  if (!tree) return 0;
  if (!informer_->getDropTarget()) checkDrop(p, pack);
  // Takes the mark off the screen before the tree changes, but keeps the target, which the next
  // line reads.
  hideDropTarget(pack);
  GTreeEntry* target = informer_->getDropTarget();
  if (!target) return 0;
  informer_->setDropTarget(nullptr);
  // The edits below may rebuild the tree around the target, so it is held until they are done.
  target->addReference();
  int32 result = 0;
  if (isDragFromHere(pack)) {
    GTreeSelection* s = getTreeSelection();
    CmLinkedList list;
    list.setOwnership(CmContainer::kSharing);
    bool built = false, stop = false;
    for (int32 i = 0; s && i < s->countEntries() && !stop; ++i) {
      GTreeEntry* e = s->entryAt(i);
      GTreeEntry* parent = e->getParentEntry();
      // An entry without a parent, such as the root, cannot be moved; it stops the whole drop, and
      // the entries collected before it stay as well.
      if (!parent) {
        stop = true;
        break;
      }
      const bool parentBuilt = parent->hasFlag(GTreeEntry::kBuilt);
      if (built && !parentBuilt) {
        stop = true;
        break;
      }
      built = built || parentBuilt;
      // Entries that may not go to this target are left out, and the others still move.
      if (tree->canMove(e, target)) list.add(e);
    }
    if (!stop && list.count() > 0) {
      // The informer may carry out the move itself; the viewer moves the entries only if it
      // declines.
      if (!informer_->dropEntries(list, target)) {
        if (!built) {
          moveEntriesUndoably(list, target, translated("Move"));
        } else if (tree->moveEntries(list, target)) {
          tree->deferChanged(1);
        }
      }
      result = 1;
    }
  } else {
    CmLinkedList dragged, collected, objects;
    collectDragged(pack, dragged);
    for (int32 i = 0; i < dragged.count(); ++i)
      if (tree->canDrop(target, dragged.at(i))) collected.add(dragged.at(i));
    // As with Paste, the informer decides what is really inserted for the objects the target
    // accepts; an empty result leaves the tree alone and the answer at 0.
    informer_->prepareDrop(collected, objects);
    if (objects.count() > 0 && insertObjectsInto(target, objects, translated("Insert"))) result = 2;
  }
  target->dropReference();
  return result;
}

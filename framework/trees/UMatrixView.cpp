/*
 * Keeps a scrolled table's row count, columns, selection and row height in step with the client
 * view that paints the rows. A new row count, row height or column list leads to getClientRect,
 * whose result becomes the client's frame before the table is redrawn. Selecting and deselecting
 * work on the view's own bits or are handed to the definition, as the style says, and the
 * definition is told in both cases. The client is looked up afresh for each operation and may be
 * absent, so the methods test for it. A helper view at the end turns two context-menu commands
 * into selection changes on a table or on a separate bit set.
 */
#include "UMatrixView.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UColor.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UContextMenu.h"
#include "UMatrixClient.h"
#include "UMatrixDef.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UTextEdit.h"
#include "UTranslator.h"
#include "UValue.h"
#include "UWindow.h"
#include "UZoomValue.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newMatrixView() { return new (std::nothrow) UMatrixView; }

// The message number passed to deferChanged when rows or selection change, and to update when the
// column list is replaced.
constexpr int32 kMatrixChanged = 1;

// The style the scroll view is made with: full-height vertical lines are vertical lines, and
// the title strip follows the horizontal scroll.
uint32 matrixStyle(uint32 style) {
  if (style & UMatrixView::kFullHeightLines) style |= UMatrixView::kVerticalLines;
  if (style & UMatrixView::kTitle) style |= UScrollView::kHeaderFollows;
  return style;
}

// A negative index means that the scheme has no metric of this name; the fallback then stands in,
// so layout still gets a usable size.
int32 schemeMetric(const UView& view, const char* name, int32 fallback) {
  const int32 index = UScheme::metricIndexOf(name);
  return index >= 0 ? view.getScheme()->getMetric(index) : fallback;
}

// A missing or empty translation gives back the source text, so a menu item is not left blank.
const char* translatedCommand(const char* text) {
  const char* shown = UTranslator::global().translate(text);
  return shown && *shown ? shown : text;
}
} // namespace

CM_DEFINE_CLASS(UMatrixView, UScrollView, newMatrixView, 0)

bool UMatrixDef::isA(const char* className) const {
  return CmSameClassName(className, "UMatrixDef");
}

bool UMatrixDef::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UMatrixDef") || CmObject::isTypeOf(className);
}

bool UMatrixDef::drawCell(UDrawPort*, const URect&, int32, int32) { return true; }

// Reaches the client through the view pointer that setMatrixDef stores, so a colour set before the
// definition is attached, or after it is detached, has no effect.
void UMatrixDef::setClientColor(int32 index, const UColor& color) {
  if (!matrixView_) return;
  if (UMatrixClient* client = matrixView_->getMatrixClient()) client->setColor(index, color);
}

UMatrixView::UMatrixView() = default;

// The order of the steps matters: the column list and scale must exist before the client can be
// sized, the header before the final client rectangle, and the definition is attached last, when
// the client and header it may reach are in place.
UMatrixView::UMatrixView(const URect& frame, uint32 style, UMatrixDef* def, UColumnList* list,
                         int32 headerHeight)
    : UScrollView(frame, matrixStyle(style), nullptr, (style & kTitle) ? headerHeight : 0),
      columnList_(list) {
  // A list passed in is shared and gets a reference of its own; a list made here already carries
  // its first one. Either way the destructor drops exactly one.
  if (columnList_) {
    columnList_->addReference();
  } else if ((columnList_ = new (std::nothrow)
                  UColumnList(UColumnList::kMovable | UColumnList::kInteractive))) {
    (void)columnList_->addColumn(100, "", -1, 0);
  }
  if (columnList_) columnList_->addDependent(this);
  fitBoundsToFrame();
  scale_ = new (std::nothrow) UScale;
  // The scale's unit width serves as the row height, which getRowHeight reads back.
  if (scale_) scale_->setUnitWidth(schemeMetric(*this, "listrowheight", 16));
  // The client is at least as wide as the visible area: a 200 wide view with a 16 wide vertical
  // bar and columns of 100 gets a client of 184.
  const int32 width = std::max(columnList_ ? columnList_->getVisibleWidth() : 0, getVisibleWidth());
  auto* client =
      new (std::nothrow) UMatrixClient(URect(0, 0, width, 100), this, (style & kTypeAhead) != 0);
  if (client) {
    // With neither a cell cursor nor selection the client has no use for the focus, so it declines
    // it.
    if (!(style & (kCellCursor | kSelect))) client->setWantsFocus(false);
    if (style & kCellCursor) {
      // The parameter is asked, since matrixDef_ is not set yet. If the definition refuses cell 0,
      // 0, the cursor starts at -1, meaning none.
      const bool first = !def || def->canMoveCursor(0, 0);
      client->setCursorColumn(first ? 0 : -1);
      client->setCursorRow(first ? 0 : -1);
    }
    (void)setContentView(client);
  }
  if ((style & kTitle) && columnList_) {
    if (auto* header = new (std::nothrow)
            UColumnView(URect(0, 0, getWidth(), headerHeight), columnList_, client)) {
      // The header's reference is given up here only when the scroll view does not take it.
      if (!setHeaderView(header)) header->dropReference();
    }
  }
  // Sized again now that the header is in place, because getClientRect takes the header's height
  // off the least client height.
  if (client) {
    URect r;
    getClientRect(r);
    client->setFrame(r, true);
  }
  updateScrollBars();
  setMatrixDef(def);
}

// Links back to this view are cut before the references are dropped: the definition and the shared
// column list may have other holders and would otherwise keep a pointer to a destroyed view.
// Messages still waiting for the view are cancelled for the same reason.
UMatrixView::~UMatrixView() {
  if (matrixDef_) {
    matrixDef_->setMatrixView(nullptr);
    matrixDef_->dropReference();
    matrixDef_ = nullptr;
  }
  if (scale_) scale_->dropReference();
  scale_ = nullptr;
  if (columnList_) {
    columnList_->removeDependent(this);
    columnList_->dropReference();
    columnList_ = nullptr;
  }
  if (gMessenger) gMessenger->cancelMessages(this);
}

// The cast is checked by class name, so content of another class gives null rather than a wrong
// pointer.
UMatrixClient* UMatrixView::getMatrixClient() const {
  return static_cast<UMatrixClient*>(CmObjectCast("UMatrixClient", getContentView()));
}

int32 UMatrixView::getColumnCount() const { return columnList_ ? columnList_->getCount() : 0; }

// Which row to select is decided while rowCount_ still holds the old count, but the selecting
// itself waits until the new count is stored, because selectRow refuses rows at or past rowCount_.
void UMatrixView::setRowCount(int32 count) {
  if (count < 0 || count == rowCount_) return;
  UMatrixClient* client = getMatrixClient();
  int32 toSelect = -1;
  if (count > 0 && hasStyle(kDefinitionSelection)) {
    bool found = false;
    // When the definition holds the selection, a client without a cursor row gets the first row
    // that the definition reports as selected. If there is none and the table was empty,
    // kSelectAlways asks for row 0. A cursor that is already set counts as found.
    if (client && client->getCursorRow() == -1 && matrixDef_) {
      for (int32 r = 0; r < count; ++r)
        if (matrixDef_->isRowSelected(r)) {
          client->setCursorRow(r);
          found = true;
          break;
        }
    } else {
      found = true;
    }
    if (hasStyle(kSelectAlways) && !found && rowCount_ == 0) toSelect = 0;
  } else if (count > 0 && hasStyle(kSelectAlways)) {
    if (rowCount_ == 0) toSelect = 0;
    const int32 first = getFirstSelected();
    // Shrinking past the selected row moves the selection to the new last row: with row 8
    // selected, going from 10 rows to 5 gives first = 8 >= 5, so row 4 is selected.
    if (count < rowCount_ && first >= count) toSelect = count - 1;
  }
  rowCount_ = count;
  selection_.setSize(count);
  if (toSelect >= 0) {
    // selectRow places the cursor only when it is -1, so the old position is cleared first.
    if (client) client->setCursorRow(-1);
    selectRow(toSelect);
  }
  if (client) {
    URect r;
    getClientRect(r);
    client->setFrame(r, true);
  }
  updateScrollBars();
  if (UScrollClient* clip = getClient()) clip->invalidate();
  deferChanged(kMatrixChanged);
}

int32 UMatrixView::getRowHeight() const { return scale_ ? scale_->getUnitWidth() : 16; }

// The height lives in the scale. The client's frame is computed again from it before the scroll
// bars are, since they depend on the new size.
void UMatrixView::setRowHeight(int32 height) {
  if (!scale_ || height <= 0) return;
  scale_->setUnitWidth(height);
  updateLayout();
  updateScrollBars();
  if (UMatrixClient* client = getMatrixClient()) client->invalidate();
}

// With kDefinitionSelection the view's own bits are not consulted; without a definition no row is
// then selected.
bool UMatrixView::isRowSelected(int32 row) const {
  if (row < 0) return false;
  if (hasStyle(kDefinitionSelection)) return matrixDef_ && matrixDef_->isRowSelected(row);
  return selection_.test(row);
}

// An exclusive table first clears everything, which also sets the cursor to -1, so the new row
// then takes the cursor. With kDefinitionSelection the view only passes the request on: the bits,
// cursor and anchor stay as they are, and no redraw or change report is made here.
void UMatrixView::selectRow(int32 row) {
  if (row < 0 || row >= rowCount_) return;
  if (hasStyle(kExclusive)) deselectAll();
  if (hasStyle(kDefinitionSelection)) {
    if (matrixDef_) matrixDef_->onRowSelected(row);
    return;
  }
  UMatrixClient* client = getMatrixClient();
  // Must be tested before the bit is set. The first row of a new selection becomes the anchor, and
  // rows added later leave it there.
  if (selection_.isEmpty() && client) client->setAnchorRow(row);
  selection_.set(row);
  if (matrixDef_) matrixDef_->onRowSelected(row);
  if (client) {
    if (client->getCursorRow() == -1) client->setCursorRow(row);
    client->redrawRow(row);
  }
  deferChanged(kMatrixChanged);
}

void UMatrixView::deselectRow(int32 row) {
  if (row < 0) return;
  if (hasStyle(kDefinitionSelection)) {
    if (matrixDef_) matrixDef_->onRowDeselected(row);
    return;
  }
  // A row past the bits is clear already: the set does not grow for it.
  if (row < selection_.size()) selection_.clear(row);
  UMatrixClient* client = getMatrixClient();
  // The cursor does not stay on a row that has just been deselected; with -1 the next selectRow
  // can place it again.
  if (client && client->getCursorRow() == row) client->setCursorRow(-1);
  if (matrixDef_) matrixDef_->onRowDeselected(row);
  if (client) client->redrawRow(row);
  deferChanged(kMatrixChanged);
}

// Drawing is suspended during the loop so that the rows do not repaint one by one. The previous
// state is put back afterwards, and the single paint is left out if the caller had already
// suspended drawing, since that caller will paint. Rows already selected are skipped, so the
// definition is not told of them twice.
void UMatrixView::selectAll() {
  UWindow* w = getWindow();
  const bool suspended = w && w->setDrawingSuspended(true);
  for (int32 r = 0; r < rowCount_; ++r)
    if (!isRowSelected(r)) selectRow(r);
  if (w) {
    w->setDrawingSuspended(suspended);
    if (!suspended && isAttached()) (void)w->paint();
  }
}

void UMatrixView::deselectAll() {
  UWindow* w = getWindow();
  const bool suspended = w && w->setDrawingSuspended(true);
  for (int32 r = 0; r < rowCount_; ++r)
    if (isRowSelected(r)) deselectRow(r);
  UMatrixClient* client = getMatrixClient();
  // deselectRow clears the cursor only when it stood on the row being deselected, and not at all
  // when the definition holds the selection. A cursor left elsewhere is removed here and its row
  // redrawn.
  const int32 cursor = client ? client->getCursorRow() : -1;
  if (client && cursor != -1) {
    client->setCursorRow(-1);
    client->redrawRow(cursor);
  }
  if (w) {
    w->setDrawingSuspended(suspended);
    if (!suspended && isAttached()) (void)w->paint();
  }
}

void UMatrixView::makeCellVisible(int32 position, int32 row) {
  if (UMatrixClient* client = getMatrixClient()) client->makeCellVisible(position, row);
}

void UMatrixView::redrawRow(int32 row) {
  UMatrixClient* client = getMatrixClient();
  if (!client) return;
  if (row == -1) {
    if (UScrollClient* clip = getClient()) {
      clip->invalidate();
      if (UWindow* w = getWindow())
        if (isAttached() && !isDrawingSuspended()) (void)w->paint();
    }
    return;
  }
  if (row < 0 || row >= rowCount_) return;
  client->redrawRow(row);
}

// Takes a reference of its own, so the caller keeps the one it holds. The client's frame is not
// recomputed here; updateLayout does that.
void UMatrixView::setScale(UScale* scale) {
  if (!scale || scale == scale_) return;
  scale->addReference();
  if (scale_) scale_->dropReference();
  scale_ = scale;
}

// Takes over the caller's reference without adding one. Null is ignored, so this cannot be used to
// remove a definition. The old one loses its view pointer before its reference is dropped.
void UMatrixView::setMatrixDef(UMatrixDef* def) {
  if (!def || def == matrixDef_) return;
  if (matrixDef_) {
    matrixDef_->setMatrixView(nullptr);
    matrixDef_->dropReference();
  }
  matrixDef_ = def;
  matrixDef_->setMatrixView(this);
}

// Keeps the client's left and top, and derives the right and bottom edges. The height covers the
// rows, but is at least the view's height less one row, the horizontal bar and the header. With 3
// rows of 16 in a view 200 high without bar or header, the rows need 48 and the least is 184, so
// the client becomes 184 high.
void UMatrixView::getClientRect(URect& rect) const {
  UMatrixClient* client = getMatrixClient();
  rect = client ? client->getFrame() : URect();
  const int32 visible = getVisibleWidth();
  const int32 columns = columnList_ ? columnList_->getVisibleWidth() : 0;
  rect.right = rect.left + std::max(columns, visible);
  const int32 rowHeight = getRowHeight();
  int32 height = scale_ ? scale_->positionOf(rowCount_) : rowCount_ * rowHeight;
  int32 least = getHeight() - rowHeight;
  if (UView* bar = getHBar()) least -= bar->getHeight();
  if (UView* header = getHeaderView()) least -= header->getHeight();
  height = std::max(height, least);
  rect.bottom = rect.top + height;
}

// Splits changes by sender. Anything but the column list or the scale goes to the scroll view and
// then to the definition. A change of columns or scale resizes the client if its rectangle differs
// and is then passed on to the client for repainting.
void UMatrixView::update(CmObject* changedObject, int32 message) {
  UMatrixClient* client = getMatrixClient();
  const bool fromColumns = changedObject && changedObject == columnList_;
  const bool fromScale = changedObject && changedObject == scale_;
  if (!fromColumns && !fromScale) {
    UScrollView::update(changedObject, message);
    if (matrixDef_) matrixDef_->update(changedObject, message);
    return;
  }
  if (!client) return;
  if (fromColumns && columnList_->hasFlag(kColumnLayoutChanged) && matrixDef_)
    matrixDef_->update(changedObject, message);
  // From here each way out must put the old drawing state back, or the window would stay
  // suspended.
  UWindow* w = getWindow();
  const bool suspended = w && w->setDrawingSuspended(true);
  URect r;
  getClientRect(r);
  if (!(r == client->getFrame())) {
    client->setFrame(r, true);
    updateScrollBars();
  }
  // A transparent table invalidates its whole visible part itself, and the client is not told of
  // the change.
  if (hasStyle(kTransparent)) {
    URect visible;
    if (getVisibleRect(visible)) {
      invalidateRect(visible);
      if (w) {
        w->setDrawingSuspended(suspended);
        if (!suspended) (void)w->paint();
      }
    } else if (w) {
      w->setDrawingSuspended(suspended);
    }
    return;
  }
  client->update(changedObject, message);
  if (w) {
    w->setDrawingSuspended(suspended);
    if (!suspended && isAttached()) (void)w->paint();
  }
}

void UMatrixView::onResized(const URect& oldFrame) {
  UScrollView::onResized(oldFrame);
  UMatrixClient* client = getMatrixClient();
  if (!client) return;
  URect r;
  getClientRect(r);
  // An unchanged rectangle needs neither new scroll bars nor a repaint, so the resize ends here.
  if (r == client->getFrame()) return;
  client->setFrame(r, true);
  updateScrollBars();
  if (getWindow()) redrawRow(-1);
}

void UMatrixView::setTitle(const char* title) {
  if (getHeaderView() && columnList_ && columnList_->getCount() == 1) {
    // The one column gives way to a copy under the new title (made first, so that a copy
    // that cannot be made leaves the old column in place).
    if (UColumn* old = columnList_->columnAt(0)) {
      // Read before the old column is removed, because the copy needs them afterwards.
      const uint32 flags = old->getFlags();
      const int32 number = old->getNumber();
      if (UColumn* column = columnList_->addColumn(
              old->getWidth(), title, old->getMinimumWidth(),
              (flags & UColumn::kUntranslated) ? UColumnList::kUntranslatedTitle : 0)) {
        (void)columnList_->removeColumn(old);
        column->setFlags(flags);
        // The number is given once the old column has been removed, so that code which finds the
        // column by number, as setWidth does, reaches the copy.
        column->setNumber(number);
      }
    }
    getHeaderView()->invalidate();
  }
  UScrollView::setTitle(title);
}

void UMatrixView::setColumnList(UColumnList* list) {
  if (!list) return;
  // The new list is referenced before the old one is released, so passing the current list again
  // cannot destroy it.
  list->addReference();
  if (columnList_) {
    columnList_->removeDependent(this);
    columnList_->dropReference();
  }
  columnList_ = list;
  columnList_->addDependent(this);
  // Called directly, as the new list has not announced a change itself. columnList_ must already
  // be the new list, since update recognizes the sender by comparing pointers.
  update(columnList_, kMatrixChanged);
  if (auto* header = static_cast<UColumnView*>(CmObjectCast("UColumnView", getHeaderView())))
    header->setColumnList(list);
}

int32 UMatrixView::getFirstSelected() const {
  if (hasStyle(kDefinitionSelection)) {
    for (int32 r = 0; r < rowCount_; ++r)
      if (matrixDef_ && matrixDef_->isRowSelected(r)) return r;
    return -1;
  }
  const int32 first = selection_.firstSet();
  // A bit at or past the row count does not count as a selected row.
  return first >= 0 && first < rowCount_ ? first : -1;
}

void UMatrixView::setEditView(UView* view, bool focus) {
  if (UMatrixClient* client = getMatrixClient()) client->setEditView(view, focus);
}

UView* UMatrixView::getEditView() const {
  UMatrixClient* client = getMatrixClient();
  return client ? client->getEditView() : nullptr;
}

void UMatrixView::editCellText(const URect& rect, const char* text, CmObject* target, int32 tag) {
  UMatrixClient* client = getMatrixClient();
  auto* edit = new (std::nothrow) UTextEdit(rect, 1, text ? text : "", nullptr, 0);
  if (!edit) return;
  const int32 font = UScheme::fontIndexOf("list");
  if (font >= 0) edit->setTextFont(getScheme()->getFont(font));
  if (client) edit->setBackBrush(UBrush(client->getColor(UMatrixClient::kBackground)));
  edit->setAlignment(1);
  edit->setCommand(target, tag);
  // The client adopts the editor's reference (and lets it go when it cannot take it).
  setEditView(edit, true);
}

// The clip test comes first because the client can be larger than its window: without it, a point
// outside the clip could hit a cell that is scrolled out of sight.
bool UMatrixView::hitTest(const UPoint& point, int32& column, int32& row) const {
  UMatrixClient* client = getMatrixClient();
  UScrollClient* clip = getClient();
  if (!client || !clip) return false;
  // Into the clip view, which must hold the point, then into the scrolled client.
  UPoint p = point;
  clip->parentToLocal(p);
  if (!clip->getSizeRect().pointInside(p)) return false;
  client->parentToLocal(p);
  URect cell;
  return client->hitTestCell(p, column, row, cell);
}

bool UMatrixView::getCellRect(int32 position, int32 row, URect& rect) const {
  UMatrixClient* client = getMatrixClient();
  return client && client->getCellRect(position, row, rect);
}

// Answers with the client's cursor row, whether or not an editor is open.
int32 UMatrixView::getEditRow() const {
  UMatrixClient* client = getMatrixClient();
  return client ? client->getCursorRow() : -1;
}

// Moves the anchor along with the cursor, unlike setRowCount, which moves the client's cursor
// alone.
void UMatrixView::setCursorRow(int32 row) {
  if (UMatrixClient* client = getMatrixClient()) {
    client->setCursorRow(row);
    client->setAnchorRow(row);
  }
}

int32 UMatrixView::getCursorColumn() const {
  UMatrixClient* client = getMatrixClient();
  return client ? client->getCursorColumn() : -1;
}

void UMatrixView::setCursorColumn(int32 column) {
  if (UMatrixClient* client = getMatrixClient()) client->setCursorColumn(column);
}

// A single visible column is stretched even without the style bit.
bool UMatrixView::isLastColumnStretched() const {
  return hasStyle(kStretchLastColumn) || (columnList_ && columnList_->getVisibleCount() == 1);
}

// Room for the vertical bar is taken off by style, whether or not a bar is there at the moment:
// 200 less 16 gives 184.
int32 UMatrixView::getVisibleWidth() const {
  int32 width = getWidth();
  if (hasStyle(kVScroll)) width -= schemeMetric(*this, "scrollbarwidth", 16);
  return width;
}

void UMatrixView::updateLayout() {
  UMatrixClient* client = getMatrixClient();
  if (!client) return;
  URect r;
  getClientRect(r);
  client->setFrame(r, true);
  invalidate();
}

// ---- USelectAllNoneView ----

USelectAllNoneView::USelectAllNoneView(UMatrixView* target, CmBitSet* bits)
    : UView(target ? target->getFrameSizeRect() : URect(), nullptr), target_(target), bits_(bits) {
  setAttachment(kAttachAll);
}

bool USelectAllNoneView::isA(const char* className) const {
  return CmSameClassName(className, "USelectAllNoneView");
}

bool USelectAllNoneView::isTypeOf(const char* className) const {
  return CmSameClassName(className, "USelectAllNoneView") || UView::isTypeOf(className);
}

// Returns 2 after adding its items to a context menu, 1 for a menu command (also one with another
// tag), -1 when the menu or the point is missing, and 0 for messages it does not handle. The items
// name this view as their target, so their commands come back here.
int32 USelectAllNoneView::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(UContextMenu::kCollectMessage))) {
    auto* menu =
        static_cast<UContextMenu*>(CmObjectCast("UContextMenu", message.getObject("ContextMenu")));
    if (!menu || !message.getPointer("Where")) return -1;
    // An explicit bit set takes precedence over the table's own selection. With neither, both
    // counts are 0 and both items are disabled.
    const CmBitSet* bits = bits_ ? bits_ : (target_ ? &target_->getSelection() : nullptr);
    const int32 size = bits ? bits->size() : 0;
    const int32 set = bits ? bits->countSet() : 0;
    if (menu->countItems() > 0)
      if (UMenu* m = menu->getMenu()) (void)m->addSeparator();
    if (UMenuItem* all = menu->addCommandItem(translatedCommand("Select All"), kSelectAllTag, this))
      all->setEnabled(set < size);
    if (UMenuItem* none =
            menu->addCommandItem(translatedCommand("Select None"), kSelectNoneTag, this))
      none->setEnabled(set > 0);
    return 2;
  }
  if (message.isMessage(static_cast<uint32>(UMenu::kMenuCommand))) {
    const int64 tag = message.getInt("Tag");
    if (tag == kSelectAllTag || tag == kSelectNoneTag) {
      // A separate bit set is changed directly, so the table's selectRow and deselectRow do not
      // run and its definition is not told; the table is only repainted.
      if (bits_) {
        if (tag == kSelectAllTag)
          bits_->setAll();
        else
          bits_->clearAll();
      } else if (target_) {
        if (tag == kSelectAllTag)
          target_->selectAll();
        else
          target_->deselectAll();
      }
      if (target_) target_->invalidate();
    }
    return 1;
  }
  return 0;
}

#include "UMatrixView.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "UPen.h"
#include "UColumnList.h"
#include "UColumnView.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UMatrixDef.h"
#include "UScheme.h"
#include "UTextEdit.h"
#include "UScrollValue.h"
#include "UValue.h"
#include "UWindow.h"
#include <algorithm>

namespace {
CmObject* newMatrixView() { return new (std::nothrow) UMatrixView; }
CmObject* newMatrixClient() { return new (std::nothrow) UMatrixClient; }

constexpr int32 kMatrixRowMetric = 7;
constexpr int32 kMatrixListFont = 9;

// The scheme colour of a name, else the standard colour.
UColor matrixSchemeColor(const UScheme* scheme, const char* name, uint32 fallback) {
  const int32 index = UScheme::colorIndexOf(name);
  return scheme && index >= 0 ? scheme->getColor(index) : UColor(fallback);
}

// Suspends a window's drawing while it lives; paints once at the end when it was not
// suspended before.
class MatrixDrawingPause {
public:
  explicit MatrixDrawingPause(UView* view) : window_(view ? view->getWindow() : nullptr) {
    if (window_) {
      was_ = window_->isDrawingSuspended();
      window_->setDrawingSuspended(true);
    }
  }
  ~MatrixDrawingPause() {
    if (!window_) return;
    window_->setDrawingSuspended(was_);
    if (!was_) window_->paint(true);
  }
  MatrixDrawingPause(const MatrixDrawingPause&) = delete;
  MatrixDrawingPause& operator=(const MatrixDrawingPause&) = delete;

private:
  UWindow* window_;
  bool was_ = false;
};
} // namespace

CM_DEFINE_CLASS(UMatrixDef, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UMatrixView, UScrollView, newMatrixView, 0)
CM_DEFINE_CLASS(UMatrixClient, UView, newMatrixClient, 0)

// UMatrixView -----------------------------------------------------------------------------

UMatrixView::UMatrixView() = default;

UMatrixView::UMatrixView(const URect& frame, uint32 style, UMatrixDef* def, UColumnList* columns,
                         int32 headerHeight)
    : UScrollView(frame, style | ((style & kTitle) ? kHeaderFollows : 0), nullptr, headerHeight),
      columnList_(columns) {
  if (columnList_) {
    columnList_->addReference();
  } else {
    columnList_ = new (std::nothrow) UColumnList(3);
    if (columnList_) columnList_->addColumn(100, nullptr, -1, 0);
  }
  if (columnList_) columnList_->addDependent(this);
  const int32 metric = getScheme()->getMetric(kMatrixRowMetric);
  rowHeight_ = metric > 0 ? metric : kDefaultRowHeight;
  const int32 width = std::max(columnList_ ? columnList_->getVisibleWidth() : 0, getVisibleWidth());
  matrixClient_ = new (std::nothrow) UMatrixClient(URect(0, 0, width, 100), this);
  if (matrixClient_) {
    matrixClient_->setWantsFocus((style & (kSelect | kCellCursor)) != 0);
    if ((style & kCellCursor) && def && def->canMoveCursor(0, 0)) {
      matrixClient_->setCursorColumn(0);
      matrixClient_->setCursorRow(0);
    }
    setContentView(matrixClient_);
  }
  if ((style & kTitle) && columnList_)
    setHeaderView(new (std::nothrow) UColumnView(URect(0, 0, getWidth(), headerHeight), columnList_,
                                                 matrixClient_));
  setScrollSteps(-1, rowHeight_);
  updateLayout();
  setMatrixDef(def);
}

UMatrixView::~UMatrixView() {
  if (gMessenger) gMessenger->cancelMessages(this);
  if (matrixDef_) {
    matrixDef_->setMatrixView(nullptr);
    matrixDef_->dropReference();
    matrixDef_ = nullptr;
  }
  if (columnList_) {
    columnList_->removeDependent(this);
    columnList_->dropReference();
    columnList_ = nullptr;
  }
}

int32 UMatrixView::getColumnCount() const { return columnList_ ? columnList_->getCount() : 0; }

bool UMatrixView::isLastColumnStretched() const {
  return (getStyle() & kStretchLastColumn) || (columnList_ && columnList_->getVisibleCount() == 1);
}

int32 UMatrixView::getVisibleWidth() const {
  int32 w = getWidth();
  if (getStyle() & kVerticalBar) w -= getScheme()->getMetric(UScheme::kScrollBarWidth);
  return w;
}

void UMatrixView::getClientRect(URect& out) const {
  out = matrixClient_ ? matrixClient_->getFrame() : URect();
  const int32 width = std::max(columnList_ ? columnList_->getVisibleWidth() : 0, getVisibleWidth());
  int32 least = getHeight() - rowHeight_;
  if (getHBar()) least -= getHBar()->getHeight();
  if (getHeaderView()) least -= getHeaderView()->getHeight();
  const int32 height = std::max(rowCount_ * rowHeight_, least);
  out.right = out.left + width;
  out.bottom = out.top + height;
}

void UMatrixView::updateLayout() {
  if (!matrixClient_) return;
  URect r;
  getClientRect(r);
  matrixClient_->setFrame(r, true);
  updateScrollBars();
  invalidate();
}

void UMatrixView::setRowCount(int32 count) {
  if (count < 0 || count == rowCount_) return;
  int32 toSelect = -1;
  const uint32 style = getStyle();
  if (count > 0 && !(style & kDefinitionSelection) && (style & kSelectAlways)) {
    if (rowCount_ == 0) {
      toSelect = 0;
    } else if (count < rowCount_) {
      const int32 first = getFirstSelected();
      if (first >= count) toSelect = count - 1;
    }
  }
  rowCount_ = count;
  selection_.setSize(count);
  if (matrixClient_ && matrixClient_->getCursorRow() >= count)
    matrixClient_->setCursorRow(count > 0 ? count - 1 : -1);
  if (toSelect >= 0) {
    if (matrixClient_) matrixClient_->setCursorRow(-1);
    selectRow(toSelect);
  }
  if (matrixClient_) {
    URect r;
    getClientRect(r);
    matrixClient_->setFrame(r, true);
  }
  updateScrollBars();
  if (getClient()) getClient()->invalidate();
  deferChanged(1);
}

void UMatrixView::setRowHeight(int32 height) {
  if (height <= 0) return;
  rowHeight_ = height;
  setScrollSteps(-1, height);
  updateLayout();
}

bool UMatrixView::isRowSelected(int32 row) const {
  if (row < 0) return false;
  if (getStyle() & kDefinitionSelection) return matrixDef_ && matrixDef_->isRowSelected(row);
  return row < selection_.size() && selection_.test(row);
}

void UMatrixView::selectRow(int32 row) {
  if (row < 0 || row >= rowCount_) return;
  if (getStyle() & kExclusive) deselectAll();
  if (getStyle() & kDefinitionSelection) {
    if (matrixDef_) matrixDef_->onRowSelected(row);
    return;
  }
  if (selection_.isEmpty() && matrixClient_) matrixClient_->anchorRow_ = row;
  selection_.set(row);
  if (matrixDef_) matrixDef_->onRowSelected(row);
  if (matrixClient_ && matrixClient_->cursorRow_ == -1) matrixClient_->cursorRow_ = row;
  if (matrixClient_) matrixClient_->redrawRow(row);
  deferChanged(1);
}

void UMatrixView::deselectRow(int32 row) {
  if (row < 0) return;
  if (getStyle() & kDefinitionSelection) {
    if (matrixDef_) matrixDef_->onRowDeselected(row);
    return;
  }
  if (row < selection_.size()) selection_.clear(row);
  if (matrixClient_ && matrixClient_->cursorRow_ == row) matrixClient_->cursorRow_ = -1;
  if (matrixDef_) matrixDef_->onRowDeselected(row);
  if (matrixClient_) matrixClient_->redrawRow(row);
  deferChanged(1);
}

void UMatrixView::selectAll() {
  MatrixDrawingPause pause(this);
  for (int32 row = 0; row < rowCount_; ++row)
    if (!isRowSelected(row)) selectRow(row);
}

void UMatrixView::deselectAll() {
  MatrixDrawingPause pause(this);
  for (int32 row = 0; row < rowCount_; ++row)
    if (isRowSelected(row)) deselectRow(row);
  if (matrixClient_ && matrixClient_->cursorRow_ != -1) {
    const int32 row = matrixClient_->cursorRow_;
    matrixClient_->cursorRow_ = -1;
    matrixClient_->redrawRow(row);
  }
}

int32 UMatrixView::getFirstSelected() const {
  if (getStyle() & kDefinitionSelection) {
    for (int32 row = 0; row < rowCount_; ++row)
      if (isRowSelected(row)) return row;
    return -1;
  }
  const int32 first = selection_.firstSet();
  return first >= 0 && first < rowCount_ ? first : -1;
}

void UMatrixView::makeCellVisible(int32 position, int32 row) {
  if (matrixClient_) matrixClient_->makeCellVisible(position, row);
}

void UMatrixView::showRows(int32 first, int32 last) {
  if (!matrixClient_ || rowCount_ == 0) return;
  first = std::clamp(first, 0, rowCount_ - 1);
  last = std::clamp(last, first, rowCount_ - 1);
  makeCellVisible(-1, last);
  makeCellVisible(-1, first);
}

void UMatrixView::redrawRow(int32 row) {
  if (row == -1) {
    if (getClient()) getClient()->redrawVisible();
    return;
  }
  if (row < 0 || row >= rowCount_ || !matrixClient_) return;
  matrixClient_->redrawRow(row);
}

void UMatrixView::setMatrixDef(UMatrixDef* def) {
  if (!def || def == matrixDef_) return;
  if (matrixDef_) {
    matrixDef_->setMatrixView(nullptr);
    matrixDef_->dropReference();
  }
  matrixDef_ = def;
  matrixDef_->setMatrixView(this);
}

void UMatrixView::setColumnList(UColumnList* list) {
  if (!list) return;
  if (columnList_) {
    columnList_->removeDependent(this);
    columnList_->dropReference();
  }
  columnList_ = list;
  columnList_->addReference();
  columnList_->addDependent(this);
  update(columnList_, 1);
  if (auto* header = static_cast<UColumnView*>(CmObjectCast("UColumnView", getHeaderView())))
    header->setColumnList(list);
}

void UMatrixView::update(CmObject* changedObject, int32 message) {
  if (!changedObject || changedObject != columnList_) {
    UScrollView::update(changedObject, message);
    if (matrixDef_ && changedObject != getHScrollValue() && changedObject != getVScrollValue())
      matrixDef_->update(changedObject, message);
    return;
  }
  if (!matrixClient_) return;
  MatrixDrawingPause pause(this);
  URect r;
  getClientRect(r);
  if (r != matrixClient_->getFrame()) {
    matrixClient_->setFrame(r, true);
    updateScrollBars();
  }
  matrixClient_->update(changedObject, message);
}

void UMatrixView::onResized(const URect& oldBounds) {
  UScrollView::onResized(oldBounds);
  if (!matrixClient_) return;
  URect r;
  getClientRect(r);
  if (r == matrixClient_->getFrame()) return;
  matrixClient_->setFrame(r, true);
  updateScrollBars();
  if (getWindow() && getClient()) getClient()->redrawVisible();
}

void UMatrixView::setTitle(const char* title) {
  if (getHeaderView() && columnList_ && columnList_->getCount() == 1) {
    // The one column gives way to a copy under the new title (made first, so that a copy
    // that cannot be made leaves the old column in place).
    if (UColumn* old = columnList_->columnAt(0)) {
      const uint32 flags = old->getFlags();
      const int32 number = old->getNumber();
      if (UColumn* column = columnList_->addColumn(
              old->getWidth(), title, old->getMinimumWidth(),
              (flags & UColumn::kUntranslated) ? UColumnList::kUntranslatedTitle : 0)) {
        (void)columnList_->removeColumn(old);
        column->setFlags(flags);
        column->setNumber(number);
      }
    }
    getHeaderView()->invalidate();
  }
  UScrollView::setTitle(title);
}

void UMatrixView::setEditView(UView* view, bool focus) {
  if (matrixClient_) matrixClient_->setEditView(view, focus);
}

UView* UMatrixView::getEditView() const {
  return matrixClient_ ? matrixClient_->getEditView() : nullptr;
}

UTextEdit* UMatrixView::editCellText(const URect& rect, const char* text, CmObject* target,
                                     int32 tag) {
  auto* edit = new (std::nothrow) UTextEdit(rect, UTextDisplay::kBorder, text, nullptr, 0);
  if (!edit) return nullptr;
  edit->setTextFont(getScheme()->getFont(kMatrixListFont));
  edit->setBackBrush(
      UBrush(matrixClient_ ? matrixClient_->getColor(UMatrixClient::kBack) : UColor(0xFFFFFF)));
  edit->setAlignment(1);
  edit->setCommand(target, tag);
  setEditView(edit, true);
  edit->dropReference();
  return edit;
}

bool UMatrixView::hitTest(const UPoint& p, int32& column, int32& row) {
  if (!matrixClient_) return false;
  // This view's point in the client's coordinates.
  UPoint local = p;
  localToScreen(local);
  matrixClient_->screenToView(local);
  URect cell;
  return matrixClient_->hitTestCell(local, column, row, cell);
}

bool UMatrixView::getCellRect(int32 position, int32 row, URect& out) const {
  return matrixClient_ && matrixClient_->getCellRect(position, row, out);
}

int32 UMatrixView::getEditRow() const { return matrixClient_ ? matrixClient_->getCursorRow() : -1; }

void UMatrixView::setCursorRow(int32 row) {
  if (matrixClient_) matrixClient_->setCursorRow(row);
}

int32 UMatrixView::getCursorColumn() const {
  return matrixClient_ ? matrixClient_->getCursorColumn() : -1;
}

void UMatrixView::setCursorColumn(int32 column) {
  if (matrixClient_) matrixClient_->setCursorColumn(column);
}

// UMatrixClient ---------------------------------------------------------------------------

UMatrixClient::UMatrixClient() = default;

UMatrixClient::UMatrixClient(const URect& frame, UMatrixView* view)
    : UView(frame, nullptr), matrixView_(view) {
  setWantsFocus(true);
  const UScheme* scheme = UScheme::getCurrent();
  colors_[kBack] = matrixSchemeColor(scheme, "listback", 0xFFFFFF);
  colors_[kText] = matrixSchemeColor(scheme, "listfore", 0x000000);
  colors_[kSelectBack] = matrixSchemeColor(scheme, "listselect", 0x3060C0);
  colors_[kSelectText] = matrixSchemeColor(scheme, "listselecttext", 0xFFFFFF);
  colors_[kGrid] = matrixSchemeColor(scheme, "framebottom", 0x808080);
  colors_[kGrid2] = matrixSchemeColor(scheme, "frametop", 0xFFFFFF);
}

UMatrixClient::~UMatrixClient() {
  if (gMessenger) gMessenger->cancelMessages(this);
  setEditView(nullptr, false);
}

void UMatrixClient::setColor(int32 index, const UColor& color) {
  if (index >= 0 && index < 6) colors_[index] = color;
}

URect UMatrixClient::rowRect(int32 row) const {
  const int32 h = matrixView_ ? matrixView_->getRowHeight() : UMatrixView::kDefaultRowHeight;
  return URect(0, row * h, getWidth(), (row + 1) * h);
}

int32 UMatrixClient::rowAt(int32 v) const {
  const int32 h = matrixView_ ? matrixView_->getRowHeight() : UMatrixView::kDefaultRowHeight;
  return v < 0 ? -1 : v / h;
}

bool UMatrixClient::hitTestCell(const UPoint& p, int32& column, int32& row, URect& cell) const {
  if (!matrixView_ || matrixView_->getRowCount() == 0) return false;
  const int32 r = rowAt(p.v);
  if (r < 0 || r >= matrixView_->getRowCount()) return false;
  UColumnList* list = matrixView_->getColumnList();
  const int32 visible = list ? list->getVisibleCount() : 0;
  int32 left = 0;
  for (int32 i = 0; i < visible && left < getWidth(); ++i) {
    UColumn* c = list->getVisibleColumn(i);
    int32 right = left + c->getWidth();
    if (i == visible - 1 && matrixView_->isLastColumnStretched()) right = getWidth();
    if (p.h < right) {
      column = c->getNumber();
      row = r;
      const URect rr = rowRect(r);
      cell = URect(left, rr.top, std::min(right, matrixView_->getVisibleWidth() - getFrame().left),
                   rr.bottom);
      return true;
    }
    left = right;
  }
  column = row = 0;
  cell = URect();
  return false;
}

bool UMatrixClient::getCellRect(int32 position, int32 row, URect& out) const {
  UColumnList* list = matrixView_ ? matrixView_->getColumnList() : nullptr;
  int32 left = 0, right = 0;
  if (!list || !list->getColumnRange(position, left, right)) return false;
  if (position == list->getVisibleCount() - 1 && matrixView_->isLastColumnStretched())
    right = getWidth();
  right = std::min(right, matrixView_->getVisibleWidth() - getFrame().left);
  if (right < left) return false;
  const URect rr = rowRect(row);
  out = URect(left, rr.top, right, rr.bottom);
  return true;
}

void UMatrixClient::makeCellVisible(int32 position, int32 row) {
  UColumnList* list = matrixView_ ? matrixView_->getColumnList() : nullptr;
  int32 left = 0, right = 0;
  if (!list || !list->getColumnRange(position, left, right)) left = right = 0;
  URect r(left, rowRect(row).top, right, rowRect(row).bottom);
  URect visible;
  if (getVisibleRect(visible) && visible.getHeight() < r.getHeight())
    r.top = r.bottom - visible.getHeight();
  scrollRectVisible(r);
}

void UMatrixClient::paintRow(UDrawPort& port, int32 row, const URect& update) {
  UMatrixDef* def = matrixView_->getMatrixDef();
  UColumnList* list = matrixView_->getColumnList();
  const uint32 style = matrixView_->getStyle();
  URect rr = rowRect(row);
  if (style & UMatrixView::kHorizontalLines) {
    port.setPen(UPen(colors_[kGrid]));
    port.moveTo(UPoint(rr.left, rr.bottom - 1));
    port.lineTo(UPoint(rr.right, rr.bottom - 1));
    rr.bottom -= 1;
  }
  UFont font = getScheme()->getFont(kMatrixListFont);
  font.setColor(colors_[kText]);
  if (matrixView_->isRowSelected(row) && !(def && def->drawRowBackground(&port, rr, row))) {
    port.setBrush(UBrush(colors_[kSelectBack]));
    port.fillRect(rr);
    font.setColor(colors_[kSelectText]);
  }
  port.setFont(font);
  URect savedClip;
  port.getClipRect(savedClip);
  const int32 visible = list ? list->getVisibleCount() : 0;
  int32 left = 0;
  for (int32 i = 0; i < visible; ++i) {
    UColumn* c = list->getVisibleColumn(i);
    int32 right = left + c->getWidth();
    if (i == visible - 1 && matrixView_->isLastColumnStretched()) right = getWidth();
    URect cell(left, rr.top, right, rr.bottom);
    left = right;
    if (cell.right <= update.left) continue;
    URect clip = cell;
    clip.intersect(savedClip);
    port.setClipRect(clip);
    if (def) def->drawCell(&port, cell, c->getNumber(), row);
    const bool cursor = !editView_ && (style & UMatrixView::kCellCursor) && row == cursorRow_ &&
                        c->getNumber() == cursorColumn_;
    if (cursor) {
      port.setClipRect(savedClip);
      port.setPen(UPen(UColor(0xFF0000)));
      port.frameRect(cell);
    }
    if (cell.right >= update.right) break;
  }
  port.setClipRect(savedClip);
}

bool UMatrixClient::drawSubviews(const URect& update) {
  if (!matrixView_) return UView::drawSubviews(update);
  UMatrixDef* def = matrixView_->getMatrixDef();
  const int32 rows = matrixView_->getRowCount();
  if (cursorRow_ >= rows) cursorRow_ = rows - 1;
  {
    UDrawPort port(this);
    if (def) def->beginDrawRows();
    for (int32 row = 0; row < rows; ++row) {
      const URect rr = rowRect(row);
      if (rr.top >= update.bottom) break;
      if (rr.bottom > update.top) paintRow(port, row, update);
      if (def) def->advanceDrawRow();
    }
    if (def) def->endDrawRows();
    if ((matrixView_->getStyle() & UMatrixView::kVerticalLines) && matrixView_->getColumnList()) {
      UColumnList* list = matrixView_->getColumnList();
      const int32 bottom = std::min(rows * matrixView_->getRowHeight(), update.bottom);
      port.setPen(UPen(colors_[kGrid]));
      int32 x = 0;
      const int32 visible = list->getVisibleCount();
      for (int32 i = 0; i < visible; ++i) {
        x += list->getVisibleColumn(i)->getWidth();
        if (i == visible - 1 && matrixView_->isLastColumnStretched()) break;
        if (x - 1 < update.left) continue;
        if (x - 1 > update.right) break;
        port.moveTo(UPoint(x - 1, update.top));
        port.lineTo(UPoint(x - 1, bottom));
      }
    }
  }
  return UView::drawSubviews(update);
}

void UMatrixClient::redrawRow(int32 row) {
  if (!matrixView_ || !isAttached()) return;
  if (cursorRow_ >= matrixView_->getRowCount()) cursorRow_ = matrixView_->getRowCount() - 1;
  const URect rr = rowRect(row);
  UWindow* window = getWindow();
  if (!window || window->isDrawingSuspended() || (editView_ && row == cursorRow_) ||
      (matrixView_->getStyle() & UMatrixView::kTransparent)) {
    invalidateRect(rr);
    return;
  }
  // A native window gives no device outside its paint: it paints the row at once.
  if (!UControlDrawing::canDrawNow(this)) {
    UControlDrawing::paintNow(this, rr);
    return;
  }
  UDrawPort port(this);
  port.setBrush(UBrush(colors_[kBack]));
  port.fillRect(rr);
  paintRow(port, row, rr);
}

void UMatrixClient::setEditView(UView* view, bool focus) {
  if (editView_) {
    UView* old = editView_;
    editView_ = nullptr;
    old->removeDependent(this);
    if (removeView(old)) old->dropReference();
    IViewServices::get().dispatchPendingPaint();
  }
  if (!view) return;
  editView_ = view;
  view->addReference();
  view->addDependent(this);
  addView(view);
  if (focus) IViewServices::get().setFocusView(view);
}

void UMatrixClient::tellWindow(int32 tag) {
  UWindow* window = getWindow();
  if (!window) return;
  UIntValue value(0, 1);
  value.setTag(tag);
  value.setValue(1);
  window->update(&value, 1);
}

void UMatrixClient::selectRange(int32 from, int32 to) {
  const int32 lo = std::min(from, to), hi = std::max(from, to);
  for (int32 row = 0; row < matrixView_->getRowCount(); ++row) {
    const bool inside = row >= lo && row <= hi;
    if (inside != matrixView_->isRowSelected(row)) {
      if (inside)
        matrixView_->selectRow(row);
      else
        matrixView_->deselectRow(row);
    }
  }
}

void UMatrixClient::trackSelection(int32 row, bool shift, bool clickedSelected) {
  const uint32 style = matrixView_->getStyle();
  // The first step.
  if (style & UMatrixView::kExclusive) {
    if (!matrixView_->isRowSelected(row)) {
      matrixView_->deselectAll();
      matrixView_->selectRow(row);
    }
  } else if (shift && anchorRow_ >= 0) {
    selectRange(anchorRow_, row);
  } else if (!clickedSelected) {
    matrixView_->deselectAll();
    matrixView_->selectRow(row);
    anchorRow_ = row;
  }
  cursorRow_ = row;
  // The drag: the rows between the anchor and the mouse are the selection.
  matrixView_->setTracking(true);
  int32 last = row;
  while (UControlTracking::step()) {
    UPoint mouse = UControlTracking::mousePosition();
    screenToView(mouse);
    int32 now = std::clamp(rowAt(mouse.v), 0, matrixView_->getRowCount() - 1);
    if (now == last) continue;
    MatrixDrawingPause pause(this);
    makeCellVisible(-1, now);
    if (style & UMatrixView::kExclusive) {
      matrixView_->deselectAll();
      matrixView_->selectRow(now);
    } else {
      selectRange(anchorRow_ >= 0 ? anchorRow_ : row, now);
    }
    cursorRow_ = now;
    last = now;
  }
  matrixView_->setTracking(false);
}

bool UMatrixClient::onMouseDown(const UPoint& p) {
  for (int32 i = countSubviews() - 1; i >= 0; --i) {
    UView* s = getSubview(i);
    if (s->isVisible() && s->getFrame().pointInside(p)) return UView::onMouseDown(p);
  }
  if (!matrixView_ || !matrixView_->isEnabled()) return true;
  UMatrixDef* def = matrixView_->getMatrixDef();
  const uint32 style = matrixView_->getStyle();
  int32 column = 0, row = 0;
  URect cell;
  if (isFocusable()) IViewServices::get().setFocusView(this);
  if (!hitTestCell(p, column, row, cell)) {
    setEditView(nullptr, false);
    if (def) def->cellClicked(-1, -1, false);
    if (def && def->editCell(URect(), column, -1, false)) return true;
    if ((style & UMatrixView::kKeepOnClick) && !(style & UMatrixView::kSelectAlways))
      matrixView_->deselectAll();
    return false;
  }
  if (def) def->cellClicked(row, column, true);
  setEditView(nullptr, false);
  const int32 selectionColumn = matrixView_->getSelectionColumn();
  if ((style & UMatrixView::kSelect) && (selectionColumn == -1 || selectionColumn == column)) {
    const int32 modifiers = IViewServices::get().getModifierFlags();
    const bool shift = (modifiers & IViewServices::kShift) != 0;
    const bool control = (modifiers & IViewServices::kCtrl) != 0;
    const bool clickedSelected =
        matrixView_->isRowSelected(row) &&
        ((style & UMatrixView::kKeepOnClick) ||
         IViewServices::get().getLastMouseButtons() == IViewServices::kRightButton);
    if (control) {
      if (matrixView_->isRowSelected(row)) {
        matrixView_->deselectRow(row);
      } else {
        if (style & UMatrixView::kExclusive) matrixView_->deselectAll();
        matrixView_->selectRow(row);
      }
      return true;
    }
    if ((style & UMatrixView::kPlainClick) && !shift) {
      if (!clickedSelected) {
        matrixView_->deselectAll();
        matrixView_->selectRow(row);
        anchorRow_ = row;
      }
      cursorRow_ = row;
    } else {
      trackSelection(row, shift, clickedSelected);
      if (cursorRow_ != row || shift) return true;
    }
  } else if (style & UMatrixView::kCellCursor) {
    if ((column != cursorColumn_ || row != cursorRow_) && def && !def->canMoveCursor(column, row))
      return true;
    const int32 old = cursorRow_;
    cursorColumn_ = column;
    cursorRow_ = row;
    redrawRow(old);
    redrawRow(row);
  }
  if ((style & UMatrixView::kChooser) && IViewServices::get().detectDoubleClick()) {
    tellWindow(1);
    return true;
  }
  cursorColumn_ = column;
  cursorRow_ = row;
  if (def && def->editCell(cell, column, row, false)) {
    UView::onMouseDown(p);
    return true;
  }
  return false;
}

bool UMatrixClient::onMouseMove(const UPoint& p) {
  if (!matrixView_ || !matrixView_->isEnabled()) return true;
  int32 column = 0, row = 0;
  URect cell;
  if (!hitTestCell(p, column, row, cell)) return false;
  UMatrixDef* def = matrixView_->getMatrixDef();
  return def && def->onMouseOver(column, row);
}

int32 UMatrixClient::keyTarget(int32 code) const {
  const int32 rows = matrixView_->getRowCount();
  const int32 first = matrixView_->getFirstSelected();
  int32 last = first;
  for (int32 row = first; row >= 0 && row < rows; ++row)
    if (matrixView_->isRowSelected(row)) last = row;
  const int32 page = std::max(1, matrixView_->getClient() ? matrixView_->getClient()->getHeight() /
                                                                matrixView_->getRowHeight()
                                                          : 1);
  URect visible;
  const int32 top = getVisibleRect(visible) ? rowAt(visible.top) : 0;
  switch (code) {
    case 9: return rows - 1;
    case 10: return 0;
    case 12:
      if (first < 0) return 0;
      return std::max(0, (first == anchorRow_ ? last : first) - 1);
    case 14:
      if (first < 0) return 0;
      return std::min(rows - 1, (first == anchorRow_ ? last : first) + 1);
    case 15: return std::max(0, top - page + 1);
    case 16: return std::min(rows - 1, top + page);
    default: return -2;
  }
}

bool UMatrixClient::onKeyDown(int32 event) {
  if (!matrixView_) return UView::onKeyDown(event);
  UMatrixDef* def = matrixView_->getMatrixDef();
  const UKeyCode key = UKeyCode::fromEvent(event);
  if (def && def->onKeyDown(key)) return true;
  const uint32 style = matrixView_->getStyle();
  const int32 code = key.virtualKey;
  if (code == 4 || code == 19) {
    if (style & UMatrixView::kChooser) {
      tellWindow(1);
      return true;
    }
    URect cell;
    if ((style & UMatrixView::kCellCursor) && cursorRow_ >= 0 &&
        getCellRect(matrixView_->getColumnList()->positionOf(cursorColumn_), cursorRow_, cell))
      return def && def->editCell(cell, cursorColumn_, cursorRow_, true);
    return false;
  }
  if (code == 6) {
    if (style & UMatrixView::kChooser) {
      tellWindow(-1);
      return true;
    }
    return matrixView_->onKeyDown(event);
  }
  const bool navigation = code == 9 || code == 10 || code == 12 || code == 14 ||
                          ((code == 15 || code == 16) && key.modifiers == 0);
  if (!navigation || !(style & UMatrixView::kSelect)) return matrixView_->onKeyDown(event);
  if (matrixView_->getRowCount() == 0) return true;
  if (editView_) {
    setEditView(nullptr, false);
    IViewServices::get().setFocusView(this);
  }
  const int32 target = keyTarget(code);
  if (target < 0) return true;
  if ((code == 9 || code == 10) && matrixView_->isRowSelected(target)) return true;
  if (target != cursorRow_ && def) def->cellClicked(target, -1, false);
  cursorRow_ = target;
  if (!matrixView_->isRowSelected(target) && def) def->willSelectRow(target);
  const bool shift = (key.modifiers & UKeyCode::kShift) != 0;
  if ((style & UMatrixView::kExclusive) || !shift) matrixView_->deselectAll();
  makeCellVisible(-1, target);
  if (shift && !(style & UMatrixView::kExclusive) && anchorRow_ >= 0)
    selectRange(anchorRow_, target);
  else
    matrixView_->selectRow(target);
  cursorRow_ = target;
  return true;
}

void UMatrixClient::onFocusGained() { setEditView(nullptr, false); }

void UMatrixClient::onMoved() {
  if (matrixView_ && !(matrixView_->getStyle() & 0x2000)) setEditView(nullptr, false);
  UView::onMoved();
}

bool UMatrixClient::onAttached(UView* parent) {
  const bool attached = UView::onAttached(parent);
  if (UMatrixDef* def = matrixView_ ? matrixView_->getMatrixDef() : nullptr) {
    def->updateRows();
    def->onAttached();
  }
  if (matrixView_) matrixView_->setClientBackground(UBrush(colors_[kBack]));
  return attached;
}

int32 UMatrixClient::handleMessage(FMessage& message) {
  if (message.isMessage("ResetEditControl")) {
    setEditView(nullptr, false);
    return 1;
  }
  if (message.isMessage("RequestFocus")) {
    IViewServices::get().setFocusView(this);
    return 1;
  }
  UMatrixDef* def = matrixView_ ? matrixView_->getMatrixDef() : nullptr;
  if (def && message.isMessage(static_cast<uint32>(1002))) return def->handleMessage(message);
  return 0;
}

void UMatrixClient::update(CmObject* changedObject, int32 message) {
  if (!changedObject) return;
  if (changedObject->isTypeOf("UColumnList")) {
    if (!isAttached()) return;
    setEditView(nullptr, false);
    if (matrixView_ && matrixView_->getClient()) matrixView_->getClient()->redrawVisible();
    return;
  }
  if (changedObject == editView_ && message != kChangedFrame && gMessenger)
    if (auto* reset = new (std::nothrow) FMessage("ResetEditControl"))
      gMessenger->post(this, reset);
}

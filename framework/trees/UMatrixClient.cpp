#include "UMatrixClient.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IViewServices.h"
#include "UColumnList.h"
#include "UControlTracking.h"
#include "UDragPack.h"
#include "UDrawPort.h"
#include "UKeyCode.h"
#include "UKeySelector.h"
#include "UMatrixDef.h"
#include "UMatrixView.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UValue.h"
#include "UWindow.h"
#include "UZoomValue.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newMatrixClient() { return new (std::nothrow) UMatrixClient; }

constexpr int32 kClientChanged = 1;
constexpr int32 kResizeNotice = 11;
constexpr int32 kRed = 3;   // standard colours of the cursor frame
constexpr int32 kGreen = 4; // without the focus

UColor schemeColor(const UScheme* scheme, const char* name) {
  const int32 index = UScheme::colorIndexOf(name);
  return scheme && index >= 0 ? scheme->getColor(index) : UColor();
}

int32 modifiersNow() { return IViewServices::get().getModifierFlags(); }

void line(UDrawPort& port, int32 x1, int32 y1, int32 x2, int32 y2, const UColor& color) {
  port.setPen(UPen(color));
  port.moveTo(UPoint(x1, y1));
  port.lineTo(UPoint(x2, y2));
}
} // namespace

CM_DEFINE_CLASS(UMatrixClient, UView, newMatrixClient, 0)

UMatrixClient::UMatrixClient() { setWantsFocus(true); }

UMatrixClient::UMatrixClient(const URect& frame, UMatrixView* matrixView, bool typeAhead)
    : UView(frame, nullptr), matrixView_(matrixView) {
  setWantsFocus(true);
  if (typeAhead) keySelector_ = new (std::nothrow) UKeySelector(this);
  const UScheme* scheme = UScheme::getCurrent();
  const char* names[kColorCount] = {"listback",       "listfore",    "listselect",
                                    "listselecttext", "framebottom", "frametop"};
  for (int32 i = 0; i < kColorCount; ++i) colors_[i] = schemeColor(scheme, names[i]);
}

UMatrixClient::UMatrixClient(const UMatrixClient& other)
    : UView(other),
      IKeySelector(other),
      matrixView_(other.matrixView_),
      dropAccepted_(other.dropAccepted_),
      cursorColumn_(other.cursorColumn_),
      cursorRow_(other.cursorRow_),
      anchorRow_(other.anchorRow_) {
  if (other.keySelector_) keySelector_ = new (std::nothrow) UKeySelector(this);
  for (int32 i = 0; i < kColorCount; ++i) colors_[i] = other.colors_[i];
}

UMatrixClient::~UMatrixClient() {
  setEditView(nullptr, false);
  if (keySelector_) keySelector_->dropReference();
  keySelector_ = nullptr;
  if (gMessenger) gMessenger->cancelMessages(this);
}

void UMatrixClient::setColor(int32 index, const UColor& color) {
  if (index >= 0 && index < kColorCount) colors_[index] = color;
}

// ---- Geometry ----

void UMatrixClient::columnSpans(std::vector<ColumnSpan>& out) const {
  out.clear();
  UColumnList* list = matrixView_ ? matrixView_->getColumnList() : nullptr;
  if (!list) return;
  int32 x = 0;
  for (int32 i = 0; i < list->getCount(); ++i) {
    UColumn* c = list->columnAt(i);
    if (!c || !c->isVisible()) continue;
    out.push_back(ColumnSpan{c->getNumber(), x, x + c->getWidth()});
    x += c->getWidth();
  }
  if (!out.empty() && matrixView_->isLastColumnStretched())
    out.back().right = std::max(out.back().right, getWidth());
}

bool UMatrixClient::rowSpan(int32 row, int32& top, int32& bottom) const {
  UScale* scale = matrixView_ ? matrixView_->getScale() : nullptr;
  if (!scale) return false;
  top = scale->positionOf(row);
  bottom = scale->positionOf(row + 1);
  return true;
}

int32 UMatrixClient::rowAt(int32 y) const {
  UScale* scale = matrixView_ ? matrixView_->getScale() : nullptr;
  if (!scale || y < 0) return -1;
  int32 count = 0;
  scale->unitAt(y, count);
  return count;
}

bool UMatrixClient::hitTestCell(const UPoint& p, int32& column, int32& row, URect& cell) const {
  if (!matrixView_ || matrixView_->getRowCount() == 0) return false;
  const int32 r = rowAt(p.v);
  if (r < 0 || r >= matrixView_->getRowCount()) return false;
  std::vector<ColumnSpan> spans;
  columnSpans(spans);
  const int32 limit = matrixView_->getVisibleWidth() - getFrame().left;
  for (const ColumnSpan& s : spans) {
    if (s.left > getWidth()) break;
    if (s.right <= p.h) continue;
    column = s.number;
    row = r;
    int32 top = 0, bottom = 0;
    rowSpan(r, top, bottom);
    cell = URect(s.left, top, std::min(s.right, limit), bottom);
    return true;
  }
  column = row = 0;
  cell = URect();
  return false;
}

bool UMatrixClient::getCellRect(int32 position, int32 row, URect& rect) const {
  std::vector<ColumnSpan> spans;
  columnSpans(spans);
  if (position < 0 || position >= static_cast<int32>(spans.size())) return false;
  const ColumnSpan& s = spans[static_cast<size_t>(position)];
  const int32 limit = matrixView_->getVisibleWidth() - getFrame().left;
  int32 top = 0, bottom = 0;
  rowSpan(row, top, bottom);
  rect = URect(s.left, top, std::min(s.right, limit), bottom);
  return rect.right >= rect.left;
}

void UMatrixClient::makeCellVisible(int32 position, int32 row) {
  UColumnList* list = matrixView_ ? matrixView_->getColumnList() : nullptr;
  URect r;
  UColumn* column = list && position >= 0 ? list->getVisibleColumn(position) : nullptr;
  if (column) {
    int32 left = 0, right = 0;
    list->getColumnRange(position, left, right);
    r.left = left;
    r.right = left + column->getWidth();
  }
  int32 top = 0, bottom = 0;
  rowSpan(row, top, bottom);
  r.top = top;
  r.bottom = bottom;
  URect visible;
  if (getVisibleRect(visible) && visible.getHeight() < r.getHeight())
    r.top = r.bottom - visible.getHeight();
  scrollRectVisible(r);
}

bool UMatrixClient::isCursorCell(int32 row, int32 column) const {
  return !editView_ && matrixView_->hasStyle(UMatrixView::kCellCursor) && row == cursorRow_ &&
         column == cursorColumn_ &&
         (hasFocus() || matrixView_->hasStyle(UMatrixView::kCursorWithoutFocus));
}

// ---- Painting ----

void UMatrixClient::drawCursorFrame(UDrawPort& port, const URect& cell, bool stretched) {
  URect frame = cell;
  if (!stretched) frame.right += 1;
  UColor color = UColor::standard(kGreen);
  if (hasFocus()) {
    const UScheme* scheme = getScheme();
    const UColor focus = schemeColor(scheme, "focus");
    color = focus == colors_[kSelectionBackground] ? UColor::standard(kRed) : focus;
  }
  port.setPen(UPen(color));
  port.frameRect(frame);
  port.setPen(UPen(0));
}

void UMatrixClient::paintRow(UDrawPort& port, int32 row, const URect& update, bool) {
  UMatrixDef* def = matrixView_->getMatrixDef();
  int32 top = 0, bottom = 0;
  rowSpan(row, top, bottom);
  URect rect(0, top, getWidth(), bottom);
  const bool threeD = matrixView_->hasStyle(UMatrixView::kThreeDimensionalGrid);
  if (matrixView_->hasStyle(UMatrixView::kHorizontalLines)) {
    if (threeD) line(port, 0, top, getWidth(), top, colors_[kGrid]);
    line(port, 0, bottom - 1, getWidth(), bottom - 1, colors_[threeD ? kSecondGrid : kGrid]);
    rect.bottom -= 1;
  }
  UColor text = colors_[kText];
  if (matrixView_->isRowSelected(row) && !(def && def->drawRowBackground(&port, rect, row))) {
    port.setBrush(UBrush(colors_[kSelectionBackground]));
    port.fillRect(rect);
    text = colors_[kSelectionText];
  }
  const int32 listFont = UScheme::fontIndexOf("list");
  UFont font = listFont >= 0 ? getScheme()->getFont(listFont) : UFont();
  font.setColor(text);
  port.setFont(font);
  URect saved;
  port.getClipRect(saved);
  std::vector<ColumnSpan> spans;
  columnSpans(spans);
  const bool stretched = matrixView_->isLastColumnStretched();
  for (size_t i = 0; i < spans.size(); ++i) {
    const ColumnSpan& s = spans[i];
    const bool last = stretched && i + 1 == spans.size();
    URect cell(s.left, rect.top, last ? getWidth() : s.right - 1, rect.bottom);
    if (cell.right < update.left) continue;
    if (s.left > update.right) break;
    URect clip = cell;
    clip.intersect(saved);
    port.setClipRect(clip);
    if (def) def->drawCell(&port, cell, s.number, row);
    port.setClipRect(saved);
    if (isCursorCell(row, s.number)) drawCursorFrame(port, cell, last);
    port.setFont(font);
  }
  port.setClipRect(saved);
}

void UMatrixClient::drawVerticalGrid(UDrawPort& port, const URect& update, int32 bottom) {
  if (!matrixView_->hasStyle(UMatrixView::kVerticalLines)) return;
  const bool threeD = matrixView_->hasStyle(UMatrixView::kThreeDimensionalGrid);
  const int32 end = std::min(bottom, update.bottom);
  if (end <= update.top) return;
  if (threeD && update.left < 1) line(port, 0, update.top, 0, end, colors_[kSecondGrid]);
  std::vector<ColumnSpan> spans;
  columnSpans(spans);
  const bool stretched = matrixView_->isLastColumnStretched();
  for (size_t i = 0; i < spans.size(); ++i) {
    if (stretched && i + 1 == spans.size()) break;
    const int32 x = spans[i].right - 1;
    if (x + 1 < update.left) continue;
    if (x > update.right) break;
    line(port, x, update.top, x, end, colors_[kGrid]);
    if (threeD) line(port, x + 1, update.top, x + 1, end, colors_[kSecondGrid]);
  }
}

bool UMatrixClient::drawSubviews(const URect& update) {
  if (!matrixView_) return UView::drawSubviews(update);
  {
    UDrawPort port(this);
    const int32 rows = matrixView_->getRowCount();
    if (cursorRow_ >= rows) cursorRow_ = rows - 1;
    UMatrixDef* def = matrixView_->getMatrixDef();
    if (def) def->beginDrawRows();
    int32 lastBottom = 0;
    for (int32 row = 0; row < rows; ++row) {
      int32 top = 0, bottom = 0;
      rowSpan(row, top, bottom);
      lastBottom = bottom;
      if (bottom <= update.top) {
        if (def) def->advanceDrawRow();
        continue;
      }
      if (top >= update.bottom) break;
      paintRow(port, row, update, false);
      if (def) def->advanceDrawRow();
    }
    if (def) def->endDrawRows();
    if (rows > 0) {
      int32 top = 0;
      rowSpan(rows - 1, top, lastBottom);
    }
    drawVerticalGrid(
        port, update,
        matrixView_->hasStyle(UMatrixView::kFullHeightLines) ? getHeight() : lastBottom);
  }
  return UView::drawSubviews(update);
}

void UMatrixClient::redrawNow(const URect& r) {
  if (!isAttached()) return;
  invalidateRect(r);
  if (isDrawingSuspended()) return;
  if (UWindow* w = getWindow()) (void)w->paint();
}

bool UMatrixClient::redrawRect(const URect& r) {
  redrawNow(r);
  return true;
}

void UMatrixClient::redrawRow(int32 row) {
  if (!isAttached() || !matrixView_) return;
  const int32 rows = matrixView_->getRowCount();
  if (cursorRow_ >= rows) cursorRow_ = rows - 1;
  // A row outside the table has nothing to redraw.
  if (row < 0 || row >= rows) return;
  int32 top = 0, bottom = 0;
  if (!rowSpan(row, top, bottom)) return;
  const URect rect(0, top, getWidth(), bottom);
  if (isDrawingSuspended() || (editView_ && row == cursorRow_)) {
    invalidateRect(rect);
    return;
  }
  redrawNow(rect);
}

// ---- The editor ----

void UMatrixClient::setEditView(UView* view, bool focus) {
  if (editView_) {
    UView* old = editView_;
    editView_ = nullptr;
    editing_ = false;
    old->removeDependent(this);
    if (removeView(old)) old->dropReference();
    IViewServices::get().dispatchPendingPaint();
  }
  if (!view) return;
  editing_ = true;
  editView_ = view;
  view->addDependent(this);
  if (!addView(view)) {
    view->removeDependent(this);
    view->dropReference();
    editView_ = nullptr;
    editing_ = false;
    return;
  }
  if (focus) IViewServices::get().setFocusView(view);
}

void UMatrixClient::update(CmObject* changedObject, int32 message) {
  if (changedObject && changedObject->isTypeOf("UColumnList")) {
    if (isAttached()) {
      setEditView(nullptr, false);
      if (matrixView_) matrixView_->redrawRow(-1);
    }
    return;
  }
  if (changedObject && changedObject == editView_ && message != kResizeNotice) {
    if (gMessenger)
      if (auto* reset = new (std::nothrow) FMessage("ResetEditControl"))
        gMessenger->post(this, reset, true);
    return;
  }
  UView::update(changedObject, message);
}

// ---- Messages ----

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
  if (message.isMessage(2005u)) {
    auto* where = static_cast<UPoint*>(message.getPointer("Where"));
    int32 column = 0, row = 0;
    URect cell;
    if (!def || !where || !hitTestCell(*where, column, row, cell)) return 0;
    message.setInt("Column", column);
    message.setInt("Row", row);
    if (auto* point = new (std::nothrow) UPoint(where->h - cell.left, where->v - cell.top))
      message.setObject("CellPoint", point, true);
    if (auto* rect = new (std::nothrow) URect(cell)) message.setObject("CellRect", rect, true);
    return def->handleMessage(message);
  }
  if (message.isMessage(static_cast<uint32>(UMenu::kMenuCommand)))
    return def ? def->handleMessage(message) : 0;
  return 0;
}

// ---- The mouse ----

void UMatrixClient::reportChoice(int32 tag) {
  UWindow* w = getWindow();
  auto* value = new (std::nothrow) UValue;
  if (!w || !value) {
    if (value) value->dropReference();
    return;
  }
  value->setTag(tag);
  value->setValue(1);
  w->update(value, kClientChanged);
  value->dropReference();
}

int32 UMatrixClient::trackSelection(int32 row, const UPoint&, bool shift, bool clickedSelected) {
  UMatrixView& v = *matrixView_;
  const bool exclusive = v.hasStyle(UMatrixView::kExclusive);
  const int32 rows = v.getRowCount();
  v.setTracking(true);
  int32 anchor = shift && anchorRow_ >= 0 ? anchorRow_ : row;
  int32 previous = -1, current = row;
  CmBitSet kept(rows);
  auto between = [](int32 a, int32 b, int32 r) {
    return r >= std::min(a, b) && r <= std::max(a, b);
  };
  bool first = true;
  uint32 scrolledAt = 0;
  bool scrolled = false;
  IViewServices& services = IViewServices::get();
  for (;;) {
    UWindow* w = getWindow();
    const bool suspended = w && w->setDrawingSuspended(true);
    scrolled = false;
    if (current != previous) {
      if (first) {
        if (exclusive) {
          if (!v.isRowSelected(current)) {
            v.deselectAll();
            v.selectRow(current);
          }
        } else if (shift && anchorRow_ >= 0) {
          for (int32 r = 0; r < rows; ++r) {
            const bool inside = between(anchor, current, r);
            if (inside && v.isRowSelected(r))
              kept.set(r);
            else if (inside)
              v.selectRow(r);
            else if (v.isRowSelected(r))
              v.deselectRow(r);
          }
        } else if (!clickedSelected) {
          v.deselectAll();
          v.selectRow(current);
          anchorRow_ = anchor = current;
        }
      } else {
        // The point just past the cell in the direction of the move.
        int32 top = 0, bottom = 0;
        rowSpan(current, top, bottom);
        const UPoint ahead =
            current > previous ? UPoint(getWidth() / 2, bottom + 2) : UPoint(getWidth() / 2, top);
        URect visible;
        if (getVisibleRect(visible) && !visible.pointInside(ahead)) {
          scrollPointVisible(ahead);
          scrolled = true;
          scrolledAt = IViewServices::getMilliseconds();
        }
        if (exclusive) {
          v.deselectAll();
          v.selectRow(current);
        } else {
          const int32 lo = std::min({anchor, previous, current});
          const int32 hi = std::max({anchor, previous, current});
          for (int32 r = lo; r <= hi; ++r) {
            const bool was = between(anchor, previous, r), is = between(anchor, current, r);
            if (was && !is && !kept.test(r)) v.deselectRow(r);
            if (is && !was) v.selectRow(r);
          }
        }
      }
      previous = current;
      first = false;
    }
    if (w) {
      w->setDrawingSuspended(suspended);
      if (!suspended) (void)w->paint();
    }
    if (scrolled)
      while (IViewServices::getMilliseconds() - scrolledAt < 100) services.yield();
    if (!UControlTracking::step()) break;
    UPoint mouse = UControlTracking::mousePosition();
    screenToView(mouse);
    int32 under = rowAt(mouse.v);
    if (mouse.v < 0) under = 0;
    if (under < 0 || under >= rows) under = rows - 1;
    current = under;
  }
  v.setTracking(false);
  return previous;
}

bool UMatrixClient::onMouseDown(const UPoint& p) {
  if (!matrixView_) return UView::onMouseDown(p);
  if (UView::onMouseDown(p)) return true; // the editor took it
  if (!matrixView_->isEnabled()) return true;
  UMatrixDef* def = matrixView_->getMatrixDef();
  int32 column = 0, row = 0;
  URect cell;
  if (!hitTestCell(p, column, row, cell)) {
    setEditView(nullptr, false);
    if (def) {
      def->cellClicked(-1, -1, false);
      if (def->editCell(URect(), column, -1, false)) return true;
    }
    if (matrixView_->hasStyle(UMatrixView::kKeepSelectionOnClick) &&
        !matrixView_->hasStyle(UMatrixView::kSelectAlways))
      matrixView_->deselectAll();
    return false;
  }
  if (def) def->cellClicked(row, column, true);
  setEditView(nullptr, false);
  IViewServices& services = IViewServices::get();
  const int32 selectionColumn = matrixView_->getSelectionColumn();
  const bool selecting = matrixView_->hasStyle(UMatrixView::kSelect);
  if (selecting && (selectionColumn == -1 || selectionColumn == column)) {
    const int32 modifiers = modifiersNow();
    const bool shift = (modifiers & IViewServices::kShift) != 0;
    const bool control = (modifiers & IViewServices::kCtrl) != 0;
    const bool clickedSelected = matrixView_->isRowSelected(row) &&
                                 (matrixView_->hasStyle(UMatrixView::kKeepSelectionOnClick) ||
                                  (services.getLastMouseButtons() & IViewServices::kRightButton));
    int32 finalRow = row;
    if (control) {
      if (matrixView_->isRowSelected(row)) {
        matrixView_->deselectRow(row);
      } else {
        if (matrixView_->hasStyle(UMatrixView::kExclusive)) matrixView_->deselectAll();
        matrixView_->selectRow(row);
      }
    } else if (matrixView_->hasStyle(UMatrixView::kPlainClickSelects) && !shift) {
      if (!clickedSelected) {
        matrixView_->deselectAll();
        matrixView_->selectRow(row);
      }
    } else {
      finalRow = trackSelection(row, p, shift, clickedSelected);
    }
    if (finalRow != row || shift || control) return true;
  } else if (matrixView_->hasStyle(UMatrixView::kCellCursor) || selecting) {
    if (column != cursorColumn_ || row != cursorRow_) {
      if (def && !def->canMoveCursor(column, row)) return true;
      const int32 old = cursorRow_;
      cursorColumn_ = column;
      cursorRow_ = row;
      if (old >= 0) redrawRow(old);
      redrawRow(row);
    }
  }
  if (matrixView_->hasStyle(UMatrixView::kChooser) && services.detectDoubleClick()) {
    reportChoice(1);
    return true;
  }
  cursorColumn_ = column;
  cursorRow_ = row;
  if (def && def->editCell(cell, column, row, false)) {
    UView::onMouseDown(p); // the new editor takes the same click
    return true;
  }
  return false;
}

bool UMatrixClient::onMouseMove(const UPoint& p) {
  UView::onMouseMove(p);
  if (!matrixView_) return false;
  if (!matrixView_->isEnabled()) return true;
  int32 column = 0, row = 0;
  URect cell;
  if (!hitTestCell(p, column, row, cell)) return false;
  UMatrixDef* def = matrixView_->getMatrixDef();
  return def && def->onMouseOver(column, row);
}

// ---- Keys ----

int32 UMatrixClient::pageRow(bool down) const {
  URect visible;
  if (!getVisibleRect(visible)) visible = getSizeRect();
  const int32 rowHeight = std::max(1, matrixView_->getRowHeight());
  const int32 top = std::max(0, rowAt(visible.top));
  const int32 page = visible.getHeight() / rowHeight;
  const int32 last = matrixView_->getRowCount() - 1;
  return down ? std::min(top + page, last) : std::max(top - page + 1, 0);
}

bool UMatrixClient::moveEditor(int32 code, int32 modifiers) {
  UMatrixView& v = *matrixView_;
  UMatrixDef* def = v.getMatrixDef();
  UColumnList* list = v.getColumnList();
  setEditView(nullptr, false);
  IViewServices::get().setFocusView(this);
  const int32 columns = list ? list->getVisibleCount() : 0;
  const int32 rows = v.getRowCount();
  if (columns == 0) return true;
  const int32 startRow = cursorRow_, startPosition = std::max(0, list->positionOf(cursorColumn_));
  int32 row = startRow, position = startPosition;
  int32 triedRow = startRow, triedPosition = startPosition;
  const bool back = (modifiers & IViewServices::kShift) != 0;
  for (;;) {
    int32 nextRow = row, nextPosition = position;
    switch (code) {
      case UKeyCode::kKeyUp: nextRow = std::max(0, row - 1); break;
      case UKeyCode::kKeyDown: nextRow = std::min(rows - 1, row + 1); break;
      case UKeyCode::kKeyPageUp: nextRow = pageRow(false); break;
      case UKeyCode::kKeyPageDown: nextRow = pageRow(true); break;
      default:
        if (back) {
          if (position > 0) {
            nextPosition = position - 1;
          } else if (row > 0) {
            nextPosition = columns - 1;
            nextRow = row - 1;
          }
        } else if (position + 1 < columns) {
          nextPosition = position + 1;
        } else if (row + 1 < rows) {
          nextPosition = 0;
          nextRow = row + 1;
        }
        break;
    }
    if (nextRow == triedRow && nextPosition == triedPosition) {
      // Nowhere further: back where it started.
      cursorRow_ = startRow;
      cursorColumn_ = list->numberAt(startPosition);
      return true;
    }
    if (nextRow == startRow && nextPosition == startPosition) return true;
    triedRow = nextRow;
    triedPosition = nextPosition;
    const int32 oldRow = row;
    row = nextRow;
    position = nextPosition;
    cursorRow_ = row;
    cursorColumn_ = list->numberAt(position);
    if (row != oldRow) {
      if (v.hasStyle(UMatrixView::kSelect)) {
        v.deselectRow(oldRow);
        v.selectRow(row);
      } else {
        redrawRow(oldRow);
        redrawRow(row);
      }
    }
    makeCellVisible(position, row);
    URect cell;
    if (!getCellRect(position, row, cell)) continue;
    if (def && def->editCell(cell, cursorColumn_, row, true)) return true;
  }
}

bool UMatrixClient::moveRowSelection(int32 code, int32 modifiers) {
  UMatrixView& v = *matrixView_;
  UMatrixDef* def = v.getMatrixDef();
  const int32 rows = v.getRowCount();
  const int32 firstSelected = v.getFirstSelected();
  int32 lastSelected = -1;
  for (int32 r = rows - 1; r >= 0 && firstSelected >= 0; --r)
    if (v.isRowSelected(r)) {
      lastSelected = r;
      break;
    }
  int32 target = -1;
  switch (code) {
    case UKeyCode::kKeyEnd:
    case UKeyCode::kKeyHome: {
      const int32 end = code == UKeyCode::kKeyEnd ? rows - 1 : 0;
      if (v.isRowSelected(end)) return true;
      target = end;
      break;
    }
    case UKeyCode::kKeyUp:
    case UKeyCode::kKeyDown: {
      const int32 step = code == UKeyCode::kKeyUp ? -1 : 1;
      if (firstSelected < 0) {
        target = 0;
      } else {
        const bool atAnchor = firstSelected == anchorRow_;
        const int32 from = step < 0 ? (atAnchor ? lastSelected : firstSelected)
                                    : (atAnchor ? lastSelected : firstSelected);
        target = from + step;
        if (target < 0 || target >= rows) target = -1;
      }
      break;
    }
    case UKeyCode::kKeyPageUp: target = pageRow(false); break;
    case UKeyCode::kKeyPageDown: target = pageRow(true); break;
    default: return false;
  }
  if (target < 0) return true;
  if (target != cursorRow_ && def) def->cellClicked(target, -1, false);
  cursorRow_ = target;
  if (!v.isRowSelected(target) && def) def->willSelectRow(target);
  const bool shift = (modifiers & IViewServices::kShift) != 0;
  UWindow* w = getWindow();
  const bool suspended = w && w->setDrawingSuspended(true);
  if (v.hasStyle(UMatrixView::kExclusive) || !shift) v.deselectAll();
  makeCellVisible(0, target);
  if (shift && anchorRow_ >= 0 && !v.hasStyle(UMatrixView::kExclusive)) {
    const int32 lo = std::min(anchorRow_, target), hi = std::max(anchorRow_, target);
    for (int32 r = 0; r < rows; ++r) {
      const bool inside = r >= lo && r <= hi;
      if (inside && !v.isRowSelected(r)) v.selectRow(r);
      if (!inside && v.isRowSelected(r)) v.deselectRow(r);
    }
    cursorRow_ = target;
  } else {
    const int32 keepAnchor = anchorRow_;
    v.selectRow(target);
    if (shift && keepAnchor >= 0) anchorRow_ = keepAnchor;
  }
  if (w) {
    w->setDrawingSuspended(suspended);
    if (!suspended) (void)w->paint();
  }
  return true;
}

bool UMatrixClient::moveCellCursor(int32 code) {
  UMatrixView& v = *matrixView_;
  UMatrixDef* def = v.getMatrixDef();
  UColumnList* list = v.getColumnList();
  const int32 columns = list ? list->getVisibleCount() : 0;
  const int32 rows = v.getRowCount();
  if (columns == 0 || rows == 0) return true;
  const int32 startRow = std::max(0, cursorRow_);
  const int32 startPosition = std::max(0, list->positionOf(cursorColumn_));
  int32 row = startRow, position = startPosition;
  int32 triedRow = startRow, triedPosition = startPosition;
  for (;;) {
    int32 nextRow = row, nextPosition = position;
    switch (code) {
      case UKeyCode::kKeyEnd: nextRow = rows - 1; break;
      case UKeyCode::kKeyHome: nextRow = 0; break;
      case UKeyCode::kKeyLeft:
        if (position > 0) {
          nextPosition = position - 1;
        } else if (row > 0) {
          nextPosition = columns - 1;
          nextRow = row - 1;
        }
        break;
      case UKeyCode::kKeyRight:
        if (position + 1 < columns) {
          nextPosition = position + 1;
        } else if (row + 1 < rows) {
          nextPosition = 0;
          nextRow = row + 1;
        }
        break;
      case UKeyCode::kKeyUp: nextRow = row - 1; break;
      case UKeyCode::kKeyDown: nextRow = row + 1; break;
      case UKeyCode::kKeyPageUp: nextRow = pageRow(false); break;
      case UKeyCode::kKeyPageDown: nextRow = pageRow(true); break;
      default: return false;
    }
    nextRow = std::max(0, std::min(rows - 1, nextRow));
    if (nextRow == triedRow && nextPosition == triedPosition) {
      cursorRow_ = startRow;
      cursorColumn_ = list->numberAt(startPosition);
      return true;
    }
    if (nextRow == startRow && nextPosition == startPosition) return true;
    triedRow = row = nextRow;
    triedPosition = position = nextPosition;
    if (!def || def->canMoveCursor(list->numberAt(position), row)) break;
  }
  const int32 oldRow = cursorRow_;
  cursorRow_ = row;
  cursorColumn_ = list->numberAt(position);
  makeCellVisible(position, row);
  if (oldRow >= 0) redrawRow(oldRow);
  if (row != oldRow) redrawRow(row);
  return true;
}

bool UMatrixClient::onKeyDown(int32 event) {
  if (!matrixView_) return false;
  const UKeyCode key = UKeyCode::fromEvent(event);
  const int32 code = keyCode(event);
  const int32 modifiers = keyModifiers(event);
  UMatrixDef* def = matrixView_->getMatrixDef();
  if (def && def->onKeyDown(key)) return true;
  if (keySelector_ && keySelector_->onKey(key)) return true;
  const bool chooser = matrixView_->hasStyle(UMatrixView::kChooser);
  const bool cellMode = matrixView_->hasStyle(UMatrixView::kCellCursor);
  if (code == UKeyCode::kKeyReturn || code == UKeyCode::kKeyEnter) {
    if (chooser) {
      reportChoice(1);
      return true;
    }
    if (cellMode && cursorRow_ >= 0 && cursorRow_ < matrixView_->getRowCount() && def) {
      UColumnList* list = matrixView_->getColumnList();
      URect cell;
      const int32 position = list ? list->positionOf(cursorColumn_) : -1;
      if (position >= 0 && getCellRect(position, cursorRow_, cell))
        return def->editCell(cell, cursorColumn_, cursorRow_, true);
    }
    return false;
  }
  if (code == UKeyCode::kKeyEscape) {
    if (chooser) {
      reportChoice(-1);
      return true;
    }
    return matrixView_->onKeyDown(event);
  }
  const bool page = code == UKeyCode::kKeyPageUp || code == UKeyCode::kKeyPageDown;
  const bool horizontal = code == UKeyCode::kKeyLeft || code == UKeyCode::kKeyRight;
  const bool moving = code == UKeyCode::kKeyTab || code == UKeyCode::kKeyUp ||
                      code == UKeyCode::kKeyDown || page || code == UKeyCode::kKeyHome ||
                      code == UKeyCode::kKeyEnd || horizontal;
  if ((page && modifiers) || (horizontal && editView_) || !moving)
    return matrixView_->onKeyDown(event);
  if (matrixView_->getRowCount() == 0) return true;
  if (editView_) return moveEditor(code, modifiers);
  if (matrixView_->hasStyle(UMatrixView::kSelect)) {
    if (code == UKeyCode::kKeyTab || horizontal) return matrixView_->onKeyDown(event);
    return moveRowSelection(code, modifiers);
  }
  if (cellMode) return moveCellCursor(code);
  return matrixView_->onKeyDown(event);
}

bool UMatrixClient::onKeyUp(int32 event) {
  return matrixView_ ? matrixView_->onKeyUp(event) : false;
}

// ---- Focus, moves, attaching ----

void UMatrixClient::onFocusGained() { setEditView(nullptr, false); }

void UMatrixClient::setFocusLook(bool on) {
  UView::setFocusLook(on);
  // Every paint tells the look; only a change redraws the cursor's row (in its new colour).
  if (on == focusLook_) return;
  focusLook_ = on;
  if (matrixView_ && matrixView_->hasStyle(UMatrixView::kCellCursor) && cursorRow_ >= 0) {
    UView* editor = editView_;
    editView_ = nullptr; // the row is drawn as if no editor were open
    redrawRow(cursorRow_);
    editView_ = editor;
  }
}

void UMatrixClient::onMoved() {
  if (!matrixView_ || !matrixView_->hasStyle(UMatrixView::kKeepEditorOnMove))
    setEditView(nullptr, false);
  UView::onMoved();
}

bool UMatrixClient::onAttached(UView* parent) {
  if (UMatrixDef* def = matrixView_ ? matrixView_->getMatrixDef() : nullptr) {
    def->updateRows();
    def->onAttached();
  }
  if (matrixView_) matrixView_->setClientBackground(UBrush(colors_[kBackground]));
  UView::onAttached(parent);
  if (UWindow* w = getWindow())
    if (!w->getFocusView()) w->setFocusView(this);
  return true;
}

// ---- Drops ----

bool UMatrixClient::onDragEnter(const UPoint& p, CmObject* data) {
  dropAccepted_ = false;
  if (!matrixView_ || !matrixView_->hasStyle(UMatrixView::kAcceptsDrops)) return false;
  UMatrixDef* def = matrixView_->getMatrixDef();
  int32 column = -1, row = -1;
  URect cell;
  if (!hitTestCell(p, column, row, cell)) column = row = -1;
  auto* pack = static_cast<UDragPack*>(CmObjectCast("UDragPack", data));
  dropAccepted_ = def && def->canDrop(pack, column, row);
  return dropAccepted_;
}

bool UMatrixClient::onDragLeave(const UPoint&, CmObject*) {
  return matrixView_ && matrixView_->hasStyle(UMatrixView::kAcceptsDrops) && dropAccepted_;
}

bool UMatrixClient::canDrop(const UPoint&, CmObject*) {
  return matrixView_ && matrixView_->hasStyle(UMatrixView::kAcceptsDrops) && dropAccepted_;
}

int32 UMatrixClient::drop(const UPoint& p, CmObject* data) {
  if (!matrixView_ || !matrixView_->hasStyle(UMatrixView::kAcceptsDrops)) return 0;
  UMatrixDef* def = matrixView_->getMatrixDef();
  int32 column = -1, row = -1;
  URect cell;
  if (!hitTestCell(p, column, row, cell)) column = row = -1;
  if (def) def->drop(static_cast<UDragPack*>(CmObjectCast("UDragPack", data)), column, row);
  return 2;
}

// ---- Type-ahead ----

const char* UMatrixClient::startSearch(int32& index, void*& context) {
  context = nullptr;
  if (!matrixView_ || matrixView_->getRowCount() == 0) return nullptr;
  index = std::max(0, matrixView_->getFirstSelected());
  UMatrixDef* def = matrixView_->getMatrixDef();
  return def ? def->getRowText(index) : nullptr;
}

const char* UMatrixClient::nextEntry(int32& index, void*) {
  if (!matrixView_ || matrixView_->getRowCount() == 0) return nullptr;
  index = index + 1 >= matrixView_->getRowCount() ? 0 : index + 1;
  UMatrixDef* def = matrixView_->getMatrixDef();
  return def ? def->getRowText(index) : nullptr;
}

void UMatrixClient::endSearch(int32 index, void*) {
  if (!matrixView_ || index < 0 || index >= matrixView_->getRowCount()) return;
  matrixView_->deselectAll();
  makeCellVisible(0, index);
  matrixView_->selectRow(index);
}

/*
 * Shows a scrollable table whose row count, sizes, drawing and text all come from a delegate,
 * while the browser itself keeps the selected row. recalculateLayout() asks the delegate for its
 * measures and sizes the scrolled area, the cell view and the optional header, so it has to run
 * again after the delegate's rows, columns or sizes change. The cell view turns mouse positions
 * and keys into rows and columns for the delegate. The header lets the user drag column widths,
 * which it stores in the delegate before asking for a new layout.
 */
#include "CDataBrowser.h"

#include "CDrawContext.h"
#include "CFrame.h"
#include "CGraphicsPath.h"
#include "controls/CTextEdit.h"

#include "qxmeffectx.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

namespace {

// Strict comparisons: rectangles that merely share an edge don't intersect, so a neighbouring cell
// isn't redrawn needlessly.
bool intersects(const CRect& a, const CRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

// Data browser

CDataBrowser::CDataBrowser(const CRect& s, CFrame* frame, IDataBrowser* delegate, int32_t st,
                           CCoord width, CBitmap* background)
    : CScrollView(s, CRect(0, 0, 0, 0), frame, st, width, background), db_(delegate) {
  setTransparency(true);
  // The delegate interface is not itself counted. A delegate that is also a CBaseObject is kept
  // alive by this reference until the destructor; any other must outlive the browser. It must not
  // be null, as it is used without a check.
  if (auto* object = dynamic_cast<CBaseObject*>(db_)) {
    object->remember();
  }
  dbView_ = new CDataBrowserView(CRect(0, 0, 0, 0), db_, this);
  dbView_->setAutosizeFlags(kAutosizeLeft | kAutosizeRight | kAutosizeBottom);
  addView(dbView_);
}

CDataBrowser::~CDataBrowser() {
  if (auto* object = dynamic_cast<CBaseObject*>(db_)) {
    object->forget();
  }
}

// With neither line style set the width is 0 and the delegate isn't asked, so callers can add the
// width without testing for lines themselves.
void CDataBrowser::getLineWidthAndColor(CCoord& width, CColor& color) {
  width = 0;
  color = CColor(255, 255, 255, 255);
  if (style & (kDrawRowLines | kDrawColumnLines)) {
    db_->dbGetLineWidthAndColor(width, color, this);
  }
}

// The distance from one row to the next, including the row line: a delegate height of 20 and a
// line of 1 give 21. Drawing, hit testing and invalidation share this value and must go on doing
// so to stay aligned.
CCoord CDataBrowser::getRowHeight() {
  CCoord lineWidth = 0;
  CColor color;
  getLineWidthAndColor(lineWidth, color);
  CCoord h = db_->dbGetRowHeight(this);
  if (style & kDrawRowLines) {
    h += lineWidth;
  }
  return h;
}

// The column counterpart of getRowHeight(): the delegate's width plus the column line, if drawn.
CCoord CDataBrowser::getColumnStep(int32_t column) {
  CCoord lineWidth = 0;
  CColor color;
  getLineWidthAndColor(lineWidth, color);
  CCoord w = db_->dbGetCurrentColumnWidth(column, this);
  if (style & kDrawColumnLines) {
    w += lineWidth;
  }
  return w;
}

// Measures the whole table afresh. Three rows of 20 with lines of 1 are 63 high, and columns of 50
// and 70 with the same lines are 122 wide. The header is built on the first call that finds the
// header style set; later calls resize it.
void CDataBrowser::recalculateLayout(bool rememberSelection) {
  CCoord lineWidth = 0;
  CColor lineColor(255, 255, 255, 255);
  db_->dbGetLineWidthAndColor(lineWidth, lineColor, this);
  if (!(style & (kDrawRowLines | kDrawColumnLines))) {
    lineWidth = 0;
  }
  const CCoord rowHeight = db_->dbGetRowHeight(this);
  const int32_t rows = db_->dbGetNumRows(this);
  const int32_t columns = db_->dbGetNumColumns(this);
  CCoord contentHeight = rows * rowHeight;
  if (style & kDrawRowLines) {
    contentHeight += rows * lineWidth;
  }
  CCoord contentWidth = 0;
  for (int32_t c = 0; c < columns; c++) {
    contentWidth += db_->dbGetCurrentColumnWidth(c, this);
  }
  if (style & kDrawColumnLines) {
    contentWidth += columns * lineWidth;
  }
  CRect containerRect(0, 0, contentWidth, contentHeight);
  if (style & kDrawHeader) {
    const CCoord headerHeight = rowHeight + lineWidth;
    for (CView* child : children()) {
      // Makes room for the header by lowering the top of children that still start above its
      // bottom edge. Once lowered they fail this test, so repeating the layout with the same
      // header height doesn't shift them again.
      if (child != dbHeaderContainer_ && child->getViewSize().top < headerHeight) {
        CRect r(child->getViewSize());
        r.top += headerHeight;
        child->setViewSize(r, true);
        child->setMouseableArea(r);
      }
    }
    containerRect = CRect(0, headerHeight, contentWidth, headerHeight + contentHeight);
    CRect headerRect(0, 0, contentWidth, headerHeight);
    if ((style & kScrollHorizontal) && hsb) {
      headerRect.right += hsb->getWidth();
    }
    if (dbHeader_) {
      // Keeps the header lined up with the columns when the table is already scrolled sideways.
      headerRect.offset(sc ? sc->getScrollOffset().x : 0, 0);
      dbHeader_->setViewSize(headerRect, true);
      dbHeader_->setMouseableArea(headerRect);
    } else {
      CRect hcr(0, 0, size.getWidth(), headerHeight);
      // Leaves one unit free at the left, top and right for the frame.
      if (!(style & kScrollNoFrame)) {
        hcr = CRect(1, 1, size.getWidth() - 1, headerHeight);
      }
      dbHeaderContainer_ = new CViewContainer(hcr, getFrame());
      dbHeaderContainer_->setTransparency(true);
      dbHeaderContainer_->setAutosizeFlags(kAutosizeLeft | kAutosizeTop | kAutosizeRight);
      dbHeader_ =
          new CDataBrowserHeader(CRect(0, 0, headerRect.getWidth(), headerHeight), db_, this);
      dbHeader_->setAutosizeFlags(kAutosizeLeft | kAutosizeTop | kAutosizeRight);
      dbHeaderContainer_->addView(dbHeader_);
      // The qualified call puts the header container directly into the browser, not through this
      // class's own addView(). It therefore stays put when the rows scroll, and valueChanged() has
      // to move the header sideways by hand.
      CViewContainer::addView(dbHeaderContainer_);
    }
  }
  setContainerSize(containerRect, true);
  if (dbView_ && sc) {
    CRect r(containerRect);
    // Resizing must not jump back to the start, so the cell view is placed at the current scroll
    // offset.
    r.offset(sc->getScrollOffset().x, -sc->getScrollOffset().y);
    dbView_->setViewSize(r, true);
    dbView_->setMouseableArea(r);
  }
  if (isAttached()) {
    invalid();
  }
  // A selected row that no longer exists is dropped: with 5 rows left, row 5 becomes -1. The
  // delegate gets no dbSelectionChanged() for this.
  if (!rememberSelection || selectedRow_ >= rows) {
    selectedRow_ = -1;
  }
}

void CDataBrowser::setViewSize(const CRect& r, bool invalidate) {
  CViewContainer::setViewSize(r, invalidate);
  setContainerSize(containerSize, true);
  recalculateLayout(true);
}

bool CDataBrowser::attached(CView* parent) {
  // Runs before the attached check, so even a repeated call measures the table again.
  recalculateLayout(true);
  if (isAttached()) {
    return false;
  }
  const bool result = CViewContainer::attached(parent);
  db_->dbAttached(this);
  return result;
}

bool CDataBrowser::removed(CView* parent) {
  if (!isAttached()) {
    return false;
  }
  // The delegate is told while the browser is still attached. Its callback may detach the browser
  // itself, so the state is tested again to avoid removing it twice.
  db_->dbRemoved(this);
  return isAttached() ? CViewContainer::removed(parent) : true;
}

// Works in the coordinates that hold the cell view, so the result moves with scrolling. With row
// height 21, columns of 50 and 70 and lines of 1, cell (1, 1) spans 51 to 121 across and 21 to 42
// down before the offset. The column line is left out, the row line is included.
CRect CDataBrowser::getCellBounds(int32_t row, int32_t column) {
  const CCoord rowHeight = getRowHeight();
  CRect r(0, row * rowHeight, 0, (row + 1) * rowHeight);
  for (int32_t c = 0; c < column; c++) {
    r.left += getColumnStep(c);
  }
  r.right = r.left + db_->dbGetCurrentColumnWidth(column, this);
  if (dbView_) {
    r.offset(dbView_->getViewSize().left, dbView_->getViewSize().top);
  }
  return r;
}

void CDataBrowser::invalidate(int32_t row, int32_t column) {
  if (sc) {
    sc->invalidRect(getCellBounds(row, column));
  }
}

void CDataBrowser::invalidateRow(int32_t row) {
  if (dbView_) {
    dbView_->invalidateRow(row);
  }
}

void CDataBrowser::makeRowVisible(int32_t row) {
  if (dbView_) {
    CRect r = dbView_->getRowBounds(row);
    makeRectVisible(r);
  }
}

void CDataBrowser::setSelectedRow(int32_t row, bool makeVisible) {
  // Clamps to the last row: asking for row 7 of 5 selects row 4, and an empty table gives -1, no
  // selection.
  row = std::min(row, db_->dbGetNumRows(this) - 1);
  if (row != selectedRow_) {
    if (selectedRow_ != -1) {
      invalidateRow(selectedRow_);
    }
    if (row != -1) {
      invalidateRow(row);
    }
    // Stored before the delegate is told, so that getSelectedRow() already answers with the new
    // row inside dbSelectionChanged(). Selecting the same row again sends nothing.
    selectedRow_ = row;
    db_->dbSelectionChanged(this);
  }
  if (makeVisible) {
    makeRowVisible(selectedRow_);
  }
}

// Opens a text field over a cell. The edit ends in notify(), when the field loses the focus.
void CDataBrowser::beginTextEdit(int32_t row, int32_t column, const char* initialText) {
  makeRectVisible(getCellBounds(row, column));
  // Computed after the scrolling above, which may have moved the cell.
  const CRect cell = getCellBounds(row, column);
  auto* edit = new CTextEdit(cell, nullptr, -1, initialText);
  db_->dbCellSetupTextEdit(row, column, edit, this);
  addView(edit);
  if (getFrame()) {
    getFrame()->setFocusView(edit);
  }
  // The field carries its own row and column, so notify() can tell which cell it belongs to
  // without the browser tracking open edits.
  edit->setAttribute(kRowAttribute, 4, &row);
  edit->setAttribute(kColumnAttribute, 4, &column);
}

// Finishes a cell edit: hands the text to the delegate, removes the field and returns the focus to
// the cells so that keys reach them again. A field without stored attributes is reported as row or
// column -1.
CMessageResult CDataBrowser::notify(CBaseObject* sender, CMessage message) {
  if (message == kMsgLooseFocus) {
    if (auto* edit = dynamic_cast<CTextEdit*>(sender)) {
      int32_t row = -1, column = -1, n = 0;
      if (!edit->getAttribute(kRowAttribute, 4, &row, n)) {
        row = -1;
      }
      if (!edit->getAttribute(kColumnAttribute, 4, &column, n)) {
        column = -1;
      }
      // Keeps the field alive through the delegate's callback and its removal, either of which may
      // give back the last other reference.
      edit->remember();
      db_->dbCellTextChanged(row, column, edit->getText(), this);
      // The delegate may already have taken the field out during its callback.
      if (sc && sc->isChild(edit)) {
        sc->removeView(edit, true);
      }
      edit->forget();
      if (getFrame() && dbView_) {
        getFrame()->setFocusView(dbView_);
      }
      return kNotifyHandled;
    }
  }
  return CScrollView::notify(sender, message);
}

void CDataBrowser::valueChanged(CControl* pControl) {
  const CPoint before = getScrollOffset();
  CScrollView::valueChanged(pControl);
  const CPoint after = getScrollOffset();
  if (before == after) {
    return;
  }
  // The header is outside the scrolled area, so a sideways scroll has to be copied to it.
  if (pControl->getTag() == 0 && dbHeader_) {
    CRect r(dbHeader_->getViewSize());
    r.moveTo(after.x, r.top);
    dbHeader_->setViewSize(r, true);
    dbHeader_->setMouseableArea(r);
    dbHeader_->invalid();
  }
  CFrame* frame = getFrame();
  // Scrolling moves the cells under a mouse that stands still, so the delegate is sent a mouse
  // move for the cell now below it. This is skipped while another view holds the mouse, such as a
  // scroll bar being dragged.
  if (isAttached() && frame && (mouseDownView == nullptr || mouseDownView == dbView_)) {
    CPoint where;
    if (frame->getCurrentMouseLocation(where) && frame->getViewAt(where, true) == dbView_) {
      CPoint local(where);
      dbView_->frameToLocal(local);
      int32_t row = -1, column = -1;
      if (!dbView_->getCell(local, row, column)) {
        row = column = -1;
      }
      db_->dbOnMouseMoved(local, frame->getCurrentMouseButtons(), row, column, this);
    }
  }
}

CMouseResult CDataBrowser::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // Children get the click first, since it may open a text field. The focus moves to the cells
  // unless it already lies there or inside the browser, which lets such a field keep it.
  const CMouseResult result = CScrollView::onMouseDown(where, buttons);
  CFrame* frame = getFrame();
  if (frame && dbView_) {
    CView* focus = frame->getFocusView();
    if (focus != dbView_ && !isChild(focus, true) && !(sc && sc->isChild(focus, true))) {
      frame->setFocusView(dbView_);
    }
  }
  return result;
}

int32_t CDataBrowser::onKeyDown(QxmKeyCode& keyCode) {
  return dbView_ ? dbView_->onKeyDown(keyCode) : -1;
}

// Cell area

CDataBrowserView::CDataBrowserView(const CRect& s, IDataBrowser* delegate, CDataBrowser* b)
    : CView(s), db_(delegate), browser_(b) {
  setTransparency(true);
  setWantsFocus(true);
}

void CDataBrowserView::draw(CDrawContext* context) { drawRect(context, size); }

// Draws column by column, asking the delegate just for cells that meet the update rectangle.
void CDataBrowserView::drawRect(CDrawContext* context, const CRect& updateRect) {
  CCoord lineWidth = 0;
  CColor lineColor;
  browser_->getLineWidthAndColor(lineWidth, lineColor);
  const int32_t style = browser_->getStyle();
  const CCoord rowHeight = browser_->getRowHeight();
  const int32_t rows = db_->dbGetNumRows(browser_);
  const int32_t columns = db_->dbGetNumColumns(browser_);
  const int32_t selected = browser_->getSelectedRow();
  // Column and row lines are drawn with the same solid, aliased pen.
  const auto useLinePen = [&] {
    context->setDrawMode(kAliasing);
    context->setLineWidth(lineWidth);
    context->setFrameColor(lineColor);
    context->setLineStyle(kLineSolid);
  };
  CCoord x = size.left;
  for (int32_t c = 0; c < columns; c++) {
    const CCoord w = db_->dbGetCurrentColumnWidth(c, browser_);
    const CRect strip(x, size.top, x + w, size.bottom);
    if (!intersects(strip, updateRect)) {
      // A skipped column must still advance x by its width and line, or the columns after it would
      // shift left.
      x += w;
      if (style & CDataBrowser::kDrawColumnLines) {
        x += lineWidth;
      }
      continue;
    }
    for (int32_t k = 0; k < rows; k++) {
      const CRect cell(x, size.top + k * rowHeight, x + w, size.top + (k + 1) * rowHeight);
      if (intersects(cell, updateRect)) {
        db_->dbDrawCell(context, cell, k, c, k == selected ? IDataBrowser::kCellRowSelected : 0,
                        browser_);
      }
    }
    x += w;
    if (style & CDataBrowser::kDrawColumnLines) {
      useLinePen();
      // Centres the line in its gap: a column ending at 50 with a line of 1 gets it at 50.5.
      context->moveTo(CPoint(x + lineWidth / 2., size.top));
      context->lineTo(CPoint(x + lineWidth / 2., size.bottom));
      x += lineWidth;
    }
  }
  // Row lines come after the cells, whose rectangles include the line's height and could paint
  // over them.
  if (style & CDataBrowser::kDrawRowLines) {
    useLinePen();
    for (int32_t k = 0; k < rows; k++) {
      const CCoord y = size.top + (k + 1) * rowHeight;
      context->moveTo(CPoint(size.left, y));
      context->lineTo(CPoint(size.right, y));
    }
  }
  setDirty(false);
}

// Two nested rectangles, with a band 0.6 wide between them along the visible edge.
bool CDataBrowserView::getFocusPath(CGraphicsPath& outPath) {
  CRect r = getVisibleSize();
  outPath.addRect(r);
  r.inset(0.6, 0.6);
  outPath.addRect(r);
  return true;
}

CRect CDataBrowserView::getRowBounds(int32_t row) {
  const CCoord rowHeight = browser_->getRowHeight();
  return CRect(size.left, size.top + row * rowHeight, size.right, size.top + (row + 1) * rowHeight);
}

void CDataBrowserView::invalidateRow(int32_t row) {
  // -1 stands for no row, so callers can pass an empty selection.
  if (row != -1) {
    invalidRect(getRowBounds(row));
  }
}

// Adds up column steps until the right edge passes the point, so a column line belongs to the
// column on its left. With steps of 51 and 71 and a row height of 21, the point (60, 45) is column
// 1, row 2. To the right of the last column it returns false with column -1 and leaves row
// unchanged.
bool CDataBrowserView::getCell(const CPoint& where, int32_t& row, int32_t& column) {
  const CPoint p(where.x - size.left, where.y - size.top);
  const int32_t columns = db_->dbGetNumColumns(browser_);
  CCoord right = 0;
  column = -1;
  for (int32_t c = 0; c < columns; c++) {
    right += browser_->getColumnStep(c);
    if (right > p.x) {
      column = c;
      break;
    }
  }
  if (column < 0) {
    return false;
  }
  const CCoord rowHeight = browser_->getRowHeight();
  // A row height of 0 would divide by zero, so it counts as row 0.
  row = rowHeight > 0 ? static_cast<int32_t>(std::trunc(p.y / rowHeight)) : 0;
  // A point below the last row names no cell: the delegate is never asked about rows it
  // does not have.
  return row >= 0 && row < db_->dbGetNumRows(browser_);
}

CMouseResult CDataBrowserView::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (getFrame()) {
    getFrame()->setFocusView(this);
  }
  int32_t row = -1, column = -1;
  if (!getCell(where, row, column)) {
    // A click beside the cells takes the focus but keeps the selection, and the delegate isn't
    // told.
    return kMouseHandled;
  }
  if (row != browser_->getSelectedRow()) {
    invalidateRow(row);
    invalidateRow(browser_->getSelectedRow());
    // No scrolling, as the clicked row is already in view. The delegate hears of the new selection
    // before it gets the click itself.
    browser_->setSelectedRow(row, false);
  }
  return db_->dbOnMouseDown(where, buttons, row, column, browser_);
}

CMouseResult CDataBrowserView::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int32_t row = -1, column = -1;
  if (getCell(where, row, column)) {
    return db_->dbOnMouseMoved(where, buttons, row, column, browser_);
  }
  return kMouseNotHandled;
}

CMouseResult CDataBrowserView::onMouseUp(CPoint& where, const CButtonState& buttons) {
  int32_t row = -1, column = -1;
  if (getCell(where, row, column)) {
    return db_->dbOnMouseUp(where, buttons, row, column, browser_);
  }
  return kMouseNotHandled;
}

CMouseResult CDataBrowserView::onMouseExited(CPoint& where, const CButtonState& buttons) {
  // Row and column -1 tell the delegate that the mouse is over no cell any more.
  return db_->dbOnMouseMoved(where, buttons, -1, -1, browser_);
}

// The delegate goes first, and any answer but -1 is final. Otherwise key 12 moves the selection up
// one row and key 14 down one. At either end the key still counts as handled, so it returns 1
// without moving.
int32_t CDataBrowserView::onKeyDown(QxmKeyCode& keyCode) {
  const int32_t answer = db_->dbOnKeyDown(keyCode, browser_);
  if (answer != -1) {
    return answer;
  }
  if (keyCode.virtualKey != 12 && keyCode.virtualKey != 14) {
    return -1;
  }
  const int32_t selected = browser_->getSelectedRow();
  int32_t next = 0;
  if (keyCode.virtualKey == 12) {
    if (selected < 1) {
      return 1;
    }
    next = selected - 1;
  } else {
    // With nothing selected, -1 + 1 picks row 0. In an empty table -1 >= -1 holds, so nothing is
    // selected.
    if (selected >= db_->dbGetNumRows(browser_) - 1) {
      return 1;
    }
    next = selected + 1;
  }
  if (selected != -1) {
    invalidateRow(selected);
  }
  invalidateRow(next);
  browser_->setSelectedRow(next, true);
  browser_->makeRectVisible(getRowBounds(next));
  return 1;
}

// Header

CDataBrowserHeader::CDataBrowserHeader(const CRect& s, IDataBrowser* delegate, CDataBrowser* b)
    : CView(s), db_(delegate), browser_(b) {
  setTransparency(true);
}

void CDataBrowserHeader::draw(CDrawContext* context) { drawRect(context, size); }

void CDataBrowserHeader::drawRect(CDrawContext* context, const CRect& updateRect) {
  const CCoord rowHeight = browser_->getRowHeight();
  const int32_t columns = db_->dbGetNumColumns(browser_);
  CCoord x = size.left;
  for (int32_t c = 0; c < columns; c++) {
    // Uses the full step, line included, so header cells join without gaps and stay above their
    // columns.
    const CCoord w = browser_->getColumnStep(c);
    const CRect cell(x, size.top, x + w, size.top + rowHeight);
    if (intersects(cell, updateRect)) {
      db_->dbDrawHeader(context, cell, c, 0, browser_);
    }
    x += w;
  }
  setDirty(false);
}

// Finds the column whose right edge can be grabbed, not simply the one below the point. For a
// column from 0 to 51, x = 47 is 4 from the edge and gives 0, while x = 40 gives -1.
int32_t CDataBrowserHeader::getColumnAtPoint(CPoint& where) {
  const int32_t columns = db_->dbGetNumColumns(browser_);
  CCoord x = size.left;
  for (int32_t c = 0; c < columns; c++) {
    const CCoord w = browser_->getColumnStep(c);
    const CRect r(x, size.top, x + w, size.bottom);
    if (r.pointInside(where)) {
      return r.right - where.x < 5 ? c : -1;
    }
    x += w;
  }
  return -1;
}

CMouseResult CDataBrowserHeader::onMouseDown(CPoint& where, const CButtonState& buttons) {
  mouseColumn_ = getColumnAtPoint(where);
  CCoord minWidth = 0, maxWidth = 0;
  // Refuses the drag away from an edge, for a column the delegate doesn't describe and for one
  // with equal limits, which has a fixed width. Asking for no more events keeps onMouseMoved()
  // from dragging with an unusable column.
  if (mouseColumn_ == -1 ||
      !db_->dbGetColumnDescription(mouseColumn_, minWidth, maxWidth, browser_) ||
      minWidth == maxWidth) {
    return kMouseHandledNoMoreEvents;
  }
  // The drag is measured from this width and point, not from the previous move, so rounding and
  // clamping don't add up.
  startWidth_ = db_->dbGetCurrentColumnWidth(mouseColumn_, browser_);
  startMousePoint_ = where;
  if (getFrame()) {
    getFrame()->setCursor(kCursorHSize);
  }
  return onMouseMoved(where, buttons);
}

CMouseResult CDataBrowserHeader::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (buttons & kLButton) {
    const CCoord d = where.x - startMousePoint_.x;
    if (d == 0) {
      return kMouseHandled;
    }
    CCoord minWidth = 0, maxWidth = 0;
    if (!db_->dbGetColumnDescription(mouseColumn_, minWidth, maxWidth, browser_)) {
      return kMouseNotHandled;
    }
    // Starting at 80 with limits 40 and 100, a drag of 30 gives 110 and is held at 100, and one of
    // -60 gives 20 and is held at 40.
    const CCoord width = std::min(std::max(startWidth_ + d, minWidth), maxWidth);
    if (width != db_->dbGetCurrentColumnWidth(mouseColumn_, browser_)) {
      // The width must reach the delegate before the layout runs, because the layout reads it back
      // from there. An unchanged width skips both and saves a redraw.
      db_->dbSetCurrentColumnWidth(mouseColumn_, width, browser_);
      browser_->recalculateLayout(true);
    }
    return kMouseHandled;
  }
  // Without the left button this is hovering: the cursor shows whether a drag could start here, by
  // the same tests as onMouseDown().
  const int32_t column = getColumnAtPoint(where);
  CCoord minWidth = 0, maxWidth = 0;
  const bool resizable = column != -1 &&
                         db_->dbGetColumnDescription(column, minWidth, maxWidth, browser_) &&
                         minWidth != maxWidth;
  if (getFrame()) {
    getFrame()->setCursor(resizable ? kCursorHSize : kCursorDefault);
  }
  return kMouseHandled;
}

CMouseResult CDataBrowserHeader::onMouseUp(CPoint&, const CButtonState&) {
  if (getFrame()) {
    getFrame()->setCursor(kCursorDefault);
  }
  return kMouseHandled;
}

CMouseResult CDataBrowserHeader::onMouseExited(CPoint&, const CButtonState&) {
  // Puts the cursor back, or the resize shape would stay on outside the header.
  if (getFrame()) {
    getFrame()->setCursor(kCursorDefault);
  }
  return kMouseHandled;
}

} // namespace qxmgui

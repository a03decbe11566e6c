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

bool intersects(const CRect& a, const CRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

} // namespace

// Data browser

CDataBrowser::CDataBrowser(const CRect& s, CFrame* frame, IDataBrowser* delegate, int32_t st,
                           CCoord width, CBitmap* background)
    : CScrollView(s, CRect(0, 0, 0, 0), frame, st, width, background), db(delegate) {
  setTransparency(true);
  if (auto* object = dynamic_cast<CBaseObject*>(db)) {
    object->remember();
  }
  dbView = new CDataBrowserView(CRect(0, 0, 0, 0), db, this);
  dbView->setAutosizeFlags(kAutosizeLeft | kAutosizeRight | kAutosizeBottom);
  addView(dbView);
}

CDataBrowser::~CDataBrowser() {
  if (auto* object = dynamic_cast<CBaseObject*>(db)) {
    object->forget();
  }
}

void CDataBrowser::getLineWidthAndColor(CCoord& width, CColor& color) {
  width = 0;
  color = CColor(255, 255, 255, 255);
  if (style & (kDrawRowLines | kDrawColumnLines)) {
    db->dbGetLineWidthAndColor(width, color, this);
  }
}

CCoord CDataBrowser::getRowHeight() {
  CCoord lineWidth = 0;
  CColor color;
  getLineWidthAndColor(lineWidth, color);
  CCoord h = db->dbGetRowHeight(this);
  if (style & kDrawRowLines) {
    h += lineWidth;
  }
  return h;
}

CCoord CDataBrowser::getColumnStep(int32_t column) {
  CCoord lineWidth = 0;
  CColor color;
  getLineWidthAndColor(lineWidth, color);
  CCoord w = db->dbGetCurrentColumnWidth(column, this);
  if (style & kDrawColumnLines) {
    w += lineWidth;
  }
  return w;
}

void CDataBrowser::recalculateLayout(bool rememberSelection) {
  CCoord lineWidth = 0;
  CColor lineColor(255, 255, 255, 255);
  db->dbGetLineWidthAndColor(lineWidth, lineColor, this);
  if (!(style & (kDrawRowLines | kDrawColumnLines))) {
    lineWidth = 0;
  }
  const CCoord rowHeight = db->dbGetRowHeight(this);
  const int32_t rows = db->dbGetNumRows(this);
  const int32_t columns = db->dbGetNumColumns(this);
  CCoord contentHeight = rows * rowHeight;
  if (style & kDrawRowLines) {
    contentHeight += rows * lineWidth;
  }
  CCoord contentWidth = 0;
  for (int32_t c = 0; c < columns; c++) {
    contentWidth += db->dbGetCurrentColumnWidth(c, this);
  }
  if (style & kDrawColumnLines) {
    contentWidth += columns * lineWidth;
  }
  CRect containerRect(0, 0, contentWidth, contentHeight);
  if (style & kDrawHeader) {
    const CCoord headerHeight = rowHeight + lineWidth;
    for (CView* child : children()) {
      if (child != dbHeaderContainer && child->getViewSize().top < headerHeight) {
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
    if (dbHeader) {
      headerRect.offset(sc ? sc->getScrollOffset().x : 0, 0);
      dbHeader->setViewSize(headerRect, true);
      dbHeader->setMouseableArea(headerRect);
    } else {
      CRect hcr(0, 0, size.getWidth(), headerHeight);
      if (!(style & kScrollNoFrame)) {
        hcr = CRect(1, 1, size.getWidth() - 1, headerHeight);
      }
      dbHeaderContainer = new CViewContainer(hcr, getFrame());
      dbHeaderContainer->setTransparency(true);
      dbHeaderContainer->setAutosizeFlags(kAutosizeLeft | kAutosizeTop | kAutosizeRight);
      dbHeader = new CDataBrowserHeader(CRect(0, 0, headerRect.getWidth(), headerHeight), db, this);
      dbHeader->setAutosizeFlags(kAutosizeLeft | kAutosizeTop | kAutosizeRight);
      dbHeaderContainer->addView(dbHeader);
      CViewContainer::addView(dbHeaderContainer);
    }
  }
  setContainerSize(containerRect, true);
  if (dbView && sc) {
    CRect r(containerRect);
    r.offset(sc->getScrollOffset().x, -sc->getScrollOffset().y);
    dbView->setViewSize(r, true);
    dbView->setMouseableArea(r);
  }
  if (isAttached()) {
    invalid();
  }
  if (!rememberSelection || selectedRow >= rows) {
    selectedRow = -1;
  }
}

void CDataBrowser::setViewSize(const CRect& r, bool invalidate) {
  CViewContainer::setViewSize(r, invalidate);
  setContainerSize(containerSize, true);
  recalculateLayout(true);
}

bool CDataBrowser::attached(CView* parent) {
  recalculateLayout(true);
  if (isAttached()) {
    return false;
  }
  const bool result = CViewContainer::attached(parent);
  db->dbAttached(this);
  return result;
}

bool CDataBrowser::removed(CView* parent) {
  if (!isAttached()) {
    return false;
  }
  db->dbRemoved(this);
  return isAttached() ? CViewContainer::removed(parent) : true;
}

CRect CDataBrowser::getCellBounds(int32_t row, int32_t column) {
  const CCoord rowHeight = getRowHeight();
  CRect r(0, row * rowHeight, 0, (row + 1) * rowHeight);
  for (int32_t c = 0; c < column; c++) {
    r.left += getColumnStep(c);
  }
  r.right = r.left + db->dbGetCurrentColumnWidth(column, this);
  if (dbView) {
    r.offset(dbView->getViewSize().left, dbView->getViewSize().top);
  }
  return r;
}

void CDataBrowser::invalidate(int32_t row, int32_t column) {
  if (sc) {
    sc->invalidRect(getCellBounds(row, column));
  }
}

void CDataBrowser::invalidateRow(int32_t row) {
  if (dbView) {
    dbView->invalidateRow(row);
  }
}

void CDataBrowser::makeRowVisible(int32_t row) {
  if (dbView) {
    CRect r = dbView->getRowBounds(row);
    makeRectVisible(r);
  }
}

void CDataBrowser::setSelectedRow(int32_t row, bool makeVisible) {
  row = std::min(row, db->dbGetNumRows(this) - 1);
  if (row != selectedRow) {
    if (selectedRow != -1) {
      invalidateRow(selectedRow);
    }
    if (row != -1) {
      invalidateRow(row);
    }
    selectedRow = row;
    db->dbSelectionChanged(this);
  }
  if (makeVisible) {
    makeRowVisible(selectedRow);
  }
}

void CDataBrowser::beginTextEdit(int32_t row, int32_t column, const char* initialText) {
  makeRectVisible(getCellBounds(row, column));
  const CRect cell = getCellBounds(row, column);
  auto* edit = new CTextEdit(cell, nullptr, -1, initialText);
  db->dbCellSetupTextEdit(row, column, edit, this);
  addView(edit);
  if (getFrame()) {
    getFrame()->setFocusView(edit);
  }
  edit->setAttribute(kRowAttribute, 4, &row);
  edit->setAttribute(kColumnAttribute, 4, &column);
}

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
      edit->remember();
      db->dbCellTextChanged(row, column, edit->getText(), this);
      if (sc && sc->isChild(edit)) {
        sc->removeView(edit, true);
      }
      edit->forget();
      if (getFrame() && dbView) {
        getFrame()->setFocusView(dbView);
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
  if (pControl->getTag() == 0 && dbHeader) {
    CRect r(dbHeader->getViewSize());
    r.moveTo(after.x, r.top);
    dbHeader->setViewSize(r, true);
    dbHeader->setMouseableArea(r);
    dbHeader->invalid();
  }
  CFrame* frame = getFrame();
  if (isAttached() && frame && (mouseDownView == nullptr || mouseDownView == dbView)) {
    CPoint where;
    if (frame->getCurrentMouseLocation(where) && frame->getViewAt(where, true) == dbView) {
      CPoint local(where);
      dbView->frameToLocal(local);
      int32_t row = -1, column = -1;
      if (!dbView->getCell(local, row, column)) {
        row = column = -1;
      }
      db->dbOnMouseMoved(local, frame->getCurrentMouseButtons(), row, column, this);
    }
  }
}

CMouseResult CDataBrowser::onMouseDown(CPoint& where, const CButtonState& buttons) {
  const CMouseResult result = CScrollView::onMouseDown(where, buttons);
  CFrame* frame = getFrame();
  if (frame && dbView) {
    CView* focus = frame->getFocusView();
    if (focus != dbView && !isChild(focus, true) && !(sc && sc->isChild(focus, true))) {
      frame->setFocusView(dbView);
    }
  }
  return result;
}

int32_t CDataBrowser::onKeyDown(QxmKeyCode& keyCode) {
  return dbView ? dbView->onKeyDown(keyCode) : -1;
}

// Cell area

CDataBrowserView::CDataBrowserView(const CRect& s, IDataBrowser* delegate, CDataBrowser* b)
    : CView(s), db(delegate), browser(b) {
  setTransparency(true);
  setWantsFocus(true);
}

void CDataBrowserView::draw(CDrawContext* context) { drawRect(context, size); }

void CDataBrowserView::drawRect(CDrawContext* context, const CRect& updateRect) {
  CCoord lineWidth = 0;
  CColor lineColor;
  browser->getLineWidthAndColor(lineWidth, lineColor);
  const int32_t style = browser->getStyle();
  const CCoord rowHeight = browser->getRowHeight();
  const int32_t rows = db->dbGetNumRows(browser);
  const int32_t columns = db->dbGetNumColumns(browser);
  const int32_t selected = browser->getSelectedRow();
  // Column and row lines are drawn with the same solid, aliased pen.
  const auto useLinePen = [&] {
    context->setDrawMode(kAliasing);
    context->setLineWidth(lineWidth);
    context->setFrameColor(lineColor);
    context->setLineStyle(kLineSolid);
  };
  CCoord x = size.left;
  for (int32_t c = 0; c < columns; c++) {
    const CCoord w = db->dbGetCurrentColumnWidth(c, browser);
    const CRect strip(x, size.top, x + w, size.bottom);
    if (!intersects(strip, updateRect)) {
      x += w;
      if (style & CDataBrowser::kDrawColumnLines) {
        x += lineWidth;
      }
      continue;
    }
    for (int32_t k = 0; k < rows; k++) {
      const CRect cell(x, size.top + k * rowHeight, x + w, size.top + (k + 1) * rowHeight);
      if (intersects(cell, updateRect)) {
        db->dbDrawCell(context, cell, k, c, k == selected ? IDataBrowser::kCellRowSelected : 0,
                       browser);
      }
    }
    x += w;
    if (style & CDataBrowser::kDrawColumnLines) {
      useLinePen();
      context->moveTo(CPoint(x + lineWidth / 2., size.top));
      context->lineTo(CPoint(x + lineWidth / 2., size.bottom));
      x += lineWidth;
    }
  }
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

bool CDataBrowserView::getFocusPath(CGraphicsPath& outPath) {
  CRect r = getVisibleSize();
  outPath.addRect(r);
  r.inset(0.6, 0.6);
  outPath.addRect(r);
  return true;
}

CRect CDataBrowserView::getRowBounds(int32_t row) {
  const CCoord rowHeight = browser->getRowHeight();
  return CRect(size.left, size.top + row * rowHeight, size.right, size.top + (row + 1) * rowHeight);
}

void CDataBrowserView::invalidateRow(int32_t row) {
  if (row != -1) {
    invalidRect(getRowBounds(row));
  }
}

bool CDataBrowserView::getCell(const CPoint& where, int32_t& row, int32_t& column) {
  const CPoint p(where.x - size.left, where.y - size.top);
  const int32_t columns = db->dbGetNumColumns(browser);
  CCoord right = 0;
  column = -1;
  for (int32_t c = 0; c < columns; c++) {
    right += browser->getColumnStep(c);
    if (right > p.x) {
      column = c;
      break;
    }
  }
  if (column < 0) {
    return false;
  }
  const CCoord rowHeight = browser->getRowHeight();
  row = rowHeight > 0 ? static_cast<int32_t>(std::trunc(p.y / rowHeight)) : 0;
  // A point below the last row names no cell: the delegate is never asked about rows it
  // does not have.
  return row >= 0 && row < db->dbGetNumRows(browser);
}

CMouseResult CDataBrowserView::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (getFrame()) {
    getFrame()->setFocusView(this);
  }
  int32_t row = -1, column = -1;
  if (!getCell(where, row, column)) {
    return kMouseHandled;
  }
  if (row != browser->getSelectedRow()) {
    invalidateRow(row);
    invalidateRow(browser->getSelectedRow());
    browser->setSelectedRow(row, false);
  }
  return db->dbOnMouseDown(where, buttons, row, column, browser);
}

CMouseResult CDataBrowserView::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  int32_t row = -1, column = -1;
  if (getCell(where, row, column)) {
    return db->dbOnMouseMoved(where, buttons, row, column, browser);
  }
  return kMouseNotHandled;
}

CMouseResult CDataBrowserView::onMouseUp(CPoint& where, const CButtonState& buttons) {
  int32_t row = -1, column = -1;
  if (getCell(where, row, column)) {
    return db->dbOnMouseUp(where, buttons, row, column, browser);
  }
  return kMouseNotHandled;
}

CMouseResult CDataBrowserView::onMouseExited(CPoint& where, const CButtonState& buttons) {
  return db->dbOnMouseMoved(where, buttons, -1, -1, browser);
}

int32_t CDataBrowserView::onKeyDown(QxmKeyCode& keyCode) {
  const int32_t answer = db->dbOnKeyDown(keyCode, browser);
  if (answer != -1) {
    return answer;
  }
  if (keyCode.virtualKey != 12 && keyCode.virtualKey != 14) {
    return -1;
  }
  const int32_t selected = browser->getSelectedRow();
  int32_t next = 0;
  if (keyCode.virtualKey == 12) {
    if (selected < 1) {
      return 1;
    }
    next = selected - 1;
  } else {
    if (selected >= db->dbGetNumRows(browser) - 1) {
      return 1;
    }
    next = selected + 1;
  }
  if (selected != -1) {
    invalidateRow(selected);
  }
  invalidateRow(next);
  browser->setSelectedRow(next, true);
  browser->makeRectVisible(getRowBounds(next));
  return 1;
}

// Header

CDataBrowserHeader::CDataBrowserHeader(const CRect& s, IDataBrowser* delegate, CDataBrowser* b)
    : CView(s), db(delegate), browser(b) {
  setTransparency(true);
}

void CDataBrowserHeader::draw(CDrawContext* context) { drawRect(context, size); }

void CDataBrowserHeader::drawRect(CDrawContext* context, const CRect& updateRect) {
  const CCoord rowHeight = browser->getRowHeight();
  const int32_t columns = db->dbGetNumColumns(browser);
  CCoord x = size.left;
  for (int32_t c = 0; c < columns; c++) {
    const CCoord w = browser->getColumnStep(c);
    const CRect cell(x, size.top, x + w, size.top + rowHeight);
    if (intersects(cell, updateRect)) {
      db->dbDrawHeader(context, cell, c, 0, browser);
    }
    x += w;
  }
  setDirty(false);
}

int32_t CDataBrowserHeader::getColumnAtPoint(CPoint& where) {
  const int32_t columns = db->dbGetNumColumns(browser);
  CCoord x = size.left;
  for (int32_t c = 0; c < columns; c++) {
    const CCoord w = browser->getColumnStep(c);
    const CRect r(x, size.top, x + w, size.bottom);
    if (r.pointInside(where)) {
      return r.right - where.x < 5 ? c : -1;
    }
    x += w;
  }
  return -1;
}

CMouseResult CDataBrowserHeader::onMouseDown(CPoint& where, const CButtonState& buttons) {
  mouseColumn = getColumnAtPoint(where);
  CCoord minWidth = 0, maxWidth = 0;
  if (mouseColumn == -1 || !db->dbGetColumnDescription(mouseColumn, minWidth, maxWidth, browser) ||
      minWidth == maxWidth) {
    return kMouseHandledNoMoreEvents;
  }
  startWidth = db->dbGetCurrentColumnWidth(mouseColumn, browser);
  startMousePoint = where;
  if (getFrame()) {
    getFrame()->setCursor(kCursorHSize);
  }
  return onMouseMoved(where, buttons);
}

CMouseResult CDataBrowserHeader::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (buttons & kLButton) {
    const CCoord d = where.x - startMousePoint.x;
    if (d == 0) {
      return kMouseHandled;
    }
    CCoord minWidth = 0, maxWidth = 0;
    if (!db->dbGetColumnDescription(mouseColumn, minWidth, maxWidth, browser)) {
      return kMouseNotHandled;
    }
    const CCoord width = std::min(std::max(startWidth + d, minWidth), maxWidth);
    if (width != db->dbGetCurrentColumnWidth(mouseColumn, browser)) {
      db->dbSetCurrentColumnWidth(mouseColumn, width, browser);
      browser->recalculateLayout(true);
    }
    return kMouseHandled;
  }
  const int32_t column = getColumnAtPoint(where);
  CCoord minWidth = 0, maxWidth = 0;
  const bool resizable = column != -1 &&
                         db->dbGetColumnDescription(column, minWidth, maxWidth, browser) &&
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
  if (getFrame()) {
    getFrame()->setCursor(kCursorDefault);
  }
  return kMouseHandled;
}

} // namespace qxmgui

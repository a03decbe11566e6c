/*
 * Declares a table split into three cooperating views and the delegate interface that feeds them.
 * The browser is the object callers talk to; it owns the selection, while the cell view and the
 * header each take the same delegate plus a pointer back to the browser. No cell data is stored in
 * any of these classes, so what they show is whatever the delegate answers when asked. Rows and
 * columns are plain indexes, and -1 is the starting value wherever none has been chosen yet.
 */
#pragma once
// A scrolling table whose content comes entirely from a delegate: counts, column widths,
// row height, every cell and header cell, and the mouse, key, selection and cell-editing
// events. It is a scroll view whose content container holds the cell area; an optional
// header above lets the user resize columns. It keeps the single selected row. A delegate
// that is also a CBaseObject is held with one reference.

#include "CScrollView.h"
#include "IFocusDrawing.h"

namespace qxmgui {

class CDataBrowser;
class CDataBrowserView;
class CDataBrowserHeader;
class CTextEdit;

// Six methods are pure virtual: the two counts, the column width, the row height and the two
// drawing calls. The rest have defaults, so a read-only table needs only those six. Each call
// passes the browser, which lets one delegate serve several tables.
class IDataBrowser {
public:
  // A bit to be tested with &, not compared for equality, so that further flags can be combined
  // with it.
  enum { kCellRowSelected = 1 << 1 };

  virtual ~IDataBrowser() = default;
  virtual int32_t dbGetNumRows(CDataBrowser* browser) = 0;
  virtual int32_t dbGetNumColumns(CDataBrowser* browser) = 0;
  // The default returns false and leaves both coordinates untouched, so a caller must check the
  // result before reading them.
  virtual bool dbGetColumnDescription(int32_t, CCoord&, CCoord&, CDataBrowser*) { return false; }
  virtual CCoord dbGetCurrentColumnWidth(int32_t index, CDataBrowser* browser) = 0;
  virtual void dbSetCurrentColumnWidth(int32_t, const CCoord&, CDataBrowser*) {}
  virtual CCoord dbGetRowHeight(CDataBrowser* browser) = 0;
  virtual bool dbGetLineWidthAndColor(CCoord&, CColor&, CDataBrowser*) { return false; }
  virtual void dbDrawHeader(CDrawContext* context, const CRect& size, int32_t column, int32_t flags,
                            CDataBrowser* browser) = 0;
  virtual void dbDrawCell(CDrawContext* context, const CRect& size, int32_t row, int32_t column,
                          int32_t flags, CDataBrowser* browser) = 0;
  // The default claims the press, while the defaults for moving and releasing report the event as
  // not handled. A delegate that wants to follow a drag has to override this method as well as
  // those two.
  virtual CMouseResult dbOnMouseDown(const CPoint&, const CButtonState&, int32_t, int32_t,
                                     CDataBrowser*) {
    return kMouseHandledNoMoreEvents;
  }
  virtual CMouseResult dbOnMouseMoved(const CPoint&, const CButtonState&, int32_t, int32_t,
                                      CDataBrowser*) {
    return kMouseNotHandled;
  }
  virtual CMouseResult dbOnMouseUp(const CPoint&, const CButtonState&, int32_t, int32_t,
                                   CDataBrowser*) {
    return kMouseNotHandled;
  }
  virtual void dbSelectionChanged(CDataBrowser*) {}
  virtual void dbAttached(CDataBrowser*) {}
  virtual void dbRemoved(CDataBrowser*) {}
  virtual void dbCellTextChanged(int32_t, int32_t, const char*, CDataBrowser*) {}
  virtual void dbCellSetupTextEdit(int32_t, int32_t, CTextEdit*, CDataBrowser*) {}
  virtual int32_t dbOnKeyDown(const QxmKeyCode&, CDataBrowser*) { return -1; }
};

class CDataBrowser : public CScrollView {
public:
  // Each style is a separate bit, so they combine in the one constructor argument: row lines with
  // a header is 16 + 64 = 80. The low four bits are not used here.
  enum Style : int32_t { kDrawRowLines = 1 << 4, kDrawColumnLines = 1 << 5, kDrawHeader = 1 << 6 };
  // Four ASCII characters packed with the first in the highest byte: 'r' is 0x72, giving
  // 0x726F7720. The trailing space is part of the value.
  static constexpr CViewAttributeID kRowAttribute = 1919907616;    // "row "
  static constexpr CViewAttributeID kColumnAttribute = 1668246560; // "col "

  CDataBrowser(const CRect& size, CFrame* frame, IDataBrowser* db, int32_t style = 0,
               CCoord scrollbarWidth = 16, CBitmap* background = nullptr);
  ~CDataBrowser() override;
  // Copying is disabled because a copy would share the child view pointers and the delegate
  // reference, which must be released only once.
  CDataBrowser(const CDataBrowser&) = delete;
  CDataBrowser& operator=(const CDataBrowser&) = delete;

  void setViewSize(const CRect& size, bool invalid = true) override;
  bool attached(CView* parent) override;
  bool removed(CView* parent) override;
  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  void valueChanged(CControl* pControl) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;

  virtual void recalculateLayout(bool rememberSelection = false);
  virtual void invalidate(int32_t row, int32_t column);
  virtual void invalidateRow(int32_t row);
  virtual void makeRowVisible(int32_t row);
  virtual CRect getCellBounds(int32_t row, int32_t column);
  virtual int32_t getSelectedRow() const { return selectedRow_; }
  virtual void setSelectedRow(int32_t row, bool makeVisible = false);
  virtual void beginTextEdit(int32_t row, int32_t column, const char* initialText);

  IDataBrowser* getDelegate() const { return db_; }
  CDataBrowserView* getDataBrowserView() const { return dbView_; }
  CDataBrowserHeader* getHeader() const { return dbHeader_; }

  // Line width (0 without lines) and colour as the delegate gives them.
  void getLineWidthAndColor(CCoord& width, CColor& color);
  // Row height including the row line.
  CCoord getRowHeight();
  // A column's width plus its column line.
  CCoord getColumnStep(int32_t column);

private:
  IDataBrowser* db_;
  CDataBrowserView* dbView_ = nullptr;
  // Stays null when there is no header, so callers of getHeader must test the result.
  CDataBrowserHeader* dbHeader_ = nullptr;
  CViewContainer* dbHeaderContainer_ = nullptr;
  // A new browser has no row selected; -1 can't be mistaken for row 0.
  int32_t selectedRow_ = -1;
};

class CDataBrowserView : public CView, public IFocusDrawing {
public:
  CDataBrowserView(const CRect& size, IDataBrowser* db, CDataBrowser* browser);

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& updateRect) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  bool drawFocusOnTop() override { return true; }
  bool getFocusPath(CGraphicsPath& outPath) override;

  CRect getRowBounds(int32_t row);
  void invalidateRow(int32_t row);
  // The cell under a point in the parent's coordinates; false outside the columns or
  // below the last row.
  bool getCell(const CPoint& where, int32_t& row, int32_t& column);

private:
  // Both pointers are borrowed: the class declares no destructor that would release them, so the
  // delegate and the browser must outlive this view.
  IDataBrowser* db_;
  CDataBrowser* browser_;
};

class CDataBrowserHeader : public CView {
public:
  CDataBrowserHeader(const CRect& size, IDataBrowser* db, CDataBrowser* browser);

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& updateRect) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseExited(CPoint& where, const CButtonState& buttons) override;

  int32_t getColumnAtPoint(CPoint& where);

private:
  IDataBrowser* db_;
  CDataBrowser* browser_;
  // This point, the column and the width below have to be members because each mouse call receives
  // only the current position.
  CPoint startMousePoint_;
  int32_t mouseColumn_ = -1;
  CCoord startWidth_ = 0;
};

} // namespace qxmgui

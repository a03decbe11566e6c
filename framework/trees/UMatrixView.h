// The table view: rows of cells under the columns of a shared column list, scrolled in a
// scroll view. The view knows the row count, the row height, the selection (one bit per
// row) and the layout; its definition (UMatrixDef, owned) says what the rows mean. The
// scrolled client (UMatrixClient) paints the rows, turns clicks and keys into row selection
// and hosts one in-place editor. A header strip (UColumnView) shows the columns when the
// style asks for it. User-interface thread only.
#pragma once
#include "CmBitSet.h"
#include "UColor.h"
#include "UScrollView.h"

class UColumnList;
class UMatrixClient;
class UMatrixDef;
class UTextEdit;

class UMatrixView : public UScrollView {
public:
  // Style flags (the low ones are the scroll view's).
  static constexpr uint32 kTitle = 0x8;
  static constexpr uint32 kTransparent = 0x80;
  static constexpr uint32 kVerticalLines = 0x4000;
  static constexpr uint32 kHorizontalLines = 0x8000;
  static constexpr uint32 kSelect = 0x10000;
  static constexpr uint32 kExclusive = 0x20000;
  static constexpr uint32 kSelectAlways = 0x40000;
  static constexpr uint32 kDefinitionSelection = 0x80000;
  static constexpr uint32 kPlainClick = 0x100000;
  static constexpr uint32 kCellCursor = 0x200000;
  static constexpr uint32 kDrops = 0x400000;
  static constexpr uint32 kChooser = 0x800000;
  static constexpr uint32 kTypeAhead = 0x1000000;
  static constexpr uint32 kKeepOnClick = 0x2000000;
  static constexpr uint32 kStretchLastColumn = 0x20000000;
  // The row height when the scheme gives none.
  static constexpr int32 kDefaultRowHeight = 16;

  UMatrixView();
  // Takes the definition (owned); the column list may be null (one column 100 wide).
  UMatrixView(const URect& frame, uint32 style, UMatrixDef* def, UColumnList* columns,
              int32 headerHeight);
  UMatrixView(const UMatrixView&) = delete;
  ~UMatrixView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  void onResized(const URect& oldBounds) override;
  void setTitle(const char* title) override;

  int32 getColumnCount() const;
  // Ignores a negative count or the current one; keeps the selection within the rows.
  virtual void setRowCount(int32 count);
  int32 getRowCount() const { return rowCount_; }
  void setRowHeight(int32 height);
  int32 getRowHeight() const { return rowHeight_; }
  virtual bool isRowSelected(int32 row) const;
  virtual void selectRow(int32 row);
  virtual void deselectRow(int32 row);
  virtual void selectAll();
  virtual void deselectAll();
  // -1 when none.
  int32 getFirstSelected() const;
  const CmBitSet& getSelection() const { return selection_; }
  // Scrolls so that the cell at the column position and row shows.
  void makeCellVisible(int32 position, int32 row);
  // Scrolls so that the rows first..last show (as many as fit, from first).
  void showRows(int32 first, int32 last);
  // -1 redraws the visible part at once.
  void redrawRow(int32 row);
  // Takes the definition (the old one is destroyed); null or the current one: nothing.
  void setMatrixDef(UMatrixDef* def);
  UMatrixDef* getMatrixDef() const { return matrixDef_; }
  // Shares the list (null: nothing) and follows its changes.
  void setColumnList(UColumnList* list);
  UColumnList* getColumnList() const { return columnList_; }
  UMatrixClient* getMatrixClient() const { return matrixClient_; }

  // The in-place editor (one reference taken; null removes it).
  void setEditView(UView* view, bool focus);
  UView* getEditView() const;
  // A text field over the rectangle (client coordinates) holding the text, bound to the
  // target with the tag; installed as the editor.
  UTextEdit* editCellText(const URect& rect, const char* text, CmObject* target, int32 tag);
  // The cell under a point of this view.
  bool hitTest(const UPoint& p, int32& column, int32& row);
  using UView::hitTest;
  // The cell at the column position and row, in client coordinates.
  bool getCellRect(int32 position, int32 row, URect& out) const;
  int32 getEditRow() const;
  void setCursorRow(int32 row);
  int32 getCursorColumn() const;
  void setCursorColumn(int32 column);
  int32 getSelectionColumn() const { return selectionColumn_; }
  void setSelectionColumn(int32 column) { selectionColumn_ = column; }
  bool isLastColumnStretched() const;
  // The width the rows get: the view's less a vertical bar.
  int32 getVisibleWidth() const;
  // The frame the client needs: wide enough for the columns and the view, high enough for
  // the rows (at least the visible height less one row).
  void getClientRect(URect& out) const;
  using UScrollView::getClientRect;
  void updateLayout();
  bool isTracking() const { return tracking_ != 0; }
  void setTracking(bool on) { tracking_ = on ? 1 : 0; }
  uint32 getMatrixStyle() const { return getStyle(); }

protected:
  friend class UMatrixClient;
  int32 rowCount_ = 0;
  int32 rowHeight_ = kDefaultRowHeight;
  int32 tracking_ = 0;
  int32 selectionColumn_ = -1;
  UMatrixDef* matrixDef_ = nullptr;
  UColumnList* columnList_ = nullptr;
  UMatrixClient* matrixClient_ = nullptr;
  CmBitSet selection_;
};

// The scrolled view of a table.
class UMatrixClient : public UView {
public:
  // The client's colours.
  enum ColorIndex { kBack = 0, kText = 1, kSelectBack = 2, kSelectText = 3, kGrid = 4, kGrid2 = 5 };

  UMatrixClient();
  UMatrixClient(const URect& frame, UMatrixView* view);
  UMatrixClient(const UMatrixClient&) = delete;
  ~UMatrixClient() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint&) override { return true; }
  bool onKeyDown(int32 event) override;
  void onFocusGained() override;
  void onMoved() override;
  bool onAttached(UView* parent) override;

  // The cell under a point of the client.
  bool hitTestCell(const UPoint& p, int32& column, int32& row, URect& cell) const;
  bool getCellRect(int32 position, int32 row, URect& out) const;
  void makeCellVisible(int32 position, int32 row);
  void redrawRow(int32 row);
  void setEditView(UView* view, bool focus);
  UView* getEditView() const { return editView_; }
  int32 getCursorRow() const { return cursorRow_; }
  void setCursorRow(int32 row) { cursorRow_ = anchorRow_ = row; }
  int32 getCursorColumn() const { return cursorColumn_; }
  void setCursorColumn(int32 column) { cursorColumn_ = column; }
  int32 getAnchorRow() const { return anchorRow_; }
  void setColor(int32 index, const UColor& color);
  const UColor& getColor(int32 index) const { return colors_[index]; }

private:
  friend class UMatrixView;
  // The rectangle of a row in client coordinates.
  URect rowRect(int32 row) const;
  int32 rowAt(int32 v) const;
  void paintRow(UDrawPort& port, int32 row, const URect& update);
  // The row the keyboard moves to, or -1.
  int32 keyTarget(int32 code) const;
  void selectRange(int32 from, int32 to);
  void trackSelection(int32 row, bool shift, bool clickedSelected);
  void tellWindow(int32 tag);

  UMatrixView* matrixView_ = nullptr;
  UView* editView_ = nullptr;
  int32 cursorColumn_ = -1;
  int32 cursorRow_ = -1;
  int32 anchorRow_ = -1;
  UColor colors_[6];
};

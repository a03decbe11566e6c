// The view a table view (UMatrixView) scrolls: it lays out the cells (rows from the view's
// row scale, columns from the column list, a stretched last column reaching the client's
// edge), paints the rows through the view's definition, turns clicks, drags and keys into
// row selection or moves of the cell cursor, offers its rows to type-ahead, passes drops,
// context menus and commands to the definition, and hosts at most one in-place editor.
// Its six colours come from the scheme. User-interface thread only.
#pragma once
#include "IKeySelector.h"
#include "UColor.h"
#include "UView.h"
#include <vector>

class UDrawPort;
class UKeySelector;
class UMatrixView;

class UMatrixClient : public UView, public IKeySelector {
public:
  // The colours (UMatrixDef::setClientColor).
  enum ColorIndex : int32 {
    kBackground,
    kText,
    kSelectionBackground,
    kSelectionText,
    kGrid,
    kSecondGrid,
    kColorCount
  };

  UMatrixClient();
  UMatrixClient(const URect& frame, UMatrixView* matrixView, bool typeAhead);
  UMatrixClient(const UMatrixClient& other);
  UMatrixClient& operator=(const UMatrixClient&) = delete;
  ~UMatrixClient() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UMatrixClient(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool drawSubviews(const URect& update) override;
  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint&) override { return true; }
  bool onKeyDown(int32 event) override;
  bool onKeyUp(int32 event) override;
  void onFocusGained() override;
  void setFocusLook(bool on) override;
  bool onDragEnter(const UPoint& p, CmObject* data) override;
  bool onDragLeave(const UPoint& p, CmObject* data) override;
  bool canDrop(const UPoint& p, CmObject* data) override;
  int32 drop(const UPoint& p, CmObject* data) override;
  void onMoved() override;
  bool onAttached(UView* parent) override;

  // The cell at a point; false (column and row 0, an empty cell) off the cells.
  virtual bool hitTestCell(const UPoint& point, int32& column, int32& row, URect& cell) const;
  // Draws one row at once (through the window's paint).
  virtual void redrawRow(int32 row);

  bool getCellRect(int32 position, int32 row, URect& rect) const;
  void makeCellVisible(int32 position, int32 row);
  // Removes the editor (null) or installs one (giving it the focus with focus).
  void setEditView(UView* view, bool focus);
  UView* getEditView() const { return editView_; }
  bool isEditing() const { return editing_; }

  int32 getCursorColumn() const { return cursorColumn_; }
  void setCursorColumn(int32 column) { cursorColumn_ = column; }
  int32 getCursorRow() const { return cursorRow_; }
  void setCursorRow(int32 row) { cursorRow_ = row; }
  int32 getAnchorRow() const { return anchorRow_; }
  void setAnchorRow(int32 row) { anchorRow_ = row; }
  const UColor& getColor(int32 index) const { return colors_[index]; }
  void setColor(int32 index, const UColor& color);
  UMatrixView* getMatrixView() const { return matrixView_; }
  UKeySelector* getKeySelector() const { return keySelector_; }

  // The rows the type-ahead selector walks.
  const char* startSearch(int32& index, void*& context) override;
  const char* nextEntry(int32& index, void* context) override;
  void endSearch(int32 index, void* context) override;

private:
  // The geometry of the visible columns: number, left and right (a stretched last column
  // reaching the client width).
  struct ColumnSpan {
    int32 number, left, right;
  };
  void columnSpans(std::vector<ColumnSpan>& out) const;
  bool rowSpan(int32 row, int32& top, int32& bottom) const;
  int32 rowAt(int32 y) const;
  bool isCursorCell(int32 row, int32 column) const;
  void paintRow(UDrawPort& port, int32 row, const URect& update, bool direct);
  void drawCursorFrame(UDrawPort& port, const URect& cell, bool stretched);
  void drawVerticalGrid(UDrawPort& port, const URect& update, int32 bottom);
  // The drag-selection loop of a press on a row; the row it ended on.
  int32 trackSelection(int32 row, const UPoint& start, bool shift, bool clickedSelected);
  bool moveEditor(int32 code, int32 modifiers);
  bool moveRowSelection(int32 code, int32 modifiers);
  bool moveCellCursor(int32 code);
  int32 pageRow(bool down) const;
  void reportChoice(int32 tag);
  void redrawNow(const URect& r);

  UMatrixView* matrixView_ = nullptr;
  UView* editView_ = nullptr;
  UKeySelector* keySelector_ = nullptr;
  bool dropAccepted_ = false;
  bool editing_ = false;
  bool focusLook_ = false;
  int32 cursorColumn_ = -1;
  int32 cursorRow_ = -1;
  int32 anchorRow_ = -1;
  UColor colors_[kColorCount];
};

// The header strip above a tree or table view: one cell per visible column of a column
// list. The user resizes a column by dragging its right edge, moves a column by dragging
// it, and sorts by a column with a click (a second click reverses the direction). The
// header and its content view follow the list through its change notification; the header
// also takes the content view's width. User-interface thread only.
#pragma once
#include "UFont.h"
#include "UView.h"

class UColumn;
class UColumnList;

class UColumnView : public UView {
  CM_DECLARE_CLASS
public:
  // The distance from a column's right edge within which the mouse resizes it.
  static constexpr int32 kResizeZone = 3;
  // Standard cursors: horizontal resize arrows and the moving hand.
  static constexpr int32 kResizeCursor = 8;
  static constexpr int32 kMoveCursor = 5;
  static constexpr int32 kDefaultCursor = 0;
  // The title's right margin in its cell.
  static constexpr int32 kTitleMargin = 5;

  UColumnView();
  // Holds a reference to the list and the content view and depends on both.
  UColumnView(const URect& frame, UColumnList* list, UView* contentView);
  UColumnView(const UColumnView& other);
  UColumnView& operator=(const UColumnView&) = delete;
  ~UColumnView() override;
  CmObject* clone() const override;

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage&) override { return 0; }
  bool draw(const URect& update) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;

  void setColumnList(UColumnList* list);
  UColumnList* getColumnList() const { return list_; }
  UView* getContentView() const { return contentView_; }
  void setFont(const UFont& font) { font_ = font; }
  const UFont& getFont() const { return font_; }
  bool isSortable() const;
  bool columnsMovable() const;
  UColumn* getResizeColumn() const { return resizeColumn_; }
  UColumn* getHoverColumn() const { return hoverColumn_; }
  bool isTracking() const { return (state_ & kTracking) != 0; }

private:
  static constexpr uint32 kTracking = 0x1;
  // The cursor for the columns under the mouse (set only when it changes).
  void showCursor();
  void resize(const UPoint& start);
  void clickOrDrag(const UPoint& start);
  // The part of the header that shows; and the horizontal scroll that shows a point.
  URect visiblePart() const;
  bool scrollToShow(int32 x);
  void drawCell(UDrawDevice& port, const URect& cell, UColumn* column, bool sortMarker);
  static void drawSpriteCell(UDrawDevice& port, class USprite& sprite);

  UView* contentView_ = nullptr;
  UColumn* resizeColumn_ = nullptr;
  UColumn* hoverColumn_ = nullptr;
  UColumnList* list_ = nullptr;
  UFont font_;
  uint32 state_ = 0;
  // The cursor state last shown: 0 default, 1 resize, 2 move.
  int32 cursorShown_ = 0;
};

// The cross-hair cursor: a vertical line (and a horizontal one unless vertical only)
// through a point, across the whole visible part of a view, each on a mask band of its own
// colour. The view draws it from its drawing (draw); showing, hiding and moving repaint the
// bands it covers, and a move along one axis repaints only the band of the line that moved.
// The settings are one set for the whole program. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "UPen.h"
#include "UValue.h"
#include "URect.h"
#include "UView.h"

struct UCrossHairSettings {
  bool enabled = false;
  int32 maskWidth = 2;
  uint32 maskColor = 0xFFFFFF;
  uint32 lineColor = 0x000000;
  int32 lineStyle = 2;
  // The one set of the program.
  static UCrossHairSettings& get();
};

class UCrossHairCursor : public CmObject {
public:
  static constexpr uint32 kShown = 0x1;
  // The band mask of a move: the line of the axis that did not change stays.
  static constexpr int32 kKeepHorizontal = 1, kKeepVertical = 2;

  UCrossHairCursor(UView* view, bool verticalOnly);
  UCrossHairCursor(const UCrossHairCursor& other) = default;
  UCrossHairCursor& operator=(const UCrossHairCursor&) = delete;
  CmObject* clone() const override { return new (std::nothrow) UCrossHairCursor(*this); }

  // Line colour, line style, mask colour and mask width from the settings.
  virtual void loadSettings();
  virtual void show();
  virtual void hide();
  virtual void moveTo(const UPoint& p);
  // Draws the parts that meet the area (called from the view's drawing).
  virtual void draw(const URect& area);
  // The vertical and horizontal band (the horizontal one empty when vertical only).
  virtual void getBands(URect& vertical, URect& horizontal) const;
  // Repaints the bands whose skip bit (1 horizontal, 2 vertical) is clear.
  virtual void invalidateBands(int32 skip);

  bool isShown() const { return (state_ & kShown) != 0; }
  const UPoint& getPosition() const { return position_; }
  UView* getView() const { return view_; }
  bool isVerticalOnly() const { return verticalOnly_; }
  int32 getMaskWidth() const { return maskWidth_; }

private:
  UPoint position_;
  UView* view_ = nullptr;
  uint32 state_ = 0;
  int32 moveMask_ = 0;
  bool verticalOnly_ = false;
  UPen pen_;
  UColor maskColor_;
  int32 maskWidth_ = 2;
};

// Drives a cross-hair cursor (the mover holds a reference to it) from a view's drawing and
// mouse: the point is converted first (unchanged here; a view may convert).
class UCrossHairMover {
public:
  // Takes over the caller's reference.
  explicit UCrossHairMover(UCrossHairCursor* cursor) : cursor_(cursor) {}
  UCrossHairMover(const UCrossHairMover&) = delete;
  UCrossHairMover& operator=(const UCrossHairMover&) = delete;
  virtual ~UCrossHairMover();
  virtual void drawCursor(const URect& area);
  virtual void moveCursor(const UPoint& p);
  virtual void moveAndShowCursor(const UPoint& p);
  virtual void hideCursor();
  virtual UPoint convertPoint(const UPoint& p) { return p; }
  UCrossHairCursor* getCursor() const { return cursor_; }

protected:
  UCrossHairCursor* cursor_ = nullptr;
};

// A view with a cross-hair (both lines) that follows the mouse over it: shown when the mouse
// enters, moved with it, hidden when it leaves, drawn after the sub-views.
class UCrossHairView : public UView, public UCrossHairMover {
public:
  UCrossHairView(const URect& frame, const char* title);
  // The copy makes a cursor of its own.
  UCrossHairView(const UCrossHairView& other);
  CmObject* clone() const override { return new (std::nothrow) UCrossHairView(*this); }
  bool drawSubviews(const URect& update) override;
  bool onMouseMove(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseLeave(const UPoint& p) override;
};

// The mask width of the cross-hair's settings page: the value w (1 to 3) shows the full band
// width 2w - 1 (1, 3, 5); a typed width n sets (n - 1) / 2 + 1.
class CCursorWidthValue : public UIntValue {
public:
  CCursorWidthValue() : UIntValue(1, 3) {}
  CCursorWidthValue(const CCursorWidthValue& other) = default;
  CmObject* clone() const override { return new (std::nothrow) CCursorWidthValue(*this); }
  void toString(FString& text) const override;
  void setTextNotifying(const char* text) override;
};

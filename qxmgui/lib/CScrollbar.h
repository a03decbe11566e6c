/*
 * The bar's state falls into two groups. The lasting geometry is the track, the thumb length and
 * the scroll size, recomputed by setViewSize and setScrollSize, and together with the inherited
 * value it fixes the thumb's place. The press state at the end of the class is filled in by
 * onMouseDown and read by the move and timer handlers until the button is released.
 */
#pragma once
// Shows and sets a scroll position (value 0 to 1) along one axis: a track with a thumb whose
// length shows the visible share of the content. Dragging the thumb, pressing the track
// (page steps with auto-repeat) and the wheel change it; the listener is told. A drawer
// (not owned) may take over the painting.

#include "controls/CControl.h"

namespace qxmgui {

class CQXMGUITimer;
class CScrollbar;

// Both methods replace the built-in painting as long as a drawer is set. The first gets the rect
// of the whole bar, the second that of the thumb, and is not called when there is no thumb.
class IScrollbarDrawer {
public:
  virtual ~IScrollbarDrawer() = default;
  virtual void drawScrollbarBackground(CDrawContext* context, const CRect& size, int32_t direction,
                                       CScrollbar* bar) = 0;
  virtual void drawScrollbarScroller(CDrawContext* context, const CRect& size, int32_t direction,
                                     CScrollbar* bar) = 0;
};

class CScrollbar : public CControl {
public:
  // CScrollView also uses these numbers as control tags, so they must stay in step with the cases
  // in its valueChanged.
  enum ScrollbarDirection : int32_t { kScrollbarHorizontal = 0, kScrollbarVertical = 1 };

  CScrollbar(const CRect& size, CControlListener* listener, int32_t tag, ScrollbarDirection style,
             const CRect& scrollSize);
  CScrollbar(const CScrollbar& scrollbar);
  ~CScrollbar() override;

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CScrollbar(*this); }
  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  void draw(CDrawContext* context) override;
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  using CControl::onWheel;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;
  void setViewSize(const CRect& newSize, bool invalid = true) override;

  // Null brings back the built-in painting. The pointer is used at each draw and is shared with
  // copies of the bar, so the drawer has to outlive them all.
  virtual void setDrawer(IScrollbarDrawer* d) { drawer_ = d; }
  virtual void setScrollSize(const CRect& ssize);
  virtual void setStep(float newStep) { step_ = newStep; }
  // The colour setters only store the colour and don't ask for a redraw.
  virtual void setFrameColor(const CColor& color) { frameColor_ = color; }
  virtual void setScrollerColor(const CColor& color) { scrollerColor_ = color; }
  virtual void setBackgroundColor(const CColor& color) { backgroundColor_ = color; }

  CRect getScrollerRect() const;
  const CRect& getScrollSize() const { return scrollSize_; }
  CCoord getScrollerLength() const { return scrollerLength_; }
  const CRect& getScrollerArea() const { return scrollerArea_; }
  float getStep() const { return step_; }
  // True from a press on the track until the button is released, including while repeating is
  // paused.
  bool isStepping() const { return timer_ != nullptr; }

protected:
  void calculateScrollerLength();
  void doStepping();
  virtual void drawBackground(CDrawContext* context);
  virtual void drawScroller(CDrawContext* context, const CRect& size);

private:
  bool isHorizontal() const { return direction_ == kScrollbarHorizontal; }
  void changeValue(float newValue);

  ScrollbarDirection direction_;
  // Bounds of the whole content; only the extent along the bar's direction counts.
  CRect scrollSize_;
  // The bar's rect less 2 units at each side; the thumb moves inside it.
  CRect scrollerArea_;
  float step_ = 0.1f;
  // 0 means the content fits: no thumb is drawn and presses have no effect.
  CCoord scrollerLength_ = 0;
  CColor frameColor_ = CColor(0, 0, 0, 255);
  CColor scrollerColor_ = CColor(0, 0, 255, 255);
  CColor backgroundColor_ = CColor(255, 255, 255, 200);
  IScrollbarDrawer* drawer_ = nullptr;
  // Owned by the bar: made on a track press, released with forget on mouse up or in the
  // destructor.
  CQXMGUITimer* timer_ = nullptr;
  // Stays at the press point during a thumb drag, but follows the pointer during a track press.
  CPoint startPoint_;
  // The thumb's rect at the moment of the press, not its current one.
  CRect scrollerRect_;
  bool scrolling_ = false;
};

} // namespace qxmgui

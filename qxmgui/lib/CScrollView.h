/*
 * The scroll view keeps the layout settings and the content size; the container keeps the current
 * offset. Neither is changed alone: setters on the scroll view lay out the parts again or pass the
 * new content size down, and the offset follows from the bar values. The container in turn calls
 * back into its parent, found by a cast to CScrollView, when its only child changes size or a drag
 * nears an edge.
 */
#pragma once
// A scrollable area: the scroll view shows a content area larger than itself through a
// window, with optional scroll bars (their values are the scroll positions) and a frame;
// the scroll container inside it holds the content views and moves them. The scroll view's
// child-list operations act on the content container's children.

#include "CScrollbar.h"
#include "CViewContainer.h"

namespace qxmgui {

class CScrollContainer;

class CScrollView : public CViewContainer, public CControlListener {
public:
  // Bit flags, to be combined with |.
  enum Style : int32_t {
    kScrollHorizontal = 1 << 0,
    kScrollVertical = 1 << 1,
    // Without this flag the container is inset by one unit at each side to leave room for the
    // frame.
    kScrollNoFrame = 1 << 2,
    kScrollAutoDrag = 1 << 3
  };

  CScrollView(const CRect& size, const CRect& containerSize, CFrame* frame, int32_t style,
              CCoord scrollbarWidth = 16, CBitmap* background = nullptr);
  CScrollView(const CScrollView& scrollView);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CScrollView(*this); }
  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool addView(CView* pView) override;
  bool addView(CView* pView, CRect& mouseableArea, bool mouseEnabled = true) override;
  bool addView(CView* pView, CView* pBefore) override;
  bool removeView(CView* pView, const bool& withForget = true) override;
  bool removeAll(const bool& withForget = true) override;
  int32_t getNbViews() const override;
  CView* getView(int32_t index) const override;
  void setAutosizeFlags(int32_t flags) override;
  // Affects the scroll view alone; the container keeps its own transparency setting.
  void setTransparency(bool val) override { CViewContainer::setTransparency(val); }
  void setBackgroundColor(const CColor& color) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  void drawBackgroundRect(CDrawContext* context, const CRect& rect) override;
  using CViewContainer::onWheel;
  // Declaring this overload hides the inherited onWheel overloads by name, which the using
  // declaration above undoes.
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;

  // With keepVisibleArea the bar values are rescaled so the scrolled distance stays the same;
  // without it the values stay and the content shifts in proportion.
  virtual void setContainerSize(const CRect& cs, bool keepVisibleArea = false);
  // The rect is relative to the visible window, not to the content: a negative top means the rect
  // lies above what is shown.
  virtual void makeRectVisible(const CRect& rect);
  void valueChanged(CControl* pControl) override;

  void setStyle(int32_t newStyle);
  int32_t getStyle() const { return style; }
  void setScrollbarWidth(CCoord width);
  CCoord getScrollbarWidth() const { return scrollbarWidth; }
  const CPoint& getScrollOffset() const;
  const CRect& getContainerSize() const { return containerSize; }
  // Null if the style has never asked for this bar. A bar switched off later is still returned,
  // though hidden.
  CScrollbar* getVerticalScrollbar() const { return vsb; }
  CScrollbar* getHorizontalScrollbar() const { return hsb; }
  CScrollContainer* getContainer() const { return sc; }
  // Must run after a change to style or scrollbarWidth, as setStyle and setScrollbarWidth do;
  // nothing else reads the new values into the layout.
  void recalculateSubViews();

protected:
  // Shows the scroll bar at r, making it on first use (tag and direction alike, the given
  // autosize flags).
  void placeScrollbar(CScrollbar*& bar, const CRect& r, CScrollbar::ScrollbarDirection direction,
                      int32_t autosize);

  // These three are also entries in the base class's child list, added there when they are made.
  CScrollContainer* sc = nullptr;
  CScrollbar* vsb = nullptr;
  CScrollbar* hsb = nullptr;
  CRect containerSize;
  CCoord scrollbarWidth;
  int32_t style;
};

class CScrollContainer : public CViewContainer {
public:
  CScrollContainer(const CRect& size, const CRect& containerSize, CFrame* frame,
                   CBitmap* background = nullptr);
  CScrollContainer(const CScrollContainer& v);

  bool isTypeOf(const char* className) const override;
  CBaseObject* newCopy() const override { return new CScrollContainer(*this); }
  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isDirty() const override;
  bool attached(CView* parent) override;
  void onDragMove(CDragContainer* drag, const CPoint& where) override;

  void setScrollOffset(CPoint offset, bool redraw = false);
  // As the content moves left x falls, and as it moves up y grows.
  const CPoint& getScrollOffset() const { return offset_; }
  void setContainerSize(const CRect& cs);
  const CRect& getContainerSize() const { return containerSize_; }
  bool getScrollValue(const CPoint& where, float& x, float& y);
  void setAutoDragScroll(bool state) { autoDragScroll_ = state; }
  bool isAutoDragScroll() const { return autoDragScroll_; }

private:
  // Does nothing unless there is exactly one child.
  void followSingleChild();

  CRect containerSize_;
  // The children's rects already include this offset, so it may only change together with them, in
  // setScrollOffset.
  CPoint offset_;
  bool autoDragScroll_ = false;
  // True only while setScrollOffset is moving the children.
  bool inScrolling_ = false;
};

} // namespace qxmgui

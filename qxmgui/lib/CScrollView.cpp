/*
 * Lays out a viewport from up to two scroll bars and one content container, and turns bar values
 * into movement of the content. A bar change arrives at valueChanged, becomes a pixel offset and
 * goes to the container, which shifts its children by the difference. Requests to reveal a rect,
 * from a focus change or a drag near the edge, take the same path by setting the bars first.
 * Notices from the content go the other way, from the container up to the scroll view. The content
 * size is held by the scroll view, the container and each bar, so changes go through
 * CScrollView::setContainerSize, which updates them together.
 */
#include "CScrollView.h"

#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

// Scroll view

CScrollView::CScrollView(const CRect& s, const CRect& cs, CFrame* frame, int32_t st, CCoord width,
                         CBitmap* background)
    : CViewContainer(s, frame, background), containerSize(cs), scrollbarWidth(width), style(st) {
  // The three child pointers start out null, so this first pass creates the bars the style asks
  // for and the container.
  recalculateSubViews();
}

CScrollView::CScrollView(const CScrollView& v)
    : CViewContainer(v),
      CControlListener(),
      containerSize(v.containerSize),
      scrollbarWidth(v.scrollbarWidth),
      style(v.style) {
  // The qualified call is needed: this class's own removeAll goes to sc, which is still null here,
  // and would remove nothing. The list has to be empty before the copied parts are added below.
  CViewContainer::removeAll(true);
  if ((style & kScrollHorizontal) && v.hsb) {
    hsb = static_cast<CScrollbar*>(v.hsb->newCopy());
    // The new bar must report to this view, so that moving it scrolls this view's content.
    hsb->setListener(this);
    CViewContainer::addView(hsb);
  }
  if ((style & kScrollVertical) && v.vsb) {
    vsb = static_cast<CScrollbar*>(v.vsb->newCopy());
    vsb->setListener(this);
    CViewContainer::addView(vsb);
  }
  if (v.sc) {
    sc = static_cast<CScrollContainer*>(v.sc->newCopy());
    CViewContainer::addView(sc);
  }
}

bool CScrollView::isTypeOf(const char* className) const {
  return isName(className, "CScrollView") || CViewContainer::isTypeOf(className);
}

// The bar is passed by reference so that a newly made one lands in hsb or vsb. An existing bar is
// only moved and shown again and is not given a new value or scroll size here.
void CScrollView::placeScrollbar(CScrollbar*& bar, const CRect& r,
                                 CScrollbar::ScrollbarDirection direction, int32_t autosize) {
  if (bar) {
    bar->setViewSize(r, true);
    bar->setMouseableArea(r);
    bar->setVisible(true);
    return;
  }
  // Direction is passed twice, as tag and as style. valueChanged tells the bars apart by that tag:
  // 0 is horizontal, 1 is vertical.
  bar = new CScrollbar(r, this, direction, direction, containerSize);
  bar->setAutosizeFlags(autosize);
  CViewContainer::addView(bar);
}

// Places the bars along the bottom and right edges and gives the container what is left. For a
// framed 200 x 100 view with both bars 16 wide, the horizontal bar gets (0, 84, 185, 100), the
// vertical one (184, 0, 200, 85) and the container (1, 1, 184, 84).
void CScrollView::recalculateSubViews() {
  const CCoord w = size.getWidth();
  const CCoord h = size.getHeight();
  const CCoord b = scrollbarWidth;
  CRect scsize(0, 0, w, h);
  if (!(style & kScrollNoFrame)) {
    scsize = CRect(1, 1, w - 1, h - 1);
  }
  if (style & kScrollHorizontal) {
    CRect sbr(0, h - b, w, h);
    if (style & kScrollVertical) {
      // With both bars present each ends one unit past the near edge of the other, so they overlap
      // by one unit at the corner.
      sbr.right = w - b + 1;
    }
    placeScrollbar(hsb, sbr, CScrollbar::kScrollbarHorizontal,
                   kAutosizeLeft | kAutosizeRight | kAutosizeBottom);
    scsize.bottom = sbr.top;
  } else if (hsb) {
    // A bar the style no longer wants is hidden, not removed. Its pointer stays valid, and
    // placeScrollbar shows the same bar if the style flag returns.
    hsb->setVisible(false);
  }
  if (style & kScrollVertical) {
    CRect sbr(w - b, 0, w, h);
    if (style & kScrollHorizontal) {
      sbr.bottom = h - b + 1;
    }
    placeScrollbar(vsb, sbr, CScrollbar::kScrollbarVertical,
                   kAutosizeTop | kAutosizeRight | kAutosizeBottom);
    scsize.right = sbr.left;
  } else if (vsb) {
    vsb->setVisible(false);
  }
  // The container is made once; later passes only resize it, so the content views and the scroll
  // offset survive a change of style or bar width.
  if (sc) {
    sc->setViewSize(scsize, true);
    sc->setMouseableArea(scsize);
  } else {
    sc = new CScrollContainer(scsize, containerSize, getFrame());
    sc->setAutosizeFlags(kAutosizeAll);
    CViewContainer::addView(sc);
  }
  sc->setAutoDragScroll((style & kScrollAutoDrag) != 0);
}

void CScrollView::setStyle(int32_t newStyle) {
  if (newStyle != style) {
    style = newStyle;
    recalculateSubViews();
  }
}

void CScrollView::setScrollbarWidth(CCoord width) {
  if (width != scrollbarWidth) {
    scrollbarWidth = width;
    recalculateSubViews();
  }
}

const CPoint& CScrollView::getScrollOffset() const {
  // The result is a reference, so the fallback must outlive the call.
  static const CPoint none;
  return sc ? sc->getScrollOffset() : none;
}

// Content goes to the container. The bars and the container itself are added with
// CViewContainer::addView; using this override for them would put them among the content views.
bool CScrollView::addView(CView* pView) { return sc ? sc->addView(pView) : false; }

bool CScrollView::addView(CView* pView, CRect& area, bool mouseEnabled) {
  return sc ? sc->addView(pView, area, mouseEnabled) : false;
}

bool CScrollView::addView(CView* pView, CView* pBefore) {
  return sc ? sc->addView(pView, pBefore) : false;
}

bool CScrollView::removeView(CView* pView, const bool& withForget) {
  return sc ? sc->removeView(pView, withForget) : false;
}

bool CScrollView::removeAll(const bool& withForget) {
  return sc ? sc->removeAll(withForget) : false;
}

int32_t CScrollView::getNbViews() const { return sc ? sc->getNbViews() : 0; }

CView* CScrollView::getView(int32_t index) const { return sc ? sc->getView(index) : nullptr; }

void CScrollView::setAutosizeFlags(int32_t flags) {
  CViewContainer::setAutosizeFlags(flags);
  if (sc) {
    sc->setAutosizeFlags(flags);
  }
}

void CScrollView::setBackgroundColor(const CColor& color) {
  backgroundColor = color;
  setDirty(true);
}

void CScrollView::setViewSize(const CRect& rect, bool invalidate) {
  // The base call comes first because setContainerSize reads the new size of this view and of the
  // container. The content size is passed back unchanged, to refit the offset and the bars to the
  // new window.
  CViewContainer::setViewSize(rect, invalidate);
  setContainerSize(containerSize, true);
}

void CScrollView::setContainerSize(const CRect& cs, bool keepVisibleArea) {
  containerSize = cs;
  if (sc) {
    // The container needs the new bounds before the bars are adjusted: valueChanged ends in
    // setScrollOffset, which clamps against them.
    sc->setContainerSize(cs);
  }
  // Each bar keeps showing the same part of the content when asked to, else its place.
  auto adjust = [&](CScrollbar* bar, CCoord oldExtent, CCoord newExtent, CCoord ownExtent,
                    CCoord visible) {
    const float v = bar->getValue();
    bar->setScrollSize(cs);
    // Content smaller than the whole scroll view has nowhere to scroll, so the bar goes back to
    // the start.
    if (newExtent < ownExtent) {
      bar->setValue(0.f);
    } else if (keepVisibleArea && newExtent != oldExtent && newExtent != visible) {
      // The scrolled distance is value times (extent - visible), and it is kept while the extent
      // changes. With value 0.5, old extent 300, new extent 500 and 100 visible, the distance is
      // 100 and the new value is 0.5 * 200 / 400 = 0.25. The condition above rules out a zero
      // divisor.
      const float nv = static_cast<float>(v * (oldExtent - visible) / (newExtent - visible));
      bar->setValue(std::min(std::max(nv, 0.f), 1.f));
    }
    // Called even when the bar's value stays the same, because the same value stands for another
    // offset once the content size has changed.
    valueChanged(bar);
  };
  // The old extent is read as an argument, before adjust overwrites the bar's scroll size with cs.
  if (vsb) {
    adjust(vsb, vsb->getScrollSize().getHeight(), cs.getHeight(), size.getHeight(),
           sc ? sc->getViewSize().getHeight() : 0);
  }
  if (hsb) {
    adjust(hsb, hsb->getScrollSize().getWidth(), cs.getWidth(), size.getWidth(),
           sc ? sc->getViewSize().getWidth() : 0);
  }
}

// Maps a bar value to an offset. The axes have opposite signs: with 500 units of content starting
// at 0, a window of 200 and value 0.5, x becomes 0.5 * (200 - 500) = -150, while y becomes 0.5 *
// (500 - 200) = 150.
void CScrollView::valueChanged(CControl* pControl) {
  if (sc == nullptr) {
    return;
  }
  const float v = pControl->getValue();
  // Starting from the current offset leaves the other axis where it is.
  CPoint offset = sc->getScrollOffset();
  const CCoord w = sc->getViewSize().getWidth();
  const CCoord h = sc->getViewSize().getHeight();
  const CRect& cs = containerSize;
  switch (pControl->getTag()) {
    case 0:
      if (cs.getWidth() > w) {
        offset.x = std::trunc(cs.left + v * (w - cs.getWidth()));
        sc->setScrollOffset(offset, false);
      } else if (offset.x > 0) {
        offset.x = 0;
        sc->setScrollOffset(offset, false);
      }
      break;
    case 1:
      if (cs.getHeight() > h) {
        offset.y = std::trunc(cs.top + v * (cs.getHeight() - h));
        sc->setScrollOffset(offset, false);
      } else if (offset.y > 0) {
        offset.y = 0;
        sc->setScrollOffset(offset, false);
      }
      break;
    default: break;
  }
}

// Takes a rect relative to the visible window, works out the offset that would bring it in, and
// sets the bars accordingly. An axis without a bar doesn't scroll, because the movement is made
// through the bar's value.
void CScrollView::makeRectVisible(const CRect& r) {
  if (sc == nullptr) {
    return;
  }
  CPoint o = sc->getScrollOffset();
  const CRect& scr = sc->getViewSize();
  CCoord left = scr.left, right = scr.right;
  if (!(style & kScrollNoFrame)) {
    left -= 1;
    right += 1;
  }
  const CCoord wv = right - left;
  const CCoord hv = scr.getHeight();
  // The top edge wins: a rect that sticks out at both ends is scrolled to its top. With a window
  // 100 high, a rect from 120 to 150 adds 50 to y.
  if (r.top < 0) {
    o.y += r.top;
  } else if (r.bottom > hv) {
    o.y += r.bottom - hv;
  }
  if (r.left < 0) {
    // A rect that begins exactly at the left edge but is too wide stays put, since scrolling to
    // its right end would push its start out of sight.
    o.x -= r.left;
  } else if (r.right > wv && r.left != 0) {
    o.x += wv - r.right;
  }
  if (o.y != sc->getScrollOffset().y && vsb) {
    const CCoord span = containerSize.getHeight() - hv;
    // Content exactly as high as the window leaves no span to divide by, so the value is then 0.
    vsb->setValue(span != 0 ? static_cast<float>((o.y - scr.top) / span) : 0.f);
    vsb->bounceValue();
    vsb->invalid();
    // valueChanged reads the value back from the bar, so it has to come after setValue and
    // bounceValue.
    valueChanged(vsb);
  }
  if (o.x != sc->getScrollOffset().x && hsb) {
    const CCoord span = containerSize.getWidth() - wv;
    hsb->setValue(span != 0 ? static_cast<float>(-(o.x - left) / span) : 0.f);
    hsb->bounceValue();
    hsb->invalid();
    valueChanged(hsb);
  }
}

CMessageResult CScrollView::notify(CBaseObject* sender, CMessage message) {
  if (message == kMsgNewFocusView && sc) {
    auto* view = dynamic_cast<CView*>(sender);
    // The search is deep, so a focused control nested several levels inside the content is
    // scrolled to as well. The message goes on to the base class in either case.
    if (view && sc->isChild(view, true)) {
      CPoint origin(0, 0);
      // The view's rect is in its parent's coordinates. The parent's origin is taken to frame
      // coordinates and back into this view's, then added to the rect, which is what
      // makeRectVisible expects.
      if (view->getParentView()) {
        view->getParentView()->localToFrame(origin);
      }
      frameToLocal(origin);
      CRect r(view->getViewSize());
      r.offset(origin.x, origin.y);
      makeRectVisible(r);
    }
  }
  return CViewContainer::notify(sender, message);
}

void CScrollView::drawBackgroundRect(CDrawContext* context, const CRect&) {
  const CRect r(0, 0, size.getWidth(), size.getHeight());
  context->setDrawMode(kAliasing);
  // The fill is left out only when the view is transparent and the colour is fully opaque. A
  // translucent colour is painted in a transparent view too.
  if (!(getTransparency() && backgroundColor.alpha == 255)) {
    context->setFillColor(backgroundColor);
    context->drawRect(r, kDrawFilled);
  }
  if (!(style & kScrollNoFrame)) {
    context->setLineWidth(1);
    context->setFrameColor(backgroundColor);
    context->drawRect(r, kDrawStroked);
  }
}

bool CScrollView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                          const CButtonState& buttons) {
  // Child views get the wheel first, and only an event they leave unhandled reaches the bar of the
  // same axis. With no such bar the result is false, so the caller can see that the event was not
  // used.
  if (CViewContainer::onWheel(where, axis, distance, buttons)) {
    return true;
  }
  if (axis == kMouseWheelAxisY && vsb) {
    return vsb->onWheel(where, axis, distance, buttons);
  }
  if (axis == kMouseWheelAxisX && hsb) {
    return hsb->onWheel(where, axis, distance, buttons);
  }
  return false;
}

// Scroll container

CScrollContainer::CScrollContainer(const CRect& s, const CRect& cs, CFrame* frame,
                                   CBitmap* background)
    : CViewContainer(s, frame, background), containerSize_(cs) {
  // While this is set, setScrollOffset invalidates the whole container instead of moving pixels
  // already on screen.
  setTransparency(true);
}

CScrollContainer::CScrollContainer(const CScrollContainer& v)
    : CViewContainer(v), containerSize_(v.containerSize_), offset_(v.offset_) {}

bool CScrollContainer::isTypeOf(const char* className) const {
  return isName(className, "CScrollContainer") || CViewContainer::isTypeOf(className);
}

void CScrollContainer::setContainerSize(const CRect& cs) {
  containerSize_ = cs;
  // Applying the current offset again clamps it to the new bounds and moves the children if it had
  // to change.
  setScrollOffset(offset_, false);
}

// Clamps the offset, then moves each child by the difference, since the children's own rects carry
// the scroll position. The parameter is taken by value and serves as the working copy.
void CScrollContainer::setScrollOffset(CPoint newOffset, bool) {
  newOffset.makeIntegral();
  const CCoord w = size.getWidth();
  const CRect& cs = containerSize_;
  if (cs.getWidth() >= w) {
    // With 500 units of content starting at 0 and a window of 200, x can go down to 0 + 200 - 500
    // = -300, where the content's right end meets the window's right end.
    newOffset.x = std::max(newOffset.x, cs.left + w - cs.getWidth());
  } else {
    newOffset.x = std::max(newOffset.x, cs.left - cs.getWidth());
  }
  newOffset.x = std::min(newOffset.x, cs.right);
  newOffset.y = std::min(std::max(newOffset.y, cs.top), cs.bottom);
  const CCoord dx = std::trunc(newOffset.x - offset_.x);
  // The subtraction is reversed compared with dx because y grows as the content moves up: going
  // from y 0 to 150 shifts the children by -150.
  const CCoord dy = std::trunc(offset_.y - newOffset.y);
  if (dx == 0 && dy == 0) {
    return;
  }
  // Moving a child may raise kMsgViewSizeChanged. The flag keeps notify from taking that as a real
  // resize of a single child and re-entering through followSingleChild.
  inScrolling_ = true;
  for (CView* child : children()) {
    CRect r(child->getViewSize());
    r.offset(dx, dy);
    child->setViewSize(r, false);
    // The mouseable area is separate from the view rect; without this shift, clicks would still
    // land at the child's old place.
    CRect m(child->getMouseableArea());
    m.offset(dx, dy);
    child->setMouseableArea(m);
  }
  inScrolling_ = false;
  // Stored before the attachment test, so an offset set on a detached container is kept along with
  // the moved children.
  offset_ = newOffset;
  if (!isAttached()) {
    return;
  }
  // A transparent container shows what lies behind it, which doesn't move with the content, so
  // shifting pixels would drag that along.
  if (getTransparency()) {
    invalid();
    return;
  }
  CRect r(size);
  CPoint origin(0, 0);
  if (getParentView()) {
    getParentView()->localToFrame(origin);
  }
  r.offset(origin.x, origin.y);
  CRect visible = getVisibleSize();
  visible.offset(origin.x, origin.y);
  r.bound(visible);
  // Cuts the rect down to the pixels that are still inside after the move. For an area from 0 to
  // 100 and dx = -20, the part from 20 to 100 is kept and moves to 0 to 80.
  if (dx > 0) r.right -= dx;
  if (dx < 0) r.left -= dx;
  if (dy > 0) r.bottom -= dy;
  if (dy < 0) r.top -= dy;
  if (getFrame()) {
    getFrame()->scrollRect(r, CPoint(dx, dy));
  }
}

// With exactly one child, the content size follows that child's size while the origin stays. The
// change goes through the scroll view so that the bars learn of it too, and equal sizes end the
// call early, which stops needless rounds of updates.
void CScrollContainer::followSingleChild() {
  if (getNbViews() != 1) {
    return;
  }
  CView* child = getView(0);
  const CRect r(containerSize_.left, containerSize_.top, containerSize_.left + child->getWidth(),
                containerSize_.top + child->getHeight());
  if (r.right != containerSize_.right || r.bottom != containerSize_.bottom) {
    if (auto* scrollView = dynamic_cast<CScrollView*>(getParentView())) {
      scrollView->setContainerSize(r, false);
    }
  }
}

CMessageResult CScrollContainer::notify(CBaseObject* sender, CMessage message) {
  if (message == kMsgViewSizeChanged && !inScrolling_ && getNbViews() == 1 &&
      sender == getView(0)) {
    followSingleChild();
  }
  // Handled or not, the message also goes to the parent. Focus messages from the content reach
  // CScrollView::notify this way.
  return getParentView() ? getParentView()->notify(sender, message) : kNotifyUnhandled;
}

bool CScrollContainer::attached(CView* parent) {
  const bool result = CViewContainer::attached(parent);
  if (result) {
    // The child may have been added or resized before there was a parent scroll view to tell, so
    // the size is matched once attaching has succeeded.
    followSingleChild();
  }
  return result;
}

// Gives the scroll step for a pointer inside the 10-unit strips along the edges, larger the nearer
// it is to the edge. With the left edge at 0, x = 3 gives -7 and x = 10 gives 0; 3 units before
// the right edge gives 7. False means no scrolling on either axis.
bool CScrollContainer::getScrollValue(const CPoint& where, float& x, float& y) {
  x = 0;
  y = 0;
  if (where.x <= size.left + 10) {
    x = static_cast<float>(where.x - 10 - size.left);
  } else if (where.x >= size.right - 10) {
    x = static_cast<float>(where.x + 10 - size.right);
  }
  if (where.y <= size.top + 10) {
    y = static_cast<float>(where.y - 10 - size.top);
  } else if (where.y >= size.bottom - 10) {
    y = static_cast<float>(where.y + 10 - size.bottom);
  }
  return x != 0 || y != 0;
}

void CScrollContainer::onDragMove(CDragContainer* drag, const CPoint& where) {
  if (autoDragScroll_) {
    float x = 0, y = 0;
    if (getScrollValue(where, x, y)) {
      if (auto* scrollView = dynamic_cast<CScrollView*>(getParentView())) {
        // The container's own rect, pushed out by the step, sticks out of the window on that side,
        // and asking for it to be made visible scrolls in that direction.
        CRect r(size);
        r.offset(x, y);
        scrollView->makeRectVisible(r);
      }
    }
  }
  CViewContainer::onDragMove(drag, where);
}

bool CScrollContainer::isDirty() const {
  if (hasViewFlag(kDirty)) {
    return true;
  }
  for (CView* child : children()) {
    if (child->isDirty() && child->isShown()) {
      const CRect r = child->getVisibleSize();
      if (r.getWidth() > 0 && r.getHeight() > 0) {
        return true;
      }
      // A dirty child scrolled out of view has nothing to redraw. Its flag is cleared here, a side
      // effect of this const query, so that it doesn't keep being reported.
      child->setDirty(false);
    }
  }
  return false;
}

} // namespace qxmgui

#include "CScrollbar.h"

#include "CDrawContext.h"
#include "CQXMGUITimer.h"

#include <algorithm>

namespace qxmgui {

namespace {

float clamp01(float v) { return std::min(std::max(v, 0.f), 1.f); }

} // namespace

CScrollbar::CScrollbar(const CRect& s, CControlListener* l, int32_t t, ScrollbarDirection style,
                       const CRect& ss)
    : CControl(s, l, t, nullptr), direction(style), scrollSize(ss), scrollerArea(s) {
  scrollerArea.inset(2, 2);
  setWheelInc(0.05f);
  calculateScrollerLength();
}

CScrollbar::CScrollbar(const CScrollbar& b)
    : CControl(b),
      direction(b.direction),
      scrollSize(b.scrollSize),
      scrollerArea(b.scrollerArea),
      step(b.step),
      scrollerLength(b.scrollerLength),
      frameColor(b.frameColor),
      scrollerColor(b.scrollerColor),
      backgroundColor(b.backgroundColor),
      drawer(b.drawer) {
  calculateScrollerLength();
}

CScrollbar::~CScrollbar() {
  if (timer) {
    timer->forget();
  }
}

bool CScrollbar::isTypeOf(const char* className) const {
  return isName(className, "CScrollbar") || CControl::isTypeOf(className);
}

void CScrollbar::calculateScrollerLength() {
  const CCoord extent = isHorizontal() ? size.getWidth() : size.getHeight();
  const CCoord content = isHorizontal() ? scrollSize.getWidth() : scrollSize.getHeight();
  const float ratio = content != 0 ? static_cast<float>(extent) / static_cast<float>(content) : 1.f;
  const CCoord length = (ratio >= 1.f || !(ratio == ratio)) ? 0. : ratio * extent;
  if (length != scrollerLength) {
    scrollerLength = length;
    setDirty(true);
  }
}

void CScrollbar::setScrollSize(const CRect& ss) {
  if (ss != scrollSize) {
    scrollSize = ss;
    calculateScrollerLength();
    setDirty(true);
  }
}

void CScrollbar::setViewSize(const CRect& newSize, bool invalidate) {
  scrollerArea = newSize;
  scrollerArea.inset(2, 2);
  CControl::setViewSize(newSize, invalidate);
  calculateScrollerLength();
}

CRect CScrollbar::getScrollerRect() const {
  CRect r(scrollerArea);
  if (isHorizontal()) {
    r.left = scrollerArea.left + (scrollerArea.getWidth() - scrollerLength) * value;
    r.right = r.left + scrollerLength;
  } else {
    r.top = scrollerArea.top + (scrollerArea.getHeight() - scrollerLength) * value;
    r.bottom = r.top + scrollerLength;
  }
  return r;
}

void CScrollbar::draw(CDrawContext* context) {
  drawBackground(context);
  if (scrollerLength > 0) {
    drawScroller(context, getScrollerRect());
  }
  setDirty(false);
}

void CScrollbar::drawBackground(CDrawContext* context) {
  if (drawer) {
    drawer->drawScrollbarBackground(context, size, direction, this);
    return;
  }
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setFillColor(backgroundColor);
  context->setFrameColor(frameColor);
  context->setLineStyle(kLineSolid);
  context->drawRect(size, kDrawFilledAndStroked);
}

void CScrollbar::drawScroller(CDrawContext* context, const CRect& r) {
  if (drawer) {
    drawer->drawScrollbarScroller(context, r, direction, this);
    return;
  }
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setFillColor(scrollerColor);
  context->setFrameColor(frameColor);
  context->drawRect(r, kDrawFilledAndStroked);
}

void CScrollbar::changeValue(float newValue) {
  newValue = clamp01(newValue);
  if (newValue != value) {
    value = newValue;
    valueChanged();
    invalid();
  }
}

void CScrollbar::doStepping() {
  const CRect thumb = getScrollerRect();
  if (timer && (!pointInsideEdges(size, startPoint) || pointInsideEdges(thumb, startPoint))) {
    return;
  }
  const CCoord areaLength = isHorizontal() ? scrollerArea.getWidth() : scrollerArea.getHeight();
  const float page = areaLength != 0 ? static_cast<float>(scrollerLength / areaLength) : 0.f;
  const bool decrease = isHorizontal() ? thumb.left > startPoint.x : thumb.top > startPoint.y;
  changeValue(decrease ? value - page : value + page);
}

CMessageResult CScrollbar::notify(CBaseObject*, CMessage message) {
  if (message == CQXMGUITimer::kMsgTimer && timer) {
    doStepping();
    if (timer) {
      timer->setFireTime(80);
    }
    return kNotifyHandled;
  }
  return kNotifyUnhandled;
}

CMouseResult CScrollbar::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (static_cast<int32_t>(buttons) != kLButton || scrollerLength == 0) {
    return kMouseHandledNoMoreEvents;
  }
  startPoint = where;
  scrollerRect = getScrollerRect();
  scrolling = pointInsideEdges(scrollerRect, where);
  if (scrolling) {
    return kMouseHandled;
  }
  if (!pointInsideEdges(scrollerArea, where)) {
    return kMouseHandledNoMoreEvents;
  }
  doStepping();
  if (timer == nullptr) {
    timer = new CQXMGUITimer(this, 250);
  }
  timer->start();
  return kMouseHandled;
}

CMouseResult CScrollbar::onMouseUp(CPoint&, const CButtonState&) {
  if (timer) {
    timer->forget();
    timer = nullptr;
  }
  return kMouseHandled;
}

CMouseResult CScrollbar::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseHandled;
  }
  if (scrolling) {
    float v = 0;
    if (isHorizontal()) {
      const CCoord span = scrollerArea.getWidth() - scrollerRect.getWidth();
      v = span != 0 ? static_cast<float>(
                          (where.x - startPoint.x + scrollerRect.left - scrollerArea.left) / span)
                    : 0.f;
    } else {
      const CCoord span = scrollerArea.getHeight() - scrollerRect.getHeight();
      v = span != 0 ? static_cast<float>(
                          (where.y - startPoint.y + scrollerRect.top - scrollerArea.top) / span)
                    : 0.f;
    }
    changeValue(v);
    return kMouseHandled;
  }
  const CPoint previous = startPoint;
  startPoint = where;
  if (pointInsideEdges(size, where) && pointInsideEdges(getScrollerRect(), previous) &&
      !pointInsideEdges(scrollerRect, where)) {
    doStepping();
  }
  return kMouseHandled;
}

bool CScrollbar::onWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                         const CButtonState& buttons) {
  if (!getMouseEnabled()) {
    return false;
  }
  float d = distance;
  if (isHorizontal() && axis == kMouseWheelAxisY) {
    d = -d;
  }
  if (buttons & kMouseWheelInverted) {
    d = -d;
  }
  value -= (buttons & kShift) ? d * wheelInc * 0.1f : d * wheelInc;
  bounceValue();
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return true;
}

} // namespace qxmgui

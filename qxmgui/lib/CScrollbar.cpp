/*
 * Keeps the thumb's geometry and turns mouse input into value changes. getScrollerRect derives the
 * thumb from track, length and value, and serves both painting and hit tests. A press on the thumb
 * starts a drag measured from the press point; a press on the track makes a page step and starts a
 * timer that repeats it until the button goes up. Drags and steps end in changeValue, which
 * clamps, tells the listener and asks for a redraw, while the wheel path does this for itself.
 */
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
    : CControl(s, l, t, nullptr), direction_(style), scrollSize_(ss), scrollerArea_(s) {
  scrollerArea_.inset(2, 2);
  setWheelInc(0.05f);
  calculateScrollerLength();
}

// Timer and drag state are left at their defaults, so a copy made during a press is idle and the
// two bars never share a timer. The drawer pointer is shared.
CScrollbar::CScrollbar(const CScrollbar& b)
    : CControl(b),
      direction_(b.direction_),
      scrollSize_(b.scrollSize_),
      scrollerArea_(b.scrollerArea_),
      step_(b.step_),
      scrollerLength_(b.scrollerLength_),
      frameColor_(b.frameColor_),
      scrollerColor_(b.scrollerColor_),
      backgroundColor_(b.backgroundColor_),
      drawer_(b.drawer_) {
  calculateScrollerLength();
}

CScrollbar::~CScrollbar() {
  if (timer_) {
    // The timer was created with this bar as its target and must not outlive it.
    timer_->forget();
  }
}

bool CScrollbar::isTypeOf(const char* className) const {
  return isName(className, "CScrollbar") || CControl::isTypeOf(className);
}

// The thumb takes the same share of the bar as the bar takes of the content: a bar of 200 over
// content of 800 gives 0.25 * 200 = 50. Content that fits, or has no extent, gives length 0, which
// means no thumb.
void CScrollbar::calculateScrollerLength() {
  const CCoord extent = isHorizontal() ? size.getWidth() : size.getHeight();
  const CCoord content = isHorizontal() ? scrollSize_.getWidth() : scrollSize_.getHeight();
  const float ratio = content != 0 ? static_cast<float>(extent) / static_cast<float>(content) : 1.f;
  // A NaN is the only value not equal to itself, so the second test catches an undefined ratio.
  const CCoord length = (ratio >= 1.f || !(ratio == ratio)) ? 0. : ratio * extent;
  if (length != scrollerLength_) {
    scrollerLength_ = length;
    setDirty(true);
  }
}

void CScrollbar::setScrollSize(const CRect& ss) {
  if (ss != scrollSize_) {
    scrollSize_ = ss;
    calculateScrollerLength();
    setDirty(true);
  }
}

void CScrollbar::setViewSize(const CRect& newSize, bool invalidate) {
  scrollerArea_ = newSize;
  scrollerArea_.inset(2, 2);
  CControl::setViewSize(newSize, invalidate);
  // Has to follow the base call, because the length is worked out from size, not from the newSize
  // parameter.
  calculateScrollerLength();
}

// The thumb travels over the track less its own length. With a track of 196, a length of 50 and
// value 0.5 it starts 73 into the track; at value 1 it starts at 146 and ends exactly at 196.
CRect CScrollbar::getScrollerRect() const {
  CRect r(scrollerArea_);
  if (isHorizontal()) {
    r.left = scrollerArea_.left + (scrollerArea_.getWidth() - scrollerLength_) * value;
    r.right = r.left + scrollerLength_;
  } else {
    r.top = scrollerArea_.top + (scrollerArea_.getHeight() - scrollerLength_) * value;
    r.bottom = r.top + scrollerLength_;
  }
  return r;
}

void CScrollbar::draw(CDrawContext* context) {
  drawBackground(context);
  if (scrollerLength_ > 0) {
    drawScroller(context, getScrollerRect());
  }
  setDirty(false);
}

void CScrollbar::drawBackground(CDrawContext* context) {
  if (drawer_) {
    drawer_->drawScrollbarBackground(context, size, direction_, this);
    return;
  }
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setFillColor(backgroundColor_);
  context->setFrameColor(frameColor_);
  context->setLineStyle(kLineSolid);
  context->drawRect(size, kDrawFilledAndStroked);
}

void CScrollbar::drawScroller(CDrawContext* context, const CRect& r) {
  if (drawer_) {
    drawer_->drawScrollbarScroller(context, r, direction_, this);
    return;
  }
  context->setDrawMode(kAliasing);
  context->setLineWidth(1);
  context->setFillColor(scrollerColor_);
  context->setFrameColor(frameColor_);
  context->drawRect(r, kDrawFilledAndStroked);
}

void CScrollbar::changeValue(float newValue) {
  newValue = clamp01(newValue);
  // An unchanged value is not reported, so auto-repeat goes quiet once an end is reached.
  if (newValue != value) {
    value = newValue;
    valueChanged();
    invalid();
  }
}

// Moves the value one page towards the pressed point. A page is the thumb's share of the track, so
// a thumb of 50 in a track of 196 steps by about 0.255.
void CScrollbar::doStepping() {
  const CRect thumb = getScrollerRect();
  // Applies only to repeats, since the first step runs before the timer exists. Repeating pauses
  // while the pointer is off the bar or once the thumb has reached it.
  if (timer_ && (!pointInsideEdges(size, startPoint_) || pointInsideEdges(thumb, startPoint_))) {
    return;
  }
  const CCoord areaLength = isHorizontal() ? scrollerArea_.getWidth() : scrollerArea_.getHeight();
  const float page = areaLength != 0 ? static_cast<float>(scrollerLength_ / areaLength) : 0.f;
  const bool decrease = isHorizontal() ? thumb.left > startPoint_.x : thumb.top > startPoint_.y;
  changeValue(decrease ? value - page : value + page);
}

CMessageResult CScrollbar::notify(CBaseObject*, CMessage message) {
  if (message == CQXMGUITimer::kMsgTimer && timer_) {
    doStepping();
    // Tested again because doStepping runs listener code, which may have ended the press. The
    // first wait is 250, later ones 80.
    if (timer_) {
      timer_->setFireTime(80);
    }
    return kNotifyHandled;
  }
  return kNotifyUnhandled;
}

CMouseResult CScrollbar::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // An exact match: a left press together with any other button or modifier bit is swallowed
  // without effect, as is a press when there is no thumb.
  if (static_cast<int32_t>(buttons) != kLButton || scrollerLength_ == 0) {
    return kMouseHandledNoMoreEvents;
  }
  startPoint_ = where;
  // The thumb as it was at the press is the fixed base for the whole drag.
  scrollerRect_ = getScrollerRect();
  scrolling_ = pointInsideEdges(scrollerRect_, where);
  if (scrolling_) {
    return kMouseHandled;
  }
  if (!pointInsideEdges(scrollerArea_, where)) {
    return kMouseHandledNoMoreEvents;
  }
  // The immediate step must come before the timer is made, since doStepping applies its stop
  // conditions as soon as timer_ is set.
  doStepping();
  if (timer_ == nullptr) {
    timer_ = new CQXMGUITimer(this, 250);
  }
  timer_->start();
  return kMouseHandled;
}

CMouseResult CScrollbar::onMouseUp(CPoint&, const CButtonState&) {
  if (timer_) {
    timer_->forget();
    timer_ = nullptr;
  }
  return kMouseHandled;
}

CMouseResult CScrollbar::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseHandled;
  }
  // The value comes from the total distance since the press, not from adding up small moves. With
  // a track of 196 and a thumb of 50 that started at the track's beginning, a move of 73 gives 73
  // / 146 = 0.5. A thumb that fills the track has no span and gives 0.
  if (scrolling_) {
    float v = 0;
    if (isHorizontal()) {
      const CCoord span = scrollerArea_.getWidth() - scrollerRect_.getWidth();
      v = span != 0
              ? static_cast<float>(
                    (where.x - startPoint_.x + scrollerRect_.left - scrollerArea_.left) / span)
              : 0.f;
    } else {
      const CCoord span = scrollerArea_.getHeight() - scrollerRect_.getHeight();
      v = span != 0 ? static_cast<float>(
                          (where.y - startPoint_.y + scrollerRect_.top - scrollerArea_.top) / span)
                    : 0.f;
    }
    changeValue(v);
    return kMouseHandled;
  }
  const CPoint previous = startPoint_;
  // During a track press the target follows the pointer, so later timer steps head for its current
  // place.
  startPoint_ = where;
  // If the thumb had already caught up with the old point, repeating was paused; moving on to a
  // place outside the thumb's rect from the press steps at once, without waiting for the timer.
  if (pointInsideEdges(size, where) && pointInsideEdges(getScrollerRect(), previous) &&
      !pointInsideEdges(scrollerRect_, where)) {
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
  // A vertical wheel over a horizontal bar counts the other way round. The inverted flag flips the
  // sign once more, so the two together cancel out.
  if (isHorizontal() && axis == kMouseWheelAxisY) {
    d = -d;
  }
  if (buttons & kMouseWheelInverted) {
    d = -d;
  }
  // A distance of 1 at the default increment lowers the value by 0.05, or by 0.005 with shift
  // held.
  value -= (buttons & kShift) ? d * wheelInc * 0.1f : d * wheelInc;
  bounceValue();
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return true;
}

} // namespace qxmgui

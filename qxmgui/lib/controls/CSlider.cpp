/*
 * Converts between a normalized value and the position of a handle along one axis. rangeHandle is
 * the handle's travel, and setOffsetHandle() derives the limits minPos and maxPos from it, so it
 * has to run after the travel or handle size changes. Dragging goes from onMouseDown(), which
 * opens the edit and stores the grab distance, through onMouseMoved() to onMouseUp(), which closes
 * it; a non-zero oldButton_ marks a drag in progress. Wheel and keys go through stepValue(), which
 * opens and closes an edit of its own.
 */
#include "CSlider.h"

#include "../CBitmap.h"
#include "../CDrawContext.h"

#include "qxmeffectx.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

// The constructors' form of setHandle (no handle held yet), called without dispatch.
void CSlider::initHandle(CBitmap* handle) { CSlider::setHandle(handle); }

CSlider::CSlider(const CRect& s, CControlListener* l, int32_t t, const CPoint& oh, int32_t range,
                 CBitmap* handle, CBitmap* background, const CPoint& o, const int32_t st)
    : CControl(s, l, t, background), offset(o), offsetHandle(oh), style(st) {
  // The handle comes first because the travel below subtracts its size: a range of 100 with a
  // handle 20 wide leaves 80.
  initHandle(handle);
  widthControl = s.getWidth();
  heightControl = s.getHeight();
  rangeHandle = isHorizontal() ? range - widthOfSlider : range - heightOfSlider;
  minTmp = 0;
  CSlider::setOffsetHandle(offsetHandle);
  setWantsFocus(true);
}

CSlider::CSlider(const CRect& s, CControlListener* l, int32_t t, int32_t iMinPos, int32_t iMaxPos,
                 CBitmap* handle, CBitmap* background, const CPoint& o, const int32_t st)
    : CControl(s, l, t, background), offset(o), style(st) {
  initHandle(handle);
  widthControl = s.getWidth();
  heightControl = s.getHeight();
  // The two positions are in the same coordinates as the view rectangle, so the start is made
  // relative to it. With s.left 10 and positions 15 and 95, minTmp is 5 and the travel 80. Unlike
  // the other constructor's range, this distance does not include the handle.
  minTmp = isHorizontal() ? iMinPos - s.left : iMinPos - s.top;
  rangeHandle = static_cast<CCoord>(iMaxPos - iMinPos);
  CSlider::setOffsetHandle(CPoint(0, 0));
  setWantsFocus(true);
}

CSlider::CSlider(const CSlider& v)
    : CControl(v),
      offset(v.offset),
      offsetHandle(v.offsetHandle),
      pHandle(v.pHandle),
      style(v.style),
      widthOfSlider(v.widthOfSlider),
      heightOfSlider(v.heightOfSlider),
      rangeHandle(v.rangeHandle),
      minPos(v.minPos),
      maxPos(v.maxPos),
      minTmp(v.minTmp),
      widthControl(v.widthControl),
      heightControl(v.heightControl),
      zoomFactor(v.zoomFactor),
      bDrawTransparentEnabled(v.bDrawTransparentEnabled),
      bFreeClick(v.bFreeClick),
      drawStyle(v.drawStyle),
      frameColor(v.frameColor),
      backColor(v.backColor),
      valueColor(v.valueColor) {
  if (pHandle) {
    pHandle->remember();
  }
}

CSlider::~CSlider() {
  if (pHandle) {
    pHandle->forget();
  }
}

bool CSlider::isTypeOf(const char* className) const {
  return isName(className, "CSlider") || CControl::isTypeOf(className);
}

// minPos limits the handle's leading edge and maxPos its trailing edge. With minTmp 0, an offset
// of 2, a travel of 80 and a handle 20 wide, they become 2 and 102.
void CSlider::setOffsetHandle(const CPoint& val) {
  offsetHandle = val;
  if (isHorizontal()) {
    minPos = minTmp + offsetHandle.x;
    maxPos = minPos + rangeHandle + widthOfSlider;
  } else {
    minPos = minTmp + offsetHandle.y;
    maxPos = minPos + rangeHandle + heightOfSlider;
  }
}

// A bitmap without a platform bitmap counts as size 0, while a null handle leaves the previous
// size in place. The travel is not recomputed here; setViewSize() does that.
void CSlider::setHandle(CBitmap* handle) {
  exchangeReference(pHandle, handle);
  if (pHandle) {
    widthOfSlider = pHandle->getPlatformBitmap() ? pHandle->getWidth() : 0;
    heightOfSlider = pHandle->getPlatformBitmap() ? pHandle->getHeight() : 0;
  }
}

void CSlider::setDrawStyle(int32_t val) {
  if (val != drawStyle) {
    drawStyle = val;
    invalid();
  }
}

void CSlider::setFrameColor(CColor color) {
  if (color != frameColor) {
    frameColor = color;
    invalid();
  }
}

void CSlider::setBackColor(CColor color) {
  if (color != backColor) {
    backColor = color;
    invalid();
  }
}

void CSlider::setValueColor(CColor color) {
  if (color != valueColor) {
    valueColor = color;
    invalid();
  }
}

// Replaces the travel given at construction with one derived from the new size, keeping the offset
// free at both ends. A width of 100, an offset of 2 and a handle of 20 give 100 - 4 - 20 = 76.
void CSlider::setViewSize(const CRect& rect, bool invalidate) {
  CControl::setViewSize(rect, invalidate);
  minTmp = 0;
  if (isHorizontal()) {
    rangeHandle = size.getWidth() - 2 * offsetHandle.x - widthOfSlider;
  } else {
    rangeHandle = size.getHeight() - 2 * offsetHandle.y - heightOfSlider;
  }
  widthControl = size.getWidth();
  heightControl = size.getHeight();
  setOffsetHandle(offsetHandle);
}

bool CSlider::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), pBackground->getHeight());
}

// Works in coordinates relative to the view and shifts to the view's origin at the end. Rounding
// down keeps the handle on whole units: value 0.5 with a travel of 75 and an offset of 2 gives 39.
// Drawing uses this rectangle, so it has to agree with the reverse mapping in onMouseMoved().
CRect CSlider::getHandleRect() const {
  float f = getValueNormalized();
  if (isInverted()) {
    f = 1.f - f;
  }
  CRect r;
  if (isHorizontal()) {
    r.top = offsetHandle.y;
    r.bottom = r.top + heightOfSlider;
    r.left = std::max(std::floor(f * rangeHandle) + offsetHandle.x, minPos);
    r.right = std::min(r.left + widthOfSlider, maxPos);
  } else {
    r.left = offsetHandle.x;
    r.right = r.left + widthOfSlider;
    r.top = std::max(std::floor(f * rangeHandle) + offsetHandle.y, minPos);
    r.bottom = std::min(r.top + heightOfSlider, maxPos);
  }
  r.offset(size.left, size.top);
  return r;
}

void CSlider::draw(CDrawContext* context) {
  if (pBackground) {
    CRect r(size.left, size.top, size.left + widthControl, size.top + heightControl);
    pBackground->draw(context, r, offset, 1.f);
  }
  if (drawStyle != 0) {
    context->setDrawMode(kAliasing);
    if (drawStyle & (kDrawFrame | kDrawBack)) {
      context->setFrameColor(frameColor);
      context->setFillColor(backColor);
      // Both bits together fill and stroke in one call; a single bit reduces it to that part.
      CDrawStyle d = kDrawFilledAndStroked;
      if ((drawStyle & kDrawFrame) == 0) {
        d = kDrawFilled;
      } else if ((drawStyle & kDrawBack) == 0) {
        d = kDrawStroked;
      }
      context->drawRect(size, d);
    }
    context->setDrawMode(kAntiAliasing);
    if (drawStyle & kDrawValue) {
      CRect r(size);
      // Keeps the value bar inside the one-unit frame.
      r.inset(1, 1);
      const CCoord width = r.getWidth();
      float f = getValueNormalized();
      if (drawStyle & kDrawValueFromCenter) {
        if (drawStyle & kDrawInverted) {
          f = 1.f - f;
        }
        // The right edge is computed before the left one moves to the middle, since it is measured
        // from the original left. With left 0, width 100 and value 0.25 the edges are 50 and 25,
        // and normalize() puts them in order.
        r.right = r.left + f * width;
        r.left = r.left + width * 0.5;
        r.normalize();
      } else if (drawStyle & kDrawInverted) {
        r.left = r.right - f * width;
      } else {
        r.right = r.left + f * width;
      }
      context->setFillColor(valueColor);
      context->drawRect(r, kDrawFilled);
    }
  }
  if (pHandle) {
    pHandle->draw(context, getHandleRect(), CPoint(0, 0), 1.f);
  }
  setDirty(false);
}

// Sets delta_ so that the pointer coordinate minus delta_ is the handle's travel. With the view at
// 10, an offset of 2, a travel of 80 and value 0.5, the handle starts at 52. Grabbing it at 57
// gives delta_ 17, and 57 - 17 = 40 is again 0.5, so the handle does not jump.
CMouseResult CSlider::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseNotHandled;
  }
  delta_ = isHorizontal() ? offsetHandle.x + size.left : offsetHandle.y + size.top;
  if (bFreeClick) {
    // A free click puts the handle's middle near the pointer, wherever the click lands.
    delta_ += -1 + (isHorizontal() ? widthOfSlider : heightOfSlider) * 0.5;
  } else {
    float f = getValueNormalized();
    if (isInverted()) {
      f = 1.f - f;
    }
    const CCoord travel = std::trunc(f * rangeHandle);
    CRect handle(size.left + offsetHandle.x, size.top + offsetHandle.y, 0, 0);
    if (isHorizontal()) {
      handle.left += travel;
    } else {
      handle.top += travel;
    }
    handle.setWidth(widthOfSlider);
    handle.setHeight(heightOfSlider);
    const bool inside = where.x >= handle.left && where.x <= handle.right &&
                        where.y >= handle.top && where.y <= handle.bottom;
    // Without free click, a press beside the handle is declined before any edit is opened.
    if (!inside) {
      return kMouseNotHandled;
    }
    delta_ += isHorizontal() ? where.x - handle.left : where.y - handle.top;
  }
  // A marker for "no reference value yet"; the first move replaces it with the current value.
  oldVal_ = getMin() - 1;
  oldButton_ = buttons;
  beginEdit();
  if (checkDefaultValue(buttons)) {
    // Clearing this keeps a following onMouseUp() from ending the edit a second time.
    oldButton_ = 0;
    endEdit();
    return kMouseHandledNoMoreEvents;
  }
  // A press with the zoom modifier leaves the value alone until the pointer moves.
  if (buttons & kZoomModifier) {
    return kMouseHandled;
  }
  return onMouseMoved(where, buttons);
}

CMouseResult CSlider::onMouseUp(CPoint&, const CButtonState&) {
  if (oldButton_ != 0) {
    oldButton_ = 0;
    endEdit();
  }
  return kMouseHandled;
}

CMouseResult CSlider::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (oldButton_ == 0 || !(buttons & kLButton)) {
    return kMouseHandled;
  }
  const float normalized = getValueNormalized();
  if (oldVal_ == getMin() - 1) {
    oldVal_ = normalized;
  }
  const bool zoom = (buttons & kZoomModifier) != 0;
  // oldVal_ is the base for fine movement. It follows the value during normal dragging and is
  // taken anew when the buttons or modifiers change, then stays fixed while zooming so that the
  // distance is measured from where zooming began.
  if (buttons != oldButton_) {
    oldVal_ = normalized;
    if (zoom) {
      oldButton_ = buttons;
    }
  } else if (!zoom) {
    oldVal_ = normalized;
  }
  // A handle that fills the whole range has no travel, and this test avoids dividing by zero.
  float f = rangeHandle != 0
                ? static_cast<float>(((isHorizontal() ? where.x : where.y) - delta_) / rangeHandle)
                : 0.f;
  if (isInverted()) {
    f = 1.f - f;
  }
  if (zoom) {
    // With a base of 0.5, a pointer position of 0.7 and a zoomFactor of 10, the value moves only
    // to 0.52.
    f = oldVal_ + (f - oldVal_) / zoomFactor;
  }
  setValueNormalized(f);
  // Listeners are notified only if the control is dirty after the new value is set.
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return kMouseHandled;
}

bool CSlider::isStepReversed() const {
  return ((style & kVertical) && (style & kTop)) || ((style & kHorizontal) && (style & kRight));
}

// Moves the value by wheelInc per step, or a tenth of that with zoom: at a wheelInc of 0.1, two
// steps add 0.2 or 0.02. Reversed sliders flip the sign first.
void CSlider::stepValue(float steps, bool zoom) {
  if (isStepReversed()) {
    steps = -steps;
  }
  float v = getValueNormalized() + (zoom ? wheelInc * steps * 0.1f : wheelInc * steps);
  setValueNormalized(v);
  if (isDirty()) {
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
  }
}

bool CSlider::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
  // Returning false while the mouse is disabled reports the wheel event as not handled.
  if (!getMouseEnabled()) {
    return false;
  }
  stepValue(distance, (buttons & kZoomModifier) != 0);
  return true;
}

// Codes 12 and 13 step up, 11 and 14 step down, before any reversal in stepValue(). Other keys
// return -1 and change nothing.
int32_t CSlider::onKeyDown(QxmKeyCode& keyCode) {
  float step = 0;
  switch (keyCode.virtualKey) {
    case 12:
    case 13: step = 1.f; break;
    case 11:
    case 14: step = -1.f; break;
    default: return -1;
  }
  // Key modifiers use their own encoding and are mapped first, so the same zoom test works here as
  // for the mouse.
  stepValue(step, (mapQxmKeyModifier(keyCode.modifiers) & kZoomModifier) != 0);
  return 1;
}

// The orientation bit is added before the base constructor runs, because that constructor already
// chooses between width and height by it.
CHorizontalSlider::CHorizontalSlider(const CRect& s, CControlListener* l, int32_t t,
                                     const CPoint& oh, int32_t range, CBitmap* handle,
                                     CBitmap* background, const CPoint& o, const int32_t st)
    : CSlider(s, l, t, oh, range, handle, background, o, st | kHorizontal) {}

CHorizontalSlider::CHorizontalSlider(const CRect& s, CControlListener* l, int32_t t,
                                     int32_t iMinPos, int32_t iMaxPos, CBitmap* handle,
                                     CBitmap* background, const CPoint& o, const int32_t st)
    : CSlider(s, l, t, iMinPos, iMaxPos, handle, background, o, st | kHorizontal) {}

// With the vertical bit set, range is measured in height: 120 with a handle 15 high leaves a
// travel of 105.
CVerticalSlider::CVerticalSlider(const CRect& s, CControlListener* l, int32_t t, const CPoint& oh,
                                 int32_t range, CBitmap* handle, CBitmap* background,
                                 const CPoint& o, const int32_t st)
    : CSlider(s, l, t, oh, range, handle, background, o, st | kVertical) {}

// The positions are y coordinates here, taken relative to s.top by the base constructor.
CVerticalSlider::CVerticalSlider(const CRect& s, CControlListener* l, int32_t t, int32_t iMinPos,
                                 int32_t iMaxPos, CBitmap* handle, CBitmap* background,
                                 const CPoint& o, const int32_t st)
    : CSlider(s, l, t, iMinPos, iMaxPos, handle, background, o, st | kVertical) {}

} // namespace qxmgui

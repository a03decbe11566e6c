/*
 * Maps a value to an angle on an arc and back, and draws the result as a handle or as one image of
 * a strip. Drawing goes through valueToPoint(), circular dragging through valueFromPoint(). A
 * mouse gesture starts in onMouseDown(), which stores its reference points, values and scale in
 * members; onMouseMoved() reads and updates them, and onMouseUp() closes the edit. The wheel and
 * the keys leave that state alone and share stepValue(). CAnimKnob inherits the input handling and
 * replaces the drawing and sizing.
 */
#include "CKnob.h"

#include "../CBitmap.h"
#include "../CDrawContext.h"
#include "../CFrame.h"
#include "../CGraphicsPath.h"

#include "MathConstants.h"
#include "qxmeffectx.h"

#include <cmath>

namespace qxmgui {

namespace {
using mathconstants::kPi;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Masks off the modifier bits, so the left button with Alt or the zoom modifier still counts,
// while left plus right does not.
bool isLeftAlone(const CButtonState& buttons) { return (buttons & kAllButtons) == kLButton; }
} // namespace

CKnob::CKnob(const CRect& s, CControlListener* l, int32_t t, CBitmap* background, CBitmap* handle,
             const CPoint& o, int32_t style)
    : CControl(s, l, t, background), offset(o), drawStyle(style), pHandle(handle) {
  // Takes the reference that the destructor gives back. A handle 20 pixels wide gets an inset of
  // 12.5; without a handle the default of 3 stays.
  if (pHandle) {
    pHandle->remember();
    inset =
        pHandle->getPlatformBitmap() ? static_cast<float>(pHandle->getWidth() / 2.f + 2.5f) : 2.5;
  }
  // The arc starts at 135 degrees, lower left, and runs 270 degrees over the top, leaving a 90
  // degree gap at the bottom.
  setStartAngle(static_cast<float>(3.f * kPi / 4.f));
  setRangeAngle(static_cast<float>(3.f * kPi / 2.f));
  setWantsFocus(true);
}

CKnob::CKnob(const CKnob& k)
    : CControl(k),
      offset(k.offset),
      drawStyle(k.drawStyle),
      colorHandle(k.colorHandle),
      colorShadowHandle(k.colorShadowHandle),
      coronaColor(k.coronaColor),
      handleLineWidth(k.handleLineWidth),
      inset(k.inset),
      coronaInset(k.coronaInset),
      pHandle(k.pHandle),
      startAngle(k.startAngle),
      rangeAngle(k.rangeAngle),
      zoomFactor(k.zoomFactor) {
  // Both knobs release the shared handle when destroyed, so the copy needs a reference of its own.
  if (pHandle) {
    pHandle->remember();
  }
}

CKnob::~CKnob() {
  if (pHandle) {
    pHandle->forget();
  }
}

bool CKnob::isTypeOf(const char* className) const {
  return isName(className, "CKnob") || CControl::isTypeOf(className);
}

void CKnob::setStartAngle(float val) {
  startAngle = val;
  compute();
}

void CKnob::setRangeAngle(float val) {
  rangeAngle = val;
  compute();
}

void CKnob::setDrawStyle(int32_t style) {
  if (style != drawStyle) {
    drawStyle = style;
    setDirty(true);
  }
}

void CKnob::setCoronaColor(CColor color) {
  if (color != coronaColor) {
    coronaColor = color;
    setDirty(true);
  }
}

void CKnob::setCoronaInset(CCoord val) {
  if (val != coronaInset) {
    coronaInset = val;
    setDirty(true);
  }
}

void CKnob::setColorShadowHandle(CColor color) {
  if (color != colorShadowHandle) {
    colorShadowHandle = color;
    setDirty(true);
  }
}

void CKnob::setColorHandle(CColor color) {
  if (color != colorHandle) {
    colorHandle = color;
    setDirty(true);
  }
}

void CKnob::setHandleLineWidth(CCoord width) {
  if (width != handleLineWidth) {
    handleLineWidth = width;
    setDirty(true);
  }
}

// A null bitmap switches to the drawn handle and keeps the inset of the earlier one.
void CKnob::setHandleBitmap(CBitmap* bitmap) {
  exchangeReference(pHandle, bitmap);
  if (pHandle) {
    inset =
        pHandle->getPlatformBitmap() ? static_cast<float>(pHandle->getWidth() / 2.f + 2.5f) : 2.5;
  }
  setDirty(true);
}

// The result is relative to the view's top left corner, so callers add size.left and size.top.
// With the default arc, 0.5 in a 0 to 1 range gives 135 + 135 = 270 degrees, straight up.
void CKnob::valueToPoint(CPoint& point) const {
  const float span = getMax() - getMin();
  // An empty range puts the handle at the start of the arc instead of dividing by zero.
  const float norm = span != 0.f ? (value - getMin()) / span : 0.f;
  const float alpha = norm * rangeAngle + startAngle;
  const CCoord cx = size.getWidth() / 2.;
  const CCoord cy = size.getHeight() / 2.;
  point.x = cx + 0.5 + std::cos(alpha) * (cx - inset);
  point.y = cy + 0.5 + std::sin(alpha) * (cy - inset);
}

// Expects a point relative to the view and measures its angle from the middle of the arc, so each
// half of the gap goes to the nearer end. With the default arc, a point straight above gives -90 -
// 135 - 135 = -360 degrees, which wraps to 0 and yields the middle value.
float CKnob::valueFromPoint(CPoint& point) const {
  const double half = rangeAngle / 2.;
  const CCoord cx = size.getWidth() / 2.;
  const CCoord cy = size.getHeight() / 2.;
  // Dividing by the two radii undoes the stretch of a view that is not square, matching the
  // ellipse in valueToPoint().
  double a =
      std::atan2((point.y - cy) / (cy - inset), (point.x - cx) / (cx - inset)) - startAngle - half;
  // A zero radius with the point on that centre line divides 0 by 0 and ends up here as NaN.
  if (!std::isfinite(a)) {
    return getMin();
  }
  a = std::remainder(a, 2. * kPi); // into [-pi, pi]
  if (a >= kPi) {
    a -= 2. * kPi;
  }
  if (a > half) {
    return getMax();
  }
  if (a < -half) {
    return getMin();
  }
  return static_cast<float>(getMin() + (0.5 + a / rangeAngle) * (getMax() - getMin()));
}

CMouseResult CKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!isLeftAlone(buttons)) {
    return kMouseNotHandled;
  }
  beginEdit();
  // No more events are requested after a reset to the default, so the edit has to be closed here
  // and not in onMouseUp().
  if (checkDefaultValue(buttons)) {
    endEdit();
    return kMouseHandledNoMoreEvents;
  }
  mouseEditOpen = true;
  firstPoint_ = where;
  lastPoint_ = CPoint(-1, -1);
  startValue_ = getOldValue();
  modeLinear_ = false;
  entryValue_ = value;
  range_ = 200.f;
  coef_ = (getMax() - getMin()) / range_;
  oldButton_ = buttons;

  const int32_t mode = getFrame() ? getFrame()->getKnobMode() : 0;
  const bool alt = (buttons & kAlt) != 0;
  // Mode 2 drags linearly unless Alt is held; other modes, and a knob without a frame, drag
  // linearly only with Alt.
  if ((mode == 2 && !alt) || (mode != 2 && alt)) {
    // At the default factor of 1.5 the full range takes 300 pixels of travel instead of 200.
    if (buttons & kZoomModifier) {
      range_ *= zoomFactor;
    }
    lastPoint_ = where;
    modeLinear_ = true;
    coef_ = (getMax() - getMin()) / range_;
  } else {
    // This is the value under the pointer, not the knob's own, so that onMouseMoved() can detect
    // jumps across the gap.
    CPoint p(where.x - size.left, where.y - size.top);
    startValue_ = valueFromPoint(p);
    lastPoint_ = where;
  }
  // lastPoint_ already equals where, so this returns at once and the press alone does not move the
  // knob.
  return onMouseMoved(where, buttons);
}

CMouseResult CKnob::onMouseUp(CPoint&, const CButtonState&) {
  closeMouseEdit();
  return kMouseHandled;
}

CMouseResult CKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!isLeftAlone(buttons)) {
    return kMouseHandled;
  }
  if (where == lastPoint_) {
    return kMouseHandled;
  }
  lastPoint_ = where;
  if (modeLinear_) {
    // Right and up both raise the value: 30 pixels right and 10 up count as 40.
    const double diff = (where.x - firstPoint_.x) + (firstPoint_.y - where.y);
    if (buttons != oldButton_) {
      range_ = 200.f;
      if (buttons & kZoomModifier) {
        range_ *= zoomFactor;
      }
      const float coef2 = (getMax() - getMin()) / range_;
      // Keeps the value from jumping when a modifier changes during the drag. At 60 pixels in a 0
      // to 1 range, going from 1/200 to 1/300 per pixel cuts the drag's share from 0.3 to 0.2, and
      // entryValue_ gains the missing 0.1.
      entryValue_ += static_cast<float>((coef_ - coef2) * diff);
      coef_ = coef2;
      oldButton_ = buttons;
    }
    value = static_cast<float>(coef_ * diff + entryValue_);
    bounceValue();
  } else {
    const float h = (getMax() - getMin()) / 2.f;
    CPoint p(where.x - size.left, where.y - size.top);
    const float v = valueFromPoint(p);
    // A jump of more than half the range is taken as crossing the gap, and the value is held at
    // the end it came from. Going from 0.95 to 0.05 gives the maximum; startValue_ stays at 0.95,
    // so the hold lasts until the pointer is back at about 0.45 or above.
    if (startValue_ - v > h) {
      value = getMax();
    } else if (v - startValue_ > h) {
      value = getMin();
    } else {
      value = v;
      startValue_ = v;
    }
  }
  if (value != getOldValue()) {
    valueChanged();
  }
  if (isDirty()) {
    invalid();
  }
  return kMouseHandled;
}

// The value is set before the edit opens, so a step that leaves the control not dirty produces no
// gesture and no notification.
void CKnob::stepValue(float delta) {
  setValueNormalized(getValueNormalized() + delta);
  if (isDirty()) {
    invalid();
    beginEdit();
    valueChanged();
    endEdit();
  }
}

bool CKnob::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
  if (!getMouseEnabled()) {
    return false;
  }
  if (buttons & kZoomModifier) {
    stepValue(0.1f * wheelInc * distance);
  } else {
    stepValue(distance * wheelInc);
  }
  return true;
}

// Codes 11 and 14 step down, 12 and 13 step up; any other key returns -1 and changes nothing. The
// zoom modifier cuts the step to a tenth, as it does for the wheel.
int32_t CKnob::onKeyDown(QxmKeyCode& keyCode) {
  float step = 0;
  switch (keyCode.virtualKey) {
    case 11:
    case 14: step = -1.f; break;
    case 12:
    case 13: step = 1.f; break;
    default: return -1;
  }
  const int32_t modifiers = mapQxmKeyModifier(keyCode.modifiers);
  if (modifiers & kZoomModifier) {
    stepValue(step * wheelInc * 0.1f);
  } else {
    stepValue(step * wheelInc);
  }
  return 1;
}

// The limit is stored first, then a value below it is raised to it; setMax() does the same from
// above.
void CKnob::setMin(float val) {
  CControl::setMin(val);
  if (val > value) {
    setValue(val);
  }
  setDirty(true);
}

void CKnob::setMax(float val) {
  CControl::setMax(val);
  if (val < value) {
    setValue(val);
  }
  setDirty(true);
}

// Centre and radii are read from size at each use, so a new size needs no more than a redraw.
void CKnob::setViewSize(const CRect& rect, bool invalidate) {
  CControl::setViewSize(rect, invalidate);
  compute();
}

bool CKnob::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), pBackground->getHeight());
}

void CKnob::draw(CDrawContext* context) {
  if (pBackground) {
    pBackground->draw(context, size, offset, 1.f);
  }
  drawHandle(context);
  setDirty(false);
}

// A handle bitmap replaces all the drawn parts, and drawStyle then has no effect. Otherwise the
// outline, the corona and the dot or line are painted in that order, later ones on top.
void CKnob::drawHandle(CDrawContext* context) {
  CPoint where;
  valueToPoint(where);
  if (pHandle) {
    const CCoord w = pHandle->getWidth();
    const CCoord h = pHandle->getHeight();
    CRect r(std::floor(where.x + size.left - w / 2.), std::floor(where.y + size.top - h / 2.), 0,
            0);
    r.setWidth(w);
    r.setHeight(h);
    pHandle->draw(context, r, CPoint(0, 0), 1.f);
    return;
  }
  context->setDrawMode(kAntiAliasing);
  CRect arcRect(size);
  arcRect.inset(coronaInset, coronaInset);
  if (drawStyle & (kCoronaOutlineStyle | kCoronaStyle)) {
    const double s = startAngle * kDegreesPerRadian;
    const double r = rangeAngle * kDegreesPerRadian;
    if (drawStyle & kCoronaOutlineStyle) {
      if (CGraphicsPath* path = context->createGraphicsPath()) {
        path->addArc(arcRect, s, s + r, rangeAngle > 0);
        context->setFrameColor(colorShadowHandle);
        context->setLineStyle(kLineSolid);
        // Being 2 wider than the corona, the outline shows by 1 on each side of it.
        context->setLineWidth(handleLineWidth + 2.);
        context->drawGraphicsPath(path, CDrawContext::kPathStroked);
        path->forget();
      }
    }
    if (drawStyle & kCoronaStyle) {
      if (CGraphicsPath* path = context->createGraphicsPath()) {
        float f = getValueNormalized();
        if (drawStyle & kCoronaInvertedStyle) {
          f = 1.f - f;
        }
        if (drawStyle & kCoronaFromCenterStyle) {
          // Starts at the top, 270 degrees, whatever startAngle is. With a 270 degree range, 0.75
          // sweeps 67.5 degrees clockwise and 0.25 sweeps as far the other way.
          const double sweep = (f - 0.5) * r;
          path->addArc(arcRect, 270., 270. + sweep, sweep > 0);
        } else if (drawStyle & kCoronaInvertedStyle) {
          // f is already inverted here, so the arc runs back from the end to the handle. With the
          // default angles and a value of 0.25, it goes from 405 back by 202.5 to 202.5 degrees.
          path->addArc(arcRect, s + r, s + r - f * r, f * r <= 0);
        } else {
          path->addArc(arcRect, s, s + f * r, f * r >= 0);
        }
        context->setFrameColor(coronaColor);
        context->setLineStyle((drawStyle & kCoronaDashedStyle) ? kLineOnOffDash : kLineSolid);
        context->setLineWidth(handleLineWidth);
        context->drawGraphicsPath(path, CDrawContext::kPathStroked);
        path->forget();
      }
    }
  }
  if (drawStyle & kHandleCircleStyle) {
    const CPoint m(where.x + size.left, where.y + size.top);
    const CCoord d = 0.5 + handleLineWidth;
    context->setFillColor(colorHandle);
    context->setFrameColor(colorShadowHandle);
    context->setLineWidth(0.5);
    context->setLineStyle(kLineSolid);
    context->drawEllipse(CRect(m.x - d, m.y - d, m.x + d, m.y + d), kDrawFilledAndStroked);
  } else {
    const CPoint o(size.left - 1, size.top);
    CPoint a(where.x + o.x, where.y + o.y);
    CPoint b(size.getWidth() / 2. + o.x, size.getHeight() / 2. + o.y);
    context->setLineWidth(handleLineWidth);
    context->setLineStyle(kLineSolid);
    context->setFrameColor(colorShadowHandle);
    context->moveTo(a);
    context->lineTo(b);
    // The main line lies one pixel right of and above the shadow line, which stays visible at the
    // lower left.
    a.offset(1, -1);
    b.offset(1, -1);
    context->setFrameColor(colorHandle);
    context->moveTo(a);
    context->lineTo(b);
  }
}

// The given count lasts only if there is no background or the height is 0; otherwise
// setHeightOfOneImage() replaces it with the number of images that fit.
CAnimKnob::CAnimKnob(const CRect& s, CControlListener* l, int32_t t, int32_t count, CCoord height,
                     CBitmap* background, const CPoint& o)
    : CKnob(s, l, t, background, nullptr, o, 0) {
  inset = 0;
  IMultiBitmapControl::setNumSubPixmaps(count);
  invalid();
  CAnimKnob::setHeightOfOneImage(height);
}

CAnimKnob::CAnimKnob(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                     const CPoint& o)
    : CKnob(s, l, t, background, nullptr, o, 0) {
  inset = 0;
  heightOfOneImage = s.getHeight();
  subPixmaps = (background && heightOfOneImage != 0)
                   ? static_cast<int32_t>(background->getHeight() / heightOfOneImage)
                   : 0;
  invalid();
}

CAnimKnob::CAnimKnob(const CAnimKnob& k)
    : CKnob(k), IMultiBitmapControl(k), bInverseBitmap_(k.bInverseBitmap_) {
  CAnimKnob::setHeightOfOneImage(k.heightOfOneImage);
}

bool CAnimKnob::isTypeOf(const char* className) const {
  return isName(className, "CAnimKnob") || CKnob::isTypeOf(className);
}

void CAnimKnob::setHeightOfOneImage(const CCoord& height) {
  IMultiBitmapControl::setHeightOfOneImage(height);
  if (pBackground && heightOfOneImage != 0) {
    setNumSubPixmaps(static_cast<int32_t>(pBackground->getHeight() / heightOfOneImage));
  }
}

void CAnimKnob::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

void CAnimKnob::setBackground(CBitmap* background) {
  CKnob::setBackground(background);
  // A missing image height is taken from the view first, because the count below is derived from
  // it.
  if (heightOfOneImage == 0) {
    heightOfOneImage = size.getHeight();
  }
  if (background && heightOfOneImage != 0) {
    setNumSubPixmaps(static_cast<int32_t>(background->getHeight() / heightOfOneImage));
  }
}

bool CAnimKnob::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

void CAnimKnob::draw(CDrawContext* context) {
  if (pBackground) {
    CPoint where(0, 0);
    if (value >= 0.f && heightOfOneImage > 0.) {
      // With 60 images of 32 pixels, t is 59 * 32 = 1888. A value of 0.5 gives 944, and removing
      // the remainder of 16 leaves 928, the top of image 29; without that step, parts of two
      // images would show.
      const CCoord t = (subPixmaps - 1) * heightOfOneImage;
      CCoord y = bInverseBitmap_ ? std::floor((1. - value) * t) : std::floor(value * t);
      const int64_t whole = static_cast<int64_t>(heightOfOneImage);
      if (whole > 0) {
        y -= static_cast<int64_t>(y) % whole;
      }
      where.y = y;
    }
    pBackground->draw(context, size, where, 1.f);
  }
  setDirty(false);
}

} // namespace qxmgui

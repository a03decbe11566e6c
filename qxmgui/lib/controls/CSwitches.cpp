/*
 * Implements switches that show one picture out of a vertical strip. CSwitchBase converts between
 * value and position with getPosition() and valueOfPosition(), and mouse, keys and drawing all go
 * through that pair; its two subclasses only fix the axis. The rocker switch instead rests at its
 * centre and is deflected to minimum or maximum while a button or key is held, or for a short time
 * after a wheel turn. Each kind of input on the rocker has its own begin and end of an edit, and
 * those pairs must stay balanced.
 */
#include "CSwitches.h"

#include "../CBitmap.h"
#include "../CQXMGUITimer.h"

#include "qxmeffectx.h"

#include <algorithm>

namespace qxmgui {

namespace {

constexpr uint8_t kLeftKey = 11, kUpKey = 12, kRightKey = 13, kDownKey = 14;

} // namespace

CSwitchBase::CSwitchBase(const CRect& s, CControlListener* l, int32_t t, int32_t subPixmapCount,
                         CCoord height, CBitmap* background, const CPoint& o, bool h)
    : CControl(s, l, t, background), offset(o), horizontal(h) {
  subPixmaps = subPixmapCount;
  invalid();
  heightOfOneImage = height;
  setDefaultValue(0.f);
  setWantsFocus(true);
}

CSwitchBase::CSwitchBase(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                         const CPoint& o, bool h)
    : CControl(s, l, t, background), offset(o), horizontal(h) {
  // One picture is taken to be as tall as the control, and the count follows from the strip: a
  // bitmap 120 high in a control 30 high gives 4 positions. A fraction of a picture is cut off,
  // and a missing bitmap or zero height gives 0.
  heightOfOneImage = s.getHeight();
  subPixmaps = (background && heightOfOneImage != 0)
                   ? static_cast<int32_t>(background->getHeight() / heightOfOneImage)
                   : 0;
  invalid();
  setDefaultValue(0.f);
  setWantsFocus(true);
}

CSwitchBase::CSwitchBase(const CSwitchBase& o)
    : CControl(o), IMultiBitmapControl(o), offset(o.offset), horizontal(o.horizontal) {
  setWantsFocus(true);
}

void CSwitchBase::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

int32_t CSwitchBase::getPosition() const {
  if (subPixmaps < 2) {
    return 0;
  }
  // Adding 0.5 before the cast rounds to the nearest position. With 4 pictures, a normalized value
  // of 0.4 gives 3 * 0.4 + 0.5 = 1.7, hence position 1.
  return static_cast<int32_t>((subPixmaps - 1) * getValueNormalized() + 0.5f);
}

float CSwitchBase::valueOfPosition(int32_t p) const {
  // With fewer than two positions N - 1 would be a zero divisor: only position 0 exists.
  if (subPixmaps < 2) {
    return getMin();
  }
  // Inverse of getPosition(): with 4 positions and a range of 0 to 1, position 1 becomes 0.333. p
  // is not limited here, so callers check or clamp it themselves.
  return static_cast<float>(p) / static_cast<float>(subPixmaps - 1) * (getMax() - getMin()) +
         getMin();
}

void CSwitchBase::draw(CDrawContext* context) {
  if (pBackground) {
    // Moves down the strip by whole pictures: position 2 with a height of 30 starts at 60.
    pBackground->draw(context, size, CPoint(0, getPosition() * heightOfOneImage), 1.f);
  }
  setDirty(false);
}

CMouseResult CSwitchBase::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseNotHandled;
  }
  // Length of the area shared out among the positions: the bitmap's width for a horizontal switch,
  // the height of one picture for a vertical one. A height of 60 with 3 positions gives a coef of
  // 20 per position; with no positions, coef is 0.
  const CCoord length = horizontal ? (pBackground ? pBackground->getWidth() : 0) : heightOfOneImage;
  coef = subPixmaps > 0 ? length / subPixmaps : 0;
  // The edit opens before the default-value check so that a reset also lies inside a begin and end
  // pair. On that path mouseEditOpen is not set here.
  beginEdit();
  if (checkDefaultValue(buttons)) {
    endEdit();
    return kMouseHandledNoMoreEvents;
  }
  mouseEditOpen = true;
  // Applies the press position at once, so a plain click switches without any movement.
  return onMouseMoved(where, buttons);
}

CMouseResult CSwitchBase::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  // Both conditions are needed: a move with the left button held but no open edit must not change
  // the value.
  if (!(buttons & kLButton) || !mouseEditOpen) {
    return kMouseHandled;
  }
  const CCoord along = horizontal ? where.x - size.left : where.y - size.top;
  // The pointer may be outside the control, which makes p negative or too large. With a coef of 20
  // and 3 positions, 70 gives p = 3 and a value of 1.5 in a range of 0 to 1, which the clamp below
  // brings back to 1. A coef of 0 selects position 0 instead of dividing.
  const int32_t p = coef > 0 ? static_cast<int32_t>(along / coef) : 0;
  value = std::min(std::max(valueOfPosition(p), getMin()), getMax());
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return kMouseHandled;
}

CMouseResult CSwitchBase::onMouseUp(CPoint&, const CButtonState&) {
  closeMouseEdit();
  return kMouseHandled;
}

int32_t CSwitchBase::onKeyDown(QxmKeyCode& keyCode) {
  if (keyCode.modifiers != 0) {
    return -1;
  }
  // Steps start from the rounded position, so a value between two positions lands exactly on a
  // neighbour: 0.4 with 4 positions counts as 1, and the next key leads to 2, or 0.667.
  const int32_t p = getPosition();
  const uint8_t previousKey = horizontal ? kLeftKey : kUpKey;
  const uint8_t nextKey = horizontal ? kRightKey : kDownKey;
  if (keyCode.virtualKey == previousKey) {
    if (p >= 1) {
      value = valueOfPosition(p - 1);
    }
  } else if (keyCode.virtualKey == nextKey) {
    // At either end the value is left as it is; the key then counts as handled only if the control
    // is dirty.
    if (p < subPixmaps - 1) {
      value = valueOfPosition(p + 1);
    }
  } else {
    return -1;
  }
  if (isDirty()) {
    invalid();
    // Every key step is a complete edit of its own, unlike a drag, which stays open until the
    // button is released.
    beginEdit();
    valueChanged();
    endEdit();
    return 1;
  }
  return -1;
}

bool CSwitchBase::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  // Uses the height of a single picture, since the bitmap's full height covers all positions.
  return resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

// The unnamed int32_t argument is ignored; the closing true selects the horizontal axis. The
// vertical constructors pass false.
CHorizontalSwitch::CHorizontalSwitch(const CRect& s, CControlListener* l, int32_t t, int32_t n,
                                     CCoord h, int32_t, CBitmap* background, const CPoint& o)
    : CSwitchBase(s, l, t, n, h, background, o, true) {}

CHorizontalSwitch::CHorizontalSwitch(const CRect& s, CControlListener* l, int32_t t,
                                     CBitmap* background, const CPoint& o)
    : CSwitchBase(s, l, t, background, o, true) {}

bool CHorizontalSwitch::isTypeOf(const char* className) const {
  return isName(className, "CHorizontalSwitch") || CControl::isTypeOf(className);
}

CVerticalSwitch::CVerticalSwitch(const CRect& s, CControlListener* l, int32_t t, int32_t n,
                                 CCoord h, int32_t, CBitmap* background, const CPoint& o)
    : CSwitchBase(s, l, t, n, h, background, o, false) {}

CVerticalSwitch::CVerticalSwitch(const CRect& s, CControlListener* l, int32_t t,
                                 CBitmap* background, const CPoint& o)
    : CSwitchBase(s, l, t, background, o, false) {}

bool CVerticalSwitch::isTypeOf(const char* className) const {
  return isName(className, "CVerticalSwitch") || CControl::isTypeOf(className);
}

// Rocker switch

CRockerSwitch::CRockerSwitch(const CRect& s, CControlListener* l, int32_t t, CCoord height,
                             CBitmap* background, const CPoint& o, const int32_t st)
    : CControl(s, l, t, background), offset_(o), style_(st) {
  heightOfOneImage = height;
  init();
}

CRockerSwitch::CRockerSwitch(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                             const CPoint& o, const int32_t st)
    : CControl(s, l, t, background), offset_(o), style_(st) {
  heightOfOneImage = s.getHeight();
  init();
}

void CRockerSwitch::init() {
  // One picture each for minimum, centre and maximum. The range is set before the value, so that 0
  // already lies inside it as the midpoint of -1 and 1.
  subPixmaps = 3;
  invalid();
  setWantsFocus(true);
  setMin(-1.f);
  setMax(1.f);
  setValue(0.f);
}

// The original's reset timer is not taken over: it reports to the original, and each switch
// releases its own.
CRockerSwitch::CRockerSwitch(const CRockerSwitch& r)
    : CControl(r), IMultiBitmapControl(r), offset_(r.offset_), style_(r.style_) {
  setWantsFocus(true);
}

CRockerSwitch::~CRockerSwitch() {
  // The timer was created with this switch as its target, so the reference is given up along with
  // the switch.
  if (resetValueTimer_) {
    resetValueTimer_->forget();
  }
}

bool CRockerSwitch::isTypeOf(const char* className) const {
  return isName(className, "CRockerSwitch") || CControl::isTypeOf(className);
}

void CRockerSwitch::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

void CRockerSwitch::draw(CDrawContext* context) {
  // Picks the picture by exact comparison, which works because the handlers assign the results of
  // the same getters. With a height of 20, minimum starts at 0, centre at 20 and maximum at 40
  // below the offset; a value in between shows the first picture.
  CPoint where(offset_);
  if (value == getMax()) {
    where.y += 2 * heightOfOneImage;
  } else if (value == getCenter()) {
    where.y += heightOfOneImage;
  }
  if (pBackground) {
    pBackground->draw(context, size, where, 1.f);
  }
  setDirty(false);
}

CMouseResult CRockerSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return beginPressEdit(where, buttons, fEntryState_);
}

CMouseResult CRockerSwitch::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseHandled;
  }
  // The half under the pointer decides: in a switch 40 wide, 0 to 20 from the left edge gives
  // minimum and anything further right maximum. Outside the edges the value goes back to
  // fEntryState_, so dragging away undoes the deflection while the button is still down.
  if (pointInsideEdges(size, where)) {
    if (style_ & kHorizontal) {
      value = where.x <= size.left + size.getWidth() / 2. ? getMin() : getMax();
    } else {
      value = where.y <= size.top + size.getHeight() / 2. ? getMin() : getMax();
    }
  } else {
    value = fEntryState_;
  }
  if (isDirty()) {
    valueChanged();
    invalid();
  }
  return kMouseHandled;
}

CMouseResult CRockerSwitch::onMouseUp(CPoint&, const CButtonState&) {
  value = getCenter();
  if (isDirty()) {
    invalid();
  }
  closeMouseEdit();
  return kMouseHandled;
}

int32_t CRockerSwitch::onKeyDown(QxmKeyCode& keyCode) {
  if (keyCode.modifiers != 0) {
    return -1;
  }
  float v = 0;
  if ((style_ & kHorizontal) && keyCode.virtualKey == kLeftKey) {
    v = getMin();
  } else if ((style_ & kHorizontal) && keyCode.virtualKey == kRightKey) {
    v = getMax();
  } else if ((style_ & kVertical) && keyCode.virtualKey == kUpKey) {
    v = getMin();
  } else if ((style_ & kVertical) && keyCode.virtualKey == kDownKey) {
    v = getMax();
  } else {
    return -1;
  }
  // The deflection lasts while the key is held; onKeyUp() returns the value to the centre and ends
  // the edit opened here.
  value = v;
  invalid();
  // A held key repeats its press: only the first one begins the edit.
  if (!keyEditOpen_) {
    keyEditOpen_ = true;
    beginEdit();
  }
  valueChanged();
  return 1;
}

int32_t CRockerSwitch::onKeyUp(QxmKeyCode& keyCode) {
  if (keyCode.modifiers != 0) {
    return -1;
  }
  // The release answers the keys its style deflects with, so a vertical rocker returns
  // to the centre too; only a release after a key press ends an edit.
  const bool horizontalKey = keyCode.virtualKey == kLeftKey || keyCode.virtualKey == kRightKey;
  const bool verticalKey = keyCode.virtualKey == kUpKey || keyCode.virtualKey == kDownKey;
  const bool ours = ((style_ & kHorizontal) && horizontalKey) ||
                    ((style_ & kVertical) && verticalKey) ||
                    (!(style_ & (kHorizontal | kVertical)) && horizontalKey);
  if (!ours) {
    return -1;
  }
  value = getCenter();
  invalid();
  valueChanged();
  if (keyEditOpen_) {
    keyEditOpen_ = false;
    endEdit();
  }
  return 1;
}

bool CRockerSwitch::onWheel(const CPoint&, const float& distance, const CButtonState&) {
  if (!getMouseEnabled()) {
    return false;
  }
  // A wheel has no release, so the timer stands in for one. The edit opened here stays open across
  // further wheel events until notify() ends it.
  value = distance > 0 ? getMin() : getMax();
  if (isDirty()) {
    invalid();
    if (!wheelEditOpen_) {
      wheelEditOpen_ = true;
      beginEdit();
    }
    valueChanged();
  }
  if (resetValueTimer_ == nullptr) {
    resetValueTimer_ = new CQXMGUITimer(this, 200);
  }
  // Stopping and starting again restarts the interval, so the return to centre is counted from the
  // last wheel event, not the first.
  resetValueTimer_->stop();
  resetValueTimer_->start();
  return true;
}

CMessageResult CRockerSwitch::notify(CBaseObject* sender, CMessage) {
  // The null test comes first because resetValueTimer_ is itself null when no timer is pending,
  // and a null sender would then match it.
  if (sender == nullptr || sender != resetValueTimer_) {
    return kNotifyUnhandled;
  }
  value = getCenter();
  // Reported before endEdit(), so the return to the centre still belongs to the wheel's edit.
  valueChanged();
  if (wheelEditOpen_) {
    wheelEditOpen_ = false;
    endEdit();
  }
  CQXMGUITimer* timer = resetValueTimer_;
  // The member is cleared before the reference is released, so it does not keep pointing to a
  // released timer; the next wheel event finds null and creates a new one.
  resetValueTimer_ = nullptr;
  timer->forget();
  return kNotifyHandled;
}

bool CRockerSwitch::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

} // namespace qxmgui

/*
 * Implements mouse handling and drawing for the editor's spinner, draggable label, left-right
 * switch and bitmap slider. The first three change a value in the range 0 to 1, then report it to
 * the listener between beginEdit and endEdit. A held spinner goes on through timer messages to
 * notify until the value hits a limit or the button is released. The label reports the control it
 * drives instead of itself, and the slider only replaces the drawing.
 */
#include "VicinorControls.h"

#include "CBitmap.h"
#include "CDrawContext.h"
#include "CFrame.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

namespace {
// Wraps the change in one begin and end pair, so each step is a complete edit of its own. Without
// a listener nothing is sent.
void tell(CControl* c) {
  if (!c->getListener()) return;
  c->beginEdit();
  c->getListener()->valueChanged(c);
  c->endEdit();
}
} // namespace

// The spinner --------------------------------------------------------------------------------

CUpDownSpin::CUpDownSpin(const CRect& r, CControlListener* l, int32_t t, CBitmap* background,
                         double arrows, bool wraps)
    : CControl(r, l, t, background), arrowWidth_(arrows), wrap_(wraps) {
  // Only the arrow strip at the right edge takes the mouse; the rest of the rectangle is left to
  // whatever lies there.
  mouseableArea.left = mouseableArea.right - arrowWidth_;
}

CUpDownSpin::CUpDownSpin(const CUpDownSpin& o)
    : CControl(o), arrowWidth_(o.arrowWidth_), wrap_(o.wrap_) {}

CUpDownSpin::~CUpDownSpin() {
  if (timer_) timer_->forget();
}

bool CUpDownSpin::isTypeOf(const char* className) const {
  return isName(className, "CUpDownSpin") || CControl::isTypeOf(className);
}

// With an increment of 0.1, a click in the upper half gives 0.1, in the lower half -0.1, and with
// Shift 0.01 or -0.01.
float CUpDownSpin::stepAt(const CPoint& where, const CButtonState& buttons) const {
  float s = getWheelInc();
  if (buttons & kShift) s *= 0.1f;
  const double middle = (mouseableArea.top + mouseableArea.bottom) / 2;
  if (where.y >= middle) s = -s;
  return s;
}

// A wrapping spinner jumps to the opposite end and drops the excess: 0.95 + 0.1 becomes 0, where a
// non-wrapping one stops at 1.
void CUpDownSpin::applyStep(float delta) {
  value += delta;
  if (value > 1) value = wrap_ ? 0 : 1;
  if (value < 0) value = wrap_ ? 1 : 0;
}

void CUpDownSpin::tellListener() { tell(this); }

CMouseResult CUpDownSpin::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseNotHandled;
  if (checkDefaultValue(buttons)) return timer_ ? kMouseHandled : kMouseHandledNoMoreEvents;
  // A running timer means a spin is already under way, so a second press must not start another
  // timer.
  if (timer_) return kMouseHandled;
  step_ = stepAt(where, buttons);
  spinning_ = true;
  applyStep(step_);
  invalid();
  tellListener();
  doIdleStuff();
  // A wrapping spinner makes one step for each press and never gets a timer, which is why notify
  // only has to clamp.
  if (wrap_) return kMouseHandled;
  timer_ = new CQXMGUITimer(this, 250);
  timer_->start();
  return kMouseHandled;
}

// One repeat of a held arrow. Reaching a limit ends the spin and sets the step to 0, so the arrow
// is drawn at rest.
CMessageResult CUpDownSpin::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) return kNotifyUnhandled;
  if (spinning_) {
    value += step_;
    if (value > 1) {
      value = 1;
      spinning_ = false;
      step_ = 0;
    } else if (value < 0) {
      value = 0;
      spinning_ = false;
      step_ = 0;
    }
    invalid();
    tellListener();
    doIdleStuff();
  }
  // The first repeat waits 250, the following ones 80. Once the spin has ended, the timer is
  // released and the pointer cleared so that the next press can start a new one.
  if (spinning_ && timer_) {
    timer_->setFireTime(80);
  } else if (timer_) {
    timer_->forget();
    timer_ = nullptr;
  }
  return kNotifyHandled;
}

CMouseResult CUpDownSpin::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!spinning_) return kMouseHandledNoMoreEvents;
  // Leaving the arrows sets the step to 0, which pauses the change while the timer runs on. Coming
  // back resumes it, and crossing the middle reverses the direction.
  step_ = mouseableArea.pointInside(where) ? stepAt(where, buttons) : 0;
  return kMouseHandled;
}

CMouseResult CUpDownSpin::onMouseUp(CPoint&, const CButtonState&) {
  spinning_ = false;
  step_ = 0;
  setDirty();
  if (timer_) {
    timer_->forget();
    timer_ = nullptr;
  }
  return kMouseHandledNoMoreEvents;
}

bool CUpDownSpin::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
  if (distance > 0 && value == 1) return true;
  if (distance < 0 && value == 0) return true;
  float s = getWheelInc();
  if (buttons & kShift) s *= 0.1f;
  // Only the direction of the wheel counts, not how far it was turned.
  applyStep(distance > 0 ? s : -s);
  invalid();
  tellListener();
  doIdleStuff();
  return true;
}

// The background holds three images stacked vertically: at rest, down arrow pressed, up arrow
// pressed. The sign of the step picks one.
void CUpDownSpin::draw(CDrawContext* context) {
  const int32_t index = step_ > 0 ? 2 : step_ < 0 ? 1 : 0;
  if (CBitmap* b = getBackground()) b->draw(context, size, CPoint(0, index * b->getHeight() / 3));
  setDirty(false);
}

// The dragged label ---------------------------------------------------------------------------

CTextLabelScroll::CTextLabelScroll(const CRect& r, CControlListener* l)
    : CTextLabel(r, nullptr, nullptr, 0) {
  setListener(l);
}

CMouseResult CTextLabelScroll::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton) || !slave_) return kMouseNotHandled;
  if (checkDefaultValue(buttons)) return kMouseHandledNoMoreEvents;
  dragging_ = true;
  pressPoint_ = where;
  startValue_ = slave_->getValue();
  return kMouseHandled;
}

// The change is measured from the press point, not from the previous move, so rounding does not
// add up. Dragging 50 up adds 50 / 500 = 0.1 to the start value, or 0.01 with Shift.
CMouseResult CTextLabelScroll::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!slave_) return kMouseNotHandled;
  if (!dragging_) return kMouseHandledNoMoreEvents;
  double change = (pressPoint_.y - where.y) / dragRange_;
  if (buttons & kShift) change *= 0.1;
  const float v = static_cast<float>(std::min(1.0, std::max(0.0, startValue_ + change)));
  if (v != slave_->getValue()) {
    slave_->setValue(v);
    slave_->beginEdit();
    // The listener receives the driven control, so it sees that control's tag and value and not
    // the label's.
    if (getListener()) getListener()->valueChanged(slave_);
    slave_->endEdit();
    doIdleStuff();
  }
  return kMouseHandled;
}

CMouseResult CTextLabelScroll::onMouseUp(CPoint&, const CButtonState&) {
  if (!slave_) return kMouseNotHandled;
  dragging_ = false;
  return kMouseHandledNoMoreEvents;
}

// The left-right switch ------------------------------------------------------------------------

CHorizontalLRSwitch::CHorizontalLRSwitch(const CRect& r, CControlListener* l, int32_t t,
                                         int32_t images, CCoord imageHeight, CBitmap* background)
    : CHorizontalSwitch(r, l, t, images, imageHeight, 3, background) {}

CMouseResult CHorizontalLRSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) return kMouseNotHandled;
  // Positions 0, 1 and 2 are stored as 0, 0.5 and 1. Adding 2 modulo 3 is one step back without a
  // negative remainder: from position 0 a click in the right half leads to 2, value 1.
  const int32_t p = static_cast<int32_t>(std::floor(value * 2 + 0.5f));
  const double middle = (mouseableArea.left + mouseableArea.right) / 2;
  const int32_t next = where.x <= middle ? (p + 1) % 3 : (p + 2) % 3;
  value = next / 2.f;
  invalid();
  if (getListener()) tell(this);
  doIdleStuff();
  return kMouseHandledNoMoreEvents;
}

// Replaces the inherited key handling, so keys do not move this switch.
int32_t CHorizontalLRSwitch::onKeyDown(QxmKeyCode&) { return -1; }

// The bitmap slider ---------------------------------------------------------------------------

void CSlider2::draw(CDrawContext* context) {
  if (CBitmap* b = getBackground())
    b->draw(context,
            CRect(size.left, size.top, size.left + widthOfSlider, size.top + heightOfSlider),
            offset);
  if (pHandle) {
    float v = getValueNormalized();
    // Right and bottom styles count from the far end: with kBottom, value 0.75 and a range of 200,
    // the handle starts at 0.25 * 200 = 50 from the top, plus the offset.
    if (style & (kRight | kBottom)) v = 1 - v;
    const double w = pHandle->getWidth(), h = pHandle->getHeight();
    CRect r;
    if (style & kHorizontal) {
      r.left = std::max(minPos, std::floor(v * rangeHandle + 0.5) + offsetHandle.x);
      r.right = std::min(maxPos, r.left + w);
      r.top = offsetHandle.y;
      r.bottom = r.top + h;
    } else {
      r.top = std::max(minPos, std::floor(v * rangeHandle + 0.5) + offsetHandle.y);
      r.bottom = std::min(maxPos, r.top + h);
      r.left = offsetHandle.x;
      r.right = r.left + w;
    }
    // Up to here the rectangle is relative to the slider; drawing needs the frame's coordinates.
    r.offset(size.left, size.top);
    pHandle->draw(context, r);
  }
  setDirty(false);
}

} // namespace qxmgui

/*
 * Shows a control value as one image of a vertical strip and turns clicks and wheel turns into new
 * values. Drawing multiplies an image number by the height of one image to get the offset into the
 * background. The wheel handlers replay a turn as clicks on the same control, so the stepping
 * rules live in the mouse handlers alone.
 */
#include "CustomControls.h"

#include "CBitmap.h"
#include "CDrawContext.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

namespace {
// Begin-edit, the listener's valueChanged, end-edit.
void tellListener(CControl* c) {
  // Without a listener the begin and end of the edit are left out too. The new value must already
  // be set, since the listener is handed the control and not a number.
  if (!c->getListener()) return;
  c->beginEdit();
  c->getListener()->valueChanged(c);
  c->endEdit();
}
} // namespace

// Rounds to the nearest image: among 5 images 0.3 gives floor(4 x 0.3 + 0.5) = 1. The negated
// comparison also sends NaN to image 0. Values above 1 are not limited here.
int32_t CAnimKnob2::imageIndex(float v, int32_t count) {
  if (!(v >= 0) || count <= 0) return 0;
  return static_cast<int32_t>(std::floor((count - 1) * v + 0.5f));
}

void CAnimKnob2::draw(CDrawContext* context) {
  const int32_t count = getNumSubPixmaps();
  const double imageHeight = getHeightOfOneImage();
  double offsetY = 0;
  // The minimum keeps a value above 1 on the last image.
  if (value >= 0)
    offsetY = std::min(imageIndex(value, count) * imageHeight, (count - 1) * imageHeight);
  if (CBitmap* b = getBackground()) b->draw(context, size, CPoint(0, offsetY));
  setDirty(false);
}

CNButton::CNButton(const CRect& r, CControlListener* l, int32_t t, CBitmap* background,
                   int32_t buttonStyle)
    : CControl(r, l, t, background), style(buttonStyle) {
  const double h = r.getHeight();
  // Whole images only: a strip 100 high on a button 20 high has 5 states. No background or no
  // height gives 0, which draw and onMouseDown test before dividing.
  states = background && h > 0 ? static_cast<int32_t>(background->getHeight() / h) : 0;
  setDefaultValue(0);
}

CNButton::CNButton(const CNButton& o) : CControl(o), style(o.style), states(o.states) {}

bool CNButton::isTypeOf(const char* className) const {
  return isName(className, "CNButton") || CControl::isTypeOf(className);
}

void CNButton::draw(CDrawContext* context) {
  if (CBitmap* b = getBackground()) {
    // With 5 states on a strip 100 high, 0.5 gives 4 x 0.5 x 20 = 40, the third image.
    const double offset = states > 0 ? (states - 1) * value * (b->getHeight() / states) : 0;
    b->draw(context, size, CPoint(0, offset));
  }
  setDirty(false);
}

CMouseResult CNButton::onMouseDown(CPoint&, const CButtonState& buttons) {
  const bool left = (buttons & kLButton) != 0, right = (buttons & kRButton) != 0;
  if (!left && !right) return kMouseNotHandled;
  if (!checkDefaultValue(buttons)) {
    // One state more or less; a button of fewer than two states has no step.
    const float step = states > 1 ? 1.f / static_cast<float>(states - 1) : 1.f;
    if (left) {
      // The margin keeps a sum of rounded steps that lands just above 1 from wrapping. With 5
      // states, 0.75 goes to 1 and the next click to 0.
      value += step;
      if (value > 1.0001f) value = 0;
    } else {
      value -= step;
      if (value < -0.0001f) value = 1;
    }
    // Makes the ends exact after the margin, because onWheel compares with 1 and 0 directly.
    if (value > 1) value = 1;
    if (value < 0) value = 0;
    invalid();
    tellListener(this);
  } else {
    invalid();
  }
  doIdleStuff();
  return kMouseHandledNoMoreEvents;
}

// Up is a left click and down a right click. The ends are tested first so that the wheel stops
// there, where a click would wrap round.
bool CNButton::onWheel(const CPoint& where, const float& distance, const CButtonState&) {
  CPoint p = where;
  if (distance > 0) {
    if (value != 1) onMouseDown(p, CButtonState(kLButton));
  } else if (distance < 0) {
    if (value != 0) onMouseDown(p, CButtonState(kRButton));
  } else {
    onMouseDown(p, CButtonState(kRButton));
  }
  return true;
}

CMouseResult COnOffButton2::onMouseDown(CPoint& where, const CButtonState& buttons) {
  CButtonState b = buttons;
  // Swaps the right button's bit for the left one and keeps the other bits, such as modifiers.
  if (b & kRButton) b = CButtonState((b & ~kRButton) | kLButton);
  return COnOffButton::onMouseDown(where, b);
}

bool COnOffButton2::onWheel(const CPoint& where, const float& distance, const CButtonState&) {
  CPoint p = where;
  const bool on = value > 0.5f;
  // Clicks only when the turn asks for the other state: up while off, down while on. A further
  // turn the same way changes nothing.
  if ((distance > 0 && !on) || (distance < 0 && on)) {
    onMouseDown(p, CButtonState(kLButton));
    onMouseUp(p, CButtonState(kLButton));
  }
  return true;
}

CMovieBitmapS::CMovieBitmapS(const CRect& r, CControlListener* l, int32_t t, CBitmap* background,
                             const CPoint& imageOffset, CControl* slaveControl)
    : CMovieBitmap(r, l, t, background, imageOffset), slave(slaveControl) {
  setDefaultValue(0);
}

CMouseResult CMovieBitmapS::onMouseDown(CPoint& where, const CButtonState& buttons) {
  // The slave gets the position unchanged and must still exist whenever a click arrives.
  return slave ? slave->onMouseDown(where, buttons) : kMouseNotHandled;
}

} // namespace qxmgui

/*
 * Implements the value, redraw and edit rules that the controls share. A user change runs as
 * beginEdit, setValue, valueChanged, endEdit, the order checkDefaultValue shows in full: setValue
 * limits and stores the value and tells the dependents, and valueChanged also tells the listener.
 * Whether a redraw is due rests on oldValue as well as on the view flag, so a value stored by any
 * route shows up in isDirty. Mouse gestures use beginPressEdit and closeMouseEdit, tied together
 * by mouseEditOpen.
 */
#include "CControl.h"

#include "../CFrame.h"
#include "../CGraphicsPath.h"

namespace qxmgui {

const char* const kMessageTagWillChange = "kMessageTagWillChange";
const char* const kMessageTagDidChange = "kMessageTagDidChange";
const char* const kMessageValueChanged = "kMessageValueChanged";
const char* const kMessageBeginEdit = "kMessageBeginEdit";
const char* const kMessageEndEdit = "kMessageEndEdit";

int32_t CControl::kZoomModifier = kShift;
int32_t CControl::kDefaultValueModifier = kControl;

CControl::CControl(const CRect& s, CControlListener* l, int32_t t, CBitmap* background)
    : CView(s), listener(l), tag(t) {
  viewFlags = kMouseEnabled | kVisible;
  if (background) {
    setBackground(background);
  }
  setDirty(true);
}

// mouseEditOpen is left out on purpose of the list, so a copy made during a press starts without
// an open edit. The listener is shared with the original, while the dependents are not carried
// over.
CControl::CControl(const CControl& c)
    : CView(c),
      IFocusDrawing(),
      IDependency(),
      listener(c.listener),
      tag(c.tag),
      oldValue(c.oldValue),
      defaultValue(c.defaultValue),
      value(c.value),
      vmin(c.vmin),
      vmax(c.vmax),
      wheelInc(c.wheelInc),
      backOffset(c.backOffset) {}

CControl::~CControl() = default;

bool CControl::isTypeOf(const char* className) const {
  return isName(className, "CControl") || CView::isTypeOf(className);
}

bool CControl::isDirty() const { return value != getOldValue() || CView::isDirty(); }

void CControl::setDirty(const bool val) {
  if (val) {
    if (kDirtyCallAlwaysOnMainThread) {
      CView::invalidRect(size);
      setViewFlag(kDirty, false);
    } else {
      setViewFlag(kDirty, true);
    }
    // Forces oldValue to differ from value so that isDirty answers true: -1 normally, or 0 when
    // the value is itself -1. setDirty(false) makes the two equal again.
    setOldValue(value != -1.f ? -1.f : 0.f);
  } else {
    setViewFlag(kDirty, false);
    setOldValue(value);
  }
}

void CControl::setValue(float val) {
  if (val < getMin()) {
    val = getMin();
  } else if (val > getMax()) {
    val = getMax();
  }
  // Setting the value already held sends nothing. The new value is stored before the message goes
  // out, so dependents read the new one.
  if (val != value) {
    value = val;
    changed(kMessageValueChanged);
  }
}

void CControl::setValueNormalized(float val) {
  if (!(val > 0.f)) {
    val = 0.f; // also a value that is not a number
  } else if (val > 1.f) {
    val = 1.f;
  }
  setValue(getMin() + (getMax() - getMin()) * val);
}

float CControl::getValueNormalized() const {
  const float range = getMax() - getMin();
  // A control whose minimum equals its maximum has no normalised value; 0 avoids a
  // division by zero.
  if (range == 0.f) {
    return 0.f;
  }
  return (value - getMin()) / range;
}

// Limits the value silently, for code that has written the field directly; setValue would also
// send a message.
void CControl::bounceValue() {
  if (value > getMax()) {
    value = getMax();
  } else if (value < getMin()) {
    value = getMin();
  }
}

// Needs the left button alone together with the default modifier; further modifiers do not matter.
// The answer is true even when the value is already the default, so the click counts as used, but
// no empty edit is sent.
bool CControl::checkDefaultValue(CButtonState button) {
  if ((button & kAllButtons) != kLButton || (button & kDefaultValueModifier & kAllModifiers) == 0) {
    return false;
  }
  if (getDefaultValue() != getValue()) {
    beginEdit();
    setValue(getDefaultValue());
    valueChanged();
    endEdit();
  }
  return true;
}

void CControl::valueChanged() {
  if (listener) {
    listener->valueChanged(this);
  }
  // setValue sends the same message, so a dependent may hear of one user change twice.
  changed(kMessageValueChanged);
}

void CControl::setTag(int32_t val) {
  if (listener) {
    listener->controlTagWillChange(this);
  }
  changed(kMessageTagWillChange);
  tag = val;
  if (listener) {
    listener->controlTagDidChange(this);
  }
  changed(kMessageTagDidChange);
}

void CControl::beginEdit() {
  if (listener) {
    listener->controlBeginEdit(this);
  }
  changed(kMessageBeginEdit);
  if (getFrame()) {
    getFrame()->beginEdit(tag);
  }
}

// The frame is told last in beginEdit and first here, so its edit lies inside the one the listener
// sees.
void CControl::endEdit() {
  if (getFrame()) {
    getFrame()->endEdit(tag);
  }
  if (listener) {
    listener->controlEndEdit(this);
  }
  changed(kMessageEndEdit);
}

void CControl::copyBackOffset() { backOffset = size.getTopLeft(); }

void CControl::doIdleStuff() {
  if (getFrame()) {
    getFrame()->doIdleStuff();
  }
}

bool CControl::getFocusPath(CGraphicsPath& outPath) {
  if (!wantsFocus()) {
    return true;
  }
  const CCoord w = getFrame() ? getFrame()->getFocusWidth() : 2.;
  CRect r = getVisibleSize();
  if (r.getWidth() > 0 && r.getHeight() > 0) {
    // Two nested rectangles leave a ring of width w between them: an edge pair of 10 and 30 with a
    // width of 2 gets an outer pair of 8 and 32.
    outPath.addRect(r);
    outPath.addRect(CRect(r.left - w, r.top - w, r.right + w, r.bottom + w));
  }
  return true;
}

// Translates bit by bit, so 5 becomes kShift with kApple; bits above 8 are dropped.
int32_t CControl::mapQxmKeyModifier(int32_t keyModifier) {
  int32_t result = 0;
  if (keyModifier & 1) result |= kShift;
  if (keyModifier & 2) result |= kAlt;
  if (keyModifier & 4) result |= kApple;
  if (keyModifier & 8) result |= kControl;
  return result;
}

bool CControl::resizeKeepingTopLeft(CCoord width, CCoord height) {
  CRect r(size);
  r.setWidth(width);
  r.setHeight(height);
  setViewSize(r, true);
  setMouseableArea(r);
  return true;
}

CMouseResult CControl::beginPressEdit(CPoint& where, const CButtonState& buttons,
                                      float& entryState) {
  if (!(buttons & kLButton)) {
    return kMouseNotHandled;
  }
  // The value is saved before beginEdit runs listener code that could change it, and the flag is
  // set before the move so that the edit already counts as open there.
  entryState = value;
  beginEdit();
  mouseEditOpen = true;
  return onMouseMoved(where, buttons);
}

void CControl::closeMouseEdit() {
  if (mouseEditOpen) {
    // Cleared before endEdit, so a listener that calls back into this method cannot end the edit
    // twice.
    mouseEditOpen = false;
    endEdit();
  }
}

void IMultiBitmapControl::autoComputeHeightOfOneImage() {
  // The mix-in does not derive from CView, so the view is found by a cast across the object; for a
  // class that is not a view nothing happens.
  if (auto* view = dynamic_cast<CView*>(this)) {
    heightOfOneImage = view->getViewSize().getHeight();
  }
}

} // namespace qxmgui

/*
 * Draws one image of a vertical strip by shifting the source position inside the background
 * bitmap. The three controls differ in what their value means: CMovieBitmap normalises it to an
 * image index, CMovieButton compares it with the maximum to pick one of two images, and
 * CAutoAnimation uses it directly as a pixel offset. Mouse and key handlers change the value first
 * and then notify the listener. Each draw() clears the dirty flag, even when no bitmap was
 * painted.
 */
#include "CMovieBitmap.h"

#include "../CBitmap.h"

#include "qxmeffectx.h"

namespace qxmgui {

namespace {

// Counts whole images only, so a bitmap 100 high with images of 30 gives 3. No bitmap or a zero
// height gives 0.
int32_t stripCount(CBitmap* background, CCoord heightOfOneImage) {
  return (background && heightOfOneImage != 0)
             ? static_cast<int32_t>(background->getHeight() / heightOfOneImage)
             : 0;
}

} // namespace

// Count and height are taken as given and not checked against the bitmap, unlike the constructor
// below, which derives both.
CMovieBitmap::CMovieBitmap(const CRect& s, CControlListener* l, int32_t t, int32_t n, CCoord h,
                           CBitmap* background, const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  subPixmaps = n;
  heightOfOneImage = h;
}

CMovieBitmap::CMovieBitmap(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                           const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  heightOfOneImage = s.getHeight();
  subPixmaps = stripCount(background, heightOfOneImage);
}

CMovieBitmap::CMovieBitmap(const CMovieBitmap& v)
    : CControl(v), IMultiBitmapControl(v), offset(v.offset) {}

bool CMovieBitmap::isTypeOf(const char* className) const {
  return isName(className, "CMovieBitmap") || CControl::isTypeOf(className);
}

void CMovieBitmap::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

// Rounds to the nearest image: with 5 images, 0.3 gives 1.2 + 0.5 and so image 1, while 0.4 gives
// 2.1 and so image 2. A count of 0 still yields index 0, because -0.5 truncates to 0.
int32_t CMovieBitmap::getImageIndex() const {
  return static_cast<int32_t>((subPixmaps - 1) * getValueNormalized() + 0.5f);
}

void CMovieBitmap::draw(CDrawContext* context) {
  if (pBackground) {
    pBackground->draw(context, size,
                      CPoint(offset.x, offset.y + getImageIndex() * heightOfOneImage), 1.f);
  }
  setDirty(false);
}

// Takes the width of the strip but the height of a single image; without a background nothing is
// resized.
bool CMovieBitmap::sizeToFit() {
  return pBackground && resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

CMovieButton::CMovieButton(const CRect& s, CControlListener* l, int32_t t, CCoord h,
                           CBitmap* background, const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  heightOfOneImage = h;
  buttonState = value;
  setWantsFocus(true);
}

CMovieButton::CMovieButton(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                           const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  heightOfOneImage = s.getHeight();
  buttonState = value;
  setWantsFocus(true);
}

CMovieButton::CMovieButton(const CMovieButton& v)
    : CControl(v), IMultiBitmapControl(v), offset(v.offset), buttonState(v.buttonState) {}

bool CMovieButton::isTypeOf(const char* className) const {
  return isName(className, "CMovieButton") || CControl::isTypeOf(className);
}

void CMovieButton::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

void CMovieButton::draw(CDrawContext* context) {
  if (pBackground) {
    // Only a value exactly equal to the maximum shows the second image; anything else shows the
    // first.
    pBackground->draw(context, size, CPoint(0, value == getMax() ? heightOfOneImage : 0), 1.f);
  }
  buttonState = value;
  setDirty(false);
}

CMouseResult CMovieButton::onMouseDown(CPoint& where, const CButtonState& buttons) {
  return beginPressEdit(where, buttons, fEntryState);
}

// Inside the view the value is the opposite of fEntryState, outside it is fEntryState again, so
// dragging off before release cancels the toggle. Working from the entry state rather than the
// current value keeps repeated moves from flipping it back and forth.
CMouseResult CMovieButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseHandled;
  }
  if (pointInsideEdges(size, where)) {
    value = fEntryState == getMax() ? getMin() : getMax();
  } else {
    value = fEntryState;
  }
  if (isDirty()) {
    valueChanged();
  }
  if (isDirty()) {
    invalid();
  }
  return kMouseHandled;
}

CMouseResult CMovieButton::onMouseUp(CPoint&, const CButtonState&) {
  closeMouseEdit();
  return kMouseHandled;
}

// Accepts key code 4 without modifiers and returns -1 for the rest. A value that is not the
// maximum goes to the maximum, and the change is reported as a complete gesture of its own.
int32_t CMovieButton::onKeyDown(QxmKeyCode& keyCode) {
  if (keyCode.virtualKey != 4 || keyCode.modifiers != 0) {
    return -1;
  }
  value = value == getMax() ? getMin() : getMax();
  invalid();
  beginEdit();
  valueChanged();
  endEdit();
  return 1;
}

bool CMovieButton::sizeToFit() {
  return pBackground && resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

CAutoAnimation::CAutoAnimation(const CRect& s, CControlListener* l, int32_t t, int32_t n, CCoord h,
                               CBitmap* background, const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  subPixmaps = n;
  heightOfOneImage = h;
  totalHeightOfBitmap = heightOfOneImage * subPixmaps;
}

CAutoAnimation::CAutoAnimation(const CRect& s, CControlListener* l, int32_t t, CBitmap* background,
                               const CPoint& o)
    : CControl(s, l, t, background), offset(o) {
  heightOfOneImage = s.getHeight();
  subPixmaps = stripCount(background, heightOfOneImage);
  totalHeightOfBitmap = heightOfOneImage * subPixmaps;
}

CAutoAnimation::CAutoAnimation(const CAutoAnimation& v)
    : CControl(v),
      IMultiBitmapControl(v),
      offset(v.offset),
      totalHeightOfBitmap(v.totalHeightOfBitmap),
      windowOpened(v.windowOpened) {}

bool CAutoAnimation::isTypeOf(const char* className) const {
  return isName(className, "CAutoAnimation") || CControl::isTypeOf(className);
}

void CAutoAnimation::setNumSubPixmaps(const int32_t& numSubPixmaps) {
  IMultiBitmapControl::setNumSubPixmaps(numSubPixmaps);
  invalid();
}

void CAutoAnimation::nextPixmap() {
  value += static_cast<float>(heightOfOneImage);
  if (value >= totalHeightOfBitmap - heightOfOneImage) {
    value = 0;
  }
}

// Stepping back from the first image wraps to the last: with 4 images of 20 pixels, 0 becomes -20
// and then 80 - 20 = 60. It does not request a redraw, so the caller has to.
void CAutoAnimation::previousPixmap() {
  value -= static_cast<float>(heightOfOneImage);
  if (value < 0.f) {
    value = static_cast<float>(totalHeightOfBitmap - heightOfOneImage);
  }
}

void CAutoAnimation::draw(CDrawContext* context) {
  // A closed animation paints nothing, not even its first image.
  if (windowOpened && pBackground) {
    pBackground->draw(context, size, CPoint(offset.x, offset.y + static_cast<int32_t>(value)), 1.f);
  }
  setDirty(false);
}

// Each left press switches between open and closed and rewinds to the first image. The open state
// changes before valueChanged(), so a listener that asks isWindowOpened() gets the new state. No
// drag follows, as further events are declined.
CMouseResult CAutoAnimation::onMouseDown(CPoint&, const CButtonState& buttons) {
  if (!(buttons & kLButton)) {
    return kMouseNotHandled;
  }
  if (!windowOpened) {
    value = 0;
    openWindow();
    invalid();
    valueChanged();
  } else {
    value = 0;
    invalid();
    closeWindow();
    valueChanged();
  }
  return kMouseHandledNoMoreEvents;
}

bool CAutoAnimation::sizeToFit() {
  return pBackground && resizeKeepingTopLeft(pBackground->getWidth(), heightOfOneImage);
}

} // namespace qxmgui

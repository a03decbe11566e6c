/*
 * Draws a level meter and a row of digits from bitmaps. For the meter, the control's old value
 * serves as the level last shown: onIdle() asks for a redraw while it differs from the value, and
 * draw() moves it towards the value and splits the two images there. For the digits, the
 * constructor fixes the positions and the range, computeDigits() breaks the value into decimal
 * places, and draw() picks one strip row for each place.
 */
#include "CVuMeter.h"

#include "../CBitmap.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {

namespace {
// The LED count the meter computes with: at least one, so no table or division breaks.
int32_t usableLeds(int32_t nbLed) { return std::max(nbLed, 1); }
} // namespace

CVuMeter::CVuMeter(const CRect& s, CBitmap* onBitmap, CBitmap* off, int32_t leds, int32_t st)
    : CControl(s, nullptr, 0, nullptr),
      offBitmap_(off),
      nbLed_(leds),
      style_(st),
      rectOn_(s),
      rectOff_(s) {
  rectOn_.normalize();
  rectOff_.normalize();
  setBackground(onBitmap);
  if (offBitmap_) {
    // Balanced by the forget() in the destructor; the copy constructor takes its own reference for
    // the same reason.
    offBitmap_->remember();
  }
  setWantsIdle(true);
}

CVuMeter::CVuMeter(const CVuMeter& v)
    : CControl(v),
      offBitmap_(v.offBitmap_),
      nbLed_(v.nbLed_),
      style_(v.style_),
      decreaseValue_(v.decreaseValue_),
      rectOn_(v.rectOn_),
      rectOff_(v.rectOff_) {
  if (offBitmap_) {
    offBitmap_->remember();
  }
  // Clearing the bit makes the next call a change from off to on for this object, whatever flags
  // the base copy brought over.
  viewFlags &= ~kWantsIdle;
  setWantsIdle(true);
}

CVuMeter::~CVuMeter() {
  if (offBitmap_) {
    offBitmap_->forget();
  }
}

bool CVuMeter::isTypeOf(const char* className) const {
  return isName(className, "CVuMeter") || CControl::isTypeOf(className);
}

void CVuMeter::setOffBitmap(CBitmap* bitmap) { exchangeReference(offBitmap_, bitmap); }

// When kDirtyCallAlwaysOnMainThread is set, the area is invalidated at once and no flag is left
// pending; otherwise the flag only records the state.
void CVuMeter::setDirty(const bool val) {
  if (val && kDirtyCallAlwaysOnMainThread) {
    CView::invalidRect(size);
    setViewFlag(kDirty, false);
  } else {
    setViewFlag(kDirty, val);
  }
}

void CVuMeter::setViewSize(const CRect& rect, bool invalidate) {
  CControl::setViewSize(rect, invalidate);
  rectOn_ = size;
  rectOff_ = size;
}

bool CVuMeter::sizeToFit() {
  if (pBackground == nullptr) {
    return false;
  }
  return resizeKeepingTopLeft(pBackground->getWidth(), pBackground->getHeight());
}

// draw() stores the shown level as the old value, so redraws go on until a falling level has
// reached the value.
void CVuMeter::onIdle() {
  if (value != getOldValue()) {
    invalid();
  }
}

void CVuMeter::draw(CDrawContext* context) {
  if (pBackground == nullptr) {
    return;
  }
  bounceValue();
  // The shown level stays inside the range, also after the range was narrowed.
  float shown = std::max(getOldValue() - decreaseValue_, value);
  shown = std::min(std::max(shown, getMin()), getMax());
  setOldValue(shown);
  const int32_t leds = usableLeds(nbLed_);
  CRect on(rectOn_), off(rectOff_);
  CPoint onOffset(0, 0), offOffset(0, 0);
  if (style_ & kHorizontal) {
    const float share =
        static_cast<float>(static_cast<int32_t>((getMin() + shown) * leds + 0.5f)) / leds;
    const CCoord t = share * pBackground->getWidth();
    // The on image fills the left part and the off image the rest. On a range of 0 to 1 with 10
    // LEDs, a level of 0.5 on a bitmap 200 wide gives t = 100.
    on.right = on.left + t;
    off.left += t;
    offOffset = CPoint(t, 0);
  } else {
    const float share =
        static_cast<float>(static_cast<int32_t>((getMax() - shown) * leds + 0.5f)) / leds;
    // Measured from the top, so t is the unlit part. With a maximum of 1, a level of 0.7, 10 LEDs
    // and a height of 200, 3.5 is cut to 3 LEDs and t is 60.
    const CCoord t = share * pBackground->getHeight();
    off.bottom = off.top + t;
    on.top += t;
    // Skips as much of the image as the rectangle was moved down, so the lit LEDs stay in register
    // with the off image.
    onOffset = CPoint(0, t);
  }
  if (offBitmap_) {
    offBitmap_->draw(context, off, offOffset, 1.f);
  }
  pBackground->draw(context, on, onOffset, 1.f);
  setDirty(false);
}

// The digit count is clamped to 0 to kMaxDigits because the position arrays have a fixed size.
// Caller arrays must hold at least that many entries; if either is null, the digits are laid out
// from the left edge, one bitmap width apart.
CSpecialDigit::CSpecialDigit(const CRect& s, CControlListener* l, int32_t t, int32_t dwPos,
                             int32_t numbers, int32_t* xp, int32_t* yp, int32_t w, int32_t h,
                             CBitmap* background)
    : CControl(s, l, t, background),
      iNumbers_(std::min<int32_t>(std::max<int32_t>(numbers, 0), kMaxDigits)),
      width_(w),
      height_(h) {
  if (xp && yp) {
    for (int32_t i = 0; i < iNumbers_; i++) {
      xpos_[i] = xp[i];
      ypos_[i] = yp[i];
    }
  } else {
    const int32_t step = background ? static_cast<int32_t>(background->getWidth()) : 0;
    for (int32_t i = 0; i < iNumbers_; i++) {
      xpos_[i] = static_cast<int32_t>(s.left) + i * step;
      ypos_[i] = static_cast<int32_t>(s.top);
    }
  }
  // Three digits give a maximum of 999. Seven give 9999999, which a float still holds exactly. The
  // range is set before the value so that the value meets its final limits.
  setMax(static_cast<float>(std::pow(10., iNumbers_) - 1.));
  setMin(0.f);
  setValue(static_cast<float>(dwPos));
}

CSpecialDigit::CSpecialDigit(const CSpecialDigit& d)
    : CControl(d), iNumbers_(d.iNumbers_), width_(d.width_), height_(d.height_) {
  std::copy(d.xpos_, d.xpos_ + kMaxDigits, xpos_);
  std::copy(d.ypos_, d.ypos_ + kMaxDigits, ypos_);
}

bool CSpecialDigit::isTypeOf(const char* className) const {
  return isName(className, "CSpecialDigit") || CControl::isTypeOf(className);
}

// The array needs room for getNumbers() entries. The fraction is cut off and the result limited to
// the range. With a maximum of 999 the divisors are 100, 10 and 1, so 42 gives 0, 4, 2.
void CSpecialDigit::computeDigits(int32_t* digits) const {
  int64_t v = static_cast<int64_t>(value);
  if (static_cast<float>(v) >= getMax()) {
    v = static_cast<int64_t>(getMax());
  } else if (static_cast<float>(v) < getMin()) {
    v = static_cast<int64_t>(getMin());
  }
  int64_t j = (static_cast<int64_t>(getMax()) + 1) / 10;
  for (int32_t i = 0; i < iNumbers_; i++) {
    // A maximum lowered below 10^n - 1 would make the divisor 0 for the last digits.
    const int64_t divisor = std::max<int64_t>(j, 1);
    const int64_t digit = v / divisor;
    v -= digit * divisor;
    digits[i] = static_cast<int32_t>(digit);
    j /= 10;
  }
}

void CSpecialDigit::draw(CDrawContext* context) {
  int32_t digits[kMaxDigits] = {};
  computeDigits(digits);
  for (int32_t i = 0; i < iNumbers_; i++) {
    if (pBackground) {
      const CRect r(xpos_[i], ypos_[i], xpos_[i] + width_, ypos_[i] + height_);
      // The clamp keeps the source row within the ten images; digit 7 with a height of 20 starts
      // at 140.
      const CCoord row = static_cast<CCoord>(std::min(std::max(digits[i], 0), 9)) * height_;
      pBackground->draw(context, r, CPoint(0, row), 1.f);
    }
  }
  setDirty(false);
}

} // namespace qxmgui

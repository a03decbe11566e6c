/*
 * Draws and drives an arrow control in one of two forms, chosen by the style word: two halves that
 * step the value up and down, or a single button that holds it at its maximum during the press.
 * onMouseDown() picks trackHalves() or trackButton(), which loop until UControlTracking::step()
 * ends the press. Hit testing and drawing share halfRect(), so they agree on where each half lies.
 * pressedHalf_ carries the pressed half from the tracking loop to drawSubviews().
 */
#include "UUpDownBox.h"
#include "FClass.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UPolygon.h"
#include "UScheme.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newUpDownBox() { return new (std::nothrow) UUpDownBox; }

constexpr int32 kUpDownBoxFaceBrush = 0;
constexpr int32 kFlatBrush = 38;

UScheme* upDownBoxScheme() { return UScheme::getCurrent(); }
} // namespace

CM_DEFINE_CLASS(UUpDownBox, UControl, newUpDownBox, 0)

UUpDownBox::UUpDownBox(const URect& frame, int32 style, UValue* value, const char* title)
    : UControl(frame, title, value) {
  setStyle(style);
  fitBoundsToFrame();
}

// The arrow colour is worked out here, not while drawing, so a write to style_ that bypasses this
// method would leave the old colour.
void UUpDownBox::setStyle(int32 style) {
  style_ = style;
  arrowColor_ = UColor::standard((style_ & kFlat) ? 1 : 0);
}

void UUpDownBox::decrement() { getValue()->decrement(); }
void UUpDownBox::increment() { getValue()->increment(); }

// A positive half is the upper or the right one. The lower or right half takes the odd pixel: a
// height of 21 gives 0..10 and 10..21. With both flags set, kUpDown wins.
URect UUpDownBox::halfRect(int32 half) const {
  const int32 w = getWidth(), h = getHeight();
  if (style_ & kUpDown) return half > 0 ? URect(0, 0, w, h / 2) : URect(0, h / 2, w, h);
  if (style_ & kLeftRight) return half > 0 ? URect(w / 2, 0, w, h) : URect(0, 0, w / 2, h);
  return URect();
}

int32 UUpDownBox::halfAt(const UPoint& p) const {
  if (!(style_ & (kUpDown | kLeftRight))) return 0;
  for (int32 half : {1, -1}) {
    const URect r = halfRect(half);
    // The right and bottom edges are excluded, so a point on the dividing line belongs to one half
    // only: with a height of 20, v = 10 is in the lower one.
    if (p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom) return half;
  }
  return 0;
}

// f is the distance from tip to base, and the base is 2 * f long: for f = 3, kPointUp gives (3,0),
// (6,3), (0,3).
void UUpDownBox::triangleCorners(Direction d, int32 f, UPoint out[3]) {
  switch (d) {
    case kPointUp: out[0] = UPoint(f, 0), out[1] = UPoint(2 * f, f), out[2] = UPoint(0, f); break;
    case kPointDown: out[0] = UPoint(f, f), out[1] = UPoint(2 * f, 0), out[2] = UPoint(0, 0); break;
    case kPointLeft: out[0] = UPoint(0, f), out[1] = UPoint(f, 0), out[2] = UPoint(f, 2 * f); break;
    case kPointRight:
      out[0] = UPoint(f, f), out[1] = UPoint(0, 0), out[2] = UPoint(0, 2 * f);
      break;
  }
}

URect UUpDownBox::centredTriangleBox(Direction d, int32 f, const URect& in) {
  const bool wide = d == kPointUp || d == kPointDown;
  const int32 w = wide ? 2 * f : f;
  const int32 h = wide ? f : 2 * f;
  const int32 left = in.left + (in.getWidth() - w) / 2;
  const int32 top = in.top + (in.getHeight() - h) / 2;
  return URect(left, top, left + w, top + h);
}

void UUpDownBox::drawTriangle(UDrawPort& port, Direction d, int32 f, const UPoint& topLeft,
                              const UColor& colour) {
  if (f <= 0) return;
  UPoint c[3];
  triangleCorners(d, f, c);
  UPolygon polygon(8);
  // A triangle whose points found no memory is not drawn.
  bool built = polygon.setFirstPoint(UPoint(c[0].h + topLeft.h, c[0].v + topLeft.v));
  for (int32 i = 1; built && i < 3; ++i)
    built = polygon.addPoint(UPoint(c[i].h + topLeft.h, c[i].v + topLeft.v));
  if (!built || !polygon.addPoint(UPoint(c[0].h + topLeft.h, c[0].v + topLeft.v))) return;
  port.setPen(UPen(colour));
  port.setBrush(UBrush(colour));
  port.fillPolygon(polygon);
  port.framePolygon(polygon);
}

void UUpDownBox::drawElement(UDrawPort& port, int32 element, const URect& r) {
  if (r.getWidth() <= 0 || r.getHeight() <= 0) return;
  upDownBoxScheme()->drawElement(port, r, element, nullptr);
}

bool UUpDownBox::drawSubviews(const URect&) {
  if (style_ & kTransparent) return true;
  UDrawPort port(this);
  const bool flat = (style_ & kFlat) != 0;
  const UBrush& face = upDownBoxScheme()->getBrush(flat ? kFlatBrush : kUpDownBoxFaceBrush);
  if (style_ & (kUpDown | kLeftRight)) {
    const bool vertical = (style_ & kUpDown) != 0;
    // The first half is the upper one ("updown") or the left one ("leftright").
    const URect first = halfRect(vertical ? 1 : -1);
    const URect second = halfRect(vertical ? -1 : 1);
    // In a 30 by 20 vertical box each half is 30 by 10, so f = min(3, 10) = 3. The upper triangle
    // is 6 by 3 at (12, 3), or at (11, 2) when not flat.
    const int32 f = std::min(first.getHeight() / 3, first.getWidth() / 3);
    const Direction d1 = vertical ? kPointUp : kPointLeft;
    const Direction d2 = vertical ? kPointDown : kPointRight;
    for (int32 i = 0; i < 2; ++i) {
      const URect& half = i == 0 ? first : second;
      port.setBrush(face);
      port.fillRect(half);
      if (!flat) drawElement(port, kRaised, half);
      URect box = centredTriangleBox(i == 0 ? d1 : d2, f, half);
      if (!flat) box.offset(-1, -1);
      drawTriangle(port, i == 0 ? d1 : d2, f, UPoint(box.left, box.top), arrowColor_);
    }
    // Drawn after both halves, since their face fill would cover it.
    if (pressedHalf_ != 0 && !(vertical && flat))
      drawElement(port, kPressed, halfRect(pressedHalf_));
    return true;
  }
  const URect all = getSizeRect();
  // The pressed look comes from the value itself, which trackButton() moves, so no separate
  // pressed flag is kept for this form.
  const bool on = getValue()->getValue() != 0;
  port.setBrush(face);
  port.fillRect(all);
  if (!flat) drawElement(port, on ? kPressed : kRaised, all);
  Direction d;
  if (style_ & kUp)
    d = kPointUp;
  else if (style_ & kDown)
    d = kPointDown;
  else if (style_ & kLeft)
    d = kPointLeft;
  else if (style_ & kRight)
    d = kPointRight;
  else
    return true;
  const int32 f = std::min(getHeight() / 5, getWidth() / 5);
  URect box = centredTriangleBox(d, f, all);
  // Going from released to pressed moves the arrow one pixel right and one down.
  box.offset(on ? 1 : 0, on ? 0 : -1);
  drawTriangle(port, d, f, UPoint(box.left, box.top), arrowColor_);
  return true;
}

bool UUpDownBox::redrawRect(const URect& r) {
  if (style_ & kTransparent) return true;
  if (!isAttached()) return true;
  if (UControlDrawing::canDrawNow(this)) return UControl::redrawRect(r);
  return UControlDrawing::paintNow(this, r);
}

void UUpDownBox::step(int32 half) {
  if (half > 0)
    increment();
  else if (half < 0)
    decrement();
}

bool UUpDownBox::onMouseDown(const UPoint& p) {
  if (!getValue()->isEnabled()) return true;
  if (style_ & (kUpDown | kLeftRight))
    trackHalves(p);
  else
    trackButton();
  return true;
}

void UUpDownBox::trackHalves(const UPoint& start) {
  const bool showPressed = !(style_ & kTransparent);
  int32 steps = 0;
  // Starting at the present time makes the first step due at once, so a short click still steps.
  uint32 next = IViewServices::getMilliseconds();
  UPoint where = start;
  bool held = true;
  while (held) {
    const int32 half = halfAt(where);
    if (showPressed && half != pressedHalf_) {
      pressedHalf_ = half;
      redrawRect(getSizeRect());
    }
    const uint32 now = IViewServices::getMilliseconds();
    // The signed difference keeps the test right when the 32-bit millisecond counter wraps. Off
    // both halves nothing steps, but the due time stays, so returning after it has passed steps at
    // once.
    if (half != 0 && static_cast<int32>(now - next) >= 0) {
      step(half);
      next = now + stepDelayMs(++steps + 1);
    }
    held = UControlTracking::step();
    if (held) where = trackedMouseLocation();
  }
  pressedHalf_ = 0;
  if (showPressed) invalidate();
}

void UUpDownBox::trackButton() {
  IValue* v = getValue()->getInterface();
  v->setValue(getValue()->getMax());
  if (!(style_ & kTransparent)) redrawRect(getSizeRect());
  const uint32 pressed = IViewServices::getMilliseconds();
  uint32 nextPulse = pressed + kPulseStartMs;
  while (UControlTracking::step()) {
    if (!(style_ & kRepeat)) continue;
    const uint32 now = IViewServices::getMilliseconds();
    if (static_cast<int32>(now - nextPulse) < 0) continue;
    // The value already stands at its maximum, so it has to drop to the minimum first for the
    // pulse to be a change.
    v->setValue(getValue()->getMin());
    v->setValue(getValue()->getMax());
    nextPulse = now + kPulseMs;
  }
  v->setValue(getValue()->getMin());
  if (!(style_ & kTransparent)) invalidate();
}

/*
 * Draws sliders and turns clicks, drags and keys into changes of a bound value. getHandleRect maps
 * a position from 0 to 1 to the handle's rectangle and the track's free length; pointToValue maps
 * a mouse point back to an offset from the value's minimum. onMouseDown hands over to drag or
 * ramp, which track the mouse in loops of their own before returning. Redrawing repaints little
 * more than what moved, guided by lastPosition_, the position last drawn, which is negative while
 * a disabled value shows no handle.
 */
#include "USlider.h"
#include "UKeyCode.h"
#include "UPopupSlider.h"
#include "FClass.h"
#include "UBitmap.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UFilmStrip.h"
#include "UOwnValue.h"
#include "UPen.h"
#include "UPolygon.h"
#include "UScheme.h"
#include "UWindow.h"
#include <algorithm>
#include <cmath>

namespace {
CmObject* newSlider() { return new (std::nothrow) USlider; }
CmObject* newBitmapSlider() { return new (std::nothrow) UBitmapSlider; }
CmObject* newRibbonSlider() { return new (std::nothrow) URibbonSlider; }

// Shared by all sliders; mouseMode falls back on it when the style picks no mode.
int16 gSliderMode = 0;

int32 sliderSign(int32 x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

void drawBitmapPart(UDrawDevice& port, UBitmap* bitmap, const URect& source,
                    const URect& destination) {
  if (!bitmap || source.isEmpty() || destination.isEmpty()) return;
  port.drawImage(bitmap, source, destination, UBitmap::kModeNormal);
}
} // namespace

CM_DEFINE_CLASS(USlider, UControl, newSlider, 0)
CM_DEFINE_CLASS(UBitmapSlider, USlider, newBitmapSlider, 0)
CM_DEFINE_CLASS(URibbonSlider, USlider, newRibbonSlider, 0)

int16 USlider::getSliderMode() { return gSliderMode; }
void USlider::setSliderMode(int16 mode) { gSliderMode = mode; }

// ---- USlider ----------------------------------------------------------------------------

USlider::USlider() { setUp(); }

USlider::USlider(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum)
    : UControl(frame, nullptr, UOwnValue(initial, minimum, maximum)), style_(style) {
  setUp();
}

USlider::USlider(const URect& frame, int32 style, UValue* value)
    : UControl(frame, nullptr, value), style_(style) {
  setUp();
}

USlider::USlider(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum,
                 int32 defaultValue)
    : UControl(frame, nullptr, UOwnValue(initial, minimum, maximum, defaultValue)), style_(style) {
  setUp();
}

// Copies the handle size instead of calling setUp, which would replace a size taken from a bitmap
// or a text.
USlider::USlider(const USlider& other)
    : UControl(other),
      style_(other.style_),
      handleSize_(other.handleSize_),
      lastPosition_(other.lastPosition_) {}

void USlider::setUp() {
  const URect& f = getFrame();
  if (style_ & kPopup)
    handleSize_ = std::min(f.getWidth(), f.getHeight());
  else if (style_ &
           (kVerticalSmall | kVerticalSmallReversed | kHorizontalSmall | kHorizontalSmallReversed))
    handleSize_ = 10;
  else
    handleSize_ = 16;
  fitBoundsToFrame();
  lastPosition_ = 0.f;
}

// The framed look leaves 2 pixels on each side: a 100 by 20 frame gets bounds (2, 2, 98, 18).
void USlider::fitBoundsToFrame() {
  const int32 m = (style_ & kFramed) ? 2 : 0;
  bounds_ = URect(m, m, frame_.getWidth() - m, frame_.getHeight() - m);
}

// A reversed small style on the slider's own axis wins, even over kNoReverse. Otherwise the
// value's kReversed flag decides unless kNoReverse is set. pointToValue must choose matching
// directions, or the handle would move against the mouse.
bool USlider::isReversed() const {
  if (isVertical() ? (style_ & kVerticalSmallReversed) != 0
                   : (style_ & kHorizontalSmallReversed) != 0)
    return true;
  return !(style_ & kNoReverse) && (getValue()->getStyle() & UValue::kReversed) != 0;
}

bool USlider::hasArrowZones() const {
  return (style_ & kRamp) && !(style_ & kHorizontalSmallReversed) &&
         (style_ & (kVerticalSmall | kVerticalSmallReversed | kHorizontalSmall));
}

// trackLength receives the free travel: the view's length less the handle and any arrow zones. A
// vertical slider has position 1 at the top unless reversed: height 116 and handle 16 without
// arrows give a travel of 100, so position 0.25 puts the handle's top at 75, or at 25 when
// reversed. The travel can be zero or negative in a small view; the handle then stays at the
// track's start.
void USlider::getHandleRect(URect& out, float position, int32& trackLength) const {
  const int32 hs = handleSize_;
  const bool arrows = hasArrowZones();
  const bool reversed = isReversed();
  const float x = std::min(1.f, std::max(0.f, position));
  if (isVertical()) {
    int32 l = getHeight() - hs - (arrows ? 2 * kArrowZone : 0);
    const float lf = static_cast<float>(l);
    int32 top = static_cast<int32>(std::floor(reversed ? lf * x : lf - lf * x));
    if (l <= 0) top = 0;
    top += arrows ? kArrowZone : 0;
    out = URect(0, top, getWidth(), top + hs);
    trackLength = l;
  } else {
    int32 l = getWidth() - hs - (arrows ? 2 * kArrowZone : 0);
    const float lf = static_cast<float>(l);
    int32 left = static_cast<int32>(std::floor(reversed ? lf - lf * x : lf * x));
    if (l <= 0) left = 0;
    left += arrows ? kArrowZone : 0;
    out = URect(left, 0, left + hs, getHeight());
    trackLength = l;
  }
}

// The inverse of getHandleRect. The result is an offset from the minimum, so callers add the
// minimum before setting it. grab is the mouse's distance from the handle's leading edge plus any
// arrow zone, which makes the point less grab the handle's place on the track.
int32 USlider::pointToValue(const UPoint& p, float trackLength, bool fine, int32 lastCoarse,
                            int32 grab) const {
  UValue* value = getValue();
  const int32 minimum = value->getMin();
  const double r = static_cast<double>(value->getMax()) - minimum;
  // No room to move in: the value stays.
  if (!(trackLength > 0.f)) return value->getValue() - minimum;
  const double l = trackLength;
  const bool valueReversed = (value->getStyle() & UValue::kReversed) != 0;
  double result;
  if (isVertical()) {
    if (style_ & kVerticalSmallReversed)
      result = (p.v - grab) * r / l;
    else if (style_ & kNoReverse)
      result = r * (l + grab - p.v) / l;
    else if (valueReversed)
      result = (p.v - grab + 1) * r / l;
    else
      result = r * (l + grab - p.v) / l;
  } else {
    if (style_ & kHorizontalSmallReversed) {
      result = r - (p.h - grab) * r / l;
    } else {
      // Doubling, adding 1 and halving rounds to the nearest step: with a range of 10, 35 pixels
      // of 100 give (7 + 1) / 2 = 4, while 34 give 3.9, cut to 3.
      const double t = std::trunc(((p.h - grab) / l * 2.0 * r + 1.0) / 2.0);
      if (style_ & kNoReverse)
        result = t;
      else
        result = valueReversed ? r - t : t;
    }
  }
  int32 v = TruncateToInt32(result);
  // A stepped value moves one step per five pixels from lastCoarse: with travel 100 and range 200,
  // a point 40 steps away is 20 pixels away and gives 4 steps. Other values go a tenth of the way,
  // so 50 towards 80 gives 53. A zero range must not reach the division.
  if (fine) {
    if (value->isStepped())
      v = r > 0 ? lastCoarse + TruncateToInt32(l * (v - static_cast<double>(lastCoarse)) / r / 5.0)
                : lastCoarse;
    else
      v = lastCoarse + (v - lastCoarse) / 10;
  }
  // clamp works on real values, so the minimum is added for it and taken off again.
  return value->clamp(TruncateToInt32(static_cast<double>(v) + minimum)) - minimum;
}

bool USlider::onAttached(UView* parent) {
  UValue* value = getValue();
  lastPosition_ = value->isEnabled() ? value->getNormalized() : -1.f;
  return UControl::onAttached(parent);
}

// Coordinates start at the bounds, inside the frame, so the frame's own corner is negative. Track
// and handle are painted in drawSubviews.
bool USlider::draw(const URect& update) {
  if (!(style_ & kFramed)) return UControl::draw(update);
  UDrawPort port(this);
  const URect frame(-bounds_.left, -bounds_.top, frame_.getWidth() - bounds_.left,
                    frame_.getHeight() - bounds_.top);
  port.setBrush(getBackgroundBrush());
  port.fillRect(frame);
  if (UScheme* scheme = getScheme()) scheme->drawSunkenFrame(port, frame, false);
  return true;
}

void USlider::drawContent(UDrawDevice& port, const URect& r) {
  drawTrack(port, r, false);
  UValue* value = getValue();
  if (!value->isEnabled()) return;
  // The handle is drawn at lastPosition_, not at the value's present position, so that the next
  // redrawIncremental knows which rectangle to erase. Code that repaints through here must store
  // the new position first.
  if (lastPosition_ < 0.f) lastPosition_ = value->getNormalized();
  URect h;
  int32 l = 0;
  getHandleRect(h, lastPosition_, l);
  drawHandle(port, h, false);
}

bool USlider::drawSubviews(const URect& update) {
  UDrawPort port(this);
  drawContent(port, update);
  return true;
}

bool USlider::redrawRect(const URect& r) { return redrawIncremental(r); }

bool USlider::redrawIncremental(const URect& r) {
  if (!isAttached()) return true;
  UValue* value = getValue();
  if (isDrawingSuspended()) {
    // The later paint draws at lastPosition_, so the new position is stored before the area is
    // invalidated.
    if (value->isEnabled()) lastPosition_ = value->getNormalized();
    return invalidateRect(r);
  }
  if (!UControlDrawing::canDrawNow(this)) {
    lastPosition_ = value->isEnabled() ? value->getNormalized() : -1.f;
    return UControlDrawing::paintNow(this, r);
  }
  UDrawPort port(this);
  if (style_ & kPopup) {
    lastPosition_ = value->isEnabled() ? value->getNormalized() : -1.f;
    drawContent(port, r);
    return true;
  }
  if (!value->isEnabled()) {
    lastPosition_ = -1.f;
    drawTrack(port, r, true);
    return true;
  }
  const float now = value->getNormalized();
  int32 l = 0;
  URect n;
  getHandleRect(n, now, l);
  if (lastPosition_ < 0.f) {
    drawHandle(port, n, true);
    lastPosition_ = now;
    return true;
  }
  URect o;
  getHandleRect(o, lastPosition_, l);
  // Different values can fall on the same pixel; lastPosition_ may then stay, since it gives the
  // same rectangle.
  if (o == n) return true;
  // The strip of the old handle that the new one leaves uncovered, along the axis.
  URect strip = o;
  // A horizontal handle moving from 20..36 to 26..42 uncovers 20..26. A jump to 60 uncovers all of
  // 20..36, because min and max keep the strip within the old handle.
  if (isVertical()) {
    if (n.top > o.top)
      strip.bottom = std::min(o.bottom, n.top);
    else
      strip.top = std::max(o.top, n.bottom);
  } else {
    if (n.left > o.left)
      strip.right = std::min(o.right, n.left);
    else
      strip.left = std::max(o.left, n.right);
  }
  // The handle comes after the track because drawTrack can paint beyond the strip, as it does with
  // the volume wedge.
  if (!strip.isEmpty()) drawTrack(port, strip, true);
  drawHandle(port, n, true);
  lastPosition_ = now;
  return true;
}

// Jump wins over touch, and touch over ramp. With arrow zones, the zones ramp and the track
// between them jumps.
int16 USlider::mouseMode(const UPoint& p) const {
  if (style_ & kJump) return kModeJump;
  if (style_ & kTouch) return kModeTouch;
  if (style_ & kRamp) {
    if (!hasArrowZones()) return kModeRamp;
    URect inner = getSizeRect();
    if (isVertical())
      inner.insetBy(0, kArrowZone);
    else
      inner.insetBy(kArrowZone, 0);
    return inner.pointInside(p) ? kModeJump : kModeRamp;
  }
  return gSliderMode;
}

// An enabled slider returns false in one case: kMouseTransparent pressed beside the handle. Alt
// turns a touch or ramp press beside the handle into a drag.
bool USlider::onMouseDown(const UPoint& p) {
  UValue* value = getValue();
  if (!value->isEnabled() || resetToDefaultOnClick()) return true;
  // The value-bar look opens the popup slider beside the slider.
  if (style_ & kPopup) {
    const URect b = getSizeRect();
    UPoint at = isVertical() ? UPoint(b.right + 10, b.top + getHeight() / 2)
                             : UPoint(b.left + getWidth() / 2, b.bottom + 5);
    localToScreen(at);
    UPopupSlider::show(this, at, value,
                       isVertical() ? UPopupSlider::kVertical : UPopupSlider::kHorizontal);
    return true;
  }
  URect h;
  int32 l = 0;
  getHandleRect(h, value->getNormalized(), l);
  bool on = h.pointInside(p);
  if ((style_ & kMouseTransparent) && !on) return false;
  const int16 mode = mouseMode(p);
  const bool alt = (IViewServices::get().getModifierFlags() & IViewServices::kAlt) != 0;
  if (mode == kModeTouch && !on && !alt) return true;
  const bool vertical = isVertical();
  const int32 leading = vertical ? h.top : h.left;
  const int32 along = vertical ? p.v : p.h;
  // On the handle, the pixel hit stays under the mouse. Beside it the handle's middle is used, so
  // the handle jumps to centre itself there; size 16 gives 8, or 7 horizontally.
  int32 grab = on ? along - leading : (vertical ? handleSize_ / 2 : handleSize_ / 2 - 1);
  int32 shift = 0;
  // Relative mode drags from anywhere without a jump. With the handle at 40, size 16 and a click
  // at 100, shift is 100 - 48 = 52; the click counts as 48, and grab 8 leaves the handle at 40.
  if (mode == kModeRelative && !on) {
    shift = along - (leading + handleSize_ / 2);
    grab = handleSize_ / 2;
    on = true;
  }
  // pointToValue measures from the start of the track, which lies one arrow zone in from the
  // view's edge.
  if (hasArrowZones()) grab += kArrowZone;
  // The whole gesture is one edit: drag and ramp both return here, so endEdit follows beginEdit on
  // either path. The current value is set again with notification after each of the two calls.
  value->beginEdit();
  value->setValueNotifying(value->getValue());
  if (mode == kModeRamp && !on && !alt)
    ramp(p, static_cast<float>(l), grab);
  else
    drag(p, on, shift, static_cast<float>(l), grab);
  value->endEdit();
  value->setValueNotifying(value->getValue());
  return true;
}

void USlider::drag(const UPoint& click, bool onHandle, int32 shift, float trackLength, int32 grab) {
  UValue* value = getValue();
  const int32 minimum = value->getMin();
  const bool vertical = isVertical();
  auto shifted = [&](UPoint q) {
    if (vertical)
      q.v -= shift;
    else
      q.h -= shift;
    return q;
  };
  const UPoint start = shifted(click);
  UPoint p = start;
  int32 lastSet = value->getValue() - minimum;
  int32 coarse = lastSet;
  for (;;) {
    // A press on the handle changes nothing while the mouse is at its starting point; converting
    // the pixel back could otherwise alter a value that no pixel gives exactly.
    if (!onHandle || p.h != start.h || p.v != start.v) {
      const bool fine = (IViewServices::get().getModifierFlags() & IViewServices::kShift) != 0;
      int32 v = pointToValue(p, trackLength, fine, coarse, grab);
      int32 def = 0;
      if (value->getDefault(def)) {
        // A default that no pixel reaches exactly is taken between two neighbours.
        def -= minimum;
        // pointToValue reads just the axis it needs, so both are advanced. With range 1000 over
        // 100 pixels, neighbours give 500 and 510, and a default of 505 replaces the 500.
        const int32 next = pointToValue(UPoint(p.h + 1, p.v + 1), trackLength, fine, coarse, grab);
        if ((def > v && def < next) || (def < v && def > next)) v = def;
      }
      // While Shift is held, coarse stays at the last normal value, from which fine movement is
      // measured. Updating it would add the same movement again on each pass.
      if (!fine) coarse = v;
      if (v != lastSet) {
        value->setValueNotifying(v + minimum);
        lastSet = v;
      }
    }
    if (!UControlTracking::step()) break;
    UPoint m = UControlTracking::mousePosition();
    screenToView(m);
    p = shifted(m);
  }
}

// Steps the value towards the mouse until the handle is under it, the target is met or tracking
// ends. The target is worked out anew on each pass, so moving the mouse can even turn the
// direction.
void USlider::ramp(const UPoint& click, float trackLength, int32 grab) {
  UValue* value = getValue();
  const int32 minimum = value->getMin();
  const int32 r = value->getMax() - minimum;
  // The slow step is a third of a percent of the range, the fast one three times that: range 1000
  // gives 3 and 9.
  int32 slow = std::max(1, static_cast<int32>(r * 0.01 / 3));
  int32 fast = 3 * slow;
  if (r < 30) slow = fast = 1;
  UPoint p = click;
  uint32 wait = 0;
  uint32 last = 0;
  for (;;) {
    const int32 current = value->getValue() - minimum;
    const int32 target = pointToValue(p, trackLength, false, current, grab);
    const int32 direction = sliderSign(target - current);
    if (direction == 0) break;
    const bool fine = (IViewServices::get().getModifierFlags() & IViewServices::kShift) != 0;
    int32 next = current + direction * (fine ? slow : fast);
    // A step that reaches or passes the target lands on it: from 95 towards 100 in steps of 9, 104
    // becomes 100. Otherwise the value could swing around the target.
    if (sliderSign(target - next) != direction) next = target;
    value->setValueNotifying(next + minimum);
    URect h;
    int32 l = 0;
    getHandleRect(h, value->getNormalized(), l);
    if (h.pointInside(p) || next == target) break;
    // The first repetition after 500 ms, then every 50 ms.
    last = IViewServices::getMilliseconds();
    const uint32 delay = wait == 0 ? 500 : 50;
    wait = delay;
    bool held = true;
    // step is called throughout the pause, so the end of tracking is noticed at once and not after
    // the delay.
    while ((held = UControlTracking::step()) && IViewServices::getMilliseconds() - last < delay) {}
    if (!held) break;
    UPoint m = UControlTracking::mousePosition();
    screenToView(m);
    p = m;
  }
}

// A disabled slider takes the key without effect. Without kWantsFocus, or with a modifier held,
// the key is refused. Home goes to the maximum and End to the minimum.
bool USlider::onKeyDown(int32 event) {
  UValue* value = getValue();
  if (!value->isEnabled()) return true;
  if (!(getFlags() & kWantsFocus) || keyModifiers(event) != 0) return false;
  switch (keyCode(event)) {
    case UKeyCode::kKeySpace: value->resetToDefault(); return true;
    case UKeyCode::kKeyEnd: value->setValueNotifying(value->getMin()); return true;
    case UKeyCode::kKeyHome: value->setValueNotifying(value->getMax()); return true;
    case UKeyCode::kKeyLeft:
    case UKeyCode::kKeyDown: value->decrement(); return true;
    case UKeyCode::kKeyUp:
    case UKeyCode::kKeyRight: value->increment(); return true;
    case UKeyCode::kKeyPageUp:
      for (int32 i = 0; i < 10; ++i) value->increment();
      return true;
    case UKeyCode::kKeyPageDown:
      for (int32 i = 0; i < 10; ++i) value->decrement();
      return true;
    default: return false;
  }
}

// Colour 1 is used on a dark background and 0 on a light one. The triangles scale with the
// thickness: width 20 gives l 4 and k 5, so the upper arrow's tip is at (9, 2) and its base runs
// from (5, 6) to (13, 6).
void USlider::drawArrows(UDrawDevice& port) {
  int32 hue = 0, lightness = 0, saturation = 0;
  getBackgroundBrush().color.getHLS(hue, lightness, saturation);
  const int32 colour = lightness < 128 ? 1 : 0;
  port.setPenColor(colour);
  port.setBrushColor(colour);
  const int32 w = getWidth(), h = getHeight();
  UPolygon first, second;
  bool built = false;
  if (isVertical()) {
    const int32 l = w / 5, k = (w - 2 * l) / 2 - 1;
    built = first.setFirstPoint(UPoint(k + l, 2)) && first.addPoint(UPoint(k + 2 * l, l + 2)) &&
            first.addPoint(UPoint(k, l + 2)) && second.setFirstPoint(UPoint(k + l, h - 4)) &&
            second.addPoint(UPoint(k + 2 * l, h - l - 4)) && second.addPoint(UPoint(k, h - l - 4));
  } else {
    const int32 l = h / 5, k = (h - 2 * l) / 2 - 1;
    built = first.setFirstPoint(UPoint(3, k + l)) && first.addPoint(UPoint(l + 3, k)) &&
            first.addPoint(UPoint(l + 3, k + 2 * l)) &&
            second.setFirstPoint(UPoint(w - l - 4, k)) && second.addPoint(UPoint(w - 4, k + l)) &&
            second.addPoint(UPoint(w - l - 4, k + 2 * l));
  }
  // Arrows whose points found no memory are not drawn.
  if (!built) return;
  port.fillPolygon(first);
  port.framePolygon(first);
  port.fillPolygon(second);
  port.framePolygon(second);
}

namespace {
// A named colour of the value-bar look: the scheme's, else built-in colour 15.
UColor namedColor(const UScheme* scheme, const char* name) {
  UColor colour = UColor::standard(15);
  if (scheme) scheme->getNamedColor(name, 15, colour);
  return colour;
}
} // namespace

void USlider::drawTrack(UDrawDevice& port, const URect& r, bool) {
  UScheme* scheme = getScheme();
  const int32 w = getWidth(), h = getHeight(), hs = handleSize_;
  if (style_ & kPopup) {
    const URect frame(-bounds_.left, -bounds_.top, frame_.getWidth() - bounds_.left,
                      frame_.getHeight() - bounds_.top);
    if (scheme) port.setPen(scheme->getPen(12));
    port.frameRect(frame);
    // The value bar's back: the scheme's named colour, else built-in colour 15.
    port.setBrush(UBrush(namedColor(scheme, "valuebarback")));
    port.fillRect(getSizeRect());
    return;
  }
  port.setBrush(getBackgroundBrush());
  port.fillRect(r);
  if (style_ & kVolume) {
    // The wedge rises to the right: a 100 by 20 slider gives corners (3, 17), (97, 17) and (97,
    // 1).
    URect wedge(0, 0, w, h);
    wedge.insetBy(3, 2);
    wedge.offset(0, -1);
    port.setPenColor(1);
    port.moveTo(UPoint(wedge.left, wedge.bottom));
    port.lineTo(UPoint(wedge.right, wedge.bottom));
    port.lineTo(UPoint(wedge.right, wedge.top));
    port.setPenColor(10);
    port.lineTo(UPoint(wedge.left, wedge.bottom));
    return;
  }
  port.setClipRect(r);
  URect groove(0, 0, w, h);
  const bool arrows = hasArrowZones();
  if (isVertical()) {
    // The groove is 2 pixels thick for an even width. It starts and ends half a handle in, where
    // the handle's middle rests at either end of its travel.
    groove.insetBy(w / 2 - 1, hs / 2);
    if (arrows) {
      groove.insetBy(0, 6);
      groove.bottom -= 1;
    }
  } else {
    groove.insetBy(hs / 2, h / 2 - 1);
    if (arrows) {
      groove.insetBy(6, 0);
      groove.right -= 1;
    }
  }
  if (scheme && !groove.isEmpty()) scheme->drawBevel(port, groove, false);
  // The clip is widened again because the same port goes on to draw the arrows and then the
  // handle, which may lie outside r.
  port.setClipRect(getSizeRect());
  if (arrows) drawArrows(port);
}

void USlider::drawHandle(UDrawDevice& port, const URect& handle, bool) {
  UScheme* scheme = getScheme();
  if (style_ & kPopup) {
    URect bar = getSizeRect();
    if (isVertical())
      bar.top = handle.bottom;
    else
      bar.right = handle.left;
    if (!bar.isEmpty()) {
      port.setBrush(UBrush(namedColor(scheme, "valuebar")));
      port.fillRect(bar);
    }
    port.setBrush(UBrush(namedColor(scheme, "valuebarhandle")));
    port.fillRect(handle);
    return;
  }
  // The handle is the scheme's raised button element over its face.
  if (scheme) port.setBrush(scheme->getBrush(0));
  port.fillRect(handle);
  if (scheme) scheme->drawElement(port, handle, UScheme::kButtonElement, nullptr);
  if ((style_ & kVolume) || !scheme) return;
  // Grip lines across the slider, every 3 pixels, each a pair of pens 3 and 4.
  URect inner = handle;
  inner.inset(2);
  inner.right -= 1;
  inner.bottom -= 1;
  // A handle of 16 gets 4 pairs, at 2, 5, 8 and 11 pixels from its edge; the check in the inner
  // loop keeps lines inside the border.
  const int32 pairs = (handleSize_ - 2) / 3;
  const bool vertical = isVertical();
  for (int32 i = 0; i < pairs; ++i) {
    const int32 at = (vertical ? inner.top : inner.left) + 3 * i;
    for (int32 k = 0; k < 2; ++k) {
      const int32 q = at + k;
      if (vertical ? q >= inner.bottom : q >= inner.right) break;
      port.setPen(scheme->getPen(3 + k));
      if (vertical) {
        port.moveTo(UPoint(inner.left, q));
        port.lineTo(UPoint(inner.right, q));
      } else {
        port.moveTo(UPoint(q, inner.top));
        port.lineTo(UPoint(q, inner.bottom));
      }
    }
  }
}

// ---- UBitmapSlider ----------------------------------------------------------------------

UBitmapSlider::UBitmapSlider() = default;

// The bits in kClearedByBitmapSlider never reach the base. setUpBitmaps runs after the base
// constructor, whose setUp picks a handle size without knowing the bitmaps.
UBitmapSlider::UBitmapSlider(const URect& frame, int32 style, int32 initial, int32 minimum,
                             int32 maximum, UBitmap* handle, UBitmap* background,
                             const UPoint& offset)
    : USlider(frame, style & ~kClearedByBitmapSlider, initial, minimum, maximum), offset_(offset) {
  setUpBitmaps(handle, background);
}

UBitmapSlider::UBitmapSlider(const URect& frame, int32 style, UValue* value, UBitmap* handle,
                             UBitmap* background, const UPoint& offset)
    : USlider(frame, style & ~kClearedByBitmapSlider, value), offset_(offset) {
  setUpBitmaps(handle, background);
}

UBitmapSlider::UBitmapSlider(const URect& frame, int32 style, int32 initial, int32 minimum,
                             int32 maximum, int32 defaultValue, UBitmap* handle,
                             UBitmap* background, const UPoint& offset)
    : USlider(frame, style & ~kClearedByBitmapSlider, initial, minimum, maximum, defaultValue),
      offset_(offset) {
  setUpBitmaps(handle, background);
}

// Both sliders share the bitmaps, each holding its own references. That includes a handle made by
// setUpBitmaps, which setLightStripColor paints in place.
UBitmapSlider::UBitmapSlider(const UBitmapSlider& other)
    : USlider(other),
      background_(other.background_),
      offset_(other.offset_),
      handle_(other.handle_),
      ownHandle_(other.ownHandle_),
      lightStrip_(other.lightStrip_) {
  if (background_) background_->addReference();
  if (handle_) handle_->addReference();
}

UBitmapSlider::~UBitmapSlider() {
  if (background_) background_->dropReference();
  if (handle_) handle_->dropReference();
}

// Takes a reference on each bitmap given. With light strips but no handle bitmap, a handle 3
// pixels long is made here. Order matters: the handle size follows the final bitmap, the value
// text may then override it, and setLightStripColor comes last because it paints the self-made
// handle.
void UBitmapSlider::setUpBitmaps(UBitmap* handle, UBitmap* background) {
  background_ = background;
  if (background_) background_->addReference();
  handle_ = handle;
  if (handle_) {
    handle_->addReference();
  } else {
    setStyleBits(getStyle() | kNoHandleBitmap);
  }
  const bool vertical = isVertical();
  if ((getStyle() & kNoHandleBitmap) && (getStyle() & kLightStrips)) {
    handle_ = vertical ? new (std::nothrow) UBitmap(getWidth(), 3)
                       : new (std::nothrow) UBitmap(3, getHeight());
    if (handle_) {
      handle_->setTransparentColor(UColor::standard(1));
      ownHandle_ = true;
    }
  }
  if (handle_ && handle_->getWidth() > 0)
    setHandleSize(vertical ? handle_->getHeight() : handle_->getWidth());
  if ((getStyle() & kShowValue) && (getStyle() & kHorizontal)) {
    // The handle has to hold the value's text, so its width comes from the wider of the minimum's
    // and maximum's texts, measured in the font that drawHandle uses.
    FString low, high;
    getValue()->textForValue(getValue()->getMin(), low);
    getValue()->textForValue(getValue()->getMax(), high);
    UFont font;
    if (UScheme* scheme = getScheme()) font = scheme->getFont(5);
    const int32 e = std::max(UFont::getStringWidth(font, low.text()),
                             UFont::getStringWidth(font, high.text())) +
                    12;
    setHandleSize(e + e % 8);
  }
  UColor strip = UColor::standard(15);
  if (UScheme* scheme = getScheme()) scheme->getNamedColor("lightstrip", 15, strip);
  setLightStripColor(strip);
}

// A self-made handle is filled with colour 1, its transparent colour, and marked in the full
// colour up to 2 pixels from its ends. lightStrip_ then keeps half the lightness, for the strip
// and the value text. Each call starts from the colour passed in, so repeated calls don't darken
// it further.
void UBitmapSlider::setLightStripColor(const UColor& color) {
  lightStrip_ = color;
  if (ownHandle_ && handle_) {
    handle_->fill(UColor::standard(1));
    URect mark = handle_->getBounds();
    if (isVertical())
      mark.insetBy(2, 0);
    else
      mark.insetBy(0, 2);
    UBitmap strip(mark.getWidth(), mark.getHeight());
    strip.fill(color);
    if (!mark.isEmpty()) handle_->copyFrom(strip, strip.getBounds(), mark);
  }
  lightStrip_.scaleLightness(0.5f);
}

void UBitmapSlider::onResized(const URect& oldBounds) {
  USlider::onResized(oldBounds);
  invalidate();
}

bool UBitmapSlider::redrawRect(const URect& r) {
  const bool transparent = !background_ || background_->hasTransparentColor() ||
                           (handle_ && handle_->hasTransparentColor());
  UWindow* window = getWindow();
  if (!transparent || !window || !isAttached()) return redrawIncremental(r);
  // What lies behind transparent pixels is painted first: record, then paint at once.
  const bool suspended = window->setDrawingSuspended(true);
  // While drawing is suspended this paints nothing: it stores the new position and invalidates.
  // The earlier state is then restored, and the window paints at once unless it was already
  // suspended before.
  redrawIncremental(r);
  window->setDrawingSuspended(suspended);
  invalidateRect(r);
  if (!suspended) window->paint(true);
  return true;
}

// Empty without kLightStrips. kLightStripLinear lights from the left or bottom end to the handle,
// kLightStripLinearMax from the handle to the other end. Otherwise the strip joins the middle and
// the handle: in a width of 100, a 10-pixel handle at 70 gives 50 to 70, and one at 20 gives 30 to
// 50.
URect UBitmapSlider::getLightStripRect(const URect& handle) const {
  const int32 style = getStyle();
  if (!(style & kLightStrips)) return URect();
  const bool horizontal = (style & (kHorizontal | kHorizontalSmall | kHorizontalSmallReversed)) &&
                          !(style & (kVertical | kVerticalSmall | kVerticalSmallReversed));
  URect strip = getSizeRect();
  const int32 handleW = handle_ ? handle_->getWidth() : handle.getWidth();
  const int32 handleH = handle_ ? handle_->getHeight() : handle.getHeight();
  const int32 farEdge = horizontal ? handle.left + handleW : handle.top + handleH;
  if (style & kLightStripLinear) {
    if (horizontal)
      strip.right = handle.left;
    else
      strip.top = farEdge;
  } else if (style & kLightStripLinearMax) {
    if (horizontal)
      strip.left = handle.right;
    else
      strip.bottom = handle.top;
  } else {
    const int32 lo = horizontal ? strip.left : strip.top;
    const int32 hi = horizontal ? strip.right : strip.bottom;
    const int32 m = lo + (hi - lo) / 2;
    const int32 lead = horizontal ? handle.left : handle.top;
    int32 a = lead >= m ? m : farEdge;
    int32 b = lead >= m ? lead : m;
    if (horizontal) {
      strip.left = a;
      strip.right = b;
    } else {
      strip.top = a;
      strip.bottom = b;
    }
  }
  if (horizontal)
    strip.insetBy(0, 2);
  else
    strip.insetBy(2, 0);
  return strip;
}

void UBitmapSlider::drawTrack(UDrawDevice& port, const URect& r, bool) {
  if (!background_) return;
  const int32 style = getStyle();
  const bool vertical = (style & kVertical) != 0;
  const int32 w = getWidth(), h = getHeight();
  const int32 bw = background_->getWidth(), bh = background_->getHeight();
  port.setClipRect(r);
  if (style & kScale) {
    drawBitmapPart(port, background_, background_->getBounds(), getSizeRect());
  } else if (style & kTiled) {
    // The bitmap's two ends, each half a handle long, are drawn once and its middle is repeated
    // between them. A 40-pixel bitmap with a 16-pixel handle in a view of 100 has a middle of 24,
    // placed at 8, 32, 56 and 80, the last cut to 12.
    const int32 u = handle_ ? (vertical ? handle_->getHeight() : handle_->getWidth()) / 2 : 0;
    const int32 length = vertical ? bh : bw;
    const int32 viewLength = vertical ? h : w;
    auto part = [&](int32 from, int32 to) {
      return vertical ? URect(0, from, bw, to) : URect(from, 0, to, bh);
    };
    drawBitmapPart(port, background_, part(0, u), part(0, u));
    drawBitmapPart(port, background_, part(length - u, length), part(viewLength - u, viewLength));
    const int32 middle = length - 2 * u;
    // With a middle of zero the loop would never advance.
    if (middle > 0) {
      for (int32 at = u; at < viewLength - u; at += middle) {
        const int32 n = std::min(middle, viewLength - u - at);
        drawBitmapPart(port, background_, part(u, u + n), part(at, at + n));
      }
    }
  } else if (style & kSplit) {
    if (vertical && handle_) {
      const float x = getValue()->getNormalized();
      const int32 hh = handle_->getHeight();
      const int32 half = bw / 2;
      // The bitmap holds two images side by side, the left shown above the handle's middle and the
      // right below it. Height 120, handle 20 and position 0.25 split at 100 * 0.75 + 10 = 85.
      const int32 split = static_cast<int32>((bh - hh) * (1.f - x) + hh / 2);
      drawBitmapPart(port, background_, URect(0, 0, half, split), URect(0, 0, half, split));
      drawBitmapPart(port, background_, URect(half, split, 2 * half, bh),
                     URect(0, split, half, bh));
    }
  } else if (style & kSegments) {
    // The bitmap holds the unlit image above the lit one. Horizontally, a bitmap 200 wide at
    // position 0.25 shows its first 50 columns lit.
    const int32 half = bh / 2;
    const float x = getValue()->getNormalized();
    if (!vertical) {
      const int32 lit = static_cast<int32>(bw * x);
      drawBitmapPart(port, background_, URect(0, half, lit, 2 * half), URect(0, 0, lit, half));
      drawBitmapPart(port, background_, URect(lit, 0, w, half), URect(lit, 0, w, half));
    } else {
      // Vertical: the lit image's rows from the bottom up to the value, the unlit above.
      const int32 unlit = half - static_cast<int32>(half * x);
      drawBitmapPart(port, background_, URect(0, half + unlit, bw, 2 * half),
                     URect(0, unlit, bw, half));
      drawBitmapPart(port, background_, URect(0, 0, bw, unlit), URect(0, 0, bw, unlit));
    }
  } else {
    // offset_ shifts the source along with r, so a partial repaint matches the picture around it.
    URect source = r;
    source.offsetBy(offset_);
    drawBitmapPart(port, background_, source, r);
  }
  port.setClipRect(getSizeRect());
}

void UBitmapSlider::drawHandle(UDrawDevice& port, const URect& handle, bool) {
  const int32 style = getStyle();
  if (style & kLightStrips) {
    const URect strip = getLightStripRect(handle);
    if (!strip.isEmpty()) {
      port.setBrush(UBrush(lightStrip_));
      port.fillRect(strip);
    }
  }
  if (!handle_) return;
  if ((style & kShowValue) && (style & (kHorizontal | kVertical))) {
    FString text;
    getValue()->toString(text);
    UFont font;
    if (UScheme* scheme = getScheme()) font = scheme->getFont(5);
    font.setColor(lightStrip_);
    URect textRect = handle;
    if (style & kHorizontal) {
      // The handle is sized for the text, so its left half comes from the bitmap's left end and
      // its right half from the right end. A handle of 44 with a bitmap of 60 uses columns 0 to 22
      // and 38 to 60.
      const int32 n = handle.getWidth() / 2;
      const int32 bw = handle_->getWidth(), bh = handle_->getHeight();
      port.drawImage(handle_, URect(0, 0, n, bh),
                     URect(handle.left, handle.top, handle.left + n, handle.top + bh),
                     UBitmap::kModeNormal);
      port.drawImage(handle_, URect(bw - n, 0, bw, bh),
                     URect(handle.left + n, handle.top, handle.left + 2 * n, handle.top + bh),
                     UBitmap::kModeNormal);
      textRect.bottom = textRect.top + bh;
    } else {
      port.drawBitmapAt(handle_, handle.getTopLeft(), UBitmap::kModeNormal);
      if (background_) textRect.right = textRect.left + background_->getWidth();
    }
    port.setFont(font);
    port.drawStringInRect(text.text(), textRect, 0, 0);
    return;
  }
  port.drawBitmapAt(handle_, handle.getTopLeft(), UBitmap::kModeNormal);
}

// ---- URibbonSlider ----------------------------------------------------------------------

URibbonSlider::URibbonSlider() = default;

// The handle bitmap doesn't set the handle size, which stays what USlider chose from the style.
URibbonSlider::URibbonSlider(const URect& frame, int32 style, UValue* value, UFilmStrip* strip,
                             int32 steps, UBitmap* handle)
    : USlider(frame, static_cast<int16>(style), value),
      strip_(strip),
      handle_(handle),
      steps_(steps) {
  if (strip_) strip_->addReference();
  if (handle_) handle_->addReference();
}

URibbonSlider::URibbonSlider(const URibbonSlider& other)
    : USlider(other), strip_(other.strip_), handle_(other.handle_), steps_(other.steps_) {
  if (strip_) strip_->addReference();
  if (handle_) handle_->addReference();
}

URibbonSlider::~URibbonSlider() {
  if (strip_) strip_->dropReference();
  if (handle_) handle_->dropReference();
}

// With steps_ above zero the strip runs through that many times over the value's range: 4 steps at
// 0.3 give 1.2, so 0.2 into the strip. At position 1 the result is 0, the start again.
float URibbonSlider::stripPosition(float x) const {
  if (steps_ > 0) return static_cast<float>(std::fmod(static_cast<double>(x) * steps_, 1.0));
  return x;
}

// Paints a whole frame whatever rectangle was asked for, so the handle has to be drawn afterwards.
void URibbonSlider::drawTrack(UDrawDevice& port, const URect&, bool) {
  if (strip_) strip_->drawFrame(port, UPoint(0, 0), stripPosition(getValue()->getNormalized()));
}

void URibbonSlider::drawHandle(UDrawDevice& port, const URect& handle, bool) {
  if (handle_) port.drawBitmapAt(handle_, handle.getTopLeft(), UBitmap::kModeNormal);
}

// ---- UVolumeSlider ----------------------------------------------------------------------

bool UVolumeSlider::isA(const char* className) const {
  return CmSameClassName(className, "UVolumeSlider");
}

// Unlike isA, which matches this one name, it also accepts the base classes' names.
bool UVolumeSlider::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UVolumeSlider") || USlider::isTypeOf(className);
}

/*
 * Draws and runs a scroll bar whose position lives in its value object: the mouse loop and the
 * wheel change the value, and computeThumb turns it back into a rectangle. computeThumb also
 * stores range_, thumbLength_ and thumbFills_, which the mouse loop reads, so it has to run again
 * after a value change. It relies in turn on trackLength_, which drawBar works out from the view
 * size before asking for the thumb. Both drawing paths end in drawBar, straight into the view from
 * drawSubviews or into an offscreen bitmap from redrawRect.
 */
#include "UBitmapScrollBar.h"
#include "FClass.h"
#include "FMessage.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UOffscreen.h"
#include "UScrollValue.h"
#include "UWindow.h"
#include <algorithm>
#include <cmath>

namespace {
CmObject* newBitmapScrollBar() { return new (std::nothrow) UBitmapScrollBar; }

int32 sign(int32 x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// An own scroll value for a bar made without one (the base takes its reference).
struct OwnScrollValue {
  OwnScrollValue() : value(new (std::nothrow) UScrollValue) {}
  // The temporary lives until the end of the base initializer, so this runs after the UControl
  // constructor has finished and the value is left to the base alone. Dropping it any earlier
  // would destroy the value before the bar had it.
  ~OwnScrollValue() {
    if (value) value->dropReference();
  }
  UValue* value;
};
} // namespace

CM_DEFINE_CLASS(UBitmapScrollBar, UControl, newBitmapScrollBar, 0)

UBitmapScrollBar::UBitmapScrollBar(const URect& frame, UBitmapCollection* bitmaps,
                                   int32 orientation, UValue* value, bool stretch,
                                   int32 minimumMiddle, int32 drawMode)
    : UControl(frame, nullptr, value ? value : OwnScrollValue().value),
      tile_(!stretch),
      vertical_(orientation == 1),
      minimumMiddle_(minimumMiddle),
      drawMode_(drawMode),
      bitmaps_(bitmaps),
      orientation_(orientation) {
  if (bitmaps_) bitmaps_->addReference();
  int32 length;
  if (vertical_) {
    UBitmap* up = bitmap(0);
    thickness_ = static_cast<int16>(up ? up->getWidth() : 0);
    // An arrow bitmap holds its two states one after the other, so one arrow is half its length. A
    // bitmap 16 wide and 32 high gives a thickness of 16 and an arrow length of 16; the second
    // arrow is taken to have the same size.
    arrowLength_ = static_cast<int16>(up ? up->getHeight() / 2 : 0);
    frame_.right = frame_.left + thickness_;
    length = frame_.getHeight();
  } else {
    UBitmap* left = bitmap(6);
    thickness_ = static_cast<int16>(left ? left->getHeight() : 0);
    arrowLength_ = static_cast<int16>(left ? left->getWidth() / 2 : 0);
    frame_.bottom = frame_.top + thickness_;
    length = frame_.getWidth();
  }
  // The thickness comes from the bitmap and replaces that side of the given frame, so the bounds
  // can be fitted only after the frame has been corrected.
  fitBoundsToFrame();
  trackLength_ = length - 2 * arrowLength_;
  if (trackLength_ == 0) trackLength_ = 1;
  reset();
  // Needed after reset, which raises only page steps below 5: the member starts at 5, so with a
  // line step of 4 it would stay at 5 instead of becoming 20.
  pageStep_ = 5 * lineStep_;
}

// Sizes and steps are copied, but the pressed part is not: the copy is not inside a mouse loop,
// and its arrows must draw in their normal state. The copy takes its own reference on the shared
// bitmaps.
UBitmapScrollBar::UBitmapScrollBar(const UBitmapScrollBar& other)
    : UControl(other),
      tile_(other.tile_),
      thumbFills_(other.thumbFills_),
      arrowsOnly_(other.arrowsOnly_),
      vertical_(other.vertical_),
      trackLength_(other.trackLength_),
      minimumMiddle_(other.minimumMiddle_),
      drawMode_(other.drawMode_),
      pressedPart_(kNone),
      bitmaps_(other.bitmaps_),
      range_(other.range_),
      lineStep_(other.lineStep_),
      pageStep_(other.pageStep_),
      thumbLength_(other.thumbLength_),
      arrowLength_(other.arrowLength_),
      thickness_(other.thickness_),
      orientation_(other.orientation_) {
  if (bitmaps_) bitmaps_->addReference();
}

UBitmapScrollBar::~UBitmapScrollBar() {
  if (bitmaps_) bitmaps_->dropReference();
}

// The line step is the value change for one pixel of track, at least 1: a span of 1000 over 200
// pixels gives 5, a span of 100 gives 1. The span is widened to 64 bits before the subtraction,
// and the cap at INT32_MAX / 5 keeps the page step of five lines from overflowing.
void UBitmapScrollBar::reset() {
  pressedPart_ = kNone;
  thumbFills_ = false;
  UValue* value = getValue();
  const int64 span = static_cast<int64>(value->getMax()) - value->getMin();
  const int64 step = trackLength_ > 0 ? span / trackLength_ : span;
  lineStep_ = static_cast<int32>(std::max<int64>(1, std::min<int64>(step, INT32_MAX / 5)));
  // A page step the scroll value gave (5 or more) stays.
  if (pageStep_ < 5) pageStep_ = 5 * lineStep_;
}

// Gives null without a collection or for an index past its end, so a collection may be incomplete;
// the drawing code skips pieces that are null.
UBitmap* UBitmapScrollBar::bitmap(int32 index) const {
  return bitmaps_ && index < bitmaps_->count() ? bitmaps_->at(index) : nullptr;
}

int32 UBitmapScrollBar::getRange() const {
  UValue* value = getValue();
  return value->getMax() - value->getMin();
}

// The type is checked before the cast. A value of another type counts as showing one unit, and a
// negative size counts as 0.
int32 UBitmapScrollBar::visibleSize() const {
  UValue* value = getValue();
  if (!value->isTypeOf("UScrollValue")) return 1;
  return std::max(0, static_cast<UScrollValue*>(value)->getVisibleSize());
}

// The thumb takes the visible share of the whole content, v / (v + r). With a range of 100, a
// visible size of 50 and a track of 180 it is 50 * 180 / 150 = 60 long. The products are formed in
// 64 bits, since a large range times the track length would not fit in 32.
URect UBitmapScrollBar::computeThumb() {
  range_ = getRange();
  const int64 r = range_;
  const int64 t = trackLength_;
  const int64 v = visibleSize();
  URect thumb = getSizeRect();
  int64 length = (r == 0 || v + r <= 0) ? t : v * t / (v + r);
  const int32 capFirst = bitmap(4) ? bitmap(4)->getHeight() : 0;
  const int32 capSecond = bitmap(5) ? bitmap(5)->getHeight() : 0;
  length = std::max<int64>(length, capFirst + minimumMiddle_ + capSecond);
  // With no pixel left to move in, or no range, there is no position to work out. The result is
  // then the whole view, and drawBar looks at thumbFills_ before using it.
  if (t - length < 1 || r < 1) {
    thumbLength_ = trackLength_;
    thumbFills_ = true;
    return thumb;
  }
  thumbLength_ = static_cast<int32>(length);
  thumbFills_ = false;
  UValue* value = getValue();
  const double position = static_cast<double>(value->getValue()) - value->getMin();
  // The value's share of the free track, moved past the first arrow and rounded. Continuing the
  // example, value 50 above the minimum with arrows of 16 gives 50 * 120 / 100 + 16 = 76.
  const int32 s = static_cast<int32>(position * (t - length) / r + arrowLength_ + 0.5);
  if (vertical_)
    thumb = URect(0, s, getWidth(), s + thumbLength_);
  else
    thumb = URect(s, 0, s + thumbLength_, getHeight());
  return thumb;
}

URect UBitmapScrollBar::firstArrowRect() const {
  // Rounding up keeps a gap from opening between the arrows in a view of odd length: 21 pixels
  // give 11 each, overlapping by one.
  const int32 a = arrowsOnly_ ? ((vertical_ ? getHeight() : getWidth()) + 1) / 2 : arrowLength_;
  return vertical_ ? URect(0, 0, getWidth(), a) : URect(0, 0, a, getHeight());
}

URect UBitmapScrollBar::secondArrowRect() const {
  const int32 a = arrowsOnly_ ? ((vertical_ ? getHeight() : getWidth()) + 1) / 2 : arrowLength_;
  return vertical_ ? URect(0, getHeight() - a, getWidth(), getHeight())
                   : URect(getWidth() - a, 0, getWidth(), getHeight());
}

void UBitmapScrollBar::sendToWindow(const char* name) {
  if (UWindow* window = getWindow()) {
    FMessage message(name);
    window->handleMessage(message);
  }
}

// Tracks the mouse in a loop of its own and returns only after the button is released. The part
// under the press decides what each round does to the value; the thumb is tested first, then the
// arrows, and the rest of the track pages. A disabled value takes the press without sending any
// message to the window.
bool UBitmapScrollBar::onMouseDown(const UPoint& press) {
  UValue* value = getValue();
  if (!value->isEnabled()) return true;
  URect thumb = computeThumb();
  const int32 a = arrowLength_;
  int32 grab = 0;
  if (thumb.pointInside(press)) {
    pressedPart_ = kThumb;
    // The distance from the thumb's start to the mouse, kept so that the thumb does not jump under
    // the pointer when dragged.
    grab = along(press) - (vertical_ ? thumb.top : thumb.left);
  } else if (firstArrowRect().pointInside(press)) {
    pressedPart_ = kFirstArrow;
  } else if (secondArrowRect().pointInside(press)) {
    pressedPart_ = kSecondArrow;
  } else if (vertical_) {
    pressedPart_ = press.v < thumb.top ? kPageBack : kPageForward;
  } else {
    pressedPart_ = press.h < thumb.right ? kPageBack : kPageForward;
  }
  sendToWindow(vertical_ ? "VerticalScroll" : "HorizontalScroll");
  uint32 delay = kRepeatDelayMs;
  int32 o = along(press);
  for (;;) {
    const uint32 t0 = IViewServices::getMilliseconds();
    // The value is read afresh each round, so the step starts from what the value really became
    // and not from what the last round asked for.
    const int32 w0 = value->getValue();
    const URect before = thumb;
    int32 next = w0;
    switch (pressedPart_) {
      case kPageBack: next = w0 - pageStep_; break;
      case kPageForward: next = w0 + pageStep_; break;
      case kSecondArrow: next = w0 + lineStep_; break;
      case kFirstArrow: next = w0 - lineStep_; break;
      default: {
        // The inverse of computeThumb: the thumb's offset in the track is scaled from free pixels
        // to values. With room 120, range 100, arrows of 16 and a grab of 10, the mouse at 86
        // gives 60 * 100 / 120 = 50 above the minimum. Without room the division is avoided and
        // the middle is used.
        const int32 room = trackLength_ - thumbLength_;
        if (room > 0)
          next = static_cast<int32>(std::floor(
              value->getMin() + static_cast<double>(o - grab - a) * range_ / room + 0.5));
        else
          next = value->getMin() + range_ / 2;
        break;
      }
    }
    if (next != w0) {
      value->setValueNotifying(next);
      thumb = computeThumb();
    }
    const bool held = UControlTracking::step();
    UPoint m = UControlTracking::mousePosition();
    screenToView(m);
    const int32 after = along(m);
    if (pressedPart_ != kThumb) {
      // The thumb edge that moves towards the mouse while paging: the start when going back, the
      // end when going forward.
      auto edge = [&](const URect& r) {
        const int32 start = vertical_ ? r.top : r.left;
        return pressedPart_ == kPageBack ? start : start + thumbLength_;
      };
      // The signs tell on which side of that edge the mouse lies: its old place against the new
      // thumb, its new place against the new thumb, and its new place against the old thumb. A
      // difference means that the mouse or the thumb has passed the other. Paging forward with the
      // mouse still at 150 while the edge goes from 136 to 160 gives -1, -1 and 1.
      const int32 s1 = sign(o - edge(thumb));
      const int32 s2 = sign(after - edge(thumb));
      const int32 s3 = sign(after - edge(before));
      if (!thumbFills_ && (s1 != s2 || s2 != s3)) {
        // The thumb reached the mouse: from now on it follows it.
        pressedPart_ = kThumb;
        grab = after - (vertical_ ? thumb.top : thumb.left);
      }
    }
    o = after;
    redrawRect(getSizeRect());
    // Waits out the rest of the delay, counted from the start of the round, while still watching
    // for the release. The first wait is the long one, so a short click acts once.
    bool still = held;
    while (still && IViewServices::getMilliseconds() - t0 < delay) still = UControlTracking::step();
    delay = kRepeatMs;
    if (!still) break;
    m = UControlTracking::mousePosition();
    screenToView(m);
    o = along(m);
  }
  // Cleared before the last redraw, so that a pressed arrow returns to its normal state.
  pressedPart_ = kNone;
  redrawRect(getSizeRect());
  sendToWindow("ScrollDone");
  return true;
}

int32 UBitmapScrollBar::handleMessage(FMessage& message) {
  if (!message.isMessage("Wheel")) return UControl::handleMessage(message);
  UValue* value = getValue();
  // A disabled value or a toggle uses up the wheel message without changing.
  if (!value->isEnabled() || value->getStyle() == UValue::kToggle) return 1;
  int32 d = static_cast<int32>(message.getInt("Distance"));
  if (value->getStyle() == UValue::kReversed) d = -d;
  // The two sign changes cancel out for a reversed value on a vertical bar.
  if (orientation_ == 1) d = -d;
  // A small range moves by one step per message, whatever the distance. Above it, each unit of
  // distance is one hundredth of the range: a distance of 3 over a range of 1000 moves by 30. The
  // result is held within 0 to 1, so the wheel stops at the ends.
  if (getRange() <= 149) {
    if (d < 0)
      value->decrement();
    else
      value->increment();
    return 1;
  }
  const float x = std::min(1.f, std::max(0.f, value->getNormalized() + d * 0.01f));
  value->setNormalized(x);
  value->setValueNotifying(value->getValue());
  return 1;
}

void UBitmapScrollBar::update(CmObject* changedObject, int32 message) {
  UValue* value = getValue();
  if (changedObject == value && value->isTypeOf("UScrollValue")) {
    auto* scroll = static_cast<UScrollValue*>(value);
    // A step of 0 in the scroll value means that it has no wish, and the bar keeps the step it
    // has.
    if (scroll->getLineStep() > 0) lineStep_ = scroll->getLineStep();
    if (scroll->getPageStep() > 0) pageStep_ = scroll->getPageStep();
  }
  UControl::update(changedObject, message);
}

void UBitmapScrollBar::onResized(const URect& oldBounds) {
  invalidate();
  UControl::onResized(oldBounds);
}

void UBitmapScrollBar::fillAlong(UDrawDevice& port, UBitmap* piece, const URect& area) {
  if (!piece || area.isEmpty()) return;
  const int32 pw = piece->getWidth(), ph = piece->getHeight();
  // Stretching is also the way out for a piece without length, on which the tiling loops would
  // never advance.
  if (!tile_ || (vertical_ ? ph : pw) <= 0) {
    port.drawImage(piece, piece->getBounds(), area, static_cast<int16>(drawMode_));
    return;
  }
  if (vertical_) {
    for (int32 y = area.top; y < area.bottom; y += ph) {
      // The last tile is cut, not squeezed: a piece 16 long over 40 pixels draws 16, 16 and 8.
      const int32 n = std::min(ph, area.bottom - y);
      port.drawImage(piece, URect(0, 0, pw, n), URect(area.left, y, area.right, y + n),
                     static_cast<int16>(drawMode_));
    }
  } else {
    for (int32 x = area.left; x < area.right; x += pw) {
      const int32 n = std::min(pw, area.right - x);
      port.drawImage(piece, URect(0, 0, n, ph), URect(x, area.top, x + n, area.bottom),
                     static_cast<int16>(drawMode_));
    }
  }
}

void UBitmapScrollBar::drawTrackPiece(UDrawDevice& port, const URect& area, const URect& update) {
  URect r = area;
  if (r.isEmpty() || !r.intersect(update)) return;
  // Only the clip is narrowed to the update; the fill still starts at the area's own edge, so the
  // tiles stay in line whichever part is redrawn.
  port.setClipRect(r);
  fillAlong(port, bitmap(vertical_ ? 2 : 8), area);
  port.setClipRect(update);
}

void UBitmapScrollBar::drawThumb(UDrawDevice& port, const URect& thumb) {
  const int32 base = vertical_ ? kVerticalBase : kHorizontalBase;
  UBitmap* middle = bitmap(base + 3);
  UBitmap* first = bitmap(base + 4);
  UBitmap* second = bitmap(base + 5);
  URect between = thumb;
  if (first) {
    port.drawBitmapAt(first, thumb.getTopLeft(), drawMode_);
    if (vertical_)
      between.top += first->getHeight();
    else
      between.left += first->getWidth();
  }
  if (second) {
    const UPoint at = vertical_ ? UPoint(thumb.left, thumb.bottom - second->getHeight())
                                : UPoint(thumb.right - second->getWidth(), thumb.top);
    port.drawBitmapAt(second, at, drawMode_);
    if (vertical_)
      between.bottom -= second->getHeight();
    else
      between.right -= second->getWidth();
  }
  fillAlong(port, middle, between);
}

void UBitmapScrollBar::drawArrow(UDrawDevice& port, int32 which) {
  const int32 base = vertical_ ? kVerticalBase : kHorizontalBase;
  UBitmap* arrow = bitmap(base + which);
  if (!arrow) return;
  const URect r = which == 0 ? firstArrowRect() : secondArrowRect();
  const bool pressed = pressedPart_ == (which == 0 ? kFirstArrow : kSecondArrow);
  const int32 a = arrowLength_, t = thickness_;
  URect state;
  if (vertical_)
    state = pressed ? URect(0, a, t, 2 * a) : URect(0, 0, t, a);
  else
    state = pressed ? URect(a, 0, 2 * a, t) : URect(0, 0, a, t);
  // The arrow keeps its natural size, and the clip cuts off what does not fit when the bar shows
  // two half arrows.
  URect dest(r.left, r.top, r.left + state.getWidth(), r.top + state.getHeight());
  URect clip = r;
  port.setClipRect(clip);
  port.drawImage(arrow, state, dest, static_cast<int16>(drawMode_));
}

void UBitmapScrollBar::drawBar(UDrawDevice& port, const URect& r) {
  const int32 length = vertical_ ? getHeight() : getWidth();
  const int32 track = length - 2 * arrowLength_;
  // A length of 0 becomes 1, but the test below uses the uncorrected number, so a view just as
  // long as its two arrows still counts as having no track.
  trackLength_ = track == 0 ? 1 : track;
  port.setClipRect(r);
  const int32 a = arrowLength_;
  const URect area = vertical_ ? URect(0, a, getWidth(), getHeight() - a)
                               : URect(a, 0, getWidth() - a, getHeight());
  if (track > 0) {
    arrowsOnly_ = false;
    if (getValue()->isEnabled()) {
      const URect thumb = computeThumb();
      if (thumbFills_) {
        drawTrackPiece(port, area, r);
      } else {
        URect first = area, second = area;
        if (vertical_) {
          first.bottom = thumb.top;
          second.top = thumb.bottom;
        } else {
          first.right = thumb.left;
          second.left = thumb.right;
        }
        drawTrackPiece(port, first, r);
        drawTrackPiece(port, second, r);
        port.setClipRect(r);
        drawThumb(port, thumb);
      }
    } else {
      drawTrackPiece(port, area, r);
    }
  } else {
    arrowsOnly_ = true;
  }
  // The arrows come last because each sets its own clip, which would cut off the track and thumb.
  drawArrow(port, 0);
  drawArrow(port, 1);
  port.setClipRect(getSizeRect());
}

bool UBitmapScrollBar::drawSubviews(const URect& update) {
  UDrawPort port(this);
  drawBar(port, update);
  return true;
}

bool UBitmapScrollBar::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  UBitmap* track = bitmap(vertical_ ? 2 : 8);
  // drawBar paints no background, so a transparent track has to go through the window's painting
  // for what lies behind it.
  if ((track && track->hasTransparentColor()) || !UControlDrawing::canDrawNow(this)) {
    invalidateRect(r);
    if (UWindow* window = getWindow()) window->paint(true);
    return true;
  }
  // The finished image reaches the screen at once: drawn into an offscreen first.
  UBitmap* buffer = new (std::nothrow) UBitmap(getWidth(), getHeight());
  if (!buffer || buffer->getWidth() == 0) {
    if (buffer) buffer->dropReference();
    return drawSubviews(r);
  }
  {
    // The inner scope ends the offscreen device before its bitmap is copied to the view and
    // released.
    UOffscreen offscreen(buffer);
    drawBar(offscreen, r);
  }
  UDrawPort port(this);
  port.drawImage(buffer, r, r, UBitmap::kModeNormal);
  buffer->dropReference();
  return true;
}

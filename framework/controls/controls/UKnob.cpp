/*
 * Turns a value into a point on a circle and a mouse position back into a value, and draws knobs
 * as lines, as a bitmap handle or as film strip frames. indicatorFor and valueAt are the two
 * directions of one mapping and must change together. onMouseDown runs the whole drag in its own
 * loop and sends each new value to the value object. Painting goes background first, then
 * indicator; a direct redraw erases the old indicator instead, using the position the last drawing
 * stored. The subclasses replace these drawing steps and leave the mouse handling to the base.
 */
#include "UKnob.h"
#include "MathConstants.h"
#include "UPopupSlider.h"
#include "FClass.h"
#include "UBitmap.h"
#include "UDIBitmap.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UFilmStrip.h"
#include "UOwnValue.h"
#include "UPen.h"
#include "UScheme.h"
#include "UWindow.h"
#include <cmath>
#include <limits>

namespace {
CmObject* newKnob() { return new (std::nothrow) UKnob; }
CmObject* newBitmapKnob() { return new (std::nothrow) UBitmapKnob; }
CmObject* newAnimatedKnob() { return new (std::nothrow) UAnimatedKnob; }

// Shared by all knobs and read when a drag starts, so a change takes effect with the next press.
int16 gKnobMode = 0;

using mathconstants::kPi;

// A product truncated to an integer; outside the 32-bit range the smallest integer.
int32 truncated(double x) {
  // Converting a double outside the integer's range is undefined in C++, hence the check first. It
  // is written as a negation so that a NaN, which fails both comparisons, is caught as well.
  if (!(x >= static_cast<double>(std::numeric_limits<int32>::min()) &&
        x <= static_cast<double>(std::numeric_limits<int32>::max())))
    return std::numeric_limits<int32>::min();
  return static_cast<int32>(x);
}
} // namespace

CM_DEFINE_CLASS(UKnob, UControl, newKnob, 0)
CM_DEFINE_CLASS(UBitmapKnob, UKnob, newBitmapKnob, 0)
CM_DEFINE_CLASS(UAnimatedKnob, UKnob, newAnimatedKnob, 0)

int16 UKnob::getKnobMode() { return gKnobMode; }
void UKnob::setKnobMode(int16 mode) { gKnobMode = mode; }

// ---- UKnob ------------------------------------------------------------------------------

UKnob::UKnob() = default;

UKnob::UKnob(const URect& frame, int32 style, int32 initial, int32 minimum, int32 maximum)
    : UControl(frame, nullptr, UOwnValue(initial, minimum, maximum)),
      radius_(frame.getWidth() / 2),
      style_(style) {}

UKnob::UKnob(const URect& frame, int32 style, UValue* value)
    : UControl(frame, nullptr, value), radius_(frame.getWidth() / 2), style_(style) {}

// The angle runs clockwise from the top. An ordinary knob starts at 1.25 pi, lower left, and
// sweeps 1.5 pi; an alpha dial starts at the bottom and makes a full turn. For 0 to 100, value 50
// gives 0.75 pi + 1.25 pi = 2 pi, the top. An empty range has no angle: the result is false and
// out stays as it was.
bool UKnob::indicatorFor(int32 value, UPoint& out) const {
  UValue* v = getValue();
  const int32 minimum = v->getMin();
  const float range = static_cast<float>(v->getMax()) - static_cast<float>(minimum);
  if (range == 0.f) return false;
  const float x = static_cast<float>(value) - static_cast<float>(minimum);
  const float pi = static_cast<float>(kPi);
  const float a =
      (style_ & kAlphaDial) ? x * (2.f * pi / range) + pi : x * (1.5f * pi / range) + 1.25f * pi;
  const float r = static_cast<float>(radius_);
  out = UPoint(static_cast<int32>(r + r * std::sin(a)), static_cast<int32>(r - r * std::cos(a)));
  return true;
}

// Here g is the fraction of a turn counted anticlockwise from the right: 0.25 at the top, 0.5 at
// the left, 0.75 at the bottom. The case y == 0 is split off because x / y would divide by zero;
// the exact centre counts as left.
int32 UKnob::valueAt(const UPoint& p) const {
  UValue* v = getValue();
  const double minimum = v->getMin();
  const double range = static_cast<double>(v->getMax()) - minimum;
  const double x = p.h - radius_;
  const double y = radius_ - p.v;
  double g;
  if (y > 0)
    g = (kPi / 2 - std::atan(x / y)) / (2 * kPi);
  else if (y < 0)
    g = (kPi / 2 - std::atan(x / y)) / (2 * kPi) + 0.5;
  else
    g = x > 0 ? 0.0 : 0.5;
  if (style_ & kAlphaDial) {
    // Shifts the start to the bottom, where the dial's two ends meet: a g of exactly 0.75 gives
    // the maximum, and one just below it nearly the minimum.
    const double t = g >= 0.75 ? g - 0.75 : g + 0.25;
    return truncated(minimum + range - range * t);
  }
  // The lower quarter is the gap between the ends; its left half gives the minimum, its right half
  // the maximum.
  if (g > 0.625 && g < 0.875) return truncated(g < 0.75 ? minimum : minimum + range);
  // Over the remaining three quarters t runs from 0 to 0.75, and 4 / 3 stretches that to the whole
  // range. At the top, g = 0.25 gives t = 0.375, so a range of 0 to 100 yields 50.
  const double t = g >= 0.875 ? g - 0.875 : g + 0.125;
  return truncated(minimum + range - range * t * 4.0 / 3.0);
}

// With an empty range the stored point stands in, or the middle while its h is still -1.
UPoint UKnob::currentIndicator() const {
  UPoint p;
  if (indicatorFor(getValue()->getValue(), p)) return p;
  return lastIndicator_.h == -1 ? UPoint(radius_, radius_) : lastIndicator_;
}

// The corners of the frame do not count: on a 40 by 40 knob, (2, 2) lies about 25 from the centre,
// beyond the radius of 20.
bool UKnob::hitTest(const UPoint& p) const {
  const double cx = getWidth() / 2.0, cy = getHeight() / 2.0;
  const double dx = p.h - cx, dy = p.v - cy;
  return std::sqrt(dx * dx + dy * dy) <= getWidth() / 2.0;
}

bool UKnob::drawSubviews(const URect&) {
  UDrawPort port(this);
  const UPoint p = currentIndicator();
  drawBackground(port, false);
  drawIndicator(port, p, false);
  return true;
}

bool UKnob::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  if (isDrawingSuspended()) return invalidateRect(r);
  if (!UControlDrawing::canDrawNow(this)) return UControlDrawing::paintNow(this, r);
  UDrawPort port(this);
  // Erasing has to come first, because drawIndicator overwrites the stored position that a
  // subclass needs to find the old handle.
  eraseIndicator(port, true);
  drawIndicator(port, currentIndicator(), true);
  return true;
}

// For pictures with transparent parts: painted directly, they would let the previous indicator
// show through, so the window paints what lies behind them too.
bool UKnob::paintThroughWindow(const URect& r) {
  invalidateRect(r);
  if (UWindow* window = getWindow()) window->paint(true);
  return true;
}

void UKnob::eraseIndicator(UDrawDevice& port, bool) { drawBackground(port, true); }

void UKnob::drawBackground(UDrawDevice& port, bool) {
  UScheme* scheme = getScheme();
  const URect circle = getSizeRect();
  if (scheme) port.setPen(scheme->getPen(6));
  port.frameEllipse(circle);
  URect inner = circle;
  // One pixel in, so that the fill leaves the outline standing.
  inner.inset(1);
  if (scheme) port.setBrush(scheme->getBrush(0));
  port.fillEllipse(inner);
}

void UKnob::drawIndicator(UDrawDevice& port, const UPoint& p, bool) {
  const UPoint m(getWidth() / 2, getHeight() / 2);
  port.setPenColor(9);
  port.moveTo(UPoint(p.h - 1, p.v));
  port.lineTo(UPoint(m.h - 1, m.v));
  port.setPenColor(1);
  port.moveTo(UPoint(p.h, p.v - 1));
  port.lineTo(UPoint(m.h, m.v - 1));
  lastIndicator_ = UPoint(p.h, p.v - 1);
}

bool UKnob::onMouseDown(const UPoint& press) {
  UValue* value = getValue();
  if (resetToDefaultOnClick()) return true;
  if (!value->isEnabled()) return true;
  IViewServices& c = IViewServices::get();
  const int32 modifiers = c.getModifierFlags();
  // The style's left click or an Alt click opens the pop-up slider beside the knob.
  if (((style_ & kPopupSlider) && c.getLastMouseButtons() == IViewServices::kLeftButton) ||
      modifiers == IViewServices::kAlt) {
    // Just right of the knob at half its height, turned into screen coordinates for the pop-up.
    UPoint at(getWidth() + 1, getSizeRect().top + getHeight() / 2);
    localToScreen(at);
    UPopupSlider::show(this, at, value, UPopupSlider::kVertical);
    return true;
  }
  // Every early return lies above this line and the loop below has none, so each beginEdit meets
  // its endEdit.
  value->beginEdit();
  value->setValueNotifying(value->getValue());
  int32 q = value->getValue();

  const bool shift = (modifiers & IViewServices::kShift) != 0;
  const bool alt = (modifiers & IViewServices::kAlt) != 0;
  bool linear = gKnobMode == kLinear;
  bool relative = gKnobMode == kRelativeCircular;
  // Alt alone has already opened the pop-up, so Alt gets here together with another modifier. It
  // swaps linear with the circular modes, while Shift without Alt swaps circular with relative
  // circular.
  if (alt) {
    linear = !linear;
  } else if (shift && !linear) {
    if (gKnobMode == kCircular) relative = true;
    if (gKnobMode == kRelativeCircular) relative = false;
  }
  if (style_ & kAlphaDial) linear = false;
  bool fine = shift;

  const double range = static_cast<double>(value->getMax()) - value->getMin();
  // The value change for one pixel: a range of 1000 moves by 5 a pixel, or by about 2.86 with
  // Shift.
  double scale = range * (fine ? 1.0 / 350.0 : 1.0 / 200.0);
  UPoint anchor = press;
  int32 start = q;
  const int32 jumpLimit = static_cast<int32>(range) / 2;
  // The jump check compares against this. A relative drag starts from the present value, since the
  // pointer's own angle says nothing about it.
  int32 lastAccepted = relative ? q : valueAt(press);
  bool rotationKnown = false;
  double cosU = 1, sinU = 0;
  const double r = radius_;

  UPoint previous = press;
  while (UControlTracking::step()) {
    UPoint m = UControlTracking::mousePosition();
    screenToView(m);
    if (m == previous) continue;
    previous = m;
    int32 next;
    if (linear) {
      const bool nowFine = (c.getModifierFlags() & IViewServices::kShift) != 0;
      if (nowFine != fine) {
        // The anchor moves to where the switch happened, so the value does not jump.
        fine = nowFine;
        scale = range * (fine ? 1.0 / 350.0 : 1.0 / 200.0);
        anchor = m;
        start = value->getValue();
      }
      // Right and up both raise the value. Counting from the anchor instead of the previous
      // position keeps truncation from adding up over many small moves.
      next = start + truncated(((m.h - anchor.h) + (anchor.v - m.v)) * scale);
    } else {
      if (relative) {
        // The first move only measures the angle from the pointer to the indicator and changes no
        // value. Later positions are turned by that angle: with the indicator at the top and the
        // pointer at the right it is a quarter turn, so a pointer moved to the top then counts as
        // left.
        if (!rotationKnown) {
          const UPoint ind = currentIndicator();
          const double u = std::atan2(r - ind.v, ind.h - r) - std::atan2(r - m.v, m.h - r);
          cosU = std::cos(u);
          sinU = std::sin(u);
          rotationKnown = true;
          continue;
        }
        const double dx = m.h - r, dy = r - m.v;
        m = UPoint(static_cast<int32>(dx * cosU - dy * sinU + r),
                   static_cast<int32>(r - (dx * sinU + dy * cosU)));
      }
      next = valueAt(m);
      // For 0 to 100 the limit is 50. After 95, a reading of 5 is a drop of 90, so the maximum is
      // held; lastAccepted stays 95, and readings count again from 45 up. An alpha dial skips this
      // because its ends meet and may be crossed.
      if (!(style_ & kAlphaDial)) {
        // No jump across the gap: a leap of more than half the range holds the end.
        if (static_cast<double>(lastAccepted) - next > jumpLimit)
          next = value->getMax();
        else if (static_cast<double>(next) - lastAccepted > jumpLimit)
          next = value->getMin();
        else
          lastAccepted = next;
      }
    }
    // q is the value last sent, so moves that end on the same value notify nobody.
    if (next != q) {
      value->setValueNotifying(next);
      q = next;
    }
  }
  value->endEdit();
  value->setValueNotifying(value->getValue());
  return true;
}

// ---- UBitmapKnob ------------------------------------------------------------------------

UBitmapKnob::UBitmapKnob(const URect& frame, int32 style, UValue* value, UBitmap* handle,
                         UBitmap* background, const UPoint& offset)
    : UKnob(frame, style, value), offset_(offset) {
  setUpBitmaps(handle, background);
}

UBitmapKnob::UBitmapKnob(const URect& frame, int32 style, int32 initial, int32 minimum,
                         int32 maximum, UBitmap* handle, UBitmap* background, const UPoint& offset)
    : UKnob(frame, style, initial, minimum, maximum), offset_(offset) {
  setUpBitmaps(handle, background);
}

UBitmapKnob::UBitmapKnob(const UBitmapKnob& other)
    : UKnob(other), handle_(other.handle_), background_(other.background_), offset_(other.offset_) {
  if (background_) background_->addReference();
  // The copy shares the pictures but needs buffers of its own, since drawing writes into them.
  makeRotationBuffer();
}

UBitmapKnob::~UBitmapKnob() {
  if (background_) background_->dropReference();
  if (rotation_) rotation_->dropReference();
  if (rotationSource_) rotationSource_->dropReference();
  if (turned_) turned_->dropReference();
}

// The background is counted, the handle is not, so the handle must outlive the knob. The radius
// shrinks so that the indicator point is the handle's top left corner: a 60 wide knob with a 20
// wide handle gets 20, and the handle stays within 0 to 60.
void UBitmapKnob::setUpBitmaps(UBitmap* handle, UBitmap* background) {
  handle_ = handle;
  background_ = background;
  if (background_) background_->addReference();
  if (handle_) setRadius((getFrame().getWidth() - handle_->getWidth()) / 2);
  makeRotationBuffer();
}

void UBitmapKnob::makeRotationBuffer() {
  if (!(getStyle() & kRotateHandle) || !handle_ || handle_->getWidth() <= 0 ||
      handle_->getHeight() <= 0)
    return;
  rotation_ =
      new (std::nothrow) UDIBitmap(UPoint(handle_->getWidth(), handle_->getHeight()), 24, nullptr);
  turned_ = new (std::nothrow) UBitmap(handle_->getWidth(), handle_->getHeight());
  // Both buffers or none: after a failure prepareRotationSource returns false and the handle is
  // drawn unturned.
  if (!rotation_ || !rotation_->getBits() || !turned_ || !turned_->getPixels()) {
    if (rotation_) rotation_->dropReference();
    if (turned_) turned_->dropReference();
    rotation_ = nullptr;
    turned_ = nullptr;
    return;
  }
  turned_->setTransparentColor(UColor::standard(1));
}

// Converts the handle once into a 24-bit copy and keeps it, so later changes to the handle's
// pixels do not show in the turned picture.
bool UBitmapKnob::prepareRotationSource() {
  if (rotationSource_) return true;
  if (!handle_ || !rotation_) return false;
  const int32 w = handle_->getWidth(), h = handle_->getHeight();
  // The handle's pixels: a device-independent bitmap's rows, or the plain bitmap's.
  const UDIBitmap* dib =
      handle_->isTypeOf("UDIBitmap") ? static_cast<const UDIBitmap*>(handle_) : nullptr;
  const int32 bpp = dib ? dib->getDepth() / 8 : 4;
  // Only 24-bit and 32-bit rows can be read below; another depth or missing pixels ends the
  // attempt.
  if (dib ? (!dib->getBits() || (bpp != 3 && bpp != 4)) : !handle_->getPixels()) return false;
  auto* copy = new (std::nothrow) UDIBitmap(UPoint(w, h), 24, nullptr);
  if (!copy || !copy->getBits()) {
    if (copy) copy->dropReference();
    return false;
  }
  const UColor* key = handle_->getTransparentColor();
  for (int32 y = 0; y < h; ++y) {
    const uint8* in = dib ? dib->rowFromTop(y)
                          : handle_->getPixels() + static_cast<size_t>(y) * handle_->getRowBytes();
    uint8* out = copy->rowFromTop(y);
    for (int32 x = 0; x < w; ++x) {
      const uint8* px = in + x * bpp;
      // Blue, green, red; what the handle leaves transparent becomes the buffer's white.
      bool clear = bpp == 4 && dib && px[3] == 0;
      if (key && px[2] == key->red8() && px[1] == key->green8() && px[0] == key->blue8())
        clear = true;
      out[3 * x] = clear ? 255 : px[0];
      out[3 * x + 1] = clear ? 255 : px[1];
      out[3 * x + 2] = clear ? 255 : px[2];
    }
  }
  rotationSource_ = copy;
  return true;
}

// The same sweep as an ordinary knob's indicator: for 0 to 100, value 50 gives 2 pi, the handle
// upright. An empty range gives the minimum's angle instead of a division by zero.
double UBitmapKnob::handleAngle(int32 value) const {
  UValue* v = getValue();
  const double range = static_cast<double>(v->getMax()) - v->getMin();
  if (!(range > 0.0) && !(range < 0.0)) return 5.0 * kPi / 4.0;
  return (static_cast<double>(value) - v->getMin()) * (3.0 * kPi / 2.0 / range) + 5.0 * kPi / 4.0;
}

bool UBitmapKnob::redrawRect(const URect& r) {
  if (isAttached() && !isDrawingSuspended() && background_ && background_->hasTransparentColor())
    return paintThroughWindow(r);
  return UKnob::redrawRect(r);
}

// A knob with this flag skips its background in a normal paint, but not in a direct redraw, where
// the old handle has to be covered.
bool UBitmapKnob::leavesBackground(bool direct) const {
  return !direct && (getFlags() & kBackgroundLeftBehind) != 0;
}

void UBitmapKnob::drawBackground(UDrawDevice& port, bool direct) {
  if (!background_ || leavesBackground(direct)) return;
  const URect dest = getSizeRect();
  URect source = dest;
  // The offset picks the part of the picture that lies under the knob, so the picture may be
  // larger than the knob.
  source.offsetBy(offset_);
  port.drawImage(background_, source, dest, UBitmap::kModeNormal);
}

void UBitmapKnob::eraseIndicator(UDrawDevice& port, bool direct) {
  if (leavesBackground(direct)) return;
  const UPoint& last = getLastIndicator();
  if (!handle_ || last.h == -1 || !background_) {
    drawBackground(port, direct);
    return;
  }
  // Repaints just the patch under the old handle, one pixel larger to the right and below: a 20 by
  // 20 handle at (10, 5) gives (10, 5, 31, 26).
  const URect dest(last.h, last.v, last.h + handle_->getWidth() + 1,
                   last.v + handle_->getHeight() + 1);
  URect source = dest;
  source.offsetBy(offset_);
  port.drawImage(background_, source, dest, UBitmap::kModeNormal);
}

void UBitmapKnob::drawIndicator(UDrawDevice& port, const UPoint& p, bool direct) {
  if (!handle_) {
    UKnob::drawIndicator(port, p, direct);
    return;
  }
  if ((getStyle() & kRotateHandle) && prepareRotationSource()) {
    // The handle turned to the value's angle in a white buffer, drawn with white clear.
    rotation_->fill(0xFFFFFFu);
    // The buffer was filled with white beforehand, so nothing of the previous angle remains and
    // places the turned handle misses come out clear.
    UDIBitmap::rotate(*rotation_, *rotationSource_, handleAngle(getValue()->getValue()));
    rotation_->setTransparentColor(0xFFFFFFu);
    // Drawn through a plain picture of the turned pixels, whose white key every device
    // honours.
    const int32 w = turned_->getWidth();
    // Widens three bytes a pixel to four, with the fourth fully opaque; transparency comes from
    // the white key alone.
    for (int32 y = 0; y < turned_->getHeight(); ++y) {
      const uint8* in = rotation_->rowFromTop(y);
      uint8* out = turned_->getPixels() + static_cast<size_t>(y) * turned_->getRowBytes();
      for (int32 x = 0; x < w; ++x) {
        out[4 * x] = in[3 * x];
        out[4 * x + 1] = in[3 * x + 1];
        out[4 * x + 2] = in[3 * x + 2];
        out[4 * x + 3] = 255;
      }
    }
    turned_->contentChanged();
    port.drawBitmapAt(turned_, p, UBitmap::kModeTransparent);
  } else {
    port.drawBitmapAt(handle_, p, UBitmap::kModeTransparent);
  }
  // The next direct redraw finds the old handle by this point.
  setLastIndicator(p);
  if (getStyle() & kShowValue) {
    FString text;
    getValue()->toString(text);
    UFont font;
    if (UScheme* scheme = getScheme()) font = scheme->getFont(5);
    font.setColor(UColor::standard(1));
    port.setFont(font);
    port.drawStringInRect(text.text(), URect(2, 1, getWidth(), getHeight()), 0, 0);
  }
}

// ---- UAnimatedKnob ----------------------------------------------------------------------

UAnimatedKnob::UAnimatedKnob(const URect& frame, int32 style, UValue* value, UFilmStrip* strip)
    : UKnob(frame, style, value), strip_(strip) {
  // Each knob, copies included, holds its own reference to the strip and gives it back when
  // destroyed.
  if (strip_) strip_->addReference();
}

UAnimatedKnob::UAnimatedKnob(const UAnimatedKnob& other) : UKnob(other), strip_(other.strip_) {
  if (strip_) strip_->addReference();
}

UAnimatedKnob::~UAnimatedKnob() {
  if (strip_) strip_->dropReference();
}

bool UAnimatedKnob::redrawRect(const URect& r) {
  if (isAttached() && !isDrawingSuspended() && strip_ && strip_->hasTransparentColor())
    return paintThroughWindow(r);
  return UKnob::redrawRect(r);
}

void UAnimatedKnob::drawIndicator(UDrawDevice& port, const UPoint& p, bool) {
  // The normalized value picks the frame, which is drawn from the view's origin; the point p has
  // no part in the placing.
  if (strip_) strip_->drawFrame(port, UPoint(0, 0), getValue()->getNormalized());
  setLastIndicator(p);
}

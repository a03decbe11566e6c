/*
 * Two controls that show a value with bitmaps. The first picks one frame out of a vertical strip
 * of frames. The second draws a bar: the lit part from one bitmap, the rest from a background, and
 * a single peak segment taken from a second value, the model. Its rectangles are computed afresh
 * from the current values at each draw, so a change only needs a redraw. Dragging in an editable
 * bar turns the mouse position into a value. Both controls hold references on their bitmaps, and
 * the bar must be unregistered from its model before it goes.
 */
#include "UBitmapDisplay.h"
#include "FClass.h"
#include "FMessage.h"
#include "UBitmap.h"
#include "UControlDrawing.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UWindow.h"
#include <algorithm>
#include <cmath>

namespace {
CmObject* newBitmapDisplay() { return new (std::nothrow) UBitmapDisplay; }
CmObject* newBitmapScale() { return new (std::nothrow) UBitmapScale; }

void drawPart(UDrawDevice& port, UBitmap* bitmap, const URect& source, const URect& destination) {
  // Callers may pass an empty part, such as the lit part at level 0, or no bitmap at all.
  if (bitmap && !destination.isEmpty())
    port.drawImage(bitmap, source, destination, UBitmap::kModeNormal);
}

// A segment size of at least one pixel (a skin may give 0 or less).
int32 segmentOf(int32 s) { return s < 1 ? 1 : s; }
} // namespace

CM_DEFINE_CLASS(UBitmapDisplay, UControl, newBitmapDisplay, 0)
CM_DEFINE_CLASS(UBitmapScale, UControl, newBitmapScale, 0)

// ---- UBitmapDisplay ---------------------------------------------------------------------

UBitmapDisplay::UBitmapDisplay(const URect& frame, UValue* value, UBitmap* bitmap)
    : UControl(frame, nullptr, value), bitmap_(bitmap) {
  if (bitmap_) bitmap_->addReference();
}

UBitmapDisplay::UBitmapDisplay(const UBitmapDisplay& other)
    : UControl(other), bitmap_(other.bitmap_) {
  if (bitmap_) bitmap_->addReference();
}

UBitmapDisplay::~UBitmapDisplay() {
  if (bitmap_) bitmap_->dropReference();
}

URect UBitmapDisplay::sourceRect() const {
  if (!bitmap_) return URect();
  UValue* value = getValue();
  const int64 minimum = value->getMin();
  // A range that runs backwards (maximum below minimum) is one frame, not a division by
  // zero or a negative count.
  const int64 frames = std::max<int64>(1, static_cast<int64>(value->getMax()) - minimum + 1);
  // For a range of 0 to 3 and a bitmap 80 high there are 4 frames of 20, and value 2 starts at row
  // 40. The 64-bit arithmetic keeps a range across all 32-bit integers from overflowing.
  const int64 frameHeight = bitmap_->getHeight() / frames;
  const int64 index = std::max<int64>(0, std::min<int64>(frames - 1, value->getValue() - minimum));
  const int32 top = static_cast<int32>(frameHeight * index);
  // The size comes from the control, so a frame shows whole only when the control is as large as
  // the frame.
  return URect(0, top, getWidth(), top + getHeight());
}

bool UBitmapDisplay::drawSubviews(const URect&) {
  if (!bitmap_) return true;
  UDrawPort port(this);
  port.drawImage(bitmap_, sourceRect(), getSizeRect(), UBitmap::kModeNormal);
  return true;
}

bool UBitmapDisplay::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  // While drawing is suspended the area is only marked, to be painted later.
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  if (!UControlDrawing::canDrawNow(this)) return UControlDrawing::paintNow(this, r);
  return drawSubviews(r);
}

// ---- UBitmapScale -----------------------------------------------------------------------

UBitmapScale::UBitmapScale(const URect& frame, UValue* value, int32 options, UBitmap* bar,
                           UBitmap* background, const UPoint& offset)
    : UBitmapScale(frame, value, nullptr, options, bar, background, offset) {}

UBitmapScale::UBitmapScale(const URect& frame, UValue* value, UValue* model, int32 options,
                           UBitmap* bar, UBitmap* background, const UPoint& offset)
    : UControl(frame, nullptr, value),
      model_(model),
      bar_(bar),
      background_(background),
      offset_(offset),
      options_(options) {
  if (bar_) bar_->addReference();
  if (background_) background_->addReference();
  // Makes the model's changes arrive in update(), next to those of the control's own value.
  if (model_) model_->addDependent(this);
}

UBitmapScale::UBitmapScale(const UBitmapScale& other)
    : UControl(other),
      segment_(other.segment_),
      model_(other.model_),
      bar_(other.bar_),
      background_(other.background_),
      offset_(other.offset_),
      options_(other.options_) {
  // The copy's destructor drops these references and unregisters from the model as well, so the
  // copy needs its own of each.
  if (bar_) bar_->addReference();
  if (background_) background_->addReference();
  if (model_) model_->addDependent(this);
}

UBitmapScale::~UBitmapScale() {
  // Without this the model would go on notifying a control that no longer exists.
  if (model_) model_->removeDependent(this);
  if (bar_) bar_->dropReference();
  if (background_) background_->dropReference();
}

float UBitmapScale::getLevel() const { return getValue()->getNormalized(); }

float UBitmapScale::getPeak() const { return model_ ? model_->getNormalized() : 0.f; }

URect UBitmapScale::litRect() const {
  if (!bar_) return URect();
  const int32 w = bar_->getWidth(), h = bar_->getHeight(), s = segmentOf(segment_);
  // The level is held within 0 to 1 and the length cut down to whole segments. For a bar 100 long
  // with segments of 8, level 0.5 gives 50, less 50 % 8 = 2, so 48 are lit; a vertical bar fills
  // from the bottom, here from row 52.
  const float level = std::min(1.f, std::max(0.f, getLevel()));
  if (options_ & kVertical) {
    const int32 e = static_cast<int32>(level * h);
    return URect(0, h - (e - e % s), w, h);
  }
  const int32 e = static_cast<int32>(level * w);
  return URect(0, 0, e - e % s, h);
}

URect UBitmapScale::unlitRect() const {
  if (!bar_) return URect();
  const URect lit = litRect();
  if (options_ & kVertical) return URect(0, 0, bar_->getWidth(), lit.top);
  return URect(lit.right, 0, getWidth(), bar_->getHeight());
}

URect UBitmapScale::peakRect() const {
  if (!bar_ || !model_) return URect();
  const float peak = std::min(1.f, getPeak());
  // Written as a negation so that a peak that is not a number also gives an empty rectangle.
  if (!(peak > 0.f)) return URect();
  const int32 w = bar_->getWidth(), h = bar_->getHeight(), s = segmentOf(segment_);
  if (options_ & kVertical) {
    const int32 d = static_cast<int32>(h * peak);
    // With height 100, segments of 8 and a peak of 0.5, d is 50 and top is 100 + 2 - 50 = 52, so
    // rows 52 to 60 are drawn.
    const int32 top = h + d % s - d;
    return URect(0, top, w, std::min(top + s, h));
  }
  const int32 d = static_cast<int32>(w * peak);
  // In a bar 100 wide with segments of 8, a peak of 1 starts at 96; the limit to w cuts that
  // segment at 100.
  const int32 left = d - d % s;
  return URect(left, 0, std::min(left + s, w), h);
}

void UBitmapScale::drawAll(UDrawDevice& port) {
  const URect lit = litRect();
  drawPart(port, bar_, lit, lit);
  const URect unlit = unlitRect();
  URect source = unlit;
  // The offset moves where the background is read from, not where it is drawn.
  source.offsetBy(offset_);
  drawPart(port, background_, source, unlit);
  // Drawn last, because the peak usually lies within the unlit part and the background would cover
  // it.
  const URect peak = peakRect();
  drawPart(port, bar_, peak, peak);
}

bool UBitmapScale::drawSubviews(const URect&) {
  UDrawPort port(this);
  drawAll(port);
  return true;
}

bool UBitmapScale::redrawRect(const URect& r) {
  if (!isAttached()) return false;
  if (isDrawingSuspended()) {
    invalidateRect(r);
    return true;
  }
  // A bar with transparent pixels cannot be drawn straight over the old picture, which would show
  // through; the area is marked and painted through the window instead.
  if ((bar_ && bar_->hasTransparentColor()) || !UControlDrawing::canDrawNow(this)) {
    invalidateRect(r);
    if (UWindow* window = getWindow()) window->paint(true);
    return true;
  }
  return drawSubviews(r);
}

void UBitmapScale::update(CmObject* changedObject, int32 message) {
  UControl::update(changedObject, message);
  if (!model_ || changedObject != model_) return;
  if (message == UValue::kChanged) {
    redrawRect(getSizeRect());
  } else if (message == UValue::kDestroyed) {
    // Clearing the pointer as well keeps the destructor and getPeak() from touching the destroyed
    // model.
    model_->removeDependent(this);
    model_ = nullptr;
  }
}

int32 UBitmapScale::handleMessage(FMessage& message) {
  if (message.isMessage("Wheel")) return 1;
  return UControl::handleMessage(message);
}

// Answers the distance from the minimum, not the value itself; onMouseDown adds the minimum back.
// last is in the same terms.
int32 UBitmapScale::pointToValue(const UPoint& p, bool fine, int32 last) const {
  UValue* value = getValue();
  const int32 minimum = value->getMin();
  const int64 range = static_cast<int64>(value->getMax()) - minimum;
  const bool reversed = value->getStyle() == UValue::kReversed;
  const int32 length = (options_ & kVertical) ? getHeight() : getWidth();
  // A bar without length: the value stays.
  if (length <= 0) return value->getValue() - minimum;
  int64 target;
  if (options_ & kVertical) {
    // Row 25 of 100 with a range of 100 gives 75, as the value grows upwards; reversed it gives
    // 26, counted from the top with the row itself included.
    target = reversed ? range * (p.v + 1) / length : range * (length - p.v) / length;
  } else {
    // Doubling, adding 1 and halving rounds to the nearest step: halfway along a range of 5 gives
    // 5 + 1 = 6, halved to 3.
    const double t = std::trunc((static_cast<double>(p.h) / length) * 2.0 * range + 1.0);
    target = static_cast<int64>(t) / 2;
    if (reversed) target = range - target;
  }
  // Fine mode moves a tenth of the way: from 40 towards 60 gives 42.
  if (fine) target = last + (target - last) / 10;
  // Limits the sum before the cast to 32 bits, since a drag far outside the control can exceed
  // them; clamp() then applies the value's own range.
  target = std::max<int64>(INT32_MIN, std::min<int64>(INT32_MAX, target + minimum));
  return value->clamp(static_cast<int32>(target)) - minimum;
}

bool UBitmapScale::onMouseDown(const UPoint& click) {
  UValue* value = getValue();
  // A click on a disabled or read-only bar is still answered with true, but starts no edit.
  if (!value->isEnabled() || !(options_ & kEditable)) return true;
  const int32 minimum = value->getMin();
  int32 last = value->getValue() - minimum;
  int32 current = last;
  // Opens the edit that endEdit() closes after the loop. The current value is sent once at either
  // end, even when the drag changes nothing.
  value->beginEdit();
  value->setValueNotifying(value->getValue());
  UPoint p = click;
  IViewServices& c = IViewServices::get();
  for (;;) {
    const bool fine = (c.getModifierFlags() & IViewServices::kShift) != 0;
    const int32 next = pointToValue(p, fine, last);
    // Stays put while Shift is held, so fine movement is measured from the last coarse position
    // rather than adding up with each pass.
    if (!fine) last = next;
    if (next != current) {
      value->setValueNotifying(next + minimum);
      current = next;
    }
    // Tested after the first position has been applied, so a plain click already sets the value.
    if (!UControlTracking::step()) break;
    p = UControlTracking::mousePosition();
    // The tracked position is in screen coordinates, while pointToValue needs the view's own.
    screenToView(p);
  }
  value->endEdit();
  value->setValueNotifying(value->getValue());
  return true;
}

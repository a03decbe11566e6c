/*
 * Turns wheel messages, part numbers and scroll codes into changes of one value, and brings the
 * native bar into line when that value reports back through update. Steps come from a UScrollValue
 * when the bar has one, else from fixed defaults. Positions are computed in 64 bits and cut to the
 * 32-bit range, then limited to the value's range. A scroll by codes is bracketed by two window
 * messages, with the kScrolling flag marking that one is under way.
 */
#include "UScrollBar.h"
#include "FClass.h"
#include "FMessage.h"
#include "IViewServices.h"
#include "UScheme.h"
#include "UScrollValue.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newScrollBar() { return new (std::nothrow) UScrollBar; }

// The bar's own value when none is given: the control takes the creation reference over.
UValue* ownValue(UValue* value) {
  if (value) return value;
  return UValue::orStandIn(new (std::nothrow) UScrollValue);
}

// current + delta, kept inside the 32-bit range (the value clamps to its own range).
int32 offset(int32 current, int64 delta) {
  // The sum is made in 64 bits, so 2147483640 + 10 stops at 2147483647 instead of overflowing. The
  // 64-bit delta also lets callers negate any step without overflow.
  const int64 v = static_cast<int64>(current) + delta;
  if (v > 2147483647) return 2147483647;
  if (v < -2147483647 - 1) return -2147483647 - 1;
  return static_cast<int32>(v);
}

// Only the side across the bar is replaced by the scheme's width; the length and the top-left
// corner stay. With a width of 16, a vertical bar given 0, 0, 100, 200 becomes 0, 0, 16, 200.
URect barFrame(const URect& frame, int32 orientation) {
  URect r = frame;
  const int32 thickness = UScheme::getCurrent()->getMetric(UScheme::kScrollBarWidth);
  if (orientation == UScrollBar::kVertical)
    r.right = r.left + thickness;
  else
    r.bottom = r.top + thickness;
  return r;
}
} // namespace

CM_DEFINE_CLASS(UScrollBar, UControl, newScrollBar, 0)

UScrollBar::UScrollBar() : UScrollBar(URect(), kHorizontal, nullptr) {}

UScrollBar::UScrollBar(const URect& frame, int32 orientation, UValue* value)
    : UControl(barFrame(frame, orientation), nullptr, ownValue(value)),
      orientation_(orientation == kVertical ? kVertical : kHorizontal) {
  // The control took its own reference on a value made here.
  if (!value) getValue()->dropReference();
}

UScrollBar::UScrollBar(const UScrollBar& other)
    : UControl(other), orientation_(other.orientation_) {}

UScrollBar::~UScrollBar() = default;

int32 UScrollBar::getLineStep() const {
  if (getValue()->isA("UScrollValue")) return static_cast<UScrollValue*>(getValue())->getLineStep();
  return 1;
}

int32 UScrollBar::getPageStep() const {
  if (getValue()->isA("UScrollValue")) return static_cast<UScrollValue*>(getValue())->getPageStep();
  return 5;
}

int32 UScrollBar::getVisibleSize() const {
  if (getValue()->isA("UScrollValue"))
    return static_cast<UScrollValue*>(getValue())->getVisibleSize();
  return 1;
}

void UScrollBar::update(CmObject* changedObject, int32 message) {
  // A value being destroyed must go to the base class and not to syncNative; other messages just
  // refresh the native bar.
  if (message == UValue::kDestroyed) {
    UControl::update(changedObject, message);
    return;
  }
  syncNative();
}

int32 UScrollBar::handleMessage(FMessage& message) {
  if (!message.isMessage("Wheel")) return UControl::handleMessage(message);
  UValue* value = getValue();
  // The wheel over a bar never goes on to the views below it.
  if (!value->isEnabled() || value->getStyle() == UValue::kToggle) return 1;
  int32 distance = static_cast<int32>(message.getInt("Distance"));
  // The two reversals cancel out: a distance of 1 becomes -1 on a plain vertical bar and so
  // decrements, but stays 1 on a vertical bar with a reversed value.
  if (value->getStyle() == UValue::kReversed) distance = -distance;
  if (orientation_ == kVertical) distance = -distance;
  // In a short range each message moves one step whatever its distance, since a hundredth of the
  // range could be less than one whole step.
  if (static_cast<int64>(value->getMax()) - value->getMin() <= 149) {
    if (distance < 0)
      value->decrement();
    else
      value->increment();
    return 1;
  }
  // One unit of distance is a hundredth of the range: a distance of 3 at 0.50 goes to 0.53, and
  // the ends hold it within 0 to 1.
  float x = value->getNormalized() + static_cast<float>(distance) * 0.01f;
  x = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
  value->setNormalized(x);
  value->setValueNotifying(value->getValue());
  return 1;
}

void UScrollBar::sendToWindow(const char* name) {
  if (UWindow* w = getWindow()) {
    FMessage m(name);
    w->handleMessage(m);
  }
}

// Parts 20 and 21 step a line back and forward, 22 and 23 a page; other parts change nothing.
void UScrollBar::trackPart(int32 part) {
  UValue* value = getValue();
  const int32 current = value->getValue();
  switch (part) {
    case 20: value->setValueNotifying(offset(current, -static_cast<int64>(getLineStep()))); break;
    case 21: value->setValueNotifying(offset(current, getLineStep())); break;
    case 22: value->setValueNotifying(offset(current, -static_cast<int64>(getPageStep()))); break;
    case 23: value->setValueNotifying(offset(current, getPageStep())); break;
    default: break;
  }
}

int32 UScrollBar::positionForCode(int32 code, int32 trackPosition) const {
  const UValue* value = getValue();
  const int32 current = value->getValue();
  switch (code) {
    case kLineUp: return offset(current, -static_cast<int64>(getLineStep()));
    case kLineDown: return offset(current, getLineStep());
    case kPageUp: return offset(current, -static_cast<int64>(getPageStep()));
    case kPageDown: return offset(current, getPageStep());
    case kTop: return value->getMin();
    case kBottom: return value->getMax();
    case kThumbPosition:
    // The thumb position is passed on as it came; scrollByCode limits it to the value's range.
    case kThumbTrack: return trackPosition;
    default: return current;
  }
}

void UScrollBar::scrollByCode(int32 code, int32 trackPosition) {
  if (!getWindow()) return;
  // The first code of a scroll announces it once; later codes find the flag set until kEndScroll
  // clears it. A lone kEndScroll still sends both messages, so the window gets them in pairs.
  if (!(getFlags() & kScrolling)) {
    sendToWindow(orientation_ == kVertical ? "VerticalScroll" : "HorizontalScroll");
    setFlag(kScrolling, true);
  }
  if (code == kEndScroll) {
    setFlag(kScrolling, false);
    sendToWindow("ScrollDone");
    return;
  }
  UValue* value = getValue();
  // Limiting comes before the comparison, so pushing against an end notifies nobody: at 100 of
  // 100, a line down gives 101, is cut to 100 and equals the current value.
  const int32 next = value->clamp(positionForCode(code, trackPosition));
  if (next != value->getValue()) value->setValueNotifying(next);
}

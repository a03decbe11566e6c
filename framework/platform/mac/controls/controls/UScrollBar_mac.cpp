// Mac bodies of the scroll bar: a Carbon scroll-bar control with live tracking in the
// window's content view. The control finds its framework object through a control
// property; the framework object hears of the tracking run through the control's events.
#include "FMessage.h"
#include "HIToolbox/Controls.h"
#include "IViewServices.h"
#include "UScrollBar.h"
#include "UWindow.h"
#include <cstring>

namespace {
constexpr OSType kCreator = qxmFourCC("Mnvk");
constexpr OSType kTag = qxmFourCC("CtRf");

ControlRef controlOf(void* native) { return static_cast<ControlRef>(native); }

UScrollBar* barOf(ControlRef control) {
  UScrollBar* bar = nullptr;
  if (GetControlProperty(control, kCreator, kTag, sizeof bar, nullptr, &bar) != noErr)
    return nullptr;
  return bar;
}

void trackAction(ControlRef control, ControlPartCode part) {
  UScrollBar* bar = barOf(control);
  if (!bar) return;
  if (part == kControlIndicatorPart)
    bar->getValue()->setValueNotifying(GetControl32BitValue(control));
  else
    bar->trackPart(part);
  // The value's dependents (the scrolled view) follow while the mouse is held.
  IViewServices::get().onIdle(false);
  bar->draw(URect());
}

void sendToWindow(UScrollBar* bar, const char* name) {
  if (UWindow* w = bar->getWindow()) {
    FMessage m(name);
    w->handleMessage(m);
  }
}

OSStatus handleControlEvent(EventHandlerCallRef call, EventRef event, void* data) {
  auto* bar = static_cast<UScrollBar*>(data);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  if (GetEventKind(event) == kEventControlTrack) {
    IViewServices& c = IViewServices::get();
    if (UView* focus = c.getFocusView()) {
      focus->onFocusLost();
      c.clearFocus();
    }
    bar->addReference();
    const bool vertical = bar->getOrientation() == UScrollBar::kVertical;
    sendToWindow(bar, vertical ? "VerticalScroll" : "HorizontalScroll");
    const OSStatus result = CallNextEventHandler(call, event);
    sendToWindow(bar, "ScrollDone");
    bar->dropReference();
    return result;
  }
  if (GetEventKind(event) == kEventControlDraw) {
    CGContextRef context = nullptr;
    if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context,
                          nullptr, &context) != noErr)
      return eventNotHandledErr;
    // Only the part inside the bar's parents shows (covered or scrolled out is not drawn).
    ControlRef control = controlOf(bar->getNativeBar());
    if (control) UDialogControl::clipToFrame(context, bar, control);
    return CallNextEventHandler(call, event);
  }
  return eventNotHandledErr;
}

Rect nativeRect(const UView* view) {
  UPoint at;
  view->getOffsetInWindow(at);
  return Rect{static_cast<short>(at.v), static_cast<short>(at.h),
              static_cast<short>(at.v + view->getHeight()),
              static_cast<short>(at.h + view->getWidth())};
}
} // namespace

bool UScrollBar::onAttached(UView* parent) {
  UControl::onAttached(parent);
  UWindow* w = getWindow();
  if (!w) return false;
  if (!native_ && w->getNativeHandle()) {
    const Rect r = nativeRect(this);
    ControlRef control = nullptr;
    if (CreateScrollBarControl(nullptr, &r, 0, 0, 0, 0, true, trackAction, &control) == noErr &&
        control) {
      native_ = control;
      UScrollBar* self = this;
      SetControlProperty(control, kCreator, kTag, sizeof self, &self);
      const EventTypeSpec types[] = {{kEventClassControl, kEventControlTrack},
                                     {kEventClassControl, kEventControlDraw}};
      InstallEventHandler(GetControlEventTarget(control), handleControlEvent, 2, types, this,
                          nullptr);
      HIViewAddSubview(HIViewGetRoot(static_cast<WindowRef>(w->getNativeHandle())), control);
      HIViewFeatures features = 0;
      if (HIViewGetFeatures(control, &features) == noErr && (features & kHIViewFeatureIsOpaque))
        HIViewChangeFeatures(control, 0, kHIViewFeatureIsOpaque);
      placeNative();
    }
  }
  update(getValue(), UValue::kChanged);
  return true;
}

bool UScrollBar::onDetached(UView* parent) {
  if (!native_) return true;
  HIViewRemoveFromSuperview(controlOf(native_));
  native_ = nullptr;
  return UControl::onDetached(parent);
}

void UScrollBar::syncNative() {
  if (!native_) return;
  ControlRef control = controlOf(native_);
  UValue* value = getValue();
  bool changed = false;
  if (GetControl32BitMinimum(control) != value->getMin()) {
    SetControl32BitMinimum(control, value->getMin());
    changed = true;
  }
  if (GetControl32BitMaximum(control) != value->getMax()) {
    SetControl32BitMaximum(control, value->getMax());
    changed = true;
  }
  if (GetControl32BitValue(control) != value->getValue()) {
    SetControl32BitValue(control, value->getValue());
    changed = true;
  }
  const int32 visible = getVisibleSize();
  if (GetControlViewSize(control) != visible) {
    SetControlViewSize(control, visible);
    changed = true;
  }
  if (!changed) return;
  if (isDrawingSuspended())
    invalidate();
  else
    draw(URect());
}

bool UScrollBar::onMouseDown(const UPoint& p) {
  UWindow* w = getWindow();
  // Clicks reach the native control through the window's own handling, except in an
  // added window, which tracks it here.
  if (!w || std::strcmp(w->getClassName(), "UAddedWindow") != 0) return true;
  UPoint at = p;
  localToWindow(at);
  const bool vertical = orientation_ == kVertical;
  sendToWindow(vertical ? "VerticalScroll" : "HorizontalScroll");
  const Point qd{static_cast<short>(at.v), static_cast<short>(at.h)};
  ControlRef hit = nullptr;
  const ControlPartCode part = FindControl(qd, static_cast<WindowRef>(w->getNativeHandle()), &hit);
  if (!hit || hit != controlOf(native_)) return false;
  HiliteControl(hit, part);
  ControlActionUPP action = NewControlActionUPP(trackAction);
  TrackControl(hit, qd, action);
  DisposeControlActionUPP(action);
  HiliteControl(hit, 0);
  return true;
}

void UScrollBar::handleScroll(int32 code) { scrollByCode(code, getValue()->getValue()); }

void UScrollBar::placeNative() {
  if (!native_) return;
  ControlRef control = controlOf(native_);
  const Rect r = nativeRect(this);
  SetControlBounds(control, &r);
  // A bar partly inside its parents shows that part (its drawing is clipped there); one
  // with nothing inside them is hidden, so that it takes no clicks where it cannot be seen.
  URect shown;
  const bool any = getVisibleRect(shown) && !shown.isEmpty();
  if (any != (HIViewIsVisible(control) != 0)) HIViewSetVisible(control, any);
}

void UScrollBar::onMoved() {
  UControl::onMoved();
  placeNative();
}

void UScrollBar::onResized(const URect& oldBounds) {
  UControl::onResized(oldBounds);
  placeNative();
}

// The Mac bodies of the dialog control: the native control is a Carbon control in the
// content of the view's window. Each body does nothing while the control does not exist.
#include "HIToolbox/Controls.h"
#include "UControl.h"
#include "UWindow.h"

namespace {
ControlRef dialogControlRef(void* native) { return static_cast<ControlRef>(native); }
WindowRef windowOf(const UView* view) {
  UWindow* w = view->getWindow();
  return w ? static_cast<WindowRef>(w->getNativeHandle()) : nullptr;
}
} // namespace

// Limits drawing in the target to the part of the view that its parents leave visible. The
// rectangle goes from view to window coordinates by the view's offset, then to the target's own,
// in which the context draws. With a null view, context or target, or no window, the context stays
// unclipped.
void UDialogControl::clipToFrame(void* context, const UView* view, void* target) {
  WindowRef w = view ? windowOf(view) : nullptr;
  HIViewRef content = w ? HIViewGetRoot(w) : nullptr;
  if (!content || !context || !target) return;
  URect visible;
  view->getVisibleRect(visible);
  UPoint offset;
  view->getOffsetInWindow(offset);
  visible.offset(offset.h, offset.v);
  HIRect r = CGRectMake(visible.left, visible.top, visible.getWidth(), visible.getHeight());
  // A hidden view clips everything away (an empty rectangle).
  if (visible.isEmpty()) r.size = CGSizeMake(0, 0);
  // A visible part of 80 by 16 in a view at (20, 50) is (20, 50, 80, 16) here, and (0, 0, 80, 16)
  // in a target placed at that same point.
  HIRectConvert(&r, kHICoordSpaceView, content, kHICoordSpaceView, target);
  CGContextClipToRect(static_cast<CGContextRef>(context), r);
}

bool UDialogControl::draw(const URect&) { return true; }

bool UDialogControl::invalidateRect(const URect&) {
  // The rectangle is ignored: the whole control is marked for redrawing.
  if (getNativeControl()) HIViewSetNeedsDisplay(dialogControlRef(getNativeControl()), true);
  return true;
}

bool UDialogControl::redrawRect(const URect&) { return true; }

void UDialogControl::onFocusGained() {
  if (!getNativeControl() || !getValue()->isEnabled()) return;
  if (WindowRef w = windowOf(this))
    SetKeyboardFocus(w, dialogControlRef(getNativeControl()), kControlFocusNextPart);
}

void UDialogControl::onFocusLost() {
  if (!getNativeControl()) return;
  if (WindowRef w = windowOf(this)) ClearKeyboardFocus(w);
}

void UDialogControl::setTitle(const char* title) {
  UView::setTitle(title);
  if (!getNativeControl()) return;
  CFStringRef text = titleString().toCFString(FString::kDefaultEncoding);
  SetControlTitleWithCFString(dialogControlRef(getNativeControl()), text);
  // The string is released here once the title is set; the test is needed because CFRelease must
  // not get null.
  if (text) CFRelease(text);
}

void UDialogControl::enableNative(bool enabled) {
  if (enabled)
    ActivateControl(dialogControlRef(getNativeControl()));
  else
    DeactivateControl(dialogControlRef(getNativeControl()));
}

void UDialogControl::checkNativeVisibility() {}

void UDialogControl::onMoved() {
  if (ControlRef c = dialogControlRef(getNativeControl())) {
    UPoint offset;
    getOffsetInWindow(offset);
    HIRect frame;
    // The frame is set only when the origin differs, which saves a redraw; its size stays as read,
    // since onResized sets that.
    if (HIViewGetFrame(c, &frame) == noErr && (frame.origin.x != static_cast<CGFloat>(offset.h) ||
                                               frame.origin.y != static_cast<CGFloat>(offset.v))) {
      frame.origin = CGPointMake(offset.h, offset.v);
      HIViewSetFrame(c, &frame);
      HIViewSetNeedsDisplay(c, true);
    }
  }
  UView::onMoved();
}

void UDialogControl::onResized(const URect& oldBounds) {
  ControlRef c = dialogControlRef(getNativeControl());
  if (c && !(oldBounds == getBounds())) {
    UPoint offset;
    getOffsetInWindow(offset);
    // The origin is taken afresh as well, because setting the frame replaces position and size
    // together.
    HIRect frame = CGRectMake(offset.h, offset.v, getWidth(), getHeight());
    HIViewSetFrame(c, &frame);
  }
  UView::onResized(oldBounds);
}

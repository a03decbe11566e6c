// Mac non-modal dialogs: a Carbon window of the document class (the simple class for
// "noframe") with the attributes of the style, the framework window in its reference
// constant and the window's event handlers.
#include "HIToolbox/HIToolbox.h"
#include "UDialog.h"

void UDialog::createNativeWindow() {
  WindowAttributes attributes = kWindowAsyncDragAttribute | kWindowCompositingAttribute;
  if (style_ & kResizable) attributes |= kWindowResizableAttribute | kWindowLiveResizeAttribute;
  WindowClass windowClass = kSimpleWindowClass;
  if (!(style_ & kToolWindow)) {
    windowClass = kDocumentWindowClass;
    if (style_ & kMayMaximize) attributes |= kWindowFullZoomAttribute;
    if (style_ & kMayMinimize) attributes |= kWindowCollapseBoxAttribute;
    if (style_ & (kCaptionClip | kCaptionMenu)) attributes |= kWindowCloseBoxAttribute;
  }
  const Rect content{static_cast<short>(frame_.top), static_cast<short>(frame_.left),
                     static_cast<short>(frame_.bottom), static_cast<short>(frame_.right)};
  WindowRef window = nullptr;
  if (CreateNewWindow(windowClass, attributes, &content, &window) != noErr || !window) return;
  adoptCarbonWindow(window, true);
}

void UDialog::destroyNativeWindow() {
  WindowRef window = static_cast<WindowRef>(getNativeHandle());
  if (!window) return;
  SetWRefCon(window, 0);
  setNativeHandle(nullptr);
  ReleaseWindow(window);
}

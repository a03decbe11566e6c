// Mac document windows: a Carbon window of the document class (the simple class for
// style 0x10000000) with the attributes of the style, the framework window in its
// reference constant and the event handlers of the window.
#include "HIToolbox/HIToolbox.h"
#include "UDocWindow.h"

bool UDocWindow::registerClass() { return true; }

void UDocWindow::createNativeWindow() {
  WindowAttributes attributes = kWindowAsyncDragAttribute | kWindowCompositingAttribute;
  if (style_ & kResizable) attributes |= kWindowResizableAttribute | kWindowLiveResizeAttribute;
  WindowClass windowClass = kSimpleWindowClass;
  if (!(style_ & kToolWindow)) {
    windowClass = kDocumentWindowClass;
    if (style_ & kMayMaximize) attributes |= kWindowFullZoomAttribute;
    if (style_ & kMayMinimize) attributes |= kWindowCollapseBoxAttribute;
    if (style_ & kCaptionClip) attributes |= kWindowCloseBoxAttribute;
  }
  const Rect content{static_cast<short>(frame_.top), static_cast<short>(frame_.left),
                     static_cast<short>(frame_.bottom), static_cast<short>(frame_.right)};
  WindowRef window = nullptr;
  if (CreateNewWindow(windowClass, attributes, &content, &window) != noErr || !window) return;
  adoptCarbonWindow(window, true);
}

void UDocWindow::destroyNativeWindow() {
  WindowRef window = static_cast<WindowRef>(getNativeHandle());
  if (!window) return;
  SetWRefCon(window, 0);
  setNativeHandle(nullptr);
  ReleaseWindow(window);
}

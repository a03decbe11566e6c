// Mac document windows: a Carbon window of the document class (the simple class for
// style 0x10000000) with the attributes of the style, the framework window in its
// reference constant and the event handlers of the window.
#include "HIToolbox/HIToolbox.h"
#include "UDocWindow.h"

bool UDocWindow::registerClass() { return true; }

void* UDocWindow::newCarbonWindow(uint32 style, const URect& frame, uint32 closeBoxStyles) {
  // Style 0x80000 (no content view) makes the window without compositing.
  WindowAttributes attributes = kWindowAsyncDragAttribute;
  if (!(style & 0x80000)) attributes |= kWindowCompositingAttribute;
  if (style & kResizable) attributes |= kWindowResizableAttribute;
  if ((style & kResizable) && isLiveResize()) attributes |= kWindowLiveResizeAttribute;
  WindowClass windowClass = kSimpleWindowClass;
  if (!(style & kToolWindow)) {
    windowClass = kDocumentWindowClass;
    if (style & kMayMaximize) attributes |= kWindowFullZoomAttribute;
    if (style & kMayMinimize) attributes |= kWindowCollapseBoxAttribute;
    if (style & closeBoxStyles) attributes |= kWindowCloseBoxAttribute;
  }
  const Rect content{static_cast<short>(frame.top), static_cast<short>(frame.left),
                     static_cast<short>(frame.bottom), static_cast<short>(frame.right)};
  WindowRef window = nullptr;
  if (CreateNewWindow(windowClass, attributes, &content, &window) != noErr) return nullptr;
  return window;
}

void UDocWindow::createNativeWindow() {
  if (void* window = newCarbonWindow(style_, frame_, kCaptionClip)) adoptCarbonWindow(window, true);
}

void UDocWindow::destroyNativeWindow() { releaseCarbonWindow(); }

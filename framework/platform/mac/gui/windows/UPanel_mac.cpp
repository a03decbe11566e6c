// Mac panels: a floating window with the attributes of the style, or for style 0x10000000 a
// borderless simple window without modality put into the floating windows' group.
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UScreen.h"
#include "UPanel.h"

namespace {
constexpr WindowAttributes kHideOnSuspend = 0x1000000;
}

bool UPanel::registerClass() { return true; }

void UPanel::createNativeWindow() {
  const Rect content{static_cast<short>(frame_.top), static_cast<short>(frame_.left),
                     static_cast<short>(frame_.bottom), static_cast<short>(frame_.right)};
  style_ |= kMayMinimize;
  WindowAttributes attributes = kWindowAsyncDragAttribute | kHideOnSuspend;
  if (!(style_ & 0x80000)) attributes |= kWindowCompositingAttribute;
  if (style_ & kResizable) attributes |= kWindowResizableAttribute;
  if ((style_ & kResizable) && isLiveResize()) attributes |= kWindowLiveResizeAttribute;
  WindowRef window = nullptr;
  if (!(style_ & kToolWindow)) {
    attributes |= (style_ & kMayMaximize) ? kWindowFullZoomAttribute | kWindowCollapseBoxAttribute
                                          : kWindowCollapseBoxAttribute;
    if (style_ & kCaptionClip) attributes |= kWindowCloseBoxAttribute;
    if (CreateNewWindow(kFloatingWindowClass, attributes, &content, &window) != noErr) return;
  } else {
    if (CreateNewWindow(kSimpleWindowClass, attributes, &content, &window) != noErr) return;
    SetWindowModality(window, kWindowModalityNone, nullptr);
    SetWindowActivationScope(window, kWindowActivationScopeIndependent);
    SetWindowGroup(window, GetWindowGroupOfClass(kFloatingWindowClass));
    SetWindowActivationScope(window, kWindowActivationScopeIndependent);
  }
  if (!window) return;
  adoptCarbonWindow(window, true);
}

void UPanel::destroyNativeWindow() {
  WindowRef window = static_cast<WindowRef>(getNativeHandle());
  if (!window) return;
  // A screen the batch still holds on the window ends before the window goes.
  UScreen::releaseBatchedScreen(window);
  SetWRefCon(window, 0);
  setNativeHandle(nullptr);
  DisposeWindow(window);
}

// The Mac panels have no side-bar look of their own.
int32 UPanel::getSideBorderWidth() const { return UWindow::getSideBorderWidth(); }

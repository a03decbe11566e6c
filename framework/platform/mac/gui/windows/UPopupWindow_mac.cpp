// Mac pop-up windows: a simple window with independent activation in a window group of its
// own at level 11 (above the floating windows), and a handler on the event dispatcher that
// deactivates the pop-up on a click outside it or when the application is deactivated.
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UPopupWindow.h"

namespace {
constexpr int32_t kPopupGroupLevel = 11;
constexpr UInt32 kEventAppDeactivated = 2;
constexpr UInt32 kEventAppHidden = 107;
constexpr UInt32 kEventAppActiveWindowChanged = 111;

const EventTypeSpec kDismissEvents[] = {
    {kEventClassMouse, kEventMouseDown},
    {kEventClassApplication, kEventAppDeactivated},
    {kEventClassApplication, kEventAppHidden},
    {kEventClassApplication, kEventAppActiveWindowChanged},
};

OSStatus dismissHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* popup = static_cast<UPopupWindow*>(userData);
  if (GetEventClass(event) == kEventClassMouse) {
    HIPoint at{0, 0};
    if (GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, nullptr, sizeof at, nullptr,
                          &at) == noErr)
      popup->onClickAt(UPoint(static_cast<int32>(at.x), static_cast<int32>(at.y)));
  } else {
    popup->onDeactivated();
  }
  // The click or the application event goes on to its normal target.
  return eventNotHandledErr;
}
} // namespace

bool UPopupWindow::registerClass() { return true; }

void UPopupWindow::createNativeWindow() {
  dismissHandler_ = nullptr;
  const Rect content{static_cast<short>(frame_.top), static_cast<short>(frame_.left),
                     static_cast<short>(frame_.bottom), static_cast<short>(frame_.right)};
  WindowAttributes attributes = kWindowAsyncDragAttribute;
  if (!(style_ & 0x80000)) attributes |= kWindowCompositingAttribute;
  WindowRef window = nullptr;
  if (CreateNewWindow(kSimpleWindowClass, attributes, &content, &window) != noErr || !window)
    return;
  SetWindowActivationScope(window, kWindowActivationScopeIndependent);
  WindowGroupRef group = nullptr;
  if (CreateWindowGroup(kWindowGroupAttrSelectAsLayer | kWindowGroupAttrLayerTogether |
                            kWindowGroupAttrSharedActivation,
                        &group) == noErr &&
      group) {
    windowGroup_ = group;
    SetWindowGroup(window, group);
    SetWindowGroupLevel(group, kPopupGroupLevel);
  }
  adoptCarbonWindow(window, false);
  EventHandlerRef handler = nullptr;
  if (InstallEventHandler(GetEventDispatcherTarget(), dismissHandler,
                          sizeof kDismissEvents / sizeof kDismissEvents[0], kDismissEvents, this,
                          &handler) == noErr)
    dismissHandler_ = handler;
}

void UPopupWindow::destroyNativeWindow() {
  if (dismissHandler_) RemoveEventHandler(static_cast<EventHandlerRef>(dismissHandler_));
  dismissHandler_ = nullptr;
  if (windowGroup_) ReleaseWindowGroup(static_cast<WindowGroupRef>(windowGroup_));
  windowGroup_ = nullptr;
  releaseCarbonWindow();
}

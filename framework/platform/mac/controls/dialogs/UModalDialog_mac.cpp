// Mac modal dialogs: a document-class Carbon window with the attributes of the style flags
// (resizable with live resizing, zoom, collapse and close boxes), the framework window in
// its reference constant, the application palette's standard state and the window's event
// handlers; the size box is transparent.
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/Navigation.h"
#include "HIToolbox/WindowGroups.h"
#include "UCarbonEventHandler.h"
#include "UModalDialog.h"

bool UModalDialog::registerClass() { return true; }

void UModalDialog::createNativeWindow() {
  // A movable modal window: it may be resized, never collapsed, zoomed or closed by a box of
  // its own. A simple window (style 0x10000000) is made application-modal in the movable
  // modal windows' group.
  WindowAttributes attributes = kWindowAsyncDragAttribute;
  if (!(style_ & 0x80000)) attributes |= kWindowCompositingAttribute;
  if (style_ & kResizable) attributes |= kWindowResizableAttribute;
  if ((style_ & kResizable) && isLiveResize()) attributes |= kWindowLiveResizeAttribute;
  const bool simple = (style_ & kToolWindow) != 0;
  const Rect content{static_cast<short>(frame_.top), static_cast<short>(frame_.left),
                     static_cast<short>(frame_.bottom), static_cast<short>(frame_.right)};
  WindowRef window = nullptr;
  if (CreateNewWindow(simple ? kSimpleWindowClass : kMovableModalWindowClass, attributes, &content,
                      &window) != noErr ||
      !window)
    return;
  if (simple) {
    SetWindowModality(window, kWindowModalityAppModal, nullptr);
    SetWindowActivationScope(window, kWindowActivationScopeAll);
    SetWindowGroup(window, GetWindowGroupOfClass(kMovableModalWindowClass));
  }
  setNativeHandle(window);
  SetWRefCon(window, reinterpret_cast<SRefCon>(static_cast<UWindow*>(this)));
  CFStringRef title = titleString().toCFString(FString::kDefaultEncoding);
  SetWindowTitleWithCFString(window, title);
  if (title) CFRelease(title);
  const Rect standard{static_cast<short>(windowArea_.top), static_cast<short>(windowArea_.left),
                      static_cast<short>(windowArea_.bottom),
                      static_cast<short>(windowArea_.right)};
  SetWindowStandardState(window, &standard);
  HiliteWindow(window, true);
  UCarbonEventHandler::get().installWindowHandlers(this);
  makeGrowBoxTransparent(window);
}

void UModalDialog::destroyNativeWindow() {
  WindowRef window = static_cast<WindowRef>(getNativeHandle());
  if (!window) return;
  SetWRefCon(window, 0);
  setNativeHandle(nullptr);
  DisposeWindow(window);
}

// Mac transparent windows: a Carbon overlay window. An overlay over a view ignores clicks,
// never activates and stays out of the window cycle; it shares one window group with the
// view's window (the owner) and the owner's other overlays, so that it moves and layers
// with the owner, and it hears the owner's moves, collapsing and expanding. A free
// transparent window is an ordinary framework window of the overlay class. The content is
// cleared to transparent before the feedback is drawn.
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UCarbonEventHandler.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UOverlayDrawing.h"
#include "UPhysicalDrawDevice.h"

namespace {
constexpr WindowAttributes kOverlayAttributes =
    kWindowIgnoreClicksAttribute | kWindowNoActivatesAttribute | kWindowDoesNotCycleAttribute;
constexpr WindowAttributes kFreeAttributes =
    kWindowAsyncDragAttribute | kWindowCompositingAttribute;
constexpr WindowGroupAttributes kOverlayGroupAttributes =
    kWindowGroupAttrSelectAsLayer | kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether |
    kWindowGroupAttrSharedActivation | kWindowGroupAttrHideOnCollapse;

const EventTypeSpec kOwnerEvents[] = {{kEventClassWindow, kEventWindowBoundsChanged},
                                      {kEventClassWindow, kEventWindowCollapsing},
                                      {kEventClassWindow, kEventWindowExpanded}};

WindowRef overlayRef(void* native) { return static_cast<WindowRef>(native); }

Rect overlayRect(const URect& r) {
  return Rect{static_cast<short>(r.top), static_cast<short>(r.left), static_cast<short>(r.bottom),
              static_cast<short>(r.right)};
}

// The nearest scroll view among the view's parent, grandparent and great-grandparent.
UView* overlayScrollView(UView* view) {
  UView* v = view ? view->getParent() : nullptr;
  for (int32 i = 0; i < 3 && v; ++i, v = v->getParent())
    if (v->isTypeOf("UScrollView")) return v;
  return nullptr;
}

// The owner window's events: a move by program makes the overlay check its place again (a
// drag by the user moves it with the group); collapsing hides it, expanding shows it.
OSStatus handleOwnerWindowEvent(EventHandlerCallRef call, EventRef event, void* data) {
  auto* overlay = static_cast<UTransparentWindow*>(data);
  // Not handled here: the owner's own handlers see the event first, so that the owner's
  // frame is up to date when the overlay looks for its place.
  const OSStatus result = CallNextEventHandler(call, event);
  if (GetEventClass(event) != kEventClassWindow) return result;
  switch (GetEventKind(event)) {
    case kEventWindowBoundsChanged: {
      UInt32 attributes = 0;
      GetEventParameter(event, kEventParamAttributes, typeUInt32, nullptr, sizeof attributes,
                        nullptr, &attributes);
      if ((attributes & kWindowBoundsChangeOriginChanged) &&
          !(attributes & kWindowBoundsChangeUserDrag)) {
        overlay->checkSize(true);
        overlay->checkSize(true);
      }
      break;
    }
    case kEventWindowCollapsing: HideWindow(overlayRef(overlay->getNativeHandle())); break;
    case kEventWindowExpanded: ShowWindow(overlayRef(overlay->getNativeHandle())); break;
    default: break;
  }
  return result;
}
} // namespace

bool UTransparentWindow::createWindow() {
  overlayGroup_ = nullptr;
  const Rect content = overlayRect(frame_);
  const bool overlay = followFlag_ != 0;
  WindowRef window = nullptr;
  if (CreateNewWindow(kOverlayWindowClass, overlay ? kOverlayAttributes : kFreeAttributes, &content,
                      &window) != noErr ||
      !window)
    return false;
  setNativeHandle(window);
  SetWRefCon(window, reinterpret_cast<SRefCon>(static_cast<UWindow*>(this)));
  if (followed_ && !attachToWindowGroup()) {
    waitingForOwner_ = true;
    IViewServices::get().addIdleHandler(this);
  }
  if (!overlay) {
    UCarbonEventHandler::get().installWindowHandlers(this);
  } else {
    // The stand-in's windows have no content view of their own: the root view is used.
    contentView_ = HIViewGetRoot(window);
  }
  return true;
}

bool UTransparentWindow::attachToWindowGroup() {
  UWindow* owner = followed_ ? followed_->getWindow() : nullptr;
  if (!owner || owner == this) return false;
  WindowRef ownerRef = overlayRef(owner->getNativeHandle());
  WindowRef self = overlayRef(native_);
  if (!ownerRef || !self) return false;
  if (!scrollView_) {
    scrollView_ = overlayScrollView(followed_);
    if (scrollView_) scrollView_->addDependent(this);
  }
  WindowGroupRef ownerGroup = GetWindowGroup(ownerRef);
  if (!ownerGroup) {
    SetWindowActivationScope(self, kWindowActivationScopeNone);
  } else {
    auto* shared = static_cast<WindowGroupRef>(owner->getSharedOverlayGroup());
    if (!shared) {
      WindowGroupRef group = nullptr;
      if (CreateWindowGroup(kOverlayGroupAttributes, &group) == noErr && group) {
        overlayGroup_ = group;
        SetWindowGroupParent(group, ownerGroup);
        SetWindowActivationScope(self, kWindowActivationScopeNone);
        SetWindowGroup(ownerRef, group);
        SetWindowGroup(self, group);
        owner->setSharedOverlayGroup(group);
      }
    } else {
      overlayGroup_ = shared;
      SetWindowActivationScope(self, kWindowActivationScopeNone);
      SetWindowGroup(self, shared);
      RetainWindowGroup(shared);
    }
    if (overlayGroup_) owner->setOverlayGroupUsers(owner->getOverlayGroupUsers() + 1);
  }
  EventHandlerRef handler = nullptr;
  if (InstallEventHandler(GetWindowEventTarget(ownerRef), handleOwnerWindowEvent,
                          sizeof kOwnerEvents / sizeof kOwnerEvents[0], kOwnerEvents, this,
                          &handler) == noErr)
    ownerHandler_ = handler;
  ownerWindow_ = owner;
  owner->addDependent(this);
  return true;
}

void UTransparentWindow::nativeFollow(const URect& oldFrame, bool regroup) {
  WindowRef self = overlayRef(native_);
  if (!self) return;
  auto* group = static_cast<WindowGroupRef>(overlayGroup_);
  // Moving the overlay alone must not drag its owner along.
  if (group && regroup) ChangeWindowGroupAttributes(group, 0, kWindowGroupAttrMoveTogether);
  const Rect content = overlayRect(frame_);
  SetWindowBounds(self, kWindowContentRgn, &content);
  // The area the overlay covered before, in its own coordinates now.
  URect old = oldFrame;
  old.offset(-frame_.left, -frame_.top);
  const Rect stale = overlayRect(old);
  InvalWindowRect(self, &stale);
  if (group && regroup) ChangeWindowGroupAttributes(group, kWindowGroupAttrMoveTogether, 0);
}

void UTransparentWindow::drawContent(UDrawPort& port, const URect& r) {
  URect area = r;
  port.getTransform().transformRect(area);
  UPhysicalDrawDevice* device = port.getDevice();
  auto* context = device ? static_cast<CGContextRef>(device->getContext()) : nullptr;
  if (!context) return;
  const CGRect clear =
      CGRectMake(area.left, area.top, area.right - area.left, area.bottom - area.top);
  CGContextSaveGState(context);
  CGContextClipToRect(context, clear);
  CGContextClearRect(context, clear);
  CGContextRestoreGState(context);
}

bool UTransparentWindow::show() {
  if (!native_) {
    // Without a native window: shown only onto a device it was given.
    if (!drawDevice_) return false;
    return UWindow::show();
  }
  if (followFlag_ == 0) return UWindow::show();
  // An overlay only appears; it joins no plane and takes no activation. It gets no update
  // events: its owner paints the feedback, at once.
  setFlag(kVisible, true);
  setState(kSuspended, false);
  ShowWindow(overlayRef(native_));
  return true;
}

void UTransparentWindow::destroyWindow() {
  if (WindowRef self = overlayRef(native_)) {
    if (drawDevice_) {
      drawDevice_->dropReference();
      drawDevice_ = nullptr;
    }
    SetWRefCon(self, 0);
    setNativeHandle(nullptr);
    ReleaseWindow(self);
  }
  if (ownerHandler_) RemoveEventHandler(static_cast<EventHandlerRef>(ownerHandler_));
  ownerHandler_ = nullptr;
  if (scrollView_) scrollView_->removeDependent(this);
  scrollView_ = nullptr;
  auto* group = static_cast<WindowGroupRef>(overlayGroup_);
  UWindow* owner = ownerWindow_;
  if (owner) owner->removeDependent(this);
  ownerWindow_ = nullptr;
  if (group && owner && owner->getSharedOverlayGroup() == group) {
    const int32 users = owner->getOverlayGroupUsers() - 1;
    owner->setOverlayGroupUsers(users);
    if (users > 0) {
      ReleaseWindowGroup(group);
    } else {
      // The last overlay gives the owner back to the group it was in before.
      WindowRef ownerRef = overlayRef(owner->getNativeHandle());
      WindowGroupRef parent = GetWindowGroupParent(group);
      if (ownerRef && parent) SetWindowGroup(ownerRef, parent);
      ReleaseWindowGroup(group);
      owner->setSharedOverlayGroup(nullptr);
    }
  } else if (group) {
    ReleaseWindowGroup(group);
  }
  overlayGroup_ = nullptr;
}

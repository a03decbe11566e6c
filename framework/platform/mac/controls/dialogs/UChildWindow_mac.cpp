// Mac child windows: the framework window of a view hosted in a window the program does
// not own. The host's class and attributes are read. A foreign host gets the child's
// content view (a pane) as a subview of its content view when it composites, else of its
// root control: the child's native handle is the host's WindowRef, its frame the pane's
// rectangle on the screen, and a handler on the host hands the child the mouse events over
// the pane, the host's activation, and the host's keys while the pane has the host's
// keyboard focus (a click on the pane gives it), and lets it draw the pane's part of each
// update after the host's own drawing; the pane tracks the drags over it for the child.
// Otherwise the child's content goes into an overlay window of its own (class 14,
// attributes 0x2280000) in a window group whose parent is the host's group and that holds
// the host too, so that the child moves with the host. With kOwnWindow the host also
// follows the child's size changes and the child's activation is relayed to the host. The
// content view reports its moves; the idle timer runs between show and close because the
// host runs the event loop.
#include "HIToolbox/Controls.h"
#include "HIToolbox/Drag.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UCarbonEventHandler.h"
#include "UChildWindow.h"
#include "IViewServices.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UDropTarget.h"
#include "UScreen.h"
#include "UView.h"

namespace {
WindowRef ref(void* w) { return static_cast<WindowRef>(w); }
HIViewRef viewRef(void* v) { return static_cast<HIViewRef>(v); }

Rect toCarbon(const URect& r) {
  return Rect{static_cast<short>(r.top), static_cast<short>(r.left), static_cast<short>(r.bottom),
              static_cast<short>(r.right)};
}

// The content's top-left corner of a window in global coordinates.
UPoint contentOrigin(WindowRef w) {
  Rect content{0, 0, 0, 0};
  if (!w || GetWindowBounds(w, kWindowContentRgn, &content) != noErr) return UPoint();
  return UPoint(content.left, content.top);
}

UPoint contentSize(WindowRef w) {
  Rect content{0, 0, 0, 0};
  if (!w || GetWindowBounds(w, kWindowContentRgn, &content) != noErr) return UPoint();
  return UPoint(content.right - content.left, content.bottom - content.top);
}

// While the child's own window moves inside the host, the group does not move together
// (the host would follow).
class MovingAlone {
public:
  explicit MovingAlone(void* group) : group_(static_cast<WindowGroupRef>(group)) {
    WindowGroupAttributes attributes = 0;
    if (group_ && GetWindowGroupAttributes(group_, &attributes) == noErr &&
        (attributes & kWindowGroupAttrMoveTogether))
      ChangeWindowGroupAttributes(group_, 0, kWindowGroupAttrMoveTogether);
    else
      group_ = nullptr;
  }
  ~MovingAlone() {
    if (group_) ChangeWindowGroupAttributes(group_, kWindowGroupAttrMoveTogether, 0);
  }
  MovingAlone(const MovingAlone&) = delete;
  MovingAlone& operator=(const MovingAlone&) = delete;

private:
  WindowGroupRef group_;
};

const EventTypeSpec kViewEvents[] = {{kEventClassControl, kEventControlBoundsChanged}};
const EventTypeSpec kActivationEvents[] = {{kEventClassWindow, kEventWindowActivated},
                                           {kEventClassWindow, kEventWindowDeactivated}};

// The view moved inside its window: the child follows (never handled, so that others see
// the event too).
OSStatus handleViewEvent(EventHandlerCallRef call, EventRef event, void* data) {
  auto* child = static_cast<UChildWindow*>(data);
  UInt32 changed = 0;
  Rect bounds{0, 0, 0, 0};
  if (GetEventParameter(event, kEventParamAttributes, typeUInt32, nullptr, sizeof changed, nullptr,
                        &changed) == noErr &&
      (changed & kControlBoundsChangePositionChanged) &&
      GetEventParameter(event, kEventParamCurrentBounds, typeQDRectangle, nullptr, sizeof bounds,
                        nullptr, &bounds) == noErr)
    child->onViewMoved(bounds.left, bounds.top);
  return CallNextEventHandler(call, event);
}

// The host's events that an embedded child takes part in: the mouse over its view, the
// updates and moves of the host, its activation, and its keys while the view has the focus.
const EventTypeSpec kHostEvents[] = {
    {kEventClassMouse, kEventMouseDown},        {kEventClassMouse, kEventMouseUp},
    {kEventClassMouse, kEventMouseMoved},       {kEventClassMouse, kEventMouseDragged},
    {kEventClassWindow, kEventWindowUpdate},    {kEventClassWindow, kEventWindowBoundsChanged},
    {kEventClassWindow, kEventWindowActivated}, {kEventClassWindow, kEventWindowDeactivated},
    {kEventClassKeyboard, kEventRawKeyDown},    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassKeyboard, kEventRawKeyUp}};

// The content view's features: it holds subviews, takes the keyboard focus when clicked,
// gives live feedback and is opaque.
constexpr HIViewFeatures kPaneFeatures =
    kHIViewFeatureAllowsSubviews | kHIViewFeatureGetsFocusOnClick |
    kHIViewFeatureSupportsLiveFeedback | kHIViewFeatureIsOpaque;

const EventTypeSpec kViewDragEvents[] = {{kEventClassControl, kEventControlDragEnter},
                                         {kEventClassControl, kEventControlDragWithin},
                                         {kEventClassControl, kEventControlDragLeave},
                                         {kEventClassControl, kEventControlDragReceive}};

// A drag over the embedded content view: the child takes part as a framework window does.
OSStatus handleViewDrag(EventHandlerCallRef, EventRef event, void* data) {
  auto* child = static_cast<UChildWindow*>(data);
  DragRef drag = nullptr;
  if (GetEventParameter(event, kEventParamDragRef, typeDragRef, nullptr, sizeof drag, nullptr,
                        &drag) != noErr ||
      !drag)
    return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDragEnter: {
      const Boolean wants =
          child->isVisible() && udrop::trackViewDrag(child, kDragTrackingEnterWindow, drag);
      SetEventParameter(event, kEventParamControlWouldAcceptDrop, typeBoolean, sizeof wants,
                        &wants);
      return noErr;
    }
    case kEventControlDragWithin:
      udrop::trackViewDrag(child, kDragTrackingInWindow, drag);
      return noErr;
    case kEventControlDragLeave:
      udrop::trackViewDrag(child, kDragTrackingLeaveWindow, drag);
      return noErr;
    case kEventControlDragReceive:
      return udrop::receiveViewDrop(drag) ? static_cast<OSStatus>(noErr) : dragNotAcceptedErr;
    default: return eventNotHandledErr;
  }
}

OSStatus handleHostEvent(EventHandlerCallRef call, EventRef event, void* data) {
  return static_cast<UChildWindow*>(data)->onHostEvent(call, event);
}

URect fromCarbon(const Rect& r) { return URect(r.left, r.top, r.right, r.bottom); }

// The child's own window was activated or deactivated: so is the host.
OSStatus relayActivation(EventHandlerCallRef call, EventRef event, void* data) {
  WindowRef host = ref(data);
  if (GetEventKind(event) == kEventWindowActivated) ActivateWindow(host, true);
  if (GetEventKind(event) == kEventWindowDeactivated) ActivateWindow(host, false);
  // The framework's own handling of the window follows.
  return CallNextEventHandler(call, event);
}
} // namespace

void UChildWindow::createWindow(void* parent) {
  WindowRef host = ref(parent);
  if (!host) return;
  WindowClass hostClass = 0;
  WindowAttributes hostAttributes = 0;
  if (GetWindowClass(host, &hostClass) != noErr) return;
  GetWindowAttributes(host, &hostAttributes);
  hostWindowClass_ = hostClass;
  hostWindowAttributes_ = hostAttributes;
  host_ = host;
  if (style_ & kOwnWindow) hostWindow_ = host;
  if (!(style_ & kOwnWindow) && embedInHost(host)) return;
  // An overlay window of its own over the host's content.
  const UPoint origin = contentOrigin(host);
  WindowGroupRef group = nullptr;
  if (CreateWindowGroup(0x1F, &group) != noErr || !group) return;
  SetWindowGroupParent(group, GetWindowGroup(host));
  URect placed = frame_;
  placed.offset(origin.h, origin.v);
  const Rect r = toCarbon(placed);
  WindowRef own = nullptr;
  if (CreateNewWindow(kOwnWindowClass, kOwnWindowAttributes, &r, &own) != noErr || !own) {
    ReleaseWindowGroup(group);
    return;
  }
  ownGroup_ = group;
  SetWindowActivationScope(own, kWindowActivationScopeAll);
  SetWindowGroup(own, group);
  SetWindowGroup(host, group);
  hostWindowClass_ = kOwnWindowClass;
  hostWindowAttributes_ = kOwnWindowAttributes;
  adoptCarbonWindow(own, false);
  // The framework content view fills the child's window.
  const Rect paneBounds{0, 0, static_cast<short>(placed.getHeight()),
                        static_cast<short>(placed.getWidth())};
  HIViewRef pane = nullptr;
  // The pane belongs to the window without joining its root view's controls, which take
  // the clicks on them before the window does.
  if (CreateUserPaneControl(own, &paneBounds, 0, &pane) == noErr && pane) {
    embeddedView_ = pane;
    InstallEventHandler(GetControlEventTarget(pane), handleViewEvent, 1, kViewEvents, this,
                        nullptr);
  }
  fitBoundsToFrame();
  syncFrameFromNative();
  if (hostWindow_)
    InstallEventHandler(GetWindowEventTarget(own), relayActivation, 2, kActivationEvents, host,
                        nullptr);
  UDesktop::get().addWindow(this);
  // The window comes to the front and is activated.
  UController::get().bringWindowToFront(this);
}

bool UChildWindow::embedInHost(void* parent) {
  WindowRef host = ref(parent);
  // A window that a framework window draws in already (a framework window, or a child
  // embedded before) gets an overlay: one framework window per native window.
  if (UDesktop::get().findWindowByHandle(host)) return false;
  // A compositing host takes the view into its content view, any other into its root
  // control (made when it has none).
  const bool compositing = (hostWindowAttributes_ & kWindowCompositingAttribute) != 0;
  HIViewRef container = nullptr;
  if (compositing) {
    if (HIViewFindByID(HIViewGetRoot(host), kHIViewWindowContentID, &container) != noErr)
      container = nullptr;
  } else if (GetRootControl(host, &container) != noErr || !container) {
    if (CreateRootControl(host, &container) != noErr) container = nullptr;
  }
  if (!container) return false;
  const Rect paneBounds = toCarbon(frame_);
  HIViewRef pane = nullptr;
  if (CreateUserPaneControl(host, &paneBounds, 0, &pane) != noErr || !pane) return false;
  const OSStatus added =
      compositing ? HIViewAddSubview(container, pane) : EmbedControl(pane, container);
  if (added != noErr) {
    DisposeControl(pane);
    return false;
  }
  embedded_ = true;
  embeddedView_ = pane;
  HIViewChangeFeatures(pane, kPaneFeatures, 0);
  setNativeHandle(host);
  InstallEventHandler(GetControlEventTarget(pane), handleViewEvent, 1, kViewEvents, this, nullptr);
  // Drags over the view are the child's.
  InstallEventHandler(GetControlEventTarget(pane), handleViewDrag,
                      sizeof kViewDragEvents / sizeof kViewDragEvents[0], kViewDragEvents, this,
                      nullptr);
  SetControlDragTrackingEnabled(pane, true);
  EventHandlerRef handler = nullptr;
  InstallEventHandler(GetWindowEventTarget(host), handleHostEvent,
                      sizeof kHostEvents / sizeof kHostEvents[0], kHostEvents, this, &handler);
  hostHandler_ = handler;
  followEmbeddedView();
  UDesktop::get().addWindow(this);
  UController::get().bringWindowToFront(this);
  return true;
}

void UChildWindow::followEmbeddedView() {
  HIRect f;
  if (!embeddedView_ || HIViewGetFrame(viewRef(embeddedView_), &f) != noErr) return;
  const UPoint origin = contentOrigin(ref(host_));
  const int32 x = static_cast<int32>(f.origin.x), y = static_cast<int32>(f.origin.y);
  const int32 w = static_cast<int32>(f.size.width), h = static_cast<int32>(f.size.height);
  childOrigin_ = UPoint(x, y);
  frame_ = URect(origin.h + x, origin.v + y, origin.h + x + w, origin.v + y + h);
  bounds_ = URect(w, h);
}

void UChildWindow::redrawHostArea(const URect& hostRect) {
  if (!host_ || hostRect.isEmpty()) return;
  const Rect r = toCarbon(hostRect);
  InvalWindowRect(ref(host_), &r);
}

void UChildWindow::detachFromHost() {
  if (!embedded_) return;
  if (hostHandler_) RemoveEventHandler(static_cast<EventHandlerRef>(hostHandler_));
  hostHandler_ = nullptr;
  releaseHostFocus();
  // Removing the pane leaves its place to the host's drawing.
  if (embeddedView_) HIViewRemoveFromSuperview(viewRef(embeddedView_));
  embeddedView_ = nullptr;
  // The host is not the child's: it is neither hidden nor released.
  setNativeHandle(nullptr);
  embedded_ = false;
}

int32 UChildWindow::onHostEvent(void* callRef, void* eventRef) {
  auto call = static_cast<EventHandlerCallRef>(callRef);
  auto event = static_cast<EventRef>(eventRef);
  if (!embedded_) return CallNextEventHandler(call, event);
  const URect paneInHost(childOrigin_, bounds_.getWidth(), bounds_.getHeight());
  if (GetEventClass(event) == kEventClassKeyboard) {
    // Keys of the host are the child's while its view has the host's keyboard focus; the
    // host's own handlers see them first.
    if (!isVisible() || !hasHostFocus()) return CallNextEventHandler(call, event);
    const OSStatus hosts = CallNextEventHandler(call, event);
    if (hosts != eventNotHandledErr) return hosts;
    addReference();
    const OSStatus status = UCarbonEventHandler::get().handleWindowEvent(this, event);
    dropReference();
    return status;
  }
  if (GetEventClass(event) == kEventClassWindow) {
    if (GetEventKind(event) == kEventWindowBoundsChanged) {
      followEmbeddedView();
      return CallNextEventHandler(call, event);
    }
    if (GetEventKind(event) == kEventWindowActivated ||
        GetEventKind(event) == kEventWindowDeactivated) {
      // The child is activated and deactivated with its host, after the host's own handling.
      const OSStatus hosts = CallNextEventHandler(call, event);
      if (isVisible()) {
        addReference();
        UCarbonEventHandler::get().handleWindowEvent(this, event);
        dropReference();
      }
      return hosts;
    }
    // An update: the host draws first, then the child over the view's part.
    Rect invalid;
    URect dirty;
    if (GetWindowInvalidBounds(ref(host_), &invalid)) {
      dirty = fromCarbon(invalid);
      dirty.intersect(paneInHost);
    }
    const OSStatus status = CallNextEventHandler(call, event);
    if (!dirty.isEmpty()) paintEmbedded(dirty);
    return status == eventNotHandledErr ? noErr : status;
  }
  // Mouse events over the view, and those of a press that began there, are the child's.
  Point global{0, 0};
  GetEventParameter(event, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof global, nullptr,
                    &global);
  const UInt32 kind = GetEventKind(event);
  const bool over = isVisible() && frame_.pointInside(UPoint(global.h, global.v));
  if (!over && !pressedInView_) return CallNextEventHandler(call, event);
  if (kind == kEventMouseDown) pressedInView_ = true;
  if (kind == kEventMouseUp) pressedInView_ = false;
  addReference();
  const OSStatus status = UCarbonEventHandler::get().handleWindowEvent(this, event);
  dropReference();
  return status;
}

bool UChildWindow::hasHostFocus() const {
  ControlRef focus = nullptr;
  return embedded_ && embeddedView_ && GetKeyboardFocus(ref(host_), &focus) == noErr &&
         focus == viewRef(embeddedView_);
}

void UChildWindow::releaseHostFocus() {
  if (hasHostFocus()) ClearKeyboardFocus(ref(host_));
}

void UChildWindow::setTitle(const char* title) {
  if (!embedded_) {
    UWindow::setTitle(title);
    return;
  }
  // Embedded, the native window is the host's: its title stays the host's, and the title
  // is the child's own (its view title, its menus, its controller).
  void* host = native_;
  native_ = nullptr;
  UWindow::setTitle(title);
  native_ = host;
}

void UChildWindow::paintEmbedded(const URect& hostRect) {
  if (!embedded_ || !isVisible()) return;
  // The first drawing ends the suspension that showing began.
  setDrawingSuspended(false);
  WindowRef host = ref(host_);
  const Rect r = toCarbon(hostRect);
  InvalWindowRect(host, &r);
  BeginUpdate(host);
  Rect update;
  URect area = GetWindowUpdateBounds(host, &update) ? fromCarbon(update) : hostRect;
  area.intersect(URect(childOrigin_, bounds_.getWidth(), bounds_.getHeight()));
  UScreen* device = new (std::nothrow) UScreen(host, nullptr);
  CGContextRef c = device ? static_cast<CGContextRef>(device->getContext()) : nullptr;
  if (c && !area.isEmpty()) {
    // The device's saved state (to which each clip returns) is moved to the view and
    // clipped to it.
    CGContextRestoreGState(c);
    CGContextTranslateCTM(c, childOrigin_.h, childOrigin_.v);
    CGContextClipToRect(c, CGRectMake(0, 0, bounds_.getWidth(), bounds_.getHeight()));
    CGContextSaveGState(c);
    URect local = area;
    local.offset(-childOrigin_.h, -childOrigin_.v);
    paintDevice_ = device;
    paintDevice_->setClipRect(local);
    if (!(style_ & kNoErase)) {
      UDrawPort port(this);
      port.eraseRect(local);
    }
    drawContents(local);
    paintDevice_ = nullptr;
  }
  if (device) device->dropReference();
  EndUpdate(host);
}

void UChildWindow::destroyWindow() {
  if (isVisible()) onDetached(nullptr);
  IViewServices::get().forgetWindow(this);
  IViewServices::get().forgetSubtree(this);
  UDesktop::get().removeWindow(this);
  if (idling_) UCarbonEventHandler::get().removeIdleTimer();
  idling_ = false;
  detachFromHost();
  if (embeddedView_) HIViewRemoveFromSuperview(viewRef(embeddedView_));
  embeddedView_ = nullptr;
  WindowRef own = ref(native_);
  if (own) {
    SetWRefCon(own, 0);
    setNativeHandle(nullptr);
    ReleaseWindow(own);
  }
  // The host leaves the child's group (it is never released here).
  if (ownGroup_) {
    WindowGroupRef group = static_cast<WindowGroupRef>(ownGroup_);
    if (host_ && GetWindowGroup(ref(host_)) == group)
      SetWindowGroup(ref(host_), GetWindowGroupParent(group));
    ReleaseWindowGroup(group);
    ownGroup_ = nullptr;
  }
}

bool UChildWindow::show() {
  const bool shown = UWindow::show();
  if (embedded_) {
    // Showing read the host's frame: the child's is the view's.
    followEmbeddedView();
    redrawHostArea(URect(childOrigin_, bounds_.getWidth(), bounds_.getHeight()));
  } else if (native_) {
    ShowWindow(ref(native_));
  }
  if (!idling_) UCarbonEventHandler::get().installIdleTimer();
  idling_ = true;
  return shown;
}

bool UChildWindow::close() {
  if (idling_) UCarbonEventHandler::get().removeIdleTimer();
  idling_ = false;
  // The usual closing would hide the native window: an embedded child lets the host go
  // first.
  detachFromHost();
  return UWindow::close();
}

void* UChildWindow::getParentWindow() const { return host_; }

bool UChildWindow::setBounds(int32 width, int32 height) {
  setSize(width, height);
  return true;
}

void UChildWindow::setPosition(int32 x, int32 y) {
  if (embedded_) {
    const URect before(childOrigin_, bounds_.getWidth(), bounds_.getHeight());
    HIRect f;
    if (!followingView_ && HIViewGetFrame(viewRef(embeddedView_), &f) == noErr &&
        (static_cast<int32>(f.origin.x) != x || static_cast<int32>(f.origin.y) != y)) {
      followingView_ = true;
      f.origin = CGPointMake(x, y);
      HIViewSetFrame(viewRef(embeddedView_), &f);
      followingView_ = false;
    }
    followEmbeddedView();
    redrawHostArea(before);
    redrawHostArea(URect(childOrigin_, bounds_.getWidth(), bounds_.getHeight()));
    return;
  }
  childOrigin_ = UPoint(x, y);
  const UPoint origin = contentOrigin(ref(host_));
  const URect f = getFrame();
  const int32 left = origin.h + x, top = origin.v + y;
  MovingAlone alone(ownGroup_);
  setFrame(URect(left, top, left + f.getWidth(), top + f.getHeight()), true);
}

void UChildWindow::onViewMoved(int32 x, int32 y) {
  if (followingView_) return;
  if (embedded_) {
    // The view keeps its place in the host: the child follows it.
    const URect before(childOrigin_, bounds_.getWidth(), bounds_.getHeight());
    followEmbeddedView();
    redrawHostArea(before);
    redrawHostArea(URect(x, y, x + bounds_.getWidth(), y + bounds_.getHeight()));
    return;
  }
  followingView_ = true;
  setPosition(x, y);
  HIRect frame;
  if (embeddedView_ && HIViewGetFrame(viewRef(embeddedView_), &frame) == noErr) {
    frame.origin.x = 0;
    frame.origin.y = 0;
    HIViewSetFrame(viewRef(embeddedView_), &frame);
  }
  followingView_ = false;
}

void UChildWindow::setSize(int32 width, int32 height) {
  if (width == childSize_.h && height == childSize_.v) return;
  if (embedded_) {
    // The view changes size in the host, which keeps its own.
    const URect before(childOrigin_, bounds_.getWidth(), bounds_.getHeight());
    HIRect f;
    if (HIViewGetFrame(viewRef(embeddedView_), &f) == noErr) {
      f.size = CGSizeMake(width, height);
      HIViewSetFrame(viewRef(embeddedView_), &f);
    }
    followEmbeddedView();
    // A host that does not composite grows or shrinks with the view.
    if (!(hostWindowAttributes_ & kWindowCompositingAttribute)) {
      const UPoint hostSize = contentSize(ref(host_));
      SizeWindow(ref(host_), static_cast<short>(hostSize.h + width - childSize_.h),
                 static_cast<short>(hostSize.v + height - childSize_.v), true);
    }
    childSize_ = UPoint(width, height);
    redrawHostArea(before);
    redrawHostArea(URect(childOrigin_, width, height));
    return;
  }
  const UPoint origin = contentOrigin(ref(host_));
  const int32 dw = width - childSize_.h, dh = height - childSize_.v;
  const UPoint nativeBefore = contentSize(ref(native_));
  URect f(0, 0, width, height);
  f.offset(origin.h + childOrigin_.h, origin.v + childOrigin_.v);
  {
    MovingAlone alone(ownGroup_);
    setFrame(f, true);
  }
  if (native_ && (!(hostWindowAttributes_ & kWindowCompositingAttribute) || hostWindow_)) {
    // The native window's size before the frame was set, grown by the difference.
    UWindow::setSize(UPoint(nativeBefore.h + dw, nativeBefore.v + dh));
    syncFrameFromNative();
    fitBoundsToFrame();
  }
  if (embeddedView_) {
    HIRect frame;
    if (HIViewGetFrame(viewRef(embeddedView_), &frame) == noErr) {
      frame.size.width = width;
      frame.size.height = height;
      HIViewSetFrame(viewRef(embeddedView_), &frame);
    }
  }
  syncFrameFromNative();
  fitBoundsToFrame();
  invalidate();
  if (hostWindow_) {
    const UPoint hostSize = contentSize(ref(hostWindow_));
    SizeWindow(ref(hostWindow_), static_cast<short>(hostSize.h + dw),
               static_cast<short>(hostSize.v + dh), true);
  }
  setPosition(childOrigin_.h, childOrigin_.v);
  if (embeddedView_) HIViewReshapeStructure(viewRef(embeddedView_));
  childSize_ = UPoint(width, height);
}

bool UChildWindow::invalidateRect(const URect& r) {
  if (!native_) return true;
  URect clipped = r;
  clipped.intersect(getSizeRect());
  if (clipped.isEmpty()) return true;
  const Rect c = toCarbon(clipped);
  if (!(hostWindowAttributes_ & kWindowCompositingAttribute) || !embeddedView_) {
    const Rect inWindow = toCarbon(inNativeWindow(clipped));
    InvalWindowRect(ref(native_), &inWindow);
    return true;
  }
  RgnHandle region = NewRgn();
  RectRgn(region, &c);
  HIViewSetNeedsDisplayInRegion(viewRef(embeddedView_), region, true);
  DisposeRgn(region);
  return true;
}

bool UChildWindow::validateRect(const URect& r) {
  if (!native_) return true;
  const Rect c = toCarbon(r);
  if (!(hostWindowAttributes_ & kWindowCompositingAttribute) || !embeddedView_) {
    const Rect inWindow = toCarbon(inNativeWindow(r));
    ValidWindowRect(ref(native_), &inWindow);
    return true;
  }
  RgnHandle region = NewRgn();
  RectRgn(region, &c);
  HIViewSetNeedsDisplayInRegion(viewRef(embeddedView_), region, false);
  DisposeRgn(region);
  return true;
}

bool UChildWindow::isFrontWindow() const {
  return native_ && GetFrontWindowOfClass(hostWindowClass_, true) == ref(native_);
}

URect UChildWindow::inNativeWindow(const URect& r) const {
  // Embedded, the native window is the host, whose content has the view at the child's
  // origin.
  URect moved = r;
  if (embedded_) moved.offset(childOrigin_.h, childOrigin_.v);
  return moved;
}

UPoint UChildWindow::toChild(const UPoint& p) const {
  // Embedded, the window's client origin is the view's own: points are the child's already.
  if (embedded_) return p;
  // Points of the native window become the content view's (its frame's origin truncated).
  HIRect frame;
  if (!embeddedView_ || HIViewGetFrame(viewRef(embeddedView_), &frame) != noErr) return p;
  return UPoint(p.h - static_cast<int32>(frame.origin.x), p.v - static_cast<int32>(frame.origin.y));
}

bool UChildWindow::onMouseDown(const UPoint& p) { return UWindow::onMouseDown(toChild(p)); }
bool UChildWindow::onMouseUp(const UPoint& p) { return UWindow::onMouseUp(toChild(p)); }
bool UChildWindow::onMouseMove(const UPoint& p) { return UWindow::onMouseMove(toChild(p)); }

void UChildWindow::screenToWindow(UPoint& p) const {
  const UPoint origin = getClientOrigin();
  p = toChild(UPoint(p.h - origin.h, p.v - origin.v));
}

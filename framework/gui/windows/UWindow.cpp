#include "UWindow.h"
#include "IWindowMover.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FDependencies.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IController.h"
#include "UIEventCollection.h"
#include "UAddedWindow.h"
#include "UContextMenu.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UMenu.h"
#include "UWindowsMenu.h"
#include "UOffscreen.h"
#include "UPopupSelector.h"
#include "UScheme.h"
#include "UScreen.h"
#include "UToolTip.h"
#include "UValue.h"
#include "UWindowShape.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

bool UWindow::followMinimize_ = false;

// A window is made by its subclass, which creates the native window: the class record
// makes none by name.
CM_DEFINE_CLASS(UWindow, UView, nullptr, 0)

const FUID IID_IWindow(0x3E11547F, 0x8AA4404F, 0xBBCAF854, 0xD6E2D081);

UWindow::UWindow() { setFlag(kVisible, false); }

UWindow::UWindow(const URect& frame, const char* title, uint32 style)
    : UView(frame, title), style_(style), state_(kSuspended), sizeLimits_(80, 20, 10000, 10000) {
  setFlag(kVisible, false);
}

UWindow::~UWindow() {
  setController(nullptr);
  setMenuBar(nullptr);
  // Owned windows outlive their owner only as free windows.
  for (UWindow* child : children_) child->owner_ = nullptr;
  if (owner_) owner_->removeChildWindow(this);
  UToolTipCollection::get().forgetWindow(this);
  UDesktop::get().removeWindow(this);
  IViewServices::get().forgetWindow(this);
  if (shape_) shape_->release();
}

CmObject* UWindow::clone() const { return nullptr; }

tresult UWindow::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IWindow.equals(iid)) {
    interface_.addRef();
    *obj = static_cast<IWindow*>(&interface_);
    return kResultOk;
  }
  return UView::queryInterface(iid, obj);
}

void UWindow::setController(IController* controller) {
  if (controller == controller_) return;
  if (controller) controller->addRef();
  IController* old = controller_;
  controller_ = controller;
  if (old) old->release();
}

const UBrush& UWindow::getBackgroundBrush() const {
  if (state_ & kOwnBackground) return background_;
  return getScheme()->getBrush(UScheme::kWindowBack);
}

UScheme* UWindow::getScheme() const { return UScheme::getDefault(); }

bool UWindow::hasWindow() const { return native_ != nullptr || drawDevice_ != nullptr; }

void UWindow::setBackgroundBrush(const UBrush& b) {
  background_ = b;
  setState(kOwnBackground, true);
}

bool UWindow::isMinimized() const {
  if (native_ && (style_ & kMayMinimize)) return nativeIsMinimized();
  return (state_ & kMinimized) != 0;
}

bool UWindow::setDrawingSuspended(bool suspended) {
  bool old = isDrawingSuspended();
  setState(kSuspended, suspended);
  return old;
}

// Showing and hiding ------------------------------------------------------------------

bool UWindow::show() {
  if (!native_) {
    // A window on a given device: there is no system paint to wait for.
    if (isVisible()) return true;
    FMessage beforeOpen("Before Open");
    notifyController(beforeOpen);
    setFlag(kVisible, true);
    setState(kOpened | kRestored, true);
    setState(kSuspended, false);
    onAttached(nullptr);
    invalidate();
    return true;
  }
  setState(kOpened, true);
  if (isVisible()) return true;
  if (!(state_ & kRestored)) restoreState();
  setState(kRestored | kSuspended, true);
  UDesktop::get().addWindow(this);
  FMessage beforeOpen("Before Open");
  notifyController(beforeOpen);
  setFlag(kVisible, true);
  onAttached(nullptr);
  if (!(style_ & kMayMinimize)) setState(kMinimized | kMaximized, false);
  // The on-screen rules apply to the position the window has now.
  moveTo(getPosition());
  if (!nativeShow()) return false;
  nativeFitBounds();
  nativeSyncFrame();
  if (IViewServices::get().getActiveWindow() != this && !isArranging() && nativeShowActivates())
    onActivated();
  return true;
}

bool UWindow::hide() {
  if (!isVisible()) return true;
  setState(kSuspended, true);
  if (native_) {
    setState(kPainted, false);
    nativeHide();
    nativeFitBounds();
    nativeSyncFrame();
  }
  onDetached(nullptr);
  setFlag(kVisible, false);
  clearUpdate();
  return true;
}

// Painting ----------------------------------------------------------------------------

bool UWindow::invalidateRect(const URect& r) {
  URect clipped = r;
  clipped.intersect(getSizeRect());
  if (clipped.isEmpty()) return true;
  if (native_) {
    nativeInvalidate(clipped);
    return true;
  }
  if (update_.isEmpty())
    update_ = clipped;
  else
    update_.join(clipped);
  return true;
}

bool UWindow::validateRect(const URect& r) {
  if (native_) {
    nativeValidate(r);
    return true;
  }
  if (r.containsRect(update_)) clearUpdate();
  return true;
}

UDrawDevice* UWindow::getDrawDevice(UPoint&) const {
  UDrawDevice* device = paintDevice_ ? paintDevice_ : drawDevice_;
  if (device) {
    device->addReference();
    return device;
  }
  // Outside a paint a native window draws through a screen device of its own for the
  // caller (a direct redraw, feedback that follows the mouse); it gives its context back
  // when the caller lets it go, so that what was drawn reaches the screen.
  if (!native_ || !isVisible()) return nullptr;
  UScreen* screen = UScreen::forWindow(native_);
  if (screen && !screen->getContext()) {
    screen->dropReference();
    return nullptr;
  }
  // The whole client area is open to the caller's port.
  if (screen) screen->setClipRect(getSizeRect());
  return screen;
}

bool UWindow::beginPaint(URect& r) { return nativeBeginPaint(r); }
void UWindow::endPaint() { nativeEndPaint(); }

bool UWindow::draw(const URect& r) {
  // The native size grip covers only the system's scroll-bar width; the scheme's wider bars
  // leave the rest of their corner square to the window.
  if (!hasSizeGrip() || !native_) return true;
  int32 systemWidth = 0;
  UColor fill;
  if (!nativeSizeGripFill(systemWidth, fill)) return true;
  const int32 side = getScheme()->getMetric(UScheme::kScrollBarWidth);
  if (side <= systemWidth) return true;
  URect corner(getWidth() - side, getHeight() - side, getWidth(), getHeight());
  corner.intersect(r);
  if (corner.isEmpty()) return true;
  UDrawPort port(this);
  port.setBrush(UBrush(fill));
  port.fillRect(corner);
  return true;
}

bool UWindow::drawContents(const URect& r) {
  setState(kPainted, true);
  draw(r);
  // The window's bounds start at its frame's corner, so local is frame-relative.
  drawSubviews(r);
  return true;
}

bool UWindow::paint(bool offscreenAllowed) {
  if (style_ & kNoDoubleBuffer) offscreenAllowed = false;
  if (!isVisible()) return false;
  // The first paint of the front document window puts the keyboard focus into it. A window
  // run modally keeps the focus view its owner gave it but gets no first focusable view of
  // its own, so that a focused button does not take the dialog's default from its owner.
  if (!(state_ & kPainted) && !(style_ & kNoFocusOnFront) && native_ &&
      UDesktop::get().getFrontDocWindow() == this) {
    UView* focus = getFocusView();
    if (!focus && IViewServices::get().getFrontModalWindow() != this) {
      focus = findFocusView();
      setFocusView(focus);
    }
    if (focus) IViewServices::get().setFocusView(focus);
  }
  if (isDrawingSuspended()) return false;
  if (!native_) {
    // A window on a given device repaints its own update rectangle there.
    if (update_.isEmpty()) return false;
    URect r = update_;
    clearUpdate();
    if (!drawDevice_) return false;
    URect saved;
    drawDevice_->getClipRect(saved);
    drawDevice_->setClipRect(r);
    {
      UDrawPort port(this);
      port.eraseRect(r);
    }
    drawContents(r);
    drawDevice_->setClipRect(saved);
    return true;
  }
  // A paint asked for while this window paints (a view whose drawing redraws part of it at
  // once) would take over the running paint's device: its area stays invalid for the next
  // pass instead.
  if (painting_) return false;
  URect r;
  if (!beginPaint(r)) return false;
  if (r.isEmpty() || !paintDevice_) {
    setState(kPainted, true);
    endPaint();
    return true;
  }
  painting_ = true;
  // Explicit redraws draw the erase and the contents into the shared buffer and copy it
  // onto the screen at once, so that nothing half-drawn is seen; a buffer that cannot be
  // had leaves the drawing on the screen.
  UPhysicalDrawDevice* screen = paintDevice_;
  UOffscreen* offscreen = nullptr;
  if (offscreenAllowed && !(style_ & kNoErase)) {
    offscreen = new (std::nothrow) UOffscreen(this, r);
    if (offscreen && offscreen->prepare()) {
      paintDevice_ = offscreen;
    } else {
      if (offscreen) offscreen->dropReference();
      offscreen = nullptr;
    }
  }
  paintDevice_->setClipRect(r);
  if (!(style_ & kNoErase)) {
    UDrawPort port(this);
    if (!nativeEraseThemeBackground(port, r)) port.eraseRect(r);
  }
  drawContents(r);
  if (offscreen) {
    paintDevice_ = screen;
    offscreen->draw(screen, nullptr, 0);
    offscreen->uninstall();
    offscreen->dropReference();
  }
  painting_ = false;
  endPaint();
  return true;
}

// Placement ---------------------------------------------------------------------------

UPoint UWindow::clampSize(const UPoint& size) const {
  UPoint s = size;
  s.h = std::min(s.h, sizeLimits_.right);
  s.h = std::max(s.h, sizeLimits_.left);
  s.v = std::min(s.v, sizeLimits_.bottom);
  s.v = std::max(s.v, sizeLimits_.top);
  return s;
}

UPoint UWindow::keepReachable(const UPoint& p) const {
  URect desk;
  UDesktop::getDesktopRect(desk);
  URect f = frame_;
  f.offset(p.h - f.left, p.v - f.top);
  const int32 w = f.getWidth(), h = f.getHeight();
  UPoint out = p;
  bool outside;
  URect grown;
  if (!isMinimized()) {
    URect inner = desk;
    inner.inset(kReachMargin);
    outside = !f.intersects(inner);
    grown = inner;
  } else {
    outside = !desk.pointInside(p);
    grown = desk;
  }
  if (outside) {
    // The least move that brings the frame inside the area grown by the frame's own size.
    grown.left -= w;
    grown.right += w;
    grown.top -= h;
    grown.bottom += h;
    if (f.left < grown.left) f.offset(grown.left - f.left, 0);
    if (f.right > grown.right) f.offset(grown.right - f.right, 0);
    if (f.top < grown.top) f.offset(0, grown.top - f.top);
    if (f.bottom > grown.bottom) f.offset(0, grown.bottom - f.bottom);
    out = f.getTopLeft();
  }
  out.h = std::max(out.h, desk.left);
  out.v = std::max(out.v, desk.top);
  return out;
}

bool UWindow::moveTo(const UPoint& p) {
  if (!native_) {
    URect f = frame_;
    f.offset(p.h - f.left, p.v - f.top);
    frame_ = f;
    return true;
  }
  // A window the mover drags follows the pointer, which the mover keeps on the desktop.
  const UPoint target = IWindowMover::isMoving() ? p : keepReachable(p);
  nativeMove(target);
  nativeSyncFrame();
  onMoved();
  return true;
}

UPoint UWindow::getPosition() const {
  UPoint position, size;
  if (native_ && (isMaximized() || isMinimized()) && nativeNormalPlacement(position, size))
    return position;
  return frame_.getTopLeft();
}

UPoint UWindow::getSize() const {
  UPoint position, size;
  if (native_ && (isMaximized() || isMinimized()) && nativeNormalPlacement(position, size))
    return size;
  return UPoint(getWidth(), getHeight());
}

void UWindow::screenPointToLocal(UPoint& out) const {
  IViewServices::get().getMousePosition(out);
  screenToView(out);
}

bool UWindow::storeAttributes(FAttributes& attributes) const {
  // A point that finds no memory fails the store rather than storing nothing under it.
  auto* position = new (std::nothrow) UPoint(getPosition());
  if (!position || !attributes.setObject("Position", position, true)) return false;
  if (style_ & kResizable) {
    auto* size = new (std::nothrow) UPoint(getSize());
    if (!size || !attributes.setObject("Size", size, true)) return false;
  }
  if (isMinimized()) attributes.setInt("Minimized", 1);
  if (isMaximized()) attributes.setInt("Maximized", 1);
  if (style_ & kOpacityMenu) attributes.setDouble("Opacity", opacity_);
  if ((style_ & kStoreSubviews) && countSubviews() > 0 && !saveSubviewStates(attributes))
    return false;
  if (IControllerState* state = controller_ ? controller_->getControllerState() : nullptr)
    return state->storeAttributes(attributes);
  return true;
}

bool UWindow::loadAttributes(FAttributes& attributes) {
  int16 flag = 0;
  if ((style_ & kMayMaximize) && attributes.getInt16("Maximized", flag)) setMaximized(flag != 0);
  if ((style_ & kMayMinimize) && attributes.getInt16("Minimized", flag)) setMinimized(flag != 0);
  if (isVisible() || (!isMinimized() && !isMaximized())) {
    // The set hands its points out with a reference each.
    if (auto* at = static_cast<UPoint*>(attributes.getObject("Position", "UPoint"))) {
      moveTo(UPoint(at->h, at->v));
      at->dropReference();
    }
    if (style_ & kResizable)
      if (auto* size = static_cast<UPoint*>(attributes.getObject("Size", "UPoint"))) {
        setSize(UPoint(size->h, size->v));
        size->dropReference();
      }
  }
  if (style_ & kOpacityMenu) {
    float opacity = 1.0f;
    if (!attributes.getFloat("Opacity", opacity)) opacity = 1.0f;
    setOpacity(opacity);
  }
  if (style_ & kStoreSubviews) restoreSubviewStates(attributes);
  if (IControllerState* state = controller_ ? controller_->getControllerState() : nullptr)
    state->loadAttributes(attributes);
  return true;
}

bool UWindow::setSize(const UPoint& size) {
  UPoint s = clampSize(size);
  if (s.h == getWidth() && s.v == getHeight()) return true;
  if (!native_) {
    URect old = bounds_;
    frame_.right = frame_.left + s.h;
    frame_.bottom = frame_.top + s.v;
    bounds_ = URect(s.h, s.v);
    onResized(old);
    return true;
  }
  // Never larger than the desktop.
  URect desk;
  UDesktop::getDesktopRect(desk);
  s.h = std::min(s.h, desk.getWidth());
  s.v = std::min(s.v, desk.getHeight());
  URect old = bounds_;
  nativeResize(s);
  // The window system may report the new size while it resizes (Windows sends WM_SIZE
  // inside the resize), and that report has run the resize step already.
  const bool reported = bounds_ != old;
  nativeSyncFrame();
  nativeFitBounds();
  if (!reported && bounds_ != old) onResized(old);
  return true;
}

void UWindow::setSizeLimits(const URect& limits) {
  sizeLimits_ = limits;
  if (native_ && (style_ & kResizable))
    nativeSetResizable(!(limits.left == limits.right && limits.top == limits.bottom));
  const UPoint now = getSize();
  const UPoint clamped = clampSize(now);
  if (clamped.h != now.h || clamped.v != now.v) setSize(clamped);
}

void UWindow::setWindowArea(const URect& area) {
  windowArea_ = area;
  if (native_) nativeSetWindowArea(area);
}

void UWindow::centerOnScreen() {
  URect desk;
  UDesktop::getMainScreenRect(desk);
  const int32 w = frame_.getWidth(), h = frame_.getHeight();
  moveTo(UPoint(desk.left + (desk.getWidth() - w) / 2, desk.top + (desk.getHeight() - h) / 2));
}

bool UWindow::setFrame(const URect& frame, bool) {
  if (frame == frame_) return true;
  if (frame.getTopLeft() != frame_.getTopLeft()) moveTo(frame.getTopLeft());
  const int32 dw = frame_.getWidth() - getWidth(), dh = frame_.getHeight() - getHeight();
  const UPoint size(frame.getWidth() - dw, frame.getHeight() - dh);
  if (size.h != getWidth() || size.v != getHeight()) setSize(size);
  return true;
}

void UWindow::syncFrameFromNative() {
  if (native_) nativeSyncFrame();
}

void UWindow::fitBoundsToFrame() {
  bounds_ = URect(frame_.getWidth(), frame_.getHeight());
  if (native_) nativeFitBounds();
}

void UWindow::setShape(IWindowShape* shape) {
  // No shape asked for and none set: the outline is rectangular already.
  if (!shape && !shape_) return;
  if (shape) shape->addRef();
  if (shape_) shape_->release();
  shape_ = shape;
  if (!native_) return;
  if (shape_)
    shape_->apply(this);
  else
    UWindowShape::applyRegion(this, nullptr);
}

void UWindow::onResized(const URect& oldBounds) {
  IViewServices::get().releaseCaptureView();
  const bool suspended = setDrawingSuspended(true);
  UView::onResized(oldBounds);
  setDrawingSuspended(suspended);
  // The corner beside a size grip moves with the right edge: the square at the new edge is
  // drawn again, widened over the place it had before.
  const int32 widthChange = getWidth() - oldBounds.getWidth();
  if (hasSizeGrip() && widthChange != 0) {
    const int32 side = getScheme()->getMetric(UScheme::kScrollBarWidth) + 1;
    invalidateRect(URect(getWidth() - side - std::abs(widthChange), getHeight() - side, getWidth(),
                         getHeight()));
  }
  if (!suspended) {
    // The new size is painted at once through the buffer, erased even for a window that
    // otherwise draws its own background.
    invalidate();
    const uint32 style = style_;
    style_ &= ~kNoErase;
    paint(true);
    style_ = style;
  }
  if (shape_) shape_->onWindowResized(this);
  // The controller hears of the new size last, when the window shows it.
  if (controller_) {
    FMessage resized(kResizedMessage);
    resized.setObject("Window", this, false);
    resized.setObject("OldSize", new (std::nothrow) URect(oldBounds), true);
    notifyController(resized);
  }
}

UPoint UWindow::getClientOrigin() const {
  // The bounds' corner is the client area's offset inside the frame.
  return UPoint(frame_.left + bounds_.left, frame_.top + bounds_.top);
}

bool UWindow::frameContainsPoint(const UPoint& p) const {
  return isVisible() && !isMinimized() && frame_.pointInside(p);
}

bool UWindow::hasTitleText(const char* text) const {
  return text && std::strcmp(titleString().text(), text) == 0;
}

bool UWindow::setMinimized(bool minimized) {
  if (!native_ || minimized == isMinimized()) return false;
  if (!(style_ & kMayMinimize)) {
    // Without a minimise box the framework hides and shows the window itself.
    if (minimized)
      hide();
    else {
      setState(kMinimized, false);
      show();
    }
    onMinimizedChanged(minimized);
    return true;
  }
  if (isVisible()) nativeSetMinimized(minimized);
  onMinimizedChanged(minimized);
  return true;
}

void UWindow::onMinimizedChanged(bool minimized) {
  // A minimised front document window goes behind the others.
  if (minimized && UDesktop::get().getFrontDocumentWindow() == this)
    UDesktop::get().sendToBack(this);
  if (minimized) {
    setState(kMinimized, true);
    setState(kMaximized, false);
  } else {
    setState(kMinimized, false);
    syncFrameFromNative();
    fitBoundsToFrame();
  }
  if (!isVisible()) return;
  // With Shift held every owned window follows; otherwise only the owned windows without
  // a minimise box (hidden with their owner) come back with it.
  const bool follow =
      followMinimize_ || (IViewServices::get().getModifierFlags() & IViewServices::kShift) != 0;
  for (UWindow* child : std::vector<UWindow*>(children_)) {
    if (follow)
      child->setMinimized(minimized);
    else if (!minimized && !(child->style_ & kMayMinimize))
      child->setMinimized(false);
  }
}

bool UWindow::setMaximized(bool maximized) {
  if (!native_ || maximized == isMaximized()) return false;
  if (!isVisible()) {
    setState(kMaximized, maximized);
    return true;
  }
  if (!maximized && isMinimized()) return false;
  nativeSetMaximized(maximized);
  return true;
}

void UWindow::onMaximizedChanged(bool maximized) {
  setState(kMaximized, maximized);
  if (maximized) setState(kMinimized, false);
  FMessage changed(kMaximizedMessage);
  changed.setObject("Window", this, false);
  changed.setInt("state", maximized ? 1 : 0);
  notifyController(changed);
}

bool UWindow::bringToFront() {
  if (!(style_ & kMayMinimize) && (state_ & kMinimized)) setMinimized(false);
  UDesktop::get().bringToFront(this);
  if (native_) nativeBringToFront();
  return true;
}

void UWindow::setTopmost(bool topmost) {
  setState(kTopmost, topmost);
  if (native_) nativeSetTopmost(topmost);
}

void UWindow::setMaximizable(bool maximizable) {
  style_ = maximizable ? (style_ | kMayMaximize) : (style_ & ~kMayMaximize);
  if (native_) nativeSetMaximizable(maximizable);
}

// Titles and appearance ---------------------------------------------------------------

void UWindow::setTitle(const char* title) {
  UView::setTitle(title);
  if (native_) nativeSetTitle(titleString().text());
  updateWindowLists(owner_, ListChange::kRetitle);
  FMessage retitled(kTitleMessage);
  notifyController(retitled);
}

void UWindow::updateWindowLists(UWindow* owner, ListChange change) {
  auto apply = [&](UMenuBar* bar) {
    if (!bar) return;
    switch (change) {
      case ListChange::kAdd: bar->addWindowItem(this); break;
      case ListChange::kRemove: bar->removeWindowItem(this); break;
      case ListChange::kRetitle: bar->retitleWindowItem(this); break;
    }
  };
  if ((IViewServices::get().getMode() == IViewServices::kModeMDI)) {
    apply(IViewServices::get().getMenuBar());
  } else if (owner) {
    // The owner's bar, and the bars of the owners above it that list the windows of their
    // windows' windows too.
    apply(owner->menuBar_);
    for (UWindow* up = owner->owner_; up; up = up->owner_)
      if (up->state_ & kListsGrandchildren) apply(up->menuBar_);
  }
  // The window lists shown elsewhere refresh.
  if (this != &UDesktop::get()) UDesktop::get().changed(1);
}

void UWindow::setMenuBar(UMenuBar* bar) {
  if (bar == menuBar_) return;
  UMenuBar* old = menuBar_;
  menuBar_ = bar;
  if (bar) bar->addReference();
  // A bar shown in this window leaves it before the native window can take it along (the
  // Mac's bar is the application's and stays).
  if (old) {
    old->leaveWindow(this);
    old->dropReference();
  }
  if (bar) bar->attach(this);
}

void UWindow::setOpacity(float opacity) {
  opacity_ = opacity;
  if (native_) nativeSetOpacity(opacity);
}

void UWindow::setModified(bool modified) {
  if (native_) nativeSetModified(modified);
}

namespace {
bool gLiveResize = true;
} // namespace

bool UWindow::isLiveResize() { return gLiveResize; }

void UWindow::setLiveResize(bool on) {
  gLiveResize = on;
  for (int32 plane : {UDesktop::kDocumentPlane, UDesktop::kPanelPlane, UDesktop::kModalPlane}) {
    UWindowPlane* p = UDesktop::get().getPlane(plane);
    if (!p) continue;
    for (UWindow* w : p->getWindows())
      if ((w->getStyleFlags() & kResizable) && w->native_) w->nativeSetLiveResize(on);
  }
}

UWindow* UWindow::getWheelWindow() {
  if (UWindow* popup = UPopupSelector::getOpenWindow()) return popup;
  return UAddedWindow::getCurrent();
}

UView* UWindow::getFocusView() {
  if (focusView_ && focusView_ != this && !focusView_->isDescendantOf(this)) focusView_ = nullptr;
  return focusView_;
}

// Owned windows -----------------------------------------------------------------------

void UWindow::addChildWindow(UWindow* window) {
  if (!window || window == this || window->owner_ == this) return;
  if (window->owner_) window->owner_->removeChildWindow(window);
  if (std::find(children_.begin(), children_.end(), window) != children_.end()) return;
  children_.push_back(window);
  window->owner_ = this;
  window->updateWindowLists(this, ListChange::kAdd);
}

void UWindow::removeChildWindow(UWindow* window) {
  auto it = std::find(children_.begin(), children_.end(), window);
  if (it == children_.end()) return;
  children_.erase(it);
  window->updateWindowLists(this, ListChange::kRemove);
  window->owner_ = nullptr;
}

const FString& UWindow::getStateName() {
  if (!stateName_.isEmpty()) return stateName_;
  // A window built around a base view of its own class is stored under that class; one
  // around a plain base view under its controller's object's class.
  UView* first = countSubviews() > 0 ? getSubview(0) : nullptr;
  const char* name = getClassName();
  if (first && first->isTypeOf("UBaseView")) {
    if (std::strcmp(first->getClassName(), "UBaseView") != 0)
      name = first->getClassName();
    else if (CmObject* object = controller_ ? controller_->getObject() : nullptr)
      name = object->getClassName();
  }
  stateName_ = name;
  return stateName_;
}

// The stored state ------------------------------------------------------------------

void UWindow::restoreState() {
  FDefaultPool& pool = FDefaultPool::get();
  const FString name = settingsName_.isEmpty() ? getStateName() : settingsName_;
  if (style_ & kStoreSize)
    if (auto* size =
            static_cast<UPoint*>(pool.getObject(name.text(), "Size", "UPoint", stateSlot_)))
      setSize(UPoint(size->h, size->v));
  if (style_ & kStoreLocation)
    if (auto* at =
            static_cast<UPoint*>(pool.getObject(name.text(), "Location", "UPoint", stateSlot_)))
      moveTo(UPoint(at->h, at->v));
  if (style_ & kOpacityMenu) {
    double opacity = 1.0;
    // Read from the group of the settings version, as the placement is.
    if (FDefaults* group = pool.findDefaults(name.text(), stateSlot_, true))
      group->getFloat("Opacity", opacity);
    setOpacity(static_cast<float>(opacity));
  }
  if ((style_ & kStoreSubviews) && countSubviews() > 0)
    if (auto* states = static_cast<FAttributes*>(
            pool.getObject(name.text(), "Subviews", "FAttributes", stateSlot_))) {
      // The pool keeps the set: read its list from the start each time.
      states->rewindList("SubViews");
      restoreSubviewStates(*states);
    }
}

void UWindow::storeState() {
  FDefaultPool& pool = FDefaultPool::get();
  const FString name = settingsName_.isEmpty() ? getStateName() : settingsName_;
  // A point that finds no memory is not stored: the stored one stays (null would remove it).
  if (style_ & kStoreSize)
    if (auto* size = new (std::nothrow) UPoint(getSize()))
      pool.setObject(name.text(), "Size", size, stateSlot_);
  if (style_ & kStoreLocation)
    if (auto* location = new (std::nothrow) UPoint(getPosition()))
      pool.setObject(name.text(), "Location", location, stateSlot_);
  if ((style_ & kStoreSubviews) && countSubviews() > 0) {
    // A set that could not be saved whole is not stored: the stored one stays.
    if (auto* states = new (std::nothrow) FAttributes) {
      if (saveSubviewStates(*states))
        pool.setObject(name.text(), "Subviews", states, stateSlot_);
      else
        states->dropReference();
    }
  }
  if (style_ & kOpacityMenu)
    if (FDefaults* group = pool.findDefaults(name.text(), stateSlot_, true))
      group->setFloat("Opacity", opacity_);
}

namespace {
// The storable views of the tree under the window, breadth first: each container's
// subviews in order, then those of the containers found among them.
std::vector<UView*> storableViews(const UView* window) {
  std::vector<UView*> found;
  std::vector<const UView*> containers{window};
  for (size_t next = 0; next < containers.size(); ++next) {
    const UView* container = containers[next];
    for (int32 i = 0; i < container->countSubviews(); ++i) {
      UView* view = container->getSubview(i);
      if (!view) continue;
      if (view->getFlags() & UView::kStorable) found.push_back(view);
      if (view->countSubviews() > 0) containers.push_back(view);
    }
  }
  return found;
}
} // namespace

bool UWindow::saveSubviewStates(FAttributes& attributes) const {
  if (countSubviews() == 0) return false;
  const std::vector<UView*> views = storableViews(this);
  attributes.setInt("NumStorageViews", static_cast<int64>(views.size()));
  for (UView* view : views) {
    auto* state = new (std::nothrow) FAttributes;
    if (!state) return false;
    view->storeAttributes(*state);
    attributes.appendSubAttributes("SubViews", state);
  }
  return true;
}

bool UWindow::restoreSubviewStates(FAttributes& attributes) {
  if (countSubviews() == 0) return false;
  const std::vector<UView*> views = storableViews(this);
  int32 stored = -1;
  // A tree that gained or lost storable views since the state was stored keeps its own.
  if (!attributes.getInt("NumStorageViews", stored) || stored != static_cast<int32>(views.size()))
    return false;
  for (UView* view : views) {
    FAttributes* state = attributes.nextSubAttributes("SubViews");
    if (!state) return false;
    view->loadAttributes(*state);
    state->dropReference();
  }
  return true;
}

// Closing -----------------------------------------------------------------------------

bool UWindow::maySendEvents() const {
  const IViewServices& c = IViewServices::get();
  if (c.areAllWindowsBlocked() && !c.isBlockOverride()) return false;
  return c.getModalWindow() == nullptr;
}

bool UWindow::canCloseAll() const {
  if (!maySendEvents()) return false;
  for (const UWindow* child : children_)
    if (!child->canCloseAll()) return false;
  return true;
}

void UWindow::postCloseMessage() {
  if (!gMessenger) return;
  if (FMessage* message = new (std::nothrow) FMessage("closeWindow"))
    gMessenger->post(this, message);
}

void UWindow::addCloseNotification(ICloseWindowNotification* notification) {
  if (!notification || std::find(closeNotifications_.begin(), closeNotifications_.end(),
                                 notification) != closeNotifications_.end())
    return;
  closeNotifications_.push_back(notification);
}

void UWindow::removeCloseNotification(ICloseWindowNotification* notification) {
  closeNotifications_.erase(
      std::remove(closeNotifications_.begin(), closeNotifications_.end(), notification),
      closeNotifications_.end());
}

bool UWindow::isFrontOrBlocked() const { return IViewServices::get().isFrontOrBlocked(this); }

bool UWindow::requestClose() {
  if (!maySendEvents()) return false;
  if (controller_) {
    FMessage request(kCloseRequestMessage);
    request.setObject("Window", this, false);
    if (notifyController(request) == -1) return false;
  }
  // Each owned window in turn: the first of the list, which a successful close removes.
  while (!children_.empty()) {
    UWindow* first = children_.front();
    if (!first->requestClose()) return false;
    if (!children_.empty() && children_.front() == first) return false;
  }
  close();
  return true;
}

bool UWindow::close() {
  setState(kSuspended, true);
  const bool opened = (state_ & kOpened) != 0;
  // The notifications are told once; one may remove itself or others meanwhile.
  const std::vector<ICloseWindowNotification*> notifications = closeNotifications_;
  closeNotifications_.clear();
  for (ICloseWindowNotification* n : notifications) n->onWindowClosing(&interface_);
  if (opened) {
    FMessage beforeClose("Before Close");
    beforeClose.setObject("Window", this, false);
    if (notifyController(beforeClose) == 0)
      if (UView* only = countSubviews() == 1 ? getSubview(0) : nullptr)
        if (only->isTypeOf("UBaseView")) only->handleMessage(beforeClose);
    storeState();
  }
  if (owner_) owner_->removeChildWindow(this);
  while (!children_.empty()) {
    UWindow* first = children_.front();
    first->close();
    // A child that stays in the list (held elsewhere) is let go here.
    if (!children_.empty() && children_.front() == first) removeChildWindow(first);
  }
  if (opened) {
    if (gDependencies) gDependencies->flushDeferred(nullptr);
    onFocusLost();
    IViewServices& c = IViewServices::get();
    if (c.getCaptureView() && c.getCaptureView()->getWindow() == this) c.clearFocus();
  }
  UToolTipCollection::get().forgetWindow(this);
  UDesktop::get().removeWindow(this);
  IViewServices::get().forgetWindow(this);
  IViewServices::get().forgetSubtree(this);
  if (gMessenger) gMessenger->cancelMessages(this);
  setMenuBar(nullptr);
  if (native_) nativeDetach();
  dropReference();
  return true;
}

bool UWindow::onActivated() {
  IViewServices::get().onWindowActivated(this, true);
  onActivate(true);
  return true;
}

int32 UWindow::notifyController(FMessage& message) const {
  return controller_ ? controller_->notify(message) : 0;
}

void UWindow::sendControllerMessage3() {
  FMessage start(kMoveStartMessage);
  notifyController(start);
}

void UWindow::sendControllerMessage4() {
  FMessage end(kMoveEndMessage);
  notifyController(end);
}

namespace {
bool gArranging = false;
IWindowMover* gMover = nullptr;
IWindowMover::Factory gMoverFactory = nullptr;
bool gMoverMoving = false;
} // namespace

IWindowMover* IWindowMover::get() { return gMover; }
void IWindowMover::set(IWindowMover* mover) { gMover = mover; }
void IWindowMover::setFactory(Factory factory) { gMoverFactory = factory; }
IWindowMover* IWindowMover::create() { return gMoverFactory ? gMoverFactory() : nullptr; }
bool IWindowMover::isMoving() { return gMoverMoving; }
void IWindowMover::setMoving(bool moving) { gMoverMoving = moving; }

void UWindow::setArranging(bool arranging) { gArranging = arranging; }
bool UWindow::isArranging() { return gArranging; }

bool UWindow::setActiveState(bool active) {
  UView::setActiveState(active);
  if (native_ && !gArranging) nativeSetActiveState(active);
  return active;
}

bool UWindow::onActivate(bool activate) {
  FMessage activation("On Activate");
  activation.setInt("State", activate ? 1 : 0);
  notifyController(activation);
  // A copy: showing or hiding may change the list.
  const std::vector<UWindow*> children = children_;
  for (UWindow* child : children) {
    if (!(child->getStyleFlags() & kFollowsOwnerActivation)) continue;
    if (activate)
      child->show();
    else
      child->hide();
  }
  return UView::onActivate(activate);
}

bool UWindow::onDeactivated() {
  IViewServices::get().onWindowActivated(this, false);
  onActivate(false);
  return true;
}

int32 UWindow::handleMessage(FMessage& message) {
  if (message.isMessage("Activate")) {
    bringToFront();
    return 1;
  }
  if (message.isMessage("closeWindow")) {
    requestClose();
    return 1;
  }
  if (message.isMessage("redrawWindow")) {
    invalidate();
    paint(true);
    return 1;
  }
  if (message.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) {
    // A window-list entry of this window brings it to the front; other commands are not
    // the window's.
    auto* item = static_cast<UMenuItem*>(CmObjectCast("UMenuItem", message.getObject("MenuItem")));
    if (item && item->getTarget() == this && item->getTag() == UWindowsMenu::kWindowEntry) {
      bringToFront();
      return 1;
    }
    return -1;
  }
  // Anything else is the controller's to answer; without one the only subview's when it
  // is a base view, except for the context-menu request. An action chosen in a context
  // menu goes to the main view, the only subview, whatever its class.
  if (controller_) return controller_->notify(message);
  if (message.isMessage(static_cast<uint32>(UContextMenu::kCollectMessage))) return 0;
  UView* only = countSubviews() == 1 ? getSubview(0) : nullptr;
  if (!only) return 0;
  if (message.isMessage(static_cast<uint32>(UContextMenu::kActionMessage)))
    return only->handleMessage(message);
  return only->isTypeOf("UBaseView") ? only->handleMessage(message) : 0;
}

// Input -------------------------------------------------------------------------------

namespace {
// Mouse-over tracking is off while a press or a release is handled, and back on after it,
// however the handling ends.
class TrackingOff {
public:
  TrackingOff() : wasOff_(IViewServices::get().suspendMouseTracking(true)) {}
  ~TrackingOff() {
    if (!wasOff_) IViewServices::get().suspendMouseTracking(false);
  }
  TrackingOff(const TrackingOff&) = delete;
  TrackingOff& operator=(const TrackingOff&) = delete;
  bool wasOff() const { return wasOff_; }

private:
  bool wasOff_;
};
} // namespace

bool UWindow::onMouseDown(const UPoint& p) {
  // A press while the tracking is off already (inside another press, or while a pop-up
  // runs) is not handled.
  const TrackingOff off;
  if (off.wasOff()) return false;
  // A press beside the capture view of this window ends the keyboard focus, and what is
  // waiting to be painted is drawn before the press is handled.
  IViewServices& c = IViewServices::get();
  UView* capture = c.getCaptureView();
  if (capture && capture->getWindow() == this) {
    UView* hit = findViewAt(p, true);
    if (hit != capture && !hit->isDescendantOf(capture)) {
      c.killFocus();
      c.dispatchPendingPaint();
    }
  }
  // The skin events of the views under the press.
  if (UIEventCollection::anyHandlers()) UIEventCollection::get().mousePressed(this, p);
  if (dispatchMouseDown(p)) return true;
  // A press no view took may start sizing or moving the window.
  IWindowMover* mover = IWindowMover::get();
  return mover && mover->mouseDown(this);
}

bool UWindow::onMouseEnter(const UPoint& p) {
  const bool taken = UView::onMouseEnter(p);
  IWindowMover* mover = IWindowMover::get();
  return (mover && mover->updateCursor(this, p)) || taken;
}

bool UWindow::onMouseMove(const UPoint& p) {
  if (UIEventCollection::anyHandlers()) UIEventCollection::get().mouseMoved(this, p);
  const bool taken = UView::onMouseMove(p);
  IWindowMover* mover = IWindowMover::get();
  if (mover && (style_ & kToolActions)) {
    if (IViewServices::get().getMouseButtons() != 0)
      mover->trackMove(this);
    else
      mover->endMove(this);
  }
  return taken;
}

bool UWindow::dispatchMouseDown(const UPoint& p) {
  if (IViewServices::get().getLastMouseButtons() != IViewServices::kRightButton)
    return UView::onMouseDown(p);
  // A right click: views that take right clicks themselves (view flag 0x8) on the way to
  // the deepest view get it first, else the context menu of the deepest view opens.
  constexpr uint32 kTakesRightClick = 0x8;
  UView* deepest = this;
  UPoint local = p;
  for (;;) {
    if (deepest != this && (deepest->getFlags() & kTakesRightClick)) {
      if (UView::onMouseDown(p)) return true;
      break;
    }
    UView* next = deepest->findViewAt(local, false);
    if (!next || next == deepest) break;
    next->parentToLocal(local);
    deepest = next;
  }
  if (controller_) {
    FMessage click("RightMouseClick");
    click.setObject("Window", this, false);
    click.setObject("MouseView", deepest, false);
    // The position is the screen point of the window's client origin.
    UPoint origin(0, 0);
    localToScreen(origin);
    click.setObject("Position", new (std::nothrow) UPoint(origin), true);
    if (notifyController(click) == 1) return true;
  }
  return showContextMenu(deepest, true);
}

bool UWindow::showContextMenu(UView* view, bool atMouse) {
  UContextMenu* menu = new (std::nothrow) UContextMenu("Popup Menu", this);
  if (!menu) return false;
  const bool shown = menu->popup(view, atMouse);
  menu->dropReference();
  return shown;
}
bool UWindow::onMouseUp(const UPoint& p) {
  // A tool action ends at any release, also one that comes while a press is being handled
  // (a tracking loop), so that no move is left running after the button is up.
  IWindowMover* mover = IWindowMover::get();
  if (mover && (style_ & kToolActions)) mover->endMove(this);
  // The release of a press that is still being handled is that press's own business.
  if (IViewServices::get().isMouseTrackingSuspended()) return false;
  const TrackingOff off;
  if (UIEventCollection::anyHandlers()) UIEventCollection::get().mouseReleased(this, p);
  return UView::onMouseUp(p);
}
namespace {
UWindow::HelpHandler gHelpHandler = nullptr;
} // namespace

void UWindow::setHelpHandler(HelpHandler handler) { gHelpHandler = handler; }
UWindow::HelpHandler UWindow::getHelpHandler() { return gHelpHandler; }

bool UWindow::onKeyDown(int32 event) {
  constexpr int32 kHelpKey = 40;
  constexpr int32 kAllModifiers = 7; // Shift, Alt and Ctrl: the help shows the topic's text
  const int32 modifiers = keyModifiers(event);
  // The state name itself, not getStateName's class-name default: no topic, no help.
  if (((event >> 8) & 0xFF) == kHelpKey && (modifiers == 0 || modifiers == kAllModifiers) &&
      gHelpHandler && !stateName_.isEmpty()) {
    gHelpHandler(stateName_.text());
    return true;
  }
  constexpr int32 kAppKey = 58;
  if (((event >> 8) & 0xFF) == kAppKey) {
    UView* focus = IViewServices::get().getFocusView();
    if (!focus || focus->getWindow() != this) focus = this;
    if (showContextMenu(focus, false)) return true;
  }
  if (UView* base = getBaseView()) return base->onKeyDown(event);
  return UView::onKeyDown(event);
}

bool UWindow::onKeyUp(int32 event) {
  if (UView* base = getBaseView()) return base->onKeyUp(event);
  return UView::onKeyUp(event);
}

UView* UWindow::getBaseView() const {
  UView* only = countSubviews() == 1 ? getSubview(0) : nullptr;
  return only && only->isTypeOf("UBaseView") ? only : nullptr;
}

// Drawing locks -------------------------------------------------------------------------

UWindowDrawLock::UWindowDrawLock(UWindow* window) : window_(window) {
  if (window_) wasSuspended_ = window_->setDrawingSuspended(true);
}

UWindowDrawLock::UWindowDrawLock(const UView* view)
    : UWindowDrawLock(view ? view->getWindow() : nullptr) {}

UWindowDrawLock::~UWindowDrawLock() {
  if (!window_) return;
  window_->setDrawingSuspended(wasSuspended_);
  if (!wasSuspended_) window_->paint(true);
}

// The window's IWindow --------------------------------------------------------------

tresult UWindow::Interface::attachToDesktop() {
  UDesktop::get().addChildWindow(&window_);
  return kResultOk;
}

tresult UWindow::Interface::setOwner(FUnknown* owner) {
  if (auto* w = static_cast<UWindow*>(CmObjectFromUnknown(owner, "UWindow")))
    w->addChildWindow(&window_);
  return kResultOk;
}

tresult UWindow::Interface::show(bool on) {
  return (on ? window_.show() : window_.hide()) ? kResultOk : kResultFalse;
}

tresult UWindow::Interface::setState(int32 state) {
  switch (state) {
    case 0:
      if (window_.isMaximized()) window_.setMaximized(false);
      if (window_.isMinimized()) window_.setMinimized(false);
      return kResultOk;
    case 1: window_.setMinimized(true); return kResultOk;
    case 2: window_.setMaximized(true); return kResultOk;
    default: return kInvalidArgument;
  }
}

tresult UWindow::Interface::bringToFront() {
  window_.bringToFront();
  return kResultOk;
}

const char* UWindow::Interface::getTitle() { return window_.titleString().text(); }

tresult UWindow::Interface::setTitle(const char* title) {
  window_.setTitle(title);
  return kResultOk;
}

tresult UWindow::Interface::requestClose() {
  return window_.requestClose() ? kResultOk : kResultFalse;
}

tresult UWindow::Interface::redraw(bool offscreenAllowed) {
  window_.invalidate();
  return window_.paint(offscreenAllowed) ? kResultOk : kResultFalse;
}

tresult UWindow::Interface::addCloseNotification(ICloseWindowNotification* notification) {
  if (!notification) return kInvalidArgument;
  window_.addCloseNotification(notification);
  return kResultOk;
}

tresult UWindow::Interface::removeCloseNotification(ICloseWindowNotification* notification) {
  window_.removeCloseNotification(notification);
  return kResultOk;
}

IValue* UWindow::Interface::getParameter(const char* name) {
  if (!window_.controller_ || !name) return nullptr;
  UValue* value = window_.controller_->getValue(name);
  return value ? value->getInterface() : nullptr;
}

/*
 * Draws temporary feedback and takes it away again. The overlay's drawing calls each end in
 * addTouched, which grows one bounding rectangle; erase passes that rectangle to eraseArea and
 * empties it. The transparent window instead reacts to its followed view: a frame change reaches
 * update, which runs checkSize at once and posts a message that runs it again. Both classes
 * register as dependents and clear their pointers on kDestroyed, so neither later touches a
 * destroyed object.
 */
#include "UOverlayDrawing.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IViewServices.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UScheme.h"

CM_DEFINE_CLASS(UOverlayDrawing, CmObject, nullptr, 0)
CM_DEFINE_CLASS(UTransparentWindow, UWindow, nullptr, 0)

// Overlay drawing -----------------------------------------------------------------------

UOverlayDrawing::UOverlayDrawing(const UOverlayDrawing& other)
    : CmObject(other), mode_(other.mode_), touched_(other.touched_) {
  // Going through setTarget gives the copy its own reference and its own dependency on the target,
  // which its destructor releases separately.
  setTarget(other.target_);
}

UOverlayDrawing::~UOverlayDrawing() { setTarget(nullptr); }

void UOverlayDrawing::setTarget(CmObject* target) {
  if (target == target_) return;
  // The dependency is removed before the reference is dropped, because dropping the last reference
  // may destroy the target.
  if (target_) {
    target_->removeDependent(this);
    target_->dropReference();
  }
  target_ = target;
  if (target_) {
    target_->addReference();
    target_->addDependent(this);
  }
}

void UOverlayDrawing::update(CmObject* changedObject, int32 message) {
  // The target is being destroyed: its references are no longer to be dropped.
  if (message == UView::kDestroyed && changedObject && changedObject == target_) target_ = nullptr;
}

UDrawPort* UOverlayDrawing::createPort(UView* view) {
  return view ? new (std::nothrow) UDrawPort(view) : nullptr;
}

// The touched rectangle is kept in window coordinates in kNormal and in the port's own coordinates
// in the other modes. The mode must therefore stay the same between drawing and erase, which
// converts back only for kNormal.
void UOverlayDrawing::addTouched(UDrawPort& port, const URect& r) {
  URect area = r;
  if (mode_ == kNormal) port.getTransform().transformRect(area);
  // The first area replaces the empty rectangle, so the origin does not become part of the union.
  if (touched_.isEmpty())
    touched_ = area;
  else
    touched_.join(area);
}

void UOverlayDrawing::frameRect(UDrawPort& port, const URect& r) {
  if (mode_ == kNormal)
    port.frameRect(r);
  else
    port.invertRect(r);
  addTouched(port, r);
}

void UOverlayDrawing::fillRect(UDrawPort& port, const URect& r) {
  if (mode_ != kNormal) {
    port.invertRect(r);
    addTouched(port, r);
    return;
  }
  // The edge reaches one unit past each side, so left 10 and right 20 become 9 and 21. The grown
  // rectangle is the one recorded, otherwise erase would leave those two columns behind.
  URect grown = r;
  grown.left -= 1;
  grown.right += 1;
  // Translucent: what lies under the feedback stays visible through it.
  UBrush edge(1);
  edge.alpha = 0.8f;
  port.setBrush(edge);
  port.fillRect(grown);
  UBrush inside(0);
  inside.alpha = 0.7f;
  port.setBrush(inside);
  port.fillRect(r);
  addTouched(port, grown);
}

void UOverlayDrawing::drawLabel(UDrawPort& port, const char* text, const UPoint& p) {
  if (!text) return;
  // The scheme's font of the port's view, plain and black whatever the scheme gives it.
  UScheme* scheme = port.getView() ? port.getView()->getScheme() : nullptr;
  UFont font = (scheme ? scheme : UScheme::getCurrent())->getFont(5);
  font.setStyle(0);
  font.setColor(UColor::standard(0));
  port.setFont(font);
  URect box;
  port.getStringBounds(text, box);
  const int32 height = box.getHeight();
  box.left -= 5;
  box.right += 5;
  // Subtracting the box's own left and top cancels whatever position the string bounds had,
  // including the widening by 5. With p at h 100, v 50 and a height of 12, the box starts at left
  // 115, top 64, below and to the right of the point.
  box.offset(p.h + 15 - box.left, p.v + height + 2 - box.top);
  port.setBrush(UBrush(1));
  port.fillRect(box);
  port.setPenColor(0);
  port.frameRect(box);
  port.drawStringInRect(text, box, 0, 5);
  addTouched(port, box);
}

void UOverlayDrawing::erase(UView* view, bool immediate) {
  if (touched_.isEmpty()) return;
  URect area = touched_;
  if (mode_ == kNormal && view) view->windowToLocal(area);
  eraseArea(area, view, immediate);
  touched_ = URect();
}

void UOverlayDrawing::eraseArea(const URect& r, UView* view, bool immediate) {
  if (!view) return;
  switch (mode_) {
    case kNormal: {
      // A target that does not implement IOverlayTarget, or no target at all, gives null here, and
      // nothing is redrawn.
      auto* target = dynamic_cast<IOverlayTarget*>(target_);
      if (!target) return;
      UDrawPort* port = createPort(view);
      if (!port) return;
      target->redraw(*port, r);
      delete port;
      return;
    }
    case kInvalidate:
      view->invalidateRect(r);
      if (immediate && view->getWindow()) view->getWindow()->paint();
      return;
    case kRedraw:
      if (immediate)
        view->redrawRect(r);
      else
        view->invalidateRect(r);
      return;
    case kInvert: {
      UDrawPort port(view);
      port.invertRect(r);
      return;
    }
    default: return;
  }
}

// Transparent windows -------------------------------------------------------------------

UTransparentWindow::UTransparentWindow(const URect& frame, uint32 style, int32 followFlag)
    : UWindow(frame, nullptr, style), followFlag_(followFlag) {
  createWindow();
}

UTransparentWindow::UTransparentWindow(UView* view, uint32 style)
    : UWindow(URect(), nullptr, style), followed_(view), followFlag_(1) {
  if (!view) return;
  // followed_ is already set by the initializer list, so the visible frame can be computed here;
  // frame_ and bounds_ are in place before createWindow runs.
  const URect f = followedScreenFrame();
  frame_ = f;
  bounds_ = URect(f.getWidth(), f.getHeight());
  view->addDependent(this);
  createWindow();
}

UTransparentWindow::~UTransparentWindow() {
  // Size checks posted by update may still be queued for this window, so they are cancelled before
  // the object goes; the idle handler is removed only if the window is still waiting for its
  // owner.
  if (gMessenger) gMessenger->cancelMessages(this);
  if (waitingForOwner_) IViewServices::get().removeIdleHandler(this);
  destroyWindow();
  if (followed_) followed_->removeDependent(this);
}

// A free window answers its own frame. For a view whose corner is at (300, 200) on the screen, a
// visible part starting at (10, 20) gives a rectangle starting at (310, 220).
URect UTransparentWindow::followedScreenFrame() const {
  if (!followed_) return frame_;
  URect visible;
  followed_->getVisibleFrame(visible);
  // The visible part is relative to the frame's corner; that corner on the screen.
  UPoint origin;
  followed_->frameToScreen(origin);
  visible.offset(origin.h, origin.v);
  return visible;
}

bool UTransparentWindow::checkSize(bool flag) {
  if (!followed_) return false;
  const URect target = followedScreenFrame();
  // An unchanged frame ends here, so the repeated check posted by update costs nothing when the
  // first one was already right.
  if (target == frame_) return true;
  const URect old = bounds_;
  const URect oldFrame = frame_;
  frame_ = target;
  bounds_ = URect(target.getWidth(), target.getHeight());
  // frame_ already holds the new rectangle at this point, so the old one is passed along for the
  // native move.
  nativeFollow(oldFrame, flag);
  UWindow::onResized(old);
  return true;
}

void UTransparentWindow::drawOverlay(UDrawPort&, const URect&) {}

bool UTransparentWindow::draw(const URect& r) {
  UDrawPort port(this);
  // The content step comes first because it clears the area; run after drawOverlay, it would wipe
  // out the feedback.
  drawContent(port, r);
  drawOverlay(port, r);
  return true;
}

void UTransparentWindow::update(CmObject* changedObject, int32 message) {
  if (message == UView::kDestroyed && changedObject == followed_) {
    followed_ = nullptr;
    return;
  }
  if (message == UView::kDestroyed && changedObject == ownerWindow_) {
    // The owner's native window went with it, and the handler on it.
    ownerWindow_ = nullptr;
    ownerHandler_ = nullptr;
    return;
  }
  if (message == UView::kDestroyed && changedObject == scrollView_) {
    scrollView_ = nullptr;
    return;
  }
  // Of the remaining messages only a frame change matters; it may come from any object this window
  // depends on, since the sender is not compared.
  if (message != UView::kChangedFrame) return;
  // Once now, and once more after the change in progress has finished.
  if (gMessenger) gMessenger->post(this, new (std::nothrow) FMessage(kSizeCheck), true);
  checkSize(true);
}

int32 UTransparentWindow::handleMessage(FMessage& message) {
  // Idle messages are answered with 1 even when nothing is waiting. Once the window has joined its
  // owner's group, the handler is removed and the retries stop.
  if (message.isMessage(static_cast<uint32>(IViewServices::kIdleMessage))) {
    // An overlay made before its view's window had a native window joins it now.
    if (waitingForOwner_ && attachToWindowGroup()) {
      waitingForOwner_ = false;
      IViewServices::get().removeIdleHandler(this);
    }
    return 1;
  }
  if (message.isMessage(kSizeCheck)) {
    checkSize(true);
    return 1;
  }
  return 0;
}

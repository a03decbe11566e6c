#include "UController.h"
#include "UView.h"
#include "UWindow.h"
#include <algorithm>

UController& UController::get() {
  static UController controller;
  return controller;
}

bool UController::setFocusView(UView* view) {
  if (!view || !view->getWindow()) return false;
  if (view == focusView_) return true;
  UView* old = focusView_;
  focusView_ = nullptr;
  if (old && old->hasWindow()) {
    if (!old->isDrawingSuspended()) old->setFocusLook(false);
    old->onFocusLost();
  }
  focusView_ = view;
  view->onFocusGained();
  if (!view->isDrawingSuspended()) view->setFocusLook(true);
  return true;
}

void UController::clearFocus() {
  if (captureView_ == focusView_) captureView_ = nullptr;
  UView* old = focusView_;
  focusView_ = nullptr;
  if (old && old->hasWindow()) {
    old->setFocusLook(false);
    old->onFocusLost();
  }
}

void UController::setCaptureView(UView* view) {
  if (!view) {
    if (savedFocusView_ == captureView_) savedFocusView_ = nullptr;
    if (focusView_ == captureView_) focusView_ = nullptr;
  }
  captureView_ = view;
}

void UController::releaseCaptureView() {
  UView* view = captureView_;
  if (!view) return;
  captureView_ = nullptr;
  view->onFocusLost();
}

bool UController::trackMouseOver(UWindow* window, const UPoint& windowPoint) {
  if (mouseOverView_ && mouseOverView_->isAttached()) {
    UView* view = mouseOverView_;
    UPoint local = windowPoint;
    view->windowToLocal(local);
    URect visible;
    view->getVisibleRect(visible);
    if (visible.pointInside(local) && view->getWindow() == window) {
      if (view->onMouseMove(local)) return true;
    } else {
      // A view that declines to be left and takes the move stays the mouse-over view.
      if (!view->onMouseLeave(local) && view->onMouseMove(local)) return true;
      mouseOverView_ = nullptr;
      if (cursorView_ == view) setCursor(nullptr, nullptr);
    }
  }
  if (!window || !window->isEnabled()) return true;
  UView* level = window;
  UPoint p = windowPoint;
  if (window->onMouseEnter(p)) {
    mouseOverView_ = window;
    return true;
  }
  // From the front-most subview down, descending into those that decline.
  while (level) {
    UView* next = nullptr;
    for (int32 i = level->countSubviews() - 1; i >= 0; --i) {
      UView* s = level->getSubview(i);
      UPoint sp = p;
      s->parentToLocal(sp);
      if (!s->isAttached() || !s->isEnabled() || !s->hitTest(sp)) continue;
      if (s == mouseOverView_) return true;
      if (s->onMouseEnter(sp)) {
        mouseOverView_ = s;
        return true;
      }
      if (s->countSubviews() > 0) {
        next = s;
        p = sp;
        break;
      }
    }
    level = next;
  }
  return true;
}

void UController::setCursor(CmObject* cursor, UView* view) {
  if (cursor && cursor == cursor_ && view == cursorView_) {
    cursor->dropReference();
    return;
  }
  if (cursor_) cursor_->dropReference();
  cursor_ = cursor;
  cursorView_ = cursor ? view : nullptr;
}

void UController::setIdleView(UView* view, bool on) {
  auto it = std::find(idleViews_.begin(), idleViews_.end(), view);
  if (on && it == idleViews_.end()) idleViews_.push_back(view);
  if (!on && it != idleViews_.end()) idleViews_.erase(it);
}

bool UController::isIdleView(const UView* view) const {
  return std::find(idleViews_.begin(), idleViews_.end(), view) != idleViews_.end();
}

void UController::forgetView(UView* view) {
  if (!view) return;
  if (mouseOverView_ == view) mouseOverView_ = nullptr;
  if (cursorView_ == view) setCursor(nullptr, nullptr);
  if (focusView_ == view) focusView_ = nullptr;
  if (savedFocusView_ == view) savedFocusView_ = nullptr;
  // A destroyed capture view is dropped too, so that no key goes to a freed view.
  if (captureView_ == view) captureView_ = nullptr;
  setIdleView(view, false);
}

void UController::forgetSubtree(UView* root) {
  if (!root) return;
  auto inside = [root](UView* v) { return v && (v == root || v->isDescendantOf(root)); };
  if (inside(mouseOverView_)) mouseOverView_ = nullptr;
  if (inside(cursorView_)) setCursor(nullptr, nullptr);
  if (inside(focusView_)) focusView_ = nullptr;
  if (inside(savedFocusView_)) savedFocusView_ = nullptr;
  if (inside(captureView_)) captureView_ = nullptr;
}

bool UController::dispatchPendingPaint() { return pump_ ? pump_() : false; }

void UController::reset() {
  if (cursor_) cursor_->dropReference();
  *this = UController();
}

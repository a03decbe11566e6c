/*
 * Runs a tooltip through a small state machine driven by mouse events and one timer. Entering a
 * view with a tooltip goes from kHidden to kShowing; the timer then shows it as kForceVisible and,
 * on its next tick, makes it kVisible. Leaving the view or moving far enough leads to kHiding, and
 * the next tick hides it. state_ tells notify what a tick means, so state and fire time have to be
 * changed together.
 */
#include "CTooltipSupport.h"

#include "CFrame.h"
#include "CQXMGUITimer.h"

#include <vector>

namespace qxmgui {

namespace {

bool hasTooltip(CView* view) {
  int32_t n = 0;
  return view && view->getAttributeSize(kCViewTooltipAttribute, n) && n > 0;
}

} // namespace

CTooltipSupport::CTooltipSupport(CFrame* f, int32_t d)
    : timer_(new CQXMGUITimer(this, d)), frame_(f), delay_(d) {}

CTooltipSupport::~CTooltipSupport() {
  timer_->forget();
  if (frame_ && frame_->getPlatformFrame()) {
    frame_->getPlatformFrame()->hideTooltip();
  }
}

bool CTooltipSupport::isTypeOf(const char* className) const {
  return isName(className, "CTooltipSupport") || CBaseObject::isTypeOf(className);
}

void CTooltipSupport::hideNow() {
  state_ = kHidden;
  timer_->stop();
  if (frame_->getPlatformFrame()) {
    frame_->getPlatformFrame()->hideTooltip();
  }
}

void CTooltipSupport::onMouseEntered(CView* view) {
  if (!hasTooltip(view)) {
    return;
  }
  currentView_ = view;
  // Coming from another view whose tooltip is about to vanish, the new one follows after 50
  // instead of the full delay_. In other states than these two only currentView_ changes, so a
  // pending tick shows the new view's text.
  if (state_ == kHiding) {
    state_ = kShowing;
    timer_->setFireTime(50);
    timer_->start();
  } else if (state_ == kHidden) {
    state_ = kShowing;
    timer_->setFireTime(delay_);
    timer_->start();
  }
}

void CTooltipSupport::onMouseExited(CView* view) {
  if (view != currentView_ || view == nullptr) {
    return;
  }
  if (state_ == kVisible || state_ == kHiding || state_ == kForceVisible) {
    state_ = kHiding;
    timer_->setFireTime(200);
    timer_->start();
  } else {
    // The tooltip was still pending, so it is cancelled at once without the hiding delay.
    hideNow();
    timer_->setFireTime(delay_);
  }
  currentView_ = nullptr;
}

void CTooltipSupport::onMouseMoved(const CPoint& where) {
  if (currentView_ && state_ != kForceVisible) {
    // The distance is taken from the previous move, not from where the tooltip appeared. After x
    // 100, values from 98 up to but not including 102 count as still, so slow movement in small
    // steps keeps the tooltip.
    const bool far = where.x < lastMouseMove_.x - 2 || where.x >= lastMouseMove_.x + 2 ||
                     where.y < lastMouseMove_.y - 2 || where.y >= lastMouseMove_.y + 2;
    if (far && state_ == kVisible) {
      state_ = kHiding;
      timer_->setFireTime(200);
      timer_->start();
    }
  }
  lastMouseMove_ = where;
}

void CTooltipSupport::onMouseDown(const CPoint&) {
  if (state_ != kHidden) {
    hideNow();
    timer_->setFireTime(delay_);
  }
}

// currentView_ stays set, so showTooltip can bring the tooltip back without a new mouse enter.
void CTooltipSupport::hideTooltip() { hideNow(); }

bool CTooltipSupport::showTooltip() {
  if (currentView_ == nullptr) {
    return false;
  }
  CRect r = currentView_->getVisibleSize();
  CPoint origin(0, 0);
  currentView_->localToFrame(origin);
  r.offset(origin.x, origin.y);
  int32_t n = 0;
  if (!currentView_->getAttributeSize(kCViewTooltipAttribute, n) || n <= 0) {
    return false;
  }
  // The extra zero byte ends the text even if the attribute was stored without a terminator: 5
  // bytes of text get a buffer of 6.
  std::vector<char> text(static_cast<size_t>(n) + 1, 0);
  int32_t got = 0;
  currentView_->getAttribute(kCViewTooltipAttribute, n, text.data(), got);
  state_ = kForceVisible;
  if (frame_->getPlatformFrame()) {
    frame_->getPlatformFrame()->showTooltip(r, text.data());
  }
  return true;
}

CMessageResult CTooltipSupport::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) {
    return kNotifyUnhandled;
  }
  switch (state_) {
    case kHiding:
      hideNow();
      timer_->setFireTime(delay_);
      break;
    case kShowing:
      showTooltip();
      timer_->setFireTime(100);
      break;
    // Until this tick onMouseMoved ignores movement, so a small jolt just after the tooltip
    // appears does not hide it. The timer then stops, and the tooltip stays until the mouse moves,
    // leaves or clicks.
    case kForceVisible:
      state_ = kVisible;
      timer_->stop();
      timer_->setFireTime(delay_);
      break;
    default: break;
  }
  return kNotifyHandled;
}

} // namespace qxmgui

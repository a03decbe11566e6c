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
    : timer(new CQXMGUITimer(this, d)), frame(f), delay(d) {}

CTooltipSupport::~CTooltipSupport() {
  timer->forget();
  if (frame && frame->getPlatformFrame()) {
    frame->getPlatformFrame()->hideTooltip();
  }
}

bool CTooltipSupport::isTypeOf(const char* className) const {
  return isName(className, "CTooltipSupport") || CBaseObject::isTypeOf(className);
}

void CTooltipSupport::hideNow() {
  state = kHidden;
  timer->stop();
  if (frame->getPlatformFrame()) {
    frame->getPlatformFrame()->hideTooltip();
  }
}

void CTooltipSupport::onMouseEntered(CView* view) {
  if (!hasTooltip(view)) {
    return;
  }
  currentView = view;
  if (state == kHiding) {
    state = kShowing;
    timer->setFireTime(50);
    timer->start();
  } else if (state == kHidden) {
    state = kShowing;
    timer->setFireTime(delay);
    timer->start();
  }
}

void CTooltipSupport::onMouseExited(CView* view) {
  if (view != currentView || view == nullptr) {
    return;
  }
  if (state == kVisible || state == kHiding || state == kForceVisible) {
    state = kHiding;
    timer->setFireTime(200);
    timer->start();
  } else {
    hideNow();
    timer->setFireTime(delay);
  }
  currentView = nullptr;
}

void CTooltipSupport::onMouseMoved(const CPoint& where) {
  if (currentView && state != kForceVisible) {
    const bool far = where.x < lastMouseMove.x - 2 || where.x >= lastMouseMove.x + 2 ||
                     where.y < lastMouseMove.y - 2 || where.y >= lastMouseMove.y + 2;
    if (far && state == kVisible) {
      state = kHiding;
      timer->setFireTime(200);
      timer->start();
    }
  }
  lastMouseMove = where;
}

void CTooltipSupport::onMouseDown(const CPoint&) {
  if (state != kHidden) {
    hideNow();
    timer->setFireTime(delay);
  }
}

void CTooltipSupport::hideTooltip() { hideNow(); }

bool CTooltipSupport::showTooltip() {
  if (currentView == nullptr) {
    return false;
  }
  CRect r = currentView->getVisibleSize();
  CPoint origin(0, 0);
  currentView->localToFrame(origin);
  r.offset(origin.x, origin.y);
  int32_t n = 0;
  if (!currentView->getAttributeSize(kCViewTooltipAttribute, n) || n <= 0) {
    return false;
  }
  std::vector<char> text(static_cast<size_t>(n) + 1, 0);
  int32_t got = 0;
  currentView->getAttribute(kCViewTooltipAttribute, n, text.data(), got);
  state = kForceVisible;
  if (frame->getPlatformFrame()) {
    frame->getPlatformFrame()->showTooltip(r, text.data());
  }
  return true;
}

CMessageResult CTooltipSupport::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) {
    return kNotifyUnhandled;
  }
  switch (state) {
    case kHiding:
      hideNow();
      timer->setFireTime(delay);
      break;
    case kShowing:
      showTooltip();
      timer->setFireTime(100);
      break;
    case kForceVisible:
      state = kVisible;
      timer->stop();
      timer->setFireTime(delay);
      break;
    default: break;
  }
  return kNotifyHandled;
}

} // namespace qxmgui

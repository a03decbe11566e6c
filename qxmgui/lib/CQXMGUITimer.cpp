#include "CQXMGUITimer.h"

#include "CView.h"

#include <algorithm>

namespace qxmgui {

const char* const CQXMGUITimer::kMsgTimer = "timer fired";

CQXMGUITimer::CQXMGUITimer(CBaseObject* target, int32_t ms) : fireTime_(ms), timerObject_(target) {}

CQXMGUITimer::~CQXMGUITimer() { stop(); }

bool CQXMGUITimer::isTypeOf(const char* className) const {
  return isName(className, "CQXMGUITimer") || CBaseObject::isTypeOf(className);
}

bool CQXMGUITimer::start() {
  if (platformTimer_) {
    return true;
  }
  IPlatformTimer* t = IPlatformTimer::create(this);
  if (t == nullptr) {
    return false;
  }
  // A negative period cannot be realised; it is taken as 0 (every loop pass).
  if (!t->start(static_cast<uint32_t>(std::max(fireTime_, 0)))) {
    t->forget();
    return false;
  }
  platformTimer_ = t;
  return true;
}

bool CQXMGUITimer::stop() {
  if (platformTimer_ == nullptr) {
    return false;
  }
  IPlatformTimer* t = platformTimer_;
  platformTimer_ = nullptr;
  t->stop();
  t->forget();
  return true;
}

bool CQXMGUITimer::setFireTime(int32_t newFireTime) {
  if (newFireTime == fireTime_) {
    return false;
  }
  const bool wasRunning = stop();
  fireTime_ = newFireTime;
  return wasRunning ? start() : true;
}

void CQXMGUITimer::fire() {
  if (timerObject_) {
    timerObject_->notify(this, kMsgTimer);
  }
}

IdleViewUpdater* IdleViewUpdater::gInstance = nullptr;

IdleViewUpdater::IdleViewUpdater() {
  timer_ = new CQXMGUITimer(this, 1000 / CView::idleRate);
  timer_->start();
}

IdleViewUpdater::~IdleViewUpdater() {
  timer_->forget();
  if (gInstance == this) {
    gInstance = nullptr;
  }
}

bool IdleViewUpdater::isTypeOf(const char* className) const {
  return isName(className, "IdleViewUpdater") || CBaseObject::isTypeOf(className);
}

void IdleViewUpdater::add(CView* view) {
  if (gInstance == nullptr) {
    gInstance = new IdleViewUpdater();
  }
  gInstance->views_.push_back(view);
}

void IdleViewUpdater::remove(CView* view) {
  IdleViewUpdater* updater = gInstance;
  if (updater == nullptr) {
    return;
  }
  auto& v = updater->views_;
  if (updater->inPass_) {
    // During a pass entries are only cleared; the pass compacts the list afterwards.
    std::replace(v.begin(), v.end(), view, static_cast<CView*>(nullptr));
    return;
  }
  v.erase(std::remove(v.begin(), v.end(), view), v.end());
  if (v.empty()) {
    updater->forget();
  }
}

CMessageResult IdleViewUpdater::notify(CBaseObject*, CMessage) {
  // A view may stop wanting idle, or leave the tree, inside its own onIdle; the list
  // entry is then cleared and the updater itself goes only after the pass.
  remember();
  inPass_ = true;
  for (size_t i = 0; i < views_.size(); i++) {
    if (CView* view = views_[i]) {
      view->onIdle();
    }
  }
  inPass_ = false;
  views_.erase(std::remove(views_.begin(), views_.end(), static_cast<CView*>(nullptr)),
               views_.end());
  if (views_.empty() && gInstance == this) {
    gInstance = nullptr;
    forget(); // the reference held through gInstance
  }
  forget();
  return kNotifyHandled;
}

} // namespace qxmgui

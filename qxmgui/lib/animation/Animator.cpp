/*
 * Steps the running animations of views from timer ticks and clears them away when they end or are
 * replaced. A tick reaches Timer::notify, which passes it to the registered animators; an animator
 * turns elapsed time into a position and hands that to the animation's target. Finished and
 * cancelled animations leave through removeAnimation, and dropping the last reference sends the
 * finished message. While inTimer_ is set, in either class, removals go to toRemove_ and are
 * applied after the loop, so the list being walked keeps its nodes.
 */
#include "Animator.h"

#include "../CFrame.h"
#include "../CQXMGUITimer.h"
#include "../CView.h"
#include "../platform/IPlatformFrame.h"

#include <algorithm>
#include <vector>

namespace qxmgui {
namespace Animation {

const char* const kMsgAnimationFinished = "kMsgAnimationFinished";

bool FinishedMessage::isTypeOf(const char* className) const {
  return isName(className, "FinishedMessage") || CBaseObject::isTypeOf(className);
}

Animator::Animation::Animation(CView* v, const std::string& n, IAnimationTarget* at,
                               ITimingFunction* t, CBaseObject* notification)
    : name(n), view(v), target(at), timingFunction(t), notificationObject(notification) {
  // View, target and timing function are used without a null test, so they must exist; the
  // notification object may be null.
  view->remember();
  if (notificationObject) {
    notificationObject->remember();
  }
}

namespace {

// The two interfaces do not derive from CBaseObject, so the cast finds out at run time whether the
// concrete object is reference counted. A counted one gives up one reference, another kind is
// deleted.
template <class T>
void releaseOrDelete(T* object) {
  if (auto* base = dynamic_cast<CBaseObject*>(object)) {
    base->forget();
  } else {
    delete object;
  }
}

} // namespace

Animator::Animation::~Animation() {
  if (notificationObject) {
    // The message lives on the stack and holds the name by reference, so a receiver must copy what
    // it wants to keep. It is sent before the target is released, so getTarget() still points to a
    // live object during the call.
    FinishedMessage message(view, name, target);
    notificationObject->notify(&message, kMsgAnimationFinished);
    notificationObject->forget();
  }
  releaseOrDelete(target);
  releaseOrDelete(timingFunction);
  view->forget();
}

Animator::~Animator() {
  Timer::removeAnimator(this);
  // The member list is emptied first because forget() can notify an object that calls back into
  // this animator. Targets get no animationFinished on this path.
  std::list<Animation*> remaining;
  remaining.swap(animations_);
  for (Animation* a : remaining) {
    a->forget();
  }
}

bool Animator::isTypeOf(const char* className) const {
  return isName(className, "Animator") || CBaseObject::isTypeOf(className);
}

void Animator::cancel(Animation* a, const char* name) {
  if (!a->done) {
    // Set before the target is told, so that a nested cancel of the same animation does not report
    // the end twice.
    a->done = true;
    a->target->animationFinished(a->view, name, true);
  }
  removeAnimation(a);
}

void Animator::addAnimation(CView* view, const char* name, IAnimationTarget* target,
                            ITimingFunction* timingFunction, CBaseObject* notificationObject) {
  // Tested before the cancel below: outside a step, cancelling can empty the list but leaves the
  // animator registered with the timer, so a later test would register it again.
  if (animations_.empty()) {
    Timer::addAnimator(this);
  }
  const std::string text(name ? name : "");
  for (Animation* a : std::vector<Animation*>(animations_.begin(), animations_.end())) {
    if (a->view == view && a->name == text &&
        std::find(toRemove_.begin(), toRemove_.end(), a) == toRemove_.end()) {
      cancel(a, text.c_str());
      break;
    }
  }
  animations_.push_back(new Animation(view, text, target, timingFunction, notificationObject));
}

void Animator::removeAnimation(Animation* a) {
  if (inTimer_) {
    if (toRemove_.empty() || toRemove_.back() != a) {
      toRemove_.push_back(a);
    }
    return;
  }
  // The queue can name one animation twice, since only its last entry is compared when adding.
  // Membership is therefore tested before the pointer is used.
  if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) {
    return;
  }
  animations_.remove(a);
  a->forget();
}

void Animator::removeAnimation(CView* view, const char* name) {
  const std::string text(name ? name : "");
  for (Animation* a : animations_) {
    if (a->view == view && a->name == text) {
      cancel(a, text.c_str());
      return;
    }
  }
}

void Animator::removeAnimations(CView* view) {
  for (Animation* a : std::vector<Animation*>(animations_.begin(), animations_.end())) {
    if (a->view == view &&
        std::find(animations_.begin(), animations_.end(), a) != animations_.end()) {
      cancel(a, a->name.c_str());
    }
  }
}

CMessageResult Animator::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) {
    return kNotifyUnhandled;
  }
  // A callback may drop the last outside reference to this animator; this one keeps the members
  // valid up to the forget() at the end.
  remember();
  inTimer_ = true;
  const uint32_t now = IPlatformFrame::getTicks();
  for (auto it = animations_.begin(); it != animations_.end();) {
    Animation* a = *it;
    ++it;
    a->remember();
    if (a->startTime == 0) {
      a->target->animationStart(a->view, a->name.c_str());
      a->startTime = now;
    }
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 10 it gives
    // 16.
    const uint32_t elapsed = now - a->startTime;
    // Asked before isDone, because a repeating function moves on to its next run inside isDone.
    const float pos = a->timingFunction->getPosition(elapsed);
    // lastPos starts at -1, so a first position of 0 still reaches the target, while an unchanged
    // position is not sent again.
    if (pos != a->lastPos) {
      a->target->animationTick(a->view, a->name.c_str(), pos);
      a->lastPos = pos;
    }
    if (a->timingFunction->isDone(elapsed) && !a->done) {
      a->done = true;
      a->target->animationFinished(a->view, a->name.c_str(), false);
      removeAnimation(a);
    }
    a->forget();
  }
  // Cleared before the queue is worked off, otherwise removeAnimation would just queue the entries
  // again.
  inTimer_ = false;
  std::list<Animation*> pending;
  pending.swap(toRemove_);
  for (Animation* a : pending) {
    removeAnimation(a);
  }
  if (animations_.empty()) {
    Timer::removeAnimator(this);
  }
  forget();
  return kNotifyHandled;
}

Timer* Timer::gInstance = nullptr;

Timer::Timer() : timer_(new CQXMGUITimer(this, 16)) { timer_->start(); }

Timer::~Timer() { timer_->forget(); }

void Timer::addAnimator(Animator* animator) {
  if (gInstance == nullptr) {
    gInstance = new Timer();
  }
  gInstance->animators_.push_back(animator);
}

void Timer::removeAnimator(Animator* animator) {
  Timer* t = gInstance;
  if (t == nullptr) {
    return;
  }
  if (t->inTimer_) {
    t->toRemove_.push_back(animator);
    return;
  }
  t->animators_.remove(animator);
  if (t->animators_.empty()) {
    // Cleared before the release, so an animator added from here on creates a new timer.
    gInstance = nullptr;
    t->forget();
  }
}

CMessageResult Timer::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) {
    return kNotifyUnhandled;
  }
  inTimer_ = true;
  remember();
  // A step may add animators, so a copy is walked; newcomers get their first tick next time.
  const std::vector<Animator*> current(animators_.begin(), animators_.end());
  for (Animator* a : current) {
    // An animator destroyed by an earlier one's step is no longer in the list.
    if (std::find(animators_.begin(), animators_.end(), a) != animators_.end() &&
        std::find(toRemove_.begin(), toRemove_.end(), a) == toRemove_.end()) {
      a->notify(this, message);
    }
  }
  inTimer_ = false;
  std::list<Animator*> pending;
  pending.swap(toRemove_);
  for (Animator* a : pending) {
    removeAnimator(a);
  }
  forget();
  return kNotifyHandled;
}

} // namespace Animation
} // namespace qxmgui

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
  view->remember();
  if (notificationObject) {
    notificationObject->remember();
  }
}

namespace {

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
  std::list<Animation*> remaining;
  remaining.swap(animations);
  for (Animation* a : remaining) {
    a->forget();
  }
}

bool Animator::isTypeOf(const char* className) const {
  return isName(className, "Animator") || CBaseObject::isTypeOf(className);
}

void Animator::cancel(Animation* a, const char* name) {
  if (!a->done) {
    a->done = true;
    a->target->animationFinished(a->view, name, true);
  }
  removeAnimation(a);
}

void Animator::addAnimation(CView* view, const char* name, IAnimationTarget* target,
                            ITimingFunction* timingFunction, CBaseObject* notificationObject) {
  if (animations.empty()) {
    Timer::addAnimator(this);
  }
  const std::string text(name ? name : "");
  for (Animation* a : std::vector<Animation*>(animations.begin(), animations.end())) {
    if (a->view == view && a->name == text &&
        std::find(toRemove.begin(), toRemove.end(), a) == toRemove.end()) {
      cancel(a, text.c_str());
      break;
    }
  }
  animations.push_back(new Animation(view, text, target, timingFunction, notificationObject));
}

void Animator::removeAnimation(Animation* a) {
  if (inTimer) {
    if (toRemove.empty() || toRemove.back() != a) {
      toRemove.push_back(a);
    }
    return;
  }
  if (std::find(animations.begin(), animations.end(), a) == animations.end()) {
    return;
  }
  animations.remove(a);
  a->forget();
}

void Animator::removeAnimation(CView* view, const char* name) {
  const std::string text(name ? name : "");
  for (Animation* a : animations) {
    if (a->view == view && a->name == text) {
      cancel(a, text.c_str());
      return;
    }
  }
}

void Animator::removeAnimations(CView* view) {
  for (Animation* a : std::vector<Animation*>(animations.begin(), animations.end())) {
    if (a->view == view && std::find(animations.begin(), animations.end(), a) != animations.end()) {
      cancel(a, a->name.c_str());
    }
  }
}

CMessageResult Animator::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) {
    return kNotifyUnhandled;
  }
  remember();
  inTimer = true;
  const uint32_t now = IPlatformFrame::getTicks();
  for (auto it = animations.begin(); it != animations.end();) {
    Animation* a = *it;
    ++it;
    a->remember();
    if (a->startTime == 0) {
      a->target->animationStart(a->view, a->name.c_str());
      a->startTime = now;
    }
    const uint32_t elapsed = now - a->startTime;
    const float pos = a->timingFunction->getPosition(elapsed);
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
  inTimer = false;
  std::list<Animation*> pending;
  pending.swap(toRemove);
  for (Animation* a : pending) {
    removeAnimation(a);
  }
  if (animations.empty()) {
    Timer::removeAnimator(this);
  }
  forget();
  return kNotifyHandled;
}

Timer* Timer::gInstance = nullptr;

Timer::Timer() : timer(new CQXMGUITimer(this, 16)) { timer->start(); }

Timer::~Timer() { timer->forget(); }

void Timer::addAnimator(Animator* animator) {
  if (gInstance == nullptr) {
    gInstance = new Timer();
  }
  gInstance->animators.push_back(animator);
}

void Timer::removeAnimator(Animator* animator) {
  Timer* t = gInstance;
  if (t == nullptr) {
    return;
  }
  if (t->inTimer) {
    t->toRemove.push_back(animator);
    return;
  }
  t->animators.remove(animator);
  if (t->animators.empty()) {
    gInstance = nullptr;
    t->forget();
  }
}

CMessageResult Timer::notify(CBaseObject*, CMessage message) {
  if (message != CQXMGUITimer::kMsgTimer) {
    return kNotifyUnhandled;
  }
  inTimer = true;
  remember();
  const std::vector<Animator*> current(animators.begin(), animators.end());
  for (Animator* a : current) {
    // An animator destroyed by an earlier one's step is no longer in the list.
    if (std::find(animators.begin(), animators.end(), a) != animators.end() &&
        std::find(toRemove.begin(), toRemove.end(), a) == toRemove.end()) {
      a->notify(this, message);
    }
  }
  inTimer = false;
  std::list<Animator*> pending;
  pending.swap(toRemove);
  for (Animator* a : pending) {
    removeAnimator(a);
  }
  forget();
  return kNotifyHandled;
}

} // namespace Animation
} // namespace qxmgui

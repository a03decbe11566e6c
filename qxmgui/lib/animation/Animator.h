#pragma once
// Runs time-based changes of views. Each frame owns one animator; all animators of the
// process are driven by one shared 16 ms timer that exists only while some animator has
// animations. An animation holds one reference to its view and to its notification
// object, and owns its target and timing function; the notification object is told with
// kMsgAnimationFinished when the animation object goes. Re-entrance from targets and
// notification objects is handled: removals during a step are queued to its end.

#include "../CBaseObject.h"
#include "ITimingFunction.h"

#include <list>
#include <string>

namespace qxmgui {

class CQXMGUITimer;

namespace Animation {

extern const char* const kMsgAnimationFinished;

class FinishedMessage : public CBaseObject {
public:
  FinishedMessage(CView* v, const std::string& n, IAnimationTarget* t)
      : view_(v), name_(n), target_(t) {}
  bool isTypeOf(const char* className) const override;
  CView* getView() const { return view_; }
  const std::string& getName() const { return name_; }
  IAnimationTarget* getTarget() const { return target_; }

private:
  CView* view_;
  const std::string& name_;
  IAnimationTarget* target_;
};

class Animator : public CBaseObject {
public:
  Animator() = default;
  ~Animator() override;

  void addAnimation(CView* view, const char* name, IAnimationTarget* target,
                    ITimingFunction* timingFunction, CBaseObject* notificationObject = nullptr);
  void removeAnimation(CView* view, const char* name);
  void removeAnimations(CView* view);

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isTypeOf(const char* className) const override;

  size_t getAnimationCount() const { return animations_.size(); }

  class Animation : public CBaseObject {
  public:
    Animation(CView* view, const std::string& name, IAnimationTarget* at, ITimingFunction* t,
              CBaseObject* notificationObject);
    ~Animation() override;

    std::string name;
    CView* view;
    IAnimationTarget* target;
    ITimingFunction* timingFunction;
    CBaseObject* notificationObject;
    uint32_t startTime = 0;
    float lastPos = -1.f;
    bool done = false;
  };

private:
  void removeAnimation(Animation* a);
  void cancel(Animation* a, const char* name);

  std::list<Animation*> animations_;
  std::list<Animation*> toRemove_;
  bool inTimer_ = false;
};

// The shared timer of all animators.
class Timer : public CBaseObject {
public:
  static Timer* gInstance;

  static void addAnimator(Animator* animator);
  static void removeAnimator(Animator* animator);

  CMessageResult notify(CBaseObject* sender, CMessage message) override;

private:
  Timer();
  ~Timer() override;

  CQXMGUITimer* timer_ = nullptr;
  std::list<Animator*> animators_;
  std::list<Animator*> toRemove_;
  bool inTimer_ = false;
};

} // namespace Animation
} // namespace qxmgui

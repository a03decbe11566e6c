#pragma once
// Animation targets: a view's alpha value, a view's size, the exchange of two views and a
// control's value. Reference counted; the animator releases each with forget.

#include "../CBaseObject.h"
#include "../CRect.h"
#include "ITimingFunction.h"

namespace qxmgui {
namespace Animation {

class AlphaValueAnimation : public IAnimationTarget, public CBaseObject {
public:
  AlphaValueAnimation(float endAlpha, bool forceEnd = false)
      : endValue(endAlpha), forceEndValueOnFinish(forceEnd) {}
  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  float startValue = 0;
  float endValue;
  bool forceEndValueOnFinish;
};

class ViewSizeAnimation : public IAnimationTarget, public CBaseObject {
public:
  ViewSizeAnimation(const CRect& endRect, bool forceEnd = false)
      : newRect(endRect), forceEndValueOnFinish(forceEnd) {}
  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  void apply(CView* view, const CRect& r);
  CRect oldRect;
  CRect newRect;
  bool forceEndValueOnFinish;
};

class ExchangeViewAnimation : public IAnimationTarget, public CBaseObject {
public:
  enum AnimationStyle : int32_t {
    kAlphaValueFade = 0,
    kPushInFromLeft,
    kPushInFromRight,
    kPushInFromTop,
    kPushInFromBottom
  };

  ExchangeViewAnimation(CView* oldView, CView* newView, AnimationStyle style = kAlphaValueFade);
  ~ExchangeViewAnimation() override;
  ExchangeViewAnimation(const ExchangeViewAnimation&) = delete;
  ExchangeViewAnimation& operator=(const ExchangeViewAnimation&) = delete;

  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  CView* newView;
  CView* oldView;
  AnimationStyle style;
  float newViewAlphaValueEnd = 1.f;
  float oldViewAlphaValueStart = 1.f;
};

class ControlValueAnimation : public IAnimationTarget, public CBaseObject {
public:
  ControlValueAnimation(float endControlValue, bool forceEnd = false)
      : endValue(endControlValue), forceEndValueOnFinish(forceEnd) {}
  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  float startValue = 0;
  float endValue;
  bool forceEndValueOnFinish;
};

} // namespace Animation
} // namespace qxmgui

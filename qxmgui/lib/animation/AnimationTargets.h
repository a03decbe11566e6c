/*
 * Declares targets that each carry the state of one run, so an instance should not drive two
 * animations at once. animationStart records the point that later ticks interpolate from and must
 * therefore come first; animationFinished closes the run and learns whether it was cancelled.
 */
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
  // With forceEnd a cancelled run also jumps to endAlpha; without it the view keeps the alpha it
  // had reached.
  AlphaValueAnimation(float endAlpha, bool forceEnd = false)
      : endValue_(endAlpha), forceEndValueOnFinish_(forceEnd) {}
  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  float startValue_ = 0;
  float endValue_;
  bool forceEndValueOnFinish_;
};

// The end rectangle is in the coordinates of getViewSize, and all four edges move independently,
// so position and size can change together.
class ViewSizeAnimation : public IAnimationTarget, public CBaseObject {
public:
  ViewSizeAnimation(const CRect& endRect, bool forceEnd = false)
      : newRect_(endRect), forceEndValueOnFinish_(forceEnd) {}
  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  void apply(CView* view, const CRect& r);
  CRect oldRect_;
  CRect newRect_;
  bool forceEndValueOnFinish_;
};

// Works on the two views given to the constructor and ignores the view passed to the callbacks.
class ExchangeViewAnimation : public IAnimationTarget, public CBaseObject {
public:
  // A push style names the side of the old view from which the new one enters. kPushInFromBottom
  // must stay last, since ticks ignore values above it.
  enum AnimationStyle : int32_t {
    kAlphaValueFade = 0,
    kPushInFromLeft,
    kPushInFromRight,
    kPushInFromTop,
    kPushInFromBottom
  };

  // Adds newView to the old view's parent immediately, though fully transparent; if that parent is
  // not a container, nothing is added.
  ExchangeViewAnimation(CView* oldView, CView* newView, AnimationStyle style = kAlphaValueFade);
  ~ExchangeViewAnimation() override;
  ExchangeViewAnimation(const ExchangeViewAnimation&) = delete;
  ExchangeViewAnimation& operator=(const ExchangeViewAnimation&) = delete;

  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  CView* newView_;
  CView* oldView_;
  AnimationStyle style_;
  // The alpha the new view had before the constructor hid it, and the one it ends with.
  float newViewAlphaValueEnd_ = 1.f;
  float oldViewAlphaValueStart_ = 1.f;
};

// Affects only views that are controls; others pass through all three calls untouched.
class ControlValueAnimation : public IAnimationTarget, public CBaseObject {
public:
  ControlValueAnimation(float endControlValue, bool forceEnd = false)
      : endValue_(endControlValue), forceEndValueOnFinish_(forceEnd) {}
  void animationStart(CView* view, const char* name) override;
  void animationTick(CView* view, const char* name, float pos) override;
  void animationFinished(CView* view, const char* name, bool wasCanceled) override;

private:
  float startValue_ = 0;
  float endValue_;
  bool forceEndValueOnFinish_;
};

} // namespace Animation
} // namespace qxmgui

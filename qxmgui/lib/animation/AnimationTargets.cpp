#include "AnimationTargets.h"

#include "../CViewContainer.h"
#include "../controls/CControl.h"

#include <cmath>

namespace qxmgui {
namespace Animation {

void AlphaValueAnimation::animationStart(CView* view, const char*) {
  startValue = view->getAlphaValue();
}

void AlphaValueAnimation::animationTick(CView* view, const char*, float pos) {
  view->setAlphaValue(startValue + (endValue - startValue) * pos);
}

void AlphaValueAnimation::animationFinished(CView* view, const char*, bool wasCanceled) {
  if (!wasCanceled || forceEndValueOnFinish) {
    view->setAlphaValue(endValue);
  }
}

void ViewSizeAnimation::apply(CView* view, const CRect& r) {
  view->invalid();
  view->setViewSize(r, true);
  view->setMouseableArea(r);
  view->invalid();
}

void ViewSizeAnimation::animationStart(CView* view, const char*) { oldRect = view->getViewSize(); }

void ViewSizeAnimation::animationTick(CView* view, const char*, float pos) {
  auto step = [pos](double from, double to) { return std::trunc(from + (to - from) * pos); };
  const CRect r(step(oldRect.left, newRect.left), step(oldRect.top, newRect.top),
                step(oldRect.right, newRect.right), step(oldRect.bottom, newRect.bottom));
  if (r != view->getViewSize()) {
    apply(view, r);
  }
}

void ViewSizeAnimation::animationFinished(CView* view, const char*, bool wasCanceled) {
  if ((!wasCanceled || forceEndValueOnFinish) && view->getViewSize() != newRect) {
    apply(view, newRect);
  }
}

ExchangeViewAnimation::ExchangeViewAnimation(CView* oldV, CView* newV, AnimationStyle st)
    : newView(newV), oldView(oldV), style(st) {
  oldView->remember();
  newView->remember();
  if (auto* parent = dynamic_cast<CViewContainer*>(oldView->getParentView())) {
    parent->addView(newView);
  }
  newViewAlphaValueEnd = newView->getAlphaValue();
  newView->setAlphaValue(0.f);
}

ExchangeViewAnimation::~ExchangeViewAnimation() {
  oldView->forget();
  newView->forget();
}

void ExchangeViewAnimation::animationStart(CView*, const char*) {
  if (style == kAlphaValueFade) {
    oldViewAlphaValueStart = oldView->getAlphaValue();
  } else {
    newView->setAlphaValue(newViewAlphaValueEnd);
  }
}

void ExchangeViewAnimation::animationTick(CView*, const char*, float pos) {
  if (style == kAlphaValueFade) {
    oldView->setAlphaValue((1.f - pos) * oldViewAlphaValueStart);
    newView->setAlphaValue(pos * newViewAlphaValueEnd);
    return;
  }
  if (style > kPushInFromBottom) {
    return;
  }
  CRect r(newView->getViewSize());
  const CRect& o = oldView->getViewSize();
  const CCoord w = r.getWidth();
  const CCoord h = r.getHeight();
  switch (style) {
    case kPushInFromLeft:
      r.left = o.left - (1. - pos) * w;
      r.right = r.left + w;
      break;
    case kPushInFromRight:
      r.left = o.right - pos * w;
      r.right = r.left + w;
      break;
    case kPushInFromTop:
      r.top = o.top - (1. - pos) * h;
      r.bottom = r.top + h;
      break;
    case kPushInFromBottom:
      r.top = o.bottom - pos * h;
      r.bottom = r.top + h;
      break;
    default: break;
  }
  newView->invalid();
  newView->setViewSize(r, true);
  newView->setMouseableArea(r);
  newView->invalid();
}

void ExchangeViewAnimation::animationFinished(CView* view, const char* name, bool wasCanceled) {
  if (wasCanceled) {
    animationTick(view, name, 1.f);
  }
  if (auto* parent = dynamic_cast<CViewContainer*>(oldView->getParentView())) {
    parent->removeView(oldView, true);
  }
}

void ControlValueAnimation::animationStart(CView* view, const char*) {
  if (auto* control = dynamic_cast<CControl*>(view)) {
    startValue = control->getValue();
  }
}

void ControlValueAnimation::animationTick(CView* view, const char*, float pos) {
  if (auto* control = dynamic_cast<CControl*>(view)) {
    control->setValue(startValue + (endValue - startValue) * pos);
  }
}

void ControlValueAnimation::animationFinished(CView* view, const char*, bool wasCanceled) {
  if (auto* control = dynamic_cast<CControl*>(view)) {
    if (!wasCanceled || forceEndValueOnFinish) {
      control->setValue(endValue);
    }
  }
}

} // namespace Animation
} // namespace qxmgui

/*
 * Turns an animation position, 0 for the start and 1 for the end, into changes on views. The
 * alpha, size and control targets note the current state in animationStart, interpolate from it in
 * each tick and settle the end value in animationFinished. The exchange already acts when
 * constructed, adding the new view beside the old one, and takes the old view out at the end.
 */
#include "AnimationTargets.h"

#include "../CViewContainer.h"
#include "../controls/CControl.h"

#include <cmath>

namespace qxmgui {
namespace Animation {

void AlphaValueAnimation::animationStart(CView* view, const char*) {
  startValue_ = view->getAlphaValue();
}

void AlphaValueAnimation::animationTick(CView* view, const char*, float pos) {
  view->setAlphaValue(startValue_ + (endValue_ - startValue_) * pos);
}

void AlphaValueAnimation::animationFinished(CView* view, const char*, bool wasCanceled) {
  // A cancelled run stays at the value of its last tick unless the end value is forced.
  if (!wasCanceled || forceEndValueOnFinish_) {
    view->setAlphaValue(endValue_);
  }
}

// Invalidating on both sides of the move repaints the area left behind as well as the new one, and
// the mouseable area follows so that clicks reach the view where it is drawn.
void ViewSizeAnimation::apply(CView* view, const CRect& r) {
  view->invalid();
  view->setViewSize(r, true);
  view->setMouseableArea(r);
  view->invalid();
}

void ViewSizeAnimation::animationStart(CView* view, const char*) { oldRect_ = view->getViewSize(); }

void ViewSizeAnimation::animationTick(CView* view, const char*, float pos) {
  // Edges are cut to whole coordinates: from 10 to 25 at 0.5 gives 17.5, so 17. Ticks that leave
  // the rectangle unchanged are then skipped.
  auto step = [pos](double from, double to) { return std::trunc(from + (to - from) * pos); };
  const CRect r(step(oldRect_.left, newRect_.left), step(oldRect_.top, newRect_.top),
                step(oldRect_.right, newRect_.right), step(oldRect_.bottom, newRect_.bottom));
  if (r != view->getViewSize()) {
    apply(view, r);
  }
}

void ViewSizeAnimation::animationFinished(CView* view, const char*, bool wasCanceled) {
  if ((!wasCanceled || forceEndValueOnFinish_) && view->getViewSize() != newRect_) {
    apply(view, newRect_);
  }
}

ExchangeViewAnimation::ExchangeViewAnimation(CView* oldV, CView* newV, AnimationStyle st)
    : newView_(newV), oldView_(oldV), style_(st) {
  // These references are the animation's own, so the old view survives its removal in
  // animationFinished until the destructor runs.
  oldView_->remember();
  newView_->remember();
  if (auto* parent = dynamic_cast<CViewContainer*>(oldView_->getParentView())) {
    parent->addView(newView_);
  }
  // The target alpha must be read before the view is made transparent to wait for the start.
  newViewAlphaValueEnd_ = newView_->getAlphaValue();
  newView_->setAlphaValue(0.f);
}

ExchangeViewAnimation::~ExchangeViewAnimation() {
  oldView_->forget();
  newView_->forget();
}

void ExchangeViewAnimation::animationStart(CView*, const char*) {
  if (style_ == kAlphaValueFade) {
    oldViewAlphaValueStart_ = oldView_->getAlphaValue();
  } else {
    // A push moves the view instead of fading it, so its own alpha returns at once.
    newView_->setAlphaValue(newViewAlphaValueEnd_);
  }
}

void ExchangeViewAnimation::animationTick(CView*, const char*, float pos) {
  if (style_ == kAlphaValueFade) {
    oldView_->setAlphaValue((1.f - pos) * oldViewAlphaValueStart_);
    newView_->setAlphaValue(pos * newViewAlphaValueEnd_);
    return;
  }
  if (style_ > kPushInFromBottom) {
    return;
  }
  // Only the edges on the moving axis change. From the left, with the old view at 100, width 80
  // and pos 0.25, left is 100 - 60 = 40 and right is 120; at 1 the left edges meet.
  CRect r(newView_->getViewSize());
  const CRect& o = oldView_->getViewSize();
  const CCoord w = r.getWidth();
  const CCoord h = r.getHeight();
  switch (style_) {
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
  newView_->invalid();
  newView_->setViewSize(r, true);
  newView_->setMouseableArea(r);
  newView_->invalid();
}

void ExchangeViewAnimation::animationFinished(CView* view, const char* name, bool wasCanceled) {
  // A cancel can come at any position, so the final step is applied here before the old view goes.
  if (wasCanceled) {
    animationTick(view, name, 1.f);
  }
  if (auto* parent = dynamic_cast<CViewContainer*>(oldView_->getParentView())) {
    parent->removeView(oldView_, true);
  }
}

void ControlValueAnimation::animationStart(CView* view, const char*) {
  if (auto* control = dynamic_cast<CControl*>(view)) {
    startValue_ = control->getValue();
  }
}

void ControlValueAnimation::animationTick(CView* view, const char*, float pos) {
  if (auto* control = dynamic_cast<CControl*>(view)) {
    control->setValue(startValue_ + (endValue_ - startValue_) * pos);
  }
}

void ControlValueAnimation::animationFinished(CView* view, const char*, bool wasCanceled) {
  if (auto* control = dynamic_cast<CControl*>(view)) {
    if (!wasCanceled || forceEndValueOnFinish_) {
      control->setValue(endValue_);
    }
  }
}

} // namespace Animation
} // namespace qxmgui

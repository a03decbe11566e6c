#pragma once
// The two exchangeable pieces of an animation: the timing function (elapsed milliseconds
// to a position, normally 0 to 1, and when it is done) and the target (applies a position
// to a view). The animator owns both pieces of each animation.

#include <cstdint>

namespace qxmgui {

class CView;

namespace Animation {

class ITimingFunction {
public:
  virtual ~ITimingFunction() = default;
  virtual float getPosition(uint32_t milliseconds) = 0;
  virtual bool isDone(uint32_t milliseconds) = 0;
};

class IAnimationTarget {
public:
  virtual ~IAnimationTarget() = default;
  virtual void animationStart(CView* view, const char* name) = 0;
  virtual void animationTick(CView* view, const char* name, float pos) = 0;
  virtual void animationFinished(CView* view, const char* name, bool wasCanceled) = 0;
};

} // namespace Animation
} // namespace qxmgui

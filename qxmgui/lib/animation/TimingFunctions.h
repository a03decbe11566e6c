/*
 * Three curves share a fixed length and an end test through a common base, and a fourth class
 * wraps one such curve to run it several times. The curves keep no record of earlier calls,
 * whereas the wrapper advances its state in isDone and so belongs to a single animation.
 */
#pragma once
// Timing functions: linear, power curve, interpolation table and repetition of another
// function. Lengths are in milliseconds. Not reference counted: the animator deletes them.

#include "ITimingFunction.h"

#include <map>

namespace qxmgui {
namespace Animation {

// The end test includes the length itself: a 200 ms function is done at 200, not at 199.
class TimingFunctionBase : public ITimingFunction {
public:
  explicit TimingFunctionBase(uint32_t lengthMs) : length(lengthMs) {}
  bool isDone(uint32_t milliseconds) override { return milliseconds >= length; }
  uint32_t getLength() const { return length; }

protected:
  uint32_t length;
};

class LinearTimingFunction : public TimingFunctionBase {
public:
  explicit LinearTimingFunction(uint32_t lengthMs) : TimingFunctionBase(lengthMs) {}
  float getPosition(uint32_t milliseconds) override;
};

class PowerTimingFunction : public TimingFunctionBase {
public:
  PowerTimingFunction(uint32_t lengthMs, float exponent)
      : TimingFunctionBase(lengthMs), factor_(exponent) {}
  float getPosition(uint32_t milliseconds) override;

private:
  float factor_;
};

class InterpolationTimingFunction : public TimingFunctionBase {
public:
  InterpolationTimingFunction(uint32_t lengthMs, float startPos = 0.f, float endPos = 1.f);
  void addPoint(float time, float pos);
  float getPosition(uint32_t milliseconds) override;

private:
  // Position by millisecond, sorted by time; the constructor enters the start at 0 and the end at
  // the length.
  std::map<uint32_t, float> points_;
};

// Takes ownership of the wrapped function. It has no length of its own and is not a
// TimingFunctionBase, so it cannot be wrapped in another repetition.
class RepeatTimingFunction : public ITimingFunction {
public:
  RepeatTimingFunction(TimingFunctionBase* tf, int32_t repeatCount, bool autoReverse = true);
  ~RepeatTimingFunction() override;
  // A copy would release the same wrapped function a second time.
  RepeatTimingFunction(const RepeatTimingFunction&) = delete;
  RepeatTimingFunction& operator=(const RepeatTimingFunction&) = delete;

  float getPosition(uint32_t milliseconds) override;
  bool isDone(uint32_t milliseconds) override;

private:
  TimingFunctionBase* tf_;
  int32_t repeatCount_;
  // Completed runs; times the wrapped length, this is the start of the current run.
  uint32_t runCounter_ = 0;
  bool autoReverse_;
  bool isReverse_ = false;
};

} // namespace Animation
} // namespace qxmgui

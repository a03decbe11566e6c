/*
 * Computes positions from elapsed milliseconds by ratio, power curve, table lookup or a wrapped
 * function. Linear and power results are cut to the range 0 to 1 by limit, while table values pass
 * through as given. The repeating function counts its runs, so call order matters: getPosition for
 * a given time first, then isDone, which may start the next run.
 */
#include "TimingFunctions.h"

#include "../CBaseObject.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {
namespace Animation {

namespace {

float limit(float v) {
  v = std::max(v, 0.f); // a value that is not a number becomes 0
  // std::max hands back its first argument when that is not a number, so this negated test is what
  // turns it into 0. Such a value arises from 0 ms of a zero length.
  if (!(v >= 0.f)) {
    v = 0.f;
  }
  return std::min(v, 1.f);
}

} // namespace

float LinearTimingFunction::getPosition(uint32_t milliseconds) {
  return limit(static_cast<float>(milliseconds) / static_cast<float>(length));
}

float PowerTimingFunction::getPosition(uint32_t milliseconds) {
  const float t = static_cast<float>(milliseconds) / static_cast<float>(length);
  return limit(static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(factor_))));
}

InterpolationTimingFunction::InterpolationTimingFunction(uint32_t lengthMs, float startPos,
                                                         float endPos)
    : TimingFunctionBase(lengthMs) {
  points_.emplace(0u, startPos);
  points_.emplace(lengthMs, endPos);
}

void InterpolationTimingFunction::addPoint(float time, float pos) {
  // The time is a fraction of the length, 0 to 1: 0.25 of 200 ms is stored at 50 ms. emplace keeps
  // an existing entry, so a point at 0 or 1 does not replace the start or end position.
  points_.emplace(static_cast<uint32_t>(static_cast<float>(length) * time), pos);
}

float InterpolationTimingFunction::getPosition(uint32_t milliseconds) {
  uint32_t nextTime = length;
  auto atLength = points_.find(length);
  float nextPos = atLength != points_.end() ? atLength->second : 1.f;
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
    if (it->first == milliseconds) {
      return it->second;
    }
    if (it->first < milliseconds && milliseconds < nextTime) {
      // With 0.8 at 50 ms and 1.0 at 200 ms, 125 ms is halfway between them and gives 0.9.
      return it->second + static_cast<float>(milliseconds - it->first) /
                              static_cast<float>(nextTime - it->first) * (nextPos - it->second);
    }
    nextTime = it->first;
    nextPos = it->second;
  }
  // Past the last point the curve stays at its end: the last point's position, not 1.0,
  // which would jump for a curve that ends elsewhere.
  return points_.empty() ? 1.f : points_.rbegin()->second;
}

RepeatTimingFunction::RepeatTimingFunction(TimingFunctionBase* f, int32_t count, bool reverse)
    : tf_(f), repeatCount_(count), autoReverse_(reverse) {}

RepeatTimingFunction::~RepeatTimingFunction() {
  if (auto* object = dynamic_cast<CBaseObject*>(tf_)) {
    object->forget();
  } else {
    delete tf_;
  }
}

float RepeatTimingFunction::getPosition(uint32_t milliseconds) {
  const uint32_t local = milliseconds - runCounter_ * tf_->getLength();
  const float p = tf_->getPosition(local);
  // Reversal mirrors the position, not the time: a square curve at half time gives 0.75 here, not
  // 0.25.
  return isReverse_ ? 1.f - p : p;
}

bool RepeatTimingFunction::isDone(uint32_t milliseconds) {
  const uint32_t local = milliseconds - runCounter_ * tf_->getLength();
  if (!tf_->isDone(local)) {
    return false;
  }
  runCounter_++;
  if (autoReverse_) {
    isReverse_ = !isReverse_;
  }
  // One call ends at most one run. A count of 0 or 1 stops after the first run; a negative count
  // becomes a huge unsigned number and so repeats practically without end.
  return runCounter_ >= static_cast<uint32_t>(repeatCount_);
}

} // namespace Animation
} // namespace qxmgui

#include "TimingFunctions.h"

#include "../CBaseObject.h"

#include <algorithm>
#include <cmath>

namespace qxmgui {
namespace Animation {

namespace {

float limit(float v) {
  v = std::max(v, 0.f); // a value that is not a number becomes 0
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
  return limit(static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(factor))));
}

InterpolationTimingFunction::InterpolationTimingFunction(uint32_t lengthMs, float startPos,
                                                         float endPos)
    : TimingFunctionBase(lengthMs) {
  points.emplace(0u, startPos);
  points.emplace(lengthMs, endPos);
}

void InterpolationTimingFunction::addPoint(float time, float pos) {
  points.emplace(static_cast<uint32_t>(static_cast<float>(length) * time), pos);
}

float InterpolationTimingFunction::getPosition(uint32_t milliseconds) {
  uint32_t nextTime = length;
  auto atLength = points.find(length);
  float nextPos = atLength != points.end() ? atLength->second : 1.f;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    if (it->first == milliseconds) {
      return it->second;
    }
    if (it->first < milliseconds && milliseconds < nextTime) {
      return it->second + static_cast<float>(milliseconds - it->first) /
                              static_cast<float>(nextTime - it->first) * (nextPos - it->second);
    }
    nextTime = it->first;
    nextPos = it->second;
  }
  // Past the last point the curve stays at its end: the last point's position, not 1.0,
  // which would jump for a curve that ends elsewhere.
  return points.empty() ? 1.f : points.rbegin()->second;
}

RepeatTimingFunction::RepeatTimingFunction(TimingFunctionBase* f, int32_t count, bool reverse)
    : tf(f), repeatCount(count), autoReverse(reverse) {}

RepeatTimingFunction::~RepeatTimingFunction() {
  if (auto* object = dynamic_cast<CBaseObject*>(tf)) {
    object->forget();
  } else {
    delete tf;
  }
}

float RepeatTimingFunction::getPosition(uint32_t milliseconds) {
  const uint32_t local = milliseconds - runCounter * tf->getLength();
  const float p = tf->getPosition(local);
  return isReverse ? 1.f - p : p;
}

bool RepeatTimingFunction::isDone(uint32_t milliseconds) {
  const uint32_t local = milliseconds - runCounter * tf->getLength();
  if (!tf->isDone(local)) {
    return false;
  }
  runCounter++;
  if (autoReverse) {
    isReverse = !isReverse;
  }
  return runCounter >= static_cast<uint32_t>(repeatCount);
}

} // namespace Animation
} // namespace qxmgui

/*
 * Maps a step counter and the position inside the step onto one target value. A notice from the
 * source recomputes the target's position. A notice from the range changes the step count or the
 * current step, and the position follows at the next source notice.
 */
#include "UTotalProgressCalculator.h"
#include "UValue.h"
#include <algorithm>

UTotalProgressCalculator::UTotalProgressCalculator(UValue* source, UValue* target) {
  setSource(source, target);
}

UTotalProgressCalculator::~UTotalProgressCalculator() {
  setRange(nullptr);
  setSource(nullptr, nullptr);
}

void UTotalProgressCalculator::setSource(UValue* source, UValue* target) {
  // The new values are referenced before the old ones are dropped, so passing the same objects
  // again cannot destroy them.
  if (source) source->addReference();
  if (target) target->addReference();
  if (source_) {
    source_->removeDependent(this);
    source_->dropReference();
  }
  if (target_) target_->dropReference();
  source_ = source;
  target_ = target;
  if (source_) source_->addDependent(this);
}

void UTotalProgressCalculator::setRange(UValue* range) {
  if (range_) range_->removeDependent(this);
  range_ = range;
  if (!range_) return;
  range_->addDependent(this);
  fromRange();
}

void UTotalProgressCalculator::setTotal(int32 n) {
  total_ = std::max(n, 1);
  if (target_) target_->setMax(total_ * kStepRange);
  current_ = 0;
}

void UTotalProgressCalculator::setCurrent(int32 n) { current_ = std::clamp(n, 0, total_ - 1); }

int32 UTotalProgressCalculator::next() {
  current_ = std::min(current_ + 1, total_ - 1);
  return current_;
}

void UTotalProgressCalculator::update(CmObject* changedObject, int32 message) {
  if (message == UValue::kDestroyed) {
    // The range is not held: when it goes away it is forgotten.
    if (changedObject == range_) range_ = nullptr;
    return;
  }
  if (changedObject == source_ && source_) fromSource();
  if (changedObject == range_ && range_) fromRange();
}

void UTotalProgressCalculator::fromSource() {
  if (!target_) return;
  // Step 1 of 4, counted from 0, with the source half way gives 1.5 / 4 = 0.375.
  const float f =
      (static_cast<float>(current_) + source_->getNormalized()) / static_cast<float>(total_);
  target_->setNormalized(f);
}

void UTotalProgressCalculator::fromRange() {
  const int32 steps = range_->getMax() - range_->getMin();
  if (steps != total_) setTotal(steps);
  // setTotal resets the step, so it is taken from the range afterwards. A range of 0 to 3 has 3
  // steps, and the values 2 and 3 both give step 2, the last.
  current_ = std::clamp(range_->getValue() - range_->getMin(), 0, total_ - 1);
}

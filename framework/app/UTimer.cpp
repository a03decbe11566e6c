/*
 * Creates and copies timer records; stopping one is passed to the view services, which receive the
 * record itself.
 */
#include "UTimer.h"
#include "FClass.h"
#include "IViewServices.h"
#include <new>

namespace {
CmObject* newTimer() { return new (std::nothrow) UTimer; }
} // namespace

CM_DEFINE_CLASS(UTimer, CmObject, newTimer, 0)

UTimer::UTimer() = default;

UTimer::UTimer(CmObject* target, int32 tag, int32 interval)
    : target_(target), tag_(tag), interval_(interval) {}

CmObject* UTimer::clone() const {
  UTimer* copy = new (std::nothrow) UTimer(target_, tag_, interval_);
  if (!copy) return nullptr;
  copy->nativeId_ = nativeId_;
  return copy;
}

// The removal releases this timer, so callers must not touch it afterwards.
void UTimer::kill() { IViewServices::get().removeTimer(this); }

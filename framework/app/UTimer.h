// The record of one running timer of the framework: the controller starts it (addTimer)
// and, every interval while the message loop runs, hands message 1001 with the object
// attribute "Timer" to the target. The target is not referenced: a target that goes away
// stops its timers first (views do so when they are destroyed). User-interface thread only.
#pragma once
#include "CmObject.h"
#include <cstdint>

class UTimer : public CmObject {
public:
  static constexpr int32 kTimerMessage = 1001;

  // A timer without target, tag 0 and interval 50, not running (the class factory's).
  UTimer();
  UTimer(CmObject* target, int32 tag, int32 interval);
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  int32 handleMessage(FMessage&) override { return 0; }

  CmObject* getTarget() const { return target_; }
  void clearTarget() { target_ = nullptr; }
  int32 getTag() const { return tag_; }
  int32 getInterval() const { return interval_; }
  uintptr_t getNativeId() const { return nativeId_; }
  void setNativeId(uintptr_t id) { nativeId_ = id; }
  bool isRunning() const { return nativeId_ != 0; }
  // The controller's removeTimer for this timer: stopped and released.
  void kill();

private:
  CmObject* target_ = nullptr;
  int32 tag_ = 0;
  int32 interval_ = 50;
  uintptr_t nativeId_ = 0;
};

// A framework timer's receiver for the shell tests: calls a function with the tick's number
// on every tick (inside modal runs too).
#pragma once
#include "CmObject.h"
#include "FMessage.h"
#include "UTimer.h"
#include <functional>
#include <utility>

class TimerTicks : public CmObject {
public:
  explicit TimerTicks(std::function<void(int32)> f) : f_(std::move(f)) {}
  int32 handleMessage(FMessage& m) override {
    if (m.getId() != static_cast<uint32>(UTimer::kTimerMessage)) return 0;
    f_(++ticks);
    return 1;
  }
  int32 ticks = 0;

private:
  std::function<void(int32)> f_;
};

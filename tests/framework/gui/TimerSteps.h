// Plays test steps from a timer of the controller, one step per tick until it answers true,
// so that a test can act while a loop of the program's own runs (a modal dialog, a pop-up
// selector). A step does not run again while the one before is still running.
#pragma once
#include "CmObject.h"
#include "FMessage.h"
#include "UController.h"
#include "UTimer.h"
#include <functional>
#include <utility>
#include <vector>

class TimerSteps : public CmObject {
public:
  using Step = std::function<bool()>;
  explicit TimerSteps(std::vector<Step> steps) : steps_(std::move(steps)) {}
  ~TimerSteps() override { stop(); }
  int32 handleMessage(FMessage&) override {
    if (busy_) return 1;
    busy_ = true;
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    busy_ = false;
    return 1;
  }
  void start() { timer_ = UController::get().addTimer(this, 0, 40); }
  void stop() {
    if (timer_) UController::get().removeTimer(timer_);
    timer_ = nullptr;
  }
  bool finished() const { return next_ == steps_.size(); }
  size_t done() const { return next_; }

private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool busy_ = false;
  UTimer* timer_ = nullptr;
};

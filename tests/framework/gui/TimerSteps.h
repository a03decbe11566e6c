// Plays test steps from a timer of the controller, one step per tick until it answers true,
// so that a test can act while a loop of the program's own runs (a modal dialog, a pop-up
// selector). A step does not run again while the one before is still running.
#pragma once
#include "CmObject.h"
#include "FMessage.h"
#include "UController.h"
#include "UTimer.h"
#include "UWindow.h"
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
    if (gaveUp_) {
      // A step that never came (input a loaded display lost): the modal loops end one a
      // tick, so that the test fails on the steps not played instead of hanging.
      if (UWindow* modal = UController::get().getFrontModalWindow())
        UController::get().endModal(modal);
    } else if (next_ < steps_.size() && steps_[next_]()) {
      ++next_;
      waited_ = 0;
    } else if (next_ < steps_.size() && ++waited_ > kMaxTicksPerStep) {
      gaveUp_ = true;
    }
    busy_ = false;
    return 1;
  }
  void start() { timer_ = UController::get().addTimer(this, 0, 40); }
  void stop() {
    if (timer_) UController::get().removeTimer(timer_);
    timer_ = nullptr;
  }
  bool finished() const { return next_ == steps_.size(); }
  bool gaveUp() const { return gaveUp_; }
  // The ticks (of 40 ms, longer on a busy machine) one step may wait for its moment.
  static constexpr int32 kMaxTicksPerStep = 2500;
  size_t done() const { return next_; }

private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  int32 waited_ = 0;
  bool busy_ = false;
  bool gaveUp_ = false;
  UTimer* timer_ = nullptr;
};

#pragma once

#include <cstdint>

// Parameter smoother: moves a value to a new target along a cubic over one unit of the
// position t, advanced by 1/steps per sample (steps = ceil(smoothing seconds x rate)).
// A move starts with the slope of the move it interrupts (no kink) and arrives with zero
// slope; after `steps` samples it ends on the target exactly.
// A plain value; not thread-safe.
class SmoothParam1 {
public:
  // Stores the smoothing time and recomputes steps and increment.
  void setSmoothing(double seconds);
  // Stores the rate and recomputes steps and increment.
  void setSampleRate(double rate);
  // Recomputes steps and increment from the stored time and rate.
  void refresh();
  // Starts a move to value; nothing happens when value equals the target.
  void setNewValue(double value);
  // Stops any move: t, count and the cubic are cleared, current = target.
  void reset();

  // One sample of the move (nothing when no move is active).
  inline void applySmoothing() {
    if (!active_) return;
    current_ = c0_ + c1_ * t_ + c2_ * t_ * t_ + c3_ * t_ * t_ * t_;
    t_ += increment_;
    count_ += 1;
    if (static_cast<uint32_t>(count_) > steps_) {
      active_ = false;
      current_ = target_;
    }
  }

  double getCurrent() const { return current_; }
  double getTarget() const { return target_; }
  bool isActive() const { return active_; }
  uint32_t getSteps() const { return steps_; }
  double getIncrement() const { return increment_; }

private:
  double smoothing_ = 0.1; // seconds
  double sampleRate_ = 44100.0;
  bool active_ = false;
  double t_ = 0.0;
  int32_t count_ = 0;
  uint32_t steps_ = 4410;
  double increment_ = 1.0 / 4410.0;
  double c0_ = 0.0;
  double c1_ = 0.0;
  double c2_ = 0.0;
  double c3_ = 0.0;
  double current_ = 0.0;
  double target_ = 0.0;
};

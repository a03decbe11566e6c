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
    if (!active) return;
    current = c0 + c1 * t + c2 * t * t + c3 * t * t * t;
    t += increment;
    count += 1;
    if (static_cast<uint32_t>(count) > steps) {
      active = false;
      current = target;
    }
  }

  double getCurrent() const { return current; }
  double getTarget() const { return target; }
  bool isActive() const { return active; }
  uint32_t getSteps() const { return steps; }
  double getIncrement() const { return increment; }

private:
  double smoothing = 0.1; // seconds
  double sampleRate = 44100.0;
  bool active = false;
  double t = 0.0;
  int32_t count = 0;
  uint32_t steps = 4410;
  double increment = 1.0 / 4410.0;
  double c0 = 0.0;
  double c1 = 0.0;
  double c2 = 0.0;
  double c3 = 0.0;
  double current = 0.0;
  double target = 0.0;
};

#pragma once

#include <cstddef>
#include <vector>

// The last N values of a sequence in a forward mirrored array of 2N doubles: writes
// advance, and when they reach the end the upper half is copied down, so the window
// [oldest, oldest + N) is always contiguous (oldest value first). Sized at construction.
class ForwardWindow {
public:
  ForwardWindow(size_t windowLength, double fillValue)
      : length(windowLength), slots(2 * windowLength, fillValue) {
    write = length;
  }

  void fill(double value) {
    for (double& s : slots) s = value;
    write = length;
  }
  inline void push(double v) {
    if (write == 2 * length) {
      for (size_t i = 0; i < length; ++i) slots[i] = slots[length + i];
      write = length;
    }
    slots[write++] = v;
  }
  // Each value of the window becomes the smaller of it and the same-aged value of other
  // (same length).
  void lowerTo(const ForwardWindow& other) {
    double* mine = oldest();
    const double* theirs = other.oldest();
    for (size_t i = 0; i < length; ++i)
      if (theirs[i] < mine[i]) mine[i] = theirs[i];
  }
  inline double* oldest() { return slots.data() + (write - length); }
  inline const double* oldest() const { return slots.data() + (write - length); }
  size_t getLength() const { return length; }

private:
  size_t length;
  std::vector<double> slots;
  size_t write = 0;
};

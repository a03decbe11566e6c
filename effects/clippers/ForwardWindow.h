#pragma once

#include <cstddef>
#include <vector>

// The last N values of a sequence in a forward mirrored array of 2N doubles: writes
// advance, and when they reach the end the upper half is copied down, so the window
// [oldest, oldest + N) is always contiguous (oldest value first). Sized at construction.
class ForwardWindow {
public:
  ForwardWindow(size_t windowLength, double fillValue)
      : length_(windowLength), slots_(2 * windowLength, fillValue) {
    write_ = length_;
  }

  void fill(double value) {
    for (double& s : slots_) s = value;
    write_ = length_;
  }
  inline void push(double v) {
    makeRoom(1);
    slots_[write_++] = v;
  }
  // count pushes at once (count at most N): the window then holds what they would leave.
  inline void push(const double* v, size_t count) {
    makeRoom(count);
    for (size_t i = 0; i < count; ++i) slots_[write_ + i] = v[i];
    write_ += count;
  }
  inline void pushRepeated(double v, size_t count) {
    makeRoom(count);
    for (size_t i = 0; i < count; ++i) slots_[write_ + i] = v;
    write_ += count;
  }
  // Each value of the window becomes the smaller of it and the same-aged value of other
  // (same length).
  void lowerTo(const ForwardWindow& other) {
    double* mine = oldest();
    const double* theirs = other.oldest();
    for (size_t i = 0; i < length_; ++i)
      if (theirs[i] < mine[i]) mine[i] = theirs[i];
  }
  inline double* oldest() { return slots_.data() + (write_ - length_); }
  inline const double* oldest() const { return slots_.data() + (write_ - length_); }
  size_t getLength() const { return length_; }

private:
  // Copies the window down to the array's start when fewer than count slots are left
  // above it (ascending: the copy never reads a slot it has written).
  inline void makeRoom(size_t count) {
    if (write_ + count <= 2 * length_) return;
    const size_t from = write_ - length_;
    for (size_t i = 0; i < length_; ++i) slots_[i] = slots_[from + i];
    write_ = length_;
  }

  size_t length_;
  std::vector<double> slots_;
  size_t write_ = 0;
};

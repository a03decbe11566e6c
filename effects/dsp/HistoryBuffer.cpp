/*
 * Maintains a doubled array in which pushes walk the index down to 0, where mirror() restarts it
 * at N_.
 */
#include "HistoryBuffer.h"

#include <algorithm>
#include <cstring>

void HistoryBuffer::grow(unsigned newCap) {
  if (newCap <= cap_) return;
  std::unique_ptr<double[]> bigger(new double[newCap]());
  // Contents keep their offsets, so i_ stays valid after growing.
  if (cap_ > 0) std::memcpy(bigger.get(), array_.get(), sizeof(double) * cap_);
  array_ = std::move(bigger);
  cap_ = newCap;
}

void HistoryBuffer::setMaxSize(unsigned n) { grow(2 * n); }

void HistoryBuffer::setSize(unsigned n) {
  grow(2 * n);
  N_ = n;
}

void HistoryBuffer::reset() {
  i_ = N_;
  if (cap_ > 0) std::fill(array_.get(), array_.get() + cap_, 0.0);
}

void HistoryBuffer::mirror() {
  if (N_ == 0) {
    // An empty window still needs one slot to write to.
    grow(2);
    i_ = 1;
    return;
  }
  // With N_ = 4, slots 0..3 go to 4..7 and the next push writes slot 3.
  std::memmove(array_.get() + N_, array_.get(), sizeof(double) * N_);
  i_ = N_;
}

#include "HistoryBuffer.h"

#include <algorithm>
#include <cstring>

void HistoryBuffer::grow(unsigned newCap) {
  if (newCap <= cap) return;
  std::unique_ptr<double[]> bigger(new double[newCap]());
  if (cap > 0) std::memcpy(bigger.get(), array.get(), sizeof(double) * cap);
  array = std::move(bigger);
  cap = newCap;
}

void HistoryBuffer::setMaxSize(unsigned n) { grow(2 * n); }

void HistoryBuffer::setSize(unsigned n) {
  grow(2 * n);
  N = n;
}

void HistoryBuffer::reset() {
  i = N;
  if (cap > 0) std::fill(array.get(), array.get() + cap, 0.0);
}

void HistoryBuffer::mirror() {
  if (N == 0) {
    // An empty window still needs one slot to write to.
    grow(2);
    i = 1;
    return;
  }
  std::memmove(array.get() + N, array.get(), sizeof(double) * N);
  i = N;
}

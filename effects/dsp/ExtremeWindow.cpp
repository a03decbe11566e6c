#include "ExtremeWindow.h"

#include "DoublePair.h"

#include <new>

bool ExtremeWindow::resizeKeeping(unsigned n) {
  const unsigned before = ring_.size();
  const bool done = ring_.resizeKeeping(n);
  if (ring_.size() != before) valid_ = false;
  return sizeScratch() && done;
}

bool ExtremeWindow::resizeClearing(unsigned n) {
  const unsigned before = ring_.size();
  const bool done = ring_.resizeClearing(n);
  if (ring_.size() != before) valid_ = false;
  return sizeScratch() && done;
}

// The work space follows the ring; without it pushMaxBlock works value by value, so a
// failed allocation costs speed only and is not reported.
bool ExtremeWindow::sizeScratch() {
  const unsigned n = ring_.size();
  if (scratch_ && scratchFor_ == n) return true;
  // Arrays of whole segments covering n + kChunk values: three for one window, four for
  // half of a pair.
  const std::size_t length = n == 0 ? 0 : (static_cast<std::size_t>(n) + kChunk + n - 1) / n * n;
  scratch_.reset(new (std::nothrow) double[4 * length + 2]);
  scratchFor_ = scratch_ ? n : 0u;
  return true;
}

namespace {

template <bool Max>
inline double extreme(double a, double b) {
  if constexpr (Max)
    return a > b ? a : b;
  else
    return a < b ? a : b;
}

} // namespace

template <bool Max>
void ExtremeWindow::pushBlock(const double* values, double* extremes, double* leaving, unsigned n) {
  const unsigned size = ring_.size();
  if (size == 0 || !scratch_ || scratchFor_ != size) {
    for (unsigned i = 0; i < n; ++i) {
      const double old = Max ? pushMax(values[i]) : pushMin(values[i]);
      if (leaving) leaving[i] = old;
      extremes[i] = Max ? maximum() : minimum();
    }
    return;
  }
  // b: the slots oldest first, then the new values, padded to whole segments of `size`.
  // The i-th new value pushes b[i] out; the window after it is b[i + 1 .. i + size]: the
  // tail of one segment (suffix extremes, from i + 1) and the head of the next (prefix
  // extremes, up to i + size). Each segment's scans keep their running extreme in a
  // register; the segments' chains are independent and overlap.
  double* const b = scratch_.get();
  const double pad = Max ? 0.0 : 1.0; // never read into a window
  while (n > 0) {
    const unsigned c = n < kChunk ? n : kChunk;
    const unsigned segments = (size + c + size - 1) / size;
    const unsigned length = segments * size;
    double* const suffix = b + length;
    double* const prefix = suffix + length;
    ring_.copyOldestFirst(b);
    for (unsigned i = 0; i < c; ++i) b[size + i] = values[i];
    for (unsigned i = size + c; i < length; ++i) b[i] = pad;
    for (unsigned g = 0; g < length; g += size) {
      double run = b[g + size - 1];
      suffix[g + size - 1] = run;
      for (unsigned j = g + size - 1; j-- > g;) {
        run = extreme<Max>(b[j], run);
        suffix[j] = run;
      }
      run = b[g];
      prefix[g] = run;
      for (unsigned j = g + 1; j < g + size; ++j) {
        run = extreme<Max>(b[j], run);
        prefix[j] = run;
      }
    }
    for (unsigned i = 0; i < c; ++i) extremes[i] = extreme<Max>(suffix[i + 1], prefix[i + size]);
    if (leaving)
      for (unsigned i = 0; i < c; ++i) leaving[i] = b[i];
    ring_.pushBlock(values, c);
    current_ = extremes[c - 1];
    valid_ = true;
    values += c;
    extremes += c;
    if (leaving) leaving += c;
    n -= c;
  }
}

template <bool Max>
void ExtremeWindow::pushBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va,
                                  const double* vb, double* ea, double* eb, double* la, double* lb,
                                  unsigned n) {
  using namespace doublepair;
  const unsigned size = a.ring_.size();
  if (size == 0 || size != b.ring_.size() || !a.scratch_ || !b.scratch_ || a.scratchFor_ != size ||
      b.scratchFor_ != size) {
    a.pushBlock<Max>(va, ea, la, n);
    b.pushBlock<Max>(vb, eb, lb, n);
    return;
  }
  const auto pick = [](Pair x, Pair y) { return Max ? greaterOf(x, y) : lesserOf(x, y); };
  const double pad = Max ? 0.0 : 1.0; // never read into a window
  // As pushBlock, on pairs (a in lane 0): the values interleaved in a's work space with
  // the suffix extremes after them, the prefix extremes in b's.
  while (n > 0) {
    const unsigned c = n < kChunk ? n : kChunk;
    const unsigned segments = (size + c + size - 1) / size;
    const unsigned length = segments * size;
    double* const v = a.scratch_.get();
    double* const suffix = v + 2 * length;
    double* const prefix = b.scratch_.get();
    const unsigned pa = a.ring_.writePosition(), pb = b.ring_.writePosition();
    for (unsigned j = 0; j < size; ++j) {
      const unsigned ia = pa + j < size ? pa + j : pa + j - size;
      const unsigned ib = pb + j < size ? pb + j : pb + j - size;
      v[2 * j] = a.ring_.slot(ia);
      v[2 * j + 1] = b.ring_.slot(ib);
    }
    for (unsigned i = 0; i < c; ++i) {
      v[2 * (size + i)] = va[i];
      v[2 * (size + i) + 1] = vb[i];
    }
    for (unsigned i = 2 * (size + c); i < 2 * length; ++i) v[i] = pad;
    // Segment by segment, each scan's running extreme in a register; the segments'
    // chains are independent, so the processor overlaps them.
    for (unsigned g = 0; g < length; g += size) {
      const double* const w = v + 2 * g;
      double* const su = suffix + 2 * g;
      double* const pr = prefix + 2 * g;
      Pair run = load(w + 2 * (size - 1));
      store(su + 2 * (size - 1), run);
      for (unsigned j = size - 1; j-- > 0;) {
        run = pick(load(w + 2 * j), run);
        store(su + 2 * j, run);
      }
      run = load(w);
      store(pr, run);
      for (unsigned j = 1; j < size; ++j) {
        run = pick(load(w + 2 * j), run);
        store(pr + 2 * j, run);
      }
    }
    for (unsigned i = 0; i < c; ++i) {
      const Pair m = pick(load(suffix + 2 * (i + 1)), load(prefix + 2 * (i + size)));
      ea[i] = left(m);
      eb[i] = right(m);
    }
    if (la && lb) {
      for (unsigned i = 0; i < c; ++i) {
        la[i] = v[2 * i];
        lb[i] = v[2 * i + 1];
      }
      la += c;
      lb += c;
    }
    a.ring_.pushBlock(va, c);
    b.ring_.pushBlock(vb, c);
    a.current_ = ea[c - 1];
    b.current_ = eb[c - 1];
    a.valid_ = b.valid_ = true;
    va += c;
    vb += c;
    ea += c;
    eb += c;
    n -= c;
  }
}

void ExtremeWindow::pushMaxBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va,
                                     const double* vb, double* ma, double* mb, unsigned n) {
  pushBlockPair<true>(a, b, va, vb, ma, mb, nullptr, nullptr, n);
}

void ExtremeWindow::pushMinBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va,
                                     const double* vb, double* ma, double* mb, unsigned n,
                                     double* la, double* lb) {
  pushBlockPair<false>(a, b, va, vb, ma, mb, la, lb, n);
}

void ExtremeWindow::pushMaxBlock(const double* values, double* maxima, unsigned n,
                                 double* leaving) {
  pushBlock<true>(values, maxima, leaving, n);
}

void ExtremeWindow::pushMinBlock(const double* values, double* minima, unsigned n,
                                 double* leaving) {
  pushBlock<false>(values, minima, leaving, n);
}

void ExtremeWindow::reset() {
  ring_.fill();
  current_ = ring_.fillsWithOne() ? 1.0 : 0.0;
  valid_ = true;
}

bool ExtremeWindow::mix(ExtremeWindow& a, ExtremeWindow& b, double p, double q, double r,
                        double s) {
  if (!DelayRing::mix(a.ring_, b.ring_, p, q, r, s)) return false;
  a.valid_ = false;
  b.valid_ = false;
  a.maximum();
  b.maximum();
  return true;
}

// Four pairs per step, then pairs, then a last odd slot; the slots are 16-byte aligned.
double ExtremeWindow::scanMax() const {
  const unsigned n = ring_.size();
  const double* s = ring_.data();
  if (n == 0) return current_;
  double m[8] = {s[0], s[0], s[0], s[0], s[0], s[0], s[0], s[0]};
  unsigned i = 0;
  for (; i + 8 <= n; i += 8)
    for (unsigned k = 0; k < 8; ++k) m[k] = s[i + k] > m[k] ? s[i + k] : m[k];
  for (; i + 2 <= n; i += 2)
    for (unsigned k = 0; k < 2; ++k) m[k] = s[i + k] > m[k] ? s[i + k] : m[k];
  if (i < n) m[0] = s[i] > m[0] ? s[i] : m[0];
  double best = m[0];
  for (unsigned k = 1; k < 8; ++k) best = m[k] > best ? m[k] : best;
  return best;
}

double ExtremeWindow::scanMin() const {
  const unsigned n = ring_.size();
  const double* s = ring_.data();
  if (n == 0) return current_;
  double m[8] = {s[0], s[0], s[0], s[0], s[0], s[0], s[0], s[0]};
  unsigned i = 0;
  for (; i + 8 <= n; i += 8)
    for (unsigned k = 0; k < 8; ++k) m[k] = s[i + k] < m[k] ? s[i + k] : m[k];
  for (; i + 2 <= n; i += 2)
    for (unsigned k = 0; k < 2; ++k) m[k] = s[i + k] < m[k] ? s[i + k] : m[k];
  if (i < n) m[0] = s[i] < m[0] ? s[i] : m[0];
  double best = m[0];
  for (unsigned k = 1; k < 8; ++k) best = m[k] < best ? m[k] : best;
  return best;
}

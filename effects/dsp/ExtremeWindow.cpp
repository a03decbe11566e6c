#include "ExtremeWindow.h"

#include "DoublePair.h"
#include "VectorWidth.h"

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

void ExtremeWindow::release() {
  ring_.release();
  scratch_.reset();
  scratchFor_ = 0;
  current_ = ring_.fillsWithOne() ? 1.0 : 0.0;
  valid_ = true;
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

namespace {

// Where a pair push reads its values and puts its extremes and the values that left:
// two planar channels, or one array of pairs (a in the even slots).
struct PlanarPairs {
  const double* va;
  const double* vb;
  double* ea;
  double* eb;
  double* la;
  double* lb;

  doublepair::Pair value(unsigned i) const { return doublepair::make(va[i], vb[i]); }
  void extreme(unsigned i, doublepair::Pair m) const {
    ea[i] = doublepair::left(m);
    eb[i] = doublepair::right(m);
  }
  bool keepsLeaving() const { return la && lb; }
  void leaving(unsigned i, doublepair::Pair x) const {
    la[i] = doublepair::left(x);
    lb[i] = doublepair::right(x);
  }
  void push(DelayRing& a, DelayRing& b, unsigned c) const {
    a.pushBlock(va, c);
    b.pushBlock(vb, c);
  }
  void advance(unsigned c) {
    va += c;
    vb += c;
    ea += c;
    eb += c;
    if (la && lb) {
      la += c;
      lb += c;
    }
  }
};

struct InterleavedPairs {
  const double* v;
  double* e;

  doublepair::Pair value(unsigned i) const { return doublepair::load(v + 2 * i); }
  void extreme(unsigned i, doublepair::Pair m) const { doublepair::store(e + 2 * i, m); }
  bool keepsLeaving() const { return false; }
  void leaving(unsigned, doublepair::Pair) const {}
  void push(DelayRing& a, DelayRing& b, unsigned c) const {
    a.pushBlockStrided(v, c, 2);
    b.pushBlockStrided(v + 1, c, 2);
  }
  void advance(unsigned c) {
    v += 2 * c;
    e += 2 * c;
  }
};

} // namespace

template <bool Max, typename Pairs>
__attribute__((always_inline)) inline void ExtremeWindow::pushPairsBody(ExtremeWindow& a,
                                                                        ExtremeWindow& b, Pairs io,
                                                                        unsigned n) {
  using namespace doublepair;
  const auto pick = [](Pair x, Pair y) { return Max ? greaterOf(x, y) : lesserOf(x, y); };
  const unsigned size = a.ring_.size();
  // b: the slots oldest first (a in lane 0), then the new values, in segments of `size`.
  // The i-th new value pushes b[i] out; the window after it is b[i + 1 .. i + size]: the
  // tail of one segment (suffix extremes, from i + 1) and the head of the next (prefix
  // extremes, up to i + size). The suffixes are kept; each prefix is met in the order the
  // extremes are given, so it stays in a register. Segment 0 is the slots, segment s > 0
  // the values s size - size onwards. Only whole segments' suffixes are ever read.
  while (n > 0) {
    const unsigned c = n < kChunk ? n : kChunk;
    double* const slots = a.scratch_.get();
    double* const suffix = slots + 2 * size;
    const unsigned pa = a.ring_.writePosition(), pb = b.ring_.writePosition();
    for (unsigned j = 0; j < size; ++j) {
      const unsigned ia = pa + j < size ? pa + j : pa + j - size;
      const unsigned ib = pb + j < size ? pb + j : pb + j - size;
      slots[2 * j] = a.ring_.slot(ia);
      slots[2 * j + 1] = b.ring_.slot(ib);
    }
    if (io.keepsLeaving())
      for (unsigned i = 0; i < c; ++i)
        io.leaving(i, i < size ? load(slots + 2 * i) : io.value(i - size));
    // Each segment's suffix scan keeps its running extreme in a register; the segments'
    // chains are independent, so the processor overlaps them.
    {
      Pair run = load(slots + 2 * (size - 1));
      store(suffix + 2 * (size - 1), run);
      for (unsigned j = size - 1; j-- > 0;) {
        run = pick(load(slots + 2 * j), run);
        store(suffix + 2 * j, run);
      }
    }
    for (unsigned g = size; g <= c; g += size) {
      const unsigned from = g - size;
      double* const su = suffix + 2 * g;
      Pair run = io.value(from + size - 1);
      store(su + 2 * (size - 1), run);
      for (unsigned j = size - 1; j-- > 0;) {
        run = pick(io.value(from + j), run);
        store(su + 2 * j, run);
      }
    }
    Pair last = both(0.0);
    for (unsigned s = 0; s < c; s += size) {
      const unsigned e = s + size < c ? s + size : c;
      Pair run = io.value(s);
      last = pick(load(suffix + 2 * (s + 1)), run);
      io.extreme(s, last);
      for (unsigned i = s + 1; i < e; ++i) {
        run = pick(io.value(i), run);
        last = pick(load(suffix + 2 * (i + 1)), run);
        io.extreme(i, last);
      }
    }
    io.push(a.ring_, b.ring_, c);
    a.current_ = left(last);
    b.current_ = right(last);
    a.valid_ = b.valid_ = true;
    io.advance(c);
    n -= c;
  }
}

template <bool Max, typename Pairs>
void ExtremeWindow::pushPairsPortable(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n) {
  pushPairsBody<Max>(a, b, io, n);
}

#if QXM_WIDE_KERNELS
// The same operations in the wider encodings: three-operand forms, fewer copies.
template <bool Max, typename Pairs>
QXM_WIDE_ENTRY __attribute__((target("avx"))) void ExtremeWindow::pushPairsAvx(ExtremeWindow& a,
                                                                               ExtremeWindow& b,
                                                                               Pairs io,
                                                                               unsigned n) {
  pushPairsBody<Max>(a, b, io, n);
}

template <bool Max, typename Pairs>
QXM_WIDE_ENTRY __attribute__((target("avx512f,avx512vl"))) void ExtremeWindow::pushPairsAvx512(
    ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n) {
  pushPairsBody<Max>(a, b, io, n);
}
#endif

template <bool Max, typename Pairs>
void ExtremeWindow::pushPairs(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n) {
  using Kernel = void (*)(ExtremeWindow&, ExtremeWindow&, Pairs, unsigned);
#if QXM_WIDE_KERNELS
  static const Kernel kernel = vectorwidth::choose<Kernel>(
      pushPairsPortable<Max, Pairs>, pushPairsAvx<Max, Pairs>, pushPairsAvx512<Max, Pairs>);
#else
  static const Kernel kernel = pushPairsPortable<Max, Pairs>;
#endif
  kernel(a, b, io, n);
}

template <bool Max>
void ExtremeWindow::pushBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va,
                                  const double* vb, double* ea, double* eb, double* la, double* lb,
                                  unsigned n) {
  if (!pairable(a, b)) {
    a.pushBlock<Max>(va, ea, la, n);
    b.pushBlock<Max>(vb, eb, lb, n);
    return;
  }
  pushPairs<Max>(a, b, PlanarPairs{va, vb, ea, eb, la, lb}, n);
}

bool ExtremeWindow::pairable(const ExtremeWindow& a, const ExtremeWindow& b) {
  const unsigned size = a.ring_.size();
  return size != 0 && size == b.ring_.size() && a.scratch_ && b.scratch_ && a.scratchFor_ == size &&
         b.scratchFor_ == size;
}

void ExtremeWindow::pushMaxPairs(ExtremeWindow& a, ExtremeWindow& b, const double* values,
                                 double* maxima, unsigned n) {
  if (pairable(a, b)) {
    pushPairs<true>(a, b, InterleavedPairs{values, maxima}, n);
    return;
  }
  for (unsigned i = 0; i < n; ++i) {
    a.pushMax(values[2 * i]);
    b.pushMax(values[2 * i + 1]);
    maxima[2 * i] = a.maximum();
    maxima[2 * i + 1] = b.maximum();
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

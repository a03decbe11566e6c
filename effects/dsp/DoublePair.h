#pragma once

#if defined(__x86_64__) || defined(_M_X64) || (defined(__i386__) && defined(__SSE2_MATH__))
#include <emmintrin.h>
#define QXM_DOUBLE_PAIR_SSE2 1
#endif

// Two doubles worked on together: the left and the right channel of a stereo kernel in
// one SSE2 register on x86 (x86-64, and 32-bit builds that do their floating point in
// SSE2), two plain doubles elsewhere. Every operation is the IEEE operation of each lane on
// its own, so a kernel written with pairs gives exactly what the same arithmetic gives one
// channel at a time (those builds do scalar doubles in SSE2 too). Lane 0 is the left
// channel.
namespace doublepair {

#if QXM_DOUBLE_PAIR_SSE2

struct Pair {
  __m128d v;
};

inline Pair make(double l, double r) { return {_mm_set_pd(r, l)}; }
inline Pair both(double x) { return {_mm_set1_pd(x)}; }
inline double left(Pair a) { return _mm_cvtsd_f64(a.v); }
inline double right(Pair a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
inline Pair operator+(Pair a, Pair b) { return {_mm_add_pd(a.v, b.v)}; }
inline Pair operator-(Pair a, Pair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Pair operator*(Pair a, Pair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Pair operator/(Pair a, Pair b) { return {_mm_div_pd(a.v, b.v)}; }
// Per lane: a > b ? x : y.
inline Pair selectGreater(Pair a, Pair b, Pair x, Pair y) {
  const __m128d m = _mm_cmpgt_pd(a.v, b.v);
  return {_mm_or_pd(_mm_and_pd(m, x.v), _mm_andnot_pd(m, y.v))};
}
// Per lane: |a| (the sign bit cleared).
inline Pair magnitude(Pair a) { return {_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)}; }
// True when, in both lanes, a > b or z == 0.
inline bool bothGreaterOrZero(Pair a, Pair b, Pair z) {
  const __m128d m = _mm_or_pd(_mm_cmpgt_pd(a.v, b.v), _mm_cmpeq_pd(z.v, _mm_setzero_pd()));
  return _mm_movemask_pd(m) == 3;
}
// Per lane: a == b ? x : y.
inline Pair selectEqual(Pair a, Pair b, Pair x, Pair y) {
  const __m128d m = _mm_cmpeq_pd(a.v, b.v);
  return {_mm_or_pd(_mm_and_pd(m, x.v), _mm_andnot_pd(m, y.v))};
}
// Per lane: -a (the sign bit flipped).
inline Pair negate(Pair a) { return {_mm_xor_pd(_mm_set1_pd(-0.0), a.v)}; }
// Per lane: a > b ? a : b, and a < b ? a : b.
inline Pair greaterOf(Pair a, Pair b) { return {_mm_max_pd(a.v, b.v)}; }
inline Pair lesserOf(Pair a, Pair b) { return {_mm_min_pd(a.v, b.v)}; }
// The lanes exchanged.
inline Pair swapped(Pair a) { return {_mm_shuffle_pd(a.v, a.v, 1)}; }
// Two consecutive doubles (left first), any alignment.
inline Pair load(const double* p) { return {_mm_loadu_pd(p)}; }
inline void store(double* p, Pair a) { _mm_storeu_pd(p, a.v); }
// True when a > b in either lane.
inline bool anyGreater(Pair a, Pair b) { return _mm_movemask_pd(_mm_cmpgt_pd(a.v, b.v)) != 0; }
// x, or +0.0 where x is NaN, by a mask in the SSE register: left to itself the 32-bit compiler
// selects the double's two halves in integer registers, and the reload of the whole value
// then waits for both stores to finish.
inline double numberOrZero(double x) {
  const __m128d v = _mm_set_sd(x);
  return _mm_cvtsd_f64(_mm_and_pd(_mm_cmpord_sd(v, v), v));
}
// Per lane: x where lo <= |x| <= hi, +0.0 where |x| < lo; false (out untouched) when a
// lane is neither (beyond hi, or NaN).
inline bool keepOrZero(Pair x, Pair lo, Pair hi, Pair& out) {
  const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), x.v);
  const __m128d keep = _mm_and_pd(_mm_cmpge_pd(a, lo.v), _mm_cmple_pd(a, hi.v));
  const __m128d zero = _mm_cmplt_pd(a, lo.v);
  if (_mm_movemask_pd(_mm_or_pd(keep, zero)) != 3) return false;
  out.v = _mm_and_pd(keep, x.v);
  return true;
}

#else

struct Pair {
  double l, r;
};

inline Pair make(double l, double r) { return {l, r}; }
inline Pair both(double x) { return {x, x}; }
inline double left(Pair a) { return a.l; }
inline double right(Pair a) { return a.r; }
inline Pair operator+(Pair a, Pair b) { return {a.l + b.l, a.r + b.r}; }
inline Pair operator-(Pair a, Pair b) { return {a.l - b.l, a.r - b.r}; }
inline Pair operator*(Pair a, Pair b) { return {a.l * b.l, a.r * b.r}; }
inline Pair operator/(Pair a, Pair b) { return {a.l / b.l, a.r / b.r}; }
inline Pair selectGreater(Pair a, Pair b, Pair x, Pair y) {
  return {a.l > b.l ? x.l : y.l, a.r > b.r ? x.r : y.r};
}
inline Pair magnitude(Pair a) { return {a.l < 0 ? -a.l : a.l, a.r < 0 ? -a.r : a.r}; }
inline Pair greaterOf(Pair a, Pair b) { return {a.l > b.l ? a.l : b.l, a.r > b.r ? a.r : b.r}; }
inline Pair lesserOf(Pair a, Pair b) { return {a.l < b.l ? a.l : b.l, a.r < b.r ? a.r : b.r}; }
inline Pair swapped(Pair a) { return {a.r, a.l}; }
inline Pair selectEqual(Pair a, Pair b, Pair x, Pair y) {
  return {a.l == b.l ? x.l : y.l, a.r == b.r ? x.r : y.r};
}
inline bool bothGreaterOrZero(Pair a, Pair b, Pair z) {
  return (a.l > b.l || z.l == 0) && (a.r > b.r || z.r == 0);
}
inline Pair negate(Pair a) { return {-a.l, -a.r}; }
inline Pair load(const double* p) { return {p[0], p[1]}; }
inline void store(double* p, Pair a) {
  p[0] = a.l;
  p[1] = a.r;
}
inline bool anyGreater(Pair a, Pair b) { return a.l > b.l || a.r > b.r; }
inline double numberOrZero(double x) { return x != x ? 0.0 : x; }
inline bool keepOrZero(Pair x, Pair lo, Pair hi, Pair& out) {
  const double al = x.l < 0 ? -x.l : x.l, ar = x.r < 0 ? -x.r : x.r;
  if (!(al <= hi.l) || !(ar <= hi.r)) return false;
  out.l = al >= lo.l ? x.l : 0.0;
  out.r = ar >= lo.r ? x.r : 0.0;
  return true;
}

#endif

// A second-order section run on both lanes, in the order of Filter2's step:
// y = b0 x + b1 x1 + b2 x2 + c1 y1 + c2 y2, summed left to right.
struct Section {
  Pair b0, b1, b2, c1, c2;
  Pair x1, x2, y1, y2;

  template <typename Design>
  void setCoefficients(const Design& f) {
    b0 = both(f.b0);
    b1 = both(f.b1);
    b2 = both(f.b2);
    c1 = both(f.c1);
    c2 = both(f.c2);
  }
  void rest(double v) { x1 = x2 = y1 = y2 = both(v); }
  // The states of two sections of one design, a in lane 0; and back.
  template <typename Design>
  void take(const Design& a, const Design& b) {
    setCoefficients(a);
    x1 = make(a.x1, b.x1);
    x2 = make(a.x2, b.x2);
    y1 = make(a.y1, b.y1);
    y2 = make(a.y2, b.y2);
  }
  template <typename Design>
  void give(Design& a, Design& b) const {
    a.x1 = left(x1);
    a.x2 = left(x2);
    a.y1 = left(y1);
    a.y2 = left(y2);
    b.x1 = right(x1);
    b.x2 = right(x2);
    b.y1 = right(y1);
    b.y2 = right(y2);
  }
  template <typename Design>
  static bool sameDesign(const Design& a, const Design& b) {
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.c1 == b.c1 && a.c2 == b.c2;
  }

  inline Pair output(Pair x) const { return output(x, x1, x2, y1, y2); }
  // The step's sum from the given histories (the section's own are not read).
  inline Pair output(Pair x, Pair xm1, Pair xm2, Pair ym1, Pair ym2) const {
    return b0 * x + b1 * xm1 + b2 * xm2 + c1 * ym1 + c2 * ym2;
  }
  // Shifts the histories: x in, y out.
  inline void advance(Pair x, Pair y) {
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
  }
  inline Pair step(Pair x) {
    const Pair y = output(x);
    advance(x, y);
    return y;
  }
};

// The 32-bit x86 build has eight vector registers, the 64-bit builds sixteen or more: only
// there do recursions that run side by side keep their states in memory.
#if defined(__i386__)
constexpr bool kEightVectorRegisters = true;
#else
constexpr bool kEightVectorRegisters = false;
#endif

// p, with where it points hidden from the optimiser: histories read through it are loaded
// from memory, not carried in registers from the steps that stored them (which is what the
// histories in memory are there to avoid).
template <typename T>
inline T* unseen(T* p) {
#if defined(__GNUC__)
  __asm__("" : "+r"(p));
#endif
  return p;
}

// A run of one section over a block whose histories lie in memory: x[i] and y[i] (pairs)
// are the input and output of step i - 2, x[0], x[1], y[0] and y[1] the section's states
// before the block. A loop over several chained sections then carries only their last
// outputs in registers: with eight vector registers (kEightVectorRegisters) the sections'
// states do not all fit, and a last output kept in memory puts a store and a reload
// into its recursion's chain. The same operations as Section::step, in the same order.
struct SectionRun {
  const Section& section;
  double* x;
  double* y;
  Pair last;

  SectionRun(const Section& s, double* xs, double* ys) : section(s), x(xs), y(ys), last(s.y1) {
    store(x, s.x2);
    store(x + 2, s.x1);
    store(y, s.y2);
    store(y + 2, s.y1);
  }
  // Step i of the block.
  inline Pair step(unsigned i, Pair in) {
    double* xi = unseen(x + 2 * i);
    double* yi = unseen(y + 2 * i);
    store(xi + 4, in);
    last = section.output(in, load(xi + 2), load(xi), last, load(yi));
    store(yi + 4, last);
    return last;
  }
  // The section's states after n steps.
  void give(Section& s, unsigned n) const {
    s.x1 = load(x + 2 * n + 2);
    s.x2 = load(x + 2 * n);
    s.y1 = last;
    s.y2 = load(y + 2 * n);
  }
};

} // namespace doublepair

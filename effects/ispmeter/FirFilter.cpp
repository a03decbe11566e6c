#include "FirFilter.h"

void FirFilter::setTaps(const double* prototype, size_t count, bool withHistory) {
  tapCount_ = count;
  paddedCount_ = (count + 15) / 16 * 16;
  taps_.assign(paddedCount_, 0.0f);
  for (size_t i = 0; i < count; ++i) taps_[i] = static_cast<float>(prototype[i]);
  if (withHistory) history_.setLength(count);
}

#if QXM_WIDE_KERNELS

#include <immintrin.h>

// The wide kernels keep the portable kernel's lanes: a 16-lane register holds the four
// four-lane accumulators side by side (an 8-lane pair holds two each), every step is a
// separate multiply and add (this file is compiled without contraction into fused
// multiply-adds), and the fold is the portable one.
namespace {

// The portable kernel's fold in registers: the four four-lane sums added pairwise in float,
// then the four lanes in double, highest first.
__attribute__((target("avx"))) inline double foldWide(__m128 s0, __m128 s1, __m128 s2, __m128 s3) {
  const __m128 q = _mm_add_ps(_mm_add_ps(s3, s2), _mm_add_ps(s1, s0));
  const __m128d q01 = _mm_cvtps_pd(q);
  const __m128d q23 = _mm_cvtps_pd(_mm_movehl_ps(q, q));
  const __m128d sum = _mm_add_sd(_mm_unpackhi_pd(q23, q23), q23);
  return _mm_cvtsd_f64(_mm_add_sd(_mm_add_sd(sum, _mm_unpackhi_pd(q01, q01)), q01));
}

// The four quarters by lane selection (the extraction intrinsics draw a false
// uninitialised-value warning from this compiler).
__attribute__((target("avx512f"))) inline double fold512(__m512 s) {
  const __m128 s0 = __builtin_shufflevector(s, s, 0, 1, 2, 3);
  const __m128 s1 = __builtin_shufflevector(s, s, 4, 5, 6, 7);
  const __m128 s2 = __builtin_shufflevector(s, s, 8, 9, 10, 11);
  const __m128 s3 = __builtin_shufflevector(s, s, 12, 13, 14, 15);
  return foldWide(s0, s1, s2, s3);
}

// The four-lane sums of a register added pairwise ((s0 + s1) + (s2 + s3)), by lane
// selection.
__attribute__((target("avx512f"))) inline __m128 quarterSums(__m512 s) {
  const __m512 u = _mm512_add_ps(
      s, __builtin_shufflevector(s, s, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11));
  const __m512 v = _mm512_add_ps(
      u, __builtin_shufflevector(u, u, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7));
  return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}

// fold512 of four registers at once, into out[0..3]: in each register the four-lane sums
// add pairwise in float ((s0 + s1) + (s2 + s3), the same sums as fold's, in every quarter),
// the four registers' sums are transposed into lanes and added in double, highest first.
__attribute__((target("avx512f"))) inline void fold4x512(__m512 a, __m512 b, __m512 c, __m512 d,
                                                         double* out) {
  __m128 q0 = quarterSums(a), q1 = quarterSums(b), q2 = quarterSums(c), q3 = quarterSums(d);
  _MM_TRANSPOSE4_PS(q0, q1, q2, q3); // qk: lane k of the four registers
  const __m256d sum = _mm256_add_pd(
      _mm256_add_pd(_mm256_add_pd(_mm256_cvtps_pd(q3), _mm256_cvtps_pd(q2)), _mm256_cvtps_pd(q1)),
      _mm256_cvtps_pd(q0));
  _mm256_storeu_pd(out, sum);
}

__attribute__((target("avx"))) inline double fold256(__m256 s01, __m256 s23) {
  return foldWide(_mm256_castps256_ps128(s01), _mm256_extractf128_ps(s01, 1),
                  _mm256_castps256_ps128(s23), _mm256_extractf128_ps(s23, 1));
}

// An empty statement for each value that may change it, so that loaded values stay in
// registers: left to itself the compiler loads a window again for each of its products,
// and the loads, most of them across cache lines, then bound the loop.
template <typename Value>
__attribute__((target("avx512f"), always_inline)) inline void keepInRegister(Value& v) {
  __asm__("" : "+v"(v));
}

template <typename... Values>
__attribute__((target("avx512f"), always_inline)) inline void keepInRegisters(Values&... v) {
  (keepInRegister(v), ...);
}

#if defined(__i386__)
// 32-bit x86 has eight vector registers, fewer than the kernels below keep sums in: there
// the sums would live in memory, with a store and a load on every step of each. So in the
// 32-bit build the kernels run one tap set or one channel at a time, at most six sums to a
// pass, and take the windows straight from memory. Every sum takes the same products in
// the same order, so the results are the same to the bit.
constexpr bool kNarrowRegisters = true;
#else
constexpr bool kNarrowRegisters = false;
#endif

// s[k][f] = the sums of t[k] x w[f] for K tap sets and F windows, in one pass over the taps.
template <size_t K, size_t F>
__attribute__((target("avx512f"), always_inline)) inline void sums512(const float* const* t,
                                                                      const float* const* w,
                                                                      size_t n, __m512 (&s)[K][F]) {
  for (size_t k = 0; k < K; ++k)
    for (size_t f = 0; f < F; ++f) s[k][f] = _mm512_setzero_ps();
  for (size_t i = 0; i < n; i += 16)
    for (size_t k = 0; k < K; ++k) {
      const __m512 tap = _mm512_loadu_ps(t[k] + i);
      for (size_t f = 0; f < F; ++f)
        s[k][f] = _mm512_add_ps(s[k][f], _mm512_mul_ps(tap, _mm512_loadu_ps(w[f] + i)));
    }
}

QXM_WIDE_ENTRY __attribute__((target("avx512f"))) double dot512(const float* a, const float* b,
                                                                size_t n) {
  __m512 s = _mm512_setzero_ps();
  for (size_t i = 0; i < n; i += 16)
    s = _mm512_add_ps(s, _mm512_mul_ps(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i)));
  return fold512(s);
}

QXM_WIDE_ENTRY __attribute__((target("avx512f"))) void dot3x512(const float* const* t,
                                                                const float* b, size_t n,
                                                                double* out) {
  __m512 s0 = _mm512_setzero_ps(), s1 = _mm512_setzero_ps(), s2 = _mm512_setzero_ps();
  const float* t0 = t[0];
  const float* t1 = t[1];
  const float* t2 = t[2];
  for (size_t i = 0; i < n; i += 16) {
    __m512 w = _mm512_loadu_ps(b + i);
    keepInRegisters(w);
    s0 = _mm512_add_ps(s0, _mm512_mul_ps(_mm512_loadu_ps(t0 + i), w));
    s1 = _mm512_add_ps(s1, _mm512_mul_ps(_mm512_loadu_ps(t1 + i), w));
    s2 = _mm512_add_ps(s2, _mm512_mul_ps(_mm512_loadu_ps(t2 + i), w));
  }
  out[0] = fold512(s0);
  out[1] = fold512(s1);
  out[2] = fold512(s2);
}

QXM_WIDE_ENTRY __attribute__((target("avx512f"))) void dot2x512(const float* const* t,
                                                                const float* const* w, size_t n,
                                                                double* out) {
  __m512 s0 = _mm512_setzero_ps(), s1 = _mm512_setzero_ps();
  const float* t0 = t[0];
  const float* t1 = t[1];
  const float* w0 = w[0];
  const float* w1 = w[1];
  for (size_t i = 0; i < n; i += 16) {
    s0 = _mm512_add_ps(s0, _mm512_mul_ps(_mm512_loadu_ps(t0 + i), _mm512_loadu_ps(w0 + i)));
    s1 = _mm512_add_ps(s1, _mm512_mul_ps(_mm512_loadu_ps(t1 + i), _mm512_loadu_ps(w1 + i)));
  }
  out[0] = fold512(s0);
  out[1] = fold512(s1);
}

QXM_WIDE_ENTRY __attribute__((target("avx512f"))) void dot3x2x512(const float* const* t,
                                                                  const float* const* w, size_t n,
                                                                  double* out) {
  if constexpr (kNarrowRegisters) {
    __m512 a[3][1];
    sums512(t, w, n, a);
    for (int k = 0; k < 3; ++k) out[k] = fold512(a[k][0]);
    sums512(t + 3, w + 1, n, a);
    for (int k = 0; k < 3; ++k) out[k + 3] = fold512(a[k][0]);
    return;
  }
  __m512 s[6];
  for (int k = 0; k < 6; ++k) s[k] = _mm512_setzero_ps();
  for (size_t i = 0; i < n; i += 16) {
    __m512 a = _mm512_loadu_ps(w[0] + i);
    __m512 b = _mm512_loadu_ps(w[1] + i);
    keepInRegisters(a, b);
    for (int k = 0; k < 3; ++k) {
      s[k] = _mm512_add_ps(s[k], _mm512_mul_ps(_mm512_loadu_ps(t[k] + i), a));
      s[k + 3] = _mm512_add_ps(s[k + 3], _mm512_mul_ps(_mm512_loadu_ps(t[k + 3] + i), b));
    }
  }
  for (int k = 0; k < 6; ++k) out[k] = fold512(s[k]);
}

// K windows of each of two tap sets: every tap load serves K products, and the 2 K
// accumulators' chains overlap.
template <size_t K>
__attribute__((target("avx512f"))) void batch512(const float* const* t, const float* const* wa,
                                                 const float* const* wb, size_t n, double* ya,
                                                 double* yb) {
  if constexpr (kNarrowRegisters) {
    __m512 a[1][K];
    sums512(t, wa, n, a);
    for (size_t k = 0; k < K; ++k) ya[k] = fold512(a[0][k]);
    sums512(t + 1, wb, n, a);
    for (size_t k = 0; k < K; ++k) yb[k] = fold512(a[0][k]);
    return;
  }
  __m512 sa[K], sb[K];
  for (size_t k = 0; k < K; ++k) sa[k] = sb[k] = _mm512_setzero_ps();
  const float* t0 = t[0];
  const float* t1 = t[1];
  for (size_t i = 0; i < n; i += 16) {
    const __m512 a = _mm512_loadu_ps(t0 + i);
    const __m512 b = _mm512_loadu_ps(t1 + i);
    for (size_t k = 0; k < K; ++k) {
      sa[k] = _mm512_add_ps(sa[k], _mm512_mul_ps(a, _mm512_loadu_ps(wa[k] + i)));
      sb[k] = _mm512_add_ps(sb[k], _mm512_mul_ps(b, _mm512_loadu_ps(wb[k] + i)));
    }
  }
  if constexpr (K == 4) {
    fold4x512(sa[0], sa[1], sa[2], sa[3], ya);
    fold4x512(sb[0], sb[1], sb[2], sb[3], yb);
  } else {
    for (size_t k = 0; k < K; ++k) {
      ya[k] = fold512(sa[k]);
      yb[k] = fold512(sb[k]);
    }
  }
}

// Lanes s to s + 15 of low followed by high.
template <int S>
__attribute__((target("avx512f"), always_inline)) inline __m512 shiftedBy(__m512 low, __m512 high) {
  return __builtin_shufflevector(low, high, S, S + 1, S + 2, S + 3, S + 4, S + 5, S + 6, S + 7,
                                 S + 8, S + 9, S + 10, S + 11, S + 12, S + 13, S + 14, S + 15);
}

// batchStepped512's sums for one tap set, as the 32-bit build runs it: four sums, the two
// window vectors, the product and the tap vector fit its eight registers, with the shifts
// by the alignment instruction (no index vectors to keep). s[k] over the window that starts
// 12 - 4 k floats above newest.
template <int S>
__attribute__((target("avx512f"), always_inline)) inline __m512 alignedBy(__m512 low, __m512 high) {
  // All lanes selected; the masked form has a defined source, where the plain intrinsic
  // draws a false uninitialised-value warning from this compiler.
  const __m512i l = _mm512_castps_si512(low);
  return _mm512_castsi512_ps(
      _mm512_mask_alignr_epi32(l, static_cast<__mmask16>(0xFFFF), _mm512_castps_si512(high), l, S));
}

__attribute__((target("avx512f"), always_inline)) inline void steppedSums512(const float* t,
                                                                             const float* newest,
                                                                             size_t n,
                                                                             __m512 (&s)[4]) {
  __m512 s0 = _mm512_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
  __m512 low = _mm512_loadu_ps(newest);
  for (size_t i = 0; i < n; i += 16) {
    // The last step needs only the 12 floats up to the oldest window's end.
    const __m512 high = i + 16 < n ? _mm512_loadu_ps(newest + i + 16)
                                   : _mm512_maskz_loadu_ps(0x0FFF, newest + i + 16);
    // The tap vector held for its four products: the loads, not the arithmetic, bound
    // this loop.
    __m512 a = _mm512_loadu_ps(t + i);
    keepInRegister(a);
    s0 = _mm512_add_ps(s0, _mm512_mul_ps(a, alignedBy<12>(low, high)));
    s1 = _mm512_add_ps(s1, _mm512_mul_ps(a, alignedBy<8>(low, high)));
    s2 = _mm512_add_ps(s2, _mm512_mul_ps(a, alignedBy<4>(low, high)));
    s3 = _mm512_add_ps(s3, _mm512_mul_ps(a, low));
    low = high;
  }
  s[0] = s0;
  s[1] = s1;
  s[2] = s2;
  s[3] = s3;
}

// batch512<4> for the decimators' windows, each frame's four samples below the one before
// (w[k] = w[0] - 4 k): the four windows' vectors are shifts of two consecutive loads, so
// each step loads one new vector per tap set where the plain batch loads four, most of
// them across cache lines. Reads nothing beyond the windows.
__attribute__((target("avx512f"))) void batchStepped512(const float* const* t, const float* wa,
                                                        const float* wb, size_t n, double* ya,
                                                        double* yb) {
  if constexpr (kNarrowRegisters) {
    __m512 sums[4];
    steppedSums512(t[0], wa - 12, n, sums);
    for (size_t k = 0; k < 4; ++k) ya[k] = fold512(sums[k]);
    steppedSums512(t[1], wb - 12, n, sums);
    for (size_t k = 0; k < 4; ++k) yb[k] = fold512(sums[k]);
    return;
  }
  __m512 sa[4], sb[4];
  for (size_t k = 0; k < 4; ++k) sa[k] = sb[k] = _mm512_setzero_ps();
  const float* t0 = t[0];
  const float* t1 = t[1];
  // low: the 16 floats from the newest window's start on, high the next 16; window k
  // starts 12 - 4 k floats above the newest. The shifts go by lane selection: the
  // alignment intrinsic draws a false uninitialised-value warning from this compiler.
  const float* const newestA = wa - 12;
  const float* const newestB = wb - 12;
  __m512 lowA = _mm512_loadu_ps(newestA);
  __m512 lowB = _mm512_loadu_ps(newestB);
  auto step = [&](size_t i, __m512 highA, __m512 highB)
      __attribute__((target("avx512f"), always_inline)) {
    __m512 a = _mm512_loadu_ps(t0 + i);
    __m512 b = _mm512_loadu_ps(t1 + i);
    const __m512 xa[4] = {shiftedBy<12>(lowA, highA), shiftedBy<8>(lowA, highA),
                          shiftedBy<4>(lowA, highA), lowA};
    const __m512 xb[4] = {shiftedBy<12>(lowB, highB), shiftedBy<8>(lowB, highB),
                          shiftedBy<4>(lowB, highB), lowB};
    keepInRegisters(a, b);
    for (size_t k = 0; k < 4; ++k) {
      sa[k] = _mm512_add_ps(sa[k], _mm512_mul_ps(a, xa[k]));
      sb[k] = _mm512_add_ps(sb[k], _mm512_mul_ps(b, xb[k]));
    }
    lowA = highA;
    lowB = highB;
  };
  size_t i = 0;
  for (; i + 16 < n; i += 16)
    step(i, _mm512_loadu_ps(newestA + i + 16), _mm512_loadu_ps(newestB + i + 16));
  // The last step needs only the 12 floats up to the oldest window's end.
  if (i < n)
    step(i, _mm512_maskz_loadu_ps(0x0FFF, newestA + i + 16),
         _mm512_maskz_loadu_ps(0x0FFF, newestB + i + 16));
  fold4x512(sa[0], sa[1], sa[2], sa[3], ya);
  fold4x512(sb[0], sb[1], sb[2], sb[3], yb);
}

QXM_WIDE_ENTRY __attribute__((target("avx512f"))) void dot2Batch512(const float* const* t,
                                                                    const float* const* wa,
                                                                    const float* const* wb,
                                                                    size_t count, size_t n,
                                                                    double* ya, double* yb) {
  switch (count) {
    case 1: batch512<1>(t, wa, wb, n, ya, yb); break;
    case 2: batch512<2>(t, wa, wb, n, ya, yb); break;
    case 3: batch512<3>(t, wa, wb, n, ya, yb); break;
    case 4:
      if (wa[1] == wa[0] - 4 && wa[2] == wa[0] - 8 && wa[3] == wa[0] - 12 && wb[1] == wb[0] - 4 &&
          wb[2] == wb[0] - 8 && wb[3] == wb[0] - 12)
        batchStepped512(t, wa[0], wb[0], n, ya, yb);
      else
        batch512<4>(t, wa, wb, n, ya, yb);
      break;
    default: break;
  }
}

// Two tap sets over two windows one float apart (w1 = w0 - 1, as two pushes in a row leave
// an interpolator's windows), as the 32-bit build runs dot3x2Twice512: each step loads the
// first window's vector and takes the second's from it and the vector before by the
// alignment instruction, so that the four sums, the two window vectors, the one before and
// the product fit the eight registers. s[k][f]: tap set k over window f.
__attribute__((target("avx512f"), always_inline)) inline void adjacentSums512(
    const float* t0, const float* t1, const float* w0, size_t n, __m512 (&s)[2][2]) {
  __m512 s00 = _mm512_setzero_ps(), s01 = s00, s10 = s00, s11 = s00;
  // Only the float just below the first window (the second window's first) is read.
  __m512 before = _mm512_maskz_loadu_ps(0x8000, w0 - 16);
  for (size_t i = 0; i < n; i += 16) {
    // Each tap vector is loaded once for its two products: the loads, not the arithmetic,
    // bound this loop. The second window's vector takes the place of the one before.
    const __m512 x0 = _mm512_loadu_ps(w0 + i);
    __m512 tap = _mm512_loadu_ps(t0 + i);
    keepInRegister(tap);
    s00 = _mm512_add_ps(s00, _mm512_mul_ps(tap, x0));
    const __m512 x1 = alignedBy<15>(before, x0);
    s01 = _mm512_add_ps(s01, _mm512_mul_ps(tap, x1));
    tap = _mm512_loadu_ps(t1 + i);
    keepInRegister(tap);
    s10 = _mm512_add_ps(s10, _mm512_mul_ps(tap, x0));
    s11 = _mm512_add_ps(s11, _mm512_mul_ps(tap, x1));
    before = x0;
  }
  s[0][0] = s00;
  s[0][1] = s01;
  s[1][0] = s10;
  s[1][1] = s11;
}

// adjacentSums512 of one tap set.
__attribute__((target("avx512f"), always_inline)) inline void adjacentSums512(const float* t,
                                                                              const float* w0,
                                                                              size_t n,
                                                                              __m512 (&s)[2]) {
  __m512 s0 = _mm512_setzero_ps(), s1 = s0;
  __m512 before = _mm512_maskz_loadu_ps(0x8000, w0 - 16);
  for (size_t i = 0; i < n; i += 16) {
    const __m512 x0 = _mm512_loadu_ps(w0 + i);
    const __m512 x1 = alignedBy<15>(before, x0);
    __m512 tap = _mm512_loadu_ps(t + i);
    keepInRegister(tap);
    s0 = _mm512_add_ps(s0, _mm512_mul_ps(tap, x0));
    s1 = _mm512_add_ps(s1, _mm512_mul_ps(tap, x1));
    before = x0;
  }
  s[0] = s0;
  s[1] = s1;
}

QXM_WIDE_ENTRY __attribute__((target("avx512f"))) void dot3x2Twice512(const float* const* t,
                                                                      const float* const* wa,
                                                                      const float* const* wb,
                                                                      size_t n, double* out) {
  if constexpr (kNarrowRegisters) {
    if (wa[1] == wa[0] - 1 && wb[1] == wb[0] - 1) {
      // Per channel its first two tap sets over both windows, then its third:
      // out[6 f + 3 c + k].
      for (int c = 0; c < 2; ++c) {
        const float* const w0 = c == 0 ? wa[0] : wb[0];
        const float* const* tc = t + 3 * c;
        __m512 s[2][2];
        adjacentSums512(tc[0], tc[1], w0, n, s);
        double four[4];
        fold4x512(s[0][0], s[0][1], s[1][0], s[1][1], four);
        out[3 * c] = four[0];
        out[6 + 3 * c] = four[1];
        out[3 * c + 1] = four[2];
        out[6 + 3 * c + 1] = four[3];
        __m512 last[2];
        adjacentSums512(tc[2], w0, n, last);
        out[3 * c + 2] = fold512(last[0]);
        out[6 + 3 * c + 2] = fold512(last[1]);
      }
      return;
    }
    // Per channel its three tap sets over both frames' windows: out[6 f + 3 c + k].
    for (int c = 0; c < 2; ++c) {
      __m512 a[3][2];
      sums512(t + 3 * c, c == 0 ? wa : wb, n, a);
      for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k) out[6 * f + 3 * c + k] = fold512(a[k][f]);
    }
    return;
  }
  // Twelve named sums, so that they all stay in registers with the four windows' steps.
  __m512 a00 = _mm512_setzero_ps(), a01 = a00, a02 = a00, b00 = a00, b01 = a00, b02 = a00;
  __m512 a10 = a00, a11 = a00, a12 = a00, b10 = a00, b11 = a00, b12 = a00;
  const float *t0 = t[0], *t1 = t[1], *t2 = t[2], *t3 = t[3], *t4 = t[4], *t5 = t[5];
  const float *w0 = wa[0], *w1 = wa[1], *v0 = wb[0], *v1 = wb[1];
  for (size_t i = 0; i < n; i += 16) {
    __m512 x0 = _mm512_loadu_ps(w0 + i), x1 = _mm512_loadu_ps(w1 + i);
    __m512 y0 = _mm512_loadu_ps(v0 + i), y1 = _mm512_loadu_ps(v1 + i);
    __m512 p0 = _mm512_loadu_ps(t0 + i), p1 = _mm512_loadu_ps(t1 + i);
    __m512 p2 = _mm512_loadu_ps(t2 + i);
    keepInRegisters(x0, x1, y0, y1, p0, p1, p2);
    a00 = _mm512_add_ps(a00, _mm512_mul_ps(p0, x0));
    a01 = _mm512_add_ps(a01, _mm512_mul_ps(p1, x0));
    a02 = _mm512_add_ps(a02, _mm512_mul_ps(p2, x0));
    a10 = _mm512_add_ps(a10, _mm512_mul_ps(p0, x1));
    a11 = _mm512_add_ps(a11, _mm512_mul_ps(p1, x1));
    a12 = _mm512_add_ps(a12, _mm512_mul_ps(p2, x1));
    __m512 q0 = _mm512_loadu_ps(t3 + i), q1 = _mm512_loadu_ps(t4 + i);
    __m512 q2 = _mm512_loadu_ps(t5 + i);
    keepInRegisters(q0, q1, q2);
    b00 = _mm512_add_ps(b00, _mm512_mul_ps(q0, y0));
    b01 = _mm512_add_ps(b01, _mm512_mul_ps(q1, y0));
    b02 = _mm512_add_ps(b02, _mm512_mul_ps(q2, y0));
    b10 = _mm512_add_ps(b10, _mm512_mul_ps(q0, y1));
    b11 = _mm512_add_ps(b11, _mm512_mul_ps(q1, y1));
    b12 = _mm512_add_ps(b12, _mm512_mul_ps(q2, y1));
  }
  fold4x512(a00, a01, a02, b00, out);
  fold4x512(b01, b02, a10, a11, out + 4);
  fold4x512(a12, b10, b11, b12, out + 8);
}

QXM_WIDE_ENTRY __attribute__((target("avx"))) double dot256(const float* a, const float* b,
                                                            size_t n) {
  __m256 s01 = _mm256_setzero_ps(), s23 = _mm256_setzero_ps();
  for (size_t i = 0; i < n; i += 16) {
    s01 = _mm256_add_ps(s01, _mm256_mul_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    s23 = _mm256_add_ps(s23, _mm256_mul_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8)));
  }
  return fold256(s01, s23);
}

// The AVX kernels hold each dot product's sixteen sums in two eight-lane registers (lanes
// 0 to 7 and 8 to 15, as dot256) and run several dot products in one pass, so that their
// chains overlap: one accumulator's add waits for the one before it, and a single product's
// two chains keep the adders a quarter busy. lo[k][f] and hi[k][f]: tap set k over window f.
template <typename Value>
__attribute__((target("avx"), always_inline)) inline void keepInYmm(Value& v) {
  __asm__("" : "+x"(v));
}

template <size_t K, size_t F>
__attribute__((target("avx"), always_inline)) inline void sums256(const float* const* t,
                                                                  const float* const* w, size_t n,
                                                                  __m256 (&lo)[K][F],
                                                                  __m256 (&hi)[K][F]) {
  for (size_t k = 0; k < K; ++k)
    for (size_t f = 0; f < F; ++f) lo[k][f] = hi[k][f] = _mm256_setzero_ps();
  for (size_t i = 0; i < n; i += 16) {
    __m256 x[F];
    for (size_t f = 0; f < F; ++f) {
      x[f] = _mm256_loadu_ps(w[f] + i);
      keepInYmm(x[f]);
    }
    for (size_t k = 0; k < K; ++k)
      for (size_t f = 0; f < F; ++f)
        lo[k][f] = _mm256_add_ps(lo[k][f], _mm256_mul_ps(x[f], _mm256_loadu_ps(t[k] + i)));
    for (size_t f = 0; f < F; ++f) {
      x[f] = _mm256_loadu_ps(w[f] + i + 8);
      keepInYmm(x[f]);
    }
    for (size_t k = 0; k < K; ++k)
      for (size_t f = 0; f < F; ++f)
        hi[k][f] = _mm256_add_ps(hi[k][f], _mm256_mul_ps(x[f], _mm256_loadu_ps(t[k] + i + 8)));
  }
}

// fold256 of four dot products at once, into out[0..3]: each one's four four-lane sums
// added pairwise in float ((s3 + s2) + (s1 + s0), as foldWide), the four transposed into
// lanes and added in double, highest first.
__attribute__((target("avx"), always_inline)) inline void fold4x256(const __m256 (&lo)[4],
                                                                    const __m256 (&hi)[4],
                                                                    double* out) {
  __m128 q[4];
  for (int k = 0; k < 4; ++k)
    q[k] = _mm_add_ps(_mm_add_ps(_mm256_extractf128_ps(hi[k], 1), _mm256_castps256_ps128(hi[k])),
                      _mm_add_ps(_mm256_extractf128_ps(lo[k], 1), _mm256_castps256_ps128(lo[k])));
  _MM_TRANSPOSE4_PS(q[0], q[1], q[2], q[3]); // q[j]: lane j of the four sums
  const __m256d sum =
      _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_cvtps_pd(q[3]), _mm256_cvtps_pd(q[2])),
                                  _mm256_cvtps_pd(q[1])),
                    _mm256_cvtps_pd(q[0]));
  _mm256_storeu_pd(out, sum);
}

QXM_WIDE_ENTRY __attribute__((target("avx"))) void dot3x256(const float* const* t, const float* b,
                                                            size_t n, double* out) {
  __m256 lo[3][1], hi[3][1];
  sums256(t, &b, n, lo, hi);
  for (int k = 0; k < 3; ++k) out[k] = fold256(lo[k][0], hi[k][0]);
}

QXM_WIDE_ENTRY __attribute__((target("avx"))) void dot2x256(const float* const* t,
                                                            const float* const* w, size_t n,
                                                            double* out) {
  __m256 a0 = _mm256_setzero_ps(), a1 = a0, b0 = a0, b1 = a0;
  const float *t0 = t[0], *t1 = t[1], *w0 = w[0], *w1 = w[1];
  for (size_t i = 0; i < n; i += 16) {
    a0 = _mm256_add_ps(a0, _mm256_mul_ps(_mm256_loadu_ps(t0 + i), _mm256_loadu_ps(w0 + i)));
    b0 = _mm256_add_ps(b0, _mm256_mul_ps(_mm256_loadu_ps(t1 + i), _mm256_loadu_ps(w1 + i)));
    a1 = _mm256_add_ps(a1, _mm256_mul_ps(_mm256_loadu_ps(t0 + i + 8), _mm256_loadu_ps(w0 + i + 8)));
    b1 = _mm256_add_ps(b1, _mm256_mul_ps(_mm256_loadu_ps(t1 + i + 8), _mm256_loadu_ps(w1 + i + 8)));
  }
  out[0] = fold256(a0, a1);
  out[1] = fold256(b0, b1);
}

QXM_WIDE_ENTRY __attribute__((target("avx"))) void dot3x2x256(const float* const* t,
                                                              const float* const* w, size_t n,
                                                              double* out) {
  for (int c = 0; c < 2; ++c) {
    __m256 lo[3][1], hi[3][1];
    sums256(t + 3 * c, w + c, n, lo, hi);
    for (int k = 0; k < 3; ++k) out[3 * c + k] = fold256(lo[k][0], hi[k][0]);
  }
}

// One tap set over `count` windows (at most kBatch): ys[k] for the window w[k].
__attribute__((target("avx"), always_inline)) inline void batch256(const float* t,
                                                                   const float* const* w,
                                                                   size_t count, size_t n,
                                                                   double* ys) {
  // Four windows at once where the registers allow it, else two (the 32-bit build's eight
  // registers hold two windows' sums and steps).
  if (!kNarrowRegisters && count == 4) {
    __m256 lo[1][4], hi[1][4];
    sums256(&t, w, n, lo, hi);
    fold4x256(lo[0], hi[0], ys);
    return;
  }
  size_t k = 0;
  for (; k + 2 <= count; k += 2) {
    __m256 lo[1][2], hi[1][2];
    sums256(&t, w + k, n, lo, hi);
    ys[k] = fold256(lo[0][0], hi[0][0]);
    ys[k + 1] = fold256(lo[0][1], hi[0][1]);
  }
  for (; k < count; ++k) ys[k] = dot256(t, w[k], n);
}

// Lanes 4 to 7 of a followed by lanes 0 to 3 of b: the vector four floats above a's.
__attribute__((target("avx"), always_inline)) inline __m256 middleOf(__m256 a, __m256 b) {
  return _mm256_permute2f128_ps(a, b, 0x21);
}

// The vector at p, or for the last step of an upper half, whose windows end four floats
// further, those four floats in both halves.
template <bool EndOnly>
__attribute__((target("avx"), always_inline)) inline __m256 loadWindowVector(const float* p) {
  if constexpr (EndOnly) {
    const __m128 end = _mm_loadu_ps(p);
    return _mm256_set_m128(end, end);
  }
  return _mm256_loadu_ps(p);
}

// One half (lanes 0 to 7 for H = 0, 8 to 15 for H = 8) of the sums of one tap set over four
// stepped windows (window k starts 12 - 4 k floats above newest, as batchStepped512): the
// windows' vectors at one step are the two loaded from newest on, the one carried from the
// step before and their middles, so each step loads two window vectors and the tap vector
// for four products, where batch256 loads a window vector for each. The four sums, the tap
// vector, two window vectors and the product fit the 32-bit build's eight registers. Reads
// nothing beyond the windows.
template <size_t H, bool Last>
__attribute__((target("avx"), always_inline)) inline void steppedHalfStep256(
    const float* t, const float* newest, size_t i, __m256& low, __m256& s0, __m256& s1, __m256& s2,
    __m256& s3) {
  __m256 tap = _mm256_loadu_ps(t + H + i);
  __m256 mid = _mm256_loadu_ps(newest + H + i + 8);
  keepInYmm(tap);
  keepInYmm(mid);
  s3 = _mm256_add_ps(s3, _mm256_mul_ps(low, tap));
  s2 = _mm256_add_ps(s2, _mm256_mul_ps(middleOf(low, mid), tap));
  s1 = _mm256_add_ps(s1, _mm256_mul_ps(mid, tap));
  // The newest vector is loaded once the oldest has had its last use, so that the two are
  // never held at once.
  low = loadWindowVector < Last && H != 0 > (newest + H + i + 16);
  s0 = _mm256_add_ps(s0, _mm256_mul_ps(middleOf(mid, low), tap));
}

template <size_t H>
__attribute__((target("avx"), always_inline)) inline void steppedHalfSums256(const float* t,
                                                                             const float* newest,
                                                                             size_t n,
                                                                             __m256 (&s)[4]) {
  __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
  __m256 low = _mm256_loadu_ps(newest + H);
  size_t i = 0;
  for (; i + 16 < n; i += 16) steppedHalfStep256<H, false>(t, newest, i, low, s0, s1, s2, s3);
  if (i < n) steppedHalfStep256<H, true>(t, newest, i, low, s0, s1, s2, s3);
  s[0] = s0;
  s[1] = s1;
  s[2] = s2;
  s[3] = s3;
}

// Both halves of steppedHalfSums256 in one pass, where sixteen registers hold the eight
// sums, both tap vectors and four window vectors: each step loads two window vectors for
// eight products, and the middle of the two carried ones serves both halves.
__attribute__((target("avx"), always_inline)) inline void steppedSums256(const float* t,
                                                                         const float* newest,
                                                                         size_t n, __m256 (&lo)[4],
                                                                         __m256 (&hi)[4]) {
  for (int k = 0; k < 4; ++k) lo[k] = hi[k] = _mm256_setzero_ps();
  __m256 v0 = _mm256_loadu_ps(newest);
  __m256 v1 = _mm256_loadu_ps(newest + 8);
  auto step = [&](size_t i, __m256 v2, __m256 v3) __attribute__((target("avx"), always_inline)) {
    const __m256 tapLo = _mm256_loadu_ps(t + i);
    const __m256 tapHi = _mm256_loadu_ps(t + i + 8);
    const __m256 m12 = middleOf(v1, v2);
    lo[3] = _mm256_add_ps(lo[3], _mm256_mul_ps(v0, tapLo));
    lo[2] = _mm256_add_ps(lo[2], _mm256_mul_ps(middleOf(v0, v1), tapLo));
    lo[1] = _mm256_add_ps(lo[1], _mm256_mul_ps(v1, tapLo));
    lo[0] = _mm256_add_ps(lo[0], _mm256_mul_ps(m12, tapLo));
    hi[3] = _mm256_add_ps(hi[3], _mm256_mul_ps(v1, tapHi));
    hi[2] = _mm256_add_ps(hi[2], _mm256_mul_ps(m12, tapHi));
    hi[1] = _mm256_add_ps(hi[1], _mm256_mul_ps(v2, tapHi));
    hi[0] = _mm256_add_ps(hi[0], _mm256_mul_ps(middleOf(v2, v3), tapHi));
    v0 = v2;
    v1 = v3;
  };
  size_t i = 0;
  for (; i + 16 < n; i += 16)
    step(i, _mm256_loadu_ps(newest + i + 16), _mm256_loadu_ps(newest + i + 24));
  if (i < n) step(i, _mm256_loadu_ps(newest + i + 16), loadWindowVector<true>(newest + i + 24));
}

QXM_WIDE_ENTRY __attribute__((target("avx"))) void dot2Batch256(const float* const* t,
                                                                const float* const* wa,
                                                                const float* const* wb,
                                                                size_t count, size_t n, double* ya,
                                                                double* yb) {
  if (count == 4 && wa[1] == wa[0] - 4 && wa[2] == wa[0] - 8 && wa[3] == wa[0] - 12 &&
      wb[1] == wb[0] - 4 && wb[2] == wb[0] - 8 && wb[3] == wb[0] - 12) {
    for (int c = 0; c < 2; ++c) {
      const float* const newest = (c == 0 ? wa[0] : wb[0]) - 12;
      __m256 lo[4], hi[4];
      if constexpr (!kNarrowRegisters) {
        steppedSums256(t[c], newest, n, lo, hi);
        fold4x256(lo, hi, c == 0 ? ya : yb);
        continue;
      }
      steppedHalfSums256<0>(t[c], newest, n, lo);
      // The lower halves wait in memory, so that the upper half's pass has every register.
      float kept[4][8];
      for (int k = 0; k < 4; ++k) _mm256_storeu_ps(kept[k], lo[k]);
      __asm__("" : : "r"(kept) : "memory");
      steppedHalfSums256<8>(t[c], newest, n, hi);
      for (int k = 0; k < 4; ++k) lo[k] = _mm256_loadu_ps(kept[k]);
      fold4x256(lo, hi, c == 0 ? ya : yb);
    }
    return;
  }
  batch256(t[0], wa, count, n, ya);
  batch256(t[1], wb, count, n, yb);
}

// Per channel its three tap sets over both frames' windows (one frame at a time in the
// 32-bit build): out[6 f + 3 c + k].
QXM_WIDE_ENTRY __attribute__((target("avx"))) void dot3x2Twice256(const float* const* t,
                                                                  const float* const* wa,
                                                                  const float* const* wb, size_t n,
                                                                  double* out) {
  for (int c = 0; c < 2; ++c) {
    const float* const* w = c == 0 ? wa : wb;
    if constexpr (kNarrowRegisters) {
      for (int f = 0; f < 2; ++f) {
        __m256 lo[3][1], hi[3][1];
        sums256(t + 3 * c, w + f, n, lo, hi);
        for (int k = 0; k < 3; ++k) out[6 * f + 3 * c + k] = fold256(lo[k][0], hi[k][0]);
      }
    } else {
      __m256 lo[3][2], hi[3][2];
      sums256(t + 3 * c, w, n, lo, hi);
      for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k) out[6 * f + 3 * c + k] = fold256(lo[k][f], hi[k][f]);
    }
  }
}

void dot3x2TwiceSse2(const float* const* t, const float* const* wa, const float* const* wb,
                     size_t n, double* out) {
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 6; ++k)
      out[6 * f + k] = FirFilter::portableDot(t[k], k < 3 ? wa[f] : wb[f], n);
}

void dot2BatchSse2(const float* const* t, const float* const* wa, const float* const* wb,
                   size_t count, size_t n, double* ya, double* yb) {
  for (size_t k = 0; k < count; ++k) {
    ya[k] = FirFilter::portableDot(t[0], wa[k], n);
    yb[k] = FirFilter::portableDot(t[1], wb[k], n);
  }
}

double dotSse2(const float* a, const float* b, size_t n) { return FirFilter::portableDot(a, b, n); }

void dot2Sse2(const float* const* t, const float* const* w, size_t n, double* out) {
  for (int k = 0; k < 2; ++k) out[k] = FirFilter::portableDot(t[k], w[k], n);
}

void dot3x2Sse2(const float* const* t, const float* const* w, size_t n, double* out) {
  for (int k = 0; k < 6; ++k) out[k] = FirFilter::portableDot(t[k], w[k / 3], n);
}

void dot3Sse2(const float* const* t, const float* b, size_t n, double* out) {
  for (int k = 0; k < 3; ++k) out[k] = FirFilter::portableDot(t[k], b, n);
}

using vectorwidth::Width;

// First calls pick the kernels for this machine, then go straight to them.
double resolveDot(const float* a, const float* b, size_t n);
void resolveDot3(const float* const* t, const float* b, size_t n, double* out);
void resolveDot2(const float* const* t, const float* const* w, size_t n, double* out);
void resolveDot3x2(const float* const* t, const float* const* w, size_t n, double* out);
void resolveDot2Batch(const float* const* t, const float* const* wa, const float* const* wb,
                      size_t count, size_t n, double* ya, double* yb);
void resolveDot3x2Twice(const float* const* t, const float* const* wa, const float* const* wb,
                        size_t n, double* out);

void choose() {
  switch (vectorwidth::widest()) {
    case Width::Avx512:
      FirFilter::wideDot.store(dot512);
      FirFilter::wideDot3.store(dot3x512);
      FirFilter::wideDot2.store(dot2x512);
      FirFilter::wideDot3x2.store(dot3x2x512);
      FirFilter::wideDot2Batch.store(dot2Batch512);
      FirFilter::wideDot3x2Twice.store(dot3x2Twice512);
      break;
    case Width::Avx:
      FirFilter::wideDot.store(dot256);
      FirFilter::wideDot3.store(dot3x256);
      FirFilter::wideDot2.store(dot2x256);
      FirFilter::wideDot3x2.store(dot3x2x256);
      FirFilter::wideDot2Batch.store(dot2Batch256);
      FirFilter::wideDot3x2Twice.store(dot3x2Twice256);
      break;
    case Width::Sse2:
      FirFilter::wideDot.store(dotSse2);
      FirFilter::wideDot3.store(dot3Sse2);
      FirFilter::wideDot2.store(dot2Sse2);
      FirFilter::wideDot3x2.store(dot3x2Sse2);
      FirFilter::wideDot2Batch.store(dot2BatchSse2);
      FirFilter::wideDot3x2Twice.store(dot3x2TwiceSse2);
      break;
  }
}

double resolveDot(const float* a, const float* b, size_t n) {
  choose();
  return FirFilter::wideDot.load()(a, b, n);
}

void resolveDot3(const float* const* t, const float* b, size_t n, double* out) {
  choose();
  FirFilter::wideDot3.load()(t, b, n, out);
}

void resolveDot2(const float* const* t, const float* const* w, size_t n, double* out) {
  choose();
  FirFilter::wideDot2.load()(t, w, n, out);
}

void resolveDot3x2(const float* const* t, const float* const* w, size_t n, double* out) {
  choose();
  FirFilter::wideDot3x2.load()(t, w, n, out);
}

void resolveDot2Batch(const float* const* t, const float* const* wa, const float* const* wb,
                      size_t count, size_t n, double* ya, double* yb) {
  choose();
  FirFilter::wideDot2Batch.load()(t, wa, wb, count, n, ya, yb);
}

void resolveDot3x2Twice(const float* const* t, const float* const* wa, const float* const* wb,
                        size_t n, double* out) {
  choose();
  FirFilter::wideDot3x2Twice.load()(t, wa, wb, n, out);
}

} // namespace

std::atomic<FirFilter::TwiceKernel> FirFilter::wideDot3x2Twice{resolveDot3x2Twice};
std::atomic<FirFilter::BatchKernel> FirFilter::wideDot2Batch{resolveDot2Batch};
std::atomic<FirFilter::PairKernel> FirFilter::wideDot2{resolveDot2};
std::atomic<FirFilter::PairKernel> FirFilter::wideDot3x2{resolveDot3x2};
std::atomic<FirFilter::DotKernel> FirFilter::wideDot{resolveDot};
std::atomic<FirFilter::Dot3Kernel> FirFilter::wideDot3{resolveDot3};

const char* FirFilter::kernelName() {
  switch (vectorwidth::widest()) {
    case Width::Avx512: return "avx512";
    case Width::Avx: return "avx";
    case Width::Sse2: return "sse2";
  }
  return "sse2";
}

#endif

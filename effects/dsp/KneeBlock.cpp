#include "KneeBlock.h"

#include "VectorWidth.h"

#if QXM_WIDE_KERNELS
#include <immintrin.h>
#endif

namespace kneeblock {
namespace {

__attribute__((always_inline)) inline void pairByPair(const SoftKnee& a, const SoftKnee& b,
                                                      const double* levels, double* gains,
                                                      unsigned n) {
  using namespace doublepair;
  for (unsigned i = 0; i < n; ++i)
    store(gains + 2 * i, SoftKnee::gainPair(a, b, load(levels + 2 * i)));
}

void portable(const SoftKnee& a, const SoftKnee& b, const double* levels, double* gains,
              unsigned n) {
  pairByPair(a, b, levels, gains, n);
}

#if QXM_WIDE_KERNELS

__attribute__((target("avx512f"))) inline __m512d lanes(double x, double y) {
  return _mm512_set_pd(y, x, y, x, y, x, y, x);
}

// Four pairs per register (a in the even lanes). Every lane takes gainPair's steps in its
// order; where gainPair returns early, the selects at the end give the same 1. This file
// is compiled without contraction into fused multiply-adds.
QXM_WIDE_ENTRY __attribute__((target("avx512f"))) void wide(const SoftKnee& a, const SoftKnee& b,
                                                            const double* levels, double* gains,
                                                            unsigned n) {
  const __m512d start = lanes(a.getStart(), b.getStart());
  const __m512d end = lanes(a.getEnd(), b.getEnd());
  const __m512d width = lanes(a.getWidth(), b.getWidth());
  const __m512d ceiling = lanes(a.getCeiling(), b.getCeiling());
  const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
  const __m512d negStart = _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(start), sign));
  const __m512d zero = _mm512_setzero_pd(), one = _mm512_set1_pd(1.0);
  const __m512d k4 = _mm512_set1_pd(-0.173828125), k6 = _mm512_set1_pd(0.07080078125);
  const __m512d k8 = _mm512_set1_pd(-0.0115966796875), k10 = _mm512_set1_pd(0.000701904296875);
  const __mmask8 widthPositive = _mm512_cmp_pd_mask(width, zero, _CMP_GT_OQ);
  unsigned i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m512d level = _mm512_loadu_pd(levels + 2 * i);
    const __m512d magnitude = _mm512_abs_pd(level); // the sign bit cleared
    const __m512d q =
        _mm512_mask_blend_pd(_mm512_cmp_pd_mask(level, zero, _CMP_GT_OQ), negStart, start);
    const __m512d d = _mm512_div_pd(_mm512_sub_pd(level, q), width);
    const __m512d d2 = _mm512_mul_pd(d, d);
    const __m512d d4 = _mm512_mul_pd(d2, d2);
    const __m512d inner = _mm512_add_pd(k8, _mm512_mul_pd(d2, k10));
    const __m512d middle = _mm512_add_pd(k6, _mm512_mul_pd(d2, inner));
    const __m512d outer = _mm512_add_pd(k4, _mm512_mul_pd(d2, middle));
    const __m512d p = _mm512_add_pd(one, _mm512_mul_pd(d4, outer));
    __m512d g = _mm512_div_pd(_mm512_add_pd(q, _mm512_mul_pd(_mm512_mul_pd(width, d), p)), level);
    g = _mm512_mask_blend_pd(widthPositive, one, g);
    // As gainPair, the ceiling's division only where a level is above the knee's end.
    const __mmask8 above = _mm512_cmp_pd_mask(magnitude, end, _CMP_GT_OQ);
    if (above) g = _mm512_mask_blend_pd(above, g, _mm512_div_pd(ceiling, magnitude));
    g = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(start, magnitude, _CMP_GT_OQ), g, one);
    g = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(level, zero, _CMP_EQ_OQ), g, one);
    _mm512_storeu_pd(gains + 2 * i, g);
  }
  // The last pairs one at a time in the VEX encoding, with the upper halves cleared.
  _mm256_zeroupper();
  pairByPair(a, b, levels + 2 * i, gains + 2 * i, n - i);
}

// m ? x : y per lane, m a comparison's all-ones or all-zeros lanes (bitwise: the blend
// intrinsic's compare-and-blend the compiler expands lane by lane for AVX).
__attribute__((target("avx"), always_inline)) inline __m256d select256(__m256d m, __m256d x,
                                                                       __m256d y) {
  return _mm256_or_pd(_mm256_and_pd(m, x), _mm256_andnot_pd(m, y));
}

// wide's steps with two pairs per register.
QXM_WIDE_ENTRY __attribute__((target("avx"))) void wide256(const SoftKnee& a, const SoftKnee& b,
                                                           const double* levels, double* gains,
                                                           unsigned n) {
  const __m256d start = _mm256_setr_pd(a.getStart(), b.getStart(), a.getStart(), b.getStart());
  const __m256d end = _mm256_setr_pd(a.getEnd(), b.getEnd(), a.getEnd(), b.getEnd());
  const __m256d width = _mm256_setr_pd(a.getWidth(), b.getWidth(), a.getWidth(), b.getWidth());
  const __m256d ceiling =
      _mm256_setr_pd(a.getCeiling(), b.getCeiling(), a.getCeiling(), b.getCeiling());
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d negStart = _mm256_xor_pd(start, sign);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  const __m256d k4 = _mm256_set1_pd(-0.173828125), k6 = _mm256_set1_pd(0.07080078125);
  const __m256d k8 = _mm256_set1_pd(-0.0115966796875), k10 = _mm256_set1_pd(0.000701904296875);
  const __m256d widthPositive = _mm256_cmp_pd(width, zero, _CMP_GT_OQ);
  unsigned i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m256d level = _mm256_loadu_pd(levels + 2 * i);
    const __m256d magnitude = _mm256_andnot_pd(sign, level); // the sign bit cleared
    const __m256d q = select256(_mm256_cmp_pd(level, zero, _CMP_GT_OQ), start, negStart);
    const __m256d d = _mm256_div_pd(_mm256_sub_pd(level, q), width);
    const __m256d d2 = _mm256_mul_pd(d, d);
    const __m256d d4 = _mm256_mul_pd(d2, d2);
    const __m256d inner = _mm256_add_pd(k8, _mm256_mul_pd(d2, k10));
    const __m256d middle = _mm256_add_pd(k6, _mm256_mul_pd(d2, inner));
    const __m256d outer = _mm256_add_pd(k4, _mm256_mul_pd(d2, middle));
    const __m256d p = _mm256_add_pd(one, _mm256_mul_pd(d4, outer));
    __m256d g = _mm256_div_pd(_mm256_add_pd(q, _mm256_mul_pd(_mm256_mul_pd(width, d), p)), level);
    g = select256(widthPositive, g, one);
    // As gainPair, the ceiling's division only where a level is above the knee's end.
    const __m256d above = _mm256_cmp_pd(magnitude, end, _CMP_GT_OQ);
    if (_mm256_movemask_pd(above)) g = select256(above, _mm256_div_pd(ceiling, magnitude), g);
    g = select256(_mm256_cmp_pd(start, magnitude, _CMP_GT_OQ), one, g);
    g = select256(_mm256_cmp_pd(level, zero, _CMP_EQ_OQ), one, g);
    _mm256_storeu_pd(gains + 2 * i, g);
  }
  _mm256_zeroupper();
  pairByPair(a, b, levels + 2 * i, gains + 2 * i, n - i);
}

using Kernel = void (*)(const SoftKnee&, const SoftKnee&, const double*, double*, unsigned);

Kernel choose() { return vectorwidth::choose<Kernel>(portable, wide256, wide); }

#endif

} // namespace

void gainPairs(const SoftKnee& a, const SoftKnee& b, const double* levels, double* gains,
               unsigned n) {
#if QXM_WIDE_KERNELS
  static const Kernel kernel = choose();
  kernel(a, b, levels, gains, n);
#else
  portable(a, b, levels, gains, n);
#endif
}

} // namespace kneeblock

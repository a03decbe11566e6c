#include "FirFilter.h"

void FirFilter::setTaps(const double* prototype, size_t count, bool withHistory) {
  tapCount_ = count;
  paddedCount_ = (count + 15) / 16 * 16;
  taps_.assign(paddedCount_, 0.0f);
  for (size_t i = 0; i < count; ++i) taps_[i] = static_cast<float>(prototype[i]);
  if (withHistory) history_.setLength(count);
}

#if QXM_FIR_WIDE

#include <immintrin.h>

// The wide kernels keep the portable kernel's lanes: a 16-lane register holds the four
// four-lane accumulators side by side (an 8-lane pair holds two each), every step is a
// separate multiply and add (this file is compiled without contraction into fused
// multiply-adds), and the fold is the portable one.
namespace {

inline double fold(__m128 s0, __m128 s1, __m128 s2, __m128 s3) {
  const __m128 q = _mm_add_ps(_mm_add_ps(s3, s2), _mm_add_ps(s1, s0));
  alignas(16) float f[4];
  _mm_store_ps(f, q);
  return ((static_cast<double>(f[3]) + static_cast<double>(f[2])) + static_cast<double>(f[1])) +
         static_cast<double>(f[0]);
}

__attribute__((target("avx512f"))) inline double fold512(__m512 s) {
  alignas(64) float f[16];
  _mm512_store_ps(f, s);
  return fold(_mm_load_ps(f), _mm_load_ps(f + 4), _mm_load_ps(f + 8), _mm_load_ps(f + 12));
}

__attribute__((target("avx"))) inline double fold256(__m256 s01, __m256 s23) {
  return fold(_mm256_castps256_ps128(s01), _mm256_extractf128_ps(s01, 1),
              _mm256_castps256_ps128(s23), _mm256_extractf128_ps(s23, 1));
}

__attribute__((target("avx512f"))) double dot512(const float* a, const float* b, size_t n) {
  __m512 s = _mm512_setzero_ps();
  for (size_t i = 0; i < n; i += 16)
    s = _mm512_add_ps(s, _mm512_mul_ps(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i)));
  return fold512(s);
}

__attribute__((target("avx512f"))) void dot3x512(const float* const* t, const float* b, size_t n,
                                                 double* out) {
  __m512 s0 = _mm512_setzero_ps(), s1 = _mm512_setzero_ps(), s2 = _mm512_setzero_ps();
  const float* t0 = t[0];
  const float* t1 = t[1];
  const float* t2 = t[2];
  for (size_t i = 0; i < n; i += 16) {
    const __m512 w = _mm512_loadu_ps(b + i);
    s0 = _mm512_add_ps(s0, _mm512_mul_ps(_mm512_loadu_ps(t0 + i), w));
    s1 = _mm512_add_ps(s1, _mm512_mul_ps(_mm512_loadu_ps(t1 + i), w));
    s2 = _mm512_add_ps(s2, _mm512_mul_ps(_mm512_loadu_ps(t2 + i), w));
  }
  out[0] = fold512(s0);
  out[1] = fold512(s1);
  out[2] = fold512(s2);
}

__attribute__((target("avx512f"))) void dot2x512(const float* const* t, const float* const* w,
                                                 size_t n, double* out) {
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

__attribute__((target("avx512f"))) void dot3x2x512(const float* const* t, const float* const* w,
                                                   size_t n, double* out) {
  __m512 s[6];
  for (int k = 0; k < 6; ++k) s[k] = _mm512_setzero_ps();
  for (size_t i = 0; i < n; i += 16) {
    const __m512 a = _mm512_loadu_ps(w[0] + i);
    const __m512 b = _mm512_loadu_ps(w[1] + i);
    for (int k = 0; k < 3; ++k) {
      s[k] = _mm512_add_ps(s[k], _mm512_mul_ps(_mm512_loadu_ps(t[k] + i), a));
      s[k + 3] = _mm512_add_ps(s[k + 3], _mm512_mul_ps(_mm512_loadu_ps(t[k + 3] + i), b));
    }
  }
  for (int k = 0; k < 6; ++k) out[k] = fold512(s[k]);
}

__attribute__((target("avx"))) double dot256(const float* a, const float* b, size_t n) {
  __m256 s01 = _mm256_setzero_ps(), s23 = _mm256_setzero_ps();
  for (size_t i = 0; i < n; i += 16) {
    s01 = _mm256_add_ps(s01, _mm256_mul_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    s23 = _mm256_add_ps(s23, _mm256_mul_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8)));
  }
  return fold256(s01, s23);
}

__attribute__((target("avx"))) void dot3x256(const float* const* t, const float* b, size_t n,
                                             double* out) {
  for (int k = 0; k < 3; ++k) out[k] = dot256(t[k], b, n);
}

__attribute__((target("avx"))) void dot2x256(const float* const* t, const float* const* w, size_t n,
                                             double* out) {
  for (int k = 0; k < 2; ++k) out[k] = dot256(t[k], w[k], n);
}

__attribute__((target("avx"))) void dot3x2x256(const float* const* t, const float* const* w,
                                               size_t n, double* out) {
  for (int k = 0; k < 6; ++k) out[k] = dot256(t[k], w[k / 3], n);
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

enum class Width { Sse2, Avx, Avx512 };

Width machineWidth() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return Width::Avx512;
  if (__builtin_cpu_supports("avx")) return Width::Avx;
  return Width::Sse2;
}

// First calls pick the kernels for this machine, then go straight to them.
double resolveDot(const float* a, const float* b, size_t n);
void resolveDot3(const float* const* t, const float* b, size_t n, double* out);
void resolveDot2(const float* const* t, const float* const* w, size_t n, double* out);
void resolveDot3x2(const float* const* t, const float* const* w, size_t n, double* out);

void choose() {
  switch (machineWidth()) {
    case Width::Avx512:
      FirFilter::wideDot.store(dot512);
      FirFilter::wideDot3.store(dot3x512);
      FirFilter::wideDot2.store(dot2x512);
      FirFilter::wideDot3x2.store(dot3x2x512);
      break;
    case Width::Avx:
      FirFilter::wideDot.store(dot256);
      FirFilter::wideDot3.store(dot3x256);
      FirFilter::wideDot2.store(dot2x256);
      FirFilter::wideDot3x2.store(dot3x2x256);
      break;
    case Width::Sse2:
      FirFilter::wideDot.store(dotSse2);
      FirFilter::wideDot3.store(dot3Sse2);
      FirFilter::wideDot2.store(dot2Sse2);
      FirFilter::wideDot3x2.store(dot3x2Sse2);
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

} // namespace

std::atomic<FirFilter::PairKernel> FirFilter::wideDot2{resolveDot2};
std::atomic<FirFilter::PairKernel> FirFilter::wideDot3x2{resolveDot3x2};
std::atomic<FirFilter::DotKernel> FirFilter::wideDot{resolveDot};
std::atomic<FirFilter::Dot3Kernel> FirFilter::wideDot3{resolveDot3};

const char* FirFilter::kernelName() {
  switch (machineWidth()) {
    case Width::Avx512: return "avx512";
    case Width::Avx: return "avx";
    case Width::Sse2: return "sse2";
  }
  return "sse2";
}

#endif

#pragma once

// The run-time choice of vector width for the wide kernels: x86-64 builds for the Mac
// form only (the Windows builds keep one kernel: their 16-byte stack alignment does not
// hold wider registers). Files with wide kernels are compiled without contraction into
// fused multiply-adds, so every width gives the portable kernel's results to the bit.
#if defined(__x86_64__) && !defined(_WIN32)
#define QXM_WIDE_KERNELS 1
#else
#define QXM_WIDE_KERNELS 0
#endif

#if QXM_WIDE_KERNELS
#include <cstdlib>
#include <cstring>
#endif

namespace vectorwidth {

enum class Width { Sse2, Avx, Avx512 };

#if QXM_WIDE_KERNELS
// The widest this machine runs (AVX-512 counts with its 128- and 256-bit forms only),
// narrowed to QXM_VECTOR_WIDTH ("sse2", "avx") when that is set, so that tests and
// benchmarks can run the narrower kernels on a wide machine.
inline Width widest() {
  Width w = Width::Sse2;
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
    w = Width::Avx512;
  else if (__builtin_cpu_supports("avx"))
    w = Width::Avx;
  if (const char* cap = std::getenv("QXM_VECTOR_WIDTH")) {
    if (std::strcmp(cap, "sse2") == 0) return Width::Sse2;
    if (std::strcmp(cap, "avx") == 0 && w == Width::Avx512) return Width::Avx;
  }
  return w;
}

// The one of three forms of a kernel that widest() asks for.
template <typename Kernel>
inline Kernel choose(Kernel portable, Kernel avx, Kernel avx512) {
  switch (widest()) {
    case Width::Avx512: return avx512;
    case Width::Avx: return avx;
    case Width::Sse2: break;
  }
  return portable;
}
#endif

} // namespace vectorwidth

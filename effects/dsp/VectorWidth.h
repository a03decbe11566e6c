#pragma once

// The run-time choice of vector width for the wide kernels, in every x86 build (x86-64 and
// the 32-bit Windows build, whose baseline is SSE2). Files with wide kernels are compiled
// without contraction into fused multiply-adds, so every width gives the portable kernel's
// results to the bit.
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2_MATH__))
#define QXM_WIDE_KERNELS 1
#else
#define QXM_WIDE_KERNELS 0
#endif

// On the entry of every wide kernel (a function a chooser hands out). 32-bit Windows keeps
// only 4-byte stack alignment at calls, so there the entry aligns the stack itself and the
// kernel's spills of wide registers find their slots aligned; x86-64 calls keep 16 bytes.
// The Windows builds' tests read the DLLs' machine code for an aligned vector move against
// a stack slot not aligned for it (tests/effects/wide_code_check.py).
#if defined(__i386__)
#define QXM_WIDE_ENTRY __attribute__((force_align_arg_pointer))
#else
#define QXM_WIDE_ENTRY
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

// Wide code (256- and 512-bit registers) leaves the processor's upper register state in use.
// On x86-64 the vzeroupper that ends every wide kernel clears it. In 32-bit mode vzeroupper
// reaches only the eight registers that mode has, the state stays in use, and the processor
// then runs legacy SSE instructions (the 32-bit build's SSE2 code, and its host's) about
// twice as slowly until the state is next restored from memory, which the system does only
// at a thread switch. restoreUpperState() restores it at once: in 32-bit builds on a machine
// with AVX it puts the AVX and AVX-512 state into its initial form (an XRSTOR, about 100 ns:
// once per block, never per frame); elsewhere it does nothing. The 32-bit build's signal code
// calls it where a block's wide work is done, and runs the code between per-frame wide
// kernels in the VEX encoding, which does not slow down.
#if defined(__i386__) && QXM_WIDE_KERNELS
void restoreUpperState();
#else
inline void restoreUpperState() {}
#endif

} // namespace vectorwidth

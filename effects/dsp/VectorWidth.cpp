#include "VectorWidth.h"

#include <cstdint>

namespace vectorwidth {

#if defined(__i386__) && QXM_WIDE_KERNELS
QXM_WIDE_ENTRY __attribute__((noinline)) void restoreUpperState() {
  // Wide code runs only where widest() allows it; an SSE2-only machine has no XRSTOR.
  static const bool wide = widest() != Width::Sse2;
  if (!wide) return;
  // The standard form's legacy area and header, all zero: every state component asked for
  // is put into its initial form. XRSTOR also loads MXCSR with the AVX state, from the
  // legacy area: it gets the current value, so the rounding and denormal modes stay.
  alignas(64) unsigned char area[576] = {};
  uint32_t mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  std::memcpy(area + 24, &mxcsr, sizeof mxcsr);
  // The components: AVX (bit 2), the opmask registers and both parts of the AVX-512 state
  // (bits 5 to 7); XRSTOR keeps only those the system has enabled. The x87 and SSE
  // registers (bits 0 and 1) are not touched.
  __asm__ volatile("xrstor %0" : : "m"(area), "a"(0xE4u), "d"(0u) : "memory");
}
#endif

} // namespace vectorwidth

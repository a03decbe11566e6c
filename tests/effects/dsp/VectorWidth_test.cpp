#include "KneeBlock.h"
#include "VectorWidth.h"

#include <gtest/gtest.h>

#if defined(__i386__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

#if defined(__i386__) || defined(__x86_64__)
// The 32-bit build restores the upper register state with an XRSTOR, which also loads the
// SSE control and status register: the modes a host sets (rounding, flush to zero, denormals
// as zero) and the flags raised so far stay as they were, after wide work and without it.
TEST(VectorWidth, RestoringTheUpperStateKeepsTheSseModes) {
  const unsigned original = _mm_getcsr();
  const unsigned modes[] = {original, 0x9FC0u /* flush to zero, denormals as zero */,
                            0x7F80u /* round towards zero */, 0x1F80u | 0x003Fu /* all flags */};
  SoftKnee knee;
  knee.setCeiling(0.9);
  double levels[16], gains[16];
  for (int i = 0; i < 16; ++i) levels[i] = 0.1 * i;
  for (unsigned mode : modes) {
    SCOPED_TRACE(mode);
    _mm_setcsr(mode);
    vectorwidth::restoreUpperState();
    const unsigned afterNothing = _mm_getcsr();
    // The knee's widest kernel uses the machine's widest registers.
    kneeblock::gainPairs(knee, knee, levels, gains, 8);
    _mm_setcsr(mode);
    vectorwidth::restoreUpperState();
    const unsigned afterWide = _mm_getcsr();
    _mm_setcsr(original);
    EXPECT_EQ(afterNothing, mode);
    EXPECT_EQ(afterWide, mode);
  }
}
#endif

} // namespace

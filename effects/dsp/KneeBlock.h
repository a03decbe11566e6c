#pragma once

#include "SoftKnee.h"

// SoftKnee::gainPair over a block: levels holds n (left, right) pairs interleaved, the
// gains go to gains in the same layout (the same array may hold both), with gainPair's
// results. Where the machine has wider vector registers (AVX, AVX-512: chosen at run time)
// two or four pairs go through at once, every step the same per-lane IEEE operation.
namespace kneeblock {

void gainPairs(const SoftKnee& a, const SoftKnee& b, const double* levels, double* gains,
               unsigned n);

} // namespace kneeblock

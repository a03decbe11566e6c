/*
 * Derives the amplitude from the bit count (20 gives 2^-21) and seeds the generator from seed_,
 * which must therefore be declared before it.
 */
#include "Dither.h"

#include <cmath>

Dither::Dither(unsigned bits)
    : amplitude_(1.0 / std::ldexp(1.0, static_cast<int>(bits) + 1)),
      seed_(nextDitherSeed()),
      generator_(seed_) {}

#include "Dither.h"

#include <cmath>

Dither::Dither(unsigned bits)
    : amplitude(1.0 / std::ldexp(1.0, static_cast<int>(bits) + 1)),
      seed(nextDitherSeed()),
      generator(seed) {}

#pragma once

#include <cmath>

// Keeps host samples the engine cannot use out of its filter states: NaN becomes 0 and
// anything beyond +-1e6 (120 dB over full scale, infinities included) is held there, so
// one bad block never leaves the filters stuck on NaN or infinity.
inline double guardedSample(double x)
{
    if (std::fabs(x) <= 1e6)
        return x;
    if (x > 0.0)
        return 1e6;
    if (x < 0.0)
        return -1e6;
    return 0.0;
}

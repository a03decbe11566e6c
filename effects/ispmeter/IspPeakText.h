#pragma once

#include <cstddef>

// The text and colour rule of the meter's readings, as its editor shows them:
// "L: -inf dB" below 1e-5 (linear), else "L: +0.12345678 dB" (20*log10 of the peak,
// eight decimals); a reading above full scale is shown in dark red.
void formatPeakText(char channelLetter, double peak, char* text, size_t size);
bool isPeakOver(double peak);

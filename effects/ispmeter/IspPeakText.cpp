/*
 * Formats a linear peak for display and flags readings over full scale.
 */
#include "IspPeakText.h"

#include <cmath>
#include <cstdio>

void formatPeakText(char channelLetter, double peak, char* text, size_t size) {
  const double magnitude = std::abs(peak);
  // Written as a negated comparison so that NaN also prints as -inf.
  if (!(magnitude >= 1e-5))
    std::snprintf(text, size, "%c: -inf dB", channelLetter);
  else
    std::snprintf(text, size, "%c: %+.8f dB", channelLetter, 20.0 * std::log10(magnitude));
}

bool isPeakOver(double peak) { return std::abs(peak) > 1.0; }

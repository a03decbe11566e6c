#include "FirFilter.h"

void FirFilter::setTaps(const double* prototype, size_t count, bool withHistory) {
  tapCount = count;
  paddedCount = (count + 15) / 16 * 16;
  taps.assign(paddedCount, 0.0f);
  for (size_t i = 0; i < count; ++i) taps[i] = static_cast<float>(prototype[i]);
  if (withHistory) history.setLength(count);
}

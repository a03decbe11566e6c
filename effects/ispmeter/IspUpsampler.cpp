#include "IspUpsampler.h"

#include "QuarterBandPrototype.h"

IspUpsampler::IspUpsampler() : upsampler(quarterBandPrototype().data(), kQuarterBandTaps) {}

void IspUpsampler::reset() {
  upsampler.reset();
  heldPeak.store(0.0, std::memory_order_relaxed);
}

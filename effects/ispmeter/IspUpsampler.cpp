/*
 * Builds one meter channel on the shared prototype taps and clears it.
 */
#include "IspUpsampler.h"

#include "QuarterBandPrototype.h"

IspUpsampler::IspUpsampler() : upsampler_(quarterBandPrototype().data(), kQuarterBandTaps) {}

void IspUpsampler::reset() {
  upsampler_.reset();
  heldPeak_.store(0.0, std::memory_order_relaxed);
}

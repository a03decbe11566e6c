#pragma once

#include "SampleGuard.h"

#include <cstdint>

// Runs one block of planar stereo through a strip engine
// (processSampleStereo(l, r, &outL, &outR)), every host sample passing guardedSample
// first. Both the 32-bit and the 64-bit host forms use it: samples are widened to double
// on the way in and handed back in the host's type. The caller holds the instance's lock.
namespace guardedstereoblock {

template <typename Engine, typename Sample>
void run(Engine& engine, Sample** inputs, Sample** outputs, int32_t sampleFrames) {
  const Sample* in0 = inputs[0];
  const Sample* in1 = inputs[1];
  Sample* out0 = outputs[0];
  Sample* out1 = outputs[1];
  for (int32_t i = 0; i < sampleFrames; ++i) {
    double l = 0.0;
    double r = 0.0;
    const double left = guardedSample(static_cast<double>(in0[i]));
    const double right = guardedSample(static_cast<double>(in1[i]));
    engine.processSampleStereo(left, right, &l, &r);
    out0[i] = static_cast<Sample>(l);
    out1[i] = static_cast<Sample>(r);
  }
}

} // namespace guardedstereoblock

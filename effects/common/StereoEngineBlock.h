#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

// Runs one block of planar stereo through an engine that works per sample pair in double
// precision (processSample(l, r, outL, outR)) and settles its states between blocks
// (settle()). Both the 32-bit and the 64-bit host forms use it: samples are widened to
// double on the way in and narrowed to the host's type on the way out. An engine with a
// processBlock(inL, inR, outL, outR, frames) of its own (same results, whole blocks at a
// time) is handed the block instead. The caller checks the block and holds whatever lock
// the engine needs.
namespace stereoengineblock {

template <typename Engine, typename Sample, typename = void>
struct HasProcessBlock : std::false_type {};

template <typename Engine, typename Sample>
struct HasProcessBlock<Engine, Sample,
                       std::void_t<decltype(std::declval<Engine&>().processBlock(
                           std::declval<const Sample*>(), std::declval<const Sample*>(),
                           std::declval<Sample*>(), std::declval<Sample*>(), int32_t{}))>>
    : std::true_type {};

template <typename Engine, typename Sample>
void run(Engine& engine, Sample** inputs, Sample** outputs, int32_t sampleFrames) {
  const Sample* inL = inputs[0];
  const Sample* inR = inputs[1];
  Sample* outL = outputs[0];
  Sample* outR = outputs[1];
  if constexpr (HasProcessBlock<Engine, Sample>::value) {
    engine.processBlock(inL, inR, outL, outR, sampleFrames);
  } else {
    for (int32_t n = 0; n < sampleFrames; ++n) {
      double l, r;
      engine.processSample(static_cast<double>(inL[n]), static_cast<double>(inR[n]), l, r);
      outL[n] = static_cast<Sample>(l);
      outR[n] = static_cast<Sample>(r);
    }
  }
  engine.settle();
}

} // namespace stereoengineblock

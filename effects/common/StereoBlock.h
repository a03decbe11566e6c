#pragma once

#include "SinglePrecision.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// Runs one block of planar stereo pair by pair in double precision. Both the 32-bit and
// the 64-bit host forms use it: samples are widened to double on the way in and handed
// back in the host's type, or first rounded to single precision for plug-ins whose 64-bit
// form gives the same values as the 32-bit. The caller checks the block and holds
// whatever lock the engine needs.
namespace stereoblock {

enum class Output { HostType, SinglePrecision };

// step(left, right, outLeft, outRight) for every pair of the block.
template <Output kOutput = Output::HostType, typename Sample, typename Step>
void run(Sample** inputs, Sample** outputs, int32_t sampleFrames, Step&& step) {
  const Sample* inL = inputs[0];
  const Sample* inR = inputs[1];
  Sample* outL = outputs[0];
  Sample* outR = outputs[1];
  for (int32_t n = 0; n < sampleFrames; ++n) {
    double l = 0.0;
    double r = 0.0;
    step(static_cast<double>(inL[n]), static_cast<double>(inR[n]), l, r);
    if constexpr (kOutput == Output::SinglePrecision) {
      outL[n] = singlePrecision<Sample>(l);
      outR[n] = singlePrecision<Sample>(r);
    } else {
      outL[n] = static_cast<Sample>(l);
      outR[n] = static_cast<Sample>(r);
    }
  }
}

// As run, for engines that take arrays: step(left, right, outLeft, outRight, n) for
// chunks of at most kChunk pairs widened to double (the outputs apart from the inputs).
// Each widened input sample first goes through input(x) (the identity by default).
constexpr int32_t kChunk = 512;
struct AsIs {
  double operator()(double x) const { return x; }
};
template <Output kOutput = Output::HostType, typename Input = AsIs, typename Sample, typename Step>
void runChunks(Sample** inputs, Sample** outputs, int32_t sampleFrames, Step&& step) {
  double inL[kChunk], inR[kChunk], outL[kChunk], outR[kChunk];
  const Input input{};
  for (int32_t done = 0; done < sampleFrames;) {
    const int32_t n = sampleFrames - done < kChunk ? sampleFrames - done : kChunk;
    for (int32_t i = 0; i < n; ++i) {
      inL[i] = input(static_cast<double>(inputs[0][done + i]));
      inR[i] = input(static_cast<double>(inputs[1][done + i]));
    }
    step(static_cast<const double*>(inL), static_cast<const double*>(inR), outL, outR,
         static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      if constexpr (kOutput == Output::SinglePrecision) {
        outputs[0][done + i] = singlePrecision<Sample>(outL[i]);
        outputs[1][done + i] = singlePrecision<Sample>(outR[i]);
      } else {
        outputs[0][done + i] = static_cast<Sample>(outL[i]);
        outputs[1][done + i] = static_cast<Sample>(outR[i]);
      }
    }
    done += n;
  }
}

template <typename Engine, typename Sample, typename = void>
struct HasProcessBlock : std::false_type {};

template <typename Engine, typename Sample>
struct HasProcessBlock<Engine, Sample,
                       std::void_t<decltype(std::declval<Engine&>().processBlock(
                           std::declval<const Sample*>(), std::declval<const Sample*>(),
                           std::declval<Sample*>(), std::declval<Sample*>(), int32_t{}))>>
    : std::true_type {};

// An engine that works per pair (processSample(l, r, outL, outR)) and settles its states
// between blocks (settle()). An engine with a processBlock(inL, inR, outL, outR, frames) of
// its own (same results, whole blocks at a time) is handed the block instead.
template <typename Engine, typename Sample>
void runSettling(Engine& engine, Sample** inputs, Sample** outputs, int32_t sampleFrames) {
  if constexpr (HasProcessBlock<Engine, Sample>::value) {
    engine.processBlock(inputs[0], inputs[1], outputs[0], outputs[1], sampleFrames);
  } else {
    run(inputs, outputs, sampleFrames, [&engine](double l, double r, double& outL, double& outR) {
      engine.processSample(l, r, outL, outR);
    });
  }
  engine.settle();
}

} // namespace stereoblock

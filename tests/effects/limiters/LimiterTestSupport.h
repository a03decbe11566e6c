// Helpers shared by the limiter plug-in tests: signals, measurements on planar stereo
// buffers and the switching check, over the effect test support.
#pragma once

#include "EffectTestSupport.h"
#include "MathConstants.h"
#include "Noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace limitertest {

using mathconstants::kPi;

using Stereo = effecttest::Planar;
using StereoF = effecttest::PlanarF;
using Loaded = effecttest::LoadedPlugin;
using effecttest::allFinite;
using effecttest::expectParameterTexts;
using effecttest::load;
using effecttest::ParameterTextCase;
using effecttest::peak;
using effecttest::toFloat;

// Deterministic white noise in -amplitude..amplitude, independent channels.
inline Stereo noise(size_t frames, double amplitude, uint32_t seed = 1) {
  // The leading 2 is the channel count. Equal frames, amplitude and seed give equal samples, so
  // separate runs can be compared on the same input.
  return testsupport::noise(2, frames, amplitude, seed);
}

// Both channels share one phase that starts at zero and differ only in amplitude. The phase comes
// from n itself, not from a running sum, so rounding does not build up over long signals.
inline Stereo sine(size_t frames, double amplitude, double hz, double fs, double rightAmplitude) {
  Stereo s(2, std::vector<double>(frames));
  for (size_t n = 0; n < frames; ++n) {
    const double v = std::sin(2.0 * kPi * hz * static_cast<double>(n) / fs);
    s[0][n] = amplitude * v;
    s[1][n] = rightAmplitude * v;
  }
  return s;
}

inline Stereo constant(size_t frames, double left, double right) {
  return Stereo{std::vector<double>(frames, left), std::vector<double>(frames, right)};
}

// The index is not checked, so at must be below frames.
inline Stereo impulse(size_t frames, size_t at, double value) {
  Stereo s = constant(frames, 0.0, 0.0);
  s[0][at] = value;
  s[1][at] = value;
  return s;
}

// The right channel is the left inverted, so the two sum to zero. At 7000 Hz and 44100 Hz, n = 3
// has phase 0.476 and is still positive, n = 4 has 0.635 and is negative.
inline Stereo square(size_t frames, double amplitude, double hz, double fs) {
  Stereo s(2, std::vector<double>(frames));
  for (size_t n = 0; n < frames; ++n) {
    const double phase = std::fmod(hz * static_cast<double>(n) / fs, 1.0);
    s[0][n] = phase < 0.5 ? amplitude : -amplitude;
    s[1][n] = -s[0][n];
  }
  return s;
}

// Exponential sweep from 20 Hz to just under Nyquist.
inline Stereo sweep(size_t frames, double amplitude, double fs) {
  Stereo s(2, std::vector<double>(frames));
  const double f0 = 20.0, f1 = 0.45 * fs;
  const double k = std::log(f1 / f0);
  const double duration = static_cast<double>(frames) / fs;
  for (size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / fs;
    // This is the integral of a frequency growing as f0 * exp(k * t / duration), which reaches f1
    // at the end. Putting the momentary frequency straight into sin(2 pi f t) would sweep too far.
    const double phase = 2.0 * kPi * f0 * duration / k * (std::exp(t / duration * k) - 1.0);
    s[0][n] = amplitude * std::sin(phase);
    s[1][n] = amplitude * std::cos(phase);
  }
  return s;
}

// Covers from up to but not including to. An empty range divides zero by zero and gives NaN.
inline double rms(const std::vector<double>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t n = from; n < to; ++n) sum += v[n] * v[n];
  return std::sqrt(sum / static_cast<double>(to - from));
}

inline intptr vendorVersion(Loaded& p) { return p.dispatch(qxmOpGetVendorVersion); }

// One parameter switched by the host between two values while noise runs, on top of
// fixed base settings: the output may not go beyond what either value gives held still.
struct SwitchCase {
  const char* name;
  std::vector<std::pair<int32_t, float>> base;
  int32_t index;
  float first;
  float second;
  size_t periodBlocks; // blocks between switches
};

// Runs the same noise three times, each through a fresh instance: once per value held still, then
// with switching. The larger settled peak times headroom is the limit, so 1.1 allows a tenth more.
inline void expectSwitchingStaysWithinSettled(const char* plugin, float rate, const SwitchCase& c,
                                              double amplitude, double headroom) {
  SCOPED_TRACE(c.name);
  const size_t block = 64;
  const Stereo in = noise(static_cast<size_t>(rate), amplitude, 7);
  auto settled = [&](float value) {
    auto p = load(plugin, rate);
    for (const auto& b : c.base) p->host.setParameter(b.first, b.second);
    p->host.setParameter(c.index, value);
    p->host.resume();
    const Stereo out = p->run(in, static_cast<int32_t>(block));
    return std::max(peak(out[0]), peak(out[1]));
  };
  const double bound = std::max(settled(c.first), settled(c.second));
  auto p = load(plugin, rate);
  for (const auto& b : c.base) p->host.setParameter(b.first, b.second);
  p->host.resume();
  const Stereo out = p->runChanging(in, block, [&](size_t b) {
    // With periodBlocks 3, blocks 0 to 2 get first and blocks 3 to 5 get second. Zero would divide
    // by zero.
    p->host.setParameter(c.index, (b / c.periodBlocks) % 2 ? c.second : c.first);
  });
  EXPECT_TRUE(allFinite(out));
  EXPECT_LE(std::max(peak(out[0]), peak(out[1])), bound * headroom) << "settled peak " << bound;
}

} // namespace limitertest

// Helpers shared by the limiter plug-in tests: loading a plug-in through the test host,
// signals, and measurements on planar stereo buffers.
#pragma once

#include "QxmTestHost.h"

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

constexpr double kPi = 3.141592653589793;

using Stereo = std::vector<std::vector<double>>;
using StereoF = std::vector<std::vector<float>>;

// One loaded plug-in with its host.
struct Loaded {
  explicit Loaded(const char* name) : library(name) {
    if (library.isLoaded()) host.instantiate(library);
  }
  bool ok() const { return host.effect() != nullptr; }
  AEffect* fx() const { return host.effect(); }
  intptr dispatch(int32_t op, int32_t index = 0, intptr value = 0, void* ptr = nullptr,
                  float opt = 0.0f) {
    return host.dispatch(op, index, value, ptr, opt);
  }
  Stereo run(const Stereo& in, int32_t block = 512) {
    Stereo out;
    host.process(in, out, block);
    return out;
  }
  StereoF run(const StereoF& in, int32_t block = 512) {
    StereoF out;
    host.process(in, out, block);
    return out;
  }

  // Runs in blocks of `block` frames and calls between(b) before block b (parameter
  // changes from the host between blocks).
  template <typename Between>
  Stereo runChanging(const Stereo& in, size_t block, Between between) {
    Stereo out(in.size());
    for (size_t at = 0, b = 0; at < in[0].size(); at += block, ++b) {
      between(b);
      const size_t n = std::min(block, in[0].size() - at);
      Stereo part(in.size()), partOut;
      for (size_t c = 0; c < in.size(); ++c)
        part[c].assign(in[c].begin() + static_cast<std::ptrdiff_t>(at),
                       in[c].begin() + static_cast<std::ptrdiff_t>(at + n));
      host.process(part, partOut, static_cast<int32_t>(n));
      for (size_t c = 0; c < out.size(); ++c)
        out[c].insert(out[c].end(), partOut[c].begin(), partOut[c].end());
    }
    return out;
  }

  qxmtest::PluginLibrary library;
  qxmtest::TestHost host;
};

inline std::unique_ptr<Loaded> load(const char* name, float rate = 44100.0f, int32_t block = 512) {
  auto p = std::make_unique<Loaded>(name);
  if (p->ok() && rate > 0) p->host.start(rate, block);
  return p;
}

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

inline Stereo impulse(size_t frames, size_t at, double value) {
  Stereo s = constant(frames, 0.0, 0.0);
  s[0][at] = value;
  s[1][at] = value;
  return s;
}

// Deterministic white noise in -amplitude..amplitude, independent channels.
inline Stereo noise(size_t frames, double amplitude, uint32_t seed = 1) {
  Stereo s(2, std::vector<double>(frames));
  uint32_t state = seed;
  for (auto& ch : s)
    for (double& v : ch) {
      state = state * 1664525u + 1013904223u;
      v = amplitude * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
    }
  return s;
}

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
    const double phase = 2.0 * kPi * f0 * duration / k * (std::exp(t / duration * k) - 1.0);
    s[0][n] = amplitude * std::sin(phase);
    s[1][n] = amplitude * std::cos(phase);
  }
  return s;
}

inline StereoF toFloat(const Stereo& s) {
  StereoF f(s.size());
  for (size_t c = 0; c < s.size(); ++c) f[c].assign(s[c].begin(), s[c].end());
  return f;
}

inline double peak(const std::vector<double>& v, size_t from = 0, size_t to = SIZE_MAX) {
  double m = 0;
  for (size_t n = from; n < v.size() && n < to; ++n) m = std::max(m, std::fabs(v[n]));
  return m;
}

inline double rms(const std::vector<double>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t n = from; n < to; ++n) sum += v[n] * v[n];
  return std::sqrt(sum / static_cast<double>(to - from));
}

template <typename T>
bool allFinite(const std::vector<std::vector<T>>& s) {
  for (const auto& ch : s)
    for (T v : ch)
      if (!std::isfinite(v)) return false;
  return true;
}

inline intptr vendorVersion(Loaded& p) { return p.dispatch(qxmOpGetVendorVersion); }

// One row of a parameter-text table: the normalised value set first (negative: left at
// the default), then the name, label and display the host reads back.
struct ParameterTextCase {
  const char* name;
  int32_t index;
  float normalised;
  const char* paramName;
  const char* label;
  const char* display;
};

// Checks each row on a freshly loaded plug-in.
template <size_t N>
void expectParameterTexts(const char* plugin, const ParameterTextCase (&cases)[N]) {
  for (const ParameterTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(plugin);
    if (c.normalised >= 0) p->host.setParameter(c.index, c.normalised);
    EXPECT_EQ(p->host.parameterName(c.index), c.paramName);
    EXPECT_EQ(p->host.parameterLabel(c.index), c.label);
    EXPECT_EQ(p->host.parameterDisplay(c.index), c.display);
  }
}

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
    p->host.setParameter(c.index, (b / c.periodBlocks) % 2 ? c.second : c.first);
  });
  EXPECT_TRUE(allFinite(out));
  EXPECT_LE(std::max(peak(out[0]), peak(out[1])), bound * headroom) << "settled peak " << bound;
}

} // namespace limitertest

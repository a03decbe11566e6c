// What the plug-in tests share: a plug-in loaded on a test host of its own, conversions
// and measurements on planar stereo buffers, and the parameter-text table.
#pragma once

#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace effecttest {

using Planar = std::vector<std::vector<double>>;
using PlanarF = std::vector<std::vector<float>>;

inline PlanarF toFloat(const Planar& s) {
  PlanarF f(s.size());
  for (size_t c = 0; c < s.size(); ++c) f[c].assign(s[c].begin(), s[c].end());
  return f;
}

template <typename T>
bool allFinite(const std::vector<std::vector<T>>& s) {
  for (const auto& channel : s)
    for (T v : channel)
      if (!std::isfinite(v)) return false;
  return true;
}

// The largest magnitude of v[from..to).
inline double peak(const std::vector<double>& v, size_t from = 0, size_t to = SIZE_MAX) {
  double m = 0.0;
  for (size_t n = from; n < v.size() && n < to; ++n) m = std::fmax(m, std::fabs(v[n]));
  return m;
}

// One plug-in loaded from its library and instantiated on a test host of its own. When
// either fails it throws, so that the test fails with the library's name instead of
// crashing on the missing effect.
struct LoadedPlugin {
  explicit LoadedPlugin(const char* name) : library(name) {
    if (library.isLoaded()) fx = host.instantiate(library);
    if (!fx)
      throw std::runtime_error(library.path() +
                               (library.isLoaded() ? " gave no effect" : " did not load"));
  }
  bool ok() const { return fx != nullptr; }
  intptr dispatch(int32_t op, int32_t index = 0, intptr value = 0, void* ptr = nullptr,
                  float opt = 0.0f) {
    return host.dispatch(op, index, value, ptr, opt);
  }
  template <typename Sample>
  std::vector<std::vector<Sample>> run(const std::vector<std::vector<Sample>>& in,
                                       int32_t block = 512) {
    std::vector<std::vector<Sample>> out;
    host.process(in, out, block);
    return out;
  }

  // Runs in blocks of `block` frames and calls between(b) before block b (parameter
  // changes from the host between blocks).
  template <typename Between>
  Planar runChanging(const Planar& in, size_t block, Between between) {
    Planar out(in.size());
    for (size_t at = 0, b = 0; at < in[0].size(); at += block, ++b) {
      between(b);
      const size_t n = std::min(block, in[0].size() - at);
      Planar part(in.size()), partOut;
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
  AEffect* fx = nullptr;
};

// The plug-in loaded and started at `rate` and `block` (not started when rate is 0).
inline std::unique_ptr<LoadedPlugin> load(const char* name, float rate = 44100.0f,
                                          int32_t block = 512) {
  auto p = std::make_unique<LoadedPlugin>(name);
  if (p->ok() && rate > 0) p->host.start(rate, block);
  return p;
}

// A plug-in loaded and started at 44.1 kHz, block 512.
struct Started : LoadedPlugin {
  explicit Started(const char* name) : LoadedPlugin(name) {
    if (fx) host.start(44100.0f, 512);
  }
};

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

inline void expectParameterText(LoadedPlugin& p, const ParameterTextCase& c) {
  SCOPED_TRACE(c.name);
  if (c.normalised >= 0) p.host.setParameter(c.index, c.normalised);
  EXPECT_EQ(p.host.parameterName(c.index), c.paramName);
  EXPECT_EQ(p.host.parameterLabel(c.index), c.label);
  EXPECT_EQ(p.host.parameterDisplay(c.index), c.display);
}

// Checks the rows in order on one running instance (a row's value stays set for the next).
template <size_t N>
void expectParameterTexts(LoadedPlugin& p, const ParameterTextCase (&cases)[N]) {
  for (const ParameterTextCase& c : cases) expectParameterText(p, c);
}

// Checks each row on a freshly loaded and started instance.
template <size_t N>
void expectParameterTexts(const char* plugin, const ParameterTextCase (&cases)[N]) {
  for (const ParameterTextCase& c : cases) {
    auto p = load(plugin);
    expectParameterText(*p, c);
  }
}

} // namespace effecttest

#pragma once

#include "QxmTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace cliptest {

using Signal = std::vector<std::vector<double>>;

inline Signal makeSignal(size_t frames, const std::function<double(size_t)>& left,
                         const std::function<double(size_t)>& right) {
  Signal s(2, std::vector<double>(frames));
  for (size_t i = 0; i < frames; ++i) {
    s[0][i] = left(i);
    s[1][i] = right(i);
  }
  return s;
}

inline double sine(double amplitude, double frequency, double rate, size_t i) {
  return amplitude * std::sin(2.0 * std::acos(-1.0) * frequency * static_cast<double>(i) / rate);
}

// Two unrelated tones at 44.1 kHz: 0.9 at 440 Hz on the left, 0.7 at 1234.5 Hz on the right.
inline Signal twoTones(size_t frames) {
  return makeSignal(
      frames, [](size_t i) { return sine(0.9, 440.0, 44100.0, i); },
      [](size_t i) { return sine(0.7, 1234.5, 44100.0, i); });
}

inline std::vector<std::vector<float>> toFloat(const Signal& s) {
  std::vector<std::vector<float>> f(s.size());
  for (size_t c = 0; c < s.size(); ++c)
    for (double v : s[c]) f[c].push_back(static_cast<float>(v));
  return f;
}

inline double peak(const std::vector<double>& v, size_t from = 0) {
  double p = 0.0;
  for (size_t i = from; i < v.size(); ++i) p = std::fmax(p, std::fabs(v[i]));
  return p;
}

// The normalised value of a display value on a linear range.
inline float normalised(double value, double minValue, double maxValue) {
  return static_cast<float>((value - minValue) / (maxValue - minValue));
}

// The display value a linear range gives a normalised value (as a host would set it).
inline double displayOf(float normalisedValue, double minValue, double maxValue) {
  return minValue + (maxValue - minValue) * static_cast<double>(normalisedValue);
}

// A host that starts the effect at 44.1 kHz, block 512.
struct Running {
  explicit Running(const char* name) : lib(name) {
    fx = host.instantiate(lib);
    if (fx) host.start(44100.0f, 512);
  }
  qxmtest::PluginLibrary lib;
  qxmtest::TestHost host;
  AEffect* fx = nullptr;
};

// One row of a parameter-text table: the normalised value set first (negative: left at
// the default), then the name, label and display the host reads back.
struct ParameterTextCase {
  const char* name;
  int index;
  float value;
  const char* paramName;
  const char* label;
  const char* display;
};

// Checks the rows in order on one running instance (a row's value stays set for the next).
template <size_t N>
void expectParameterTexts(Running& z, const ParameterTextCase (&cases)[N]) {
  for (const ParameterTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value >= 0) z.host.setParameter(c.index, c.value);
    EXPECT_EQ(z.host.parameterName(c.index), c.paramName);
    EXPECT_EQ(z.host.parameterLabel(c.index), c.label);
    EXPECT_EQ(z.host.parameterDisplay(c.index), c.display);
  }
}

} // namespace cliptest

#pragma once

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace cliptest {

using Signal = effecttest::Planar;
using effecttest::expectParameterTexts;
using effecttest::ParameterTextCase;
using effecttest::peak;
using effecttest::toFloat;
// A host that starts the effect at 44.1 kHz, block 512.
using Running = effecttest::Started;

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

// The normalised value of a display value on a linear range.
inline float normalised(double value, double minValue, double maxValue) {
  return static_cast<float>((value - minValue) / (maxValue - minValue));
}

// The display value a linear range gives a normalised value (as a host would set it).
inline double displayOf(float normalisedValue, double minValue, double maxValue) {
  return minValue + (maxValue - minValue) * static_cast<double>(normalisedValue);
}

} // namespace cliptest

// Formulas and text handling shared by every version of the plug-in parameter.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace qxmparam {

// The base of the logarithmic mapping.
constexpr double kLgHz = 1000.0;

// minValue + (maxValue - minValue) x 0.001 x 1000^x.
inline double logToParam(double x, double minValue, double maxValue) {
  return minValue + (maxValue - minValue) * 0.001 * std::pow(kLgHz, x);
}

// ln(1000 n) / ln(1000) for n = (v - min) / (max - min).
inline double paramToLog(double n) { return std::log(kLgHz * n) / std::log(kLgHz); }

// Percent mode: x x 100 limited to min..max.
inline double percentToParam(double x, double minValue, double maxValue) {
  double v = x * 100.0;
  if (v < minValue) return minValue;
  if (v > maxValue) return maxValue;
  return v;
}

// Copies at most len - 1 bytes of src and ends the text at byte len - 1 at the latest.
inline void copyText(char* text, const char* src, size_t len) {
  if (len == 0) return;
  std::strncpy(text, src ? src : "", len);
  text[len - 1] = 0;
}

inline double roundTo(double v, int precision) {
  double scale = std::pow(10.0, precision);
  return std::floor(v * scale + 0.5) / scale;
}

// "%.*f" with precision digits, or the integer floor(v + 0.5) when precision is 0.
inline void formatNumber(char* text, size_t len, double v, int precision) {
  if (len == 0) return;
  if (precision > 0)
    std::snprintf(text, len, "%.*f", precision, v);
  else
    std::snprintf(text, len, "%d", static_cast<int>(std::floor(v + 0.5)));
  text[len - 1] = 0;
}

// Reads one double; true when a number was read.
// Reads a number from the start of a display text; "nan" is no number.
inline bool readNumber(const char* text, double* out) {
  double v = 0.0;
  if (!text || std::sscanf(text, "%lf", &v) != 1 || std::isnan(v)) return false;
  *out = v;
  return true;
}

// The normalised step for one click or wheel notch of an editor control.
inline float increment(double minValue, double maxValue, int precision, bool forceRounding) {
  double scale = std::pow(10.0, precision);
  double steps = scale * (maxValue - minValue);
  while (steps > 100) steps *= 0.5;
  double step = 1.0 / steps;
  if (forceRounding) {
    double rounded = std::floor(step * scale) / scale;
    if (rounded != 0) step = rounded;
  }
  return static_cast<float>(step);
}

// Index of the value text for v: floor(v - min + 0.5), kept inside the list.
inline int valueTextIndex(double v, double minValue, double maxValue, bool round) {
  double offset = std::floor(round ? v - minValue + 0.5 : v - minValue);
  double last = std::floor(maxValue - minValue + 0.5);
  if (!(offset > 0)) // also NaN
    return 0;
  return static_cast<int>(offset > last ? last : offset);
}

} // namespace qxmparam

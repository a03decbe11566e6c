#include "QxmParam.h"

#include "../QxmParamCommon.h"

#include <cmath>

using namespace qxmparam;

namespace {
constexpr size_t kTextSize = 9; // 8 characters and the terminating zero
}

QxmParam::QxmParam(const char* name_, const char* label_, double min, double max, double value_,
                   Log mode_, int32_t precision_, const char** valueTexts_)
    : name(name_),
      label(label_),
      minValue(min),
      maxValue(max),
      value(value_),
      mode(mode_),
      minText(nullptr),
      maxText(nullptr),
      valueTexts(valueTexts_),
      precision(precision_),
      enabled(true) {}

double QxmParam::valueToParam(float normalised) const {
  double x = normalised;
  if (x == 0.0) return minValue;
  if (x == 1.0) return maxValue;
  switch (mode) {
    case Logarithmic:
    case LogKilo: return logToParam(x, minValue, maxValue);
    case Switch: return x >= 0.5 ? maxValue : minValue;
    default: return minValue + (maxValue - minValue) * x;
  }
}

float QxmParam::paramToValue(double v) const {
  double n = (v - minValue) / (maxValue - minValue);
  return static_cast<float>(mode == Logarithmic || mode == LogKilo ? paramToLog(n) : n);
}

void QxmParam::setValue(float normalised) { value = valueToParam(normalised); }

float QxmParam::getValue() const { return paramToValue(value); }

double QxmParam::getParam() const {
  switch (mode) {
    case Decibel: return std::pow(10.0, value * 0.05);
    case LogKilo: return value * 1000.0;
    default: return value;
  }
}

int32_t QxmParam::getParamInt() const { return static_cast<int32_t>(std::floor(value)); }

bool QxmParam::getParamBool() const { return std::floor(value + 0.5) != 0; }

void QxmParam::getName(char* text) const { copyText(text, name, kTextSize); }

void QxmParam::getLabel(char* text) const { copyText(text, label, kTextSize); }

void QxmParam::getDisplay(char* text) const {
  if (!enabled)
    copyText(text, "N/A", kTextSize);
  else if (valueTexts)
    copyText(text, valueTexts[valueTextIndex(value, minValue, maxValue, false)], kTextSize);
  else if (value == minValue && minText)
    copyText(text, minText, kTextSize);
  else if (value == maxValue && maxText)
    copyText(text, maxText, kTextSize);
  else
    formatNumber(text, kTextSize, value, precision);
}

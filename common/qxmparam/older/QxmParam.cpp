/*
 * Keeps one value in display units, mapped in by setValue and back out by getValue. getParam
 * converts it for processing, and getDisplay picks a text for it. All texts go through one fixed
 * buffer size, so callers pass no length.
 */
#include "QxmParam.h"

#include "../QxmParamCommon.h"

#include <cmath>

using namespace qxmparam;

namespace {
constexpr size_t kTextSize = 9; // 8 characters and the terminating zero
}

QxmParam::QxmParam(const char* name, const char* label, double min, double max, double value,
                   Log mode, int32_t precision, const char** valueTexts)
    : name_(name),
      label_(label),
      minValue_(min),
      maxValue_(max),
      value_(value),
      mode_(mode),
      minText_(nullptr),
      maxText_(nullptr),
      valueTexts_(valueTexts),
      precision_(precision),
      enabled_(true) {}

// Handles the ends before the mode, since the logarithmic formula at 0 gives the minimum plus a
// thousandth of the range. A Switch takes the maximum from 0.5 upwards.
double QxmParam::valueToParam(float normalised) const {
  double x = normalised;
  if (x == 0.0) return minValue_;
  if (x == 1.0) return maxValue_;
  switch (mode_) {
    case Logarithmic:
    case LogKilo: return logToParam(x, minValue_, maxValue_);
    case Switch: return x >= 0.5 ? maxValue_ : minValue_;
    default: return minValue_ + (maxValue_ - minValue_) * x;
  }
}

// Divides by the range, so the two ends must differ.
float QxmParam::paramToValue(double v) const {
  double n = (v - minValue_) / (maxValue_ - minValue_);
  return static_cast<float>(mode_ == Logarithmic || mode_ == LogKilo ? paramToLog(n) : n);
}

void QxmParam::setValue(float normalised) { value_ = valueToParam(normalised); }

float QxmParam::getValue() const { return paramToValue(value_); }

// Decibel becomes a factor, so -20 gives 0.1. LogKilo is multiplied by 1000, and other modes pass
// unchanged.
double QxmParam::getParam() const {
  switch (mode_) {
    case Decibel: return std::pow(10.0, value_ * 0.05);
    case LogKilo: return value_ * 1000.0;
    default: return value_;
  }
}

// Rounds down, as getDisplay does when it picks a value text: 2.7 gives 2.
int32_t QxmParam::getParamInt() const { return static_cast<int32_t>(std::floor(value_)); }

// Rounds to nearest, unlike getParamInt: 0.5 is true and 0.4 false.
bool QxmParam::getParamBool() const { return std::floor(value_ + 0.5) != 0; }

void QxmParam::getName(char* text) const { copyText(text, name_, kTextSize); }

void QxmParam::getLabel(char* text) const { copyText(text, label_, kTextSize); }

// A disabled parameter shows "N/A" whatever its value. A value text comes before the plain number.
void QxmParam::getDisplay(char* text) const {
  if (!enabled_)
    copyText(text, "N/A", kTextSize);
  else if (valueTexts_)
    copyText(text, valueTexts_[valueTextIndex(value_, minValue_, maxValue_, false)], kTextSize);
  else if (value_ == minValue_ && minText_)
    copyText(text, minText_, kTextSize);
  else if (value_ == maxValue_ && maxText_)
    copyText(text, maxText_, kTextSize);
  else
    formatNumber(text, kTextSize, value_, precision_);
}

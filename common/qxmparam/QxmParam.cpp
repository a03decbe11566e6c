#include "QxmParam.h"

#include "QxmParamCommon.h"

#include <cmath>
#include <cstring>

using namespace qxmparam;

bool QxmParam::m_force_rounding = false;
const double QxmParam::m_lg_hz = kLgHz;

QxmParam::QxmParam(const char* name_, const char* label_, double min, double max, double value_,
                   Log mode_, const char* minText_, const char* maxText_, int32_t precision_,
                   const char** valueTexts_)
    : name(name_),
      label(label_ && *label_ ? label_ : nullptr),
      minValue(min),
      maxValue(max),
      value(value_),
      defaultValue(value_),
      mode(mode_),
      minText(minText_),
      maxText(maxText_),
      valueTexts(valueTexts_),
      mapTable(nullptr),
      precision(precision_),
      enabled(true),
      changed{false, false},
      logMin(0),
      logMax(0) {
  updateLogRange();
}

void QxmParam::updateLogRange() {
  if (mode == Logarithmic) {
    logMin = std::log(minValue);
    logMax = std::log(maxValue);
  } else if (mode == LogKilo) {
    logMin = std::log(kLgHz * minValue);
    logMax = std::log(kLgHz * maxValue);
  }
}

double QxmParam::valueToParam(float normalised) const { return mapFromNormalised(normalised); }

float QxmParam::paramToValue(double v) const { return static_cast<float>(mapToNormalised(v)); }

void QxmParam::setValue(float normalised) {
  value = valueToParam(normalised);
  changed[0] = changed[1] = true;
}

float QxmParam::getValue() const { return paramToValue(value); }

double QxmParam::getParam() const {
  double v = value;
  if (m_force_rounding) v = roundTo(v, precision);
  switch (mode) {
    case Decibel: return std::pow(10.0, v * 0.05);
    case LogKilo: return v * 1000.0;
    default: return v;
  }
}

int32_t QxmParam::getParamInt() const { return static_cast<int32_t>(std::floor(value + 0.5)); }

bool QxmParam::getParamBool() const { return getParamInt() != 0; }

void QxmParam::getName(char* text, size_t len) const { copyText(text, name, len); }

void QxmParam::getLabel(char* text, size_t len) const { copyText(text, label, len); }

void QxmParam::paramToText(double v, char* text, size_t len) const {
  if (len == 0) return;
  if (valueTexts) {
    copyText(text, valueTexts[valueTextIndex(v, minValue, maxValue, true)], len);
  } else if (v == minValue && minText) {
    copyText(text, minText, len);
  } else if (v == maxValue && maxText) {
    copyText(text, maxText, len);
  } else if (precision > 0) {
    formatNumber(text, len, m_force_rounding ? roundTo(v, precision) : v, precision);
  } else {
    formatNumber(text, len, v, 0);
  }
  text[len - 1] = 0;
}

void QxmParam::valueToText(float normalised, char* text, size_t len) const {
  paramToText(valueToParam(normalised), text, len);
}

void QxmParam::getTextValue(char* text, size_t len) const {
  bool showsMinText = value == minValue && minText;
  bool showsMaxText = value == maxValue && maxText;
  if (label && !showsMinText && !showsMaxText && len > 1) {
    paramToText(value, text, len - 1);
    size_t n = std::strlen(text);
    if (n + 1 < len) {
      text[n++] = ' ';
      text[n] = 0;
      std::strncat(text, label, len - 1 - n);
    }
    text[len - 1] = 0;
  } else {
    paramToText(value, text, len);
  }
}

bool QxmParam::textToValue(const char* text, float* normalised) const {
  double v = value;
  bool read = readNumber(text, &v);
  if (read) {
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
  }
  *normalised = static_cast<float>(mapToNormalised(v));
  return read;
}

float QxmParam::getIncrement() const {
  return increment(minValue, maxValue, precision, m_force_rounding);
}

bool QxmParam::isChanged(Listener listener, bool clear) {
  bool state = changed[listener];
  if (state && clear) changed[listener] = false;
  return state;
}

void QxmParam::setNewRange(double min, double max, int32_t newPrecision) {
  float normalised = getValue();
  minValue = min;
  maxValue = max;
  precision = newPrecision;
  updateLogRange();
  value = valueToParam(normalised);
  changed[0] = changed[1] = true;
}

float QxmParam::map(float normalised) const {
  if (!mapTable) return normalised;
  double range = maxValue - minValue;
  int index = static_cast<int>(std::floor(normalised * range + 0.5));
  return static_cast<float>(mapTable[index] / std::floor(range + 0.5));
}

float QxmParam::unmap(float normalised) const {
  if (!mapTable) return normalised;
  double range = maxValue - minValue;
  int k = static_cast<int>(std::floor(normalised * range + 0.5));
  int count = static_cast<int>(std::floor(range + 0.5));
  for (int i = 0; i <= count; i++) {
    if (mapTable[i] == k) return static_cast<float>(static_cast<double>(i) / count);
  }
  return normalised;
}

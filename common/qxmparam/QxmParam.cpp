/*
 * Stores one value in display units and converts it at each exchange: setValue maps the normalised
 * input in, getValue maps it back, and getParam derives the number for processing. The mapping
 * pair comes from the one generation linked in. The cached logarithms must follow the range, so
 * the constructor and setNewRange both refresh them. Changes of value or range raise a flag for
 * each listener, which isChanged reads and lowers separately.
 */
#include "QxmParam.h"

#include "QxmParamCommon.h"

#include <cmath>
#include <cstring>

using namespace qxmparam;

// Shared by all parameters: it rounds what getParam, paramToText and getIncrement give, while the
// stored value keeps its full precision.
bool QxmParam::m_force_rounding = false;
const double QxmParam::m_lg_hz = kLgHz;

// An empty label is stored as null so that getTextValue adds no trailing space. The flags start
// lowered, so the initial value does not count as a change.
QxmParam::QxmParam(const char* name, const char* label, double min, double max, double value,
                   Log mode, const char* minText, const char* maxText, int32_t precision,
                   const char** valueTexts)
    : name_(name),
      label_(label && *label ? label : nullptr),
      minValue_(min),
      maxValue_(max),
      value_(value),
      defaultValue_(value),
      mode_(mode),
      minText_(minText),
      maxText_(maxText),
      valueTexts_(valueTexts),
      mapTable_(nullptr),
      precision_(precision),
      enabled_(true),
      changed_{false, false},
      logMin_(0),
      logMax_(0) {
  updateLogRange();
}

// The exponential mapping reads these logarithms, and there both ends must be above 0. LogKilo
// takes them of 1000 times the range: 0.02..20 gives ln 20 and ln 20000.
void QxmParam::updateLogRange() {
  if (mode_ == Logarithmic) {
    logMin_ = std::log(minValue_);
    logMax_ = std::log(maxValue_);
  } else if (mode_ == LogKilo) {
    logMin_ = std::log(kLgHz * minValue_);
    logMax_ = std::log(kLgHz * maxValue_);
  }
}

double QxmParam::valueToParam(float normalised) const { return mapFromNormalised(normalised); }

float QxmParam::paramToValue(double v) const { return static_cast<float>(mapToNormalised(v)); }

void QxmParam::setValue(float normalised) {
  value_ = valueToParam(normalised);
  // Both flags rise even when the value stays the same.
  changed_[0] = changed_[1] = true;
}

float QxmParam::getValue() const { return paramToValue(value_); }

// Rounds in display units before converting, so processing gets the number the text shows. A
// Decibel value of -6 gives about 0.501, a LogKilo value of 2.5 gives 2500, and Percent stays
// 0..100.
double QxmParam::getParam() const {
  double v = value_;
  if (m_force_rounding) v = roundTo(v, precision_);
  switch (mode_) {
    case Decibel: return std::pow(10.0, v * 0.05);
    case LogKilo: return v * 1000.0;
    default: return v;
  }
}

// Halves round up: 2.5 gives 3 and -2.5 gives -2.
int32_t QxmParam::getParamInt() const { return static_cast<int32_t>(std::floor(value_ + 0.5)); }

bool QxmParam::getParamBool() const { return getParamInt() != 0; }

void QxmParam::getName(char* text, size_t len) const { copyText(text, name_, len); }

void QxmParam::getLabel(char* text, size_t len) const { copyText(text, label_, len); }

void QxmParam::paramToText(double v, char* text, size_t len) const {
  if (len == 0) return;
  // A list of value texts wins over the end texts, and those over the number. The end texts need
  // exact equality, which holds because outside Percent mode the mappings return the stored ends
  // for 0 and 1.
  if (valueTexts_) {
    copyText(text, valueTexts_[valueTextIndex(v, minValue_, maxValue_, true)], len);
  } else if (v == minValue_ && minText_) {
    copyText(text, minText_, len);
  } else if (v == maxValue_ && maxText_) {
    copyText(text, maxText_, len);
  } else if (precision_ > 0) {
    formatNumber(text, len, m_force_rounding ? roundTo(v, precision_) : v, precision_);
  } else {
    formatNumber(text, len, v, 0);
  }
  text[len - 1] = 0;
}

void QxmParam::valueToText(float normalised, char* text, size_t len) const {
  paramToText(valueToParam(normalised), text, len);
}

// The label follows a space, except after an end text, which stands alone. Passing len - 1 keeps a
// byte free for the space: with len 16, "12.5" and "dB" become "12.5 dB", and up to 10 label
// characters would fit.
void QxmParam::getTextValue(char* text, size_t len) const {
  bool showsMinText = value_ == minValue_ && minText_;
  bool showsMaxText = value_ == maxValue_ && maxText_;
  if (label_ && !showsMinText && !showsMaxText && len > 1) {
    paramToText(value_, text, len - 1);
    size_t n = std::strlen(text);
    if (n + 1 < len) {
      text[n++] = ' ';
      text[n] = 0;
      std::strncat(text, label_, len - 1 - n);
    }
    text[len - 1] = 0;
  } else {
    paramToText(value_, text, len);
  }
}

// Leaves the parameter itself unchanged. Text after the number is ignored, and a number outside
// the range moves to the nearer end. When no number is read, the output is still written, from the
// current value.
bool QxmParam::textToValue(const char* text, float* normalised) const {
  double v = value_;
  bool read = readNumber(text, &v);
  if (read) {
    if (v < minValue_) v = minValue_;
    if (v > maxValue_) v = maxValue_;
  }
  *normalised = static_cast<float>(mapToNormalised(v));
  return read;
}

// A range of 0..20 with precision 1 has 200 steps, halved to 100, so the increment is 0.01 before
// any forced rounding.
float QxmParam::getIncrement() const {
  return increment(minValue_, maxValue_, precision_, m_force_rounding);
}

bool QxmParam::isChanged(Listener listener, bool clear) {
  bool state = changed_[listener];
  // Lowers this listener's flag alone, so the other one still sees the change.
  if (state && clear) changed_[listener] = false;
  return state;
}

void QxmParam::setNewRange(double min, double max, int32_t newPrecision) {
  // Read before the range changes, because the normalised position is what is kept: 5 in a linear
  // 0..10 becomes 10 in 0..20.
  float normalised = getValue();
  minValue_ = min;
  maxValue_ = max;
  precision_ = newPrecision;
  updateLogRange();
  value_ = valueToParam(normalised);
  changed_[0] = changed_[1] = true;
}

float QxmParam::map(float normalised) const {
  if (!mapTable_) return normalised;
  double range = maxValue_ - minValue_;
  int index = static_cast<int>(std::floor(normalised * range + 0.5));
  return static_cast<float>(mapTable_[index] / std::floor(range + 0.5));
}

float QxmParam::unmap(float normalised) const {
  if (!mapTable_) return normalised;
  double range = maxValue_ - minValue_;
  int k = static_cast<int>(std::floor(normalised * range + 0.5));
  int count = static_cast<int>(std::floor(range + 0.5));
  for (int i = 0; i <= count; i++) {
    if (mapTable_[i] == k) return static_cast<float>(static_cast<double>(i) / count);
  }
  return normalised;
}

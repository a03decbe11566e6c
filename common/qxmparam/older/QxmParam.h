// QxmParam, older generation (the clippers and the 4vex, 5vex and 6vex limiters): one
// automatable parameter with name, label, range, value, mapping mode, precision and
// optional value texts. No default, no change flags, no global rounding. Texts are at
// most 8 characters in 9-byte buffers. Does not own its texts. No lock.
#pragma once

#include <cstdint>

class QxmParam {
public:
  enum Log { Linear = 0, Logarithmic = 1, LogKilo = 2, Decibel = 3, Switch = 4 };

  QxmParam(const char* name, const char* label, double min, double max, double value, Log mode,
           int32_t precision, const char** valueTexts);

  void setValue(float normalised);
  float getValue() const;
  double valueToParam(float normalised) const;
  float paramToValue(double v) const;
  double getParam() const;
  int32_t getParamInt() const;
  bool getParamBool() const;
  bool isMin() const { return value_ <= minValue_; }
  bool isMax() const { return value_ >= maxValue_; }

  // Each writes at most 8 characters and a terminating zero (a 9-byte buffer).
  void getName(char* text) const;
  void getLabel(char* text) const;
  void getDisplay(char* text) const;

  void setEnable(bool state) { enabled_ = state; }
  bool isEnabled() const { return enabled_; }
  double getValueInUnits() const { return value_; }

private:
  const char* name_;
  const char* label_;
  double minValue_;
  double maxValue_;
  double value_;
  Log mode_;
  const char* minText_;
  const char* maxText_;
  const char** valueTexts_;
  int32_t precision_;
  bool enabled_;
};

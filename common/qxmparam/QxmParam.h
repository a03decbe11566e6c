// QxmParam: one automatable parameter of an effect. Keeps
// name, unit label, range, current value and display rules, converts between the
// normalised value 0..1 the host exchanges, the value in display units and the value the
// processing wants, and flags changes for two listeners (processing, editor).
// Does not own its texts or arrays. No lock: callers serialise.
//
// Three generations share this class and differ only in their mappings, chosen by the
// library a plug-in links: qxmparam_primary (the distance effect), qxmparam_intermediate
// (adds Percent) and qxmparam_newer (exponential logarithmic mapping and Percent).
#pragma once

#include <cstddef>
#include <cstdint>

class QxmParam {
public:
  enum Log { Linear = 0, Logarithmic = 1, LogKilo = 2, Decibel = 3, Switch = 4, Percent = 5 };
  enum Listener { ListenerProcess = 0, ListenerEditor = 1 };

  QxmParam(const char* name, const char* label, double min, double max, double value, Log mode,
           const char* minText, const char* maxText, int32_t precision, const char** valueTexts);

  void setValue(float normalised);
  float getValue() const;
  double valueToParam(float normalised) const;
  float paramToValue(double v) const;
  double getParam() const;
  int32_t getParamInt() const;
  bool getParamBool() const;
  bool isMin() const { return value_ <= minValue_; }
  bool isMax() const { return value_ >= maxValue_; }

  void getName(char* text, size_t len) const;
  void getLabel(char* text, size_t len) const;
  void paramToText(double v, char* text, size_t len) const;
  void getStrValue(char* text, size_t len) const { paramToText(value_, text, len); }
  void valueToText(float normalised, char* text, size_t len) const;
  void getTextValue(char* text, size_t len) const;
  bool textToValue(const char* text, float* normalised) const;
  float getIncrement() const;

  bool isChanged(Listener listener, bool clear);
  void setEnable(bool state) { enabled_ = state; }
  bool isEnabled() const { return enabled_; }
  void setNewRange(double min, double max, int32_t newPrecision);
  float map(float normalised) const;
  float unmap(float normalised) const;

  double getValueInUnits() const { return value_; }
  double getDefault() const { return defaultValue_; }
  double getMin() const { return minValue_; }
  double getMax() const { return maxValue_; }

  static void setGlobalRounding(bool state) { m_force_rounding = state; }

  static bool m_force_rounding;
  static const double m_lg_hz;

private:
  // The generation's own mapping of a normalised value and its inverse.
  double mapFromNormalised(double x) const;
  double mapToNormalised(double v) const;
  void updateLogRange();

  const char* name_;
  const char* label_;
  double minValue_;
  double maxValue_;
  double value_;
  double defaultValue_;
  Log mode_;
  const char* minText_;
  const char* maxText_;
  const char** valueTexts_;
  const int32_t* mapTable_;
  int32_t precision_;
  bool enabled_;
  bool changed_[2];
  double logMin_;
  double logMax_;
};

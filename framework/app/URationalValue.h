// A fraction: numerator and denominator (32-bit each). Its integer form packs the
// numerator into the upper 16 bits and the denominator into the lower ones.
#pragma once
#include "UValue.h"

class URationalValue : public UValue {
public:
  // Option bit 0: the parts are kept positive.
  static constexpr int32 kPositiveOnly = 1;

  URationalValue() = default;
  URationalValue(const URationalValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) URationalValue(*this); }

  virtual void setNumerator(int32 n) { set(n, denominator_); }
  virtual void setDenominator(int32 d) { set(numerator_, d); }
  virtual int32 getNumerator() const { return numerator_; }
  virtual int32 getDenominator() const { return denominator_; }
  // Normalised, stored, announced when either part differs.
  virtual void set(int32 numerator, int32 denominator);
  virtual void get(int32& numerator, int32& denominator) const;
  // set, then the command is told.
  virtual void change(int32 numerator, int32 denominator);
  // A zero part becomes 1; with kPositiveOnly a negative part becomes 1.
  virtual void normalize(int32& numerator, int32& denominator) const;

  void setValue(int32 v) override { set(v >> 16, v & 0x7FFF); }
  int32 getValue() const override;
  int32 getMin() const override { return 0; }
  int32 getMax() const override { return 100; }
  void decrement() override { change(numerator_ - 1, denominator_); }
  void increment() override { change(numerator_ + 1, denominator_); }
  void setFrom(UValue* other) override;
  void toString(FString& text) const override;
  // "n/d" or a single number (denominator 1); a comma is read as the decimal point.
  void setTextNotifying(const char* text) override;

  int32 getOptions() const { return options_; }
  void setOptions(int32 options) { options_ = options; }

private:
  int32 numerator_ = 1;
  int32 denominator_ = 1;
  int32 options_ = 0;
};

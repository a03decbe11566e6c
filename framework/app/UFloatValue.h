// Floating values: a 32-bit float in a range, shown with a precision (a number of
// decimals; negative: up to two, trailing zeros cut), stepped by 0.1 (precision 1), 0.01
// (precision 2 or negative) or 1.0.
#pragma once
#include "UValue.h"

class UFloatValue : public UValue {
public:
  UFloatValue() : UFloatValue(0.f, 1.f) {}
  UFloatValue(float minimum, float maximum);
  UFloatValue(const UFloatValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFloatValue(*this); }

  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

  virtual float getFloat() const { return value_; }
  // Clamped; announced when it differs.
  virtual void setFloat(float x);
  virtual float clampFloat(float x) const;
  // setFloat, then the command is told.
  virtual void changeFloat(float x);
  virtual bool getFloatDefault(float& out) const;
  virtual bool setFloatDefault(float x);

  void setValue(int32 v) override { setFloat(static_cast<float>(v)); }
  int32 getValue() const override { return TruncateToInt32(value_); }
  int32 getMin() const override { return TruncateToInt32(min_); }
  int32 getMax() const override { return TruncateToInt32(max_); }
  void setMin(int32 m) override { setFloatMin(static_cast<float>(m)); }
  void setMax(int32 m) override { setFloatMax(static_cast<float>(m)); }
  void setNormalized(float x) override;
  void decrement() override { changeFloat(value_ - step()); }
  void increment() override { changeFloat(value_ + step()); }
  void setFrom(UValue* other) override;
  bool resetToDefault() override;
  bool getDefault(int32& out) const override;
  bool setDefault(int32 v) override { return setFloatDefault(static_cast<float>(v)); }
  void toString(FString& text) const override;

  void setTextNotifying(const char* text) override;
  int32 getKind() const override { return kFloatKind; }
  float getFloatValue() const override { return value_; }
  void setFloatValue(float x, bool notify) override;
  float getFloatMin() const override { return min_; }
  float getFloatMax() const override { return max_; }
  // A new minimum above the maximum raises the maximum; the value follows into the range.
  void setFloatMin(float x) override;
  void setFloatMax(float x) override;
  float getNormalized() const override;

  int32 getPrecision() const { return precision_; }
  void setPrecision(int32 p) { precision_ = p; }
  // The step of increment and decrement.
  float step() const;

private:
  float value_ = 0.f;
  float min_ = 0.f;
  float max_ = 1.f;
  int32 precision_ = 4;
};

class UFloatDefValue : public UFloatValue {
public:
  UFloatDefValue() : UFloatDefValue(0.f, 1.f, 0.f) {}
  UFloatDefValue(float minimum, float maximum, float defaultValue)
      : UFloatValue(minimum, maximum), default_(defaultValue) {}
  UFloatDefValue(const UFloatDefValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFloatDefValue(*this); }

  bool getFloatDefault(float& out) const override {
    out = default_;
    return true;
  }
  bool setFloatDefault(float x) override {
    default_ = x;
    return true;
  }

private:
  float default_ = 0.f;
};

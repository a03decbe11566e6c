// Integer kinds with their own text: a duration in seconds (clock text by display mode),
// a calendar day (Julian day number, date text) and a colour (0xRRGGBB, "#RRGGBB").
#pragma once
#include "UValue.h"

class USecondsValue : public UIntValue {
public:
  // Display modes: 0 "hh:mm:ss", 1 "mm:ss" below an hour, else as 0, 2 total "mm:ss".
  explicit USecondsValue(int32 mode = 0) : UIntValue(0, 2147483647), mode_(mode) {}
  USecondsValue(const USecondsValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) USecondsValue(*this); }

  int32 getDisplayMode() const { return mode_; }
  // Announced when it differs.
  void setDisplayMode(int32 mode);
  void toString(FString& text) const override { formatSeconds(getValue(), mode_, text); }
  // "h:m:s", "m:s" or "s".
  void setTextNotifying(const char* text) override;
  static void formatSeconds(int32 seconds, int32 mode, FString& text);

private:
  int32 mode_ = 0;
};

class UDateValue : public UIntValue {
public:
  // Today; stepped by days between 1 January 1601 and 31 December 32767.
  explicit UDateValue(int32 formatStyle = 0);
  UDateValue(const UDateValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UDateValue(*this); }

  int32 getFormatStyle() const { return style_; }
  void setFormatStyle(int32 style);
  void toString(FString& text) const override;
  // The date parser of the current language; an unreadable text leaves the value.
  void setTextNotifying(const char* text) override;

private:
  int32 style_ = 0;
};

class UColor;

class UColorValue : public UIntValue {
public:
  UColorValue() : UIntValue(0, 2147483647) {}
  UColorValue(const UColorValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorValue(*this); }

  uint32 getRGB() const { return static_cast<uint32>(getValue()); }
  void setRGB(uint32 rgb) { setValue(static_cast<int32>(rgb & 0xFFFFFF)); }
  // The colour forms (bodies with the colours, in the view library): the colour's
  // 0xRRGGBB, and an RGB colour of the value (kind and channels copied into `out`).
  void setColor(const UColor& color);
  void getColor(UColor& out) const;
  void toString(FString& text) const override;
  // "#" and hexadecimal, or decimal; empty or unreadable text changes nothing.
  void setTextNotifying(const char* text) override;
};

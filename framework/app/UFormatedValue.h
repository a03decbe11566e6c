// An integer value that shows itself as one of the value texts: a sample rate, a channel
// count, a bit depth, a bit rate, a byte size, a date and time of time seconds, or a
// duration in words (kinds 0 to 6 of FormatValueText; -1 the plain number).
#pragma once
#include "UValue.h"

class CmTime;

class UFormatedValue : public UIntValue {
public:
  // Kind 5 (a time) takes the whole 32-bit range whatever range is given.
  UFormatedValue(int32 kind, int32 minimum, int32 maximum);
  UFormatedValue() : UFormatedValue(-1, 0, 1) {}
  UFormatedValue(const UFormatedValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFormatedValue(*this); }

  int32 getDisplayKind() const { return kind_; }
  // The value text of the kind; the empty text for a kind outside the table.
  void toString(FString& text) const override;
  // A time value reads a date and time or a bare time, starting from the current value (an
  // unreadable text leaves it); other kinds read as the integer value does.
  void setTextNotifying(const char* text) override;
  // The value becomes the time's seconds.
  void setTime(const CmTime& time);
  // A time value copies itself into the time and answers true; false for other kinds.
  bool getTime(CmTime& time) const;

private:
  int32 kind_ = -1;
};

// A point in time as 32-bit seconds since 00:00 of 1 January 1901, counted in standard
// time with the zone offset added, so that the value is universal time; a value below
// 86400 is a bare time of day. A reference-counted object used mostly as a value, with the
// time interface ITime for hosted components. The zone state (offset in seconds west of
// universal time, whether the zone observes daylight saving) is the standard library's,
// read at every conversion. One thread at a time.
#pragma once
#include "CmDate.h"

class ITime : public FUnknown {
public:
  virtual int32 getHour() = 0;
  virtual int32 getMinute() = 0;
  virtual int32 getSecond() = 0;
  virtual tresult setNow() = 0;
  // Writes the time's date into the CmDate behind the interface; kInvalidArgument for a
  // null or other object.
  virtual tresult getDate(FUnknown* date) = 0;

protected:
  ~ITime() = default;
};
extern const FUID IID_ITime;

class CmTime : public CmObject, public ITime {
  CM_DECLARE_CLASS
public:
  static constexpr int32 kSecondsPerDay = 86400;
  static constexpr int32 kTextSize = 100;

  CmTime() = default;
  explicit CmTime(uint32 seconds) : value_(seconds) {}
  // A time of day: zone offset + 3600 h + 60 m + s.
  CmTime(int32 hour, int32 minute, int32 second);
  // Local clock values on a day, one hour less when the result lies in daylight saving.
  CmTime(const CmDate& date, int32 hour, int32 minute, int32 second);
  // The date with the local hour and minute and the second of the other time.
  CmTime(const CmDate& date, const CmTime& time);
  CmTime(const CmTime& other) : CmObject(other), ITime(), value_(other.value_) {}
  CmTime& operator=(const CmTime& other) {
    value_ = other.value_;
    return *this;
  }
  ~CmTime() override = default;
  CmObject* clone() const override;
  static CmObject* create();
  static FUnknown* createInterface();

  // Standard clock values on a day: (date - 1 January 1901) x 86400 + zone offset + clock.
  static CmTime fromStandardTime(const CmDate& date, int32 hour, int32 minute, int32 second);
  // Start (02:00 standard time) and end (01:00 standard time) of a year's daylight saving.
  static uint32 daylightSavingStart(int32 year);
  static uint32 daylightSavingEnd(int32 year);
  // The zone state of the standard library.
  static int32 zoneOffset();
  static bool zoneHasDaylight();

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  uint32 getValue() const { return value_; }
  void setValue(uint32 seconds) { value_ = seconds; }

  // The current local time of day; the date part is 0.
  void setToNow();
  // Value - zone offset, one hour more in daylight saving.
  CmTime toLocal() const;
  int32 localHour() const;
  int32 localMinute() const;
  int32 rawHour() const { return static_cast<int32>(value_ % kSecondsPerDay / 3600); }
  int32 rawMinute() const { return static_cast<int32>(value_ % 3600 / 60); }
  int32 rawSecond() const { return static_cast<int32>(value_ % 60); }
  // The local calendar day of the time.
  CmDate getDate() const;
  bool isDaylightSaving() const;
  // The system's time text of the local clock, in the current language.
  bool formatTime(FString& text, bool withSeconds) const;
  void formatDuration(FString& text, bool dropSeconds) const;
  // Parses a date and time, or a bare time; false (value unchanged) when the parser refuses.
  bool fromString(const char* text);

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  int32 hash(int32 tableSize) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // The value as the integer attribute "Seconds"; loading fails (value unchanged) without it.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // ITime
  int32 getHour() override { return localHour(); }
  int32 getMinute() override { return localMinute(); }
  int32 getSecond() override { return rawSecond(); }
  tresult setNow() override;
  tresult getDate(FUnknown* date) override;

  using CmObject::release;

private:
  // The platform bodies.
  // Seconds of the current local time of day (hour, minute, second of the local clock).
  static uint32 platformNow();
  static bool platformFormatTime(FString& text, int32 hour, int32 minute, int32 second,
                                 bool withSeconds);
  // Calendar fields of a parsed text; a bare time gives the day 0.
  static bool platformParse(const char* text, int32& day, int32& month, int32& year, int32& hour,
                            int32& minute, int32& second);

  uint32 value_ = 0;
};

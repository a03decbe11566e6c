// A calendar day as a Julian day number (1 January 2000 is 2451545; day number mod 7 is 0
// for a Monday); 0 means no valid date. A reference-counted object used mostly as a value,
// with the date interface IDate for hosted components. Invalid calendar input gives the
// day number 0 instead of an error. One thread at a time.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FUID.h"

class IDate : public FUnknown {
public:
  virtual int32 getDay() = 0;
  virtual int32 getMonth() = 0;
  virtual int32 getYear() = 0;
  virtual tresult setToday() = 0;
  // The date text of a style into a 128-byte buffer: 0 on success, 1 on failure.
  virtual tresult getText(int32 style, char* buffer) = 0;

protected:
  ~IDate() = default;
};
extern const FUID IID_IDate;

class CmDate : public CmObject, public IDate {
  CM_DECLARE_CLASS
public:
  // Date styles of format: the system's short date, long date, year and month.
  enum Style : int32 { kShortDate = 0, kLongDate = 1, kYearMonth = 2 };
  static constexpr int32 kTextSize = 128;
  static constexpr int32 kJan1901 = 2415386;

  CmDate() = default;
  explicit CmDate(int32 julianDay) : julian_(julianDay) {}
  CmDate(int32 day, int32 month, int32 year);
  CmDate(int32 day, const char* monthName, int32 year);
  // Year 0: dayNumber days after 1 January 1901; years 1 to 100 stand for 1901 to 2000;
  // other years as they are, dayNumber counting from 1 for 1 January.
  CmDate(int32 dayNumber, uint32 year);
  CmDate(const CmDate& other) : CmObject(other), IDate(), julian_(other.julian_) {}
  CmDate& operator=(const CmDate& other) {
    julian_ = other.julian_;
    return *this;
  }
  ~CmDate() override = default;
  CmObject* clone() const override;
  static CmObject* create();
  // A new date with value 0, as its interface (the host-class factory).
  static FUnknown* createInterface();

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  int32 getJulian() const { return julian_; }
  void setJulian(int32 julianDay) { julian_ = julianDay; }
  bool isValid() const { return julian_ != 0; }

  // Month 1-12, day and year of the day number (all 0 for no date).
  void split(int32& month, int32& day, int32& year) const;
  int32 day() const;
  int32 month() const;
  int32 year() const;
  // 1 (Monday) to 7 (Sunday).
  int32 weekday() const;
  const char* weekdayName() const;
  const char* monthName() const;
  bool isLeapYear() const;
  // 1 for 1 January.
  int32 dayOfYear() const;
  // The day of the year on which a month begins in this date's year; 0 outside 1-12.
  int32 firstDayOfMonth(int32 month) const;
  int32 firstDayOfOwnMonth() const { return firstDayOfMonth(month()); }
  CmDate plusDays(int32 days) const;
  // A date holding the difference of the two day numbers.
  CmDate minusDate(const CmDate& other) const;
  // The last day with that weekday (1-7) on or before this date; 0 for another weekday.
  CmDate lastWeekdayBefore(int32 weekday) const;
  CmDate lastWeekdayBefore(const char* weekdayName) const;
  bool setDay(int32 day);
  bool setMonth(int32 month);
  bool setYear(int32 year);
  void setTodayDate();
  // The system's date text in the current language; false when the system refuses.
  bool format(FString& text, int32 style) const;
  // Parses a date text with the system's date parser; false (date unchanged) when it is none.
  bool fromString(const char* text);

  bool isEqual(const CmObject* other) const override;
  int32 compare(const CmObject* other) const override;
  int32 hash(int32 tableSize) const override;
  // The day number as one 32-bit unsigned integer in the stream's byte order.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // The value as the integer attribute "Julian"; loading fails (value unchanged) without it.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // IDate
  int32 getDay() override { return day(); }
  int32 getMonth() override { return month(); }
  int32 getYear() override { return year(); }
  tresult setToday() override;
  tresult getText(int32 style, char* buffer) override;

  using CmObject::release;

private:
  // The platform bodies.
  bool platformFormat(FString& text, int32 style) const;
  static bool platformParse(const char* text, int32& day, int32& month, int32& year);

  int32 julian_ = 0;
};

// Julian day number of a calendar day (years below 100 get 1900 added); 0 when the day does not exist.
int32 JulianDay(int32 day, int32 month, int32 year);
bool IsLeapYear(int32 year);
// 0 for a month outside 1-12.
int32 DaysInMonth(int32 month, int32 year);
bool IsValidDate(int32 day, int32 month, int32 year);
// 1-12 / 1-7 for an English name in any letter case, 0 when there is none.
int32 MonthIndex(const char* name);
int32 WeekdayIndex(const char* name);
// English names; null outside 1-12 / 1-7.
const char* MonthName(int32 month);
const char* WeekdayName(int32 weekday);

/*
 * Turns local clock readings and calendar days into one 32-bit count of seconds and back. Building
 * a time adds the zone offset and, for a dated time, takes off an hour in daylight saving; the
 * local readers undo both steps. The daylight limits come from fromStandardTime, which does no
 * daylight test itself, so the dated constructor can run that test without endless recursion.
 * Comparing and hashing use the plain count and ignore the zone.
 */
#include "CmTime.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "ValueText.h"
#include <new>

CM_DEFINE_CLASS(CmTime, CmObject, CmTime::create, 0)

const FUID IID_ITime(0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024);

namespace {
FHostClassInit gTimeHostClass([] {
  FHostClasses::registerHostClass(IID_ITime, &CmTime::createInterface);
});

uint32 clockSeconds(int32 hour, int32 minute, int32 second) {
  // The sum is formed in 64 bits so that large fields cannot overflow a signed int; the cast then
  // wraps modulo 2^32.
  return static_cast<uint32>(3600 * int64(hour) + 60 * int64(minute) + second);
}
} // namespace

CmTime::CmTime(int32 hour, int32 minute, int32 second)
    : value_(static_cast<uint32>(zoneOffset()) + clockSeconds(hour, minute, second)) {}

CmTime CmTime::fromStandardTime(const CmDate& date, int32 hour, int32 minute, int32 second) {
  // Unsigned arithmetic is needed here: 1 January 2000 is day 2451545 - 2415386 = 36159, or
  // 3124137600 seconds, which is beyond a signed 32-bit integer.
  const uint32 days = static_cast<uint32>(date.getJulian() - CmDate::kJan1901);
  return CmTime(days * uint32(kSecondsPerDay) + static_cast<uint32>(zoneOffset()) +
                clockSeconds(hour, minute, second));
}

CmTime::CmTime(const CmDate& date, int32 hour, int32 minute, int32 second)
    : value_(fromStandardTime(date, hour, minute, second).value_) {
  // The test reads the standard-time value just stored. With an offset of 18000, noon on a summer
  // day is first stored as 17:00 and then becomes 16:00 universal time.
  if (isDaylightSaving()) value_ -= 3600;
}

CmTime::CmTime(const CmDate& date, const CmTime& time)
    : CmTime(date, time.localHour(), time.localMinute(), time.rawSecond()) {}

CmObject* CmTime::create() { return new (std::nothrow) CmTime; }
CmObject* CmTime::clone() const { return new (std::nothrow) CmTime(*this); }

FUnknown* CmTime::createInterface() {
  auto* time = new (std::nothrow) CmTime;
  // The cast names ITime because CmTime reaches FUnknown through both of its bases.
  return time ? static_cast<ITime*>(time) : nullptr;
}

tresult CmTime::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_ITime.equals(iid)) {
    addRef();
    *obj = static_cast<ITime*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

// From 1987 on, a week added to the last Sunday of March gives the first Sunday of April: in 2000,
// 26 March becomes 2 April. Other years use the last Sunday of April, apart from the fixed days of
// 1974 and 1975.
uint32 CmTime::daylightSavingStart(int32 year) {
  CmDate day;
  if (year >= 1987)
    day = CmDate(31, 3, year).lastWeekdayBefore(7).plusDays(7);
  else if (year == 1974)
    day = CmDate(6, 1, year);
  else if (year == 1975)
    day = CmDate(23, 2, year);
  else
    day = CmDate(30, 4, year).lastWeekdayBefore(7);
  return fromStandardTime(day, 2, 0, 0).value_;
}

uint32 CmTime::daylightSavingEnd(int32 year) {
  return fromStandardTime(CmDate(31, 10, year).lastWeekdayBefore(7), 1, 0, 0).value_;
}

bool CmTime::isDaylightSaving() const {
  if (!zoneHasDaylight()) return false;
  // Both limits already contain the zone offset, so they compare directly with the value. The
  // start belongs to daylight saving, the end does not.
  const int32 year = CmDate(static_cast<int32>(value_ / kSecondsPerDay), 0u).year();
  return daylightSavingStart(year) <= value_ && value_ < daylightSavingEnd(year);
}

void CmTime::setToNow() { value_ = platformNow() + static_cast<uint32>(zoneOffset()); }

tresult CmTime::setNow() {
  setToNow();
  return kResultOk;
}

CmTime CmTime::toLocal() const {
  CmTime local(value_ - static_cast<uint32>(zoneOffset()));
  if (local.isDaylightSaving()) local.value_ += 3600;
  return local;
}

int32 CmTime::localHour() const { return toLocal().rawHour(); }
int32 CmTime::localMinute() const { return toLocal().rawMinute(); }

CmDate CmTime::getDate() const {
  // Signed 64-bit arithmetic keeps a value smaller than the offset from wrapping: 3600 - 18000
  // gives -14400, which the division truncates to day 0, 1 January 1901.
  int64 local = int64(value_) - zoneOffset();
  if (isDaylightSaving()) local += 3600;
  return CmDate(static_cast<int32>(local / kSecondsPerDay + CmDate::kJan1901));
}

tresult CmTime::getDate(FUnknown* date) {
  CmObject* object = date ? CmObjectFromUnknown(date, "CmDate") : nullptr;
  if (!object) return kInvalidArgument;
  *static_cast<CmDate*>(object) = getDate();
  return kResultOk;
}

bool CmTime::formatTime(FString& text, bool withSeconds) const {
  return platformFormatTime(text, localHour(), localMinute(), rawSecond(), withSeconds);
}

void CmTime::formatDuration(FString& text, bool dropSeconds) const {
  FormatDuration(text, static_cast<int64>(value_), dropSeconds);
}

bool CmTime::fromString(const char* text) {
  if (!text) return false;
  int32 day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!platformParse(text, day, month, year, hour, minute, second)) return false;
  // Day 0 marks a bare time, which gets no daylight correction.
  if (day == 0) {
    *this = CmTime(hour, minute, second);
    return true;
  }
  const CmDate date(day, month, year);
  if (!date.isValid()) return false;
  *this = CmTime(date, hour, minute, second);
  return true;
}

bool CmTime::isEqual(const CmObject* other) const {
  if (other && other->isTypeOf("CmTime"))
    return static_cast<const CmTime*>(other)->value_ == value_;
  return CmObject::isEqual(other);
}

int32 CmTime::compare(const CmObject* other) const {
  if (other && other->isTypeOf("CmTime")) {
    const uint32 o = static_cast<const CmTime*>(other)->value_;
    return value_ > o ? 1 : value_ < o ? -1 : 0;
  }
  return CmObject::compare(other);
}

int32 CmTime::hash(int32 tableSize) const {
  // A size of zero or less has no buckets, and the modulo would divide by zero or use a huge
  // converted size.
  if (tableSize <= 0) return 0;
  return static_cast<int32>(value_ % static_cast<uint32>(tableSize));
}

// Stand-in for the Carbon date and time utilities the framework's Mac bodies call: the
// local clock as seconds since 1 January 1904, date and time texts of such seconds, and
// the date and time parsers. Texts are US English; seconds count local wall-clock time.
#pragma once
#include <cstdint>

extern "C" {

typedef unsigned char Str255[256]; // length byte, then the characters
typedef char* Ptr;
typedef char** Handle;
typedef int16_t OSErr;
typedef int16_t StringToDateStatus;

enum DateForm { shortDate = 0, longDate = 1, abbrevDate = 2 };

enum {
  longDateFound = 1,
  leftOverChars = 2,
  fatalDateTime = static_cast<int16_t>(0x8000),
  dateTimeNotFound = static_cast<int16_t>(0x8400),
  dateTimeInvalid = static_cast<int16_t>(0x8800)
};

struct LongDateRec {
  int16_t era, year, month, day, hour, minute, second, dayOfWeek, dayOfYear, weekOfYear, pm, res1,
      res2, res3;
};

struct DateCacheRecord {
  int16_t hidden[256];
};
typedef DateCacheRecord* DateCachePtr;

void GetDateTime(unsigned long* secs);
void DateString(long dateTime, DateForm longFlag, Str255 result, Handle intlHandle);
void TimeString(long dateTime, unsigned char wantSeconds, Str255 result, Handle intlHandle);
OSErr InitDateCache(DateCachePtr theCache);
// Fill year, month and day (StringToDate) or hour, minute and second (StringToTime) of
// dateTime from the start of the text; lengthUsed tells how far they read.
StringToDateStatus StringToDate(Ptr textPtr, long textLen, DateCachePtr theCache, long* lengthUsed,
                                LongDateRec* dateTime);
StringToDateStatus StringToTime(Ptr textPtr, long textLen, DateCachePtr theCache, long* lengthUsed,
                                LongDateRec* dateTime);

// Test hooks of the stand-in: the next `count` cache fills fail (memFullErr); the number of
// fills asked for so far.
void QxmShimFailDateCacheFills(int count);
int QxmShimDateCacheFills(void);
}

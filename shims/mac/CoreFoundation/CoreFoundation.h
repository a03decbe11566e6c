// Stand-in for the small part of the CoreFoundation C interface that the framework's Mac
// bodies call. Written from what those callers expect; bodies use iconv and POSIX.
// Objects are reference counted: every Create/Copy answer is owned by the caller and
// given back with CFRelease. Not thread-safe beyond what each caller's object allows.
#pragma once
#include <cstdint>

extern "C" {

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFOptionFlags;
typedef uint32_t CFStringEncoding;
typedef unsigned char Boolean;
typedef uint16_t UniChar;
typedef uint8_t UInt8;
typedef int32_t SInt32;

typedef const void* CFTypeRef;
typedef const struct QxmCFAllocator* CFAllocatorRef;
typedef const struct QxmCFString* CFStringRef;
typedef struct QxmCFString* CFMutableStringRef;
typedef const struct QxmCFArray* CFArrayRef;
typedef struct QxmCFArray* CFMutableArrayRef;
typedef const struct QxmCFBundle* CFBundleRef;
typedef const struct QxmCFLocale* CFLocaleRef;
typedef const struct QxmCFUUID* CFUUIDRef;

struct CFRange {
  CFIndex location;
  CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

typedef struct {
  UInt8 byte0, byte1, byte2, byte3, byte4, byte5, byte6, byte7;
  UInt8 byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15;
} CFUUIDBytes;

typedef CFIndex CFComparisonResult;
enum { kCFCompareLessThan = -1, kCFCompareEqualTo = 0, kCFCompareGreaterThan = 1 };
enum { kCFCompareCaseInsensitive = 1 };

enum {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingShiftJIS_X0213_00 = 0x0628,
  kCFStringEncodingInvalidId = 0xFFFFFFFFu
};

extern const CFAllocatorRef kCFAllocatorDefault;
extern const CFStringRef kCFLocaleMeasurementSystem;

// Objects
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);

// Strings
CFTypeID CFStringGetTypeID(void);
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* text,
                                      CFStringEncoding encoding);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
// The UTF-16 units as they stand.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars, CFIndex count);
CFIndex CFStringGetLength(CFStringRef string);
// Copies the UTF-16 units of the range (which must lie inside the string).
void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer);
UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index);
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options);

// Arrays (of retained objects)
CFTypeID CFArrayGetTypeID(void);
CFIndex CFArrayGetCount(CFArrayRef array);
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
CFArrayRef CFArrayCreate(CFAllocatorRef alloc, const void** values, CFIndex count,
                         const void* callBacks);
// An empty array that grows as values are appended (each value retained); the capacity is a
// hint (0: no limit), as are the callbacks.
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef alloc, CFIndex capacity,
                                       const void* callBacks);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);

// Bundles
CFBundleRef CFBundleGetMainBundle(void);
CFArrayRef CFBundleCopyBundleLocalizations(CFBundleRef bundle);
CFArrayRef CFBundleCopyPreferredLocalizationsFromArray(CFArrayRef localizations);

// Locale
CFLocaleRef CFLocaleCopyCurrent(void);
CFTypeRef CFLocaleGetValue(CFLocaleRef locale, CFStringRef key);

// UUIDs
CFUUIDRef CFUUIDCreate(CFAllocatorRef alloc);
CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid);

// Text encoding of the application's script (Carbon): 0 Roman, 1 Japanese.
typedef uint32_t TextEncoding;
TextEncoding GetApplicationTextEncoding(void);

// Controls of the stand-in itself, for tests and for the start-up code of the native build:
// the main bundle's localisation names, the user's preferred localisation names (in order;
// by default taken from LANGUAGE/LC_ALL/LC_MESSAGES/LANG), the application text encoding
// and the locale's measurement system text. A null list restores the default.
void QxmShimSetBundleLocalizations(const char* const* names, int count);
void QxmShimSetPreferredLocalizations(const char* const* names, int count);
void QxmShimSetApplicationTextEncoding(TextEncoding encoding);
void QxmShimSetMeasurementSystem(const char* value);
}

// URLs, bundles on folders, dictionaries, numbers, booleans and attributed strings.
#include "CFMore.h"

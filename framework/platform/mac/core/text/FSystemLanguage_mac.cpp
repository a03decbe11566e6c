/*
 * Picks the language table row that suits the user's system, and reads the measurement system from
 * the current locale. Both ask Core Foundation and fall back on a neutral answer when it has none:
 * the previous index, or -1.
 */
#include "FSystemLanguage.h"
#include <CoreFoundation/CoreFoundation.h>

// The Japanese script gives Japanese; otherwise the last of the user's preferred bundle
// localisations that names a row of the table decides.
int32 FSystemLanguage::querySystemIndex(int32 previous) {
  int32 index = previous;
  if (GetApplicationTextEncoding() == 1) return 3;
  CFBundleRef bundle = CFBundleGetMainBundle();
  if (!bundle) return index;
  // Both arrays come from Copy calls and are released below; the names inside belong to their
  // array and are not.
  CFArrayRef localizations = CFBundleCopyBundleLocalizations(bundle);
  if (!localizations) return index;
  CFArrayRef preferred = CFBundleCopyPreferredLocalizationsFromArray(localizations);
  for (CFIndex i = 0; preferred && i < CFArrayGetCount(preferred); ++i) {
    CFStringRef name = static_cast<CFStringRef>(CFArrayGetValueAtIndex(preferred, i));
    // The search goes on after a match, so if the preferred names match rows 2 and then 5, the
    // result is 5.
    for (int32 row = 0; row < kCount; ++row) {
      CFStringRef rowName = CFStringCreateWithCString(kCFAllocatorDefault, englishNameAt(row),
                                                      kCFStringEncodingASCII);
      if (rowName && CFStringCompare(name, rowName, kCFCompareCaseInsensitive) == kCFCompareEqualTo)
        index = row;
      if (rowName) CFRelease(rowName);
    }
  }
  if (preferred) CFRelease(preferred);
  CFRelease(localizations);
  return index;
}

// Gives 0 for U.S., 1 for metric and -1 for anything else.
int32 FSystemLanguage::measurementSystem() {
  CFLocaleRef locale = CFLocaleCopyCurrent();
  if (!locale) return -1;
  CFTypeRef value = CFLocaleGetValue(locale, kCFLocaleMeasurementSystem);
  int32 answer = -1;
  if (value && CFGetTypeID(value) == CFStringGetTypeID()) {
    CFStringRef us = CFStringCreateWithCString(kCFAllocatorDefault, "U.S.", kCFStringEncodingASCII);
    CFStringRef metric =
        CFStringCreateWithCString(kCFAllocatorDefault, "Metric", kCFStringEncodingASCII);
    CFStringRef text = static_cast<CFStringRef>(value);
    if (CFStringCompare(text, us, kCFCompareCaseInsensitive) == kCFCompareEqualTo)
      answer = 0;
    else if (CFStringCompare(text, metric, kCFCompareCaseInsensitive) == kCFCompareEqualTo)
      answer = 1;
    CFRelease(us);
    CFRelease(metric);
  }
  // The value is borrowed from the locale, so the locale must outlive the comparisons.
  CFRelease(locale);
  return answer;
}

/*
 * Checks CoreFoundation strings, arrays, UUIDs and bundle localisations through their public C
 * calls. The string tests bring bytes in under one encoding, count the UTF-16 units held, then
 * read them back under another encoding or into a buffer of limited size. Objects from Create and
 * Copy calls belong to the test, which releases them at the end, while array elements are only
 * borrowed. The localisation test also sets process-wide lists and has to clear them again.
 */
#include <CoreFoundation/CoreFoundation.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// The 64 bytes include the terminator. A failed conversion comes back as the text "<failed>", so a
// table row can expect failure like any other result.
std::string cString(CFStringRef s, CFStringEncoding encoding) {
  char buffer[64];
  if (!CFStringGetCString(s, buffer, sizeof(buffer), encoding)) return "<failed>";
  return buffer;
}
} // namespace

TEST(CFString, EncodingsBothWays) {
  struct Case {
    const char* name;
    const char* bytes;
    CFStringEncoding from;
    CFIndex units;
    CFStringEncoding to;
    const char* expected;
  };
  // The units column counts UTF-16 units, not bytes: "caf\xC3\xA9" is five bytes but four units.
  const Case cases[] = {
      {"MacRoman e-acute to UTF-8", "\x8E", kCFStringEncodingMacRoman, 1, kCFStringEncodingUTF8,
       "\xC3\xA9"},
      {"UTF-8 to MacRoman", "caf\xC3\xA9", kCFStringEncodingUTF8, 4, kCFStringEncodingMacRoman,
       "caf\x8E"},
      {"Shift-JIS kanji to UTF-8", "\x93\xFA", kCFStringEncodingShiftJIS_X0213_00, 1,
       kCFStringEncodingUTF8, "\xE6\x97\xA5"},
      {"ASCII has no e-acute", "caf\xC3\xA9", kCFStringEncodingUTF8, 4, kCFStringEncodingASCII,
       "<failed>"},
      {"empty text", "", kCFStringEncodingASCII, 0, kCFStringEncodingUTF8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, c.bytes, c.from);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFStringGetLength(s), c.units);
    EXPECT_EQ(cString(s, c.to), c.expected);
    CFRelease(s);
  }
  // Bytes that are invalid in the stated encoding give no string at all, rather than one with
  // replacement characters.
  EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "\x80", kCFStringEncodingASCII),
            nullptr);
  EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "\xFF\xFE", kCFStringEncodingUTF8),
            nullptr);
}

// Characters of two units each, placed so that a pair meets the end of a 512-byte piece of
// output: glibc's decoder answers "no room" there without taking any input.
TEST(CFString, ShiftJisPairsAcrossAPieceBoundary) {
  // The single "a" shifts the pairs off the boundary: as UTF-16 it takes 2 bytes and 127 pairs
  // take 508, so 2 of the 512 bytes remain where the next pair needs 4.
  std::string bytes = "a";
  for (int i = 0; i < 129; ++i) bytes += "\x82\xF5"; // KA with the semi-voiced mark
  CFStringRef s = CFStringCreateWithBytes(
      kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
      static_cast<CFIndex>(bytes.size()), kCFStringEncodingShiftJIS_X0213_00, false);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(CFStringGetLength(s), 1 + 2 * 129);
  EXPECT_EQ(CFStringGetCharacterAtIndex(s, 0), u'a');
  // Pairs start at index 1, after the "a", and each must stay whole and in order: base letter,
  // then combining mark.
  for (CFIndex i = 1; i < CFStringGetLength(s); i += 2) {
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, i), 0x304B);
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, i + 1), 0x309A);
  }
  CFRelease(s);
}

TEST(CFString, CStringNeedsRoomForTheTerminator) {
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, "abc", kCFStringEncodingASCII);
  char small[3], exact[4];
  EXPECT_FALSE(CFStringGetCString(s, small, sizeof(small), kCFStringEncodingASCII));
  EXPECT_TRUE(CFStringGetCString(s, exact, sizeof(exact), kCFStringEncodingASCII));
  EXPECT_STREQ(exact, "abc");
  CFRelease(s);
}

TEST(CFString, GetBytesWithLossByteAndUnicode) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xA9 escape.
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault,
                                            "a\xC3\xA9"
                                            "b",
                                            kCFStringEncodingUTF8);
  UInt8 out[8] = {};
  CFIndex used = 0;
  // The return value counts the units converted, while used counts the bytes written. The loss
  // byte stands in for the e-acute, which ASCII lacks.
  EXPECT_EQ(
      CFStringGetBytes(s, CFRangeMake(0, 3), kCFStringEncodingASCII, ' ', false, out, 8, &used), 3);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(std::memcmp(out, "a b", 3), 0);
  // With a loss byte of 0 conversion stops at the first character that does not fit the encoding,
  // so only "a" counts.
  EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(0, 3), kCFStringEncodingASCII, 0, false, out, 8, &used),
            1);
  EXPECT_EQ(
      CFStringGetBytes(s, CFRangeMake(0, 3), kCFStringEncodingUnicode, 0, false, out, 8, &used), 3);
  EXPECT_EQ(used, 6);
  const UInt8 utf16[6] = {'a', 0, 0xE9, 0, 'b', 0};
  EXPECT_EQ(std::memcmp(out, utf16, 6), 0);
  // Three bytes hold one whole two-byte unit; the odd byte never gets half of the next.
  EXPECT_EQ(
      CFStringGetBytes(s, CFRangeMake(0, 3), kCFStringEncodingUnicode, 0, false, out, 3, &used), 1);
  CFRelease(s);
}

TEST(CFString, CompareIgnoringCase) {
  CFStringRef a = CFStringCreateWithCString(kCFAllocatorDefault, "Metric", kCFStringEncodingASCII);
  CFStringRef b = CFStringCreateWithCString(kCFAllocatorDefault, "METRIC", kCFStringEncodingASCII);
  EXPECT_EQ(CFStringCompare(a, b, kCFCompareCaseInsensitive), kCFCompareEqualTo);
  // The second letters decide: "e" (0x65) sorts after "E" (0x45).
  EXPECT_EQ(CFStringCompare(a, b, 0), kCFCompareGreaterThan);
  CFRelease(a);
  CFRelease(b);
}

TEST(CFBase, RetainAndRelease) {
  CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, "x", kCFStringEncodingASCII);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  // Even with null callbacks the array holds its own reference, taking the count from 1 to 2 until
  // the array is released.
  CFArrayRef array =
      CFArrayCreate(kCFAllocatorDefault, reinterpret_cast<const void**>(&s), 1, nullptr);
  EXPECT_EQ(CFGetRetainCount(s), 2);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), s);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 1), nullptr);
  CFRelease(array);
  EXPECT_EQ(CFGetRetainCount(s), 1);
  EXPECT_EQ(CFGetTypeID(s), CFStringGetTypeID());
  CFRelease(s);
}

TEST(CFUUID, RandomVersionFour) {
  CFUUIDRef a = CFUUIDCreate(kCFAllocatorDefault);
  CFUUIDRef b = CFUUIDCreate(kCFAllocatorDefault);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  CFUUIDBytes x = CFUUIDGetUUIDBytes(a), y = CFUUIDGetUUIDBytes(b);
  EXPECT_NE(std::memcmp(&x, &y, 16), 0);
  // The high four bits of byte 6 carry the version, and the top two bits of byte 8 are binary 10,
  // the standard variant.
  EXPECT_EQ(x.byte6 >> 4, 4);
  EXPECT_EQ(x.byte8 >> 6, 2);
  CFRelease(a);
  CFRelease(b);
}

TEST(CFBundle, PreferredLocalisations) {
  const char* names[] = {"German", "English"};
  // French has no match in the bundle, so the second preference wins. It matches regardless of
  // case, and the result keeps the bundle's spelling, "English".
  const char* prefs[] = {"French", "english"};
  QxmShimSetBundleLocalizations(names, 2);
  QxmShimSetPreferredLocalizations(prefs, 2);
  CFArrayRef all = CFBundleCopyBundleLocalizations(CFBundleGetMainBundle());
  CFArrayRef picked = CFBundleCopyPreferredLocalizationsFromArray(all);
  ASSERT_EQ(CFArrayGetCount(picked), 1);
  EXPECT_EQ(
      cString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(picked, 0)), kCFStringEncodingUTF8),
      "English");
  CFRelease(picked);
  CFRelease(all);
  // Clears both lists so that later tests in this process do not see them.
  QxmShimSetBundleLocalizations(nullptr, 0);
  QxmShimSetPreferredLocalizations(nullptr, 0);
}

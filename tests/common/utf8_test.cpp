#include "QxmUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the decoder makes of a byte sequence: the code points in order, U+FFFD for each
// byte that starts a refused sequence.
std::u32string decoded(const std::string& bytes) {
  std::u32string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  while (p < end) out.push_back(qxmutf8::decodeOrReplace(p, end));
  return out;
}

constexpr char32_t R = qxmutf8::kReplacement;

struct Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

const Case kCases[] = {
    // The shortest forms at the edges of each length.
    {"ASCII", "A\x7F", {U'A', 0x7F}},
    {"two bytes", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
    {"three bytes", "\xE0\xA0\x80\xEF\xBF\xBF", {0x800, 0xFFFF}},
    {"four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
    {"next to the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
    // Overlong forms: each byte refused on its own.
    {"overlong slash and NUL", "\xC0\xAF\xC0\x80", {R, R, R, R}},
    {"overlong two bytes", "\xC1\xBF", {R, R}},
    {"overlong three bytes", "\xE0\x80\xAF\xE0\x9F\xBF", {R, R, R, R, R, R}},
    {"overlong four bytes", "\xF0\x80\x80\xAF\xF0\x8F\xBF\xBF", {R, R, R, R, R, R, R, R}},
    // Surrogates.
    {"first surrogate", "\xED\xA0\x80", {R, R, R}},
    {"last surrogate", "\xED\xBF\xBF", {R, R, R}},
    // Above U+10FFFF.
    {"U+110000", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"F5 lead", "\xF5\x80\x80\x80", {R, R, R, R}},
    {"five bytes", "\xF8\x88\x80\x80\x80", {R, R, R, R, R}},
    {"FF", "\xFF", {R}},
    // Cut and stray sequences; the byte after a cut one starts afresh.
    {"cut at the end", "a\xE2\x82", {U'a', R, R}},
    {"cut before ASCII", "\xE2\x82x", {R, R, U'x'}},
    {"stray continuation", "\x80\xBF", {R, R}},
};

TEST(Utf8, DecodesShortestFormsAndRefusesEveryOther) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoded(c.bytes), c.expected);
    // The whole-text conversion fails on the first refused sequence.
    std::u16string units;
    const bool valid = c.expected.find(R) == std::u32string::npos;
    EXPECT_EQ(qxmutf8::toUtf16(c.bytes.data(), c.bytes.size(), units), valid);
  }
}

// Round trips through UTF-16: pairs for the code points above U+FFFF, a lone surrogate
// unit written as U+FFFD.
TEST(Utf8, ConvertsToAndFromUtf16) {
  std::u16string units;
  ASSERT_TRUE(qxmutf8::toUtf16("a\xC3\xA9\xF0\x9F\x8E\xB5", 7, units));
  EXPECT_EQ(units, (std::u16string{u'a', 0xE9, 0xD83C, 0xDFB5}));
  EXPECT_EQ(qxmutf8::fromUtf16(units.size(), [&](size_t i) { return units[i]; }),
            "a\xC3\xA9\xF0\x9F\x8E\xB5");
  const std::u16string lone = {u'x', 0xDC00, u'y'};
  EXPECT_EQ(qxmutf8::fromUtf16(lone.size(), [&](size_t i) { return lone[i]; }), "x\xEF\xBF\xBDy");
  ASSERT_TRUE(qxmutf8::toUtf16("\xC0\xAF!", 3, units, true));
  EXPECT_EQ(units, (std::u16string{0xFFFD, 0xFFFD, u'!'}));
}

} // namespace

/*
 * Checks wildcard matching, the test for wildcard patterns, cloning and the stream form of
 * CmRegularExpression. Tables spell out single cases; then walkPattern, a slow but simple matcher,
 * serves as the yardstick for random short patterns. Further tests use patterns too large for such
 * a walk, and the last ones write and read an expression through an archive over a memory stream.
 */
#include "CmRegularExpression.h"
#include "FArchive.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {
// The documented walk, written out plainly: recursive backtracking that turns the star into
// a question mark while it tries each text position. A trailing backslash stands for itself.
bool walkPattern(std::string& pat, const char* text, size_t p, bool exact) {
  // tolower is undefined for negative values other than EOF, so the characters go through unsigned
  // char first.
  auto same = [exact](char a, char b) {
    return exact ? a == b
                 : std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
  };
  // A used-up pattern matches just a used-up text, so the whole text has to fit: "a" does not
  // match "ab".
  if (p >= pat.size()) return *text == '\0';
  const char c = pat[p];
  if (c == '*') {
    // With no text left a star matches only as the last pattern character. So "a*" matches "a" but
    // "a*?" does not, although a question mark alone may stand for nothing.
    if (*text == '\0') return p == pat.size() - 1;
    // The star takes the characters before t, and the question mark in its place then takes none
    // or one more. For "a*b" and "axxb", t moves past the first x, the question mark takes the
    // second and b meets b. Stopping before the text's end loses nothing, as that one more can be
    // the last character.
    for (const char* t = text; *t; ++t) {
      pat[p] = '?';
      const bool ok = walkPattern(pat, t, p, exact);
      // Put back before the result is looked at, because all levels of the recursion share pat.
      // Otherwise a later try of an outer star would find a question mark where a star belongs.
      pat[p] = '*';
      if (ok) return true;
    }
    return false;
  }
  // Tries to take no character first, then one.
  if (c == '?')
    return walkPattern(pat, text, p + 1, exact) ||
           (*text && walkPattern(pat, text + 1, p + 1, exact));
  // An escaped character uses up two pattern positions and one text character. The length check
  // sends a trailing backslash on to the plain comparison below.
  if (c == '\\' && p + 1 < pat.size())
    return *text && same(pat[p + 1], *text) && walkPattern(pat, text + 1, p + 2, exact);
  return *text && same(c, *text) && walkPattern(pat, text + 1, p + 1, exact);
}

bool reference(const char* pattern, const char* text, bool exact) {
  // The walk writes into its pattern, so it gets a copy.
  std::string pat(pattern);
  return walkPattern(pat, text, 0, exact);
}
} // namespace

TEST(CmRegularExpression, MatchTable) {
  struct Case {
    const char* name;
    const char* pattern;
    // 1 compares case exactly, 0 ignores it.
    int32 caseFlag;
    const char* text;
    bool expected;
  };
  // The double star rows show that two bare stars in a row turn the whole pattern into literal
  // text: "a**b" matches itself and not "axb". The case flag still counts there, as "A**B" with
  // flag 0 shows.
  const Case cases[] = {
      {"empty pattern, empty text", "", 1, "", true},
      {"empty pattern, text", "", 1, "a", false},
      {"star after a, a", "a*", 1, "a", true},
      {"star after a, abc", "a*", 1, "abc", true},
      {"leading star, empty text", "*a", 1, "", false},
      {"leading star, a", "*a", 1, "a", true},
      {"leading star, xxa", "*a", 1, "xxa", true},
      {"question mark takes none", "a?c", 1, "ac", true},
      {"question mark takes one", "a?c", 1, "abc", true},
      {"question mark takes no two", "a?c", 1, "abbc", false},
      {"escaped star, literal", "a\\*", 1, "a*", true},
      {"escaped star, other text", "a\\*", 1, "ab", false},
      {"escaped star, bare a", "a\\*", 1, "a", false},
      {"ignore case wildcard", "AB*", 0, "abc", true},
      {"exact case wildcard", "AB*", 1, "abc", false},
      {"double star literal", "a**b", 1, "a**b", true},
      {"double star not a wildcard", "a**b", 1, "axb", false},
      {"double star any case", "A**B", 0, "a**b", true},
      {"star between, ab", "a*b", 1, "ab", true},
      {"star between, axb", "a*b", 1, "axb", true},
      {"star between, axxb", "a*b", 1, "axxb", true},
      {"star between, a", "a*b", 1, "a", false},
      {"star between, abx", "a*b", 1, "abx", false},
      {"lone question mark, empty", "?", 1, "", true},
      {"lone question mark, one", "?", 1, "x", true},
      {"lone question mark, two", "?", 1, "xy", false},
      {"escaped star then star", "\\**", 1, "*abc", true},
      {"escaped star then star, no star", "\\**", 1, "abc", false},
      {"star then question mark at text end", "a*?", 1, "a", false},
      {"star then question mark, more text", "a*?", 1, "abc", true},
      {"exact AB vs ab", "AB", 1, "ab", false},
      {"trailing backslash is literal", "a\\", 1, "a\\", true},
      {"trailing backslash needs the character", "a\\", 1, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmRegularExpression re(c.pattern, c.caseFlag);
    EXPECT_EQ(re.matches(c.text), c.expected);
  }
}

TEST(CmRegularExpression, IsWildcardPattern) {
  struct Case {
    const char* name;
    const char* pattern;
    bool expected;
  };
  // Just two unescaped stars side by side make the answer false. In the pattern a\** the backslash
  // uses up the first star, so one wildcard star remains. Text without a star, the empty text and
  // null all answer true.
  const Case cases[] = {
      {"plain", "abc", true},
      {"single star", "a*b", true},
      {"double star", "a**b", false},
      {"leading double", "**", false},
      {"escaped first star", "a\\**", true},
      {"escaped at start", "\\**", true},
      {"triple star", "a***", false},
      {"empty", "", true},
      {"null", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsWildcardPattern(c.pattern), c.expected);
  }
}

// The table matcher against the plain walk over all short patterns of a small alphabet.
TEST(CmRegularExpression, AgreesWithBacktrackingWalk) {
  const char alphabet[] = {'a', 'B', '*', '?', '\\'};
  const char* texts[] = {"",     "a", "b",  "ab", "aB",  "ba",   "aab",
                         "abab", "*", "a*", "?",  "a\\", "bbbba"};
  // The fixed seed gives the same patterns on every run, so a mismatch can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    // Lengths run from 0 to 5, so the empty pattern is tried too.
    const int n = static_cast<int>(random() % 6);
    for (int i = 0; i < n; ++i) pattern += alphabet[random() % 5];
    // The two matchers differ by design on double stars: for "a**b" the class compares literally
    // and refuses "axb", while the walk treats both stars as wildcards and accepts it.
    if (!IsWildcardPattern(pattern.c_str())) continue;
    for (int32 flag : {0, 1}) {
      CmRegularExpression re(pattern.c_str(), flag);
      for (const char* text : texts) {
        SCOPED_TRACE("pattern '" + pattern + "' text '" + text + "' flag " + std::to_string(flag));
        ASSERT_EQ(re.matches(text), reference(pattern.c_str(), text, flag != 0));
      }
    }
  }
}

TEST(CmRegularExpression, MatchFromPatternIndex) {
  CmRegularExpression re("xa*c", 1);
  // From index 1 the pattern is "a*c", which fits "abbc"; from index 0 the x has no partner. A
  // negative index is refused, and index 4, the pattern's length, leaves nothing to match but the
  // empty text.
  EXPECT_TRUE(re.matchFrom("abbc", 1));
  EXPECT_FALSE(re.matchFrom("abbc", 0));
  EXPECT_FALSE(re.matchFrom("abbc", -1));
  EXPECT_TRUE(re.matchFrom("", 4));
}

// Many stars against a long non-matching text would take exponential time with plain backtracking.
TEST(CmRegularExpression, ManyStarsFinish) {
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "a*";
  pattern += "b";
  const std::string text(3000, 'a');
  CmRegularExpression re(pattern.c_str(), 1);
  EXPECT_FALSE(re.matches(text.c_str()));
  // The same pattern succeeds once a b ends the text, so the false above is a real answer and not
  // a refusal because of size.
  EXPECT_TRUE(re.matches((text + "b").c_str()));
}

TEST(CmRegularExpression, OversizedWorkIsRefused) {
  // By the wildcard rules this pattern would match, as each question mark can take one x. The
  // false therefore comes from the size: about 20001 by 20000 positions, or 400 million, against
  // some 243000 in the test above.
  const std::string pattern = "*" + std::string(20000, '?');
  const std::string text(20000, 'x');
  CmRegularExpression re(pattern.c_str(), 1);
  EXPECT_FALSE(re.matches(text.c_str()));
}

TEST(CmRegularExpression, CreateCloneAndClassName) {
  CmObject* made = FClassRegistry::instance(true)->createObject("CmRegularExpression");
  ASSERT_NE(made, nullptr);
  auto* re = static_cast<CmRegularExpression*>(made);
  // An expression made by name starts with exact case and an empty pattern, so it matches the
  // empty text.
  EXPECT_EQ(re->getCaseFlag(), 1);
  EXPECT_TRUE(re->getPattern().isEmpty());
  EXPECT_TRUE(re->matches(""));
  EXPECT_TRUE(re->isTypeOf("CmObject"));
  made->dropReference();

  CmRegularExpression original("A*", 0);
  CmObject* copy = original.clone();
  ASSERT_NE(copy, nullptr);
  // Matching "abc" with "A*" needs both the pattern and flag 0, so the copy must have taken over
  // both.
  EXPECT_TRUE(static_cast<CmRegularExpression*>(copy)->matches("abc"));
  EXPECT_EQ(copy->getRefCount(), 1);
  copy->dropReference();

  CmRegularExpression nullPattern(nullptr, 1);
  // A null pattern behaves like an empty one, and a null text like an empty text.
  EXPECT_TRUE(nullPattern.matches(""));
  EXPECT_TRUE(nullPattern.matches(nullptr));
}

TEST(CmRegularExpression, StreamForm) {
  FMemoryStream stream;
  FArchive archive(&stream);
  CmRegularExpression re("ab*", 0);
  ASSERT_TRUE(re.writeTo(archive));
  // Size 4 (with terminator), the text, the 16-bit flag, all in machine (little-endian) order.
  const uint8 expected[] = {4, 0, 0, 0, 'a', 'b', '*', 0, 0, 0};
  ASSERT_EQ(stream.getSize(), int64(sizeof(expected)));
  EXPECT_EQ(std::memcmp(stream.getData(), expected, sizeof(expected)), 0);

  // Writing left the stream position at the end, so reading has to start over from the front.
  stream.rewind();
  // Differs from the written expression in pattern and flag, so both checks below prove that the
  // values were read.
  CmRegularExpression back("zz", 1);
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_STREQ(back.getPattern().text(), "ab*");
  EXPECT_EQ(back.getCaseFlag(), 0);
}

// A stream that ends inside the case flag must not count as read.
TEST(CmRegularExpression, ShortStreamFails) {
  // Nine bytes, one less than the full form: the text is complete but the 16-bit flag lacks its
  // second byte.
  const uint8 bytes[] = {4, 0, 0, 0, 'a', 'b', '*', 0, 1};
  FMemoryStream stream(const_cast<uint8*>(bytes), sizeof(bytes));
  FArchive archive(&stream);
  CmRegularExpression re("keep", 1);
  EXPECT_FALSE(re.readFrom(archive));
  // Reading is all or nothing: the text "ab*" could be read in full, yet the old pattern stays
  // because the flag failed.
  EXPECT_STREQ(re.getPattern().text(), "keep");
  EXPECT_EQ(re.getCaseFlag(), 1);
}

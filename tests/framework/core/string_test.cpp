/*
 * Pins down how strings, ranges over them and their wide conversions treat ordinary and borderline
 * input. Many tests run a table of rows, with SCOPED_TRACE naming the row that failed. Some rules
 * recur: an empty string holds no memory block, a count of -1 often stands for the whole text or
 * the rest, and case mode 1 compares exactly while 2 ignores case. Equality operators follow a
 * process-wide default mode instead, so a test that changes it has to restore it.
 */
#include "FString.h"
#include "StringWide.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using FTypes::String;

namespace {
// Restores the process-wide default case mode at the end of a test.
struct CaseModeGuard {
  // The mode is saved when the guard is constructed and restored by the destructor, which also
  // runs when a failed ASSERT leaves the test early.
  uint8 saved = String::defaultCaseMode();
  ~CaseModeGuard() { String::setDefaultCaseMode(saved); }
};
} // namespace

TEST(String, EmptyStringHasNoBlock) {
  FString s;
  EXPECT_STREQ(s.text(), "");
  EXPECT_EQ(s.length(), 0);
  EXPECT_TRUE(s.isEmpty());
  // detachBuffer hands over the string's block, so a null answer means that none was allocated.
  // Empty text reads as "" all the same, so callers need no null check on text().
  EXPECT_EQ(s.detachBuffer(), nullptr);
  s = "abc";
  s = "";
  EXPECT_EQ(s.detachBuffer(), nullptr); // assigning the empty text freed the block
}

TEST(String, Construction) {
  struct Case {
    const char* name;
    String value;
    const char* expected;
  };
  // A count of -1 takes the whole text, and a null text becomes an empty string. The cast on
  // nullptr chooses the constructor that takes characters.
  const Case cases[] = {
      {"prefix of a text", String("abcdef", 3), "abc"},
      {"whole text", String("abcdef", -1), "abcdef"},
      {"null text", String(static_cast<const char*>(nullptr), -1), ""},
      {"repeated character", String(4, 'x'), "xxxx"},
      {"prefix of a string", String(String("hello"), 2), "he"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.value.text(), c.expected);
    EXPECT_EQ(c.value.length(), static_cast<int32>(std::strlen(c.expected)));
  }
}

TEST(String, SelfAssignAndSelfAppendLeaveItUnchanged) {
  FString s("abc");
  s.assign(s);
  // Appending a string to itself does nothing; the result is "abc", not "abcabc". The same holds
  // when it is handed its own text pointer, as in the last two calls. Code that wants a doubled
  // text has to copy it first.
  s.append(s);
  s.assign(s.text());
  s.append(s.text());
  EXPECT_STREQ(s.text(), "abc");
}

TEST(String, Editing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing, so each row
    // can carry its own edit.
    void (*edit)(String&);
    const char* start;
    const char* expected;
  };
  // Positions run from 0 to the length: inserting into "abc" at 3 appends, at 4 does nothing. A
  // remove that reaches too far is not shortened: remove(2, 5) on four characters would end at 7
  // and leaves the text alone, while -1 removes the rest. Case changes touch only ASCII letters,
  // so bytes such as \xC4 pass through unchanged.
  const Case cases[] = {
      {"append prefix", [](String& s) { s.append("xyz", 2); }, "ab", "abxy"},
      {"append chars", [](String& s) { s.appendChars(3, '-'); }, "ab", "ab---"},
      {"insert in the middle", [](String& s) { s.insertAt(1, "XY"); }, "abc", "aXYbc"},
      {"insert at the end", [](String& s) { s.insertAt(3, "Z"); }, "abc", "abcZ"},
      {"insert outside does nothing", [](String& s) { s.insertAt(4, "Z"); }, "abc", "abc"},
      {"insert negative does nothing", [](String& s) { s.insertAt(-1, "Z"); }, "abc", "abc"},
      {"insert chars", [](String& s) { s.insertChars(0, 2, '*'); }, "abc", "**abc"},
      {"replace grows", [](String& s) { s.replace(1, 1, "1234"); }, "abc", "a1234c"},
      {"replace shrinks", [](String& s) { s.replace(0, 2, "Q"); }, "abc", "Qc"},
      {"replace chars", [](String& s) { s.replaceChars(1, 2, 1, '#'); }, "abcd", "a#d"},
      {"replace outside does nothing", [](String& s) { s.replace(9, 1, "x"); }, "abc", "abc"},
      {"remove range", [](String& s) { s.remove(1, 2); }, "abcd", "ad"},
      {"remove to the end", [](String& s) { s.remove(2, -1); }, "abcd", "ab"},
      {"remove past the end does nothing", [](String& s) { s.remove(2, 5); }, "abcd", "abcd"},
      {"remove zero does nothing", [](String& s) { s.remove(1, 0); }, "abcd", "abcd"},
      {"to lower ASCII only", [](String& s) { s.toLower(); }, "AbC\xC4", "abc\xC4"},
      {"to upper ASCII only", [](String& s) { s.toUpper(); }, "aBc\xE4", "ABC\xE4"},
      {"replace char", [](String& s) { s.replaceChar('a', 'o'); }, "banana", "bonono"},
      {"trim", [](String& s) { s.trim(); }, "  a b  ", "a b"},
      {"trim left", [](String& s) { s.trimLeft(); }, "\t\n a ", "a "},
      {"trim right", [](String& s) { s.trimRight(); }, " a \r\v\f", " a"},
      {"assign chars", [](String& s) { s.assignChars(2, 'z'); }, "abc", "zz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String s(c.start);
    c.edit(s);
    EXPECT_STREQ(s.text(), c.expected);
    // Also compares the reported length with the real one, which would expose an edit that changed
    // the characters but left a stale length.
    EXPECT_EQ(s.length(), static_cast<int32>(std::strlen(c.expected)));
  }
}

TEST(String, TrimOfWhiteSpaceOnlyLeavesNoBlock) {
  String s("   ");
  s.trim();
  EXPECT_EQ(s.length(), 0);
  // Trimming everything away ends in the same state as assigning "": no block is kept for an empty
  // text.
  EXPECT_EQ(s.detachBuffer(), nullptr);
}

TEST(String, Find) {
  struct Case {
    const char* name;
    const char* text;
    const char* pattern;
    int32 count;
    int32 caseMode;
    int32 first;
    int32 last;
  };
  // The count shortens the pattern, not the text: "abd" with 2 searches for "ab" and finds it at 0
  // and 3 in "abcabd". An empty pattern is never found, unlike strstr, which matches it at the
  // start.
  const Case cases[] = {
      {"simple", "abcabc", "bc", -1, 1, 1, 4},
      {"count limits the pattern", "abcabd", "abd", 2, 1, 0, 3},
      {"empty pattern", "abc", "", -1, 1, -1, -1},
      {"whole text", "abc", "abc", -1, 1, 0, 0},
      {"longer than the text", "ab", "abc", -1, 1, -1, -1},
      {"exact misses other case", "ABC", "bc", -1, 1, -1, -1},
      {"ignore case", "ABCabc", "bc", -1, 2, 1, 4},
      {"no text", "", "a", -1, 1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String s(c.text);
    // Each row runs through both the character and the String overloads, which must agree.
    EXPECT_EQ(s.find(c.pattern, c.count, c.caseMode), c.first);
    EXPECT_EQ(s.findLast(c.pattern, c.count, c.caseMode), c.last);
    EXPECT_EQ(s.find(String(c.pattern), c.count, c.caseMode), c.first);
    EXPECT_EQ(s.findLast(String(c.pattern), c.count, c.caseMode), c.last);
  }
}

TEST(String, FindChar) {
  String s("aXbxc");
  // The second argument is the case mode, not a position or an occurrence: exact search for 'x' in
  // "aXbxc" gives 3, and ignoring case gives the 'X' at 1.
  EXPECT_EQ(s.findChar('x', 1), 3);
  EXPECT_EQ(s.findChar('x', 2), 1);
  EXPECT_EQ(s.findLastChar('X', 2), 3);
  EXPECT_EQ(s.findChar('\0', 1), -1);
  // Searching backwards finds the terminator, whose index equals the length, while the forward
  // search above answers -1 for it. For an empty string that index is 0.
  EXPECT_EQ(s.findLastChar('\0', 1), 5);
  EXPECT_EQ(String().findLastChar('\0', 1), 0);
}

TEST(String, Compare) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int32 caseMode;
    int32 sign;
  };
  // Bytes compare as unsigned, so \xE4 (228) is greater than 'a' (97). Empty text is the exception
  // to dictionary order: it sorts after "a", although "ab" sorts before "abc". Mode 7 behaves like
  // 1, so unknown modes are exact.
  const Case cases[] = {
      {"equal", "abc", "abc", 1, 0},
      {"smaller", "abc", "abd", 1, -1},
      {"greater", "abd", "abc", 1, 1},
      {"unsigned bytes", "\xE4", "a", 1, 1},
      {"prefix is smaller", "ab", "abc", 1, -1},
      {"ignore case equal", "ABC", "abc", 2, 0},
      {"exact differs", "ABC", "abc", 1, -1},
      {"no text equals empty", "", "", 1, 0},
      {"no text after non-empty", "", "a", 1, 1},
      {"non-empty before no text", "a", "", 1, -1},
      {"other mode values are exact", "ABC", "abc", 7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String a(c.a);
    // Only the sign of the result is checked, so the size of a difference is not part of what
    // callers may rely on.
    auto sign = [](int32 v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    EXPECT_EQ(sign(a.compare(c.b, c.caseMode)), c.sign);
    EXPECT_EQ(sign(a.compare(String(c.b), c.caseMode)), c.sign);
  }
}

TEST(String, CompareN) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int32 count;
    int32 sign;
  };
  // With a count of 3, "ab" equals "abc": reaching the end of the string's own text ends the
  // comparison as equal, where strncmp would report a difference. A negative count compares whole
  // texts, so there the extra character decides. An empty own text is greater under -1 but equal
  // under a count of 0.
  const Case cases[] = {
      {"shorter own text over a longer count", "ab", "abc", 3, 0},
      {"negative count: longer other is greater", "ab", "abc", -1, -1},
      {"negative count: longer own is greater", "abc", "ab", -1, 1},
      {"first characters differ", "abx", "aby", 2, 0},
      {"no own text, count -1", "", "abc", -1, 1},
      {"no own text, count 0", "", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String a(c.a);
    int32 r = a.compareN(c.b, c.count, 1);
    EXPECT_EQ(r < 0 ? -1 : (r > 0 ? 1 : 0), c.sign);
  }
}

TEST(String, EqualityUsesTheDefaultCaseMode) {
  CaseModeGuard guard;
  FString s("ABC");
  // Holds only while every earlier test in the process has put the default mode back after
  // changing it.
  EXPECT_EQ(String::defaultCaseMode(), 1);
  EXPECT_FALSE(s == "abc");
  EXPECT_TRUE(s != "abc");
  String::setDefaultCaseMode(0);
  // The operators take no mode of their own, so changing the default changes the answer for the
  // same two texts.
  EXPECT_TRUE(s == "abc");
  EXPECT_TRUE("abc" == s);
  EXPECT_TRUE(s.isEqual(String("aBc")));
  EXPECT_FALSE(IsExactCaseMode(0));
  EXPECT_TRUE(IsExactCaseMode(1));
  EXPECT_FALSE(IsExactCaseMode(2));
}

TEST(String, SubstringAndSubRange) {
  String s("abcdef");
  struct Case {
    const char* name;
    int32 position, count;
    const char* expected;
  };
  // An overlong count is cut to what is left, so 10 characters from position 4 give "ef", and any
  // negative count takes the rest. A negative position gives an empty string and is not moved to
  // 0.
  const Case cases[] = {
      {"middle", 1, 3, "bcd"},          {"to the end", 2, -1, "cdef"},
      {"past the end", 4, 10, "ef"},    {"at the length", 6, 1, ""},
      {"negative position", -1, 2, ""}, {"other negative count", 3, -5, "def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(s.substring(c.position, c.count).text(), c.expected);
  }
  // Follows other rules than substring: position 10 becomes 5, which leaves one character of the
  // three asked for. A negative count below gives an empty range, not the rest of the text.
  StringRange r = s.subRange(10, 3); // position clamped to the last character
  EXPECT_EQ(r.length(), 1);
  EXPECT_EQ(*r.start(), 'f');
  EXPECT_EQ(s.subRange(2, -1).length(), 0);
  String empty;
  EXPECT_EQ(empty.subRange(0, 4).length(), 0);
}

TEST(StringRange, WritersPadWithNulsAndCompare) {
  String s("abcdef");
  // The range covers "bcd" inside s and writes straight into that string, so its assignments show
  // up in s.text().
  StringRange r(s, 1, 3);
  EXPECT_EQ(r.compare("bcd", 1), 0);
  EXPECT_EQ(r.compare("BCD", 2), 0);
  // A range cannot grow: of four characters the first three fit, and 'W' is dropped, so "ef"
  // behind it stays intact.
  r.assign("XYZW");
  EXPECT_STREQ(s.text(), "aXYZef");
  // One character and two NULs fill the three places, which leaves "ef" in memory but out of
  // reach. The length must follow this direct write and report 2, not the earlier 6.
  r.assign("Q");
  EXPECT_STREQ(s.text(), "aQ"); // the padding NULs end the text
  EXPECT_EQ(s.length(), 2);
}

TEST(String, Concatenation) {
  String a("ab"), b("cd");
  EXPECT_STREQ((a + b).text(), "abcd");
  EXPECT_STREQ((a + "x").text(), "abx");
  EXPECT_STREQ(("x" + a).text(), "xab");
  EXPECT_STREQ((a + 'z').text(), "abz");
  EXPECT_STREQ(('z' + a).text(), "zab");
}

TEST(String, Numbers) {
  struct Case {
    const char* name;
    const char* text;
    bool scanned;
    int32 scan;
    int32 toInt;
  };
  // scanInt takes the first run of digits wherever it stands and ignores a sign before it, so "-7"
  // scans as 7 while toInt gives -7. toInt starts at the beginning, so "x-12y" gives 0. The
  // too-large value is 2^32 + 80, which would come out as 80 if it wrapped.
  const Case cases[] = {
      {"sign before digits is not looked at", "x-12y", true, 12, 0},
      {"plain number", "42", true, 42, 42},
      {"negative number", "-7", true, 7, -7},
      {"no digit", "abc", false, 0, 0},
      {"empty", "", false, 0, 0},
      {"largest 32-bit value", "a2147483647", true, 2147483647, 0},
      {"a run too large for 32 bits fails, not wraps", "h4294967376", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    String s(c.text);
    // A value that no row expects, so a failed scan has to store 0 and may not leave the variable
    // as it was.
    int32 v = -99;
    EXPECT_EQ(s.scanInt(v), c.scanned);
    EXPECT_EQ(v, c.scan);
    EXPECT_EQ(s.toInt(), c.toInt);
  }
}

TEST(String, CopyTo) {
  String s("abcdef");
  char buffer[16];
  // The arguments after the buffer are the start and the count. The result is the number of
  // characters copied, without the terminator that is also written.
  EXPECT_EQ(s.copyTo(buffer, 2, 3), 3);
  EXPECT_STREQ(buffer, "cde");
  EXPECT_EQ(s.copyTo(buffer, 0, -1), 6);
  EXPECT_STREQ(buffer, "abcdef");
  // The -1 turns into 6, and 1 + 6 passes the end, so nothing is copied. A run that does not fit
  // is refused, not shortened: 4 + 3 fails below for the same reason.
  EXPECT_EQ(s.copyTo(buffer, 1, -1), 0); // -1 means the whole length, not the rest
  EXPECT_EQ(s.copyTo(buffer, 4, 3), 0);
  EXPECT_EQ(s.copyTo(buffer, -1, 1), 0);
  EXPECT_EQ(s.copyTo(nullptr, 0, 1), 0);
}

TEST(String, PrintfKeeps4095Characters) {
  std::string big(5000, 'q');
  String s;
  // Longer output is cut, not rejected: 5000 characters come out as 4095. The second printf
  // replaces this text and does not append to it.
  s.printf("%s", big.c_str());
  EXPECT_EQ(s.length(), 4095);
  s.printf("%d-%s", 7, "x");
  EXPECT_STREQ(s.text(), "7-x");
}

// 64-bit numbers use the portable forms, so both builds write the same texts.
TEST(String, PrintfOf64BitNumbersIsTheSameInEveryBuild) {
  String s;
  // The casts match the arguments to %lld and %llu, since the 64-bit integer types may be plain
  // long on some platforms.
  s.printf("%lld %llu", static_cast<long long>(INT64_MIN),
           static_cast<unsigned long long>(UINT64_MAX));
  EXPECT_STREQ(s.text(), "-9223372036854775808 18446744073709551615");
}

TEST(String, TakeSwapAdoptDetach) {
  String a("one"), b("two");
  a.swap(b);
  EXPECT_STREQ(a.text(), "two");
  EXPECT_STREQ(b.text(), "one");
  // take moves the text over and leaves the source empty, where swap above exchanges the two.
  a.take(b);
  EXPECT_STREQ(a.text(), "one");
  EXPECT_EQ(b.length(), 0);
  // adopt takes over the block itself, so it has to come from malloc and include the terminator:
  // three characters and a NUL make 4 bytes. After detachBuffer the caller owns it again and calls
  // free.
  char* block = static_cast<char*>(std::malloc(4));
  std::memcpy(block, "xyz", 4);
  a.adopt(block);
  EXPECT_STREQ(a.text(), "xyz");
  char* out = a.detachBuffer();
  EXPECT_STREQ(out, "xyz");
  EXPECT_EQ(a.length(), 0);
  std::free(out);
}

TEST(String, ManyAppendsBuildTheWholeText) {
  String s;
  std::string reference;
  // Grows the block many times over in small steps. 20000 single characters and 2858 pairs make
  // 25716 characters, checked against a std::string that receives the same edits.
  for (int i = 0; i < 20000; ++i) {
    char c = static_cast<char>('a' + i % 26);
    s.appendChars(1, c);
    reference.push_back(c);
    if (i % 7 == 0) {
      s.append("xy");
      reference += "xy";
    }
  }
  EXPECT_EQ(s.length(), static_cast<int32>(reference.size()));
  EXPECT_EQ(std::string(s.text()), reference);
  // Edits near the front have to shift the whole long remainder, which covers moves that the short
  // texts in the other tests do not reach.
  s.remove(0, 5);
  reference.erase(0, 5);
  s.insertAt(3, "MID");
  reference.insert(3, "MID");
  EXPECT_EQ(std::string(s.text()), reference);
}

// Refilling one string with texts of varying lengths (the XML reader's attribute values)
// gives each text exactly, also when the new text is a part of the string's own, then
// grows past it, and an empty text still leaves no block.
TEST(String, AssignmentsOfVaryingLengthsGiveEachText) {
  String s;
  std::string reference;
  const char* const texts[] = {
      "0,0,scheme.margin*10,20",     "0,0,20,20",     "bitmaps\\b17.bmp", "x",
      "0,0,scheme.margin*10,20*2+1", "onoff|rollover"};
  // Repeating the list makes long texts follow short ones and the other way round, on a string
  // that has already held both.
  for (int round = 0; round < 4; ++round)
    for (const char* t : texts) {
      s.assign(t);
      reference = t;
      ASSERT_EQ(std::string(s.text()), reference);
      ASSERT_EQ(s.length(), static_cast<int32>(reference.size()));
      // The tail of its own text, then a part of it counted.
      const int32 half = s.length() / 2;
      // The source lies inside the string's own block, so assign must not free or overwrite it
      // before copying. From "0,0,20,20", of length 9, half is 4 and the tail is "20,20".
      s.assign(s.text() + half);
      reference.erase(0, static_cast<size_t>(half));
      ASSERT_EQ(std::string(s.text()), reference);
      // Takes two characters from inside the string: "20,20" becomes "0,". The tail above keeps at
      // least one character, so text() + 1 goes no further than the terminator, and shorter texts
      // pass a count of 0, which empties the string.
      s.assign(s.text() + 1, s.length() > 2 ? 2 : 0);
      reference = reference.size() > 2 ? reference.substr(1, 2) : std::string();
      ASSERT_EQ(std::string(s.text()), reference);
    }
  s.assign("");
  EXPECT_TRUE(s.isEmpty());
  EXPECT_EQ(s.detachBuffer(), nullptr);
}

TEST(String, CharacterCase) {
  EXPECT_EQ(CharToLower('A'), 'a');
  EXPECT_EQ(CharToUpper('z'), 'Z');
  EXPECT_EQ(CharToUpper('1'), '1');
  // A null pointer counts as empty, so callers need no separate null test.
  EXPECT_TRUE(IsEmptyString(nullptr));
  EXPECT_TRUE(IsEmptyString(""));
  EXPECT_FALSE(IsEmptyString("a"));
}

// The wide conversions fail the same way in both builds: the whole text or nothing, the
// buffer left as it was on failure. Windows writes a terminator after the text, the Mac
// does not; the room each case gives is counted with that in mind.
TEST(StringWide, ToWideConvertsTheWholeTextOrNothing) {
  const int32 terminator = stringwide::kWritesTerminator ? 1 : 0;
  struct Case {
    const char* name;
    const char* text;
    int32 capacity; // before adding the terminator's unit
    bool nullBuffer;
    bool ok;
  };
  const Case cases[] = {
      {"exact room", "abc", 3, false, true},       {"spare room", "abc", 6, false, true},
      {"one unit short", "abc", 2, false, false},  {"no buffer", "abc", 3, true, false},
      {"empty text, no room", "", 0, false, true}, {"empty text, room", "", 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t out[8];
    // Marks every unit with a value that no text here contains, so any write outside the expected
    // result shows, including one made before a conversion fails.
    for (char16_t& u : out) u = 0x7777;
    FString s(c.text);
    // Adds room for the terminator where one is written, so "exact room" means 4 units there and 3
    // elsewhere. Empty text with no capacity keeps 0: that row checks that converting nothing
    // succeeds even without space for a terminator.
    const int32 room = c.capacity + (c.capacity > 0 || s.length() > 0 ? terminator : 0);
    EXPECT_EQ(s.toWide(c.nullBuffer ? nullptr : out, room), c.ok);
    const int32 n = s.length();
    for (int32 i = 0; i < 8; ++i) {
      char16_t want = 0x7777;
      if (c.ok && i < n) want = static_cast<char16_t>(c.text[i]);
      // The terminator is expected only if a unit is left behind the text. With empty text and no
      // room, the buffer has to stay untouched even though the call succeeds.
      if (c.ok && i == n && terminator && room > n) want = 0;
      EXPECT_EQ(out[i], want) << "unit " << i;
    }
  }
}

TEST(StringWide, FromWideCountsAndEmpties) {
  // The zero in the middle separates the two ways of counting: -1 stops there and gives "ab", so
  // the 'c' behind it is not reached.
  const char16_t wide[] = {'a', 'b', 0, 'c', 0};
  struct Case {
    const char* name;
    const char16_t* units;
    int32 count;
    const char* want;
  };
  const Case cases[] = {
      {"up to the first zero unit", wide, -1, "ab"},
      {"a count", wide, 1, "a"},
      {"no text", nullptr, 3, ""},
      {"zero count", wide, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from "old" shows that a null source or a zero count empties the string and still
    // reports success.
    FString s("old");
    EXPECT_TRUE(s.fromWide(c.units, c.count));
    EXPECT_STREQ(s.text(), c.want);
  }
}

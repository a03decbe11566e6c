#include "CmRegularExpression.h"
#include "FClass.h"
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

CM_DEFINE_CLASS(CmRegularExpression, CmObject, CmRegularExpression::create, 0)

CmRegularExpression::CmRegularExpression(const char* pattern, int32 caseFlag)
    : pattern_(pattern ? pattern : ""), caseFlag_(caseFlag) {}

CmRegularExpression::CmRegularExpression(const CmRegularExpression& other)
    : CmObject(other), pattern_(other.pattern_), caseFlag_(other.caseFlag_) {}

CmRegularExpression::~CmRegularExpression() = default;

CmObject* CmRegularExpression::create() {
  return new (std::nothrow) CmRegularExpression(nullptr, 1);
}
CmObject* CmRegularExpression::clone() const {
  return new (std::nothrow) CmRegularExpression(*this);
}

bool IsWildcardPattern(const char* pattern) {
  if (!pattern) return true;
  const size_t n = std::strlen(pattern);
  for (size_t i = 1; i < n; ++i)
    if (pattern[i] == '*' && pattern[i - 1] == '*' && (i == 1 || pattern[i - 2] != '\\'))
      return false;
  return true;
}

namespace {
bool equalIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}
} // namespace

bool CmRegularExpression::matches(const char* text) const {
  if (!text) text = "";
  if (!IsWildcardPattern(pattern_.text())) {
    if (caseFlag_ == 0) return equalIgnoringCase(pattern_.text(), text);
    return pattern_.compare(text, 0) == 0;
  }
  return matchFrom(text, 0);
}

// The match is the backtracking walk "a star stands for any run, a question mark for zero
// or one character" evaluated as a table over (text position, pattern position), filled
// from the ends backwards one text column at a time. m[p] says whether pattern[p..] matches
// text[t..]; below[p] is the OR of m over all later text positions, which is what a star
// needs. A star meeting the end of the text matches only when it is the last pattern
// character, as in the walk. A backslash that ends the pattern stands for itself.
bool CmRegularExpression::matchFrom(const char* text, int32 patternIndex) const {
  if (!text) text = "";
  const char* pat = pattern_.text();
  const int64 plen = pattern_.length();
  const int64 tlen = static_cast<int64>(std::strlen(text));
  if (patternIndex < 0 || patternIndex > plen) return false;
  const int64 from = patternIndex;
  if ((tlen + 1) * (plen - from + 1) > kMaxMatchWork) return false;

  const bool exact = caseFlag_ != 0;
  auto same = [exact](char a, char b) { return exact ? a == b : CharToLower(a) == CharToLower(b); };

  const size_t width = static_cast<size_t>(plen + 2);
  std::vector<char> next(width, 0), cur(width, 0), laterOr(width, 0), curOr(width, 0);

  // One column: the matches against text[t..], given the column of text[t + 1..].
  auto column = [&](int64 t, std::vector<char>& m, const std::vector<char>& m1,
                    const std::vector<char>& below) {
    const bool atEnd = t == tlen;
    m[static_cast<size_t>(plen)] = atEnd;
    m[static_cast<size_t>(plen + 1)] = 0;
    for (int64 p = plen - 1; p >= from; --p) {
      const size_t i = static_cast<size_t>(p);
      const char c = pat[p];
      bool r = false;
      if (c == '*') {
        r = atEnd ? (p == plen - 1) : (m[i + 1] || below[i + 1]);
      } else if (c == '?') {
        r = m[i + 1] || (!atEnd && m1[i + 1]);
      } else if (c == '\\' && p + 1 < plen) {
        r = !atEnd && same(pat[p + 1], text[t]) && m1[i + 2];
      } else {
        r = !atEnd && same(c, text[t]) && m1[i + 1];
      }
      m[i] = r;
    }
  };

  column(tlen, next, cur, laterOr); // cur and laterOr are all false here
  laterOr = next;
  for (int64 t = tlen - 1; t >= 0; --t) {
    column(t, cur, next, laterOr);
    for (size_t i = 0; i < width; ++i) curOr[i] = laterOr[i] || cur[i];
    next.swap(cur);
    laterOr.swap(curOr);
  }
  return next[static_cast<size_t>(from)] != 0;
}

/*
 * Cuts a stored text into tokens, one per call, by moving an offset through it. The current token
 * is copied into its own string, so the stored text stays whole and can be walked again after a
 * reset. Equality, order and hash depend on the stored text alone, not on how far the walk has
 * come.
 */
#include "CmTokens.h"
#include "FClass.h"
#include <cstring>
#include <new>

CM_DEFINE_CLASS(CmTokens, CmObject, CmTokens::create, 0)

CmObject* CmTokens::create() { return new (std::nothrow) CmTokens; }
CmObject* CmTokens::clone() const { return new (std::nothrow) CmTokens(*this); }

// The offset is not copied: it starts at 0, so a clone walks the text from its beginning even when
// the source was halfway through.
CmTokens::CmTokens(const CmTokens& other)
    : CmObject(other),
      text_(other.text_),
      token_(other.token_),
      lastDelimiter_(other.lastDelimiter_) {}

CmTokens& CmTokens::operator=(const CmTokens& other) {
  if (&other == this) return *this;
  text_ = other.text_;
  token_ = other.token_;
  lastDelimiter_ = other.lastDelimiter_;
  offset_ = 0;
  return *this;
}

bool CmTokens::isEqual(const CmObject* other) const {
  if (other && other->isTypeOf("CmTokens"))
    return text_.isEqual(&static_cast<const CmTokens*>(other)->text_);
  return CmObject::isEqual(other);
}

int32 CmTokens::compare(const CmObject* other) const {
  if (other && other->isTypeOf("CmTokens"))
    return text_.compare(&static_cast<const CmTokens*>(other)->text_);
  return CmObject::compare(other);
}

int32 CmTokens::hash(int32 size) const { return text_.hash(size); }

// "a,,b" with "," gives "a" (offset 1, delimiter ','), then "b" (offset 4, delimiter 0), then the
// empty token. The answer points into token_, which the next call overwrites.
const char* CmTokens::next(const char* delimiters) {
  const char* set = delimiters ? delimiters : "";
  const char* base = text_.text();
  int32 length = text_.length();
  // strchr also finds the set's own terminator, so a NUL in the text has to be ruled out first.
  auto isDelimiter = [set](char c) { return c != 0 && std::strchr(set, c) != nullptr; };
  if (offset_ >= length) {
    token_ = "";
    lastDelimiter_ = 0;
    return token_.text();
  }
  while (offset_ < length && isDelimiter(base[offset_])) ++offset_;
  // Only delimiters were left. lastDelimiter_ keeps its value here and becomes 0 on the following
  // call.
  if (offset_ >= length) {
    token_ = "";
    return token_.text();
  }
  int32 end = offset_;
  while (end < length && !isDelimiter(base[end])) ++end;
  token_.assign(base + offset_, end - offset_);
  lastDelimiter_ = end < length ? base[end] : 0;
  // The offset rests on the delimiter, not behind it. A next call whose set lacks that character
  // makes it part of the token: "a;b" read with ";" and then "," gives "a" and ";b".
  offset_ = end;
  return token_.text();
}

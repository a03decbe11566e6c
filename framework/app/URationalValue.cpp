/*
 * Holds a fraction and converts it to and from text and a packed integer. New parts go through
 * set, which normalises them before storing and announcing; change adds the command notification
 * and serves stepping, text entry and copying from another fraction.
 */
#include "URationalValue.h"
#include "FClass.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
CmObject* newRationalValue() { return new (std::nothrow) URationalValue; }

// One part of a fraction text: read as a float (a comma as the point), truncated.
int32 readPart(const char* text, size_t length) {
  // Text beyond 63 characters is cut off. "1,5" is read as 1.5 and gives 1; unreadable text gives
  // 0, which normalize later turns into 1.
  char part[64];
  if (length >= sizeof part) length = sizeof part - 1;
  std::memcpy(part, text, length);
  part[length] = '\0';
  if (char* comma = std::strchr(part, ',')) *comma = '.';
  float x = 0;
  if (std::sscanf(part, "%f", &x) != 1) x = 0;
  return TruncateToInt32(x);
}
} // namespace

CM_DEFINE_CLASS(URationalValue, UValue, newRationalValue, 0)

void URationalValue::normalize(int32& numerator, int32& denominator) const {
  if (denominator == 0) denominator = 1;
  if (numerator == 0) numerator = 1;
  if (options_ & kPositiveOnly) {
    if (denominator < 0) {
      denominator = 1;
      return;
    }
    if (numerator < 0) numerator = 1;
  }
}

void URationalValue::set(int32 numerator, int32 denominator) {
  normalize(numerator, denominator);
  // The comparison uses the normalised parts, so setting 0/5 on a value of 1/5 announces nothing.
  if (numerator == numerator_ && denominator == denominator_) return;
  numerator_ = numerator;
  denominator_ = denominator;
  changed(kChanged);
}

void URationalValue::get(int32& numerator, int32& denominator) const {
  numerator = numerator_;
  denominator = denominator_;
}

void URationalValue::change(int32 numerator, int32 denominator) {
  set(numerator, denominator);
  // The command is told even when set found no difference.
  notifyCommand();
}

int32 URationalValue::getValue() const {
  // 3/4 packs to 0x00030004, and setValue splits that back into 3 and 4.
  uint32 packed = (static_cast<uint32>(numerator_) << 16) | static_cast<uint32>(denominator_);
  return static_cast<int32>(packed);
}

void URationalValue::setFrom(UValue* other) {
  if (!other) return;
  if (other->isTypeOf("URationalValue")) {
    // Copying part by part keeps the full 32 bits of each, which the packed form has no room for.
    auto* r = static_cast<URationalValue*>(other);
    change(r->getNumerator(), r->getDenominator());
  } else {
    setValueNotifying(other->getValue());
  }
}

void URationalValue::toString(FString& text) const {
  // The signs are combined into one in front: 1/-2 shows as "-1/2", and -1/-2 as "1/2".
  bool negative = (numerator_ < 0) != (denominator_ < 0);
  unsigned long n = static_cast<unsigned long>(std::labs(static_cast<long>(numerator_)));
  unsigned long d = static_cast<unsigned long>(std::labs(static_cast<long>(denominator_)));
  text.printf(negative ? "-%lu/%lu" : "%lu/%lu", n, d);
}

void URationalValue::setTextNotifying(const char* text) {
  if (!text) return;
  const char* slash = std::strchr(text, '/');
  if (slash)
    change(readPart(text, static_cast<size_t>(slash - text)),
           readPart(slash + 1, std::strlen(slash + 1)));
  else
    change(readPart(text, std::strlen(text)), 1);
}

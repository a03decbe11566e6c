// The platform halves of `String::fromWide` and `String::toWide`. The neutral bodies in
// String.cpp count the text, handle the empty and null cases, convert into temporaries and
// decide success; these only convert.
#pragma once
#include "String.h"
#include <string>

namespace stringwide {

// Converts exactly `count` (> 0) UTF-16 units into `out`, which holds a zeroed block of
// 2 x count characters. False when the system cannot convert them.
bool narrow(const char16_t* units, int32 count, FTypes::String& out);

// Converts the whole of `text` into UTF-16 units, without a terminator. False when the
// system cannot convert it.
bool widen(const FTypes::String& text, std::u16string& units);

// Whether `String::toWide` writes a terminating zero unit after the text (and so needs room
// for it).
extern const bool kWritesTerminator;

} // namespace stringwide

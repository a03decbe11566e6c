/*
 * Turns elapsed time and the fraction done into a remaining time, and gives out a new text when it
 * differs enough from the last one shown.
 */
#include "UProgressEstimate.h"
#include "UProgressEvents.h"
#include "UTranslator.h"
#include <algorithm>

namespace {
UTranslatableString kRemaining = {"Estimated Time Remaining:", 0};
UTranslatableString kHour = {"hour", 0};
UTranslatableString kMinutes = {"minutes", 0};
UTranslatableString kSec = {"sec", 0};
} // namespace

UProgressEstimate::UProgressEstimate() { start(); }

void UProgressEstimate::start() {
  start_ = progressNow();
  lastShown_ = -1;
}

bool UProgressEstimate::update(float f, FString& text) {
  const uint32 now = progressNow();
  // The negated test also catches a NaN. lastShown_ is kept, so later estimates are still compared
  // with the last text given out.
  if (!(f > 0.0f)) {
    start_ = now;
    return false;
  }
  f = std::min(f, 1.0f);
  const double elapsed = static_cast<double>(now - start_) / 1000.0;
  if (elapsed < 0.5) return false;
  // 30 seconds at a fraction of 0.25 give 120 + 0.5 - 30, so 90 remain.
  int32 remaining = static_cast<int32>(elapsed / f + 0.5 - elapsed);
  if (remaining > 60) {
    if (f < 0.01f)
      remaining -= remaining % 10;
    else if (f < 0.03f)
      remaining -= remaining % 5;
  }
  // After 90, a result of 95 is suppressed and 96 is shown; from 600 seconds on the allowed rise
  // is one percent.
  if (lastShown_ >= 0 && remaining >= lastShown_ &&
      remaining - lastShown_ <= std::max(remaining / 100, 5))
    return false;
  lastShown_ = remaining;
  text = format(remaining);
  return true;
}

FString UProgressEstimate::format(int32 seconds) {
  // 125 seconds give 2minutes 05sec; from one hour on the seconds are left out.
  const int32 h = seconds / 3600, mm = (seconds % 3600) / 60, s = seconds % 60;
  const char* lead = UTranslatableString::get(kRemaining);
  FString text;
  if (h)
    text.printf("%s %d%s %02d%s", lead, h, UTranslatableString::get(kHour), mm,
                UTranslatableString::get(kMinutes));
  else if (mm)
    text.printf("%s %d%s %02d%s", lead, mm, UTranslatableString::get(kMinutes), s,
                UTranslatableString::get(kSec));
  else
    text.printf("%s %d%s", lead, s, UTranslatableString::get(kSec));
  return text;
}

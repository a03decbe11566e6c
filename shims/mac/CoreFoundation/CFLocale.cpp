/*
 * Gives a locale object whose one readable value is the measurement system. The value is fixed
 * when the locale is created, from the test override or else the environment, so later changes
 * reach only new locales.
 */
#include "CFInternal.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
struct MeasurementKey : QxmCFString {
  MeasurementKey() {
    refs = 1 << 30;
    chars = u"AppleMeasurementSystem";
  }
};
MeasurementKey gKey;
bool gMeasurementSet = false;
std::string gMeasurement;

// The environment's locale measures in U.S. units for the United States, Liberia and
// Myanmar, in metric units elsewhere.
std::string environmentMeasurement() {
  const char* vars[] = {"LC_ALL", "LC_MEASUREMENT", "LANG"};
  for (const char* v : vars) {
    // The first variable with a value decides: LC_ALL "de_DE" with LANG "en_US" gives "Metric".
    const char* value = std::getenv(v);
    if (!value || !*value) continue;
    std::string s(value);
    if (s.find("_US") != std::string::npos || s.find("_LR") != std::string::npos ||
        s.find("_MM") != std::string::npos)
      return "U.S.";
    return "Metric";
  }
  return "Metric";
}
} // namespace

const CFStringRef kCFLocaleMeasurementSystem = &gKey;

CFLocaleRef CFLocaleCopyCurrent(void) {
  auto* l = new QxmCFLocale;
  const std::string value = gMeasurementSet ? gMeasurement : environmentMeasurement();
  l->measurement = CFStringCreateWithCString(nullptr, value.c_str(), kCFStringEncodingUTF8);
  return l;
}

CFTypeRef CFLocaleGetValue(CFLocaleRef locale, CFStringRef key) {
  // Keys are compared by address, so another string with the same text finds nothing. The result
  // is borrowed and lives as long as the locale.
  if (!locale || key != kCFLocaleMeasurementSystem) return nullptr;
  return locale->measurement;
}

void QxmShimSetMeasurementSystem(const char* value) {
  gMeasurementSet = value != nullptr;
  gMeasurement = value ? value : "";
}

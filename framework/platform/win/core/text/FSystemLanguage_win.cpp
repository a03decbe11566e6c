/*
 * Asks Windows for the system's language and the user's measurement system.
 */
#include "FSystemLanguage.h"
#include <windows.h>

int32 FSystemLanguage::querySystemIndex(int32) {
  // The low ten bits hold the primary language, so 0x0409 and 0x0809 both become 0x09.
  return indexOfLanguageId(static_cast<int32>(GetSystemDefaultLangID() & 0x3FF));
}

int32 FSystemLanguage::measurementSystem() {
  char value[8] = {};
  // Windows answers "0" for metric and "1" for U.S. units, which become 1 and 0 here.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, value, sizeof(value)) <= 0) return -1;
  if (value[0] == '0' && value[1] == '\0') return 1;
  if (value[0] == '1' && value[1] == '\0') return 0;
  return -1;
}

/*
 * Looks up languages in a fixed table and answers which row is the system's and which is in force.
 * The table lookups need no object, while the system and override answers live in the one
 * registered object. The system row is asked for once and then cached; an override hides it
 * without changing it.
 */
#include "FSystemLanguage.h"
#include <cstring>

namespace {
struct Row {
  const char* code;
  const char* name;
  int32 id;
};

// Row numbers are used outside this table: the multi-byte code tests for rows 3, 9 and 17, and row
// 0 is the fallback, so rows must not be reordered. Ids 22 and 26 appear twice.
const Row kRows[FSystemLanguage::kCount] = {
    {"us", "English", 9},     {"de", "German", 7},
    {"fr", "French", 12},     {"jp", "Japanese", 17},
    {"es", "Spanish", 10},    {"it", "Italian", 16},
    {"ar", "Arabic", 1},      {"bg", "Bulgarian", 2},
    {"ca", "Catalan", 3},     {"zh", "Chinese", 4},
    {"cs", "Czech", 5},       {"da", "Danish", 6},
    {"el", "Greek", 8},       {"fi", "Finnish", 11},
    {"he", "Hebrew", 13},     {"hu", "Hungarian", 14},
    {"is", "Icelandic", 15},  {"ko", "Korean", 18},
    {"nl", "Dutch", 19},      {"no", "Norwegian", 20},
    {"pl", "Polish", 21},     {"pt", "Portuguese", 22},
    {"ro", "Romanian", 24},   {"ru", "Russian", 25},
    {"hr", "Croatian", 26},   {"sr", "Serbian", 26},
    {"sk", "Slovak", 27},     {"sq", "Albanian", 28},
    {"sv", "Swedish", 29},    {"th", "Thai", 30},
    {"tr", "Turkish", 31},    {"ur", "Urdu", 32},
    {"id", "Indonesian", 33}, {"uk", "Ukrainian", 34},
    {"be", "Belarusian", 35}, {"sl", "Slovenian", 36},
    {"et", "Estonian", 37},   {"lv", "Latvian", 38},
    {"lt", "Lithuanian", 39}, {"fa", "Farsi", 41},
    {"vi", "Vietnamese", 42}, {"hy", "Armenian", 43},
    {"az", "Azeri", 44},      {"eu", "Basque", 45},
    {"mk", "Macedonian", 47}, {"af", "Afrikaans", 54},
    {"fo", "Faeroese", 56},   {"hi", "Hindi", 57},
    {"ms", "Malay", 62},      {"bp", "Brazilian Portuguese", 22},
};

FSystemLanguage* gLanguage = nullptr;

bool validRow(int32 row) { return row >= 0 && row < FSystemLanguage::kCount; }
} // namespace

FSystemLanguage::FSystemLanguage() { gLanguage = this; }

FSystemLanguage::~FSystemLanguage() {
  // An older object that dies after a newer one has registered must not unregister the newer one.
  if (gLanguage == this) gLanguage = nullptr;
}

FSystemLanguage* FSystemLanguage::global() { return gLanguage; }

// Answers the short code, not the name; a row outside the table gives null.
const char* FSystemLanguage::nameAt(int32 row) { return validRow(row) ? kRows[row].code : nullptr; }
const char* FSystemLanguage::englishNameAt(int32 row) {
  return validRow(row) ? kRows[row].name : nullptr;
}
int32 FSystemLanguage::languageIdAt(int32 row) { return validRow(row) ? kRows[row].id : 0; }

// The match is exact in case, so "DE" gives 0 like an unknown or null code. A result of 0
// therefore does not prove that the code was "us".
int32 FSystemLanguage::indexOfCode(const char* code) {
  for (int32 i = 0; code && i < kCount; ++i)
    if (std::strcmp(kRows[i].code, code) == 0) return i;
  return 0;
}

int32 FSystemLanguage::indexOfName(const char* name) {
  for (int32 i = 0; name && i < kCount; ++i)
    if (std::strcmp(kRows[i].name, name) == 0) return i;
  return 0;
}

// The first row with the id wins: 26 gives row 24 (Croatian), never Serbian, and 22 gives
// Portuguese, never the Brazilian row.
int32 FSystemLanguage::indexOfLanguageId(int32 id) {
  for (int32 i = 0; i < kCount; ++i)
    if (kRows[i].id == id) return i;
  return 0;
}

int32 FSystemLanguage::systemIndex() {
  if (!gLanguage) return 0;
  if (!gLanguage->systemIndexCached_) {
    // The platform is asked once per object; later changes of the system language are not noticed.
    gLanguage->cachedSystemIndex_ = querySystemIndex(gLanguage->cachedSystemIndex_);
    gLanguage->systemIndexCached_ = true;
  }
  return gLanguage->cachedSystemIndex_;
}

int32 FSystemLanguage::currentIndex() {
  if (!gLanguage) return 0;
  if (gLanguage->overrideSet_) return gLanguage->overrideIndex_;
  return systemIndex();
}

void FSystemLanguage::setOverride(int32 row) {
  if (!gLanguage) return;
  // A bad row does not cancel the override but forces row 0; only clearOverride brings the system
  // row back.
  gLanguage->overrideIndex_ = validRow(row) ? row : 0;
  gLanguage->overrideSet_ = true;
}

void FSystemLanguage::clearOverride() {
  if (gLanguage) gLanguage->overrideSet_ = false;
}

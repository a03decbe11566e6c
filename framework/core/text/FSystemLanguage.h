// The system's language out of a fixed table of 50 languages (two-letter code, English
// name, Windows primary language id). The row number is the language index used
// everywhere; row 0 (English) answers for anything the table lacks. One global object,
// made at start; until it exists every language query answers 0. Main thread only.
#pragma once
#include "CmTypes.h"

class FSystemLanguage {
public:
  FSystemLanguage();
  ~FSystemLanguage();
  FSystemLanguage(const FSystemLanguage&) = delete;
  FSystemLanguage& operator=(const FSystemLanguage&) = delete;

  static constexpr int32 kCount = 50;
  static const char* nameAt(int32 row);
  static const char* englishNameAt(int32 row);
  static int32 languageIdAt(int32 row);
  static int32 indexOfCode(const char* code);
  static int32 indexOfName(const char* name);
  static int32 indexOfLanguageId(int32 id);

  // Answers of the global object (0 without one).
  static int32 systemIndex();
  static int32 currentIndex();
  static void setOverride(int32 row);
  static void clearOverride();
  static int32 currentIndexOfGlobal() { return currentIndex(); }
  // 1 metric, 0 U.S. units, -1 for another setting.
  static int32 measurementSystem();

  static FSystemLanguage* global();

private:
  // The platform's answer for the system language row.
  static int32 querySystemIndex(int32 previous);

  int32 cachedSystemIndex_ = 0;
  int32 overrideIndex_ = 0;
  bool systemIndexCached_ = false;
  bool overrideSet_ = false;
};

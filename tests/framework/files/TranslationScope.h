// Switches the global translator to a language for one test, with the entries the test
// adds, and back to the language it had (with no entries) when the scope ends.
#pragma once
#include "UTranslator.h"
#include <string>

class TranslationScope {
public:
  explicit TranslationScope(const char* language) : language_(language) {
    UTranslator& translator = UTranslator::global();
    const char* current = translator.getCurrentLanguage();
    previous_ = current ? current : "";
    translator.setCurrentLanguage(language);
  }
  ~TranslationScope() {
    UTranslator& translator = UTranslator::global();
    translator.reset();
    translator.setCurrentLanguage(previous_.empty() ? nullptr : previous_.c_str());
  }
  TranslationScope(const TranslationScope&) = delete;
  TranslationScope& operator=(const TranslationScope&) = delete;

  void add(const char* english, const char* translation) {
    UTranslator::global().addEntry(english, language_.c_str(), translation);
  }

private:
  std::string language_;
  std::string previous_;
};

// Feeds arbitrary bytes to the reader of "translation.xml" in a translator of its own with
// the languages it names, then asks every language for the texts quoted in the input (a
// cheap guess at the keys) and a few fixed ones, both ways.
#include "UTranslator.h"
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  UTranslator translator;
  translator.parseDictionary(text.c_str(), static_cast<int32>(text.size()), true);

  std::vector<std::string> keys = {"Directory", "Open", "", "="};
  for (size_t start = text.find('"'); start != std::string::npos && keys.size() < 64;) {
    const size_t end = text.find('"', start + 1);
    if (end == std::string::npos) break;
    keys.push_back(text.substr(start + 1, end - start - 1));
    start = text.find('"', end + 1);
  }
  for (int32 i = -1; i < translator.countLanguages(); ++i) {
    if (i >= 0) translator.setCurrentLanguage(translator.getLanguageCodeAt(i));
    translator.getLanguageNameAt(i);
    char buffer[64];
    for (const std::string& key : keys) {
      const char* translated = translator.translate(key.c_str());
      if (translated) translator.findOriginal(translated);
      translator.translateInto(key.c_str(), buffer, static_cast<int32>(sizeof(buffer)));
    }
  }
  return 0;
}

// Helpers of the model tests: parsing from text, loading the test documents and a builder
// that records every call as one line.
#pragma once
#include "FMemoryStream.h"
#include "IQXMParamBuilder.h"
#include "QXMParamStructure.h"
#include "UTranslator.h"
#include <string>
#include <vector>

inline bool ParseDocument(QXMParamStructure& model, const std::string& xml) {
  FMemoryStream stream;
  stream.write(xml.data(), static_cast<int64>(xml.size()));
  stream.rewind();
  return model.parse(&stream);
}

// One German translation for as long as it lives; the translator's language and entries are
// put back afterwards.
class ScopedGermanTranslation {
public:
  ScopedGermanTranslation(const char* english, const char* german) {
    UTranslator& translator = UTranslator::global();
    if (const char* current = translator.getCurrentLanguage()) language_ = current;
    translator.setCurrentLanguage("de");
    translator.addEntry(english, "de", german);
  }
  ~ScopedGermanTranslation() {
    UTranslator& translator = UTranslator::global();
    translator.reset();
    translator.setCurrentLanguage(language_.empty() ? nullptr : language_.c_str());
  }
  ScopedGermanTranslation(const ScopedGermanTranslation&) = delete;
  ScopedGermanTranslation& operator=(const ScopedGermanTranslation&) = delete;

private:
  std::string language_;
};

inline std::string DocumentPath(const char* file) {
  return std::string(QXM_PARAMTOOL_DOCUMENTS) + "/" + file;
}

// Entries are the 1-based numbers of the addGroup calls; 0 is the top.
class RecordingBuilder : public IQXMParamBuilder {
public:
  void* addParam(QXMXmlNodes::Param* param, int32 id, QXMXmlNodes::Node* valueType,
                 void* parent) override {
    std::string line = "P " + std::string(param->name.text()) + " " + std::to_string(id) + " in " +
                       std::to_string(reinterpret_cast<intptr_t>(parent));
    if (valueType) line += " type " + std::string(valueType->name.text());
    calls.push_back(line);
    return nullptr;
  }
  void* addGroup(QXMXmlNodes::Group* group, QXMXmlNodes::Node* templateNode,
                 void* parent) override {
    ++groups;
    std::string line = "G " + std::string(group->name.text()) + " #" + std::to_string(groups) +
                       " in " + std::to_string(reinterpret_cast<intptr_t>(parent));
    if (templateNode) line += " template " + std::string(templateNode->name.text());
    calls.push_back(line);
    return reinterpret_cast<void*>(static_cast<intptr_t>(groups));
  }
  void warning(const char* text) override { warnings.push_back(text); }

  // Only the ids of the parameters, in order.
  std::vector<int32> ids() const {
    std::vector<int32> out;
    for (const std::string& c : calls) {
      if (c[0] != 'P') continue;
      size_t a = c.find(' ', 2);
      out.push_back(std::stoi(c.substr(a + 1)));
    }
    return out;
  }

  std::vector<std::string> calls;
  std::vector<std::string> warnings;
  intptr_t groups = 0;
};

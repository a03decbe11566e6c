// The reader of translation dictionaries ("translation.xml"): a small XML-like text of
// "LanguageTable" and "StringTable" elements, read from memory. It hands the declared
// languages and the entries to a translator and stops at the first error, keeping its
// message and position. One thread at a time.
//
//   <LanguageTable><language key="de">Deutsch</language></LanguageTable>
//   <StringTable><String Key="Open"><de>Öffnen</de><us>=</us></String></StringTable>
#pragma once
#include "CmTypes.h"
#include <string>

class UTranslator;

class DictionnaryParser {
public:
  // translator may be null (the text is only checked).
  DictionnaryParser(UTranslator* translator, bool addLanguages);

  bool parse(const char* text, int32 length);
  // After a failed parse: the message and the offset of the error in the text.
  const char* getErrorMessage() const { return error_; }
  int32 getErrorPosition() const { return errorPosition_; }
  // The text of the error box: message, the lines before the error, the marker and what
  // follows it.
  std::string errorReport() const;

  static constexpr int32 kMaxTagSize = 32768;
  static constexpr int32 kMaxAttributes = 8;
  static constexpr const char* kMarker = "  <====== HERE ======  ";

private:
  enum Context { kTop, kLanguageTable, kStringTable };
  struct Tag {
    std::string name;
    std::string attributeNames[kMaxAttributes];
    std::string attributeValues[kMaxAttributes];
    int32 attributeCount = 0;
    bool empty = false;
  };

  // Reads the content of an element (null name: the top level) up to its end tag.
  bool parseLevel(Context context, const char* elementName);
  bool readTag(Tag& tag);
  bool readName(std::string& name);
  // The next character of the text; with escapes on, \" \< \\ \n \t stand for one character.
  char nextChar(bool escapes);
  bool readValue(std::string& value);
  bool readText(std::string& text);
  bool skipConstruct(const char* close, const char* tooLong, const char* notClosed);
  bool handleText(Context context, const std::string& text);
  // Applies a start tag; sets next to the context of its content.
  bool handleTag(Context context, const Tag& tag, Context& next);
  bool fail(const char* message);
  bool escapesOn() const;
  bool atEnd() const { return pos_ >= length_; }
  char at(int32 offset) const { return pos_ + offset < length_ ? text_[pos_ + offset] : '\0'; }

  UTranslator* translator_ = nullptr;
  bool addLanguages_ = false;
  const char* text_ = nullptr;
  int32 length_ = 0;
  int32 pos_ = 0;
  int32 depth_ = 0;
  std::string code_;
  std::string key_;
  std::string language_;
  bool codeSet_ = false;
  bool keySet_ = false;
  bool languageSet_ = false;
  const char* error_ = nullptr;
  int32 errorPosition_ = 0;
};

/*
 * Reads a dictionary text by recursive descent and passes languages and entries to the translator
 * as they are met, so a failed parse may already have added some. parseLevel handles the content
 * of one element: it hands texts to handleText and start tags to handleTag, then calls itself for
 * the element's content. The code, key and language in force live in members that handleTag sets
 * and parseLevel restores once the element ends. The reading helpers move pos_ forward and return
 * false through fail, which ends the whole parse.
 */
#include "DictionnaryParser.h"
#include "UTranslator.h"
#include <cstring>

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Bytes above 127 are accepted, so names with multi-byte characters pass unchanged.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || u > 127;
}

bool isNameChar(char c) { return isNameStart(c) || c == '-' || c == '.'; }

// Elements nest at most this deep; deeper texts are refused rather than risking the stack.
constexpr int32 kMaxDepth = 64;
} // namespace

DictionnaryParser::DictionnaryParser(UTranslator* translator, bool addLanguages)
    : translator_(translator), addLanguages_(addLanguages) {}

bool DictionnaryParser::fail(const char* message) {
  // Only the first error is kept, with its position limited to the text's length.
  if (!error_) {
    error_ = message;
    errorPosition_ = pos_ < length_ ? pos_ : length_;
  }
  return false;
}

bool DictionnaryParser::escapesOn() const {
  // Without a translator the code is empty, so escapes are on. Only the two-letter code "jp", in
  // either case, turns them off and leaves a backslash as an ordinary character.
  const char* code = translator_ ? translator_->getCurrentLanguage() : "";
  return !((code[0] == 'j' || code[0] == 'J') && (code[1] == 'p' || code[1] == 'P') &&
           code[2] == '\0');
}

bool DictionnaryParser::parse(const char* text, int32 length) {
  // The text is not copied: it must stay alive until errorReport has been called.
  text_ = text;
  // A null text or a length of 0 or less counts as empty, which parses successfully.
  length_ = text && length > 0 ? length : 0;
  pos_ = depth_ = 0;
  error_ = nullptr;
  errorPosition_ = 0;
  codeSet_ = keySet_ = languageSet_ = false;
  return parseLevel(kTop, nullptr);
}

bool DictionnaryParser::parseLevel(Context context, const char* elementName) {
  for (;;) {
    const int32 textStart = pos_;
    // Blanks between tags are skipped, but once a language is set they belong to the translation
    // and are kept.
    if (!languageSet_)
      while (!atEnd() && isSpace(text_[pos_])) ++pos_;
    // Running out of text is correct only at the top level, where no element waits for its end
    // tag.
    if (atEnd()) return elementName ? fail("Non closed element") : true;
    if (text_[pos_] != '<') {
      // Goes back over the skipped blanks, so a text that has other characters keeps its leading
      // blanks too.
      pos_ = textStart;
      std::string text;
      if (!readText(text)) return false;
      // A text that does not belong here is reported at its start.
      const int32 textEnd = pos_;
      pos_ = textStart;
      if (!handleText(context, text)) return false;
      pos_ = textEnd;
      continue;
    }
    if (at(1) == '!') {
      if (at(2) == '-' && at(3) == '-') {
        if (!skipConstruct("-->", "Too int32 comment", "Non closed comment")) return false;
        continue;
      }
      return fail("Non supported '<!' tag");
    }
    if (at(1) == '?') {
      if (!skipConstruct("?>", "Too int32 processing instruction",
                         "Non closed processing instruction ( '<? ... ?>')"))
        return false;
      continue;
    }
    if (at(1) == '/') {
      const int32 tagStart = pos_;
      pos_ += 2;
      std::string name;
      if (!readName(name)) return false;
      // The top level has no element name, so every end tag is refused there. The position returns
      // to the '<' for the error report.
      if (!elementName || name != elementName) {
        pos_ = tagStart;
        return fail("Non expected end tag");
      }
      while (!atEnd() && isSpace(text_[pos_])) ++pos_;
      if (at(0) != '>') return fail("syntax error at end tag");
      ++pos_;
      return true;
    }
    const int32 tagStart = pos_;
    Tag tag;
    if (!readTag(tag)) return false;
    Context next = context;
    // Saved before handleTag changes them, so a setting lasts only for its own element: after
    // </String> the key is unset again and the next String may bring its own.
    const std::string savedCode = code_, savedKey = key_, savedLanguage = language_;
    const bool savedCodeSet = codeSet_, savedKeySet = keySet_, savedLanguageSet = languageSet_;
    const int32 afterTag = pos_;
    // handleTag runs with the position at the '<', so its errors point to the tag instead of
    // behind it.
    pos_ = tagStart;
    if (!handleTag(context, tag, next)) return false;
    pos_ = afterTag;
    if (!tag.empty) {
      // Depth counts open elements: 64 may be nested, the 65th is refused. Empty tags are not
      // counted.
      if (depth_ >= kMaxDepth) return fail("Elements nested too deeply");
      ++depth_;
      // The name is passed as a pointer into tag, which stays alive in this frame until the inner
      // call returns.
      const bool ok = parseLevel(next, tag.name.c_str());
      --depth_;
      if (!ok) return false;
    }
    code_ = savedCode;
    key_ = savedKey;
    language_ = savedLanguage;
    codeSet_ = savedCodeSet;
    keySet_ = savedKeySet;
    languageSet_ = savedLanguageSet;
  }
}

bool DictionnaryParser::skipConstruct(const char* close, const char* tooLong,
                                      const char* notClosed) {
  const int32 start = pos_;
  const int32 closeLength = static_cast<int32>(std::strlen(close));
  for (int32 i = pos_ + 2; i + closeLength <= length_; ++i) {
    if (std::memcmp(text_ + i, close, static_cast<size_t>(closeLength)) == 0) {
      // The limit covers the whole construct, opening and closing characters included.
      if (i + closeLength - start > kMaxTagSize) return fail(tooLong);
      pos_ = i + closeLength;
      return true;
    }
  }
  if (length_ - start > kMaxTagSize) return fail(tooLong);
  return fail(notClosed);
}

bool DictionnaryParser::readName(std::string& name) {
  if (atEnd() || !isNameStart(text_[pos_])) return fail("Name is not legal");
  const int32 start = pos_;
  while (!atEnd() && isNameChar(text_[pos_])) {
    if (pos_ - start >= kMaxTagSize) return fail("Name too int32");
    ++pos_;
  }
  name.assign(text_ + start, static_cast<size_t>(pos_ - start));
  return true;
}

// The caller must have checked that the text has not ended. An unknown escape is left as it
// stands: \q gives the backslash now and q on the next call.
char DictionnaryParser::nextChar(bool escapes) {
  char c = text_[pos_++];
  if (escapes && c == '\\' && !atEnd()) {
    const char e = text_[pos_];
    if (e == '"' || e == '<' || e == '\\') {
      c = e;
      ++pos_;
    } else if (e == 'n') {
      c = '\n';
      ++pos_;
    } else if (e == 't') {
      c = '\t';
      ++pos_;
    }
  }
  return c;
}

bool DictionnaryParser::readValue(std::string& value) {
  if (at(0) != '"') return fail("Attribute value invalid (or too int32)");
  ++pos_;
  const bool escapes = escapesOn();
  value.clear();
  // nextChar consumes an escaped quote together with its backslash, so the loop sees only a quote
  // that ends the value.
  while (!atEnd() && text_[pos_] != '"') {
    // Counted after unescaping: \n adds one character.
    if (static_cast<int32>(value.size()) >= kMaxTagSize)
      return fail("Attribute value invalid (or too int32)");
    const char c = nextChar(escapes);
    value.push_back(c);
  }
  if (atEnd()) return fail("Attribute value invalid (or too int32)");
  ++pos_;
  return true;
}

bool DictionnaryParser::readTag(Tag& tag) {
  const int32 start = pos_;
  ++pos_;
  if (!readName(tag.name)) return false;
  for (;;) {
    if (pos_ - start > kMaxTagSize) return fail("Name too int32");
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
    if (atEnd()) return fail("Non closed tag");
    // Looking ahead is possible at the last character, since at gives '\0' beyond the end.
    if (at(0) == '/' && at(1) == '>') {
      pos_ += 2;
      tag.empty = true;
      return true;
    }
    if (at(0) == '>') {
      ++pos_;
      return true;
    }
    // Tested before storing, so a ninth attribute is refused before it could pass the end of the
    // arrays.
    if (tag.attributeCount == kMaxAttributes) return fail("Too many attribute/value pairs");
    std::string name, value;
    if (!readName(name)) return false;
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
    if (at(0) != '=') return fail("Attribute field not valid");
    ++pos_;
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
    if (!readValue(value)) return false;
    tag.attributeNames[tag.attributeCount] = name;
    tag.attributeValues[tag.attributeCount] = value;
    ++tag.attributeCount;
  }
}

bool DictionnaryParser::readText(std::string& text) {
  const bool escapes = escapesOn();
  text.clear();
  // An escaped \< is taken by nextChar and stays in the text; only a bare '<' ends it.
  while (!atEnd() && text_[pos_] != '<') {
    if (static_cast<int32>(text.size()) >= kMaxTagSize) return fail("Text too long");
    const char c = nextChar(escapes);
    text.push_back(c);
  }
  return true;
}

bool DictionnaryParser::handleText(Context context, const std::string& text) {
  switch (context) {
    case kTop: return fail("The context is not valid for raw text yet!");
    case kLanguageTable:
      if (!codeSet_) return fail("The language code is not set! Can't read a language name yet!");
      // With addLanguages off the name is still checked against its context, but not handed on.
      if (addLanguages_ && translator_) translator_->addLanguage(code_.c_str(), text.c_str());
      return true;
    case kStringTable:
      if (!keySet_) return fail("The key is not set!");
      if (!languageSet_) return fail("The language is not set!");
      if (translator_) translator_->addEntry(key_.c_str(), language_.c_str(), text.c_str());
      return true;
  }
  return true;
}

bool DictionnaryParser::handleTag(Context context, const Tag& tag, Context& next) {
  // next comes in as the parent's context, and only a top-level tag changes it; deeper tags stay
  // in their table's context and are told apart by the flags.
  switch (context) {
    case kTop:
      if (tag.name != "LanguageTable" && tag.name != "StringTable")
        return fail("This tag is not supported in that context!");
      if (tag.attributeCount > 0)
        return fail("This tag doesn't support attributes (or unknown tag)!");
      next = tag.name == "LanguageTable" ? kLanguageTable : kStringTable;
      return true;
    case kLanguageTable:
      if (tag.name != "language") return fail("This tag is not supported in that context!");
      if (tag.attributeCount != 1)
        return fail("The language tag requires a single key/value pair!");
      if (tag.attributeNames[0] != "key")
        return fail("This tag doesnt support this attribute name!");
      code_ = tag.attributeValues[0];
      codeSet_ = true;
      return true;
    case kStringTable:
      // The flags give the order: <String Key="Open"> sets the key, then <de> inside it sets the
      // language, and the text that follows completes the entry.
      if (!keySet_) {
        if (tag.name != "String") return fail("You must set the string key first!");
        if (tag.attributeCount != 1)
          return fail("The string tag requires a single 'key' attribute with value!");
        if (tag.attributeNames[0] != "Key")
          return fail("The string tag doesn't support this attribute name!");
        key_ = tag.attributeValues[0];
        keySet_ = true;
        return true;
      }
      // Tested before the tag's name, so no tag of any kind may stand inside a translation.
      if (languageSet_) return fail("You haven't finished the previous translation!");
      if (tag.name == "String") return fail("The string key is already set!");
      if (tag.attributeCount > 0)
        return fail("Attribute/value pairs are not supported in that context!");
      // The tag's name is itself the language code; it is not checked against the language table.
      language_ = tag.name;
      languageSet_ = true;
      return true;
  }
  return true;
}

std::string DictionnaryParser::errorReport() const {
  std::string report = "An error occurred while parsing translation:\n";
  report += error_ ? error_ : "";
  report += "\n\n";
  if (!text_) return report + kMarker;
  const int32 at = errorPosition_;
  // Back to the start of the error's line and up to two lines more, at most 300 bytes.
  int32 from = at;
  int32 lineStarts = 0;
  while (from > 0 && at - from < 300) {
    if (text_[from - 1] == '\n' && ++lineStarts == 3) break;
    --from;
  }
  report.append(text_ + from, static_cast<size_t>(at - from));
  report += kMarker;
  const int32 rest = length_ - at < 200 ? length_ - at : 200;
  report.append(text_ + at, static_cast<size_t>(rest));
  return report;
}

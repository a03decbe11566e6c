// A reader that records every handler call as one line of text, for comparing event
// sequences with expected ones written out by hand.
#pragma once
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include <string>
#include <vector>

class XmlEventRecorder : public FXmlParser {
public:
  explicit XmlEventRecorder(FStream* stream, bool buffered = true) : FXmlParser(stream, buffered) {}

  // The event is recorded before acceptStart is returned, so a refused element still appears in
  // the list. Values are copied by length, which keeps a zero byte inside them visible.
  bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty, void*) override {
    std::string e = std::string("<") + name;
    for (FXmlAttribute* a : attributes)
      e += std::string(" ") + a->name.text() + "=[" +
           std::string(a->value.text(), a->value.length()) + "]";
    e += isEmpty ? "/>" : ">";
    events.push_back(e);
    return acceptStart;
  }
  bool endElement(const char* name, void*) override {
    events.push_back(std::string("</") + name + ">");
    return true;
  }
  void characters(const char* text, int32 length, void*) override {
    // Text comes in pieces and a call with length 0 ends it: "ab", "c" and the end give one event,
    // T:abc, wherever the pieces were cut.
    if (length == 0) {
      events.push_back("T:" + pendingText);
      pendingText.clear();
    } else {
      pendingText.append(text, static_cast<size_t>(length));
    }
  }
  void comment(const char* text, void*, bool isLast) override {
    // Pieces of a comment stay separate events; the capital C marks the last one.
    events.push_back(std::string(isLast ? "C:" : "c:") + text);
  }

  std::vector<std::string> events;
  std::string pendingText;
  bool acceptStart = true;
};

// Parses the bytes with the options; answers the events and the parse result.
struct XmlParseResult {
  bool ok = false;
  int32 error = 0;
  int32 line = 0;
  std::vector<std::string> events;
};

// Builds stream and parser anew for each call and copies the results out before both go. Text
// whose end was never reported stays in pendingText and is missing from the events.
inline XmlParseResult ParseXmlBytes(const std::string& bytes, int32 options = 0,
                                    bool buffered = true) {
  FMemoryStream stream;
  stream.write(bytes.data(), static_cast<int64>(bytes.size()));
  stream.rewind();
  XmlEventRecorder parser(&stream, buffered);
  parser.setOptions(options);
  XmlParseResult r;
  r.ok = parser.parse(nullptr);
  r.error = parser.getError();
  r.line = parser.getLine();
  r.events = parser.events;
  return r;
}

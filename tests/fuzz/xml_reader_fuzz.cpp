// Feeds arbitrary bytes to the XML reader with every option combination, and checks that
// whatever the writer escapes into an attribute value reads back as the same bytes.
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include "FXmlWriter.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Reads the text the callbacks receive, so that a bad pointer or length shows up as a bad read,
// most clearly under a sanitizer. The last attribute value is also kept, by length, for the
// round-trip check.
class TouchingParser : public FXmlParser {
public:
  using FXmlParser::FXmlParser;
  bool startElement(const char* name, FXmlAttributeList& attributes, bool, void*) override {
    sum += std::strlen(name);
    for (FXmlAttribute* a : attributes) {
      sum += static_cast<size_t>(a->name.length() + a->value.length());
      lastValue.assign(a->value.text(), static_cast<size_t>(a->value.length()));
    }
    return true;
  }
  bool endElement(const char* name, void*) override {
    sum += std::strlen(name);
    return true;
  }
  void characters(const char* text, int32 length, void*) override {
    // Touching the first and last byte is enough to reach both ends of the run; the length check
    // keeps an empty run from reading text[-1].
    if (length > 0) sum += static_cast<uint8_t>(text[0]) + static_cast<uint8_t>(text[length - 1]);
  }
  void comment(const char* text, void*, bool) override { sum += std::strlen(text); }
  size_t sum = 0;
  std::string lastValue;
};

void parseWith(const uint8_t* data, size_t size, int32 options, bool buffered) {
  FMemoryStream stream;
  stream.write(data, static_cast<int64>(size));
  stream.rewind();
  TouchingParser parser(&stream, buffered);
  parser.setOptions(options);
  parser.parse(nullptr);
  (void)parser.getErrorText();
  (void)parser.getPosition();
}

void checkAttributeRoundTrip(const uint8_t* data, size_t size) {
  std::string value;
  for (size_t i = 0; i < size; ++i) {
    // The writer takes a C string, which would end at the first zero byte, so zeros are dropped:
    // 41 00 42 becomes "AB".
    if (data[i]) value.push_back(static_cast<char>(data[i]));
  }
  if (value.size() > 255) return; // the escaped form must stay within the value limit
  FMemoryStream stream;
  {
    FXmlWriter writer(&stream, FXmlWriter::kEscapeAttributes);
    const char* names[] = {"v"};
    const char* values[] = {value.c_str()};
    writer.startElement("r", 1, names, values, true);
  }
  // The writer's scope has closed, so its destructor has run before the stream is read back.
  stream.rewind();
  TouchingParser parser(&stream, true);
  // Aborting makes the fuzzer keep the input, both when parsing fails and when the value differs.
  if (!parser.parse(nullptr) || parser.lastValue != value) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte selects the run: 0x25 gives options 5 and, with bit 0x20 set, an unbuffered
  // parser.
  const int32 options = data[0] & 0x1F;
  const bool buffered = (data[0] & 0x20) == 0;
  if (buffered || size < 4096) parseWith(data + 1, size - 1, options, buffered);
  std::vector<char> out(size);
  // The whole input, selector byte included, is normalised into a buffer of equal size, so the
  // result must not outgrow its source.
  NormalizeXmlText(data[0] & 3, reinterpret_cast<const char*>(data), static_cast<int32>(size),
                   out.data());
  checkAttributeRoundTrip(data + 1, size - 1);
  return 0;
}

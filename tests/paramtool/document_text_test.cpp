// A document's text is read in the encoding XML gives it and held in the framework's.
#include "FString.h"
#include "QXMParamStructure.h"
#include "QXMXmlNodes.h"
#include "model_test_support.h"
#include <gtest/gtest.h>
#include <string>

using namespace QXMXmlNodes;

namespace {
// The UTF-8 text in the framework's own encoding, by the framework's own conversion.
std::string Framework(const char* utf8) {
  FString text(utf8);
  EXPECT_TRUE(text.fromUTF8());
  return text.text();
}

// The ASCII text as UTF-16 units of the byte order, with or without the mark.
std::string Utf16(const std::string& ascii, bool little, bool mark) {
  std::string out;
  if (mark) out += little ? "\xFF\xFE" : "\xFE\xFF";
  for (unsigned char c : ascii) {
    // "\x01" stands for o with diaeresis (U+00F6) in these documents.
    const unsigned unit = c == 1 ? 0xF6u : c;
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    out += little ? std::string{low, high} : std::string{high, low};
  }
  return out;
}

std::string Document(const std::string& declaration, const std::string& name) {
  return declaration + "<QXMParametersStructure>\n\t<Param id=\"0\" name=\"" + name +
         "\" label=\"\"/>\n</QXMParametersStructure>\n";
}
} // namespace

TEST(QXMDocumentText, NamesReadInTheDocumentsEncoding) {
  const std::string umlaut = Framework("Verz\xC3\xB6gerung");
  const std::string utf16Text =
      Document("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", std::string("Verz\x01gerung"));
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-8 without a declaration", Document("", "Verz\xC3\xB6gerung"), umlaut},
      {"UTF-8 declared",
       Document("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", "Verz\xC3\xB6gerung"), umlaut},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + Document("", "Verz\xC3\xB6gerung"),
       umlaut},
      {"ISO-8859-1 declared",
       Document("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", "Verz\xF6gerung"), umlaut},
      {"windows-1252 declared in single quotes",
       Document("<?xml version='1.0' encoding='windows-1252'?>\n", "Verz\xF6gerung"), umlaut},
      {"UTF-16 little-endian with its mark", Utf16(utf16Text, true, true), umlaut},
      {"UTF-16 big-endian with its mark", Utf16(utf16Text, false, true), umlaut},
      {"UTF-16 little-endian told by its declaration", Utf16(utf16Text, true, false), umlaut},
      {"a character the framework's encoding lacks",
       Document("",
                "A\xE4\xB8\xAD"
                "B"),
       "A?B"},
      {"a plug-in's own name written by the skeleton", Document("", "\xC3\xA9t\xC3\xA9"),
       Framework("\xC3\xA9t\xC3\xA9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    ASSERT_TRUE(ParseDocument(model, c.bytes)) << model.getErrorText().text();
    Node* param = model.findNode(nullptr, kParam);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(std::string(param->name.text()), c.expected);
  }
}

TEST(QXMDocumentText, TextThatIsNotItsEncodingFailsSayingWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
    int line;
  };
  const Case cases[] = {
      {"a Latin-1 byte in an undeclared document", Document("", "Verz\xF6gerung"),
       "The document is not valid UTF-8 text!", 2},
      {"an encoding that is not supported",
       Document("<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n", "x"),
       "The document's encoding \"KOI8-R\" is not supported!", 1},
      {"UTF-16 declared without a byte order mark",
       Document("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", "x"),
       "The document is declared as UTF-16 but has no byte order mark!", 1},
      {"UTF-16 cut in the middle of a unit", Utf16(Document("", "x"), true, true) + "<",
       "The document is not valid UTF-16 text!", 4},
      {"a lone UTF-16 surrogate", Utf16(Document("", "x"), true, true) + std::string("\x00\xD8", 2),
       "The document is not valid UTF-16 text!", 4},
      {"a byte above 127 declared US-ASCII",
       Document("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n", "\xE9"),
       "The document is not valid US-ASCII text!", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    EXPECT_FALSE(ParseDocument(model, c.bytes));
    EXPECT_EQ(model.getRoot(), nullptr);
    const std::string expected = std::string("Failed to parse QXM Parameters Structure:\n\n") +
                                 c.reason + "\nContext: Line " + std::to_string(c.line);
    EXPECT_STREQ(model.getErrorText().text(), expected.c_str());
  }
}

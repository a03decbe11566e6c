/*
 * Compares the XML writer, its entity table and its escaping function with expected rows and
 * output. The table test pins the rows, the escaping test pins the text made from them, and the
 * writer tests look at what a memory stream collected. The round-trip tests pass such output to
 * ParseXmlBytes and compare the recorded events with the input, so writer and reader must agree on
 * the bytes 1 to 255. The last test uses the writer through its component interface and reference
 * counts.
 */
#include "FMemoryStream.h"
#include "FXmlEntityTable.h"
#include "FXmlWriter.h"
#include "xml_event_recorder.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// The length comes from getSize(), and the empty literal replaces a null getData(), since
// std::string must not be built from a null pointer.
std::string contents(FMemoryStream& stream) {
  return std::string(stream.getData() ? stream.getData() : "",
                     static_cast<size_t>(stream.getSize()));
}

std::string escaped(const char* text) {
  FString out;
  EscapeXmlText(out, text);
  return std::string(out.text(), static_cast<size_t>(out.length()));
}
} // namespace

TEST(FXmlEntityTable, RowsAsPrinted) {
  const FXmlEntity* rows = FXmlEntityTable::rows();
  int flagged = 0, rowsOf189 = 0, rowsOf173 = 0;
  for (int i = 0; i < FXmlEntityTable::kRowCount; ++i) {
    flagged += rows[i].escape ? 1 : 0;
    // The double 189 and the absent 173 matter to escaping: 189 is written with the name of its
    // first row, 173 as a number.
    rowsOf189 += rows[i].code == 189 ? 1 : 0;
    rowsOf173 += rows[i].code == 173 ? 1 : 0;
  }
  EXPECT_EQ(FXmlEntityTable::kRowCount, 130);
  EXPECT_EQ(flagged, 105);
  EXPECT_EQ(rowsOf189, 2);
  EXPECT_EQ(rowsOf173, 0);
  struct Case {
    int row; // 1-based, as printed
    int code;
    const char* name;
    bool escape;
  };
  // Rows with escape false, such as bsol and apos, have a name that escaping does not use: a
  // backslash or an apostrophe is written as itself.
  const Case cases[] = {
      {1, 34, "quot", true},   {5, 92, "bsol", false},   {9, 36, "dollar", true},
      {26, 94, "circ", true},  {28, 96, "grave", true},  {33, 10, "nl", true},
      {34, 13, "cr", true},    {35, 160, "nbsp", true},  {63, 189, "frac12", true},
      {64, 189, "half", true}, {130, 255, "yuml", true}, {6, 39, "apos", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Printed rows count from 1, so row 63 (frac12) is rows[62].
    EXPECT_EQ(rows[c.row - 1].code, c.code);
    EXPECT_STREQ(rows[c.row - 1].name, c.name);
    EXPECT_EQ(rows[c.row - 1].escape, c.escape);
  }
}

TEST(EscapeXmlText, WritesNamesAndHexReferences) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  // Bytes without a row become lower-case hexadecimal references: 173 is 0xAD and gives the digits
  // ad. The input of the last case is split after the E9 escape because c and d are hexadecimal
  // digits and would be read as part of it.
  const Case cases[] = {
      {"markup characters", "\"&<>", "&quot;&amp;&lt;&gt;"},
      {"dollar circumflex grave", "$^`", "&dollar;&circ;&grave;"},
      {"line ends", "\n\r", "&nl;&cr;"},
      {"unflagged punctuation stays", "'!#%()*+,-./:;=?@[]_{|}~\\", "'!#%()*+,-./:;=?@[]_{|}~\\"},
      {"eacute", "\xE9", "&eacute;"},
      {"150 as hexadecimal", "\x96", "&#x96;"},
      {"173 has no row", "\xAD", "&#xad;"},
      // 192 was once written with the name of 191 and read back as 191.
      {"192 is Agrave", "\xC0", "&Agrave;"},
      {"191 is iquest", "\xBF", "&iquest;"},
      {"189 uses its first row", "\xBD", "&frac12;"},
      {"runs stay together",
       "ab\xE9"
       "cd",
       "ab&eacute;cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(escaped(c.in), c.out);
  }
}

TEST(FXmlWriter, WritesIndentedLinesWithCrLf) {
  FMemoryStream stream;
  FXmlWriter writer(&stream, FXmlWriter::kEscapeAttributes);
  const char* names[] = {"x"};
  const char* values[] = {"1<2"};
  EXPECT_EQ(writer.startElement("a", 1, names, values, false), kResultOk);
  EXPECT_EQ(writer.startElement("b", 0, nullptr, nullptr, true), kResultOk);
  // The b element was closed in its own tag, so a is still the innermost open element and its end
  // tag goes back to no indent.
  EXPECT_EQ(writer.endElement("a"), kResultOk);
  EXPECT_EQ(contents(stream), "<a x=\"1&lt;2\">\r\n\t<b/>\r\n</a>\r\n");
}

TEST(FXmlWriter, Operations) {
  struct Case {
    const char* name;
    int32 flags;
    // Lambdas without captures convert to this plain function pointer, so a case can reach its
    // writer only through the argument.
    void (*run)(FXmlWriter& w);
    const char* expected;
  };
  const Case cases[] = {
      {"end tag of another element writes nothing", 0,
       [](FXmlWriter& w) {
         w.startElement("a", 0, nullptr, nullptr, false);
         EXPECT_EQ(w.endElement("b"), kResultFalse);
         // Names are compared with regard to case, and a refused end tag leaves the element open.
         EXPECT_EQ(w.endElement("A"), kResultFalse);
         EXPECT_EQ(w.countOpenElements(), 1);
       },
       "<a>\r\n"},
      {"end tag without open element", 0,
       [](FXmlWriter& w) { EXPECT_EQ(w.endElement("a"), kResultFalse); }, ""},
      {"characters split at LF without escaping", 0,
       [](FXmlWriter& w) {
         w.startElement("a", 0, nullptr, nullptr, false);
         // The LF gives way to the writer's own CR LF, and both pieces get one tab for the one
         // open element.
         EXPECT_EQ(w.characters("one\ntwo<", true), kResultOk);
       },
       "<a>\r\n\tone\r\n\ttwo<\r\n"},
      {"characters disabled", 0,
       [](FXmlWriter& w) { EXPECT_EQ(w.characters("x", false), kResultFalse); }, ""},
      {"empty attribute skipped with flag 1", 1,
       [](FXmlWriter& w) {
         // The empty e goes together with its name, while f after it is still written.
         const char* n[] = {"e", "f"};
         const char* v[] = {"", "1"};
         w.startElement("a", 2, n, v, true);
       },
       "<a f=\"1\"/>\r\n"},
      {"empty attribute kept without flag 1", 0,
       [](FXmlWriter& w) {
         const char* n[] = {"e"};
         const char* v[] = {""};
         w.startElement("a", 1, n, v, true);
       },
       "<a e=\"\"/>\r\n"},
      {"values unescaped without flag 2", 0,
       [](FXmlWriter& w) {
         const char* n[] = {"e"};
         const char* v[] = {"<&>"};
         w.startElement("a", 1, n, v, true);
       },
       "<a e=\"<&>\"/>\r\n"},
      {"blank comment writes nothing", 0,
       [](FXmlWriter& w) { EXPECT_TRUE(w.writeComment(" \t ")); }, ""},
      {"comment trimmed", 0, [](FXmlWriter& w) { w.writeComment("  note "); }, "<!-- note -->\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream and writer per case keep open elements and output from carrying over. The
    // stream is declared first and so outlives the writer.
    FMemoryStream stream;
    FXmlWriter writer(&stream, c.flags);
    c.run(writer);
    EXPECT_EQ(contents(stream), c.expected);
  }
}

TEST(FXmlWriter, WithoutOutputEveryWriteFails) {
  FXmlWriter writer(nullptr, 0);
  EXPECT_EQ(writer.startElement("a", 0, nullptr, nullptr, true), kResultFalse);
  EXPECT_FALSE(writer.writeLine("x", 0));
  // With nothing to write, the missing stream does not count as a failure.
  EXPECT_TRUE(writer.writeLine("", 0));
}

TEST(FXmlWriter, SetStreamAcceptsOnlyStreams) {
  FMemoryStream stream;
  FXmlWriter writer(nullptr, 0);
  EXPECT_EQ(writer.setStream(&stream), kResultOk);
  EXPECT_EQ(writer.getStream(), &stream);
  FXmlAttribute notAStream;
  // An object that is not a stream clears the one set before instead of leaving it in place.
  writer.setStream(&notAStream);
  EXPECT_EQ(writer.getStream(), nullptr);
}

namespace {
// Writes <r v="value">text</r> with an escaping writer and reads it back.
XmlParseResult roundTrip(const std::string& value, const std::string& text) {
  FMemoryStream stream;
  {
    // The inner scope ends the writer before its output is parsed.
    FXmlWriter writer(&stream, FXmlWriter::kEscapeAttributes);
    const char* names[] = {"v"};
    const char* values[] = {value.c_str()};
    writer.startElement("r", 1, names, values, false);
    writer.characters(text.c_str(), true);
    writer.endElement("r");
  }
  return ParseXmlBytes(contents(stream));
}
} // namespace

TEST(FXmlWriter, EveryByteReadsBackAsItselfInAttributeValues) {
  std::string all;
  // Zero is left out because names and values are passed as C strings, which it would end.
  for (int b = 1; b <= 255; ++b) {
    SCOPED_TRACE(b);
    // The letters on both sides keep the byte off the ends of the value, so a space or line end is
    // tested as an inner character.
    std::string value = std::string("a") + static_cast<char>(b) + "z";
    XmlParseResult r = roundTrip(value, "t");
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(r.events.empty());
    EXPECT_EQ(r.events[0], "<r v=[" + value + "]>");
    all.push_back(static_cast<char>(b));
  }
  // All 255 bytes in one value also show that neighbouring references and plain characters do not
  // run into each other.
  XmlParseResult r = roundTrip(all, "t");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.events[0], "<r v=[" + all + "]>");
}

TEST(FXmlWriter, EveryByteReadsBackAsItselfInText) {
  // Text is written unescaped, one line per LF, indented and ended by CR LF: so the reader
  // gets the text followed by that line end; an LF comes back as a line break with indent.
  for (int b = 1; b <= 255; ++b) {
    SCOPED_TRACE(b);
    std::string text = std::string("x") + static_cast<char>(b) + "y";
    XmlParseResult r = roundTrip("v", text);
    ASSERT_TRUE(r.ok);
    const std::string expected = b == '\n' ? "x\r\n\ty\r\n" : text + "\r\n";
    // Stops before index 1 is read. A raw markup character must not split the text either: x<y has
    // to come back as one event between two others.
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[1], "T:" + expected);
  }
}

TEST(FXmlWriter, ComponentInterface) {
  FUnknown* object = FXmlWriter::create();
  ASSERT_NE(object, nullptr);
  IXmlWriter* writer = nullptr;
  ASSERT_EQ(object->queryInterface(IID_IXmlWriter.data(), reinterpret_cast<void**>(&writer)),
            kResultOk);
  // The pointer from queryInterface holds its own reference, so the writer lives on until the
  // release at the end, which comes before the stream goes.
  object->release();
  FMemoryStream stream;
  EXPECT_EQ(writer->setStream(static_cast<CmObject*>(&stream)), kResultOk);
  const char* names[] = {"v"};
  const char* values[] = {"<"};
  EXPECT_EQ(writer->startElement("a", 1, names, values, true),
            kResultOk); // escapes: made with flag 2
  EXPECT_EQ(writer->characters("x", false), kResultFalse);
  EXPECT_EQ(contents(stream), "<a v=\"&lt;\"/>\r\n");
  writer->release();
}

/*
 * Checks the XML reader, the text normalizer and the component parser against small documents
 * whose expected results are written out by hand. Most tests are tables: a document goes through
 * ParseXmlBytes(), and the recorded events, error code or line count are compared with the row.
 * Tests that depend on the stream position, the buffering or a handler's answer set up a stream
 * and a parser themselves; they write the bytes, rewind, and only then parse. The component tests
 * also follow the reference count, since those objects are freed through release().
 */
#include "FMemoryStream.h"
#include "FXmlEntityTable.h"
#include "FPlugXmlParser.h"
#include "FXmlParser.h"
#include "xml_event_recorder.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Events = std::vector<std::string>;

// Events are compared as short strings: "<a x=[1]>" is a start tag, "<a/>" an empty element,
// "</a>" an end tag, "T:" text and "C:" a comment. The whole list must match, so an extra or
// missing event fails as well.
TEST(FXmlParser, DeliversEventsInDocumentOrder) {
  struct Case {
    const char* name;
    const char* xml;
    int32 options;
    Events events;
  };
  // The option bits used here are 0x01 to report comments, 0x02 to let a backslash protect a
  // quote, 0x04 to split nested comments and 0x10 to stop after the root. Order inside an element
  // matters: in "x<b/>" the text has already begun and takes in the tag, while in "<b/>x" the tag
  // comes first and is an element. With 0x05 an inner "<!--" closes the piece before it and the
  // first "-->" ends the comment, so "z-->" is left over as text.
  const Case cases[] = {
      {"empty root", "<a/>", 0, {"<a/>"}},
      {"root with attributes", "<a x=\"1\" y='2'></a>", 0, {"<a x=[1] y=[2]>", "</a>"}},
      {"blanks around equals", "<a x = \"1\"/>", 0, {"<a x=[1]/>"}},
      {"declaration is skipped", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>", 0, {"<a/>"}},
      {"doctype is skipped", "<!DOCTYPE a [ <!ELEMENT a ANY> ]>\n<a/>", 0, {"<a/>"}},
      {"cdata is skipped", "<a><![CDATA[ <x> ]]></a>", 0, {"<a>", "</a>"}},
      {"text content", "<a>hello world</a>", 0, {"<a>", "T:hello world", "</a>"}},
      {"text may hold a raw less-than", "<a>1 < 2</a>", 0, {"<a>", "T:1 < 2", "</a>"}},
      {"text then child is text", "<a>x<b/></a>", 0, {"<a>", "T:x<b/>", "</a>"}},
      {"child first is an element", "<a><b/>x</a>", 0, {"<a>", "<b/>", "T:x", "</a>"}},
      {"character data is never decoded", "<a>&amp;&#65;</a>", 0, {"<a>", "T:&amp;&#65;", "</a>"}},
      {"byte order mark arrives as text", "\xEF\xBB\xBF<a/>", 0, {"T:\xEF\xBB\xBF", "<a/>"}},
      {"comment skipped by default", "<a><!-- x --></a>", 0, {"<a>", "</a>"}},
      {"comment with hyphens and less-than",
       "<a><!--x-y<z--></a>",
       0x01,
       {"<a>", "C:x-y<z", "</a>"}},
      {"nested comment", "<a><!--x<!--y-->z--></a>", 0x01, {"<a>", "C:xyz", "</a>"}},
      {"nested comment split",
       "<a><!--x<!--y-->z--></a>",
       0x05,
       {"<a>", "C:x", "C:y", "T:z-->", "</a>"}},
      {"split comment with nothing before the inner start",
       "<a><!--<!--y--></a>",
       0x05,
       {"<a>", "C:", "C:y", "</a>"}},
      {"stop after root", "<a></a><b/>", 0x10, {"<a>", "</a>"}},
      // Only an end tag ends the document: an empty root element is followed by the rest.
      {"empty root does not stop", "<a/><b></b><c/>", 0x10, {"<a/>", "<b>", "</b>"}},
      {"no stop after root", "<a></a><b/>", 0, {"<a>", "</a>", "<b/>"}},
      {"trailing text after root is dropped", "<a></a>tail", 0, {"<a>", "</a>"}},
      {"backslash quote option", "<a x=\"p\\\"q\"/>", 0x02, {"<a x=[p\\\"q]/>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlParseResult r = ParseXmlBytes(c.xml, c.options);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.events, c.events);
  }
}

TEST(FXmlParser, DecodesReferencesInAttributeValues) {
  struct Case {
    const char* name;
    const char* value;
    const char* decoded;
  };
  // A numeric reference yields one byte, the low eight bits of the number: 321 is 0x141, which
  // leaves 0x41, "A". A result of zero is not decoded and the reference stays as written, as do
  // unknown or unfinished ones. Named letters give Latin-1 bytes, such as 0xC0 for Agrave.
  // Decoding makes a single pass, so "&amp;lt;" ends as "&lt;" and not as "<".
  const Case cases[] = {
      {"hexadecimal", "&#x41;", "A"},
      {"decimal", "&#65;", "A"},
      {"named quot", "&quot;", "\""},
      {"capital X stays", "&#X41;", "&#X41;"},
      {"unknown name stays", "&nosuch;", "&nosuch;"},
      {"zero byte stays", "&#0;", "&#0;"},
      {"low byte of a large number", "&#321;", "A"},
      {"no semicolon stays", "a&amp", "a&amp"},
      {"names are case-sensitive", "&Agrave;&agrave;", "\xC0\xE0"},
      {"half is a second name of 189", "&half;&frac12;", "\xBD\xBD"},
      {"decoded byte is not decoded again", "&amp;lt;", "&lt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlParseResult r = ParseXmlBytes(std::string("<a v=\"") + c.value + "\"/>");
    // ASSERT leaves the whole test at the first failed parse, so later rows don't run; the trace
    // names the row that failed.
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.events, Events{std::string("<a v=[") + c.decoded + "]/>"});
  }
}

TEST(FXmlParser, ReportsErrorsWithTheirCodesAndLines) {
  struct Case {
    const char* name;
    std::string xml;
    int32 error;
    int32 linesBefore; // line ends counted before the error
  };
  // Code 1 is malformed data and code 3 data that ends too early, but data that ends inside a
  // start tag counts as malformed. The length rows come in pairs on each side of a limit: 47 and
  // 48 bytes for a name, 2047 and 2048 for a value. A pair of CR and LF in either order is one
  // line end, so "\r\n\r\n\n\r" counts as three.
  const Case cases[] = {
      {"end tag that only begins with the name", "<ab></abc>", 1, 0},
      {"end tag shorter than the name", "<ab>\n</a>", 1, 1},
      {"end tag without open element", "</a>", 1, 0},
      {"47-byte attribute name accepted", "<a " + std::string(47, 'n') + "=\"1\"/>", 0, 0},
      {"48-byte attribute name refused", "<a " + std::string(48, 'n') + "=\"1\"/>", 1, 0},
      {"2047-byte value accepted", "<a v=\"" + std::string(2047, 'v') + "\"/>", 0, 0},
      {"2048-byte value refused", "<a v=\"" + std::string(2048, 'v') + "\"/>", 1, 0},
      {"unquoted value", "<a v=1/>", 1, 0},
      {"slash not followed by greater-than", "<a / >", 1, 0},
      {"line end inside the declaration", "<?xml\nversion=\"1\"?><a/>", 1, 1},
      {"unknown markup after <!", "<a><!x></a>", 1, 0},
      {"blank inside an end tag", "<a></a >", 1, 0},
      {"data ends inside a comment", "<a><!-- x", 3, 0},
      {"data ends inside a section", "<a><![CDATA[ x", 3, 0},
      {"data ends inside a declaration", "<!DOCTYPE a [", 3, 0},
      // A document that ended before its root was closed once counted as a success.
      {"data ends before the root closes", "<a>\n<b>\n</b>\n", 3, 3},
      {"data ends inside text of the root", "<a>text", 3, 0},
      {"data ends inside a start tag", "<a x=\"1\"", 1, 0},
      {"empty data is no error", "", 0, 0},
      {"three line ends before the error", "<a>\r\n\r\n\n\r</b>", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlParseResult r = ParseXmlBytes(c.xml);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.ok, c.error == 0);
    // The line is compared only for rows that fail; in the rows that succeed linesBefore is just a
    // filler.
    if (c.error) {
      EXPECT_EQ(r.line, c.linesBefore);
    }
  }
}

TEST(FXmlParser, ErrorTextsAndContextLine) {
  struct Case {
    int32 code;
    const char* text;
  };
  const Case cases[] = {{0, ""},
                        {1, "Xml data malformed!"},
                        {2, "Unexpected tag or invalid attributes!"},
                        {3, "Unexpected end of file!"},
                        {4, "Not enough actual attributes in tag!"},
                        {5, "Unexpected Tag!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // No stream is needed, because this parser never parses: the code is set directly and its text
    // read back.
    FXmlParser parser(nullptr, true);
    parser.setError(c.code);
    EXPECT_STREQ(parser.getErrorText().text(), c.text);
  }
  FMemoryStream stream;
  const char xml[] = "<a>\n\n<b></c>";
  stream.write(xml, sizeof xml - 1);
  stream.rewind();
  FXmlParser parser(&stream, true);
  EXPECT_FALSE(parser.parse());
  EXPECT_STREQ(parser.formatErrorLine().text(), "Line 3");
}

TEST(FXmlParser, HandlerRefusalIsError2) {
  FMemoryStream stream;
  const char xml[] = "<a><b/></a>";
  stream.write(xml, sizeof xml - 1);
  stream.rewind();
  XmlEventRecorder parser(&stream);
  // Makes the recorder refuse start tags. The document itself is well formed, so error 2 can come
  // only from the handler's answer.
  parser.acceptStart = false;
  EXPECT_FALSE(parser.parse());
  EXPECT_EQ(parser.getError(), 2);
}

TEST(FXmlParser, LongTextArrivesWholeInPieces) {
  struct Case {
    const char* name;
    size_t length;
  };
  // The lengths lie below, at and beyond the 4096-byte token; 12345 is three full tokens and 57
  // bytes more. The text is expected as a single "T:" event, however many calls deliver it.
  const Case cases[] = {
      {"shorter than a token", 100}, {"exactly one token", 4096}, {"three tokens and more", 12345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text(c.length, 'x');
    // Every seventh byte differs. Since 4096 is not a multiple of 7, the pattern starts at another
    // offset in each token, so pieces that are swapped or repeated don't compare equal.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = 'y';
    XmlParseResult r = ParseXmlBytes("<a>" + text + "</a>");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.events, (Events{"<a>", "T:" + text, "</a>"}));
  }
}

// Text that fills a whole token reads on under a simpler rule: it ends at a "<" followed by
// "/", "?", "!", "_" or a letter, while a "<" before anything else stays text.
TEST(FXmlParser, TextPastOneTokenEndsBeforeMarkup) {
  struct Case {
    const char* name;
    const char* after; // what follows the first 4096 bytes of text
    Events rest;       // the events after the text
    std::string more;  // the text delivered after the first token
  };
  // Fills exactly one token, so what follows is read under the rule for long text. In "ab<c/></a>"
  // the "ab" still joins the text and "<c/>" becomes an element, whereas a short text such as
  // "x<b/>" would have swallowed the tag.
  const std::string head(4096, 'x');
  const Case cases[] = {
      {"a letter starts an element", "ab<c/></a>", {"<c/>", "</a>"}, "ab"},
      {"an underscore starts an element", "ab<_c/></a>", {"<_c/>", "</a>"}, "ab"},
      {"a comment ends the text", "ab<!-- n --></a>", {"</a>"}, "ab"},
      {"a digit stays text", "a<1b</a>", {"</a>"}, "a<1b"},
      {"a blank stays text", "a< b</a>", {"</a>"}, "a< b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlParseResult r = ParseXmlBytes("<a>" + head + c.after);
    EXPECT_TRUE(r.ok) << r.error;
    // The recorded text is one event, so the part after the first token is joined to the head
    // instead of being expected separately.
    Events expected{"<a>", "T:" + head + c.more};
    expected.insert(expected.end(), c.rest.begin(), c.rest.end());
    EXPECT_EQ(r.events, expected);
  }
}

TEST(FXmlParser, UnbufferedReaderStopsAtTheEndOfTheDocument) {
  FMemoryStream stream;
  const char xml[] = "<a><b/></a>REST";
  stream.write(xml, sizeof xml - 1);
  stream.rewind();
  XmlEventRecorder parser(&stream, false);
  // Together with the unbuffered mode this makes the parse end right behind "</a>", at position
  // 11. The bytes after it must still be in the stream, so that the caller can read on from there.
  parser.setOptions(FXmlParser::kStopAfterRoot);
  EXPECT_TRUE(parser.parse());
  EXPECT_EQ(parser.getPosition(), static_cast<int64>(std::strlen("<a><b/></a>")));
  // One byte more than is read and filled with zeros, so the four bytes form a terminated string
  // for the comparison.
  char rest[5] = {};
  EXPECT_EQ(stream.read(rest, 4), 4);
  EXPECT_STREQ(rest, "REST");
}

TEST(FXmlParser, QuietParseCallsNoEndOrTextHandlers) {
  FMemoryStream stream;
  const char xml[] = "<a>t<b/></a>";
  stream.write(xml, sizeof xml - 1);
  stream.rewind();
  XmlEventRecorder parser(&stream);
  EXPECT_TRUE(parser.parseQuietly());
  // The start of the root is still reported, but neither its text nor its end. The "<b/>" follows
  // a text that has begun, so it belongs to that text and would give no start event in a normal
  // parse either.
  EXPECT_EQ(parser.events, Events{"<a>"});
}

// The inputs aim at stack depth, growth and odd bytes. For the garbage row only a normal return
// counts, as its result is left open with -1.
TEST(FXmlParser, MalformedInputEndsWithAnErrorNotACrash) {
  // Deep nesting and huge attribute counts end in an error or succeed, without recursion.
  struct Case {
    const char* name;
    std::string xml;
    int ok; // 1 success, 0 failure, -1 either
  };
  std::string deep;
  // None of these elements is closed, so the parse must fail at the end of the data after reaching
  // a depth of 100000. One stack frame per level could exhaust the stack here.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  std::string manyAttributes = "<a";
  for (int i = 0; i < 20000; ++i) manyAttributes += " x" + std::to_string(i) + "=\"v\"";
  manyAttributes += "/>";
  std::string binary;
  // 131 is odd, so the formula passes through all 256 byte values before it repeats, and the 4096
  // bytes hold each value 16 times, zero included.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
  // The last row gives its length, 9, because a string built from the literal alone would end at
  // the first zero byte and test only "<a>".
  const Case cases[] = {
      {"deep nesting without end", deep, 0},
      {"many attributes", manyAttributes, 1},
      {"binary garbage", binary, -1},
      {"lone less-than", "<", 0},
      {"name longer than a token", "<" + std::string(5000, 'n') + "/>", 0},
      {"nul bytes inside", std::string("<a>\0\0</a>", 9), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlParseResult r = ParseXmlBytes(c.xml);
    if (c.ok >= 0) {
      EXPECT_EQ(r.ok, c.ok == 1) << r.error;
    }
  }
}

TEST(NormalizeXmlText, StripsLineStartsAndDecodes) {
  struct Case {
    const char* name;
    int32 options;
    const char* in;
    const char* out;
  };
  // Option 1 turns each line end into a space instead of LF, and option 2 decodes references.
  // Blanks at the start of a line are removed in both forms, on the first line too: "  a\r\n\tb"
  // gives "a\nb". A reference with an unknown name, or with a body as long as ten characters, is
  // copied unchanged.
  const Case cases[] = {
      {"line ends as LF", 0, "  a\r\n\tb", "a\nb"},
      {"line ends as spaces", 1, "a\r\n  b\nc", "a b c"},
      {"references decoded", 2, "x&lt;y&#x41;&nosuch;", "x<yA&nosuch;"},
      {"references kept without option", 0, "&lt;", "&lt;"},
      {"reference body too long", 2, "&abcdefghij;", "&abcdefghij;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The caller provides the output buffer, so it has to be large enough for the longest row. The
    // result is compared by the returned length and doesn't rely on a terminator.
    char out[64] = {};
    int32 n = NormalizeXmlText(c.options, c.in, static_cast<int32>(std::strlen(c.in)), out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.out);
  }
}

namespace {
// A component handler that records what the component parser forwards.
class ComponentHandler : public IXmlParserHandler {
public:
  // names and values are parallel arrays of count entries. They are copied into one string such as
  // "a x0=0 x1=1", so the recorded event doesn't depend on the parser's memory. The empty-element
  // flag is not recorded, so "<b/>" appears as plain "b".
  bool startElement(IXmlParser*, const char* name, int32 count, const char* const* names,
                    const char* const* values, bool, void*) override {
    std::string e = name;
    for (int32 i = 0; i < count; ++i) e += std::string(" ") + names[i] + "=" + values[i];
    events.push_back(e);
    return true;
  }
  bool endElement(IXmlParser*, const char* name, void*) override {
    events.push_back(std::string("/") + name);
    return true;
  }
  // Text is dropped, so the expected lists of the component tests hold elements only.
  void characters(IXmlParser*, const char*, int32, void*) override {}
  std::vector<std::string> events;
};

// Numbers the attributes so that each name is unique and its value shows its place: a count of 2
// gives <a x0="0" x1="1"/>.
std::string elementWithAttributes(int count) {
  std::string xml = "<a";
  for (int i = 0; i < count; ++i)
    xml += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return xml + "/>";
}
} // namespace

TEST(FPlugXmlParser, ForwardsAtMost50Attributes) {
  struct Case {
    const char* name;
    int attributes;
    tresult result;
  };
  // The two rows sit on either side of the limit. One attribute too many fails the parse with
  // error 2; the list is not cut to 50. The limit belongs to the component parser, since
  // FXmlParser itself accepts 20000 attributes in a test above.
  const Case cases[] = {{"50 attributes", 50, kResultOk}, {"51 attributes", 51, kResultFalse}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    std::string xml = elementWithAttributes(c.attributes);
    stream.write(xml.data(), static_cast<int64>(xml.size()));
    stream.rewind();
    FUnknown* object = FPlugXmlParser::create();
    IXmlParser2* parser = nullptr;
    ASSERT_EQ(object->queryInterface(IID_IXmlParser2.data(), reinterpret_cast<void**>(&parser)),
              kResultOk);
    // Gives up the reference from create(). The one obtained through queryInterface() keeps the
    // object alive until the release at the end of the loop, which comes before the stream and the
    // handler go out of scope.
    object->release();
    ComponentHandler handler;
    EXPECT_EQ(parser->parse(nullptr), static_cast<tresult>(0x8000FFFFu)); // no handler yet
    EXPECT_EQ(parser->setInput(static_cast<CmObject*>(&stream), &handler), kResultOk);
    // A second setInput() is refused while an input is set, and the parse below still runs with
    // the first one.
    EXPECT_EQ(parser->setInput(static_cast<CmObject*>(&stream), &handler), kResultFalse);
    EXPECT_EQ(parser->parse(nullptr), c.result);
    if (c.result == kResultOk) {
      ASSERT_EQ(handler.events.size(), 1u);
      EXPECT_EQ(handler.events[0].substr(0, 11), "a x0=0 x1=1");
    } else {
      EXPECT_EQ(static_cast<FPlugXmlParser*>(parser)->getError(), 2);
    }
    parser->release();
  }
}

TEST(FPlugXmlParser, InterfacesAndInput) {
  FPlugXmlParser* parser =
      static_cast<FPlugXmlParser*>(static_cast<IXmlParser2*>(FPlugXmlParser::create()));
  // Starts as a non-null value, and the successful queries leave it non-null too, so the later
  // check for nullptr proves that a failed query clears it.
  void* out = &out;
  EXPECT_EQ(parser->queryInterface(IID_IXmlParser.data(), &out), kResultOk);
  // Each successful query adds a reference that has to be given back at once; otherwise the last
  // release() of the test would not return 0.
  parser->release();
  EXPECT_EQ(parser->queryInterface(IID_FUnknown.data(), &out), kResultOk);
  parser->release();
  EXPECT_EQ(parser->queryInterface(IID_IBStream.data(), &out), static_cast<tresult>(0x80004002u));
  EXPECT_EQ(out, nullptr);
  ComponentHandler handler;
  // An object of the common base class that is not a stream: the cast compiles, so setInput() has
  // to find the wrong type at run time.
  FXmlAttribute notAStream;
  EXPECT_EQ(parser->setInput(static_cast<CmObject*>(&notAStream), &handler), kInvalidArgument);
  // Filled beforehand, so the empty result shows that the parser wrote to the buffer even with no
  // element open.
  char name[8] = "x";
  EXPECT_EQ(parser->getCurrentElement(name, sizeof name), kResultOk);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(parser->stop(1), kResultOk);
  EXPECT_EQ(parser->getError(), 2);
  EXPECT_EQ(parser->release(), 0);
}

TEST(FPlugXmlParser, SyncInputLetsTheComponentReadOn) {
  FMemoryStream stream;
  const char xml[] = "<a><b/></a>REST";
  stream.write(xml, sizeof xml - 1);
  stream.rewind();
  auto* parser = static_cast<FPlugXmlParser*>(static_cast<IXmlParser2*>(FPlugXmlParser::create()));
  ComponentHandler handler;
  parser->setInput(static_cast<CmObject*>(&stream), &handler);
  // Has to be set before parse(). Without it the parser would go on past "</a>" and consume REST
  // as trailing text.
  parser->setStopAfterRoot();
  EXPECT_EQ(parser->parse(nullptr), kResultOk);
  EXPECT_EQ(handler.events, (Events{"a", "b", "/a"}));
  // Must come after parse() and before the stream is read again: it leaves the stream at the first
  // byte after the root, whatever the parser has read ahead. The unbuffered reader tested above
  // needs no such step.
  EXPECT_EQ(parser->syncInput(), kResultOk);
  char rest[5] = {};
  EXPECT_EQ(stream.read(rest, 4), 4);
  EXPECT_STREQ(rest, "REST");
  parser->release();
}

TEST(FXmlParser, OptionEdgeCases) {
  struct Case {
    const char* name;
    std::string xml;
    int32 options;
    int32 error;
    Events events;
  };
  const std::string longComment(5000, 'k');
  // Option 0x08 keeps blanks, which then also count inside a tag: the space before x makes the
  // start tag malformed, so no event arrives at all. The comment of 5000 bytes comes as a "c:"
  // piece of 4094 and a final "C:" piece of 906. When the data ends inside a long text, the
  // expected list holds no "T:" event.
  const Case cases[] = {
      {"blanks before text are skipped", "<a> x</a>", 0, 0, {"<a>", "T:x", "</a>"}},
      {"kept blanks belong to the text", "<a> x</a>", 0x08, 0, {"<a>", "T: x", "</a>"}},
      {"kept blanks make the attribute token invalid", "<a x=\"1\"/>", 0x08, 1, {}},
      {"long comment arrives in pieces of 4094",
       "<a><!--" + longComment + "--></a>",
       0x01,
       0,
       {"<a>", "c:" + longComment.substr(0, 4094), "C:" + longComment.substr(4094), "</a>"}},
      {"data ends inside long text", "<a>" + std::string(5000, 't'), 0, 3, {"<a>"}},
      {"line ends in a comment are counted", "<a><!--\r\n\n--></b>", 0, 1, {"<a>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmlParseResult r = ParseXmlBytes(c.xml, c.options);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.events, c.events);
  }
  // The table has no column for lines, so the last document is parsed again to check the count:
  // "\r\n" is one line end and "\n" the second. Comments are not reported in this run, yet their
  // line ends must still be counted.
  XmlParseResult counted = ParseXmlBytes("<a><!--\r\n\n--></b>");
  EXPECT_EQ(counted.line, 2);
}

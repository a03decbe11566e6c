// Pins every answer of the XML reader over a large generated corpus: the events with their
// arguments, the line, position and open-element count seen in each handler, the error and
// the final position, for every option combination, buffered and byte by byte. The digest
// was taken from the byte-by-byte reader before its fast paths were added, so a change in
// any answer shows as a different digest (XMLCORPUS_LOG=path writes the full log to look at).
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {
// Turns handler calls into lines of one log string. Each handler calls where() first, so a line
// holds the kind letter, the reader's state and then the arguments. The log is held by reference
// and must outlive the parser.
class LoggingParser : public FXmlParser {
public:
  LoggingParser(FStream* stream, bool buffered, std::string& log)
      : FXmlParser(stream, buffered), log_(log) {}

  bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                    void* userData) override {
    where('S');
    log_ += name;
    // Names and values are appended by length, so a zero byte inside them reaches the log. The
    // element name is a plain C string and ends at its first zero byte.
    for (FXmlAttribute* a : attributes) {
      log_ += ' ';
      log_.append(a->name.text(), static_cast<size_t>(a->name.length()));
      log_ += '=';
      log_.append(a->value.text(), static_cast<size_t>(a->value.length()));
    }
    log_ += isEmpty ? "/\n" : "\n";
    // The name is compared again after the nested parse() below, so it is copied first instead of
    // trusting the parser's pointer to stay valid through that call.
    const std::string n(name);
    // A handler that reads the element's content itself, as the archive readers do.
    if (n == "nest" && !isEmpty) {
      // Re-enters the reader from inside its own handler. The nested events go through these same
      // handlers into the same log, and a further "nest" element inside recurses again. The N or n
      // line then shows how the nested run ended and which element the parser considers current.
      // An empty element has no content to read, so it is left out.
      const bool ok = parse(userData);
      where(ok ? 'N' : 'n');
      log_ += getCurrentElementName().text();
      log_ += '\n';
    }
    // Refuses the element "no", so the corpus also pins what the reader does after a handler says
    // no. endElement() does the same for "stop".
    return n != "no";
  }
  bool endElement(const char* name, void*) override {
    where('E');
    log_ += name;
    log_ += '\n';
    return std::string(name) != "stop";
  }
  void characters(const char* text, int32 length, void*) override {
    where('T');
    log_.append(text, static_cast<size_t>(length));
    log_ += '\n';
  }
  // C marks the last piece of a comment and c a piece with more to follow, so a change in where
  // long comments are split alters the log.
  void comment(const char* text, void*, bool isLast) override {
    where(isLast ? 'C' : 'c');
    log_ += text;
    log_ += '\n';
  }

private:
  void where(char kind) {
    log_ += kind;
    log_ += std::to_string(getLine()) + ':' + std::to_string(getPosition()) + ':' +
            std::to_string(countOpenElements()) + ':';
  }
  std::string& log_;
};

// The raw 32-bit output of the generator is the same in every standard library.
struct Generator {
  std::mt19937 rng{20261217u};
  // A plain modulo is used because the algorithms of the standard distributions differ between
  // libraries. n must not be zero. Each call takes one number from the generator, so a call added
  // or removed shifts everything generated after it.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(rng() % n); }
};

// Pieces of markup, broken markup and text that corpus() joins at random. They are picked by
// index, so adding, removing or moving an entry changes the documents and with them the pinned
// digest.
const char* const kFragments[] = {"<",
                                  ">",
                                  "</",
                                  "/>",
                                  "?>",
                                  "<?xml version=\"1.0\"?>",
                                  "<?pi a='1'?>",
                                  "<!--",
                                  "-->",
                                  "<!-- note -->",
                                  "<!DOCTYPE r [<!ENTITY e \"x>y\">]>",
                                  "<!doctype r>",
                                  "<![CDATA[ <z> ]]>",
                                  "]]>",
                                  "<!x",
                                  "a",
                                  "ab",
                                  "abc",
                                  "nest",
                                  "no",
                                  "stop",
                                  " ",
                                  "  ",
                                  "\t",
                                  "\r\n",
                                  "\n\r",
                                  "\n",
                                  "\r",
                                  "=",
                                  "\"",
                                  "'",
                                  "\\\"",
                                  "&amp;",
                                  "&#65;",
                                  "&#x41;",
                                  "&#X41;",
                                  "&quot;",
                                  "&bogus;",
                                  "&half;",
                                  "&#256;",
                                  "&",
                                  ";",
                                  "x=\"1\"",
                                  "y='2'",
                                  "z = \"3\"",
                                  "w=\"a&lt;b&gt;\"",
                                  "v=\"p\\\"q\"",
                                  "text",
                                  "1 < 2",
                                  "<a>",
                                  "</a>",
                                  "<ab>",
                                  "</ab>",
                                  "</abc>",
                                  "<b x=\"1\">",
                                  "</b>",
                                  "<c/>",
                                  "<d  e = \"f\" />",
                                  "<nest>",
                                  "</nest>",
                                  "<no/>",
                                  "<stop>",
                                  "</stop>",
                                  "<_u>",
                                  "</_u>",
                                  "< a>",
                                  "<a\n>",
                                  "</a >",
                                  "\xEF\xBB\xBF",
                                  "\x80\xFF",
                                  "<r>",
                                  "</r>"};

// The bound 8 has to match the length of the list. "nest" is among the names so that generated
// trees also reach the nested parse() in LoggingParser.
std::string name(Generator& g) {
  static const char* const names[] = {"a", "ab", "Param", "Group", "nest", "x_y", "k.l", "m-n"};
  return names[g.below(8)];
}

std::string value(Generator& g) {
  static const char* const values[] = {"1", "base+2", "Gain &amp; Level", "&#x41;&#65;",   "&quot;",
                                       "",  "a'b",    "switch",           "&lt;&gt;&apos;"};
  return values[g.below(9)];
}

// A well-formed element tree with attributes, text, comments and line ends of every kind.
void tree(Generator& g, std::string& out, int depth) {
  const std::string n = name(g);
  out += '<' + n;
  // Zero to four attributes, numbered downwards (at3, at2, at1), so no name occurs twice in a tag.
  for (uint32_t i = g.below(5); i > 0; --i)
    out += (g.below(4) == 0 ? "\n\t" : " ") + std::string("at") + std::to_string(i) +
           (g.below(6) == 0 ? " = " : "=") +
           (g.below(3) == 0 ? "'" + value(g) + "'" : "\"" + value(g) + "\"");
  // Ends the recursion: the root has depth 0, and an element at depth 5 is written as an empty
  // one, so a tree has at most six levels. At that depth the random draw is skipped.
  if (depth > 4 || g.below(4) == 0) {
    out += g.below(2) ? "/>" : " />";
    return;
  }
  out += '>';
  for (uint32_t i = g.below(5); i > 0; --i) {
    // Cases 4 and 5 both reach the default, so about one item in three is a child element. The run
    // of x has 0 to 4999 bytes and can therefore exceed a 4096-byte token.
    switch (g.below(6)) {
      case 0: out += "plain text &amp; more"; break;
      case 1: out += "\r\n\t"; break;
      case 2: out += "<!-- c-o<m -->"; break;
      case 3: out += std::string(g.below(5000), 'x'); break;
      default: tree(g, out, depth + 1); break;
    }
    if (g.below(3) == 0) out += g.below(2) ? "\n" : "\r";
  }
  out += "</" + n + '>';
}

// Builds 1810 documents in a fixed order: 10 at the limits, 1500 joined from fragments and 300
// trees. The order matters, because the test logs the index and hashes the logs one after another.
std::vector<std::string> corpus() {
  Generator g;
  std::vector<std::string> docs;
  // Limits of names, values and tokens, and a text run longer than the token.
  docs.push_back("<r " + std::string(47, 'n') + "=\"v\"/>");
  docs.push_back("<r " + std::string(48, 'n') + "=\"v\"/>");
  docs.push_back("<r v=\"" + std::string(2047, 'v') + "\"/>");
  docs.push_back("<r v=\"" + std::string(2048, 'v') + "\"/>");
  docs.push_back("<r v=\"" + std::string(5000, 'v') + "\"/>");
  docs.push_back("<" + std::string(5000, 'n') + "/>");
  docs.push_back("<r>" + std::string(9000, 't') + "<b/>" + std::string(100, 'u') + "</r>");
  docs.push_back("<r>" + std::string(4096, 't') + "</r>");
  docs.push_back("<r>" + std::string(4095, 't') + "</r>");
  // One byte longer than a token and with no end tag, so the data ends just after the text has
  // passed the first token.
  docs.push_back("<r>" + std::string(4097, 't'));
  for (int i = 0; i < 1500; ++i) {
    std::string d;
    for (uint32_t k = 1 + g.below(40); k > 0; --k)
      d += kFragments[g.below(sizeof(kFragments) / sizeof(kFragments[0]))];
    docs.push_back(d);
  }
  // A cut keeps between 0 and size - 1 bytes, so it removes at least one and may leave nothing.
  // The empty() test keeps below() from a modulo by zero.
  for (int i = 0; i < 300; ++i) {
    std::string d = g.below(2) ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" : "";
    tree(g, d, 0);
    // Cut some documents short anywhere, and give others trailing bytes.
    if (g.below(4) == 0 && !d.empty()) d.resize(g.below(static_cast<uint32_t>(d.size())));
    if (g.below(5) == 0) d += kFragments[g.below(sizeof(kFragments) / sizeof(kFragments[0]))];
    docs.push_back(d);
  }
  return docs;
}

// FNV-1a: XOR the byte, then multiply, wrapping at 64 bits. Taking h as a parameter lets the logs
// be chained, which equals hashing them joined together. The unsigned char keeps bytes above 0x7F
// from being sign-extended.
uint64_t fnv(uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}
} // namespace

// Regression pin: any change of an event, argument, line, position or error in the corpus.
TEST(FXmlParserCorpus, EveryAnswerStaysTheSame) {
  const std::vector<std::string> docs = corpus();
  const char* logPath = std::getenv("XMLCORPUS_LOG");
  // Stays null when the variable is unset or the file can't be opened; the test then runs the same
  // without writing. Binary mode keeps the line ends of the log as they are.
  FILE* logFile = logPath ? std::fopen(logPath, "wb") : nullptr;
  uint64_t digest = 14695981039346656037ull;
  size_t parses = 0;
  for (size_t d = 0; d < docs.size(); ++d) {
    // 0 to 31 covers each combination of the five option bits 0x01 to 0x10.
    for (int32 options = 0; options < 32; ++options) {
      for (bool buffered : {true, false}) {
        // The byte-by-byte reader is slow on big documents: every fourth option set.
        if (!buffered && docs[d].size() > 4096 && (options & 3) != 0) continue;
        // Stream, log and parser are new for each run, so no state passes from one option set to
        // the next.
        FMemoryStream stream;
        stream.write(docs[d].data(), static_cast<int64>(docs[d].size()));
        stream.rewind();
        std::string log =
            "#" + std::to_string(d) + ' ' + std::to_string(options) + (buffered ? "b\n" : "u\n");
        LoggingParser parser(&stream, buffered, log);
        parser.setOptions(options);
        const bool ok = parser.parse(nullptr);
        log += "= " + std::to_string(ok) + ' ' + std::to_string(parser.getError()) + ' ' +
               std::to_string(parser.getLine()) + ' ' + std::to_string(parser.getPosition()) + ' ' +
               std::to_string(parser.countOpenElements()) + ' ' +
               parser.getCurrentElementName().text() + '\n';
        digest = fnv(digest, log);
        ++parses;
        if (logFile) std::fwrite(log.data(), 1, log.size(), logFile);
      }
    }
  }
  if (logFile) std::fclose(logFile);
  // Guards against runs dropped unnoticed: 1810 documents × 32 option sets × 2 modes is 115840,
  // less 24 skipped unbuffered runs for each of the 39 documents above 4096 bytes, which is 936.
  EXPECT_EQ(parses, 114904u);
  EXPECT_EQ(digest, 15407930845269875497ull);
}

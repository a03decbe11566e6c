// Real skin files: each is parsed, its node tree dumped (one JSON line per node with its tag,
// its parent's tag and the attributes it writes) and its written form saved, for
// skin_files_check.py to hold against Python's element tree and xmllint; malformed files
// leave the line of their failure. The written form must also read back byte-stable.
#include "FMemoryStream.h"
#include "UIAttributeList.h"
#include "UIDescription.h"
#include "UIParser.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// A file that cannot be opened gives an empty string rather than a failure, so a wrong path only
// shows up later, in the parse result. Binary mode keeps the line ends as they are on disk.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ASSERT_TRUE returns from the function it stands in and so needs a void function; after a failed
// write the failure is recorded and the caller goes on.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

std::string json(const char* text) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\u%04x", *p);
      out += buf;
    } else {
      out += static_cast<char>(*p);
    }
  }
  return out + "\"";
}

void dump(const FTagNode& node, std::string& out) {
  UIAttributeList list;
  ASSERT_TRUE(node.writeAttributes(list));
  // The parent's tag is left empty for a node directly under the root, since the root has no
  // parent and is not dumped itself.
  out += "{\"tag\":" + json(node.getTag()) + ",\"parent\":" +
         json(node.getParent() && node.getParent()->getParent() ? node.getParent()->getTag() : "") +
         ",\"attrs\":{";
  for (int32 i = 0; i < list.count(); ++i) {
    if (i) out += ",";
    out += json(list.nameAt(i)) + ":" + json(list.valueAt(i));
  }
  out += "}";
  if (node.getText()) out += ",\"text\":" + json(node.getText());
  out += "}\n";
  for (int32 i = 0; i < node.countChildren(); ++i) dump(*node.childAt(i), out);
}

std::string writtenForm(UIDescription& d) {
  FMemoryStream stream;
  EXPECT_TRUE(d.writeXml(&stream));
  return std::string(stream.getData() ? stream.getData() : "",
                     static_cast<size_t>(stream.getSize()));
}

// Returns null when parsing fails. The line stays 0 unless the parser's message begins with "Line"
// and a number. The caller owes a dropReference on the description it gets.
UIDescription* parseBytes(const std::string& text, int32* error, int32* line) {
  UIParser parser(text.data(), static_cast<int32>(text.size()));
  const bool ok = parser.parse(nullptr);
  *error = parser.getError();
  *line = 0;
  FString where = parser.formatErrorLine();
  std::sscanf(where.text(), "Line %d", line);
  return ok ? parser.takeDescription(true) : nullptr;
}

TEST(UISkinFiles, ParseDumpAndWriteBack) {
  const std::string folder = QXM_SKIN_FILES;
  const std::string out = QXM_SKIN_OUT;
  for (const char* name : {"every_tag", "no_root"}) {
    SCOPED_TRACE(name);
    int32 error = 0, line = 0;
    UIDescription* d = parseBytes(readFile(folder + "/" + name + ".xml"), &error, &line);
    ASSERT_NE(d, nullptr) << "error " << error << " line " << line;
    std::string nodes;
    FSkinNode* root = d->getRoot();
    for (int32 i = 0; i < root->countChildren(); ++i) dump(*root->childAt(i), nodes);
    writeFile(out + "/" + name + ".dump", nodes);
    const std::string once = writtenForm(*d);
    writeFile(out + "/" + name + ".written.xml", once);
    d->dropReference();
    // Read back, the written form writes the same bytes.
    UIDescription* again = parseBytes(once, &error, &line);
    ASSERT_NE(again, nullptr) << "error " << error << " line " << line;
    EXPECT_EQ(writtenForm(*again), once);
    again->dropReference();
  }
  for (const char* name : {"mismatched_end", "open_quote", "unclosed_template"}) {
    SCOPED_TRACE(name);
    int32 error = 0, line = 0;
    UIDescription* d = parseBytes(readFile(folder + "/bad/" + name + ".xml"), &error, &line);
    EXPECT_EQ(d, nullptr);
    EXPECT_NE(error, 0);
    // The test itself only demands an error; the line number is left in a file for the Python
    // check to judge.
    writeFile(out + "/" + name + ".line", std::to_string(line) + "\n");
  }
}
} // namespace

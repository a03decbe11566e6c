// An independent XML reader (xmllint, libxml2) takes the skeleton of the texts plug-in as
// well-formed XML and reads its escaped bytes as the characters they stand for.
#include "SkeletonTexts.h"
#include "TempFolder.h"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
// The program's standard output and its exit status.
std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  status = pclose(pipe);
  return out;
}
} // namespace

TEST(Skeleton, AnyXmlReaderTakesTheDocument) {
  testsupport::TempFolder folder("skeleton");
  const std::string file = folder.file("texts.qxmxml");
  {
    std::ofstream out(file, std::ios::binary);
    out << skeletonOfTexts();
  }
  int status = 0;
  const std::string errors = run("xmllint --noout '" + file + "' 2>&1", status);
  EXPECT_EQ(status, 0) << errors;
  struct Case {
    int param;
    const char* attribute;
    const char* text;
  };
  const Case cases[] = {
      {3, "name", "Say \"hi\" & <go>"},
      {5, "name", "Tab\there"},
      {5, "label", "Line\nend"},
      // The Latin-1 byte is the character of its value.
      {7, "name", "Caf\xc3\xa9"},
      {7, "label", "\xc2\xb5s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string expression = "string(/QXMParametersStructure/Param[" +
                                   std::to_string(c.param) + "]/@" + c.attribute + ")";
    std::string value =
        run("xmllint --xpath '" + expression + "' '" + file + "' 2>/dev/null", status);
    // xmllint ends its answer with a line feed.
    if (!value.empty() && value.back() == '\n') value.pop_back();
    EXPECT_EQ(value, c.text);
  }
}

#include "CmBuffer.h"
#include "EmbeddedStructureTestSupport.h"
#include "FNPath.h"
#include "QXMEmbeddedStructure.h"
#include "QxmTestHost.h"
#include "TempFolder.h"
#include "plugin_run.h"
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
using namespace embedtest;
} // namespace

TEST(ReadFileToBuffer, ReadsWholeFilesAndEmptyOnes) {
  TempFolder tmp;
  writeFile(tmp.at("empty.qxmxml"), "");
  writeFile(tmp.at("doc.qxmxml"), kDocumentA);
  struct Case {
    const char* name;
    const char* file;
    bool ok;
    std::string content;
  };
  const Case cases[] = {{"empty file", "empty.qxmxml", true, ""},
                        {"document", "doc.qxmxml", true, kDocumentA},
                        {"missing file", "missing.qxmxml", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmBuffer buffer;
    FNPath path(tmp.at(c.file).string().c_str(), FPath::kFile);
    EXPECT_EQ(ReadFileToBuffer(buffer, &path), c.ok);
    EXPECT_EQ(text(buffer), c.content);
  }
}

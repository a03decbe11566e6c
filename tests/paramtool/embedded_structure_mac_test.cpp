// The Mac form embeds nothing: every call fails and leaves the file as it was.
#include "CmBuffer.h"
#include "EmbeddedStructureTestSupport.h"
#include "FNPath.h"
#include "QXMEmbeddedStructure.h"
#include <gtest/gtest.h>

namespace {
using namespace embedtest;
} // namespace

TEST(EmbeddedStructure, MacFormEmbedsNothing) {
  TempFolder tmp;
  writeFile(tmp.at("plugin.so"), "library");
  FNPath path(tmp.at("plugin.so").string().c_str(), FPath::kFile);
  CmBuffer buffer = bufferOf("xy");
  EXPECT_FALSE(EmbedParamStructure(&path, bufferOf(kDocumentA)));
  EXPECT_FALSE(RemoveParamStructure(&path));
  EXPECT_FALSE(HasEmbeddedStructure(&path));
  EXPECT_FALSE(LoadEmbeddedStructure(buffer, &path));
  EXPECT_EQ(text(buffer), "xy");
  EXPECT_EQ(readFile(tmp.at("plugin.so")), "library");
}

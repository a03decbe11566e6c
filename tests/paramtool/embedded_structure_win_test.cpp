// Windows: documents embedded in, read from and removed from real plug-in libraries.
#include "CmBuffer.h"
#include "EmbeddedStructureTestSupport.h"
#include "FNPath.h"
#include "QXMEmbeddedStructure.h"
#include "QxmTestHost.h"
#include "plugin_run.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace fs = std::filesystem;

namespace {
using namespace embedtest;
} // namespace

namespace {
// A copy of this build's deliverable plug-in in the test's folder.
struct LibraryCopy {
  LibraryCopy(const TempFolder& tmp, const char* name) : file(tmp.at(std::string(name) + ".dll")) {
    fs::copy_file(fs::path(qxmtest::programFolder()) / (std::string(name) + ".dll"), file);
    path = FNPath(file.string().c_str(), FPath::kFile);
  }
  fs::path file;
  FNPath path;
};

bool pluginRuns(const TempFolder& tmp, const char* name) {
  return qxmtest::RunsOneBlock(tmp.folderText(), name);
}

bool onlyTheLibraryIn(const TempFolder& tmp, int expected) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(tmp.at(""))) files += entry.is_regular_file();
  return files == expected;
}
} // namespace

TEST(EmbeddedStructure, LibraryWithoutDocument) {
  TempFolder tmp;
  LibraryCopy library(tmp, QXM_EMBED_PLUGIN);
  CmBuffer buffer = bufferOf("xy");
  EXPECT_FALSE(HasEmbeddedStructure(&library.path));
  EXPECT_FALSE(LoadEmbeddedStructure(buffer, &library.path));
  EXPECT_EQ(text(buffer), "xy");
}

TEST(EmbeddedStructure, EmbedReplaceAndRemoveOnARealPlugIn) {
  TempFolder tmp;
  LibraryCopy library(tmp, QXM_EMBED_PLUGIN);
  ASSERT_TRUE(EmbedParamStructure(&library.path, bufferOf(kDocumentA)));
  CmBuffer read;
  ASSERT_TRUE(LoadEmbeddedStructure(read, &library.path));
  EXPECT_EQ(text(read), kDocumentA);
  EXPECT_TRUE(pluginRuns(tmp, QXM_EMBED_PLUGIN));

  ASSERT_TRUE(EmbedParamStructure(&library.path, bufferOf(kDocumentB)));
  CmBuffer second;
  ASSERT_TRUE(LoadEmbeddedStructure(second, &library.path));
  EXPECT_EQ(text(second), kDocumentB);

  ASSERT_TRUE(RemoveParamStructure(&library.path));
  EXPECT_FALSE(HasEmbeddedStructure(&library.path));
  EXPECT_TRUE(pluginRuns(tmp, QXM_EMBED_PLUGIN));
  // Every update went through a copy that took the library's place.
  EXPECT_TRUE(onlyTheLibraryIn(tmp, 1));
}

TEST(EmbeddedStructure, FailedUpdatesLeaveTheFileWhole) {
  TempFolder tmp;
  LibraryCopy library(tmp, QXM_EMBED_PLUGIN);
  const std::string before = readFile(library.file);
  // An empty document would read back as missing.
  EXPECT_FALSE(EmbedParamStructure(&library.path, CmBuffer()));
  EXPECT_EQ(readFile(library.file), before);
  writeFile(tmp.at("notalibrary.dll"), "plain text, no executable");
  FNPath text(tmp.at("notalibrary.dll").string().c_str(), FPath::kFile);
  EXPECT_FALSE(EmbedParamStructure(&text, bufferOf(kDocumentA)));
  EXPECT_EQ(readFile(tmp.at("notalibrary.dll")), "plain text, no executable");
  FNPath missing(tmp.at("missing.dll").string().c_str(), FPath::kFile);
  EXPECT_FALSE(EmbedParamStructure(&missing, bufferOf(kDocumentA)));
  EXPECT_TRUE(onlyTheLibraryIn(tmp, 2));
}

TEST(EmbeddedStructure, ReadingRunsNoCodeOfTheLibrary) {
  TempFolder tmp;
  LibraryCopy probe(tmp, "qxm_dllmain_probe");
  SetEnvironmentVariableA("QXM_DLLMAIN_PROBE", nullptr);
  ASSERT_TRUE(EmbedParamStructure(&probe.path, bufferOf(kDocumentA)));
  CmBuffer read;
  EXPECT_TRUE(LoadEmbeddedStructure(read, &probe.path));
  EXPECT_EQ(text(read), kDocumentA);
  char value[8] = {};
  EXPECT_EQ(GetEnvironmentVariableA("QXM_DLLMAIN_PROBE", value, sizeof value), 0u);
  // The probe does mark a real load.
  HMODULE loaded = LoadLibraryA(probe.file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_GT(GetEnvironmentVariableA("QXM_DLLMAIN_PROBE", value, sizeof value), 0u);
  FreeLibrary(loaded);
  SetEnvironmentVariableA("QXM_DLLMAIN_PROBE", nullptr);
}

TEST(EmbeddedStructure, RemovalKeepsTheLibrarysOtherResources) {
  TempFolder tmp;
  LibraryCopy probe(tmp, "qxm_dllmain_probe");
  ASSERT_TRUE(EmbedParamStructure(&probe.path, bufferOf(kDocumentA)));
  ASSERT_TRUE(RemoveParamStructure(&probe.path));
  EXPECT_FALSE(HasEmbeddedStructure(&probe.path));
  HMODULE module = LoadLibraryExA(probe.file.string().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC data = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(10)); // RT_RCDATA
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(static_cast<const char*>(LockResource(LoadResource(module, data))), "probe data");
  char text[32] = {};
  EXPECT_EQ(LoadStringA(module, 7, text, sizeof text), 10);
  EXPECT_STREQ(text, "probe text");
  FreeLibrary(module);
}

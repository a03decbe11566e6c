// Windows: documents embedded in, read from and removed from real plug-in libraries.
#include "CmBuffer.h"
#include "EmbeddedStructureTestSupport.h"
#include "FNPath.h"
#include "QXMEmbeddedStructure.h"
#include "QxmTestHost.h"
#include "plugin_run.h"
#include <cstdio>
#include <cstring>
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

// The Unix form of a Windows path (Wine's own conversion), or an empty text off Wine.
std::string unixForm(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  std::wstring wide(path.begin(), path.end());
  char* unix = toUnix(wide.c_str());
  if (!unix) return std::string();
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// Under Wine: runs the Unix shell command (its output going to the file) and answers its
// output once the command has written its last line, "ok".
std::string unixShell(const TempFolder& tmp, const std::string& command) {
  const fs::path out = tmp.at("shell.txt");
  std::remove(out.string().c_str());
  std::string line = "Z:/bin/sh -c \"(" + command + ") >'" + unixForm(out.string()) +
                     "' 2>&1; echo ok >>'" + unixForm(out.string()) + "'\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return "failed to start";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  for (int i = 0; i < 1500; ++i) {
    const std::string text = readFile(out);
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "ok\n") == 0) {
      fs::remove(out);
      return text.substr(0, text.size() - 3);
    }
    Sleep(20);
  }
  return "failed";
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

TEST(EmbeddedStructure, LibrariesThatAreNotWholeImagesAreRefusedUntouched) {
  TempFolder tmp;
  LibraryCopy library(tmp, QXM_EMBED_PLUGIN);
  const std::string whole = readFile(library.file);
  ASSERT_GT(whole.size(), 4096u);
  const uint32 pe = *reinterpret_cast<const uint32*>(whole.data() + 0x3C);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string noSignature = whole;
  noSignature[pe] = 'X';
  const Case cases[] = {
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"cut after the headers", whole.substr(0, 1024)},
      {"cut inside the section table", whole.substr(0, pe + 4 + 20 + 224 + 10)},
      {"only the MS-DOS header", whole.substr(0, 0x40)},
      {"no PE signature", noSignature},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(library.file, c.bytes);
    EXPECT_FALSE(EmbedParamStructure(&library.path, bufferOf(kDocumentA)));
    EXPECT_TRUE(readFile(library.file) == c.bytes);
    EXPECT_NE(EmbedFailureReason(&library.path).find("is not a whole Windows library"), -1);
    EXPECT_TRUE(onlyTheLibraryIn(tmp, 1));
  }
  writeFile(library.file, whole);
  EXPECT_TRUE(EmbedFailureReason(&library.path).isEmpty());
  EXPECT_TRUE(EmbedParamStructure(&library.path, bufferOf(kDocumentA)));
}

TEST(EmbeddedStructure, UpdatesKeepTheFilesModeAndSetAChecksumTheSystemAgreesWith) {
  TempFolder tmp;
  LibraryCopy library(tmp, QXM_EMBED_PLUGIN);
  // The library's Unix mode (under Wine) is kept: the update writes into the file itself.
  const std::string unixName = unixForm(library.file.string());
  const bool underWine = !unixName.empty();
  // A checksum as the system's tools set it.
  const std::string native = library.file.string();
  DWORD headerSum = 0, computed = 0;
  HMODULE imagehlp = LoadLibraryA("imagehlp.dll");
  ASSERT_NE(imagehlp, nullptr);
  using MapAndSum = DWORD(WINAPI*)(PCSTR, PDWORD, PDWORD);
  auto mapAndSum = reinterpret_cast<MapAndSum>(
      reinterpret_cast<void*>(GetProcAddress(imagehlp, "MapFileAndCheckSumA")));
  ASSERT_NE(mapAndSum, nullptr);
  {
    std::string bytes = readFile(library.file);
    const uint32 pe = *reinterpret_cast<const uint32*>(bytes.data() + 0x3C);
    ASSERT_EQ(mapAndSum(native.c_str(), &headerSum, &computed), 0u);
    std::memcpy(&bytes[pe + 4 + 20 + 64], &computed, 4);
    writeFile(library.file, bytes);
  }
  if (underWine) {
    ASSERT_EQ(unixShell(tmp, "chmod 751 '" + unixName + "' && stat -c %a '" + unixName + "'"),
              "751\n");
  }
  for (bool removing : {false, true}) {
    SCOPED_TRACE(removing ? "removal" : "embedding");
    ASSERT_TRUE(removing ? RemoveParamStructure(&library.path)
                         : EmbedParamStructure(&library.path, bufferOf(kDocumentB)));
    ASSERT_EQ(mapAndSum(native.c_str(), &headerSum, &computed), 0u);
    EXPECT_NE(headerSum, 0u);
    EXPECT_EQ(headerSum, computed);
    if (underWine) {
      EXPECT_EQ(unixShell(tmp, "stat -c %a '" + unixName + "'"), "751\n");
    }
    EXPECT_TRUE(onlyTheLibraryIn(tmp, 1));
  }
  // A library without a checksum is not given one.
  {
    std::string bytes = readFile(library.file);
    const uint32 pe = *reinterpret_cast<const uint32*>(bytes.data() + 0x3C);
    std::memset(&bytes[pe + 4 + 20 + 64], 0, 4);
    writeFile(library.file, bytes);
  }
  ASSERT_TRUE(EmbedParamStructure(&library.path, bufferOf(kDocumentA)));
  ASSERT_EQ(mapAndSum(native.c_str(), &headerSum, &computed), 0u);
  EXPECT_EQ(headerSum, 0u);
  FreeLibrary(imagehlp);
}

// Windows: the file system's links are the shell's shortcuts.
#include "FFileStream.h"
#include "FNFileIterator.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "archive_test_support.h"
#include <gtest/gtest.h>
#include <string>
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

namespace {
// Writes a shortcut with the shell's own link object.
bool makeShortcut(const std::string& target, const std::string& link) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkA* shell = nullptr;
  bool ok = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&shell)))) {
    shell->SetPath(target.c_str());
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      wchar_t wide[MAX_PATH] = {};
      MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
      ok = SUCCEEDED(file->Save(wide, TRUE));
      file->Release();
    }
    shell->Release();
  }
  CoUninitialize();
  return ok;
}

FNFileSystem& winFileSystem() { return FNFileSystem::global(); }
using archive_test::TempFolder;
using archive_test::writeFile;
} // namespace

TEST(FNFileSystem, ResolveLinkOfAShortcut) {
  TempFolder t;
  writeFile(t.path() / "target.txt", "T");
  ASSERT_TRUE(makeShortcut(t.text("target.txt"), t.text("Notes.lnk")));
  FNPath link(t.text("Notes.lnk").c_str(), FPath::kFile);
  FNPath folder(t.text().c_str(), FPath::kFolder);
  bool listedAsLink = false;
  FNFileIterator it(&folder);
  while (FNPath* e = it.next())
    if (std::string(e->name().text()) == "Notes.lnk") listedAsLink = e->isLink();
  EXPECT_TRUE(listedAsLink);
  ASSERT_TRUE(winFileSystem().resolveLink(&link));
  EXPECT_EQ(link.name().compare("target.txt", 2), 0) << link.getFullPath().text();
  EXPECT_TRUE(winFileSystem().exists(&link));
}

namespace {
bool readOnly(const std::string& file) {
  const DWORD a = GetFileAttributesA(file.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}
} // namespace

// setWritable answers whether it changed something: a request the attributes already meet,
// or a missing file, changes nothing.
TEST(FNFileSystem, SetWritableChangesOnlyWhatDiffers) {
  TempFolder t;
  writeFile(t.path() / "f.txt", "f");
  const std::string file = t.text("f.txt");
  FNPath path(file.c_str(), FPath::kFile);
  struct Step {
    const char* name;
    bool writable;
    bool changed;
    bool readOnlyAfter;
  };
  const Step steps[] = {
      {"already writable", true, false, false},
      {"made read-only", false, true, true},
      {"already read-only", false, false, true},
      {"made writable", true, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(winFileSystem().setWritable(&path, s.writable), s.changed);
    EXPECT_EQ(readOnly(file), s.readOnlyAfter);
  }
  FNPath missing(t.text("none.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(winFileSystem().setWritable(&missing, true));
}

// With the retry bit a read-only file opened or created for writing is made writable and
// opened after all; without it the open fails and the file stays read-only.
TEST(FNFileSystem, TheRetryBitMakesAReadOnlyFileWritable) {
  {
    // Where the read-only attribute does not keep a writer out (a system that maps it onto
    // permissions its user passes anyway), there is nothing to retry.
    TempFolder probe;
    writeFile(probe.path() / "p.txt", "p");
    const std::string file = probe.text("p.txt");
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool writerKeptOut = h == INVALID_HANDLE_VALUE;
    if (!writerKeptOut) CloseHandle(h);
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!writerKeptOut) GTEST_SKIP() << "the read-only attribute does not refuse writers here";
  }
  struct Case {
    const char* name;
    bool create;
    bool retry;
  };
  const Case cases[] = {{"open, retry", false, true},
                        {"open, no retry", false, false},
                        {"create, retry", true, true},
                        {"create, no retry", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder t;
    writeFile(t.path() / "r.txt", "r");
    const std::string file = t.text("r.txt");
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    FNPath path(file.c_str(), FPath::kFile);
    const int32 mode = FFileStream::kWrite | (c.retry ? FFileStream::kMakeWritable : 0);
    int32 error = 0;
    FStream* s = c.create ? winFileSystem().createStream(&path, mode, &error)
                          : winFileSystem().openStream(&path, mode, &error);
    EXPECT_EQ(s != nullptr, c.retry);
    EXPECT_EQ(readOnly(file), !c.retry);
    if (s) s->release();
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// Windows: the file system's links are the shell's shortcuts.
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

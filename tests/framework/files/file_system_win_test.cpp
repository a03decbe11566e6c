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

namespace {
// The calls of SHFileOperationA the recycle bin makes, taken in place of the shell's: the
// program's import of it is pointed here for one test.
struct ShellCall {
  HWND owner = nullptr;
  UINT function = 0;
  FILEOP_FLAGS flags = 0;
  std::string from;
  int count = 0;
};
ShellCall gShellCall;

int WINAPI recordShellOperation(LPSHFILEOPSTRUCTA operation) {
  ++gShellCall.count;
  gShellCall.owner = operation->hwnd;
  gShellCall.function = operation->wFunc;
  gShellCall.flags = operation->fFlags;
  gShellCall.from = operation->pFrom;
  return 0;
}

// Points the program's import of `name` from `library` at `replacement`; answers the entry
// it held, or null when the program does not import it.
void* patchImport(const char* library, const char* name, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
       ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), library) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
      DWORD old = 0;
      VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<decltype(slots->u1.Function)>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
      return previous;
    }
  }
  return nullptr;
}

HWND gOwner = nullptr;
} // namespace

// The shell's delete runs owned by the window the provider names (the application's client
// window), silently, without confirmation, undoable and without error windows.
TEST(FNFileSystem, RecycleBinOperationIsOwnedByTheProvidersWindow) {
  TempFolder t;
  writeFile(t.path() / "doomed.txt", "d");
  FNPath doomed(t.text("doomed.txt").c_str(), FPath::kFile);
  gOwner = CreateWindowA("STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gOwner, nullptr);
  FNFileSystem::setShellOwnerProvider([]() -> void* { return gOwner; });
  void* real = patchImport("shell32.dll", "SHFileOperationA",
                           reinterpret_cast<void*>(&recordShellOperation));
  ASSERT_NE(real, nullptr) << "the program does not import SHFileOperationA";
  gShellCall = ShellCall{};
  const bool moved = winFileSystem().moveToRecycleBin(&doomed);
  patchImport("shell32.dll", "SHFileOperationA", real);
  FNFileSystem::setShellOwnerProvider(nullptr);
  DestroyWindow(gOwner);
  EXPECT_TRUE(moved);
  ASSERT_EQ(gShellCall.count, 1);
  EXPECT_EQ(gShellCall.owner, gOwner);
  EXPECT_EQ(gShellCall.function, static_cast<UINT>(FO_DELETE));
  EXPECT_EQ(gShellCall.flags, 0x454);
  EXPECT_EQ(gShellCall.from, t.text("doomed.txt"));
  // Without a provider the operation has no owner.
  gShellCall = ShellCall{};
  real = patchImport("shell32.dll", "SHFileOperationA",
                     reinterpret_cast<void*>(&recordShellOperation));
  winFileSystem().moveToRecycleBin(&doomed);
  patchImport("shell32.dll", "SHFileOperationA", real);
  EXPECT_EQ(gShellCall.count, 1);
  EXPECT_EQ(gShellCall.owner, nullptr);
}

// The Windows libraries take the document as a "QXMXML" resource: the deliverable test reads
// the library with an independent PE reader (Python's pefile), and expects the document
// embedded, asked for when the plug-in opens again and removed.
#include "DeliverableForm.h"
#include "PlexcartTest.h"
#include <windows.h>

namespace plexcarttest {
namespace {
// The Unix form of a Windows path (Wine's own conversion).
std::string unixForm(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  std::wstring wide(path.begin(), path.end());
  char* unix = toUnix(wide.c_str());
  if (!unix) return std::string();
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}
} // namespace

bool librariesTakeDocuments() { return true; }

// The QXMXML resources of the library as pefile reads them ("<id> <language> <size>
// same|other" against the expected file's bytes), or "failed".
std::string readLibrary(const std::string& library, const std::string& expected,
                        const std::string& folder) {
  const std::string out = folder + "\\pefile.txt";
  std::remove(out.c_str());
  std::string command = "Z:" QXM_SYSTEM_PYTHON_WIN " \"" + std::string(QXM_EMBEDDED_CHECK) +
                        "\" \"" + unixForm(library) + "\" \"" + unixForm(out) + "\"";
  if (!expected.empty()) command += " \"" + unixForm(expected) + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return "failed to start";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The reader's last line says it has written everything.
  for (int32 i = 0; i < 3000; ++i) {
    const std::string text = readFile(out);
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "ok\n") == 0)
      return text.substr(0, text.size() - 3);
    Sleep(20);
  }
  return "failed";
}

void expectRoundTrip(const RoundTrip& seen) {
  EXPECT_EQ(seen.embedAlert, "QXM Parameter XML embedded successfully!");
  EXPECT_EQ(seen.question,
            "The Plug-In contains an embedded QXM Parameter Structure. Do you want to use it?");
  EXPECT_EQ(seen.removeAlert, "QXM Parameter XML removed successfully!");
  // The edited document went in as it was on disk, and came out as it went in.
  EXPECT_EQ(seen.reopened, seen.edited);
  const std::string embedded = "1 0 " + std::to_string(seen.edited.size()) + " same\n";
  EXPECT_EQ(seen.readings, (std::vector<std::string>{"", "", embedded, embedded, ""}));
}

} // namespace plexcarttest

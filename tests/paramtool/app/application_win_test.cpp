// The real Plexcart.exe started twice: the second start hands its command line (a document
// whose path has a blank, quoted) to the running one, which opens the document, and ends.
#include "QxmTestHost.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

namespace {
struct StartedPlexcart {
  PROCESS_INFORMATION info{};
  bool ok = false;
};

StartedPlexcart startPlexcart(const std::string& arguments, const std::string& folder) {
  StartedPlexcart s;
  std::string command = "\"" + qxmtest::programFolder() + "Plexcart.exe\"";
  if (!arguments.empty()) command += " " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  s.ok = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &si, &s.info) != FALSE;
  return s;
}

void release(StartedPlexcart& s) {
  if (!s.ok) return;
  CloseHandle(s.info.hThread);
  CloseHandle(s.info.hProcess);
  s.ok = false;
}

struct WindowSearch {
  DWORD process;
  const char* title;
  HWND found;
};

BOOL CALLBACK matchWindow(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<WindowSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  if (owner == s->process && IsWindowVisible(w) && std::string(text) == s->title) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of the process with the title.
HWND windowOf(DWORD process, const char* title) {
  WindowSearch search{process, title, nullptr};
  EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits for the condition; the limit only guards against a hang.
template <typename Condition>
bool waitUntil(Condition condition, DWORD limitMs = 60000) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > limitMs) return false;
    Sleep(20);
  }
  return true;
}
} // namespace

TEST(PlexcartSecondStart, HandsItsDocumentToTheRunningOneAndEnds) {
  testsupport::TempFolder folder("plexcart_second");
  const std::string documents = folder.text("my documents");
  std::filesystem::create_directories(documents);
  const std::string document = documents + "\\tree.qxmxml";
  std::ofstream(document, std::ios::binary)
      << "<QXMParametersStructure>\n\t<Param id=\"0\" name=\"Gain\"/>\n</QXMParametersStructure>\n";

  StartedPlexcart first = startPlexcart("", folder.text(""));
  ASSERT_TRUE(first.ok);
  const DWORD firstId = first.info.dwProcessId;
  EXPECT_TRUE(waitUntil([&] { return windowOf(firstId, "Plexcart") != nullptr; }));

  StartedPlexcart second = startPlexcart("\"" + document + "\"", folder.text(""));
  ASSERT_TRUE(second.ok);
  // The second start ends by itself, with no window of its own.
  EXPECT_EQ(WaitForSingleObject(second.info.hProcess, 60000), WAIT_OBJECT_0);
  release(second);
  // The running one opened the document and goes on.
  EXPECT_TRUE(waitUntil([&] { return windowOf(firstId, "Plexcart - tree") != nullptr; }));
  EXPECT_EQ(WaitForSingleObject(first.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // Closed as a user closes it.
  if (HWND main = windowOf(firstId, "Plexcart - tree"))
    PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (WaitForSingleObject(first.info.hProcess, 60000) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the first Plexcart did not end";
    TerminateProcess(first.info.hProcess, 1);
    WaitForSingleObject(first.info.hProcess, 10000);
  }
  release(first);
}

// Windows bodies: CreateProcessW with the program as the application name and a command
// line quoted so that the program's start-up code splits it back into exactly the given
// arguments; documents without a program go to ShellExecuteExW.
#include "FNProcessPath.h"
#include "FString.h"
#include <string>
#include <windows.h>
#include <shellapi.h>

namespace {
// Converts in two passes, first measuring and then filling. The count includes the NUL, so "abc"
// needs 4 and the text is cut back to 3 at the end.
bool widen(const char* text, std::wstring& out) {
  out.clear();
  if (!*text) return true;
  const int need = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (need <= 0) return false;
  out.resize(static_cast<size_t>(need));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], need) != need) return false;
  out.resize(static_cast<size_t>(need - 1));
  return true;
}

// Appends one argument as the C runtime reads it back: quoted when it holds blanks or
// quotes (or is empty), backslashes doubled only before a quote.
void appendArgument(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote preceded by one backslash gets 1 * 2 + 1 = 3 of them: two stand for the backslash,
    // and the third escapes the quote. Before other characters the count is unchanged.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// Starts the program with the arguments; the process handle (for the caller) and id.
bool createProcess(const char* program, const char* const* arguments, int32 count, HANDLE& process,
                   DWORD& id) {
  std::wstring application, line, argument;
  if (!program || !*program || !widen(program, application)) return false;
  // The program comes first on the line as well, since programs expect their own name as argument
  // zero.
  appendArgument(line, application);
  for (int32 i = 0; i < count; ++i) {
    if (!widen(arguments[i], argument)) return false;
    appendArgument(line, argument);
  }
  // Windows allows 32767 characters including the NUL, so at most 32766 may be used here.
  if (line.size() >= 32767) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant text.
  if (!CreateProcessW(application.c_str(), &line[0], nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &info))
    return false;
  // The thread handle is not needed; the process handle passes to the caller, who must close it.
  CloseHandle(info.hThread);
  process = info.hProcess;
  id = info.dwProcessId;
  return true;
}

struct WindowSearch {
  DWORD processId;
  HWND found;
};

// Returning TRUE goes on to the next window, FALSE stops the search at the first one of the wanted
// process.
BOOL CALLBACK findWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  search->found = window;
  return FALSE;
}
} // namespace

bool FNProcessPath::start(const char* const* arguments, int32 count) {
  const FString native = getNativePath();
  HANDLE process = nullptr;
  DWORD id = 0;
  if (native.isEmpty() || !createProcess(native.text(), arguments, count, process, id))
    return false;
  // The members are set only after a successful start, so a failed one leaves them unchanged.
  process_ = process;
  processId_ = id;
  return true;
}

// Closing the handle does not end the program; it only ends this object's hold on it.
void FNProcessPath::forget() {
  if (process_) CloseHandle(static_cast<HANDLE>(process_));
  process_ = nullptr;
  processId_ = 0;
}

bool FNProcessPath::isRunning() {
  // A timeout of zero asks without waiting. The process handle is signaled once the program has
  // ended, so a timeout means that it still runs.
  return process_ && WaitForSingleObject(static_cast<HANDLE>(process_), 0) == WAIT_TIMEOUT;
}

int32 FNProcessPath::waitForExit(int32 timeoutMs) {
  if (!process_ ||
      WaitForSingleObject(static_cast<HANDLE>(process_),
                          static_cast<DWORD>(timeoutMs < 0 ? 0 : timeoutMs)) != WAIT_OBJECT_0)
    return -1;
  DWORD code = 0;
  if (!GetExitCodeProcess(static_cast<HANDLE>(process_), &code)) return -1;
  return static_cast<int32>(code);
}

bool FNProcessPath::activate() {
  if (!isRunning()) return false;
  WindowSearch search = {static_cast<DWORD>(processId_), nullptr};
  EnumWindows(findWindow, reinterpret_cast<LPARAM>(&search));
  // A running program without a top-level window cannot be activated.
  if (!search.found) return false;
  ShowWindow(search.found, SW_HIDE);
  ShowWindow(search.found, SW_SHOW);
  return true;
}

bool FNProcessPath::stop() {
  if (!isRunning()) return false;
  if (!TerminateProcess(static_cast<HANDLE>(process_), 0)) return false;
  // TerminateProcess returns before the program is gone, so up to five seconds are allowed for it
  // to end. The handle stays open until forget is called.
  WaitForSingleObject(static_cast<HANDLE>(process_), 5000);
  return true;
}

bool ShellOpenFile(const char* application, const FNPath& document) {
  const FString path = document.getNativePath();
  if (path.isEmpty()) return false;
  if (application && *application) {
    const char* arguments[] = {path.text()};
    HANDLE process = nullptr;
    DWORD id = 0;
    if (!createProcess(application, arguments, 1, process, id)) return false;
    // Nobody waits for this program, so its handle is closed at once; the program runs on.
    CloseHandle(process);
    return true;
  }
  std::wstring file;
  if (!widen(path.text(), file)) return false;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  // The call finishes its work before returning, so the thread may end right after it. No error
  // box appears, which leaves the result as the only sign of failure.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) != FALSE;
}

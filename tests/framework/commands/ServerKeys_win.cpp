// Wine starts a Linux program named by its path as it starts a Windows one; its end cannot
// be waited for, so the caller waits for the key state instead.
#include "ServerKeys.h"
#include <string>
#include <windows.h>

bool sendServerKey(controltest::Key key, bool down) {
  const char* name = serverKeyName(key);
  if (!name) return false;
  std::string command = std::string("/usr/bin/xdotool ") + (down ? "keydown " : "keyup ") + name;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

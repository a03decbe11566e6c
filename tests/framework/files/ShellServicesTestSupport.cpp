#include "ShellServicesTestSupport.h"
#include "FNPath.h"
#include "FString.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace shelltest {

std::string recorderPath() {
  FString folder;
  FNPath::getLocationFolder(FNPath::kProgramFolder, folder);
  std::string path(folder.text());
  if (!path.empty() && path.back() != FNPath::nativeSeparator()) path += FNPath::nativeSeparator();
#ifdef _WIN32
  return path + "qxm_record_arguments.exe";
#else
  return path + "qxm_record_arguments";
#endif
}

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
  SetEnvironmentVariableA(name, value);
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

bool waitForFile(const std::string& path) {
  for (int i = 0; i < 6000; ++i) {
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::vector<std::string> readRecord(const std::string& path) {
  // Under Wine a file another process has just renamed into place can refuse a moment to
  // open; an empty answer then would read as a program started without arguments.
  std::ifstream in;
  for (int i = 0; i < 200; ++i) {
    in.open(path, std::ios::binary);
    if (in.is_open()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0) continue;
    arguments.push_back(bytes.substr(start, i - start));
    start = i + 1;
  }
  return arguments;
}

bool processRuns(int64_t pid) {
#ifdef _WIN32
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return false;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
#else
  // An ended child that nobody reaped yet counts as ended.
  if (waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0;
#endif
}

void killProcess(int64_t pid) {
#ifdef _WIN32
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return;
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 5000);
  CloseHandle(process);
#else
  kill(static_cast<pid_t>(pid), SIGKILL);
  waitpid(static_cast<pid_t>(pid), nullptr, 0);
#endif
}

} // namespace shelltest

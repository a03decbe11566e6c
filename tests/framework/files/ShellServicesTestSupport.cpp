#include "ShellServicesTestSupport.h"
#include "FNPath.h"
#include "FString.h"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace shelltest {

std::string recorderPath() {
  FString folder;
  FNPath::getLocationFolder(FNPath::kProgramFolder, folder);
  std::string path(folder.text());
  if (!path.empty() && path.back() != FNPath::nativeSeparator()) path += FNPath::nativeSeparator();
  return path + recorderName();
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

} // namespace shelltest

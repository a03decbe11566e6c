// A fresh folder per test and small file helpers for the archive and file-system tests.
#pragma once
#include "FNPath.h"
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace archive_test {
namespace fs = std::filesystem;

class TempFolder {
public:
  explicit TempFolder(const char* tag) {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            (std::string("qxm_") + tag + "_" + info->name() + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // The native text of a path below the folder ('/' separates in relative).
  std::string text(const std::string& relative = "") const {
    std::string s = path_.string();
    if (!relative.empty()) {
      s += FNPath::nativeSeparator();
      for (char c : relative) s += c == '/' ? FNPath::nativeSeparator() : c;
    }
    return s;
  }
  fs::path at(const std::string& relative) const { return fs::path(text(relative)); }
  FNPath file(const std::string& relative) const { return FNPath(text(relative).c_str(), FPath::kFile); }
  FNPath folder(const std::string& relative = "") const { return FNPath(text(relative).c_str(), FPath::kFolder); }

private:
  fs::path path_;
};

inline void writeFile(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
}

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace archive_test

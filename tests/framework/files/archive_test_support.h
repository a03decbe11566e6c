// A fresh folder per test and small file helpers for the path, file-system and archive tests.
#pragma once
#include "FFileSystem.h"
#include "FNPath.h"
#include "FStream.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace archive_test {
namespace fs = std::filesystem;

// The tests' temporary folder, with the framework's paths of what lies below it.
class TempFolder : public testsupport::TempFolder {
public:
  explicit TempFolder(const char* tag = "paths") : testsupport::TempFolder(tag) {}
  FNPath file(const std::string& relative) const {
    return FNPath(text(relative).c_str(), FPath::kFile);
  }
  FNPath folder(const std::string& relative = "") const {
    return FNPath(text(relative).c_str(), FPath::kFolder);
  }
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
// The whole content of a file of a file system, "<none>" when it does not open.
inline std::string readAll(FFileSystem& system, FPath* path) {
  FStream* s = system.openStream(path, FFileSystem::kRead, nullptr);
  if (!s) return "<none>";
  std::string out;
  char buffer[4096];
  int64 n;
  while ((n = s->read(buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  system.closeStream(s);
  return out;
}

inline std::string readAll(FFileSystem& system, const char* path) {
  FPath p(path, FPath::kFile);
  return readAll(system, &p);
}
} // namespace archive_test

// The tests' one temporary folder.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh, empty folder below the system's temporary folder for one test, named after the
// test (tag, test name, a running number and the process), removed with everything in it
// when the object goes. A folder left without write permission by a test is still removed.
class TempFolder {
public:
  explicit TempFolder(const char* tag = "test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return root; }
  // A path below the folder; '/' separates the parts of `relative`.
  std::filesystem::path at(const std::string& relative) const;
  // The native text of a path below the folder (of the folder itself when relative is
  // empty), separators in the platform's form.
  std::string text(const std::string& relative = "") const;
  // The same text, for a file below the folder.
  std::string file(const std::string& relative) const { return text(relative); }
  // The folder's native text ending in a separator, for names appended to it.
  std::string folderText() const;

private:
  std::filesystem::path root;
};

} // namespace testsupport

/*
 * Ties a folder on disk to an object's lifetime: the constructor names, clears and creates it, the
 * path methods only build text from root, and the destructor deletes it.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>

#include "Environment.h"

#include <atomic>
#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

TempFolder::TempFolder(const char* tag) {
  // The counter separates folders within one process, the process id those of test programs
  // running side by side.
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("qxm_") + tag + "_" + (info ? info->name() : "x") + "_" +
                     std::to_string(counter++) + "_" + std::to_string(processId());
  // Parameterised tests carry '/' in their names.
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  root = fs::temp_directory_path() / name;
  std::error_code ignored;
  // Leftovers may stay unnoticed here, but a failed create_directories throws.
  fs::remove_all(root, ignored);
  fs::create_directories(root);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Deleting a folder's entries needs write and search permission on it, so the owner's rights
  // come back first.
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root, ignored);
}

fs::path TempFolder::at(const std::string& relative) const { return fs::path(text(relative)); }

std::string TempFolder::text(const std::string& relative) const {
  std::string s = root.string();
  if (!relative.empty()) {
    const char separator = static_cast<char>(fs::path::preferred_separator);
    s += separator;
    for (char c : relative) s += c == '/' ? separator : c;
  }
  return s;
}

std::string TempFolder::folderText() const {
  return root.string() + static_cast<char>(fs::path::preferred_separator);
}

} // namespace testsupport

// Whole-file writes through a temporary file: a complete write replaces the file, a failed
// one leaves the old file whole and no temporary file behind.
#include "FSafeFile.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(FSafeFile, WriteMakesOrReplacesTheWholeFile) {
  testsupport::TempFolder folder("safe");
  const std::string path = folder.file("data.bin");
  const std::string first(10000, 'a'), second = "short";
  ASSERT_TRUE(FSafeFile::write(path.c_str(), first.data(), first.size()));
  EXPECT_EQ(readText(path), first);
  ASSERT_TRUE(FSafeFile::write(path.c_str(), second.data(), second.size()));
  EXPECT_EQ(readText(path), second);
  EXPECT_FALSE(fs::exists(path + FSafeFile::kTemporarySuffix));
  ASSERT_TRUE(FSafeFile::write(path.c_str(), nullptr, 0));
  EXPECT_EQ(fs::file_size(path), 0u);
}

// The temporary name is taken by a folder: nothing can be written, the old file stays.
TEST(FSafeFile, AFailedWriteKeepsTheOldFile) {
  testsupport::TempFolder folder("safe");
  const std::string path = folder.file("data.bin");
  writeText(path, "old contents");
  fs::create_directory(path + FSafeFile::kTemporarySuffix);
  const std::string text = "new contents";
  EXPECT_FALSE(FSafeFile::write(path.c_str(), text.data(), text.size()));
  EXPECT_EQ(readText(path), "old contents");
  EXPECT_TRUE(fs::is_directory(path + FSafeFile::kTemporarySuffix));
}

// The move onto the file fails (the file's name is a folder): the temporary file is removed.
TEST(FSafeFile, AFailedReplaceRemovesTheTemporaryFile) {
  testsupport::TempFolder folder("safe");
  const std::string path = folder.file("taken");
  fs::create_directory(path);
  writeText(folder.file("taken/inside"), "kept");
  const std::string text = "bytes";
  EXPECT_FALSE(FSafeFile::write(path.c_str(), text.data(), text.size()));
  EXPECT_FALSE(fs::exists(path + FSafeFile::kTemporarySuffix));
  EXPECT_EQ(readText(folder.file("taken/inside")), "kept");
}

TEST(FSafeFile, ReplaceMovesOverAnExistingFile) {
  testsupport::TempFolder folder("safe");
  const std::string from = folder.file("from"), to = folder.file("to");
  writeText(from, "new");
  writeText(to, "old");
  ASSERT_TRUE(FSafeFile::replace(from.c_str(), to.c_str()));
  EXPECT_EQ(readText(to), "new");
  EXPECT_FALSE(fs::exists(from));
  EXPECT_FALSE(FSafeFile::replace(from.c_str(), to.c_str()));
  EXPECT_EQ(readText(to), "new");
}

TEST(FSafeFile, RefusesMissingArguments) {
  EXPECT_FALSE(FSafeFile::write(nullptr, "x", 1));
  EXPECT_FALSE(FSafeFile::write("", "x", 1));
  EXPECT_FALSE(FSafeFile::writeWhole(nullptr, "x", 1));
  EXPECT_FALSE(FSafeFile::replace(nullptr, "x"));
}

/*
 * Checks saving an object to a binary file and loading it back, using real files in temporary
 * folders. A test first makes a BinaryFileFolders, which redirects the user data and program
 * locations for as long as it lives. Saving writes to the data folder; loading looks there and
 * falls back to the program folder. Stored bytes are compared with payloads built by hand, so a
 * change of the file form shows even when save and load still agree.
 */
#include "FBinaryObjectFile.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "archive_test_objects.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Points the user's data folder and the program's folder into fresh folders of their own.
class BinaryFileFolders {
public:
  // temp_ is declared above root_ and so is already built when its path is read here; swapping the
  // two members would break this.
  BinaryFileFolders() : root_(temp_.path()) {
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "program");
    FNPath::setLocationOverride(FNPath::kUserDataFolder, (root_ / "data").string().c_str());
    FNPath::setLocationOverride(FNPath::kProgramFolder, (root_ / "program").string().c_str());
  }
  // Resets both locations before temp_ is destroyed, so that no later test is sent to the folders
  // of a finished one.
  ~BinaryFileFolders() {
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
  }
  fs::path data(const std::string& name) const { return root_ / "data" / name; }
  fs::path program(const std::string& name) const { return root_ / "program" / name; }

private:
  // A folder of this run's own, shared with no other program running the test.
  testsupport::TempFolder temp_{"binfile"};
  fs::path root_;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8> fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(BinaryObjectFile, SavesThePayloadAloneAndLoadsItBack) {
  struct Case {
    const char* name;
    const char* pathText;
    const char* fileName;
  };
  const Case cases[] = {{"extension appended", "Test Objects", "Test Objects.bin"},
                        {"extension present", "Keys.bin", "Keys.bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New folders for each case, so a file left by the first cannot make the second pass.
    BinaryFileFolders folders;
    ArcItem* saved = new ArcItem(5);
    ASSERT_TRUE(SaveObjectToBinaryFile(c.pathText, saved));
    saved->dropReference();
    ASSERT_TRUE(fs::exists(folders.data(c.fileName)));
    // The file begins directly with the object's payload: its value, then a null child.
    EXPECT_EQ(hexOf(fileBytes(folders.data(c.fileName))), hexOf(Bytes().i32(5).i32(0).data()));
    ArcItem loaded;
    EXPECT_TRUE(LoadObjectFromBinaryFile(c.pathText, &loaded));
    EXPECT_EQ(loaded.value(), 5);
  }
}

TEST(BinaryObjectFile, AFailedSaveLeavesTheOldFileWhole) {
  BinaryFileFolders folders;
  ArcItem* good = new ArcItem(7, new ArcLeaf(8));
  ASSERT_TRUE(SaveObjectToBinaryFile("Settings", good));
  good->dropReference();
  const std::vector<uint8> before = fileBytes(folders.data("Settings.bin"));

  // The failure sits in the child, so the save breaks off after the parent's value has been
  // written. The old file must survive just such a half-done write.
  ArcItem* bad = new ArcItem(1, new ArcItem(ArcItem::kFailWrite));
  EXPECT_FALSE(SaveObjectToBinaryFile("Settings", bad));
  bad->dropReference();
  EXPECT_EQ(fileBytes(folders.data("Settings.bin")), before);
  // A temporary file left behind would show that the failed save did not clean up after itself.
  EXPECT_FALSE(fs::exists(folders.data("Settings.bin.tmp")));

  ArcItem loaded;
  ASSERT_TRUE(LoadObjectFromBinaryFile("Settings", &loaded));
  EXPECT_EQ(loaded.value(), 7);
  ASSERT_NE(loaded.child(), nullptr);
  EXPECT_EQ(static_cast<ArcItem*>(loaded.child())->value(), 8);
}

TEST(BinaryObjectFile, LoadingFallsBackToTheProgramFolder) {
  BinaryFileFolders folders;
  {
    // Written to the program folder alone, so a successful load can only come from the fallback.
    // The block closes the file before it is read.
    std::ofstream out(folders.program("Defaults.bin"), std::ios::binary);
    const std::vector<uint8> payload = Bytes().i32(42).i32(0).data();
    out.write(reinterpret_cast<const char*>(payload.data()),
              static_cast<std::streamsize>(payload.size()));
  }
  ArcItem loaded;
  EXPECT_TRUE(LoadObjectFromBinaryFile("Defaults", &loaded));
  EXPECT_EQ(loaded.value(), 42);
  ArcItem missing;
  EXPECT_FALSE(LoadObjectFromBinaryFile("Nowhere", &missing));
  EXPECT_FALSE(LoadObjectFromBinaryFile(nullptr, &missing));
  EXPECT_FALSE(SaveObjectToBinaryFile("", &missing));
}

TEST(BinaryObjectFile, AShortFileFailsToLoad) {
  BinaryFileFolders folders;
  {
    std::ofstream out(folders.data("Short.bin"), std::ios::binary);
    // Two bytes, where the value alone takes four. The length is given because the second byte is
    // a zero, which would end a C string.
    out.write("\x05\x00", 2);
  }
  ArcItem loaded;
  EXPECT_FALSE(LoadObjectFromBinaryFile("Short", &loaded));
}

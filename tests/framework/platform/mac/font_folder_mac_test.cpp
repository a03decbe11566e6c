// The fonts of the application's "fonts" folder are listed by the font table and usable by
// the process, after the fonts the system lists; without such a folder the table is the
// system's. The test's fontconfig lists DejaVu only, so a Liberation face is new to it.
#include "ATSUI/ATSUI.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UFontTable.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
namespace fs = std::filesystem;

fs::path systemFont(const char* fileName) {
  std::error_code error;
  for (fs::recursive_directory_iterator it("/usr/share/fonts", error), end; !error && it != end;
       it.increment(error))
    if (it->path().filename() == fileName) return it->path();
  return {};
}

class FontFolderMacTest : public ::testing::Test {
protected:
  void TearDown() override { FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr); }
};

TEST_F(FontFolderMacTest, TheApplicationsFontsAreListedAndUsable) {
  const fs::path font = systemFont("LiberationSerif-Regular.ttf");
  ASSERT_FALSE(font.empty()) << "fonts-liberation is not installed (scripts/setup installs it)";
  const char* name = "Liberation Serif";
  {
    std::unique_ptr<UFontTable> before(new UFontTable);
    ASSERT_LT(before->indexOf(name), 0) << "the test's fonts already list it";
  }
  testsupport::TempFolder program("fontfolder");
  // A program folder without a fonts folder changes nothing.
  FNPath::setLocationOverride(FNPath::kProgramFolder, program.folderText().c_str());
  {
    std::unique_ptr<UFontTable> without(new UFontTable);
    EXPECT_LT(without->indexOf(name), 0);
    EXPECT_GT(without->getCount(), 0);
  }
  fs::create_directory(program.at("fonts"));
  fs::copy_file(font, program.at("fonts/LiberationSerif-Regular.ttf"));
  std::unique_ptr<UFontTable> table(new UFontTable);
  const int32 index = table->indexOf(name);
  ASSERT_GE(index, 0);
  UFontDesc* entry = table->getAt(index);
  // The font's id names that face for the text calls.
  char family[256] = {};
  ByteCount length = 0;
  ASSERT_EQ(ATSUFindFontName(static_cast<ATSUFontID>(entry->fontId), 1, 1, 0, 0, sizeof family - 1,
                             family, &length, nullptr),
            noErr);
  EXPECT_EQ(std::string(family, length), name);
  // The fonts listed before keep their places.
  EXPECT_GE(table->indexOf("DejaVu Sans"), 0);
}
} // namespace

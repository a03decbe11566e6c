// The graphic file selectors without a display: the types they offer (open: every readable
// graphic type; save: only those whose handler can write, "Bitmap File" preselected) as the
// dialogs' filters, and the open selector's preview fed by the selector's own messages.
#include "CmLinkedList.h"
#include "FDefaultPool.h"
#include "FFileType.h"
#include "FNPath.h"
#include "UBitmap.h"
#include "UFileSelector.h"
#include "UGraphicFileHandler.h"
#include "UGraphicFileSelector.h"
#include "UImage.h"
#include "UImagePreview.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A graphic type whose handler reads nothing and cannot write.
class ReadOnlyHandler : public UGraphicFileHandler {
public:
  bool read(UDIBitmap&, FStream&, int32, int32, UGraphicMetaInfo*) override { return false; }
  bool canWrite() const override { return false; }
  bool write(const UDIBitmap&, FStream&, int32) override { return false; }
  UView* getSettingsView() override { return nullptr; }
  const char* getErrorText() const override { return ""; }
};

// Registered after the BMP handler, as a handler of a loaded component would be.
void registerReadOnlyType() {
  RegisterBitmapFileHandler();
  static const bool registered = RegisterGraphicFileHandler(
      FFileType("Read Only Image", nullptr, "rim", nullptr, nullptr), new ReadOnlyHandler);
  ASSERT_TRUE(registered);
}

// The selector's types as a list (not owned) and its filter with the NULs shown as '|'.
std::string filterOf(const UFileSelector& selector, bool save) {
  CmLinkedList types;
  for (int32 i = 0; i < selector.countFileTypes(); ++i) types.append(selector.getFileType(i));
  int32 selected = selector.getSelectedType();
  std::string filter = save ? UFileSelector::buildSaveFilter(&types)
                            : UFileSelector::buildOpenFilter(&types, &selected);
  for (char& c : filter)
    if (c == '\0') c = '|';
  types.removeAll();
  return filter;
}

// A 3 x 2 BMP of 24 bits written byte by byte: a 54-byte header and two rows of 12 bytes.
void writeSmallBmp(const std::string& path) {
  const unsigned char bytes[] = {
      'B', 'M', 78,  0, 0,  0, 0,   0,   0,   0,   54, 0,   0, 0, // file header
      40,  0,   0,   0, 3,  0, 0,   0,   2,   0,   0,  0,   1, 0, 24, 0, // size, width, height, planes, depth
      0,   0,   0,   0, 24, 0, 0,   0,   0,   0,   0,  0,   0, 0, 0,  0, 0, 0, 0,
      0,   0,   0,   0, 0,  0, 0,   255, 0,   255, 0,  255, 0, 0, 0,  0, 0, // bottom row: red, green, blue
      255, 255, 255, 0, 0,  0, 128, 128, 128, 0,   0,  0}; // top row: white, black, grey
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class GraphicFileSelectorTest : public ::testing::Test {
protected:
  void SetUp() override {
    FDefaultPool::get().reset();
    registerReadOnlyType();
  }
  void TearDown() override { FDefaultPool::get().reset(); }
};

TEST_F(GraphicFileSelectorTest, OpenOffersEveryReadableTypeAndSaveOnlyTheWritableOnes) {
  struct Case {
    const char* name;
    bool save;
    int32 mode;
    const char* filter;
    const char* preselected;
  };
  const Case cases[] = {
      {"open: both graphic types, the combined and the any-type entry", false,
       UFileSelector::kOpenFile,
       "Bitmap File (.bmp)|*.bmp|Read Only Image (.rim)|*.rim|All Types: (*.bmp;*.rim)|"
       "*.bmp;*.rim|Any Type (*.*)|*.*||",
       "Bitmap File"},
      {"save: the type whose handler cannot write is left out", true, UFileSelector::kSaveFile,
       "Bitmap File (.bmp)|*.bmp||", "Bitmap File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UFileSelector* selector = c.save ? NewGraphicSaveSelector("Save Picture", nullptr)
                                     : NewGraphicOpenSelector("Open", false);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getMode(), c.mode);
    EXPECT_EQ(filterOf(*selector, c.save), c.filter);
    const FFileType* first = selector->getFileType(selector->getSelectedType());
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getName().text(), c.preselected);
    for (int32 i = 0; i < selector->countFileTypes(); ++i)
      EXPECT_STRNE(selector->getFileType(i)->getName().text(), "Meta Bitmap Importer");
    EXPECT_EQ(selector->getAddedView(), nullptr);
    selector->dropReference();
  }
}

TEST_F(GraphicFileSelectorTest, TheOpenSelectorsPreviewShowsWhatTheSelectorReports) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "graphic_file_selector_test";
  std::filesystem::create_directories(folder);
  const std::string picture = (folder / "small.bmp").string();
  const std::string notPicture = (folder / "notes.bmp").string();
  writeSmallBmp(picture);
  std::ofstream(notPicture) << "not a picture";

  UFileSelector* selector = NewGraphicOpenSelector("Open Picture", true);
  ASSERT_NE(selector, nullptr);
  auto* preview = static_cast<UImagePreview*>(CmObjectCast("UView", selector->getAddedView()));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->getFrame(), URect(0, 0, 200, 150));
  UScaledImage* image = preview->getImage();
  ASSERT_NE(image, nullptr);
  // The messages reach the preview through the dialog's panel.
  ASSERT_NE(selector->openAddedWindow(), nullptr);

  struct Case {
    const char* name;
    const char* path; // null: a message without path
    int32 kind;
    int32 width; // of the image shown afterwards, 0 for none
  };
  const Case cases[] = {
      {"no path: nothing shown", nullptr, UFileSelector::kNewSelectedPath, 0},
      {"a picture is shown", picture.c_str(), UFileSelector::kNewSelectedPath, 3},
      {"a file that is no picture leaves the picture", notPicture.c_str(),
       UFileSelector::kNewSelectedPath, 3},
      {"the outcome message changes nothing", notPicture.c_str(), UFileSelector::kOkClicked, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FNPath* path = c.path ? new FNPath(c.path, FPath::kFile) : nullptr;
    EXPECT_EQ(selector->notify(c.kind, path), 1);
    if (path) path->dropReference();
    UBitmap* shown = image->getCurrent();
    EXPECT_EQ(shown ? shown->getWidth() : 0, c.width);
    if (shown) {
      EXPECT_EQ(shown->getHeight(), 2);
    }
  }
  selector->dropReference();
  std::filesystem::remove_all(folder);
}
} // namespace

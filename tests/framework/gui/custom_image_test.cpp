// Custom images: a picture read from a file replaces the image's bitmap, drawn at its own size
// (type 16) or scaled to the view (type 17, the source itself when the sizes agree); the
// chosen file is stored in the defaults under the key when the image leaves its window and
// read again when an image of that key is attached; a reset brings the own bitmap back.
#include "FDefaultPool.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UBitmapFileHandler.h"
#include "UCustomImage.h"
#include "GSelection.h"
#include "UDragPack.h"
#include "UDIBitmap.h"
#include "UGraphicFileHandler.h"
#include "ViewTestSupport.h"
#include "DrawTestSupport.h"
#include <fstream>

namespace {

// A 40 x 30 BMP file: the left half red, the right half blue.
std::string writePicture(const testsupport::TempFolder& folder) {
  const std::string file = folder.file("picture.bmp");
  UDIBitmap bitmap(UPoint(40, 30), 24, nullptr);
  for (int32 y = 0; y < 30; ++y)
    for (int32 x = 0; x < 40; ++x) {
      uint8* p = bitmap.rowFromTop(y) + 3 * x;
      p[0] = x < 20 ? 0 : 255, p[1] = 0, p[2] = x < 20 ? 255 : 0;
    }
  RegisterBitmapFileHandler();
  FNPath path(file.c_str(), FPath::kFile);
  EXPECT_TRUE(WriteGraphicFile(bitmap, path, false, 0));
  return file;
}

UBitmap* greenBitmap() {
  auto* b = new UBitmap(20, 10, 24);
  b->fill(UColor(kGreen));
  return b;
}

class CustomImageTest : public WindowTest {
protected:
  void TearDown() override {
    WindowTest::TearDown();
    FDefaultPool::get().reset();
  }
  testsupport::TempFolder folder{"custom"};
};
} // namespace

TEST_F(CustomImageTest, APictureAtItsOwnSizeOrScaledToTheView) {
  const std::string file = writePicture(folder);
  constexpr uint32 kBack = 0xFFFFFFFF; // the window's background
  struct Case {
    const char* name;
    int32 type;
    // At (15, 15), (45, 15), (70, 15), (15, 45) and (100, 80): own size 40 x 30 at (10, 10),
    // or scaled to 100 x 80.
    uint32 expected[5];
  } cases[] = {{"own size", 16, {kRed, kBlue, kBack, kBack, kBack}},
               {"scaled", 17, {kRed, kRed, kBlue, kRed, kBlue}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* own = greenBitmap();
    auto* image =
        static_cast<UCustomImage*>(UImage::createForType(URect(10, 10, 110, 90), own, c.type));
    own->dropReference();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isTypeOf("UImage"));
    // The image keeps a reference to the path.
    auto* path = new FNPath(file.c_str(), FPath::kFile);
    ASSERT_TRUE(image->loadPicture(path));
    EXPECT_EQ(image->getChosenPath(), path);
    path->dropReference();
    window->addView(image);
    window->invalidate();
    ASSERT_TRUE(window->paint());
    window->removeView(image);
    image->dropReference();
    closeWindow();
    canvas->finish();
    const uint32 back = canvas->pixel(200, 200);
    const UPoint at[5] = {UPoint(15, 15), UPoint(45, 15), UPoint(70, 15), UPoint(15, 45),
                          UPoint(100, 80)};
    for (int32 i = 0; i < 5; ++i)
      EXPECT_EQ(canvas->pixel(at[i].h, at[i].v), c.expected[i] == kBack ? back : c.expected[i])
          << at[i].h << "," << at[i].v;
    EXPECT_EQ(canvas->pixel(111, 50), back);
    delete canvas;
    canvas = new TestCanvas(kWindowSize, kWindowSize, "window");
    window = newShownWindow(*canvas, kWindowSize, kWindowSize);
  }
}

TEST_F(CustomImageTest, TheScaledCopyIsTheSourceWhenTheSizesAgree) {
  const std::string file = writePicture(folder);
  UBitmap* own = greenBitmap();
  UCustomImage image(URect(0, 0, 40, 30), own, 17, "sized");
  own->dropReference();
  auto* path = new FNPath(file.c_str(), FPath::kFile);
  ASSERT_TRUE(image.loadPicture(path));
  path->dropReference();
  UScaledBitmap* picture = image.getPicture();
  picture->setSize(UPoint(40, 30));
  EXPECT_EQ(picture->getCopy(), picture->getSource());
  picture->setSize(UPoint(80, 60));
  ASSERT_NE(picture->getCopy(), picture->getSource());
  EXPECT_EQ(picture->getCopy()->getWidth(), 80);
  EXPECT_EQ(picture->getCopy()->getHeight(), 60);
}

TEST_F(CustomImageTest, AnUnreadableFileChangesNothing) {
  std::ofstream(folder.file("broken.bmp")) << "not a picture";
  UBitmap* own = greenBitmap();
  UCustomImage image(URect(0, 0, 40, 30), own, 16, "broken");
  FNPath path(folder.file("broken.bmp").c_str(), FPath::kFile);
  EXPECT_FALSE(image.loadPicture(&path));
  EXPECT_EQ(image.getChosenPath(), nullptr);
  EXPECT_EQ(image.getPicture()->getSource(), own);
  own->dropReference();
}

TEST_F(CustomImageTest, TheChosenFileIsKeptInTheDefaultsUnderTheKey) {
  FDefaultPool& pool = FDefaultPool::get();
  pool.reset();
  pool.setFolder(folder.text().c_str());
  pool.finishLoad();
  const std::string file = writePicture(folder);
  UBitmap* own = greenBitmap();
  auto* first = new UCustomImage(URect(0, 0, 40, 30), own, 16, "Key A");
  window->addView(first);
  auto* path = new FNPath(file.c_str(), FPath::kFile);
  ASSERT_TRUE(first->loadPicture(path));
  window->removeView(first); // stores the path
  first->dropReference();

  auto* again = new UCustomImage(URect(0, 0, 40, 30), own, 16, "Key A");
  auto* other = new UCustomImage(URect(50, 0, 90, 30), own, 16, "Key B");
  window->addView(again);
  window->addView(other);
  ASSERT_NE(again->getChosenPath(), nullptr);
  EXPECT_STREQ(again->getChosenPath()->getNativePath().text(), path->getNativePath().text());
  EXPECT_NE(again->getPicture()->getSource(), own);
  EXPECT_EQ(other->getChosenPath(), nullptr);
  EXPECT_EQ(other->getPicture()->getSource(), own);

  // A reset brings the own bitmap back and forgets the stored file.
  again->resetPicture();
  EXPECT_EQ(again->getChosenPath(), nullptr);
  EXPECT_EQ(again->getPicture()->getSource(), own);
  EXPECT_EQ(pool.getObject("Key A", "Path", "FNPath", 0), nullptr);
  window->removeView(again);
  again->dropReference();
  window->removeView(other);
  other->dropReference();
  own->dropReference();
  path->dropReference();
}

// Without a key the key is the class name.
TEST_F(CustomImageTest, TheKeyIsMadeWhenAttached) {
  UBitmap* own = greenBitmap();
  auto* image = new UCustomImage(URect(0, 0, 20, 10), own, 16, nullptr);
  own->dropReference();
  EXPECT_STREQ(image->getKeyName(), "");
  window->addView(image);
  EXPECT_STREQ(image->getKeyName(), "UCustomImage");
  window->removeView(image);
  image->dropReference();
}

// A file dragged onto the image through the drag package's tracking: a graphic file is
// taken, a file of another type is refused while dragging, a view that covers the image
// where the drag is refuses the drop (another image does not count as covering), and a
// graphic file that cannot be read is dropped without effect.
TEST_F(CustomImageTest, AGraphicFileDroppedOnTheImageBecomesItsPicture) {
  const std::string picture = writePicture(folder);
  std::ofstream(folder.file("notes.txt")) << "text";
  std::ofstream(folder.file("broken.bmp")) << "not a picture";
  enum Cover { kNoCover, kPlainView, kOtherImage };
  struct Case {
    const char* name;
    std::string file;
    Cover cover;
    int32 tracked; // the drag's effect over the image (a drag inside the program moves)
    int32 dropped;
    bool replaced;
  };
  const Case cases[] = {
      {"a graphic file is taken", picture, kNoCover, UDragPack::kMoved, UDragPack::kCopied, true},
      {"a file of another type is refused", folder.file("notes.txt"), kNoCover, UDragPack::kNothing,
       UDragPack::kNothing, false},
      {"a plain view over the image refuses", picture, kPlainView, UDragPack::kNothing,
       UDragPack::kNothing, false},
      {"another image over it does not cover it", picture, kOtherImage, UDragPack::kMoved,
       UDragPack::kCopied, true},
      {"an unreadable graphic file changes nothing", folder.file("broken.bmp"), kNoCover,
       UDragPack::kMoved, UDragPack::kCopied, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* own = greenBitmap();
    auto* image = new UCustomImage(URect(10, 10, 110, 90), own, 16, "dropped");
    window->addView(image);
    if (c.cover != kNoCover) {
      UView* cover = c.cover == kPlainView ? new UView(URect(40, 20, 80, 60), "cover")
                                           : new UImage(URect(40, 20, 80, 60), nullptr);
      window->addView(cover);
      cover->dropReference();
    }
    UPoint at(50, 30); // inside the image, and inside the cover when there is one
    image->localToScreen(at);
    auto* path = new FNPath(c.file.c_str(), FPath::kFile);
    auto* pack = new UDragPack(path, nullptr, UDragPack::kNothing);
    path->dropReference();
    pack->enterWindow(window);
    EXPECT_EQ(pack->trackOver(at, 0), c.tracked);
    EXPECT_EQ(pack->dropAt(at), c.dropped);
    pack->dropReference();
    EXPECT_EQ(image->getChosenPath() != nullptr, c.replaced);
    UBitmap* source = image->getPicture()->getSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source != own, c.replaced);
    if (c.replaced) {
      EXPECT_EQ(source->getWidth(), 40);
    }
    while (window->countSubviews() > 0) {
      UView* v = window->getSubview(0);
      const bool isImage = v == image;
      window->removeView(v);
      if (isImage) image->dropReference();
    }
    own->dropReference();
  }
}

// A drag of a selection (a tree viewer's rows, say): the path the converter makes of the
// selection's first item, when it is a graphic file's.
TEST_F(CustomImageTest, ASelectionsFirstItemGivesThePathOfADrag) {
  const std::string picture = writePicture(folder);
  struct Case {
    const char* name;
    std::string first;
    bool found;
  };
  const Case cases[] = {{"a graphic file", picture, true},
                        {"a file of another type", folder.file("notes.txt"), false},
                        {"an empty selection", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* selection = new GSelectionList;
    if (!c.first.empty()) {
      auto* path = new FNPath(c.first.c_str(), FPath::kFile);
      selection->add(path);
      path->dropReference();
    }
    auto* pack = new UDragPack(selection, nullptr, 0);
    selection->dropReference();
    FNPath* found = UCustomImage::pathFromDragPack(pack);
    EXPECT_EQ(found != nullptr, c.found);
    if (found) {
      EXPECT_STREQ(found->getFullPath().text(),
                   FNPath(c.first.c_str(), FPath::kFile).getFullPath().text());
      found->dropReference();
    }
    pack->dropReference();
  }
}

// Icon bitmaps. Windows: the system icons and the icons of files, composed on the key colour
// green (a clone is a plain bitmap that leaves the green out), drawn cut to the device's clip.
// Mac: Icon Services icons by type and of files and folders, drawn centred at their own size
// in a larger destination and fitted into a smaller one. Without an icon: a plain bitmap.
#include "DrawTestSupport.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UColor.h"
#include "UIconBitmap.h"
#include <fstream>
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include "Carbon/Icons.h"
#endif

TEST(IconBitmapTest, WithoutAnIconItIsAPlainBitmap) {
  const int32 unknown = 3;
  UIconBitmap none(unknown);
  EXPECT_EQ(none.getIcon(), nullptr);
  EXPECT_EQ(none.getWidth(), 0);
  EXPECT_FALSE(none.hasTransparentColor());
  UIconBitmap sized(UPoint(16, 12), unknown);
  EXPECT_EQ(sized.getIcon(), nullptr);
  EXPECT_EQ(sized.getWidth(), 16);
  EXPECT_EQ(sized.getHeight(), 12);
  testsupport::TempFolder folder("icons");
  FNPath missing(folder.file("no such file").c_str(), FPath::kFile);
  UIconBitmap fromMissing(&missing);
  EXPECT_EQ(fromMissing.getIcon(), nullptr);
  EXPECT_EQ(fromMissing.getWidth(), 0);
  // No pixels: the black frame.
  TestCanvas canvas(20, 20, "icon without icon");
  EXPECT_TRUE(none.draw(canvas.device(), URect(10, 10), URect(2, 2, 12, 12), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(2, 2), 0x000000u);
  EXPECT_EQ(canvas.pixel(6, 6), 0xFFFFFFu);
}

#if defined(_WIN32)
TEST(IconBitmapTest, SystemIconsAreComposedOnGreen) {
  for (int32 index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    UIconBitmap icon(index);
    ASSERT_NE(icon.getIcon(), nullptr);
    EXPECT_EQ(icon.getWidth(), 32);
    EXPECT_EQ(icon.getHeight(), 32);
    ASSERT_TRUE(icon.hasTransparentColor());
    EXPECT_EQ(icon.getTransparentColor()->green8(), 255);
    EXPECT_EQ(icon.getTransparentColor()->red8(), 0);
    EXPECT_TRUE(icon.isTypeOf("UBitmap"));
    // The composed picture keeps green where the icon is transparent (its corner).
    const uint8* corner = icon.getPixels();
    EXPECT_EQ(corner[1], 255);
    EXPECT_EQ(corner[0] | corner[2], 0);

    TestCanvas canvas(80, 40, "system icon");
    ASSERT_TRUE(
        icon.draw(canvas.device(), URect(32, 32), URect(4, 4, 36, 36), UBitmap::kModeNormal));
    auto* clone = static_cast<UBitmap*>(icon.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->getClassName(), "UBitmap");
    ASSERT_TRUE(clone->hasTransparentColor());
    ASSERT_TRUE(
        clone->draw(canvas.device(), URect(32, 32), URect(44, 4, 76, 36), UBitmap::kModeNormal));
    clone->dropReference();
    canvas.finish();
    // Both leave the corner as it was and draw the icon's picture inside.
    EXPECT_EQ(canvas.pixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(canvas.pixel(44, 4), 0xFFFFFFu);
    EXPECT_GT(canvas.countSet(URect(4, 4, 36, 36)), 100);
    EXPECT_GT(canvas.countSet(URect(44, 4, 76, 36)), 100);
    for (int32 y = 0; y < 40; ++y)
      for (int32 x = 0; x < 80; ++x) ASSERT_NE(canvas.pixel(x, y), 0x00FF00u) << x << "," << y;
    EXPECT_EQ(canvas.countSet(URect(36, 0, 44, 40)), 0);
  }
}

TEST(IconBitmapTest, DrawingIsCutToTheClip) {
  UIconBitmap icon(1);
  ASSERT_NE(icon.getIcon(), nullptr);
  TestCanvas canvas(40, 40, "clipped icon");
  canvas.device().setClipRect(URect(0, 0, 20, 40));
  ASSERT_TRUE(icon.draw(canvas.device(), URect(32, 32), URect(4, 4, 36, 36), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_GT(canvas.countSet(URect(4, 4, 20, 36)), 20);
  EXPECT_EQ(canvas.countSet(URect(20, 0, 40, 40)), 0);
}

TEST(IconBitmapTest, FileIconsOfALibrary) {
  FNPath library("C:\\windows\\system32\\shell32.dll", FPath::kFile);
  UIconBitmap icon(&library, 0);
  ASSERT_NE(icon.getIcon(), nullptr);
  EXPECT_EQ(icon.getWidth(), 32);
  // The test program has no icons of its own.
  UIconBitmap program(static_cast<const FNPath*>(nullptr), 0);
  EXPECT_EQ(program.getIcon(), nullptr);
}
#else
namespace {
constexpr int32 type(const char (&c)[5]) {
  return static_cast<int32>(static_cast<uint32>(static_cast<uint8>(c[0])) << 24 |
                            static_cast<uint32>(static_cast<uint8>(c[1])) << 16 |
                            static_cast<uint32>(static_cast<uint8>(c[2])) << 8 |
                            static_cast<uint8>(c[3]));
}
} // namespace

TEST(IconBitmapTest, MacIconsAreCentredAtTheirOwnSizeOrFitted) {
  UIconBitmap stop(type("stop"));
  ASSERT_NE(stop.getIcon(), nullptr);
  EXPECT_EQ(stop.getWidth(), 128);
  EXPECT_EQ(stop.getHeight(), 128);
  const uint32 red = QxmShimIconColor(static_cast<OSType>(type("stop")));
  TestCanvas canvas(200, 200, "mac icon");
  // 180 x 180 holds the 128 x 128 icon: it stays at its size, centred at (36, 36).
  ASSERT_TRUE(
      stop.draw(canvas.device(), URect(128, 128), URect(10, 10, 190, 190), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(100, 100), red);
  EXPECT_EQ(canvas.pixel(40, 40), red);
  EXPECT_EQ(canvas.pixel(160, 160), red);
  EXPECT_EQ(canvas.pixel(33, 100), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(167, 100), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(100, 33), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(100, 167), 0xFFFFFFu);

  // A destination smaller than the icon: fitted into it, centred.
  TestCanvas small(100, 50, "fitted mac icon");
  ASSERT_TRUE(
      stop.draw(small.device(), URect(128, 128), URect(0, 0, 64, 32), UBitmap::kModeNormal));
  small.finish();
  EXPECT_EQ(small.pixel(32, 16), red);
  EXPECT_EQ(small.pixel(8, 16), 0xFFFFFFu);
  EXPECT_EQ(small.pixel(56, 16), 0xFFFFFFu);
  EXPECT_EQ(small.pixel(70, 16), 0xFFFFFFu);
}

TEST(IconBitmapTest, MacIconsOfFilesAndFolders) {
  testsupport::TempFolder folder("icons");
  std::ofstream(folder.file("file.txt")) << "x";
  FNPath folderPath(folder.text().c_str(), FPath::kFolder);
  FNPath filePath(folder.file("file.txt").c_str(), FPath::kFile);
  UIconBitmap folderIcon(&folderPath);
  UIconBitmap fileIcon(UPoint(32, 32), &filePath);
  ASSERT_NE(folderIcon.getIcon(), nullptr);
  ASSERT_NE(fileIcon.getIcon(), nullptr);
  EXPECT_EQ(QxmShimIconType(static_cast<IconRef>(folderIcon.getIcon())),
            static_cast<OSType>(type("fldr")));
  EXPECT_EQ(QxmShimIconType(static_cast<IconRef>(fileIcon.getIcon())),
            static_cast<OSType>(type("docu")));
  EXPECT_EQ(folderIcon.getWidth(), 128);
  EXPECT_EQ(fileIcon.getWidth(), 32);
  // From a reference: one more reference of the caller's icon.
  UIconBitmap* shared = new UIconBitmap(folderIcon.getIcon());
  EXPECT_EQ(shared->getIcon(), folderIcon.getIcon());
  shared->dropReference();
  EXPECT_EQ(QxmShimIconType(static_cast<IconRef>(folderIcon.getIcon())),
            static_cast<OSType>(type("fldr")));
  UIconBitmap unknown(type("xxxx"));
  EXPECT_EQ(unknown.getIcon(), nullptr);
}
#endif

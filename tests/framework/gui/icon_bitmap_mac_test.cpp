// Mac icon bitmaps: Icon Services icons by type and of files and folders, drawn centred at
// their own size in a larger destination and fitted into a smaller one.
#include "Carbon/Icons.h"
#include "DrawTestSupport.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UColor.h"
#include "UIconBitmap.h"
#include <fstream>
#include <gtest/gtest.h>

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
  // 180 x 180 holds the 128 x 128 icon: it stays at its size, centred at (36, 36). The stop
  // sign is a red octagon filling the square edge to edge, a white mark up its middle.
  ASSERT_TRUE(
      stop.draw(canvas.device(), URect(128, 128), URect(10, 10, 190, 190), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(50, 100), red);
  EXPECT_EQ(canvas.pixel(150, 100), red);
  EXPECT_EQ(canvas.pixel(100, 50), red);
  EXPECT_EQ(canvas.pixel(100, 150), red);
  EXPECT_EQ(canvas.pixel(33, 100), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(167, 100), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(100, 33), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(100, 167), 0xFFFFFFu);

  // A destination smaller than the icon: fitted into it, centred.
  TestCanvas small(100, 50, "fitted mac icon");
  ASSERT_TRUE(
      stop.draw(small.device(), URect(128, 128), URect(0, 0, 64, 32), UBitmap::kModeNormal));
  small.finish();
  EXPECT_EQ(small.pixel(24, 16), red);
  EXPECT_EQ(small.pixel(40, 16), red);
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

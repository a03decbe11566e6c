// Bitmap collections, delegated bitmaps and the bitmap interface of components.
#include "DrawTestSupport.h"
#include "FHostClassEntry.h"
#include "FNPath.h"
#include "IPath.h"
#include "ReadDepths.h"
#include "UBitmapCollection.h"
#include "UBitmapFile.h"
#include "UBitmapImp.h"
#include "UColor.h"
#include "UDIBitmap.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// Ownership is followed through reference counts: the collection takes over the creator's
// reference of each bitmap given to it, so the test drops the collection and its clone but never
// first or second.
TEST(BitmapCollectionTest, SelectCountAndClone) {
  auto* first = new UBitmap(2, 2);
  auto* second = new UBitmap(3, 3);
  auto* collection = new UBitmapCollection(first);
  EXPECT_EQ(collection->getCurrent(), first);
  EXPECT_TRUE(collection->add(second));
  EXPECT_EQ(collection->count(), 2);
  EXPECT_TRUE(collection->select(1));
  EXPECT_EQ(collection->getCurrent(), second);
  auto* copy = static_cast<UBitmapCollection*>(collection->clone());
  EXPECT_EQ(copy->getCurrent(), second);
  // One reference belongs to the original collection and one to the clone, so cloning shares the
  // member bitmaps instead of copying their pixels. Dropping the original below brings the count
  // back to 1.
  EXPECT_EQ(second->getRefCount(), 2);
  // An index equal to the count is accepted and means that nothing is selected: with two bitmaps,
  // 0 and 1 pick one and 2 makes getCurrent null.
  EXPECT_TRUE(collection->select(2));
  EXPECT_EQ(collection->getCurrent(), nullptr);
  EXPECT_EQ(collection->at(-1), nullptr);
  collection->dropReference();
  EXPECT_EQ(second->getRefCount(), 1);
  EXPECT_TRUE(copy->isTypeOf("UBitmapCollection"));
  copy->dropReference();
}

// Unlike a collection, the delegating bitmap takes a reference of its own (count 2) and gives it
// back when the delegate is replaced by null. The creator's reference stays with the test, which
// drops it at the end.
TEST(DelegatedBitmapTest, ForwardsToTheDelegate) {
  auto* picture = new UBitmap(4, 2, 24);
  picture->fill(UColor(0x00FF00));
  auto* delegated = new UDelegatedBitmap(picture);
  EXPECT_EQ(picture->getRefCount(), 2);
  EXPECT_EQ(delegated->getWidth(), 4);
  EXPECT_EQ(delegated->getHandle(), picture->getHandle());
  // The key set on the wrapper lands on the picture. As the picture is green throughout, keying
  // green leaves every pixel out, which the white canvas pixel at the end proves.
  delegated->setTransparentColor(UColor(0x00FF00));
  EXPECT_TRUE(picture->hasTransparentColor());
  TestCanvas canvas(8, 4, "delegated");
  EXPECT_TRUE(canvas.device().drawImage(delegated, URect(4, 2), URect(4, 2), UBitmap::kModeNormal));
  delegated->setDelegate(nullptr);
  EXPECT_EQ(picture->getRefCount(), 1);
  // Without a delegate, drawing reports failure and the size is 0.
  EXPECT_FALSE(delegated->draw(canvas.device(), URect(4, 2), URect(4, 2), UBitmap::kModeNormal));
  EXPECT_EQ(delegated->getWidth(), 0);
  canvas.finish();
  EXPECT_EQ(canvas.pixel(1, 1), 0xFFFFFFu); // the delegate's key colour left its pixels out
  delegated->dropReference();
  picture->dropReference();
}

TEST(BitmapInterfaceTest, InfoRowsAndLoading) {
  FUnknown* object = FHostClasses::createObject(IID_IBitmap);
  if (!object) {
    // The class may not be registered yet, so pending registrations are run once before the second
    // try.
    FHostClassInit::runPending();
    object = FHostClasses::createObject(IID_IBitmap);
  }
  ASSERT_NE(object, nullptr);
  IBitmap* bitmap = nullptr;
  ASSERT_EQ(object->queryInterface(IID_IBitmap.data(), reinterpret_cast<void**>(&bitmap)),
            kResultOk);
  // The queried interface holds its own reference, so the object stays alive through bitmap until
  // the release at the end.
  object->release();

  IBitmap::Info info;
  // The filler bytes make sure that the zeros compared below were written by getInfo and were not
  // there before.
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(bitmap->getInfo(&info), kResultOk);
  const IBitmap::Info zero = {};
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
  EXPECT_EQ(bitmap->getInfo(nullptr), kInvalidArgument);
  EXPECT_EQ(bitmap->getRow(0), nullptr);
  EXPECT_EQ(bitmap->load(nullptr, 0), kInvalidArgument);

  FNPath file((std::string(QXM_BMP_FILES) + "/pil_24.bmp").c_str(), FPath::kFile);
  IPath* path = nullptr;
  ASSERT_EQ(file.queryInterface(IID_IPath.data(), reinterpret_cast<void**>(&path)), kResultOk);
  EXPECT_EQ(bitmap->load(path, 32), kResultOk);
  ASSERT_EQ(bitmap->getInfo(&info), kResultOk);
  EXPECT_EQ(info.width, 13);
  EXPECT_EQ(info.height, 7);
  EXPECT_EQ(info.depth, 32);
  const int32 rowBytes = readdepths::heldHere("pil_24.bmp", 32).rowBytes;
  EXPECT_EQ(info.rowBytes, rowBytes);
  ASSERT_NE(info.bits, nullptr);
  // Row 0 is the top row: the last one stored.
  EXPECT_EQ(bitmap->getRow(0), static_cast<uint8*>(info.bits) + rowBytes * 6);
  // Rows are stored bottom up, so row r starts at rowBytes * (6 - r): row 6 is at offset 0. Row 7
  // equals the height and gives null.
  EXPECT_EQ(bitmap->getRow(6), info.bits);
  EXPECT_EQ(bitmap->getRow(7), nullptr);
  // The top-left pixel of the pattern: red 0, green 0, blue 3.
  EXPECT_EQ(bitmap->getRow(0)[0], 3);
  // Every requested depth is held as the platform holds it.
  for (const int32 requested : readdepths::kRequests) {
    const readdepths::Held& held = readdepths::heldHere("pil_24.bmp", requested);
    EXPECT_EQ(bitmap->load(path, static_cast<int16>(requested)), kResultOk);
    // Each load replaces the pixels, so depth, row size and bits must be fetched again.
    ASSERT_EQ(bitmap->getInfo(&info), kResultOk);
    EXPECT_EQ(info.depth, held.depth) << readdepths::kPlatform << " at " << requested;
    EXPECT_EQ(info.rowBytes, held.rowBytes) << readdepths::kPlatform << " at " << requested;
    EXPECT_EQ(bitmap->getRow(0)[0], 3);
  }

  FNPath missing((std::string(QXM_BMP_FILES) + "/none.bmp").c_str(), FPath::kFile);
  IPath* missingPath = nullptr;
  ASSERT_EQ(missing.queryInterface(IID_IPath.data(), reinterpret_cast<void**>(&missingPath)),
            kResultOk);
  // A file that cannot be read gives kResultFalse, whereas a null path is an invalid argument.
  EXPECT_EQ(bitmap->load(missingPath, 0), kResultFalse);
  ASSERT_EQ(bitmap->getInfo(&info), kResultOk);
  EXPECT_EQ(info.width, 13); // the earlier picture stays
  missingPath->release();
  path->release();
  bitmap->release();
}
} // namespace

namespace {
// A BMP file of Pillow read by the file bitmap: the pattern's top-left pixel (0, 0, 3) and
// its last (12 x 19, 6 x 37, 7 x 12 x 6 + 3).
TEST(BitmapFileTest, ReadsABmpFileAndFailsWithoutOne) {
  FNPath file((std::string(QXM_BMP_FILES) + "/pil_24.bmp").c_str(), FPath::kFile);
  UBitmapFile bitmap(&file);
  // The constructor has already read the file, so no separate load call is needed.
  ASSERT_NE(bitmap.getPixels(), nullptr);
  EXPECT_EQ(bitmap.getWidth(), 13);
  EXPECT_EQ(bitmap.getHeight(), 7);
  TestCanvas canvas(13, 7, "bitmap file");
  EXPECT_TRUE(canvas.device().drawImage(&bitmap, URect(13, 7), URect(13, 7), UBitmap::kModeNormal));
  canvas.finish();
  EXPECT_EQ(canvas.pixel(0, 0), 0x000003u);
  // Red is 228 and green 222, both within a byte, but blue is 507 and wraps to 251, giving
  // 0xE4DEFB.
  EXPECT_EQ(canvas.pixel(12, 6),
            static_cast<uint32>((12 * 19) << 16 | (6 * 37) << 8 | ((7 * 72 + 3) & 255)));
  FNPath missing((std::string(QXM_BMP_FILES) + "/none.bmp").c_str(), FPath::kFile);
  // A failed loadFile empties the bitmap, unlike load of the component interface, which keeps its
  // earlier picture.
  EXPECT_FALSE(bitmap.loadFile(&missing));
  EXPECT_EQ(bitmap.getPixels(), nullptr);
  EXPECT_EQ(bitmap.getWidth(), 0);
}
} // namespace

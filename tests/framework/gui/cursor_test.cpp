// Cursors: the standard names and cache, and the cursor file reader against files whose
// masks Pillow packed (bmp_files.py), with every header field checked.
#include "CursorTestSupport.h"
#include "FMemoryStream.h"
#include "UCursor.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Gives the cursor tests their bytes, including the platform tests that share this helper and the
// two pattern functions below. A file that cannot be opened yields an empty vector rather than a
// failure, so callers check for bytes before trusting a result. Most tests here then wrap the
// vector in a memory stream, read or build a cursor from it, and compare pixels with the pattern.
// Tests that fill the standard cursor cache empty it again at their end.
std::vector<uint8> loadCursorFile(const char* name) {
  std::vector<uint8> bytes;
  FILE* f = std::fopen((std::string(QXM_BMP_FILES) + "/" + name).c_str(), "rb");
  if (!f) return bytes;
  // An int, not a uint8: EOF must stay distinct from a data byte of 0xFF, or reading would stop
  // early.
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8>(c));
  std::fclose(f);
  return bytes;
}

// The colour mask drawn in the test files, with y counted from the top row. Pixel (1, 1) gives 10
// % 5 = 0 and is set; pixel (1, 0) gives 7 % 5 = 2 and is clear.
bool cursorXorBit(int32 x, int32 y) { return (7 * x + 3 * y) % 5 == 0; }
bool cursorAndBit(int32 x, int32 y) { return (x + y) % 3 == 0; }

namespace {
// Rows are 4 bytes for 32 pixels, with the leftmost pixel in the highest bit. For x = 9, y = 4
// that is byte 16 + 1 = 17, shifted right by 6.
bool maskBitAt(const uint8* mask, int32 x, int32 y) {
  return (mask[4 * y + x / 8] >> (7 - x % 8)) & 1;
}

UCursor::ReadResult readCursorBytes(std::vector<uint8>& bytes, UCursorImage& image) {
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  return UCursor::readImage(stream, image);
}

// Stores the low 16 bits of v, low byte first as cursor files have them: 0x7FFF becomes FF 7F. The
// vector must already reach at + 1.
void put16(std::vector<uint8>& b, size_t at, uint32 v) {
  b[at] = static_cast<uint8>(v), b[at + 1] = static_cast<uint8>(v >> 8);
}

TEST(CursorTest, StandardNamesAndTheCache) {
  EXPECT_STREQ(UCursor::getStandardName(12), "erasor");
  EXPECT_STREQ(UCursor::getStandardName(2), "beam");
  EXPECT_EQ(UCursor::getStandardName(19), nullptr);
  EXPECT_EQ(UCursor::getStandardByName("crosshair"), nullptr);
  UCursor* beam = UCursor::getStandardByName("beam");
  ASSERT_NE(beam, nullptr);
  // A baseline instead of a fixed number, because the cache holds a reference besides the
  // caller's. The next lookup must return the same object and add exactly one.
  const int32 refs = beam->getRefCount();
  UCursor* again = UCursor::getStandard(2);
  EXPECT_EQ(again, beam);
  EXPECT_EQ(beam->getRefCount(), refs + 1);
  EXPECT_EQ(beam->getResourceId(), 1002);
  again->dropReference();
  beam->dropReference();

  UCursor* cross = UCursor::getStandardByName("cross");
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->getResourceId(), 1003);
  cross->dropReference();

  auto* skin = new UCursor;
  // The cache takes its own reference, so the skin stays in slot 1 after both drops below, until
  // releaseCache.
  UCursor::setStandard(1, skin);
  UCursor* one = UCursor::getStandard(1);
  EXPECT_EQ(one, skin);
  one->dropReference();
  skin->dropReference();
  UCursor* resource = UCursor::getResourceCursor(1005, nullptr);
  UCursor* same = UCursor::getResourceCursor(1005, nullptr);
  EXPECT_EQ(resource, same);
  same->dropReference();
  resource->dropReference();
  // Without this, slot 1 would still hold the skin for later tests in the same process.
  UCursor::releaseCache();
}

TEST(CursorTest, ReadsTheFirst32By32ImageUpsideDown) {
  for (const char* name : {"cur_32.cur", "cur_16_32.cur"}) {
    std::vector<uint8> bytes = loadCursorFile(name);
    ASSERT_FALSE(bytes.empty()) << name;
    UCursorImage image;
    ASSERT_EQ(readCursorBytes(bytes, image), UCursor::kImageRead) << name;
    EXPECT_EQ(image.hotX, 9);
    EXPECT_EQ(image.hotY, 4);
    // Cursor files store the bottom row first, so the reader has to flip them. Without the flip,
    // (0, 0) would show the bit of (0, 31): 93 % 5 = 3, clear, where the pattern wants it set.
    for (int32 y = 0; y < 32; ++y)
      for (int32 x = 0; x < 32; ++x) {
        ASSERT_EQ(maskBitAt(image.xorMask, x, y), cursorXorBit(x, y))
            << name << " " << x << "," << y;
        ASSERT_EQ(maskBitAt(image.andMask, x, y), cursorAndBit(x, y))
            << name << " " << x << "," << y;
      }
  }
  // Having no 32 x 32 image is a result of its own, apart from kNotACursor: createFromResource
  // still makes a cursor in this case.
  std::vector<uint8> small = loadCursorFile("cur_16.cur");
  UCursorImage image;
  EXPECT_EQ(readCursorBytes(small, image), UCursor::kNoLargeImage);
}

struct BadCursor {
  const char* name;
  const char* file;
  void (*change)(std::vector<uint8>&);
};

// Offsets follow the cursor file layout: a 6-byte header, then 16 bytes per entry, so with one
// entry the image header starts at 22. Its height is at 22 + 8 and counts both masks, 64 for 32
// rows; its depth is at 22 + 14. Offset 20 is the upper half of the image offset. A count of 200
// needs 6 + 200 * 16 = 3206 bytes of directory, and a hot spot of 32 is one past the last column.
const BadCursor kBadCursors[] = {
    {"an icon file of ImageMagick", "im_32bit.cur", [](std::vector<uint8>&) {}},
    {"32 bits per pixel", "im_32bit.cur",
     [](std::vector<uint8>& b) {
       // Marks the icon as a cursor, so that the type no longer explains the refusal and the depth
       // has to.
       put16(b, 2, 2);
       put16(b, 10, 0); // hot spot (0, 0) in place of the icon's planes and depth
       put16(b, 12, 0);
     }},
    {"4 bits per pixel", "cur_32.cur", [](std::vector<uint8>& b) { put16(b, 22 + 14, 4); }},
    {"reserved not 0", "cur_32.cur", [](std::vector<uint8>& b) { put16(b, 0, 1); }},
    {"type 1", "cur_32.cur", [](std::vector<uint8>& b) { put16(b, 2, 1); }},
    {"directory beyond the file", "cur_32.cur", [](std::vector<uint8>& b) { put16(b, 4, 200); }},
    {"image offset beyond the file", "cur_32.cur",
     [](std::vector<uint8>& b) { put16(b, 20, 0x7FFF); }},
    {"masks cut", "cur_32.cur", [](std::vector<uint8>& b) { b.resize(b.size() - 1); }},
    {"hot spot outside", "cur_32.cur", [](std::vector<uint8>& b) { put16(b, 10, 32); }},
    {"image height not doubled", "cur_32.cur", [](std::vector<uint8>& b) { put16(b, 22 + 8, 32); }},
    {"empty", "cur_32.cur", [](std::vector<uint8>& b) { b.resize(3); }},
};

TEST(CursorTest, RefusesWhatIsNotAMonochromeCursor) {
  for (const BadCursor& c : kBadCursors) {
    std::vector<uint8> bytes = loadCursorFile(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    c.change(bytes);
    UCursorImage image;
    EXPECT_EQ(readCursorBytes(bytes, image), UCursor::kNotACursor) << c.name;
    // Made after the change, since the size may have shrunk, and separate from the stream
    // readCursorBytes has already consumed.
    FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
    EXPECT_EQ(UCursor::createFromResource(&stream), nullptr) << c.name;
  }
}

TEST(CursorTest, ACursorOfOnly16By16GetsTheArrowsHandleUnowned) {
  std::vector<uint8> bytes = loadCursorFile("cur_16.cur");
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  UCursor* cursor = UCursor::createFromResource(&stream);
  ASSERT_NE(cursor, nullptr);
  EXPECT_FALSE(cursor->ownsHandle());
  UCursor* arrow = UCursor::getStandard(0);
  EXPECT_EQ(cursor->getHandle(), arrow->getHandle());
  arrow->dropReference();
  cursor->dropReference();
  UCursor::releaseCache();
}
} // namespace

#include "UController.h"
#include "UCursorView.h"

namespace {
TEST(CursorTest, ACursorViewShowsItsCursorWhileTheMouseIsOver) {
  // The controller is shared by the whole program, so a cursor left by an earlier test is cleared
  // first.
  UController::get().reset();
  UCursor* cursor = UCursor::createFromId(4);
  ASSERT_NE(cursor, nullptr);
  auto* view = new UCursorView(URect(0, 0, 10, 10), cursor, "cursor view");
  // One reference from creation and one held by the view.
  EXPECT_EQ(cursor->getRefCount(), 2);
  view->onMouseEnter(UPoint(1, 1));
  EXPECT_EQ(UController::get().getCursor(), cursor);
  EXPECT_EQ(UController::get().getCursorView(), view);
  auto* copy = static_cast<UCursorView*>(view->clone());
  EXPECT_EQ(copy->getCursor(), cursor);
  copy->dropReference();
  view->dropReference();
  UController::get().reset();
  // Only the creation reference is left: whatever the view, its copy and the controller took has
  // been given back.
  EXPECT_EQ(cursor->getRefCount(), 1);
  cursor->dropReference();
}
} // namespace

#include "FNPath.h"
#include "TempFolder.h"
#include <fstream>

namespace {
// A cursor file by path: read as a stream of the native file system; no file gives none.
TEST(CursorTest, ACursorFileIsReadByItsPath) {
  testsupport::TempFolder folder("cursor");
  const std::vector<uint8> bytes = loadCursorFile("cur_32.cur");
  ASSERT_FALSE(bytes.empty());
  {
    // Binary mode keeps Windows from expanding 0x0A bytes. The enclosing block closes the file,
    // and so flushes it, before it is read by path.
    std::ofstream out(folder.at("pointer.cur"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  FNPath path(folder.file("pointer.cur").c_str(), FPath::kFile);
  UCursor* cursor = UCursor::createFromFile(&path);
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->ownsHandle());
  EXPECT_NE(cursor->getHandle(), nullptr);
  cursor->dropReference();
  FNPath missing(folder.file("missing.cur").c_str(), FPath::kFile);
  EXPECT_EQ(UCursor::createFromFile(&missing), nullptr);
  EXPECT_EQ(UCursor::createFromFile(nullptr), nullptr);
}

// A skin's cursor replaces the cached one, which the cache lets go.
TEST(CursorTest, ASkinCursorReplacesTheCachedStandardCursor) {
  // Starts from an empty cache, so slot 3 cannot hold a cursor set by another test.
  UCursor::releaseCache();
  UCursor* old = UCursor::getStandard(3);
  ASSERT_NE(old, nullptr);
  const int32 withCache = old->getRefCount();
  auto* skin = new UCursor;
  UCursor::setStandard(3, skin);
  EXPECT_EQ(old->getRefCount(), withCache - 1) << "the cache's reference is released";
  EXPECT_EQ(skin->getRefCount(), 2);
  // Asked twice, because the skin has to stay in the slot and not just answer the first lookup.
  // "cross" is the name of number 3.
  for (int32 i = 0; i < 2; ++i) {
    UCursor* now = UCursor::getStandardByName("cross");
    EXPECT_EQ(now, skin);
    now->dropReference();
  }
  old->dropReference();
  UCursor::releaseCache();
  EXPECT_EQ(skin->getRefCount(), 1);
  skin->dropReference();
}
} // namespace

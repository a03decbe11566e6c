// Windows cursors: a cursor file becomes a cursor of CreateCursor with the file's hot spot
// and masks (read back with GetIconInfo); system cursors are shared.
#include "CursorTestSupport.h"
#include "FMemoryStream.h"
#include "UCursor.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
bool rowBitAt(const uint8* rows, int32 x, int32 y) {
  return (rows[4 * y + x / 8] >> (7 - x % 8)) & 1;
}

TEST(CursorWinTest, FileCursorKeepsItsHotSpotAndMasks) {
  std::vector<uint8> bytes = loadCursorFile("cur_32.cur");
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  UCursor* cursor = UCursor::createFromResource(&stream);
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->ownsHandle());
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(static_cast<HCURSOR>(cursor->getHandle()), &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 9u);
  EXPECT_EQ(info.yHotspot, 4u);
  // A monochrome cursor's mask holds the transparency mask above the colour mask.
  uint8 rows[4 * 64] = {};
  ASSERT_EQ(GetBitmapBits(info.hbmMask, sizeof rows, rows), static_cast<LONG>(sizeof rows));
  for (int32 y = 0; y < 32; ++y)
    for (int32 x = 0; x < 32; ++x) {
      ASSERT_EQ(rowBitAt(rows, x, y), cursorAndBit(x, y)) << x << "," << y;
      ASSERT_EQ(rowBitAt(rows, x, y + 32), cursorXorBit(x, y)) << x << "," << y;
    }
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  cursor->dropReference();
}

TEST(CursorWinTest, SystemCursorsAreTheSystemsOwn) {
  UCursor* beam = UCursor::createFromId(4);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->getHandle(), LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_FALSE(beam->ownsHandle());
  beam->dropReference();
  EXPECT_EQ(UCursor::createFromId(11), nullptr);
  UCursor* arrow = UCursor::getStandard(0);
  EXPECT_EQ(arrow->getHandle(), LoadCursorA(nullptr, IDC_ARROW));
  arrow->dropReference();
  UCursor::releaseCache();
}
} // namespace

namespace {
// The program's cursor resources: standard cursors 1 to 10 with their hot spots.
TEST(CursorWinTest, StandardCursorsComeFromTheProgramsResources) {
  const POINT hotSpots[11] = {{1, 1}, {6, 6}, {7, 4}, {8, 8}, {7, 0}, {8, 7},
                              {8, 7}, {8, 7}, {7, 7}, {7, 7}, {4, 8}};
  for (int32 i = 1; i <= 10; ++i) {
    UCursor* c = UCursor::getStandard(i);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->getHandle(), nullptr) << i;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(static_cast<HCURSOR>(c->getHandle()), &info)) << i;
    EXPECT_EQ(static_cast<LONG>(info.xHotspot), hotSpots[i].x) << i;
    EXPECT_EQ(static_cast<LONG>(info.yHotspot), hotSpots[i].y) << i;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    c->dropReference();
  }
  UCursor* group = UCursor::getResourceCursor(1000, nullptr);
  EXPECT_NE(group->getHandle(), nullptr);
  group->dropReference();
  UCursor* none = UCursor::getStandard(11);
  EXPECT_EQ(none->getHandle(), nullptr); // "pencil" has no picture
  none->dropReference();
  UCursor::releaseCache();
}
} // namespace

namespace {
// The system cursors by index are the system's own shared cursors.
TEST(CursorWinTest, SystemCursorsByIndex) {
  const LPCSTR ids[] = {IDC_ARROW,  IDC_CROSS,    IDC_NO,       IDC_HELP,    IDC_IBEAM, IDC_SIZEWE,
                        IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL, IDC_WAIT};
  for (int32 i = 0; i < 11; ++i) {
    UCursor* c = UCursor::createFromId(i);
    ASSERT_NE(c, nullptr) << i;
    EXPECT_EQ(c->getHandle(), LoadCursorA(nullptr, ids[i])) << i;
    EXPECT_FALSE(c->ownsHandle()) << i;
    c->dropReference();
  }
  EXPECT_EQ(UCursor::createFromId(-1), nullptr);
}
} // namespace

// Mac cursors: a cursor file becomes a 68-byte record of its top-left 16 x 16 pixels (mask =
// NOT transparency, data = colour XOR mask, hot spot vertical then horizontal, big-endian);
// system cursors are theme cursor numbers.
#include "Carbon/MacMemory.h"
#include "CursorTestSupport.h"
#include "FMemoryStream.h"
#include "UCursor.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
bool bit16(const uint8* p, int32 row, int32 x) { return (p[2 * row + x / 8] >> (7 - x % 8)) & 1; }

TEST(CursorMacTest, FileCursorBecomesA16By16Record) {
  std::vector<uint8> bytes = loadCursorFile("cur_32.cur");
  FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
  UCursor* cursor = UCursor::createFromResource(&stream);
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->ownsHandle());
  EXPECT_EQ(cursor->getThemeCursor(), UCursor::kNoThemeCursor);
  Handle record = static_cast<Handle>(cursor->getHandle());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(GetHandleSize(record), 68);
  const uint8* p = reinterpret_cast<const uint8*>(*record);
  for (int32 y = 0; y < 16; ++y)
    for (int32 x = 0; x < 16; ++x) {
      const bool mask = !cursorAndBit(x, y);
      ASSERT_EQ(bit16(p + 32, y, x), mask) << x << "," << y;
      ASSERT_EQ(bit16(p, y, x), cursorXorBit(x, y) != mask) << x << "," << y;
    }
  EXPECT_EQ(p[64] << 8 | p[65], 4); // vertical
  EXPECT_EQ(p[66] << 8 | p[67], 9); // horizontal
  cursor->dropReference();
}

TEST(CursorMacTest, SystemCursorsAreThemeCursors) {
  const uint32 themes[UCursor::kSystemCount] = {0, 5, 18, 0, 4, 17, 21, 5, 5, 0, 7};
  for (int32 i = 0; i < UCursor::kSystemCount; ++i) {
    UCursor* c = UCursor::createFromId(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getThemeCursor(), themes[i]) << i;
    EXPECT_EQ(c->getHandle(), nullptr);
    c->dropReference();
  }
  EXPECT_EQ(UCursor::createFromId(11), nullptr);
  UCursor* numbered = UCursor::getStandard(0);
  EXPECT_EQ(numbered->getResourceId(), 1000);
  EXPECT_EQ(numbered->getThemeCursor(), UCursor::kNoThemeCursor);
  numbered->dropReference();
  UCursor::releaseCache();
}

// The numbered cursors come from the 'CURS' resources of the program's resource file: each
// record is the one the framework makes of the same cursor drawn as a Windows cursor file.
TEST(CursorMacTest, NumberedCursorsAreTheResourceFilesRecords) {
  UCursor::releaseCache();
  for (int32 i = 0; i <= 10; ++i) {
    SCOPED_TRACE(i);
    const std::string file =
        std::string(QXM_CURSOR_FILES) + "/cursor_" + std::to_string(1000 + i) + ".cur";
    std::FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr) << file;
    std::vector<uint8> bytes(4096);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    FMemoryStream stream(bytes.data(), static_cast<int64>(bytes.size()));
    UCursor* converted = UCursor::createFromResource(&stream);
    ASSERT_NE(converted, nullptr);
    UCursor* numbered = UCursor::getStandard(i);
    ASSERT_NE(numbered, nullptr);
    EXPECT_FALSE(numbered->ownsHandle());
    Handle record = static_cast<Handle>(numbered->getHandle());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(GetHandleSize(record), 68);
    const uint8* expected =
        reinterpret_cast<const uint8*>(*static_cast<Handle>(converted->getHandle()));
    const uint8* got = reinterpret_cast<const uint8*>(*record);
    for (int32 k = 0; k < 68; ++k) ASSERT_EQ(got[k], expected[k]) << "byte " << k;
    converted->dropReference();
    numbered->dropReference();
  }
  // Numbers 11 to 18 have no resource.
  UCursor* pencil = UCursor::getStandard(11);
  if (pencil) {
    EXPECT_EQ(pencil->getHandle(), nullptr);
    pencil->dropReference();
  }
  UCursor::releaseCache();
}
} // namespace

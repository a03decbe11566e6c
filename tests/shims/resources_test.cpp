// The Resource Manager stand-in: the current file, and the system file (0) that holds none.
#include "Carbon/Resources.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
constexpr ResType kData = 0x44415441; // 'DATA'

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

// A resource file with one 'DATA' resource of id 128 holding "abcd".
std::vector<uint8_t> oneResourceFile() {
  const size_t data = 16, map = 24, typeList = map + 28, refs = typeList + 10;
  std::vector<uint8_t> b(refs + 12, 0);
  put32(b, 0, data);
  put32(b, 4, map);
  put32(b, 8, 8);
  put32(b, 12, static_cast<uint32_t>(b.size() - map));
  put32(b, data, 4);
  std::memcpy(&b[data + 4], "abcd", 4);
  put16(b, map + 24, static_cast<uint16_t>(typeList - map));
  put16(b, typeList, 0); // one type
  put32(b, typeList + 2, kData);
  put16(b, typeList + 6, 0); // one resource
  put16(b, typeList + 8, static_cast<uint16_t>(refs - typeList));
  put16(b, refs, 128);
  put16(b, refs + 2, 0xFFFF); // no name
  return b;
}
} // namespace

// Choosing the system file leaves no file's resources in reach, and choosing back the
// opened file finds them again; an unknown file changes nothing.
TEST(ResourceManager, TheSystemFileCanBeMadeCurrentAgain) {
  const std::vector<uint8_t> bytes = oneResourceFile();
  const ResFileRefNum file = QxmShimOpenResourceData(bytes.data(), bytes.size());
  ASSERT_GT(file, 0);
  EXPECT_EQ(CurResFile(), file);
  Handle found = Get1Resource(kData, 128);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(GetHandleSize(found), 4);
  EXPECT_EQ(std::memcmp(*found, "abcd", 4), 0);
  ReleaseResource(found);

  UseResFile(0);
  EXPECT_EQ(ResError(), 0);
  EXPECT_EQ(CurResFile(), 0);
  EXPECT_EQ(Get1Resource(kData, 128), nullptr);
  EXPECT_EQ(ResError(), resNotFound);

  UseResFile(static_cast<ResFileRefNum>(file + 100));
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), 0);

  UseResFile(file);
  EXPECT_EQ(CurResFile(), file);
  found = Get1Resource(kData, 128);
  EXPECT_NE(found, nullptr);
  ReleaseResource(found);
  CloseResFile(file);
  EXPECT_EQ(QxmShimLoadedResourceCount(), 0);
}
